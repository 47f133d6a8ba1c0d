#pragma once

#include "awards/AwardNeighbours.h"
#include "awards/LogDatabaseModule.h"
#include "platform/RuntimeError.h"

// No configuration window: the fixed log's pathname is kept here, and a
// selected mode runs what the option's click would (UpdateLogMode).
class UnlinkedLogChoiceWindow : public LogChoiceWindow {
 public:
  QString fixedLogPathname() const override { return pathname_; }
  void setFixedLogPathname(const QString& pathname) override { pathname_ = pathname; }
  void selectLogMode(std::int16_t mode) override {
    if (mode < LogDatabaseModule::LogModeFollow || mode > LogDatabaseModule::LogModeFixed)
      Common::Raise(Common::kSubscriptOutOfRange);
    LogDatabaseModule::UpdateLogMode(mode);
  }

 private:
  QString pathname_;
};

// No dialog asks which log to use; no award window to lay out.
class UnlinkedAwardDialogs : public AwardDialogs {
 public:
  void showNewLogUI(const QString&, const QString&) override {}
  void adjustAwardLayout() override {}
};
