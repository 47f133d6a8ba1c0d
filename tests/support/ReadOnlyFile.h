#pragma once

#include <QFile>
#include <QString>

namespace testing_support {

// A file its owner may not write while the object lives: its write
// permissions taken away. Root writes regardless, so a test of it begins
// with RanUnprivileged() (Unprivileged.h) and runs as another user.
class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(const QString& path) : path_(path) {
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
  }
  ~ReadOnlyFile() { QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner); }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

 private:
  QString path_;
};

// Bytes added at the end of a file its owner may write; false when it cannot be written.
inline bool AppendBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  f.setPermissions(f.permissions() | QFile::WriteOwner);
  return f.open(QIODevice::WriteOnly | QIODevice::Append) && f.write(bytes) == bytes.size();
}

// A folder its owner may not create or remove files in while the object
// lives, as another user's folder is: files left there stay.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const QString& path) : path_(path) {
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                     QFile::ReadOther | QFile::ExeOther);
  }
  ~ReadOnlyFolder() { QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

 private:
  QString path_;
};

}  // namespace testing_support
