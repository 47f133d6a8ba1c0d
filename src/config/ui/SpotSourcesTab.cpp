#include "config/ui/SpotSourcesTab.h"

#include "config/ui/ConfigKeyFilter.h"
#include "config/ui/ConfigWindow.h"

#include <QEvent>
#include <QLineEdit>
#include <QStyle>

namespace {
QLineEdit* edit(ConfigWindow& window, const QString& control) { return qobject_cast<QLineEdit*>(window.widget(control)); }
}  // namespace

SpotSourcesTab::SpotSourcesTab(ConfigWindow& window) : QObject(&window), window_(window) {
  for (int i = 0; i < 4; ++i) {
    ConfigKeyFilter::Install(edit(window, QStringLiteral("HostPort(%1)").arg(i)), ConfigKeyFilter::Kind::Digits);
    for (const char* stem : {"UserName", "Password"})
      if (QLineEdit* e = edit(window, QStringLiteral("%1(%2)").arg(QLatin1String(stem)).arg(i))) e->installEventFilter(this);
  }
  if (QLineEdit* e = edit(window, QStringLiteral("IRCUserName"))) e->installEventFilter(this);
  ConfigKeyFilter::Install(edit(window, QStringLiteral("WSJTUDPServerPort")), ConfigKeyFilter::Kind::Digits);
  // A port box shows a five-digit port whole ("17300").
  for (const QString& port : {QStringLiteral("HostPort(0)"), QStringLiteral("HostPort(1)"), QStringLiteral("HostPort(2)"),
                              QStringLiteral("HostPort(3)"), QStringLiteral("WSJTUDPServerPort")})
    if (QLineEdit* e = edit(window, port)) {
      const int digits = e->fontMetrics().horizontalAdvance(QStringLiteral("000000"));
      e->setMinimumWidth(digits + 2 * e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 8);
    }
}

bool SpotSourcesTab::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseButtonDblClick) return false;
  OptionsModel& m = window_.config().model();
  m.setValue(watched->objectName(), m.value(QStringLiteral("MyCallsign")));
  return true;
}
