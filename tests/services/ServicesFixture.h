#pragma once

#include "common/ErrorLog.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/UTC.h"
#include "filters/FilterWindows.h"
#include "support/UnlinkedNeighbours.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <memory>

#include <gtest/gtest.h>

// A fresh program folder and settings store, the options at their defaults
// and the clock at 2025-06-15 12:00 UTC.
class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = std::make_unique<testing_support::TempHome>();
    UTC::SetClock([] { return UTC::ClockReading{2025, 6, 15, 12, 0, 0, 0}; });
    testing_support::UnlinkNeighbours();
  }
  void TearDown() override {
    UTC::SetClock({});
    testing_support::UnlinkNeighbours();
    Common::SetDebug(false);
    home_.reset();
  }

  static void option(const OptionKey& key, const QString& value) { Options::Set(key, value); }
  // Every mode, origin, continent and band box of the display filters ticked.
  static void tickEveryFilterBox() {
    for (int i = 0; i <= 98; ++i) FilterWindows::Mode().SetCheck(i, true);
    for (int i = 0; i <= 8; ++i) FilterWindows::Origin().SetCheck(i, true);
    for (int i = 0; i <= 7; ++i) FilterWindows::Cont().SetCheck(i, true);
    for (int i = 0; i < 22; ++i) FilterWindows::Band().SetSpotCheck(i, true);
  }
  QString folder() const { return home_->path(); }
  QString log() const { return home_->readLog(); }
  // An empty file below the temporary folder, its folders made.
  QString touch(const QString& relative) const {
    const QString path = folder() + QLatin1Char('/') + relative;
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    return path;
  }

  std::unique_ptr<testing_support::TempHome> home_;
};
