#pragma once

#include <QString>

#include <memory>

class QLockFile;

// One running instance per program folder: a lock file there names the
// holding process, so a lock left by a run that crashed or was killed is
// taken over instead of refusing every later start.
class SingleInstance {
 public:
  explicit SingleInstance(const QString& programFolder, const QString& productName);
  ~SingleInstance();

  // True when this process now holds the lock; false while another live
  // instance holds it.
  bool acquire();
  QString lockPath() const { return path_; }
  // "Harnwick is already running on this PC".
  static QString AlreadyRunningText(const QString& productName);

 private:
  QString path_;
  std::unique_ptr<QLockFile> lock_;
};
