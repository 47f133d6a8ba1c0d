#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace Jet {
class Database;
class Recordset;
}  // namespace Jet

class SpecialCallListModel;

// The special-callsign database: the table Callsigns (Callsign, Tag, Tags,
// Expires) of the shared file or of a file unique to the operator callsign,
// its lookup with tags and expiry, the bulk deletions, the grid of the
// configuration window's Special Callsigns tab and the switch between files.
// The file is shared with Orlisk, which is told when to let go of it.
namespace SpotDatabaseModule {

struct SpecialCallTags {
  bool Valid = false;
  QString Tags;
};

void UpdateSpecialCallDatabaseInfo();
void OpenSpecialCallDatabase();
void CloseSpecialCallDatabase();
void UpdateSpecialCallDatabaseRecordsets();
void SortSpecialCallDatabase();

bool SpecialCallDatabaseOpen();
QString SpecialCallDatabasePathname();
QString DefaultSpecialCallDatabasePathname();
QString UniqueSpecialCallDatabasePathname();
// "Callsign", "Tag", "Tags", "Expires" for ordinals 0..3.
QString SpecialCallFieldName(int ordinal);
Jet::Database& SpecialCallDatabase();
Jet::Recordset& SpecialCallRecordset();         // table recordset, index SpecialCallIndex
Jet::Recordset& SpecialCallDisplayRecordset();  // what the grid shows
// Entries of the list the grid shows; 0 when none is bound.
qint64 SpecialCallListEntryCount();
// The grid's model over the display recordset.
SpecialCallListModel& SpecialCallList();

// Lookup (four-slot cache of answers that came from an entry).
SpecialCallTags GetTags(const QString& theCall, bool bypassCache);
bool SpecialCallPresent(const QString& theCall);
void InvalidateSpecialCallsCache();
void SetDefaultSpecialCallExpiry(double dateValue);
// The date value an Expires text stands for: midnight starting that day, or
// nothing when empty or not a date.
std::optional<double> SpecialCallExpiry(const QString& expires);

// Bulk deletions; true when a deleted entry carried a leaderboard tag.
bool DeleteExpiredSpecialCallDatabase();
bool ClearSpecialCallDatabase();

// Grid and file switch.
void FormatSpecialCallDatabase();
void SaveSpecialCallGridLayout();
void DisableSpecialCallsignDatabaseOps();
void UpdateSpecialCallsignButtons();
void RenameSpecialCallDatabase(bool unique);
// The lock file beside a database while a process holds it.
QString SpecialCallLockFileName(const QString& pathname);

}  // namespace SpotDatabaseModule
