/*
 * Wires the Spot Database tab's file buttons and key filters, and adds the Size Control and
 * Special Callsign List panels. Select stores the chosen path in the options model and then runs
 * the same step as Open, which reads the path from the model, creates the database if the file
 * does not exist, reopens it and refreshes the caption. Both steps refuse the entity database, as
 * a path can reach Open without going through Select.
 */
#include "config/ui/SpotDatabaseTabs.h"

#include "common/ControlProperties.h"
#include "config/ui/ConfigKeyFilter.h"
#include "config/ui/ConfigWindow.h"
#include "spotdb/ui/SizeControlPanel.h"
#include "spotdb/ui/SpecialCallTab.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/FileNames.h"
#include "common/MessageBox.h"
#include "common/Settings.h"
#include "mainwindow/MainWindowCaption.h"
#include "spotdb/SpotDatabaseStore.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QLineEdit>

namespace {
constexpr int kSpotDatabaseTab = 3;
constexpr int kSpecialCallsignsTab = 7;

// Null when the window has no such control or it is not a line edit.
QLineEdit* edit(ConfigWindow& window, const char* control) {
  return qobject_cast<QLineEdit*>(window.widget(QString::fromLatin1(control)));
}
}  // namespace

namespace {

const QString kPathname = QStringLiteral("SpotDatabasePathname");

// The entity database is the program's own: never a spot database.
bool isEntityDatabase(const QString& path) {
  // The folder is ignored and case does not matter: "D:/Data/DXCC.MDB" becomes "dxcc.mdb" and is
  // refused.
  return QFileInfo(path).fileName().toLower() == QLatin1String("dxcc.mdb");
}

}  // namespace

void SpotDatabaseTab::SpotDatabaseSelectCmd_Click() {
  Common::Trap("Config.SpotDatabaseSelectCmd_Click", [this] {
    const QString app = Common::Program().productName;
    const QString folder = Common::GetStringSetting(app, QStringLiteral("Spot"), QStringLiteral("SpotDatabaseDirectory"),
                                                    Common::Program().programFolder);
    // A new name is taken: the open step creates that database.
    const std::optional<QString> chosen =
        window_.chooseFile({.title = QStringLiteral("Spot database"), .folder = folder, .filter = QStringLiteral("Log (*.mdb)|*.mdb"),
                            .defaultExtension = QStringLiteral(".mdb"), .mustExist = false});
    // A cancelled choice changes neither the path nor the remembered folder.
    if (!chosen) return;
    if (isEntityDatabase(*chosen)) {
      Common::ShowMessage(QStringLiteral("you cannot use the DXCC database for this purpose; please choose a different filename"));
      return;
    }
    // The model must hold the new path before the open step below, which is given no path of its
    // own.
    window_.config().model().setValue(kPathname, *chosen);
    // The next choice starts in this folder; until one has been saved, the program's folder is
    // used.
    Common::SaveSetting(app, QStringLiteral("Spot"), QStringLiteral("SpotDatabaseDirectory"), Common::ContainingDirectory(*chosen));
    SpotDatabaseOpenCmd_Click();
  });
}

void SpotDatabaseTab::SpotDatabaseOpenCmd_Click() {
  Common::Trap("Config.SpotDatabaseOpenCmd_Click", [this] {
    // Blanks around the path are dropped before it is checked, looked for or created.
    const QString path = window_.config().model().value(kPathname).trimmed();
    if (isEntityDatabase(path)) {
      Common::ShowMessage(QStringLiteral("you cannot use the DXCC database for this purpose; please enter a different filename"));
      return;
    }
    // Creation is tried only when nothing exists at the path, so an existing file is never created
    // over. If it fails, the step ends before the reopening.
    if (!QFileInfo::exists(path) && !SpotDatabaseModule::CreateSpotDatabase(path)) {
      Common::ShowMessage(QStringLiteral("unable to create spot database: ") + path);
      return;
    }
    SpotDatabaseModule::ReOpenSpotDatabase();
    // Success is judged by asking for the open state afterwards. A failure is reported but does
    // not end the step, so the caption is refreshed either way.
    if (!SpotDatabaseModule::SpotDatabaseOpen()) Common::ShowMessage(QStringLiteral("unable to open spot database: ") + path);
    SpotDatabaseModule::UpdateCaption();
  });
}

SpotDatabaseTab::SpotDatabaseTab(ConfigWindow& window) : window_(window) {
  // Index 0 is Select and 1 is Open; a button the window lacks is skipped.
  for (int i = 0; i < 2; ++i)
    if (auto* b = qobject_cast<QAbstractButton*>(window.widget(QStringLiteral("SpotDatabaseFileGroupCmd(%1)").arg(i))))
      QObject::connect(b, &QAbstractButton::clicked, &window,
                       [this, i] { i == 0 ? SpotDatabaseSelectCmd_Click() : SpotDatabaseOpenCmd_Click(); });
  auto* panel = new SizeControlPanel(Common::DefaultControls());
  panel->setObjectName(QStringLiteral("SizeControlPanel"));
  window.addPanel(kSpotDatabaseTab, QStringLiteral("Size Control"), panel);
  using Box = SizeControlPanel::KeyFilter::Box;
  SizeControlPanel::KeyFilter::Install(edit(window, "PruneRetentionDays"), Box::RetentionDays);
  SizeControlPanel::KeyFilter::Install(edit(window, "PruneMaxSize"), Box::MaxSize);
  for (const char* c : {"SpotAgeConstraint", "LotWUploadConstraint", "eQSLUploadConstraint", "SpotCombinationTimeConstraint",
                        "SpotCombinationFreqConstraint", "FreqFilterRange", "AgeFilterDuration", "SpotStatsUpdateInterval", "WebServerParam(0)",
                        "WebServerParam(1)"})
    ConfigKeyFilter::Install(edit(window, c), ConfigKeyFilter::Kind::Digits);
  // This parameter gets a filter kind of its own, unlike parameters 0 and 1, which take the digits
  // filter above.
  ConfigKeyFilter::Install(edit(window, "WebServerParam(2)"), ConfigKeyFilter::Kind::SingleDecimal);
}

// Only builds the panel and hands it to the window; nothing is kept here, so the panel does not
// depend on this object afterwards.
SpecialCallsignsTab::SpecialCallsignsTab(ConfigWindow& window) {
  auto* tab = new SpecialCallTab(Common::DefaultControls());
  tab->setObjectName(QStringLiteral("SpecialCallTab"));
  window.addPanel(kSpecialCallsignsTab, QStringLiteral("Special Callsign List"), tab);
}
