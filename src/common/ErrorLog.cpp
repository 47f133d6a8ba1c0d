#include "common/ErrorLog.h"

#include "common/ErrorNumbers.h"
#include "common/LocaleInfo.h"
#include "common/MessageBox.h"
#include "common/OSFacts.h"
#include "common/Settings.h"
#include "common/Shell.h"
#include "common/UTC.h"
#include "common/WindowPlacement.h"
#include "platform/AnsiCodec.h"
#include "platform/DateValue.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {

struct LogState {
  Common::ProgramInfo program;
  QString logPath;
  double startTime = 0;
  bool headerWritten = false;
  bool errorTold = false;  // a line other than a note was written: the host shows the log holds errors
  bool debug = false;
  int openDepth = 0;  // nested writes (from a header source or the hook) share the open file
  QFile file;
  std::function<void()> firstWriteHook;
  std::function<QString()> interopCaption;
  std::function<std::vector<Common::MonitorRect>()> monitors;
};

LogState& state() {
  static LogState s;
  return s;
}

std::vector<Common::MonitorRect> screensOfApplication() {
  std::vector<Common::MonitorRect> out;
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return out;
  for (QScreen* screen : QGuiApplication::screens()) {
    const QRect g = screen->geometry();
    out.push_back({g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
  }
  return out;
}

bool isControl(char16_t c) { return c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0x2028 || c == 0x2029; }

QString escaped(char16_t c) {
  switch (c) {
    case '\r': return QStringLiteral("\\r");
    case '\n': return QStringLiteral("\\n");
    case '\t': return QStringLiteral("\\t");
    default: return QStringLiteral("\\x") + QString::number(c, 16).rightJustified(2, QLatin1Char('0'));
  }
}

// Control characters (and with `backslashes` the escape character itself)
// written as escapes, cut after `limit` characters with the length told.
QString escapedText(const QString& text, qsizetype limit, bool backslashes) {
  QString out;
  const qsizetype n = std::min(text.size(), limit);
  out.reserve(n + 40);
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = text[i].unicode();
    if (backslashes && c == '\\') out += QStringLiteral("\\\\");
    else if (isControl(c)) out += escaped(c);
    else out += text[i];
  }
  if (text.size() > n) out += QStringLiteral("... (%1 characters)").arg(text.size());
  return out;
}

// The text of one line as written: most lines pass untouched.
QString safeLine(const QString& text) {
  const bool clean = std::none_of(text.begin(), text.end(), [](QChar c) { return isControl(c.unicode()); });
  return clean && text.size() <= Common::kLineLimit ? text : escapedText(text, Common::kLineLimit, false);
}

void writeRaw(const QString& line) {
  LogState& s = state();
  if (!s.file.isOpen()) return;
  QByteArray bytes = AnsiCodec::ToAnsi(line);
  bytes.append("\r\n");
  s.file.write(bytes);
}

QString headerLine(double time, const QString& label, const QString& value) {
  QString line = DateValue::ToText(time) + QStringLiteral("     > ");
  if (!label.isNull()) line += label.leftJustified(18, QLatin1Char(' ')) + QStringLiteral(": ");
  return line + value;
}

void writeHeader() {
  using namespace Common;
  LogState& s = state();
  const double t = s.startTime;
  const ProgramInfo& p = s.program;
  const qint32 lcid = LocaleInfo::GetLocaleID();
  writeRaw(QString());
  writeRaw(headerLine(t, QString(), p.productName + QStringLiteral(" version ") + QString::number(p.major) +
                                        QLatin1Char('.') + QString::number(p.minor) + QLatin1Char('.') +
                                        QString::number(p.revision)));
  writeRaw(headerLine(t, QStringLiteral("App.Path"), p.programFolder));
  writeRaw(headerLine(t, QStringLiteral("App.exe"), QFileInfo(ModuleFileName()).completeBaseName()));
  writeRaw(headerLine(t, QStringLiteral("Module"), ModuleFileName()));
  writeRaw(headerLine(t, QStringLiteral("Operating System"),
                      GetOSName() + QStringLiteral(" (") + QString::number(GetOSWordLength()) +
                          QStringLiteral("-bit) build ") + QString::number(GetOSBuild())));
  writeRaw(headerLine(t, QStringLiteral("Locale ID"),
                      QString::number(lcid) + QStringLiteral(" (0x") +
                          QString::number(quint32(lcid), 16).toUpper() + QLatin1Char(')')));
  writeRaw(headerLine(t, QStringLiteral("ANSI CodePage"), LocaleInfo::GetLocaleANSICodePage()));
  writeRaw(headerLine(t, QStringLiteral("OEM CodePage"), LocaleInfo::GetLocaleOEMCodePage()));
  writeRaw(headerLine(t, QStringLiteral("Country"), LocaleInfo::GetLocaleCountry()));
  writeRaw(headerLine(t, QStringLiteral("Language"), LocaleInfo::GetLocaleLanguage()));
  writeRaw(headerLine(t, QStringLiteral("DecimalSeparator"),
                      QString(LocaleInfo::GetLocaleDecimalSeparator()) + QLatin1Char(' ') +
                          LocaleInfo::GetLocaleDecimalSeparatorBytes()));
  writeRaw(headerLine(t, QStringLiteral("ThousandSeparator"),
                      QString(LocaleInfo::GetLocaleThousandSeparator()) + QLatin1Char(' ') +
                          LocaleInfo::GetLocaleThousandSeparatorBytes()));
  const QString interop = s.interopCaption ? s.interopCaption().trimmed() : QString();
  writeRaw(headerLine(t, QStringLiteral("Quorlan Apps"), interop));
  LogMonitors();
}

}  // namespace

namespace Common {

void SetProgram(const ProgramInfo& info) {
  state().program = info;
  // Its own settings file stays as read; the siblings' files are followed.
  SettingsStore::SetOwnApplication(info.productName);
}
const ProgramInfo& Program() { return state().program; }

namespace {

void callFirstWriteHook() {
  try {
    if (state().firstWriteHook) state().firstWriteHook();
  } catch (...) {
  }
}

}  // namespace

// A hook given after the run's first line (an early start-up step wrote it)
// hears of it at once: the host shows the log exists from its first line.
void SetFirstWriteHook(std::function<void()> hook) {
  LogState& s = state();
  s.firstWriteHook = std::move(hook);
  if (s.errorTold) callFirstWriteHook();
}
void SetInteropCaptionSource(std::function<QString()> source) { state().interopCaption = std::move(source); }
void SetMonitorSource(std::function<std::vector<MonitorRect>()> source) { state().monitors = std::move(source); }

namespace {

using SettingsStore::FileNotice;

// Told without waiting: the program goes on with the settings as they are.
void tellOperator(const QString& logLine, const QString& message) {
  WriteErrorLog(QStringLiteral("Common.Settings: ") + logLine);
  ShowNotice(message);
}

// "line 3 is a comment that begins with '#', line 9 ...", the first few of them.
QString faultyLines(const FileNotice& notice) {
  constexpr size_t kNamed = 5;
  QStringList each;
  for (size_t i = 0; i < notice.lines.size() && i < kNamed; ++i)
    each << QStringLiteral("line %1 %2").arg(notice.lines[i].line).arg(notice.lines[i].what);
  QString text = each.join(QStringLiteral(", "));
  if (notice.lines.size() > kNamed) text += QStringLiteral(" and %1 more lines").arg(notice.lines.size() - kNamed);
  return text;
}

// What became of the lines: mended, or left as they are, and why.
QString faultyLinesKept(const FileNotice& notice) {
  if (notice.keptAs.isEmpty()) return QStringLiteral("every line is read as it stands and left as it is");
  if (!notice.unwritten.isEmpty())
    return QStringLiteral("every line is read as it stands and left as it is, as the file cannot be written (") +
           notice.unwritten + QStringLiteral("); a copy of it is kept as ") + notice.keptAs;
  return QStringLiteral("every line is read as it stands and written in the form the others read alike, and the file "
                        "as it was is kept as ") + notice.keptAs;
}

// Every setting stays in force; the operator hears which lines the other
// programs reading the file take otherwise, and what became of them. A file
// whose copy an earlier run kept was told by that run: the log has it again.
void reportFaultyLines(const FileNotice& notice) {
  const QString what = faultyLinesKept(notice);
  const QString lines = (notice.lines.size() == 1 ? QStringLiteral(" has a line") : QStringLiteral(" has lines")) +
                        QStringLiteral(" that other programs reading it take otherwise: ") + faultyLines(notice);
  const QString logLine = notice.path + lines + QStringLiteral("; ") + what;
  if (notice.toldBefore) return WriteErrorLog(QStringLiteral("Common.Settings: ") + logLine + QStringLiteral(" (told before)"));
  tellOperator(logLine, QStringLiteral("The settings file ") + notice.path + lines +
                            QStringLiteral(". Every setting in it is in force: ") + what + QStringLiteral("."));
}

// A notice at the stop is told at the next start: the stop's write is the
// run's last, and what it did not write is not saved.
void ReportSettingsFile(const FileNotice& notice) {
  switch (notice.kind) {
    case FileNotice::Kind::Lines: return reportFaultyLines(notice);
    case FileNotice::Kind::Unreadable:
      if (Stopping())
        return tellOperator(notice.path + QStringLiteral(" cannot be read (") + notice.reason +
                                QStringLiteral("); the settings changed in this run are not saved to it"),
                            QStringLiteral("The settings file ") + notice.path + QStringLiteral(" could not be read (") +
                                notice.reason + QStringLiteral("), so the settings changed in that run were not saved to it."));
      return tellOperator(notice.path + QStringLiteral(" cannot be read (") + notice.reason +
                              QStringLiteral("); the default settings are used and nothing is saved to it in this run"),
                          QStringLiteral("The settings file ") + notice.path + QStringLiteral(" cannot be read (") +
                              notice.reason + QStringLiteral("). ") + Program().productName +
                              QStringLiteral(" starts from the default settings and saves nothing to the file in this run."));
    case FileNotice::Kind::Unwritable:
      if (Stopping())
        return tellOperator(notice.path + QStringLiteral(" cannot be written (") + notice.reason +
                                QStringLiteral("); it stays as it was, without the settings changed since its last write"),
                            QStringLiteral("The settings file ") + notice.path + QStringLiteral(" could not be written (") +
                                notice.reason + QStringLiteral("). It is as it was: the settings changed since its last write are not saved."));
      return tellOperator(notice.path + QStringLiteral(" cannot be written (") + notice.reason +
                              QStringLiteral("); it stays as it was, and the changed settings are saved by the next "
                                             "write that succeeds"),
                          QStringLiteral("The settings file ") + notice.path + QStringLiteral(" cannot be written (") +
                              notice.reason +
                              QStringLiteral("). The changed settings are in force, and saved when a later write succeeds."));
  }
}

}  // namespace

void Initialize(const QString& logPath) {
  LogState& s = state();
  SetStopping(false);
  s.headerWritten = false;
  s.errorTold = false;
  s.debug = false;
  s.openDepth = 0;
  if (s.file.isOpen()) s.file.close();
  ResetOSFacts();
  QString logName = s.program.logFileName.isEmpty() ? QStringLiteral("ErrorLog.txt") : s.program.logFileName;
  s.logPath = logPath.isEmpty() ? s.program.programFolder + QLatin1Char('/') + logName : logPath;
  // A settings file's notice found meanwhile is told once the header's
  // facts are known: the run's start time, the system and the locale.
  SettingsStore::SetNoticeHandler({});
  Trap("Common.Initialize", [&] {
    s.startTime = UTC::CurrentTime();
    GetOSVersion();
    LocaleInfo::EnsureFacts();
    LoadDualMonitorSetting();
    SaveSetting(s.program.productName, QStringLiteral("General"), QStringLiteral("Version"),
                QString::number(s.program.major) + QString::number(s.program.minor) +
                    QString::number(s.program.revision));
    SetBrowserPathname(QString());
    ResetRestorePoint();
    UTC::InitializeMonths();
  });
  SettingsStore::SetNoticeHandler(ReportSettingsFile);
  TellKeptNotices();
}

void Terminate() {
  LogState& s = state();
  if (s.headerWritten) WriteErrorLog(QStringLiteral("Common.Terminate: ") + s.program.productName + QStringLiteral(" shutdown"));
}

QString ErrorReportLine(int number, const QString& name) {
  return QStringLiteral("program error ") + QString::number(number) + QStringLiteral(" in module ") + name +
         QStringLiteral(": ") + ErrorText(number);
}

void ReportError(int number, const QString& name) { WriteErrorLog(ErrorReportLine(number, name)); }

namespace {

// Where a full log is set aside: "ErrorLog-old.txt" beside "ErrorLog.txt".
QString setAsidePath(const QString& logPath) {
  const QFileInfo info(logPath);
  return info.dir().filePath(info.completeBaseName() + QStringLiteral("-old.") + info.suffix());
}

// Above the size limit the log is set aside, replacing the one set aside
// before, and writing goes on in a new one: later errors are not lost.
bool setAside(const QString& logPath) {
  const QString old = setAsidePath(logPath);
  QFile::remove(old);
  return QFile::rename(logPath, old);
}

}  // namespace

namespace {

void writeLine(const QString& text, bool note) {
  LogState& s = state();
  try {
    if (s.openDepth == 0) {
      const QFileInfo info(s.logPath);
      const bool full = info.exists() && info.size() > kLogSizeLimit;
      if (full) {
        s.debug = false;
        if (!setAside(s.logPath)) return;
      }
      s.file.setFileName(s.logPath);
      if (!s.file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
      if (full) writeRaw(UTC::MillisecondDateTimeStamp() + QStringLiteral(" > Common.WriteErrorLog: the log reached its limit; its earlier lines are in ") +
                         setAsidePath(s.logPath));
    }
    ++s.openDepth;
    if (!s.headerWritten) {
      // Raised first: a header source that logs must not start a second header.
      s.headerWritten = true;
      try {
        writeHeader();
      } catch (...) {
      }
    }
    if (!note && !s.errorTold) {
      s.errorTold = true;
      callFirstWriteHook();
    }
    writeRaw(UTC::MillisecondDateTimeStamp() + QStringLiteral(" > ") + safeLine(text));
    if (--s.openDepth == 0) s.file.close();
  } catch (...) {
    s.openDepth = 0;
    s.file.close();
  }
}

}  // namespace

void WriteErrorLog(const QString& text) { writeLine(text, false); }
void WriteLogNote(const QString& text) { writeLine(text, true); }

void DebugLog(const QString& text) {
  if (state().debug) WriteErrorLog(text);
}

void SetDebug(bool on) { state().debug = on; }
bool GetDebug() { return state().debug; }

QString LogText(const QString& text, int limit) { return escapedText(text, limit, true); }

QString LogPath() { return state().logPath; }

QString ModuleFileName() {
  const QString path = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                    : QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
  return path.left(255);
}

// The monitor lines tell the screens as they are when the header is written,
// however long after the start the run's first line comes: they carry the
// time of writing, where the header's other lines carry the run's start.
void LogMonitors() {
  LogState& s = state();
  const std::vector<MonitorRect> monitors = s.monitors ? s.monitors() : screensOfApplication();
  const double t = UTC::CurrentTime();
  const auto line = [t](const QString& label, const QString& value) { writeRaw(headerLine(t, label, value)); };
  line(QStringLiteral("Monitors"), QString::number(monitors.size()));
  int n = 0;
  for (const MonitorRect& m : monitors) {
    ++n;
    writeRaw(DateValue::ToText(t) + QStringLiteral("     > Monitor ") + QString::number(n));
    line(QStringLiteral("   width"), QString::number(m.right - m.left));
    line(QStringLiteral("   height"), QString::number(m.bottom - m.top));
    line(QStringLiteral("   dimensions"), QStringLiteral("(%1, %2)-(%3, %4)").arg(m.left).arg(m.top).arg(m.right).arg(m.bottom));
  }
}

}  // namespace Common
