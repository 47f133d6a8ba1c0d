#pragma once

#include "filters/FilterTesting.h"
#include "common/ConfigWindowView.h"
#include "mainwindow/AwardTracking.h"
#include "mainwindow/AwardTrackingWindow.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/PerfFrameWindow.h"
#include "mainwindow/SpotFieldIndex.h"
#include "mainwindow/SpotNeed.h"
#include "platform/RuntimeError.h"
#include "spotdb/SpotFields.h"

#include <QHash>
#include "support/standins/UnlinkedConfigWindow.h"

namespace need_testing {

using Fields = QHash<QString, QString>;

// An entry as its field texts by name; a field not named is empty.
inline SpotDatabaseUI::FieldReader Reader(const Fields& fields) {
  return [fields](int field) { return fields.value(SpotDatabaseModule::SpotFieldName(field)); };
}

// A reader for a grid that has no column for some fields.
inline SpotDatabaseUI::FieldReader GridReader(const Fields& fields, const QStringList& missing) {
  return [fields, missing](int field) {
    const QString name = SpotDatabaseModule::SpotFieldName(field);
    if (missing.contains(name)) throw Common::RuntimeError(Common::kFieldNotFound);
    return fields.value(name);
  };
}

// The filter fixture with the need display's seams at their defaults too.
class NeedTest : public filter_testing::FilterTest {
 protected:
  void SetUp() override {
    FilterTest::SetUp();
    DisplaySettings::Instance().LoadDisplaySettings();  // the colours of an empty store
    Common::SetConfigWindow(&config);
    SpotDatabaseUI::SetAwardTrackingWindow(&awards);
    SpotDatabaseUI::SetPerfFrameWindow(&perfFrame);
  }
  void TearDown() override {
    SpotDatabaseUI::SetPerfFrameWindow(nullptr);
    SpotDatabaseUI::SetAwardTrackingWindow(nullptr);
    Common::SetConfigWindow(nullptr);
    FilterTest::TearDown();
  }

  // The configuration window: its calls collected; a failing show throws.
  struct Config : UnlinkedConfigWindow {
    QStringList calls;
    bool failShow = false;
    void show() override {
      if (failShow) throw Common::RuntimeError(Common::kObjectRequired);
      calls << QStringLiteral("show");
    }
    bool visible() const override { return true; }
    void focus() override { calls << QStringLiteral("focus"); }
    void setTab(int page) override { calls << QStringLiteral("tab %1").arg(page); }
  } config;
  // The award tracking window: the views it was given.
  struct Awards : AwardTrackingWindow {
    std::vector<AwardTrackingView> shown;
    void show(const AwardTrackingView& view) override { shown.push_back(view); }
  } awards;
  // The performance frame: each showing (true) and hiding.
  struct PerfFrame : PerfFrameWindow {
    QList<bool> shown;
    void setPerfFrameVisible(bool visible) override { shown << visible; }
  } perfFrame;
};

}  // namespace need_testing
