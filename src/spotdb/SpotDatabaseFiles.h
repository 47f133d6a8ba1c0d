#pragma once

#include <QString>

// The spot database file on disk. Compaction and clearing write the new file
// beside the old one under the replacement name and swap only once it is
// complete, so a kill at any moment leaves a file that opens at the pathname,
// or the complete replacement beside it, which the next open or creation
// takes up.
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
// With no file at the pathname and a complete replacement beside it, moves the
// replacement in (with a log line); true when a file is now there.
bool RecoverInterruptedSwap(const QString& pathname);

}  // namespace SpotDatabaseFiles
