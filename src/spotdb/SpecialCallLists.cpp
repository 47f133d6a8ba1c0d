/*
 * Carries out the configuration window's commands on the special-callsign list: loading and saving
 * list files, sorting, clearing, deleting, searching and cell tips. ParseListLine and
 * FormatListLine convert between a text line and a callsign, tags and expiry; loading merges
 * parsed lines into the Callsigns table, and saving formats rows from a clone of the display
 * recordset. Load, save, clear and the removal of expired entries hold the main window's
 * commandInProgress flag while they work and give up at the start if it is already set. Whoever
 * adds a way out of them must clear that flag and restore the pointer, and the grid where it was
 * hidden.
 */
#include "spotdb/SpecialCallLists.h"

#include "common/MainWindowView.h"
#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/LineFaults.h"
#include "common/MessageBox.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/ValueTests.h"
#include "platform/AnsiCodec.h"
#include "platform/Database.h"
#include "platform/Recordset.h"
#include "platform/WholeFile.h"
#include "spotdb/SpecialCallDatabase.h"
#include "spotdb/SpecialCallListModel.h"
#include "spotdb/SpotDatabaseFiles.h"
#include "spotdb/ProgressRecomputer.h"
#include "common/ConfigWindowView.h"
#include "common/ControlProperties.h"
#include "common/FileChooser.h"
#include "spotdb/SpotDatabaseMaintenance.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

#include <optional>

namespace ConfigSpecialCalls {

namespace {

// A list's faults: the first of each kind as it stands, then how many more.
void tellCounts(Common::LineFaults& faults) {
  faults.TellCounts([](const QString& kind, qint64 more) {
    return QStringLiteral("Config.SpecialCallLoadCmd: %1 more lines: ").arg(more) + kind;
  });
}

using SpotDatabaseModule::SpecialCallFieldName;

// FormatListLine writes this marker and ParseListLine looks for it, so changing it would leave the
// expiries of lists already saved unrecognised.
const QString kMarker = QStringLiteral("<expires:");
const QString kListLabel = QStringLiteral("SpecialCallsignListLabel");
const QString kGrid = QStringLiteral("SpecialCallGrid");
const QString kRestingCaption = QStringLiteral("Special Callsign List");
// A callsign of exactly 16 characters is loaded; one of 17 is skipped with a message.
constexpr int kCallsignSize = 16;

void setBusyPointer(bool busy) {
  Common::ConfigWindow().setControlProperty(QStringLiteral("Config"), Common::kBusy, busy);
}
void showGrid(bool shown) { Common::ConfigWindow().setControlProperty(kGrid, Common::kVisible, shown); }
void focusGrid() { Common::ConfigWindow().setControlProperty(kGrid, QStringLiteral("Focus"), true); }
void setLabel(const QString& caption) {
  Common::ConfigWindow().setControlProperty(kListLabel, Common::kCaption, caption);
}

// For clean-up steps, above all inside catch blocks, where a second exception would escape the
// command and leave the rest of the clean-up undone.
void ignoreErrors(const std::function<void()>& body) {
  try {
    body();
  } catch (...) {
  }
}

// Reads the recordset's current record, so the caller must have positioned it; Null becomes "".
QString fieldText(const Jet::Recordset& r, int ordinal) {
  const QVariant v = r.Value(SpecialCallFieldName(ordinal));
  return v.isNull() ? QString() : v.toString();
}

bool askRecompute(const QString& question) {
  return Common::ShowMessage(question, Common::MessageButtons::YesNo) == Common::MessageAnswer::Yes;
}

const QString kLeaderboardRemoved = QStringLiteral(
    "One or more entries removed from the Special Callsign Database specified a Leaderboard tag; recompute award progress "
    "for all entries in the Spot Database Display?");

QString listFolder() { return Common::Program().programFolder + QStringLiteral("/SpecialCallsigns"); }
const QString kListFilter = QStringLiteral("Special Callsign Files (*.txt,*.csv)|*.txt;*.csv");

}  // namespace

// Splits at commas and semicolons and drops empty pieces, so "NOPRUNE, ;LEADERBOARD" gives two
// words. Case is kept, which is why callers compare without regard to it.
QStringList TagWords(const QString& tags) {
  QStringList words;
  for (const QString& piece : tags.split(QRegularExpression(QStringLiteral("[,;]")))) {
    const QString word = piece.trimmed();
    if (!word.isEmpty()) words << word;
  }
  return words;
}

// Takes the text before the first comma as the callsign and the rest as tags, with an optional
// expiry at the end. A blank line gives nullopt, while a line such as ",NOPRUNE" gives an entry
// with an empty callsign that the caller has to reject.
std::optional<ListLine> ParseListLine(const QString& line) {
  if (line.trimmed().isEmpty()) return std::nullopt;
  ListLine out;
  const int comma = line.indexOf(QLatin1Char(','));
  if (comma < 0) {
    out.callsign = line.trimmed().toUpper();
    return out;
  }
  out.callsign = line.left(comma).trimmed().toUpper();
  // For "X1X," the comma is the last character, so tags and expiry both stay empty, just as for
  // "X1X" alone.
  if (comma == line.size() - 1) return out;
  const QString remainder = line.mid(comma + 1).trimmed();
  out.tags = remainder;
  const int m = remainder.indexOf(kMarker, 0, Qt::CaseInsensitive);
  if (m >= 0) {
    const QString candidate = remainder.mid(m + kMarker.size());
    // The expiry counts only if its closing bracket ends the line and the text between is a date.
    // Otherwise the marker stays inside the tags, which is how SpecialCallLoadCmd notices it and
    // reports the line.
    if (candidate.endsWith(QLatin1Char('>'))) {
      // Kept as the grid keeps a typed date, so that a later run under
      // another locale reads the same day ("03/04/2027" is not one).
      if (const std::optional<QString> date = Common::IsoDateOf(candidate.left(candidate.size() - 1))) {
        out.expires = *date;
        // Cutting at m - 1 also removes the comma before the marker: in
        // "NOPRUNE,<expires:2027-03-04>" the marker is at 8, so the first 7 characters, "NOPRUNE",
        // remain. With the marker at 0 there are no tags.
        out.tags = m >= 1 ? remainder.left(m - 1).trimmed() : QString();
      }
    }
  }
  return out;
}

// Leaves out empty parts together with their commas, in a form that ParseListLine reads back:
// "X1X" without tags and with an expiry becomes "X1X,<expires:2027-03-04>". A blank callsign gives
// an empty string, which the save takes as nothing to write.
QString FormatListLine(const QString& callsign, const QString& tags, const QString& expires) {
  if (callsign.trimmed().isEmpty()) return {};
  QString line = callsign;
  if (!tags.trimmed().isEmpty()) line += QLatin1Char(',') + tags;
  if (!expires.isEmpty()) line += QLatin1Char(',') + kMarker + expires + QLatin1Char('>');
  return line;
}

// Combines the tags of a stored entry with those of a loaded line. A line without tags clears the
// stored ones and BADSOURCE alone replaces them, since both say that spots are to be dropped and
// other tags would cancel that. Otherwise missing words are appended: "NOPRUNE" with
// "noprune;LEADERBOARD" gives "NOPRUNE, LEADERBOARD".
QString MergeTags(const QString& entryTags, const QString& lineTags) {
  if (lineTags.isEmpty()) return {};
  if (lineTags.compare(QLatin1String("BADSOURCE"), Qt::CaseInsensitive) == 0) return lineTags;
  if (entryTags.trimmed().isEmpty()) return lineTags;
  const QStringList have = TagWords(entryTags);
  QString merged = entryTags;
  for (const QString& word : TagWords(lineTags)) {
    if (!have.contains(word, Qt::CaseInsensitive)) merged += QStringLiteral(", ") + word;
  }
  return merged;
}

// ---------------------------------------------------------------------------
// List files

void SpecialCallLoadCmd(const QString& given) {
  if (Common::MainWindow().commandInProgress()) return;
  int count = 0, lineNumber = 0;
  QString theLine;
  bool leaderboardAdded = false;
  // Held in an optional so that it can start after the table is open and end at a chosen point,
  // before the display recordsets are refreshed, instead of at the end of the function.
  std::optional<SpotDatabaseMaintenance::DeferScope> defer;
  Jet::Recordset entries;
  Common::LineFaults faults;
  // Puts the window back after a cancelled choice or an exception. It can run before the table was
  // opened, so a failing Close is ignored and must not stop the steps after it.
  auto endLoad = [&] {
    tellCounts(faults);
    ignoreErrors([&] { entries.Close(); });
    showGrid(true);
    setLabel(kRestingCaption);
    Common::MainWindow().setCommandInProgress(false);
    setBusyPointer(false);
    defer.reset();
  };
  try {
    Common::MainWindow().setCommandInProgress(true);
    setBusyPointer(true);
    SpotDatabaseModule::InvalidateSpecialCallsCache();
    const std::optional<QString> chosen =
        given.isEmpty()
            ? Common::Files().chooseFile(false, listFolder(), QString(), kListFilter, QStringLiteral(".txt"))
            : given;
    if (!chosen) {
      endLoad();
      return;
    }
    if (!SpotDatabaseFiles::FileExists(*chosen)) {
      Common::ShowMessage(QStringLiteral("the selected filename does not exist"));
      // The grid is still shown and no recordset is open at this point, so the flag and the
      // pointer are all there is to restore.
      Common::MainWindow().setCommandInProgress(false);
      setBusyPointer(false);
      return;
    }
    QFile file(*chosen);
    if (!file.open(QIODevice::ReadOnly)) Common::Raise(Common::kPermissionDenied);
    // The pair \r\n stands first in the pattern, so a Windows line end counts once. Were \r tried
    // first, each one would yield an extra empty line and the reported line numbers would be
    // wrong.
    const QStringList lines =
        AnsiCodec::FromAnsi(file.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    file.close();
    showGrid(false);
    entries = SpotDatabaseModule::SpecialCallDatabase().OpenRecordset(QStringLiteral("Callsigns"), Jet::RecordsetType::Dynaset);
    defer.emplace(QStringLiteral("Config.SpecialCallLoadCmd"));

    const QString callCriteria = SpecialCallFieldName(0) + QStringLiteral(" = ?");
    // The first argument is the kind under which faults are grouped and counted, the second the
    // full message for this line. The kind must therefore not contain anything that differs from
    // line to line.
    auto skip = [&](const QString& reason) {
      faults.Tell(QStringLiteral("skipped, ") + reason, QStringLiteral("Config.SpecialCallLoadCmd: line ") + QString::number(lineNumber) +
                                                           QStringLiteral(" skipped, ") + reason + QStringLiteral(": ") + theLine);
    };
    for (int i = 0; i < lines.size(); ++i) {
      // A file ending with a line end has no line after it.
      if (i == lines.size() - 1 && lines[i].isEmpty()) break;
      lineNumber = i + 1;
      theLine = lines[i];
      // Shows the entries stored so far, not the line number, so skipped and blank lines do not
      // advance it.
      setLabel(QStringLiteral("Special Callsign List: Loading ") + QString::number(count));
      try {
        const std::optional<ListLine> parsed = ParseListLine(theLine);
        if (!parsed) {
          // Events run for blank lines too, keeping the window alive through a long run of them.
          // The commandInProgress flag stops a second load from starting meanwhile.
          QCoreApplication::processEvents();
          continue;
        }
        const ListLine& entry = *parsed;
        if (entry.callsign.isEmpty()) {
          skip(QStringLiteral("no callsign"));
        } else if (entry.callsign.contains(QLatin1Char('\''))) {
          skip(QStringLiteral("the callsign contains an apostrophe"));
        } else if (entry.callsign.size() > kCallsignSize) {
          skip(QStringLiteral("the callsign is too long"));
          Common::ShowMessage(QStringLiteral("ignoring entry with callsign that is too long: ") + entry.callsign,
                              Common::MessageButtons::OK, Common::Program().productName + QStringLiteral(": Load Special Callsign List"));
        } else {
          // A marker still in the tags means that ParseListLine found no usable date. The entry is
          // stored all the same, with the marker text among its tags.
          if (entry.tags.contains(kMarker, Qt::CaseInsensitive))
            faults.Tell(QStringLiteral("the expiry is not a date at the end of the line; kept as tags"),
                        QStringLiteral("Config.SpecialCallLoadCmd: line ") + QString::number(lineNumber) +
                            QStringLiteral(", the expiry is not a date at the end of the line; kept as tags: ") + theLine);
          // Taken from the line's tags, so a line that merges into an existing entry also leads to
          // the question about recomputing.
          if (entry.tags.toUpper().contains(QLatin1String("LEADERBOARD"))) leaderboardAdded = true;
          // ParseListLine has already put the callsign in upper case, as the grid does with typed
          // ones, so both ways of entry search for the same form.
          if (!entries.FindFirst(callCriteria, {entry.callsign})) {
            entries.AddNew();
            entries.SetValue(SpecialCallFieldName(0), entry.callsign);
            entries.SetValue(SpecialCallFieldName(1), QString());
            entries.SetValue(SpecialCallFieldName(2), entry.tags);
            entries.SetValue(SpecialCallFieldName(3), entry.expires);
          } else {
            // Stored tags that cannot be read count as none, so MergeTags takes the line's tags as
            // they are and the entry is not lost to the read error.
            const QString storedTags = [&] {
              try {
                return fieldText(entries, 2);
              } catch (...) {
                return QString();
              }
            }();
            const QString storedExpiry = fieldText(entries, 3);
            entries.Edit();
            entries.SetValue(SpecialCallFieldName(2), MergeTags(storedTags, entry.tags));
            // The later expiry wins: a stored 2027-03-04 gives way to 2027-06-01 but not to
            // 2027-01-01. A line without an expiry leaves the stored one alone, and a stored text
            // that is no date is replaced.
            if (!entry.expires.isEmpty()) {
              const std::optional<double> stored = Common::DateFromText(storedExpiry);
              if (!storedExpiry.isEmpty() && !stored)
                faults.Tell(QStringLiteral("the stored expiry is not a date; the line's is taken"),
                            QStringLiteral("Config.SpecialCallLoadCmd: line ") + QString::number(lineNumber) +
                                QStringLiteral(", the stored expiry \"") + storedExpiry + QStringLiteral("\" of ") +
                                entry.callsign + QStringLiteral(" is not a date; the line's is taken"));
              if (storedExpiry.isEmpty() || !stored || *stored < *Common::DateFromText(entry.expires))
                entries.SetValue(SpecialCallFieldName(3), entry.expires);
            }
          }
          entries.Update();
          ++count;
        }
      } catch (...) {
        // The number is read before CancelUpdate can raise another error. Cancelling drops the
        // half-made record, so that the next line can begin its own AddNew or Edit.
        const int number = Common::CurrentErrorNumber();
        ignoreErrors([&] { entries.CancelUpdate(); });
        Common::ReportError(number, QStringLiteral("Config.SpecialCallLoadCmd, Count = ") + QString::number(count) +
                                        QStringLiteral(", Line = ") + QString::number(lineNumber) +
                                        QStringLiteral(", theLine = ") + theLine);
      }
      QCoreApplication::processEvents();
    }
    // The deferral ends and the table is closed before the display recordsets are refreshed, and
    // the grid appears again only after that, so it does not draw from the old ones.
    defer.reset();
    tellCounts(faults);
    setLabel(kRestingCaption);
    entries.Close();
    SpotDatabaseModule::UpdateSpecialCallDatabaseRecordsets();
    showGrid(true);
    focusGrid();
    if (leaderboardAdded &&
        askRecompute(QStringLiteral("One or more Special Callsigns with Leaderboard tags was added; recompute award progress "
                                    "for all entries in the Spot Database Display?")))
      SpotDatabaseModule::Recomputer().recompute(false, false);
    setBusyPointer(false);
    Common::MainWindow().setCommandInProgress(false);
  } catch (...) {
    Common::ReportError(Common::CurrentErrorNumber(), QStringLiteral("Config.SpecialCallLoadCmd, Count = ") +
                                                          QString::number(count) + QStringLiteral(", theLine = ") + theLine);
    endLoad();
  }
}

// Writes the list to a text file that SpecialCallLoadCmd can read back. All lines are gathered in
// memory first and written in one go, so an error while reading the entries leaves the file on
// disk untouched.
void SpecialCallSaveCmd(const QString& given) {
  if (Common::MainWindow().commandInProgress()) return;
  // The question marks show in an error report that the failure came before the first entry was
  // read.
  QString fileName, theCall = QStringLiteral("?"), theTag = QStringLiteral("?");
  try {
    Common::MainWindow().setCommandInProgress(true);
    setBusyPointer(true);
    if (SpotDatabaseModule::SpecialCallListEntryCount() == 0) {
      Common::ShowMessage(QStringLiteral("there are no Special Call List entries to save"));
      Common::MainWindow().setCommandInProgress(false);
      setBusyPointer(false);
      return;
    }
    const std::optional<QString> chosen =
        given.isEmpty() ? Common::Files().chooseFile(true, listFolder(), QString(), kListFilter, QStringLiteral(".txt"))
                        : given;
    if (!chosen) {
      setBusyPointer(false);
      Common::MainWindow().setCommandInProgress(false);
      return;
    }
    fileName = *chosen;
    // The list is written whole in the file's place: what it held stays
    // until every line is there, and is kept before them when asked.
    QByteArray bytes;
    // Any answer but Yes means appending: the old contents are read into the buffer first and the
    // entries follow them.
    if (SpotDatabaseFiles::FileExists(fileName) &&
        Common::ShowMessage(QStringLiteral("the selected filename already exists; delete its current contents before saving?"),
                            Common::MessageButtons::YesNo) != Common::MessageAnswer::Yes) {
      QFile file(fileName);
      if (!file.open(QIODevice::ReadOnly)) Common::Raise(Common::kPermissionDenied);
      bytes = file.readAll();
    }
    // A position of the save's own: the grid moves the list's own to each
    // row it draws, and it draws while the save lets events run.
    Jet::Recordset list = SpotDatabaseModule::SpecialCallDisplayRecordset().Clone();
    // The entry count checked above was not zero, so there is a first record to move to.
    list.MoveFirst();
    focusGrid();
    while (!list.Eof()) {
      theCall = fieldText(list, 0);
      theTag = fieldText(list, 2);
      const QString line = FormatListLine(theCall, theTag, fieldText(list, 3));
      // Entries with a blank callsign yield no line and are left out of the file.
      if (!line.isEmpty()) bytes += AnsiCodec::ToAnsi(line + QStringLiteral("\r\n"));
      list.MoveNext();
      QCoreApplication::processEvents();
    }
    focusGrid();
    WholeFile::Failure failure;
    // The failure tells how far the write got: a file that could not be opened is reported as
    // permission denied, one that failed after opening as a device error.
    if (!WholeFile::Write(fileName, bytes, &failure))
      Common::Raise(failure.opened ? Common::kDeviceIOError : Common::kPermissionDenied);
    setBusyPointer(false);
    Common::MainWindow().setCommandInProgress(false);
  } catch (...) {
    Common::ReportError(Common::CurrentErrorNumber(), QStringLiteral("Config.SpecialCallSaveCmd, ConfigSelector.Filename = ") +
                                                          fileName + QStringLiteral(", theCall = ") + theCall +
                                                          QStringLiteral(", theTag = ") + theTag);
    setBusyPointer(false);
    Common::MainWindow().setCommandInProgress(false);
  }
}

// ---------------------------------------------------------------------------
// Tab commands

void SpecialCallCmd_Click(int index) {
  Common::Trap("Config.SpecialCallCmd_Click", [index] {
    switch (index) {
      case 0: SpecialCallSortCmd(); break;
      case 1: SpecialCallLoadCmd(); break;
      case 2: SpecialCallSaveCmd(); break;
      case 3: SpecialCallClearCmd(); break;
      case 4: SearchCallsignCmd_Click(); break;
      case 5: DeleteSpecialCmd_Click(0); break;
      case 6: DeleteSpecialCmd_Click(1); break;
      case 7: ConfigSpotDatabase::DeleteBadSourceSDBEntriesCmd(); break;
      case 8:
        // This button's caption decides what it does: while it reads "Make unique" a click just
        // explains how to get there, and with another caption it renames the database. Changing
        // the caption text elsewhere changes the behaviour here.
        if (Common::ConfigWindow().controlProperty(QStringLiteral("SpecialCallCmd(8)"), Common::kCaption).toString() ==
            QLatin1String("Make unique"))
          Common::ShowMessage(QStringLiteral("To make the Special Callsign Database unique to a callsign, specify that "
                                             "callsign in the Operator Callsign box on the Configuration window's General tab"));
        else
          SpotDatabaseModule::RenameSpecialCallDatabase(true);
        break;
      case 9: SpotDatabaseModule::RenameSpecialCallDatabase(false); break;
      default: break;
    }
  });
}

// Index 0 deletes the grid's current row at once, without a question; index 1 removes the expired
// entries after a confirmation. Other indexes do nothing. The step number goes into the error
// report as State, so it has to be advanced before the call it stands for.
void DeleteSpecialCmd_Click(int index) {
  int step = 0;
  try {
    if (SpotDatabaseModule::SpecialCallListEntryCount() == 0) return;
    step = 1;
    if (index == 0) {
      step = 2;
      SpotDatabaseModule::SpecialCallList().deleteCurrentRow();
      return;
    }
    if (index != 1) return;
    step = 3;
    if (Common::MainWindow().commandInProgress()) return;
    if (Common::ShowMessage(QStringLiteral("remove all expired entries from the Special Call List?"),
                            Common::MessageButtons::YesNo) != Common::MessageAnswer::Yes)
      return;
    step = 4;
    Common::MainWindow().setCommandInProgress(true);
    setBusyPointer(true);
    SpotDatabaseModule::InvalidateSpecialCallsCache();
    showGrid(false);
    step = 5;
    step = 6;
    // A true result leads to the question about LEADERBOARD tags; without it the removal ends with
    // no recompute.
    if (SpotDatabaseModule::DeleteExpiredSpecialCallDatabase()) {
      step = 7;
      if (askRecompute(kLeaderboardRemoved)) {
        step = 8;
        setLabel(kRestingCaption);
        SpotDatabaseModule::Recomputer().recompute(false, false);
      }
    }
    step = 9;
    setLabel(kRestingCaption);
    showGrid(true);
    step = 10;
    // The entries are already gone here, so trouble in restoring the window is not reported as a
    // failed deletion.
    ignoreErrors([] {
      focusGrid();
      setBusyPointer(false);
      Common::MainWindow().setCommandInProgress(false);
    });
  } catch (...) {
    Common::ReportError(Common::CurrentErrorNumber(), QStringLiteral("DeleteSpecialCmd_Click Index = ") +
                                                          QString::number(index) + QStringLiteral(", State = ") +
                                                          QString::number(step));
    // Deleting a single row touches neither the flag nor the grid's visibility, so only the
    // removal of expired entries has something to restore.
    if (index == 1) {
      ignoreErrors([] {
        setBusyPointer(false);
        showGrid(true);
        setLabel(kRestingCaption);
        Common::MainWindow().setCommandInProgress(false);
      });
    }
  }
}

// Empties the list after a confirmation. The grid is hidden while the entries go, and the catch
// block shows it again, as a failure halfway would otherwise leave the tab without its list.
void SpecialCallClearCmd() {
  try {
    if (SpotDatabaseModule::SpecialCallListEntryCount() == 0 || Common::MainWindow().commandInProgress()) return;
    if (Common::ShowMessage(QStringLiteral("remove all entries from the Special Call List?"), Common::MessageButtons::YesNo) !=
        Common::MessageAnswer::Yes)
      return;
    Common::MainWindow().setCommandInProgress(true);
    setBusyPointer(true);
    SpotDatabaseModule::InvalidateSpecialCallsCache();
    showGrid(false);
    // The removal runs first and the question follows only if it returned true, so the order of
    // the two operands matters.
    if (SpotDatabaseModule::ClearSpecialCallDatabase() && askRecompute(kLeaderboardRemoved)) {
      setLabel(kRestingCaption);
      SpotDatabaseModule::Recomputer().recompute(false, false);
    }
    setLabel(kRestingCaption);
    showGrid(true);
    focusGrid();
    setBusyPointer(false);
    Common::MainWindow().setCommandInProgress(false);
  } catch (...) {
    Common::ReportError(Common::CurrentErrorNumber(), QStringLiteral("Config.SpecialCallClearCmd"));
    ignoreErrors([] {
      setBusyPointer(false);
      showGrid(true);
      setLabel(kRestingCaption);
      Common::MainWindow().setCommandInProgress(false);
    });
  }
}

// Sorts the list and then formats it again. State = 1 in an error report points to the sorting, 2
// to the formatting; a failure to set the focus is ignored.
void SpecialCallSortCmd() {
  int step = 0;
  try {
    if (SpotDatabaseModule::SpecialCallListEntryCount() == 0) return;
    step = 1;
    SpotDatabaseModule::SortSpecialCallDatabase();
    step = 2;
    SpotDatabaseModule::FormatSpecialCallDatabase();
    ignoreErrors(focusGrid);
  } catch (...) {
    Common::ReportError(Common::CurrentErrorNumber(),
                        QStringLiteral("Config.SpecialCallSortCmd, State = ") + QString::number(step));
  }
}

// Looks for the whole callsign, not a part of it, without regard to case. When nothing matches,
// the current row stays where it was.
void SearchCallsignCmd_Click() {
  Common::Trap("Config.SearchCallsignCmd_Click", [] {
    const QString call = Common::ConfigWindow()
                             .controlProperty(QStringLiteral("SearchCallsign"), QStringLiteral("Text"))
                             .toString()
                             .trimmed();
    if (call.isEmpty() || SpotDatabaseModule::SpecialCallListEntryCount() == 0) return;
    SpotDatabaseModule::SpecialCallList().moveToCallsign(call);
  });
}

// Acts on the Enter key, character 13. The callsign is noted before sorting because row numbers
// mean something else afterwards, and it is then used to find the same entry again: one at row 7
// may now be at row 2.
void SpecialCallGrid_KeyPress(int keyAscii) {
  Common::Trap("Config.SpecialCallGrid_KeyPress", [keyAscii] {
    if (keyAscii != 13 || SpotDatabaseModule::SpecialCallListEntryCount() == 0) return;
    SpecialCallListModel& list = SpotDatabaseModule::SpecialCallList();
    const QString call = list.text(list.currentRow(), 0);
    SpotDatabaseModule::SortSpecialCallDatabase();
    SpotDatabaseModule::FormatSpecialCallDatabase();
    if (!call.isEmpty()) list.moveToCallsign(call);
  });
}

// Builds the tip for a cell from its row's callsign, tags and expiry. An empty list, switched-off
// tooltips or a cell outside the grid give no tip, while column 1 and an error give back the
// proposed text.
QString SpecialCallGrid_FetchCellTips(int column, int row, const QString& proposed) {
  int step = 0;
  QString name, call;
  try {
    if (SpotDatabaseModule::SpecialCallListEntryCount() == 0 || !Options::Read(OptionKeys::ShowTooltips) ||
        column < 0 || column > 3 || row < 0)
      return {};
    const SpecialCallListModel& list = SpotDatabaseModule::SpecialCallList();
    step = 1;
    name = SpecialCallFieldName(column);
    step = 2;
    call = list.text(row, 0);
    step = 3;
    const QString tags = list.text(row, 2);
    step = 4;
    switch (column) {
      case 0:
        return call + QStringLiteral(" - is a special callsign");
      case 2: {
        const QString upper = tags.toUpper();
        if (tags.isEmpty()) return QStringLiteral("no tags are specified, so spots of ") + call + QStringLiteral(" will be ignored");
        // Tested before the single tags, so "BADSOURCE, NOPRUNE" gets the text for multiple tags.
        // This agrees with dropsSpots, which marks BADSOURCE only when it stands alone.
        if (tags.contains(QLatin1Char(','))) return tags + QStringLiteral(" - multiple tags assigned to ") + call;
        if (upper == QLatin1String("BADSOURCE"))
          return tags + QStringLiteral(" - spots by ") + call + QStringLiteral(" will be ignored and spots of ") + call +
                 QStringLiteral(" will be ignored");
        if (upper == QLatin1String("NOPRUNE"))
          return tags + QStringLiteral(" - spot database entries for ") + call + QStringLiteral(" will not be pruned");
        if (upper == QLatin1String("LEADERBOARD"))
          return tags + QStringLiteral(" - a spot database entry for ") + call + QStringLiteral(" will be considered needed if ") +
                 call + QStringLiteral(" has not be worked on the entry's band or mode");
        return tags + QStringLiteral(" - ") + call + QStringLiteral(" is being sought independently of need for award progress");
      }
      case 3:
        return list.text(row, 3) + QStringLiteral(" - date on which this special callsign entry for ") + call +
               QStringLiteral(" will expire");
      default:
        return proposed;
    }
  } catch (...) {
    Common::ReportError(Common::CurrentErrorNumber(),
                        QStringLiteral("Config.SpecialCallGrid_FetchCellTips, State = ") + QString::number(step) +
                            QStringLiteral(", ColIndex = ") + QString::number(column) + QStringLiteral(", ColName = ") + name +
                            QStringLiteral(", RowIndex = ") + QString::number(row) + QStringLiteral(", theCall = ") + call);
    return proposed;
  }
}

// Lists a callsign with empty tags, which is what makes its spots be ignored, until the given
// expiry. A callsign already listed is left as it is, tags and expiry included, and the result is
// false. The date is stored as passed, so the caller must supply it in the form the grid keeps,
// YYYY-MM-DD.
bool IgnoreCallsign(const QString& theCall, const QString& theDate) {
  Jet::Recordset entries;
  try {
    entries = SpotDatabaseModule::SpecialCallDatabase().OpenRecordset(QStringLiteral("Callsigns"), Jet::RecordsetType::Dynaset);
    if (entries.FindFirst(SpecialCallFieldName(0) + QStringLiteral(" = ?"), {theCall})) {
      entries.Close();
      return false;
    }
    entries.AddNew();
    entries.SetValue(SpecialCallFieldName(0), theCall);
    entries.SetValue(SpecialCallFieldName(1), QString());
    entries.SetValue(SpecialCallFieldName(2), QString());
    entries.SetValue(SpecialCallFieldName(3), theDate);
    entries.Update();
    entries.Close();
    // The display recordsets are refreshed after this function's own recordset is closed, so that
    // the grid shows the new entry.
    SpotDatabaseModule::UpdateSpecialCallDatabaseRecordsets();
    return true;
  } catch (...) {
    Common::ReportError(Common::CurrentErrorNumber(), QStringLiteral("Config.IgnoreCallsign"));
    // The error may have come from opening the table, so closing may fail as well; that second
    // failure is ignored and the result stays false.
    ignoreErrors([&] { entries.Close(); });
    return false;
  }
}

}  // namespace ConfigSpecialCalls
