#pragma once

#include "filters/FilterTesting.h"
#include "mainwindow/NeedHooks.h"
#include "mainwindow/SpotFieldIndex.h"
#include "mainwindow/SpotNeed.h"
#include "platform/RuntimeError.h"
#include "spotdb/SpotFields.h"

#include <QHash>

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
    NeedHooks::Reset();
  }
  void TearDown() override {
    NeedHooks::Reset();
    FilterTest::TearDown();
  }
  // The awards the log tracks.
  static void Track(std::initializer_list<const char*> awards) {
    FilterHooks::Awards& log = FilterHooks::Log();
    for (const char* a : awards) {
      const QString name = QString::fromLatin1(a);
      auto on = [] { return true; };
      if (name == QLatin1String("WAZ")) log.wazActive = on;
      if (name == QLatin1String("Marathon")) log.marathonActive = on;
      if (name == QLatin1String("IOTA")) log.iotaActive = on;
      if (name == QLatin1String("VUCC")) log.vuccActive = on;
      if (name == QLatin1String("WAS")) log.wasActive = on;
      if (name == QLatin1String("WPX")) log.wpxActive = on;
    }
  }
};

}  // namespace need_testing
