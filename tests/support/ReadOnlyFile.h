#pragma once

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace testing_support {

// A file this process may not write while the object lives: its write
// permissions taken away, and for root, who writes regardless, the file
// made immutable. Ok() is false where neither holds.
class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(const QString& path) : path_(path) {
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    if (geteuid() == 0) immutable_ = setImmutable(true);
  }
  ~ReadOnlyFile() {
    if (immutable_) setImmutable(false);
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
  }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  bool Ok() const { return geteuid() != 0 || immutable_; }

 private:
  bool setImmutable(bool on) {
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
  }

  QString path_;
  bool immutable_ = false;
};

}  // namespace testing_support
