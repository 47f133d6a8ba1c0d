/*
 * Tests, names, opens and recovers the spot database file. Recovery rests on the other functions:
 * it looks at both pathnames, proves that the replacement opens as a spot database, and moves it
 * after that.
 */
#include "spotdb/SpotDatabaseFiles.h"

#include "common/ErrorLog.h"
#include "platform/Database.h"
#include "platform/FileKind.h"

#include <QFileInfo>

namespace SpotDatabaseFiles {

bool FileExists(const QString& pathname) {
  if (pathname.isEmpty()) return false;
  try {
    return QFileInfo(pathname).isFile();
  } catch (...) {
    return false;
  }
}

qint64 FileSize(const QString& pathname) { return FileExists(pathname) ? QFileInfo(pathname).size() : 0; }

QString ReplacementPathname(const QString& pathname) { return pathname + QStringLiteral(".new"); }

Jet::Database OpenSpotFile(const QString& pathname) {
  return Jet::OpenOfKind(pathname, {{QStringLiteral("Spots")}});
}

bool IsSpotDatabase(const QString& pathname) {
  try {
    // Writable, so that a journal a kill left behind is replayed first.
    OpenSpotFile(pathname).Close();
    return true;
  } catch (...) {
    return false;
  }
}

bool RecoverInterruptedSwap(const QString& pathname) {
  // An empty pathname ends here too and gives false, since FileExists refuses it.
  if (pathname.isEmpty() || FileExists(pathname)) return FileExists(pathname);
  const QString replacement = ReplacementPathname(pathname);
  // A replacement left half written fails to open and stays where it is; moved in, it would stand
  // at the pathname as the database.
  if (!FileExists(replacement) || !IsSpotDatabase(replacement)) return false;
  try {
    Jet::Database::MoveDatabaseFile(replacement, pathname);
  } catch (...) {
    return false;
  }
  Common::WriteErrorLog(QStringLiteral("SpotDatabaseFiles.RecoverInterruptedSwap: ") + pathname +
                        QStringLiteral(" restored from ") + replacement);
  return FileExists(pathname);
}

}  // namespace SpotDatabaseFiles
