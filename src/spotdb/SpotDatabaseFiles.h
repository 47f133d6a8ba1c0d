#pragma once

#include <QString>

namespace Jet {
class Database;
}

// The spot database file on disk. Compaction and clearing write the new file
// beside the old one under the replacement name and, once it is complete,
// rename it over the old one, so a file that opens is at the pathname at every
// instant. A complete replacement beside a missing file (as an interrupted
// swap by a move aside left it) is taken up by the next open or creation.
namespace SpotDatabaseFiles {

// A file, not a folder, at exactly that name; false when the test fails.
bool FileExists(const QString& pathname);
// Size in bytes, 0 for no file.
qint64 FileSize(const QString& pathname);
// Where the new file is written before the swap.
QString ReplacementPathname(const QString& pathname);
// Whether the file opens as a spot database (a table Spots); its entries are
// not changed.
bool IsSpotDatabase(const QString& pathname);
// Opens a spot database file for writing; a file without the spot table is
// refused (3343) before anything in it changes.
Jet::Database OpenSpotFile(const QString& pathname);
// With no file at the pathname and a complete replacement beside it, moves the
// replacement in (with a log line); true when a file is now there.
bool RecoverInterruptedSwap(const QString& pathname);

}  // namespace SpotDatabaseFiles
