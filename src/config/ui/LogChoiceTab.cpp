/*
 * Links the log choice controls to the options model, the stored settings and LogDatabaseModule.
 * The model holds the current mode and pathname: handlers registered in the constructor pass a new
 * mode to UpdateLogMode and save a changed pathname. Select checks a chosen file, puts its path
 * into the model and may go straight on to Open, which reads the path back from there.
 */
#include "config/ui/LogChoiceTab.h"

#include "awards/LogDatabaseModule.h"
#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/MessageBox.h"
#include "common/Settings.h"
#include "config/ui/ConfigWindow.h"

#include <QAbstractButton>
#include <QFileInfo>

namespace {

const QString kMode = QStringLiteral("LogSelectionMode");
const QString kPathname = QStringLiteral("FixedLogPathname");
const QString kConfiguration = QStringLiteral("Configuration");
const QString kOpen = QStringLiteral("FixedLogPathnameActionButton(1)");

QString app() { return Common::Program().productName; }

}  // namespace

LogChoiceTab::LogChoiceTab(ConfigWindow& window) : window_(window) {
  OptionsModel& m = window_.config().model();
  m.onChange(kMode, [&m] {
    Common::Trap("Config.LogSelectionMode_Click", [&] {
      // A negative index means that no mode is selected, so there is none to pass on.
      if (m.selected(kMode) >= 0) LogDatabaseModule::UpdateLogMode(std::int16_t(m.selected(kMode)));
    });
  });
  m.onChange(kPathname, [&m] {
    Common::Trap("Config.FixedLogPathname_Change", [&] { Common::SaveSetting(app(), kConfiguration, kPathname, m.value(kPathname)); });
  });
  // Award status decides whether Open can be used; select() reads the same enabled state. The tab
  // is no QObject, so the window is the connection's context.
  QObject::connect(&LogDatabaseModule::Events(), &AwardStatusEvents::fixedLogOpenEnabledChanged, &window_,
                   [&m](bool on) { m.setEnabled(kOpen, on); });
  for (int i = 0; i < 2; ++i)
    if (auto* b = qobject_cast<QAbstractButton*>(window_.widget(QStringLiteral("FixedLogPathnameActionButton(%1)").arg(i))))
      QObject::connect(b, &QAbstractButton::clicked, &window_, [this, i] { FixedLogPathnameActionButton_Click(i); });
}

QString LogChoiceTab::fixedLogPathname() const { return window_.config().model().value(kPathname); }

void LogChoiceTab::setFixedLogPathname(const QString& pathname) { window_.config().model().setValue(kPathname, pathname); }

// Selecting runs the mode's handler, also when the option already shows it.
void LogChoiceTab::selectLogMode(std::int16_t mode) {
  OptionsModel& m = window_.config().model();
  // For a mode already selected the module is called directly; otherwise the change handler set in
  // the constructor makes the call.
  if (m.selected(kMode) == mode) LogDatabaseModule::UpdateLogMode(mode);
  else m.select(kMode, mode);
}

void LogChoiceTab::FixedLogPathnameActionButton_Click(int index) {
  Common::Trap(QStringLiteral("Config.FixedLogPathnameActionButton_Click, Index = ") + QString::number(index), [&] {
    if (index == 0) select();
    else if (index == 1) open();
  });
}

void LogChoiceTab::select() {
  const QString folder = Common::GetStringSetting(app(), kConfiguration, QStringLiteral("FixedLogDirectory"), Common::Program().programFolder);
  const std::optional<QString> chosen = window_.chooseFile(
      {.title = QStringLiteral("Log"), .folder = folder, .filter = QStringLiteral("Log (*.mdb)|*.mdb"), .defaultExtension = QStringLiteral(".mdb")});
  // Cancelling the file choice leaves the path and the remembered folder as they were.
  if (!chosen) return;
  const QFileInfo file(*chosen);
  // Only the file name counts, in any case and any folder: "D:/Logs/DXCC.MDB" is refused too.
  if (file.fileName().toLower() == QLatin1String("dxcc.mdb")) {
    Common::ShowMessage(QStringLiteral("you cannot use the DXCC database for this purpose; please choose a different filename"),
                        Common::MessageButtons::OK, app());
    return;
  }
  const QString spots = window_.config().model().value(QStringLiteral("SpotDatabasePathname"));
  // Absolute paths are compared without regard to case, so "C:/Logs/Spots.mdb" and
  // "c:/logs/spots.mdb" count as the same file.
  if (QFileInfo(spots).absoluteFilePath().compare(file.absoluteFilePath(), Qt::CaseInsensitive) == 0) {
    Common::ShowMessage(QStringLiteral("you cannot use the spot database for this purpose; please choose a different filename"),
                        Common::MessageButtons::OK, app());
    return;
  }
  // This must come before open(), which takes its path from the model.
  setFixedLogPathname(*chosen);
  Common::SaveSetting(app(), kConfiguration, QStringLiteral("FixedLogDirectory"), file.absolutePath());
  if (window_.config().model().enabled(kOpen)) open();
}

void LogChoiceTab::open() {
  const QString path = fixedLogPathname();
  Common::DebugLog(QStringLiteral("Config.FixedLogPathnameActionButton(1)_Click: ") + path);
  // The path is saved here as well, so Open stores it even when the box has not changed.
  Common::SaveSetting(app(), kConfiguration, kPathname, path);
  LogDatabaseModule::OpenLog(path);
}
