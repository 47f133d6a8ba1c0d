#include "platform/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace WholeFile {

namespace {

// The file a write replaces: a symbolic link's target, so that the link stays.
QString writtenPath(const QString& path) {
  const QFileInfo info(path);
  if (!info.isSymLink()) return path;
  const QString target = info.canonicalFilePath();
  return target.isEmpty() ? info.symLinkTarget() : target;
}

// A new file beside `path` under a name no other file has, open for writing.
int createBeside(const QString& path, mode_t mode, QByteArray& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = QFile::encodeName(path) + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Every byte written to `fd`, or false with errno set.
bool writeAll(int fd, const QByteArray& bytes) {
  const char* next = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, next, size_t(left));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    next += n;
    left -= n;
  }
  return true;
}

// The data on the device; a file system that cannot sync has nothing pending.
bool synced(int fd) { return ::fdatasync(fd) == 0 || errno == EINVAL || errno == EROFS; }

}  // namespace

bool Write(const QString& path, const QByteArray& bytes, Failure* failure, Access access) {
  const QString target = writtenPath(path);
  const QByteArray targetName = QFile::encodeName(target);
  // A file its user may not write is not replaced either: the rename would
  // let the folder's rights overrule the file's own.
  if (::access(targetName.constData(), F_OK) == 0 && ::access(targetName.constData(), W_OK) != 0) {
    if (failure) *failure = {false, qt_error_string(errno)};
    return false;
  }
  struct stat old {};
  const bool keepMode = access == Access::Default && ::stat(targetName.constData(), &old) == 0;
  QByteArray work;
  const int fd = createBeside(target, access == Access::OwnerOnly ? S_IRUSR | S_IWUSR : 0666, work);
  int cause = errno;
  if (fd >= 0) {
    bool ok = (!keepMode || ::fchmod(fd, old.st_mode & 07777) == 0) && writeAll(fd, bytes) && synced(fd);
    cause = errno;
    if (::close(fd) != 0 && ok && errno != EINTR) {
      ok = false;
      cause = errno;
    }
    if (ok && std::rename(work.constData(), targetName.constData()) == 0) return true;
    if (ok) cause = errno;
    ::unlink(work.constData());
  }
  if (failure) *failure = {fd >= 0, qt_error_string(cause)};
  return false;
}

}  // namespace WholeFile
