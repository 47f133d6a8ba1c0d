/*
 * Decides which log file serves award progress, opens it read-only and keeps its recordsets, mode
 * and pathname in one shared LogState. Start-up, a change of mode, a newly reported log and a
 * requery all lead to OpenLog, which closes the former log before it tries the next. The tables
 * found in the file decide which awards are active, and the tooltips are built from that. Waiting
 * for a busy file runs the event loop, so further requests can arrive during an open; OpenLog
 * holds them back until it has ended.
 */
#include "awards/LogDatabaseModule.h"

#include "awards/LogDatabaseModuleDetail.h"
#include "common/ErrorNumbers.h"
#include "common/MainWindowView.h"
#include "common/FileNames.h"
#include "common/MessageBox.h"
#include "common/Seam.h"
#include "common/Settings.h"
#include "reference/ModeModule.h"
#include "reference/ReferenceNeighbours.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sys/stat.h>

namespace LogDatabaseModule {

using namespace detail;

namespace {

// Each failed attempt is followed by a 10 ms sleep, so five failures add about 50 ms to the time
// of the attempts themselves.
constexpr int kOpenAttempts = 5;

QString vantrell() { return QString::fromLatin1(kVantrell); }
QString product() { return Common::Program().productName; }

Seam<LogChoiceWindow> choice("LogDatabaseModule::SetLogChoiceWindow");
Seam<AwardDialogs> dialogs("LogDatabaseModule::SetAwardDialogs");

// The open log's digital mode family, as the reference data's mode tables ask for it.
class OpenLogDigitalModes : public LogDigitalModes {
 public:
  QString userDigiMode1() const override { return GetUserDigiMode1(); }
};

}  // namespace

// Initialize hands the address of this object to the reference data, so it is a static that stays
// valid after the call.
LogDigitalModes& DigitalModes() {
  static OpenLogDigitalModes modes;
  return modes;
}

namespace {

QString fixedLogPathnameText() { return choice().fixedLogPathname(); }

// Pathnames compared as written (file names here are case-sensitive).
bool differ(const QString& first, const QString& second) { return first != second; }

// The log the logging application has open: the one it reported in this run,
// or before any report the one its settings name.
QString vantrellLogPathname() {
  const LogState& s = State();
  if (!s.reportedLogPathname.isEmpty()) return s.reportedLogPathname;
  return Common::GetStringSetting(vantrell(), QStringLiteral("Configuration"), QStringLiteral("LogPathname"),
                                  QString());
}

void closeRecordsets() {
  LogState& s = State();
  // Counted on each close, before anything is known about the next open, so LogChangeStamp also
  // moves when that open fails.
  ++s.opens;
  s.qsos.Close();
  s.logSize.Close();
  s.progress.Close();
  s.settings.Close();
  for (AwardTable& award : s.awards) award.recordset.Close();
  // The recordsets come from this database, so it is closed after them.
  s.database.Close();
}

// The log is not open after a failed open: "Recompute" off, no pathname.
void failOpen() {
  LogState& s = State();
  Q_EMIT Events().recomputeEnabledChanged(false);
  s.logOpen = false;
  s.logPathname.clear();
}

QString openFailureTitle() { return product() + QStringLiteral(" can't open log file for award progress checking"); }

bool openDatabase(const QString& pathname) {
  LogState& s = State();
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    try {
      Jet::OpenOptions options;
      // The open log is only read here, and the logging application may be using the same file.
      options.readOnly = true;
      s.database = Jet::Database::Open(pathname, options);
      return true;
    } catch (...) {
      const int number = Common::CurrentErrorNumber();
      Debug([&] {
        return QStringLiteral("LogdatabaseModule.OpenLog: unable to open log ") + pathname + QLatin1Char(' ') +
               QString::number(attempt) + QStringLiteral(" (error = ") + QString::number(number) +
               QStringLiteral(", ") + Common::ErrorText(number) + QLatin1Char(')');
      });
      // Drops whatever the failed attempt left behind, so the next one starts from a closed
      // database.
      s.database.Close();
      QThread::msleep(10);
      // Keeps the windows alive during the wait. A handler run here may call OpenLog again, which
      // is why that function defers nested requests. Without an application object there are no
      // events to process.
      if (QCoreApplication::instance()) QCoreApplication::processEvents();
    }
  }
  Common::ShowNotice(QStringLiteral("Unable to open specified log file after retrying ") + pathname, openFailureTitle());
  Common::WriteErrorLog(QStringLiteral("LogdatabaseModule.OpenLog: unable to open log after 5 retries"));
  failOpen();
  // The user has been told and the state cleared by now; false makes openLog stop before it
  // touches any table.
  return false;
}

void readLogSettings() {
  LogState& s = State();
  try {
    s.settings = s.database.OpenRecordset(QStringLiteral("Settings"));
    if (s.settings.RecordCount() > 0) s.settings.MoveLast();
  } catch (...) {
    // A log without this table is still usable: GetLogSetting then gives an empty text, and the
    // digital mode below becomes PSK.
    Debug([] { return QStringLiteral("LogdatabaseModule.OpenLog: no Settings table in log, ") + CurrentErrorDescription(); });
  }
  // Has to come before the Close below, since GetLogSetting searches this same recordset.
  s.userDigiMode = GetLogSetting(QStringLiteral("UserDigiMode1"));
  if (s.userDigiMode.isEmpty()) s.userDigiMode = QStringLiteral("PSK");
  s.settings.Close();
}

// An award is active exactly when its progress table could be opened. Each table is tried on its
// own, so a missing one does not keep the others from opening.
void openAwardTables() {
  LogState& s = State();
  for (AwardTable& award : s.awards) {
    const QString name = QString::fromLatin1(award.name);
    try {
      award.recordset = s.database.OpenRecordset(QString::fromLatin1(award.table));
      award.active = true;
      Debug([&] { return QStringLiteral("LogDatabaseModule.OpenLog: ") + name + QStringLiteral(" Progress Table is present"); });
    } catch (...) {
      const int number = Common::CurrentErrorNumber();
      // A missing table only means that the log does not track this award, so it is not reported.
      // Any other error is, but both leave the award inactive.
      if (number != Common::kTableNotFound)
        Common::ReportError(number, QStringLiteral("LogDatabaseModule.OpenLog unable to open ") + name +
                                        QStringLiteral(" progress table: ") + Common::ErrorText(number));
      award.recordset.Close();
      award.active = false;
    }
  }
}

// It asks nothing: the start-up goes on behind it.
void showNoLogMessage() {
  const QString twoLines = QStringLiteral("\r\n\r\n");
  Common::ShowNotice(
      QStringLiteral("You have not specified a log file in the 'Log file referenced for award progress' panel on the "
                     "Configuration window's 'Spot Database' tab.") +
          twoLines + product() + QStringLiteral(" will thus be unable to") + twoLines +
          QStringLiteral(" - identify active stations with whom a confirmed QSO would advance your award progress") +
          twoLines + QStringLiteral(" - confirm that QSOs logged from WSJT-X have been recorded in your log"),
      product());
}

// Steps of an open that reached the log's tables, or found no pathname.
void finishOpen(const QString& thePathname) {
  LogState& s = State();
  // Built from the active flags, so on a full open this has to follow openAwardTables.
  const AwardTooltips tooltips = BuildAwardTooltips();
  Q_EMIT Events().tooltipsChanged(tooltips);
  // Stored before the caption update and the later steps, so that whatever they call finds the new
  // pathname in GetLogPathName.
  s.logPathname = thePathname;
  Common::MainWindow().updateCaption();
  ModeModule::InitializeModes();
  dialogs().adjustAwardLayout();
  Debug([&] {
    return QStringLiteral("LogDatabaseModule.OpenLog: complete, LogOpenFlag = ") + TrueFalse(s.logOpen) +
           QStringLiteral(", IOTAActiveFlag = ") + TrueFalse(GetIOTAActive()) +
           QStringLiteral(", MarathonActiveFlag = ") + TrueFalse(GetMarathonActive()) +
           QStringLiteral(", VUCCActiveFlag = ") + TrueFalse(GetVUCCActive()) +
           QStringLiteral(", WASActiveFlag = ") + TrueFalse(GetWASActive()) +
           QStringLiteral(", WAZActiveFlag = ") + TrueFalse(GetWAZActive()) +
           QStringLiteral(",WPXActiveFlag = ") + TrueFalse(GetWPXActive());
  });
}

// Called by OpenLog alone, which makes sure that no two runs overlap. It ends in one of three
// ways: no pathname, a failed open that leaves no log, or an open log with its awards read.
void openLog(const QString& thePathname) {
  LogState& s = State();
  Debug([&] { return QStringLiteral("LogDatabaseModule.OpenLog, thePathname = ") + thePathname; });
  if (s.logOpen) Debug([] { return QStringLiteral("LogDatabaseModule.OpenLog: closing recordsets"); });
  // The former log is given up before the new one is tried, so a failed open does not fall back to
  // it.
  closeRecordsets();
  // Having no pathname is an ordinary state, not a failure: the user gets the notice, and
  // finishOpen still refreshes the tooltips and the caption.
  if (thePathname.isEmpty()) {
    s.logOpen = false;
    s.logSimpleName.clear();
    Q_EMIT Events().recomputeEnabledChanged(false);
    showNoLogMessage();
    finishOpen(thePathname);
    return;
  }
  if (!openDatabase(thePathname)) return;
  try {
    // The one table a log must have. Without it the file is refused, while the tables opened
    // further down may be missing.
    s.qsos = s.database.OpenRecordset(QStringLiteral("QSOs"));
  } catch (...) {
    Common::ShowNotice(
        QStringLiteral("Specified log file is improperly structured (does not contain a QSO table): ") + thePathname,
        openFailureTitle());
    Debug([&] { return QStringLiteral("LogdatabaseModule.OpenLog: no QSO table in log file ") + thePathname; });
    // The database itself is open at this point, and failOpen only resets flags and the pathname,
    // so the file has to be closed here first.
    closeRecordsets();
    failOpen();
    return;
  }
  try {
    // A second recordset on the same table, so that the requery and moves of GetLogRecordCount do
    // not shift the position of s.qsos.
    s.logSize = s.database.OpenRecordset(QStringLiteral("QSOs"));
  } catch (...) {
    Debug([] { return QStringLiteral("LogdatabaseModule.OpenLog: unable to create LogSizeRecordset"); });
  }
  try {
    // This table is optional: the log counts as open with or without it.
    s.progress = s.database.OpenRecordset(QStringLiteral("Progress"));
  } catch (...) {
  }
  s.logOpen = true;
  s.logSimpleName = Common::SimpleName(thePathname);
  Q_EMIT Events().recomputeEnabledChanged(true);
  readLogSettings();
  openAwardTables();
  finishOpen(thePathname);
}

}  // namespace

void Initialize() {
  Common::Trap("LogDatabaseModule.Initialize", [] {
    LogState& s = State();
    Debug([] { return QStringLiteral("LogDatabaseModule.Initialize"); });
    // Given before the OpenLog at the end, because finishOpen sets up the modes and the mode
    // tables ask for the log's digital mode through this object.
    ReferenceData::SetLogDigitalModes(&DigitalModes());
    LoadAwardGoals();
    ModeModule::ForgetFallbackNotice();  // told afresh in each run
    s.logOpen = false;
    s.retry = false;
    s.reportedLogPathname.clear();
    Q_EMIT Events().recomputeEnabledChanged(false);
    s.logPathname = Common::GetStringSetting(vantrell(), QStringLiteral("Configuration"), QStringLiteral("LogPathname"),
                                             QString());
    const QString fixed = Common::GetStringSetting(product(), QStringLiteral("Configuration"),
                                                   QStringLiteral("FixedLogPathname"), QString());
    // The box is filled before the mode is selected, because in fixed mode both UpdateLogMode and
    // the lines below read the pathname back from it.
    choice().setFixedLogPathname(fixed);
    // -1 marks the start-up. selectLogMode leads to UpdateLogMode, which then sets the mode and
    // the button but opens nothing, so the log is opened once, by the last line here.
    s.previousMode = -1;
    s.mode = Common::GetIntegerSetting(product(), QStringLiteral("Configuration"), QStringLiteral("LogMode"),
                                       QStringLiteral("1"));
    choice().selectLogMode(s.mode);
    const char* modeName = s.mode == LogModeFollow ? "LogModeFollow" : s.mode == LogModeAsk ? "LogModeAsk" : "LogModeFixed";
    // Until here the pathname is the one from the logging application's settings; fixed mode puts
    // the operator's own choice in its place.
    if (s.mode == LogModeFixed) s.logPathname = fixedLogPathnameText();
    Debug([&] {
      return QStringLiteral("LogDatabaseModule.Initialize, ") + QLatin1String(modeName) +
             QStringLiteral(", LogPathname = ") + s.logPathname;
    });
    Q_EMIT Events().fixedLogOpenEnabledChanged(s.mode == LogModeFixed);
    s.usingVantrellLog = false;
    // openAwardTables sets these flags only once a log has been opened, so they start as inactive
    // in case the first open fails.
    for (AwardTable& award : s.awards) award.active = false;
    s.userDigiMode.clear();
    OpenLog(s.logPathname);
  });
}

void Terminate() {
  Common::Trap("LogDatabaseModule.Terminate. State = 8", [] {
    LogState& s = State();
    // With no log open there is nothing to close, so a second call does nothing. The pathname is
    // kept; only the open state ends.
    if (!s.logOpen) return;
    closeRecordsets();
    s.logOpen = false;
  });
}

void OpenLog(const QString& thePathname) {
  LogState& s = State();
  if (s.opening) {
    // Asked while an open waits between its attempts: the last request runs
    // when that open has ended.
    Debug([&] { return QStringLiteral("LogdatabaseModule.OpenLog: open in progress, deferring ") + thePathname; });
    // There is one slot, not a queue: if B and then C are asked for while A is opening, C replaces
    // B and B is never opened.
    s.pendingOpen = thePathname;
    return;
  }
  s.opening = true;
  Common::Trap("LogdatabaseModule.OpenLog", [&] { openLog(thePathname); });
  // Has to fall before the deferred request runs, or the nested call below would only defer itself
  // again.
  s.opening = false;
  if (s.pendingOpen) {
    // Copied and cleared before the call, because that open may wait as well and store a new
    // request in the same slot.
    const QString next = *s.pendingOpen;
    s.pendingOpen.reset();
    OpenLog(next);
  }
}

void RequeryLog() {
  Common::Trap("LogDatabaseModule.RequeryLog", [] {
    LogState& s = State();
    Debug([] { return QStringLiteral("LogdatabaseModule.RequeryLog"); });
    if (!s.logOpen) return;
    // The whole file is closed and opened again, so the award tables and the log's settings are
    // read afresh too, not just the QSOs.
    OpenLog(s.logPathname);
    // The moves can fail, for instance when the open above did not succeed. Only the debug line
    // with the count is lost then.
    try {
      s.qsos.MoveLast();
      s.qsos.MoveFirst();
      Debug([&] {
        return QStringLiteral("LogdatabaseModule.RequeryLog: ") + QString::number(s.qsos.RecordCount()) +
               QStringLiteral(" QSOs");
      });
    } catch (...) {
    }
  });
}

void UpdateLogMode(std::int16_t mode) {
  Common::Trap("LogDatabaseModule.UpdateLogMode", [&] {
    LogState& s = State();
    s.mode = mode;
    Common::SaveSetting(product(), QStringLiteral("Configuration"), QStringLiteral("LogMode"), QString::number(mode));
    // Selecting the current mode again saves it but opens nothing and asks nothing.
    if (mode == s.previousMode) return;
    // False only for the call made from Initialize, where previousMode is still -1. That call must
    // not open a log or show the dialog, since Initialize opens the log itself.
    const bool started = s.previousMode != -1;
    if (mode == LogModeFollow) {
      Q_EMIT Events().fixedLogOpenEnabledChanged(false);
      const QString target = vantrellLogPathname();
      if (started && differ(s.logPathname, target)) OpenLog(target);
      s.usingVantrellLog = true;
    } else if (mode == LogModeAsk) {
      Q_EMIT Events().fixedLogOpenEnabledChanged(false);
      const QString target = vantrellLogPathname();
      // Nothing is opened here in this mode: the current log stays in use while the dialog asks.
      if (started && differ(s.logPathname, target)) dialogs().showNewLogUI(target, s.logPathname);
    } else if (mode == LogModeFixed) {
      Q_EMIT Events().fixedLogOpenEnabledChanged(true);
      const QString fixed = fixedLogPathnameText();
      // Compared as files, not as texts, so another path to the open log, such as a symbolic link,
      // does not cause a new open.
      if (!SameFile(s.logPathname, fixed)) {
        if (started) OpenLog(fixed);
        s.usingVantrellLog = false;
      } else {
        s.usingVantrellLog = true;
      }
    }
    // Set last, because the tests above need the mode that was in force before this call.
    s.previousMode = mode;
  });
}

void ProcessNewLog(const QString& pathname) {
  Common::Trap("LogDatabaseModule.ProcessNewLog", [&] {
    LogState& s = State();
    if (pathname.isEmpty()) {
      Common::WriteErrorLog(QStringLiteral("LogDatabaseModule.ProcessNewLog: the logging application reported no "
                                           "pathname; the log in use stays"));
      return;
    }
    Debug([&] { return QStringLiteral("LogDatabaseModule.ProcessNewLog: ") + pathname; });
    // Remembered in every mode, fixed included, so that a later switch to follow or ask finds this
    // log through vantrellLogPathname.
    s.reportedLogPathname = pathname;
    if (s.mode == LogModeFollow) {
      Debug([] { return QStringLiteral("LogDatabaseModule.ProcessNewLog: LogModeFollow"); });
      // Opened even when the pathname is unchanged, so a repeated report reads the log afresh.
      OpenLog(s.reportedLogPathname);
      s.usingVantrellLog = true;
    } else if (s.mode == LogModeAsk) {
      Debug([] { return QStringLiteral("LogDatabaseModule.ProcessNewLog: LogModeAsk"); });
      // The user is asked only about a different log; a report of the one in use just opens it
      // again.
      if (differ(s.reportedLogPathname, s.logPathname)) {
        Debug([] { return QStringLiteral("LogDatabaseModule.ProcessNewLog: querying user"); });
        dialogs().showNewLogUI(s.reportedLogPathname, s.logPathname);
      } else {
        Debug([&] { return QStringLiteral("LogDatabaseModule.ProcessNewLog: Re-opening ") + s.logPathname; });
        OpenLog(s.logPathname);
        s.usingVantrellLog = true;
      }
    } else if (s.mode == LogModeFixed) {
      // In fixed mode a report never changes the open log. It only settles whether the logging
      // application is using that same file.
      s.usingVantrellLog = SameFile(s.logPathname, s.reportedLogPathname);
      Debug([&] {
        return QStringLiteral("LogDatabaseModule.ProcessNewLog: LogModeFixed, UsingVantrellLogFlag = ") +
               TrueFalse(s.usingVantrellLog);
      });
    }
  });
}

bool LogOpen() { return State().logOpen; }
QString GetLogPathName() { return State().logPathname; }

quint64 LogOpenCount() { return State().opens; }

// A value to compare for equality, not for order. The count of closes sits above bit 47 and is
// combined with the file's own stamp: 3 closes and stamp 5 give 0x0003000000000005. A closed
// database counts as stamp 0 and a failed reading as -1, which inverts all the bits of the count.
quint64 LogChangeStamp() {
  const LogState& s = State();
  qint64 file = 0;
  try {
    if (s.database.isOpen()) file = s.database.ChangeStamp();
  } catch (...) {
    file = -1;
  }
  return (s.opens << 48) ^ quint64(file);
}
QString GetLogSimpleName() { return State().logSimpleName; }
std::int16_t GetLogMode() { return State().mode; }
bool UsingVantrellLog() { return State().usingVantrellLog; }
void SetUsingVantrellLog(bool value) { State().usingVantrellLog = value; }
bool GetWAZActive() { return Table(Award::WAZ).active; }
bool GetMarathonActive() { return Table(Award::Marathon).active; }
bool GetIOTAActive() { return Table(Award::IOTA).active; }
bool GetVUCCActive() { return Table(Award::VUCC).active; }
bool GetWASActive() { return Table(Award::WAS).active; }
bool GetWPXActive() { return Table(Award::WPX).active; }
QString GetUserDigiMode1() { return State().userDigiMode; }

QString GetLogSetting(const QString& settingName) {
  // The name is built from the current step when the trap asks for it, so an error report tells
  // how far the search had come.
  int step = 0;
  const auto name = [&]() -> QString {
    return QStringLiteral("LogDatabaseModule.GetLogSetting, State = ") + QString::number(step);
  };
  return Common::Trap(name, QString(), [&] {
    Jet::Recordset& settings = State().settings;
    step = 1;
    bool found = false;
    try {
      // The name is bound as a parameter, so a quote in it cannot break the search expression.
      found = settings.FindFirst(QStringLiteral("Name = ?"), {settingName});
    } catch (...) {
      Debug([&] {
        return QStringLiteral("DXLogModule.GetLogSetting ") + settingName + QStringLiteral(" : FindFirst failed with ") +
               CurrentErrorDescription();
      });
      return QString();
    }
    step = 2;
    if (!found) {
      Debug([&] { return QStringLiteral("DXLogModule.GetLogSettings: attempt to query ") + settingName; });
      return QString();
    }
    step = 3;
    const QVariant value = settings.Value(QStringLiteral("Value"));
    // A null value, a missing setting and a failed search all reach the caller as an empty text,
    // so callers test for that and choose their own default.
    const QString text = value.isNull() ? QString() : value.toString();
    if (Common::GetDebug())
      Common::WriteErrorLog(QStringLiteral("DXLogModule.GetLogSetting, SettingName = ") + settingName +
                            QStringLiteral(", SettingValue = ") + text);
    return text;
  });
}

std::int32_t GetLogRecordCount() {
  return Common::Trap("LogDatabaseModule.GetLogRecordCount", std::int32_t(0), [] {
    LogState& s = State();
    // Stays -1 when no log is open, which sets that case apart from an open log with 0 QSOs.
    std::int32_t count = -1;
    if (s.logOpen) {
      // Run on each call, so that QSOs logged since the last count are included.
      s.logSize.Requery();
      // An empty log has no first record to move to.
      if (s.logSize.RecordCount() > 0) {
        s.logSize.MoveFirst();
        s.logSize.MoveLast();
      }
      count = std::int32_t(s.logSize.RecordCount());
    }
    Debug([&] { return QStringLiteral("LogDatabaseModule.GetLogRecordCount RecordCount = ") + QString::number(count); });
    return count;
  });
}

bool SameFile(const QString& first, const QString& second) {
  // Two empty pathnames count as the same, an empty and a filled one as different; the file system
  // is not asked for either.
  if (first.isEmpty() || second.isEmpty()) return first.isEmpty() && second.isEmpty();
  struct stat a {}, b {};
  // Device and inode together identify a file, so two paths joined by a symbolic or hard link
  // match although their texts differ.
  if (::stat(QFile::encodeName(first).constData(), &a) == 0 && ::stat(QFile::encodeName(second).constData(), &b) == 0)
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
  // Reached when at least one file cannot be examined, for example because it does not exist. Then
  // only the paths are compared: in the directory /data, "log" and "/data/log" are the same.
  return QFileInfo(first).absoluteFilePath() == QFileInfo(second).absoluteFilePath();
}

AwardTooltips BuildAwardTooltips() {
  QString entities = QStringLiteral("DXCC entities");
  QString bandModes = QStringLiteral("DXCC entity-bnds, DXCC entity-mds");
  QString needs = QStringLiteral("DXCC entities/entity-bnds/entity-mds");
  struct Item {
    bool active;
    const char *entity, *bandMode, *need;
  };
  // Each part starts with its own comma, so it can be appended to the DXCC text as it is. VUCC has
  // no entity part and adds only to the band and need texts. The order here is the order in the
  // tooltips.
  const Item items[] = {
      {GetIOTAActive(), ", IOTA grps", ", IOTA grp-categories", ", IOTA grps"},
      {GetMarathonActive(), ", Mrthn countries, Mrthn zns",
       ", Mrthn cntry-bnds, Mrthn cntry-mds, Mrthn zn-bnds, Mrthn zn-mds",
       ", Mrthn countries/cntry-bnds/cntry-mds/zns/zn-bnds/zn-mds"},
      {GetVUCCActive(), "", ", VUCC grd-bnds", ", VUCC grd-bnds"},
      {GetWASActive(), ", WAS states", ", WAS state-bnds, WAS state-mds", ", WAS states/state-bnds/state-mds"},
      {GetWAZActive(), ", WAZ zns", ", WAZ zn-bnds, WAZ zn-mds", ", WAZ zns/zn-bnds/zn-mds"},
      {GetWPXActive(), ", WPX prefixes", ", WPX prefix-bnds, WPX prefix-mds", ", WPX prefixes/prefix-bnds/prefix-mds"},
  };
  // With WAZ alone active, entities becomes "DXCC entities, WAZ zns"; with no award active the
  // DXCC text stands alone.
  for (const Item& item : items) {
    if (!item.active) continue;
    entities += QLatin1String(item.entity);
    bandModes += QLatin1String(item.bandMode);
    needs += QLatin1String(item.need);
  }
  AwardTooltips t;
  t.unworkedCounterSwatch = QStringLiteral("font color of spot database entries with unworked ") + entities;
  t.unworkedBandModeSwatch = QStringLiteral("font color of spot database entries with unworked ") + bandModes;
  t.unworkedCounterButton = QStringLiteral("click to set the Spot Database Entry font color for unworked ") + entities;
  t.unworkedBandModeButton = QStringLiteral("click to set the Spot Database Entry font color for unworked ") + bandModes;
  t.needFilterButton = QStringLiteral("display stns in needed ") + needs +
                       QStringLiteral(" CTRL-click for stns in needed DXCC entities only");
  return t;
}

void SetLogChoiceWindow(LogChoiceWindow* window) { choice.set(window); }
void SetAwardDialogs(AwardDialogs* given) { dialogs.set(given); }

}  // namespace LogDatabaseModule
