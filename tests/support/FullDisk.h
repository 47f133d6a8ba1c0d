#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <sys/mount.h>
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace testing_support {

// A file's bytes, to compare with what it held before a write failed.
inline QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

// The file made to hold these bytes; false when it could not be.
inline bool PutFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// While alive, no file of this process (and of the programs it starts)
// grows past `bytes`: a write there fails as on a full disk, with EFBIG
// instead of the signal that would end the process. Anyone may set it.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    held_ = ::getrlimit(RLIMIT_FSIZE, &saved_) == 0;
    rlimit limited = saved_;
    limited.rlim_cur = bytes;
    held_ = held_ && ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
  }
  ~FileSizeLimit() {
    if (held_) ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldSignal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  bool held() const { return held_; }

 private:
  rlimit saved_{};
  bool held_ = false;
  void (*oldSignal_)(int) = SIG_DFL;
};

// A small file system of its own mounted on `folder` (which must exist),
// unmounted when this goes. Only root may mount it; mounted() tells.
// fill() writes a file until not a byte more fits, as a disk is full.
class SmallFileSystem {
 public:
  SmallFileSystem(const QString& folder, int kilobytes) : folder_(QFile::encodeName(folder)) {
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0755";
    mounted_ = ::mount("fulldisk", folder_.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0;
  }
  ~SmallFileSystem() {
    if (mounted_) ::umount2(folder_.constData(), MNT_DETACH);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool mounted() const { return mounted_; }

  // True when the file system was filled to its last byte.
  bool fill() const {
    const int fd = ::open((folder_ + "/.filler").constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const QByteArray block(4096, '\0');
    while (::write(fd, block.constData(), size_t(block.size())) > 0) {
    }
    while (::write(fd, block.constData(), 1) > 0) {
    }
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
  }

 private:
  QByteArray folder_;
  bool mounted_ = false;
};

}  // namespace testing_support
