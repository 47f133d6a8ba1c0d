#include "config/ui/GeneralTab.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/FileNames.h"
#include "common/Shell.h"
#include "config/BridgeOptions.h"
#include "config/ui/ConfigKeyFilter.h"
#include "config/ui/ConfigWindow.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace {

void onClick(ConfigWindow& window, const QString& control, std::function<void()> body) {
  if (auto* b = qobject_cast<QAbstractButton*>(window.widget(control)))
    QObject::connect(b, &QAbstractButton::clicked, &window, std::move(body));
}

void filter(ConfigWindow& window, const char* control, ConfigKeyFilter::Kind kind) {
  ConfigKeyFilter::Install(qobject_cast<QLineEdit*>(window.widget(QString::fromLatin1(control))), kind);
}

}  // namespace

GeneralTab::GeneralTab(ConfigWindow& window, BridgeOptions& bridge) : window_(window) {
  using Kind = ConfigKeyFilter::Kind;
  filter(window, "MyCallsign", Kind::UpperCase);
  for (const char* c : {"MaxSNRODX", "PostQSYDelay", "TCPServiceBasePort"}) filter(window, c, Kind::Digits);
  filter(window, "DefaultSNR", Kind::SignedDigits);
  onClick(window, QStringLiteral("DisplayInfoCmd(0)"), [this] { DisplayInfoCmd_Click(); });
  onClick(window, QStringLiteral("GeneraTablSelectCmd(1)"), [this] { BrowserSelectCmd(); });
  for (int i = 0; i < 2; ++i)
    onClick(window, QStringLiteral("TCPServiceCmd(%1)").arg(i), [&bridge, i] { bridge.TCPServiceCmd_Click(i); });
}

void GeneralTab::DisplayInfoCmd_Click() {
  Common::Trap("Config.DisplayInfoCmd_Click, Index = 0", [] {
    Common::RunShellExecute(QStringLiteral("Open"), Common::Program().programFolder + QStringLiteral("/ErrorLog.txt"));
  });
}

void GeneralTab::BrowserSelectCmd() {
  Common::Trap("Config.BrowserSelectCmd", [this] {
    const std::optional<QString> chosen = window_.chooseFile(
        QStringLiteral("Help browser"), Common::ContainingDirectory(Common::Program().programFolder), QStringLiteral("Application (*)"));
    if (chosen) window_.config().model().setValue(QStringLiteral("BrowserPathname"), *chosen);
  });
}
