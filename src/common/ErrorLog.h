#pragma once

#include <QString>

#include <functional>
#include <vector>

// The error reporter and the error and debug log: one text file in the program
// folder, opened, appended and closed for each line. The first line of a run is
// preceded by a header describing the program, the machine and the locale.
namespace Common {

// Who is running: set by each program before Common::Initialize.
struct ProgramInfo {
  QString productName;    // "Harnwick" or "Brindle"
  int major = 0, minor = 0, revision = 0;
  QString programFolder;  // where the log, the databases and the shipped files live
  QString logFileName;    // "ErrorLog.txt" or "Brindle_Errorlog.txt"
};

struct MonitorRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

void SetProgram(const ProgramInfo& info);
const ProgramInfo& Program();

// Hooks into the host program. The first-write hook runs once per run, at
// its first line that is not a note (the host shows the log holds errors);
// the interop caption names the connected suite applications.
void SetFirstWriteHook(std::function<void()> hook);
void SetInteropCaptionSource(std::function<QString()> source);
// Where the header's monitor lines come from; by default the screens of the
// running GUI application, none without one.
void SetMonitorSource(std::function<std::vector<MonitorRect>()> source);

// Above this many bytes the log takes no more lines and debug logging stops.
constexpr qint64 kLogSizeLimit = 100'000'000;

void Initialize(const QString& logPath = {});
void Terminate();

void ReportError(int number, const QString& name);
// The line ReportError writes.
QString ErrorReportLine(int number, const QString& name);
// One line of the log. Control characters in it (from a peer's text, say) are
// written as escapes and a line above kLineLimit characters is cut, so no
// outside text can start a line of its own or flood the log.
constexpr int kLineLimit = 4000;
void WriteErrorLog(const QString& text);
// A line that tells of no fault (something that went well in the end): the
// log keeps it, and the host is not told the log holds errors.
void WriteLogNote(const QString& text);
void DebugLog(const QString& text);
void SetDebug(bool on);
bool GetDebug();

// Outside text as one log line: control characters and backslashes written
// as escapes, cut after `limit` characters with the length told.
constexpr int kLogTextLimit = 300;
QString LogText(const QString& text, int limit = kLogTextLimit);

QString LogPath();
QString ModuleFileName();
void LogMonitors();

}  // namespace Common
