#include "platform/Database.h"
#include "platform/Recordset.h"
#include "platform/RuntimeError.h"
#include "platform/Transaction.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>

using Jet::Database;
using Jet::FieldDef;
using Jet::FieldType;
using Jet::IndexDef;
using Jet::Recordset;
using Jet::RecordsetType;
using Jet::TableDef;

namespace {

// The error number a call raises, or 0.
int ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Common::RuntimeError& e) {
    return e.number();
  }
  return 0;
}

TableDef Callsigns() {
  TableDef t;
  t.name = QStringLiteral("Callsigns");
  t.fields = {FieldDef::Text(QStringLiteral("Callsign"), 16), FieldDef::Text(QStringLiteral("Tag"), 32),
              FieldDef::Of(QStringLiteral("Tags"), FieldType::Memo), FieldDef::Of(QStringLiteral("Count"), FieldType::Integer),
              FieldDef::Of(QStringLiteral("Total"), FieldType::Long), FieldDef::Of(QStringLiteral("Seen"), FieldType::DateTime),
              FieldDef::Of(QStringLiteral("Active"), FieldType::Boolean), FieldDef::Of(QStringLiteral("Freq"), FieldType::Double)};
  t.indexes = {IndexDef::On(QStringLiteral("SpecialCallIndex"), QStringLiteral("Callsign"), true)};
  return t;
}

class DatabaseFile : public ::testing::Test {
 protected:
  QString path(const char* name = "Test.mdb") const { return dir_.filePath(QLatin1String(name)); }
  QTemporaryDir dir_;
};

TEST_F(DatabaseFile, CreatesTablesAndReadsTheirDefinitionBack) {
  Database db = Database::Create(path());
  db.CreateTable(Callsigns());
  db.Close();

  db = Database::Open(path());
  const TableDef def = db.TableDefinition(QStringLiteral("callsigns"));
  EXPECT_EQ(def.name, QStringLiteral("Callsigns"));
  ASSERT_EQ(def.fields.size(), 8);
  EXPECT_EQ(def.fields[0].type, FieldType::Text);
  EXPECT_EQ(def.fields[0].size, 16);
  EXPECT_EQ(def.fields[2].type, FieldType::Memo);
  EXPECT_EQ(def.fields[3].type, FieldType::Integer);
  EXPECT_EQ(def.fields[4].type, FieldType::Long);
  EXPECT_EQ(def.fields[5].type, FieldType::DateTime);
  EXPECT_EQ(def.fields[6].type, FieldType::Boolean);
  EXPECT_EQ(def.fields[7].type, FieldType::Double);
  ASSERT_EQ(def.indexes.size(), 1);
  EXPECT_EQ(def.indexes[0].name, QStringLiteral("SpecialCallIndex"));
  EXPECT_TRUE(def.indexes[0].primary);
  EXPECT_EQ(db.TableNames(), QStringList{QStringLiteral("Callsigns")});
}

TEST_F(DatabaseFile, AddNewWritesARowThatReadsBackWithItsTypes) {
  Database db = Database::Create(path());
  db.CreateTable(Callsigns());
  Recordset rs = db.OpenRecordset(QStringLiteral("Callsigns"));
  EXPECT_TRUE(rs.Bof());
  EXPECT_TRUE(rs.Eof());
  rs.AddNew();
  rs.SetValue(QStringLiteral("Callsign"), QStringLiteral("K1ABC"));
  rs.SetValue(QStringLiteral("Tag"), QString(""));
  rs.SetValue(QStringLiteral("Count"), 7);
  rs.SetValue(QStringLiteral("Seen"), 45000.5);
  rs.SetValue(QStringLiteral("Active"), true);
  rs.Update();
  rs.MoveFirst();
  EXPECT_EQ(rs.Value(QStringLiteral("callsign")).toString(), QStringLiteral("K1ABC"));
  EXPECT_TRUE(rs.Value(QStringLiteral("Tag")).isValid());
  EXPECT_EQ(rs.Value(QStringLiteral("Tag")).toString(), QString());
  EXPECT_FALSE(rs.Value(QStringLiteral("Tags")).isValid());
  EXPECT_EQ(rs.Value(QStringLiteral("Count")).toInt(), 7);
  EXPECT_DOUBLE_EQ(rs.Value(QStringLiteral("Seen")).toDouble(), 45000.5);
  EXPECT_EQ(rs.Value(QStringLiteral("Active")).toBool(), true);
  EXPECT_EQ(rs.RecordCount(), 1);
  EXPECT_EQ(ErrorOf([&] { rs.Value(QStringLiteral("Nothing")); }), Common::kFieldNotFound);
}

}  // namespace
