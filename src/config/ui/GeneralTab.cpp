/*
 * Connects the General tab's existing controls to their actions: key filters on the entry fields,
 * and buttons that open the error log, choose a sub-band file or help browser, or go on to the
 * bridge options. The choices take different paths. The browser goes straight into the options
 * model, while a sub-band file goes to ClusterModule and comes back to the tab through the
 * subBandCaptionChanged event.
 */
#include "config/ui/GeneralTab.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/FileNames.h"
#include "common/MessageBox.h"
#include "common/OptionKeys.h"
#include "common/Shell.h"
#include "config/BridgeOptions.h"
#include "config/ui/ConfigKeyFilter.h"
#include "config/ui/ConfigWindow.h"

#include "common/Settings.h"
#include "reference/ReferenceNeighbours.h"
#include "reference/SubBandTable.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QLineEdit>

namespace {

// A control that is missing or not a button is passed over silently. The window is the
// connection's context, so the connection ends with the window.
void onClick(ConfigWindow& window, const QString& control, std::function<void()> body) {
  if (auto* b = qobject_cast<QAbstractButton*>(window.widget(control)))
    QObject::connect(b, &QAbstractButton::clicked, &window, std::move(body));
}

void filter(ConfigWindow& window, const char* control, ConfigKeyFilter::Kind kind) {
  ConfigKeyFilter::Install(qobject_cast<QLineEdit*>(window.widget(QString::fromLatin1(control))), kind);
}

}  // namespace

// The lambdas keep this object and the bridge by pointer or reference, so both must live as long
// as the window can deliver clicks and events.
GeneralTab::GeneralTab(ConfigWindow& window, BridgeOptions& bridge) : window_(window) {
  using Kind = ConfigKeyFilter::Kind;
  filter(window, "MyCallsign", Kind::UpperCase);
  for (const char* c : {"MaxSNRODX", "PostQSYDelay", "TCPServiceBasePort"}) filter(window, c, Kind::Digits);
  filter(window, "DefaultSNR", Kind::SignedDigits);
  onClick(window, QStringLiteral("DisplayInfoCmd(0)"), [this] { DisplayInfoCmd_Click(); });
  onClick(window, QStringLiteral("GeneraTablSelectCmd(0)"), [this] { SubBandCmd(); });
  onClick(window, QStringLiteral("GeneraTablSelectCmd(1)"), [this] { BrowserSelectCmd(); });
  // The sub-band file is chosen with Select; its frame counts what was read from it.
  if (auto* path = qobject_cast<QLineEdit*>(window.widget(QStringLiteral("SubBandPathname")))) path->setReadOnly(true);
  // The path is read back from ClusterModule, so the field follows a file set by other code as
  // well as one chosen in SubBandCmd, which therefore does not write the field itself.
  QObject::connect(&ReferenceData::Events(), &ReferenceEvents::subBandCaptionChanged, &window, [this](const QString& caption) {
    window_.config().model().setValue(QStringLiteral("SubBandPathname"), ClusterModule::GetSubBandPathname());
    window_.setFrameCaption(QStringLiteral("Sub-band Definition"), caption);
  });
  // The index is captured by value, because the loop variable is gone by the time a button is
  // clicked.
  for (int i = 0; i < 2; ++i)
    onClick(window, QStringLiteral("TCPServiceCmd(%1)").arg(i), [&bridge, i] { bridge.TCPServiceCmd_Click(i); });
}

void GeneralTab::DisplayInfoCmd_Click() {
  Common::Trap("Config.DisplayInfoCmd_Click, Index = 0", [] {
    const QString log = Common::LogPath();
    // A run that met no error has written no log: say so rather than open nothing.
    if (!QFileInfo(log).isFile()) {
      Common::ShowMessage(QStringLiteral("The error log is empty: nothing has been written to ") + log + QStringLiteral(" yet."));
      return;
    }
    Common::RunShellExecute(QStringLiteral("Open"), log);
  });
}

// Asks for the file, starting in the folder last used or, before one is saved, in the one that
// contains the program's folder. A cancel changes nothing.
void GeneralTab::SubBandCmd() {
  Common::Trap("Config.SubBandCmd", [this] {
    const QString app = Common::Program().productName;
    const QString folder = Common::GetStringSetting(app, QStringLiteral("General"), QStringLiteral("SubBandFolder"),
                                                    Common::ContainingDirectory(Common::Program().programFolder));
    const std::optional<QString> chosen = window_.chooseFile(
        {.title = QStringLiteral("Sub-band definition file"), .folder = folder,
         .fileName = window_.config().model().value(QStringLiteral("SubBandPathname")).trimmed(),
         .filter = QStringLiteral("Text (*.txt)|*.txt"), .defaultExtension = QStringLiteral(".txt")});
    if (!chosen) return;
    // The path must be set before the load, which takes no argument and so has to get the file
    // name from the module.
    ClusterModule::SetSubBandPathname(*chosen);
    ClusterModule::LoadBandModeData();
    Common::SaveSetting(app, QStringLiteral("General"), QStringLiteral("SubBandPathname"), *chosen);
    // The folder is kept under its own key, so the next selection opens where this file was found.
    Common::SaveSetting(app, QStringLiteral("General"), QStringLiteral("SubBandFolder"), Common::ContainingDirectory(*chosen));
  });
}

void GeneralTab::BrowserSelectCmd() {
  Common::Trap("Config.BrowserSelectCmd", [this] {
    // A program here has no extension of its own.
    const std::optional<QString> chosen =
        window_.chooseFile({.title = QStringLiteral("Help browser"),
                            .folder = Common::ContainingDirectory(Common::Program().programFolder),
                            .filter = QStringLiteral("Application (*)|*")});
    // On a cancel the browser already configured stays in the model.
    if (chosen) window_.config().model().setValue(OptionKeys::HelpBrowser.control, *chosen);
  });
}
