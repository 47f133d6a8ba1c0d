/*
 * Gives tests a newly created spot database in the temporary folder and lets them write and read
 * back single entries. SetUp() opens it through SpotDatabaseModule, whose open database entry()
 * and field() then use; a failed assertion there keeps the test body from running. TearDown()
 * closes it before the base class drops the folder.
 */
#pragma once

#include "ServicesFixture.h"

#include "platform/Database.h"
#include "platform/DateValue.h"
#include "platform/Recordset.h"
#include "spotdb/SpotDatabaseStore.h"

#include <QTest>
#include <QVariantMap>

// An empty spot database open, with a helper that adds an entry.
class SpotDatabaseTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    const QString path = folder() + QStringLiteral("/Spots.mdb");
    ASSERT_TRUE(SpotDatabaseModule::CreateSpotDatabase(path));
    SpotDatabaseModule::OpenSpotDatabase(path);
    ASSERT_TRUE(SpotDatabaseModule::SpotDatabaseOpen());
  }
  void TearDown() override {
    SpotDatabaseModule::CloseSpotDatabase();
    ServicesTest::TearDown();
  }
  // An entry with these fields (and an Index of its own); LastTime given in minutes before now.
  int entry(QVariantMap fields, int minutesAgo = 0) {
    const int index = ++next_;
    // Replaces an Index the caller gave; LastTime and FirstTime are replaced likewise.
    fields.insert(QStringLiteral("Index"), index);
    // Times count in days: 75 minutes are 75/1440, about 0.052.
    const double t = UTC::CurrentTime() - minutesAgo / 1440.0;
    fields.insert(QStringLiteral("LastTime"), DateValue::ToDateTime(t));
    fields.insert(QStringLiteral("FirstTime"), DateValue::ToDateTime(t));
    QStringList names, marks;
    QVariantList values;
    // One pass fills all three lists, so names, question marks and values stay in step.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
      names << QLatin1Char('[') + it.key() + QLatin1Char(']');
      marks << QStringLiteral("?");
      values << it.value();
    }
    SpotDatabaseModule::SpotDatabase().Execute(
        QStringLiteral("INSERT INTO Spots (%1) VALUES (%2)").arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))), values);
    return index;
  }
  // Null when there is no such entry as well as when the field is empty.
  QVariant field(int index, const char* name) {
    Jet::Recordset r = SpotDatabaseModule::SpotDatabase().OpenRecordset(
        QStringLiteral("SELECT [%1] FROM Spots WHERE [Index] = %2").arg(QLatin1String(name)).arg(index));
    return r.Eof() ? QVariant() : r.Value(0);
  }
  int next_ = 0;
};
