#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The Special Callsigns tab of the configuration window: its commands, the
// list files in and out, the grid's cell tips and Enter key, and the entry a
// spot grid command adds to ignore a callsign.
namespace ConfigSpecialCalls {

// One line of a list file: the callsign, and optionally a comma and the tags,
// and a comma and "<expires:" date ">" last.
struct ListLine {
  QString callsign;  // trimmed, upper case
  QString tags;
  QString expires;  // "yyyy-mm-dd" of the date written, "" for none
};
// Reads one line; nothing for a blank line. The callsign may come out empty.
std::optional<ListLine> ParseListLine(const QString& line);
// The line the save writes for an entry; "" for an entry without a callsign.
QString FormatListLine(const QString& callsign, const QString& tags, const QString& expires);
// The tags an existing entry gets from a line for its callsign.
QString MergeTags(const QString& entryTags, const QString& lineTags);
// Tag words of a tag list: split at commas and semicolons, trimmed, empty ones dropped.
QStringList TagWords(const QString& tags);

// Merges a list file into the table; the pathname comes from the file dialog
// unless one is given. Lines that cannot be taken are reported with their
// line numbers and skipped; the good lines are stored.
void SpecialCallLoadCmd(const QString& pathname = {});
// Writes the list to a list file.
void SpecialCallSaveCmd(const QString& pathname = {});

void SpecialCallCmd_Click(int index);
void DeleteSpecialCmd_Click(int index);
void SpecialCallClearCmd();
void SpecialCallSortCmd();
void SearchCallsignCmd_Click();
void SpecialCallGrid_KeyPress(int keyAscii);
// The tip of a cell of the list grid; `proposed` is the grid's own.
QString SpecialCallGrid_FetchCellTips(int column, int row, const QString& proposed);
// Adds a callsign with empty tags (its spots are then ignored) expiring on
// theDate ("" for never); false when it is listed already or the add failed.
bool IgnoreCallsign(const QString& theCall, const QString& theDate);

}  // namespace ConfigSpecialCalls
