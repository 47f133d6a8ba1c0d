#pragma once

#include <QString>

namespace FileInfo {

// The one spelling of a path name that two names of the same file share, for
// comparing log file names: the resolved path of an existing file, the name
// unchanged otherwise.
QString ShortPathName(const QString& pathName);

}  // namespace FileInfo
