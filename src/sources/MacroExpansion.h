#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The command language of macros and of the spot sources' login texts:
// plain text with commands in angle brackets. Expansion only ever runs over
// text the operator wrote (a macro, a login field); a received line never
// reaches it, so a file it reads or a document it opens is always one the
// operator named. Actions (opening a document, the packet window's connect)
// are returned for the caller to carry out, never run here.
namespace MacroExpansion {

struct Context {
  QString myCallsign;    // the configuration's callsign box
  QString substitution;  // the window's substitution box
  double now = 0;        // UTC date value
  QString version;       // "major.minor.revision"
  // Reads a "file: " command's file: its lines, or nothing when there is no such file.
  std::function<std::optional<QStringList>(const QString& path)> readLines;
};

struct Result {
  QString text;          // empty when the expansion was abandoned
  bool abandoned = false;
  QStringList messages;  // each to be shown to the operator, in order
  QStringList documents;  // "display: " targets, to open with the desktop's opener
  std::optional<QString> packetConnect;  // callsign, lower case
  bool packetDisconnect = false;
};

// A macro of a terminal window; number is the macro index + 1 and names it in messages.
Result ExpandMacroContents(int number, const QString& contents, const Context& ctx);
// A spot source's login or command text, named in messages by its parameter name.
Result ExpandParameter(const QString& name, const QString& text, const Context& ctx);

// The default file reader: the lines of a file below 1 MiB, each ended at a
// CR with or without LF after it.
std::optional<QStringList> ReadFileLines(const QString& path);

// Text cut into lines, each ended at a CR with or without LF after it; a
// last line without an end counts, a line feed alone stays in its line.
QStringList SplitLines(const QString& text);

// "Error in macro 3: ..." and "Error in source parameter X: ...".
QString MacroMessage(int number, const QString& text);
QString ParameterMessage(const QString& name, const QString& text);

}  // namespace MacroExpansion
