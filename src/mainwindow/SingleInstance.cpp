#include "mainwindow/SingleInstance.h"

#include <QDir>
#include <QLockFile>

SingleInstance::SingleInstance(const QString& programFolder, const QString& productName)
    : path_(QDir(programFolder).filePath(productName + QStringLiteral(".lock"))),
      lock_(std::make_unique<QLockFile>(path_)) {
  // Stale only when its process is gone, never by age: a long run keeps its lock.
  lock_->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire() {
  if (lock_->isLocked()) return true;
  // The lock file names its holder's process; one whose process is gone is
  // stale and taken over by this call.
  return lock_->tryLock(0);
}

QString SingleInstance::AlreadyRunningText(const QString& productName) {
  return productName + QStringLiteral(" is already running on this PC");
}
