#pragma once

#include <QByteArray>
#include <QString>

// A file written whole or not at all. The bytes go to a new file beside it,
// which takes the file's name only once every byte has reached it and been
// synced: a write that fails part way (a full disk, a file size limit, an
// I/O error, also one that only shows when the data is flushed) leaves the
// file as it was, never a shorter one in its place.
namespace WholeFile {

// Who may read and write the file. Default: a file replaced keeps its own
// permissions, a new one gets the process's defaults. OwnerOnly: the owner
// alone, from its first byte on, for a file no other user may ever read.
enum class Access { Default, OwnerOnly };

// Why a write failed: `reason` the system's words; `opened` false when no
// file could even be made beside it (a missing folder, one not to be
// written in), true when the writing itself failed.
struct Failure {
  bool opened = false;
  QString reason;
};

// True once the file at `path` (for a symbolic link, the file it points to)
// holds exactly `bytes`. False when any step failed, or the file is there and
// its user may not write it: the file is then as it was, and `failure`, when
// given, says why.
bool Write(const QString& path, const QByteArray& bytes, Failure* failure = nullptr, Access access = Access::Default);

}  // namespace WholeFile
