#pragma once

#include "support/QtPrinters.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace testing_support {

// A fresh program folder and settings store for one test: $XDG_CONFIG_HOME,
// $XDG_DATA_HOME and $HARNWICK_HOME point into a temporary folder, the common
// services are started with the log there, and everything is put back after.
class TempHome {
 public:
  explicit TempHome(const QString& product = QStringLiteral("Harnwick"));
  ~TempHome();

  QString path() const { return dir_.path(); }
  QString programFolder() const;
  QString logPath() const;
  // The log as written, decoded from its code page; empty when there is none.
  QString readLog() const;

 private:
  QTemporaryDir dir_;
  QByteArray savedConfig_, savedData_, savedHome_;
};

}  // namespace testing_support
