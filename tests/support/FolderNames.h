#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <sys/inotify.h>
#include <unistd.h>

namespace testing_support {

// The names of a folder's entries that the watched events (inotify's
// IN_CREATE, IN_DELETE, IN_MOVED_FROM, ...) happened to while the object lives.
class FolderNames {
 public:
  FolderNames(const QString& folder, uint32_t events) : fd_(inotify_init1(IN_NONBLOCK)) {
    inotify_add_watch(fd_, QFile::encodeName(folder).constData(), events);
  }
  ~FolderNames() { ::close(fd_); }
  FolderNames(const FolderNames&) = delete;
  FolderNames& operator=(const FolderNames&) = delete;
  // The names since the last call, in the order of their events.
  QStringList names() const {
    QStringList out;
    alignas(inotify_event) char buffer[65536];
    for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;)
      for (char* p = buffer; p < buffer + n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(p);
        if (e->len > 0) out << QFile::decodeName(e->name);
        p += sizeof(inotify_event) + e->len;
      }
    return out;
  }

 private:
  int fd_;
};

}  // namespace testing_support
