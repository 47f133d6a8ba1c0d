/*
 * Wires the boxes of one configuration tab to their helpers when it is built, then stays alive as
 * an event filter for the user name and password boxes. A control is found by its name through the
 * window, and most lookups skip a name that yields no box. A double-click goes to the options
 * model rather than to the box itself, so the box's object name must also be its option key.
 */
#include "config/ui/SpotSourcesTab.h"

#include "config/ui/ConfigKeyFilter.h"
#include "config/ui/ConfigWindow.h"

#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace {
QLineEdit* edit(ConfigWindow& window, const QString& control) { return qobject_cast<QLineEdit*>(window.widget(control)); }

// A sample lamp in the colour a connected source shows.
QIcon lamp(const QColor& colour) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QColor(64, 64, 64));
  painter.setBrush(colour);
  painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
  return QIcon(pixmap);
}
}  // namespace

SpotSourcesTab::SpotSourcesTab(ConfigWindow& window) : QObject(&window), window_(window) {
  for (int i = 0; i < 4; ++i) {
    ConfigKeyFilter::Install(edit(window, QStringLiteral("HostPort(%1)").arg(i)), ConfigKeyFilter::Kind::Digits);
    for (const char* stem : {"UserName", "Password"})
      if (QLineEdit* e = edit(window, QStringLiteral("%1(%2)").arg(QLatin1String(stem)).arg(i))) e->installEventFilter(this);
  }
  for (const char* name : {"IRCUserName", "PacketUserName", "PacketPassword"})
    if (QLineEdit* e = edit(window, QLatin1String(name))) e->installEventFilter(this);
  ConfigKeyFilter::Install(edit(window, QStringLiteral("WSJTUDPServerPort")), ConfigKeyFilter::Kind::Digits);
  // A port box shows a five-digit port whole ("17300").
  for (const QString& port : {QStringLiteral("HostPort(0)"), QStringLiteral("HostPort(1)"), QStringLiteral("HostPort(2)"),
                              QStringLiteral("HostPort(3)"), QStringLiteral("WSJTUDPServerPort")})
    if (QLineEdit* e = edit(window, port)) {
      // Room for six digits, one more than the longest port number, plus the frame on both sides
      // and 8 pixels to spare.
      const int digits = e->fontMetrics().horizontalAdvance(QStringLiteral("000000"));
      e->setMinimumWidth(digits + 2 * e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 8);
    }
  const QColor colours[] = {QColor(0, 255, 0), QColor(128, 128, 255)};
  for (int k = 0; k < 2; ++k)
    if (auto* box = qobject_cast<QCheckBox*>(window.widget(QStringLiteral("SourceConnectedColor(%1)").arg(k))))
      box->setIcon(lamp(colours[k]));
}

bool SpotSourcesTab::eventFilter(QObject* watched, QEvent* event) {
  // Other events return false and so reach the box as usual; the double-click is consumed, which
  // keeps the box from selecting a word.
  if (event->type() != QEvent::MouseButtonDblClick) return false;
  OptionsModel& m = window_.config().model();
  m.setValue(watched->objectName(), m.value(QStringLiteral("MyCallsign")));
  return true;
}
