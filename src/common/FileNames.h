#pragma once

#include <QString>

// Path names ("/" separates folders), the program's version and the version
// of a file.
namespace Common {

// The value with every "\" and "/" written "-", so it can be one file name.
QString Safefilename(const QString& value);
// The folder of a path name: everything before its last "/", "/" for a name
// in the root, empty text for a name without "/".
QString ContainingDirectory(const QString& pathName);
// Everything after the last "/", or the whole name.
QString SimpleName(const QString& pathName);

// "major.minor.revision" of this build.
QString Version();

struct FileVersionInfo {
  QString Text;  // as shown; "?" when the file has no version, empty when none was read
  qint16 Major = 0;
  qint16 Minor = 0;
  qint16 Revision = 0;
};

// A version text read into its record: up to five parts split at full stops;
// of four or more the third (the build) is left out, so "1.2.0.9" gives 1.2.9.
struct ParsedFileVersion {
  FileVersionInfo info;  // as far as the parts read
  int error = 0;         // why a part is no 16-bit number; 0 when all read
  QString splitText;     // the text as split, a closing full stop added
};
ParsedFileVersion ParseFileVersion(const QString& versionText);

// The version a shared library carries in its resolved name
// ("libX.so.6.4.2" gives 6.4.2); "?" for an existing file without one, the
// empty record for a missing file.
FileVersionInfo GetFileVersion(const QString& fileName);

}  // namespace Common
