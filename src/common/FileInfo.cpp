/*
 * Resolves links and relative parts of an existing path; a failure is reported and gives back the
 * name unchanged.
 */
#include "common/FileInfo.h"

#include "common/ErrorNumbers.h"

#include <QFileInfo>

namespace FileInfo {

QString ShortPathName(const QString& pathName) {
  return Common::Trap("FileInfo.ShortPathName", pathName, [&] {
    const QFileInfo info(pathName);
    const QString resolved = info.exists() ? info.canonicalFilePath() : QString();
    return resolved.isEmpty() ? pathName : resolved;
  });
}

}  // namespace FileInfo
