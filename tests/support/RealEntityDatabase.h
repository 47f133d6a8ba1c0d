#pragma once

#include "reference/RefDataBuilder.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace testing_support {

// The entity database built from the country files Debian ships, once for a
// test suite, in a folder of its own that goes with Release.
class RealEntityDatabase {
 public:
  ::testing::AssertionResult Build() {
    folder_ = std::make_unique<QTemporaryDir>();
    const auto outcome = RefDataBuilder::BuildEntityDatabase(QStringLiteral("/usr/share/hamradio-files/cty.csv"),
                                                             QStringLiteral("/usr/share/hamradio-files/cty.dat"), path());
    if (outcome.ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << outcome.error.toStdString();
  }
  void Release() { folder_.reset(); }
  QString path() const { return folder_->path() + QStringLiteral("/DXCC.mdb"); }

 private:
  std::unique_ptr<QTemporaryDir> folder_;
};

}  // namespace testing_support
