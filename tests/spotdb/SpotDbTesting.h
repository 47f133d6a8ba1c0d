#pragma once

#include "common/ErrorLog.h"
#include "common/MessageBox.h"
#include "platform/Database.h"
#include "platform/DateValue.h"
#include "platform/Recordset.h"
#include "platform/RuntimeError.h"
#include "platform/Transaction.h"
#include "spotdb/SpecialCallDatabase.h"
#include "spotdb/SpotDatabaseHooks.h"
#include "spotdb/SpotDatabaseMaintenance.h"
#include "spotdb/SpotDatabaseStore.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace spotdb_testing {

// One spot database entry as a test writes it.
struct Entry {
  QString callsign;
  double lastTime = 0;  // date value
  QString needed;
  int index = 0;
  QString mode = QStringLiteral("CW");
  QString source = QStringLiteral("W1AW");
};

inline double Date(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0) {
  return DateValue::FromParts({y, m, d, hh, mm, ss});
}

// Writes the entries into the Spots table of the file at the pathname.
inline void Insert(const QString& pathname, const std::vector<Entry>& entries) {
  Jet::Database db = Jet::Database::Open(pathname);
  {
    Jet::Transaction t(db);
    for (const Entry& e : entries)
      db.Execute(QStringLiteral("INSERT INTO Spots (Callsign, LastTime, FirstTime, Needed, [Index], Mode, Source, Band) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, '20m')"),
                 {e.callsign, e.lastTime, e.lastTime, e.needed.isNull() ? QVariant() : QVariant(e.needed), e.index, e.mode,
                  e.source});
    t.Commit();
  }
  db.Close();
}

// The callsigns of every entry in the file, in Index order.
inline QStringList Callsigns(const QString& pathname) {
  Jet::Database db = Jet::Database::Open(pathname, {false, true});
  Jet::Recordset r = db.OpenRecordset(QStringLiteral("SELECT Callsign FROM Spots ORDER BY [Index]"), Jet::RecordsetType::Snapshot);
  QStringList calls;
  for (; !r.Eof(); r.MoveNext()) calls << r.Value(0).toString();
  db.Close();
  return calls;
}

// A fresh program folder, the store's hooks at their defaults and every
// message the operator would see collected (answered with `answer`).
class SpotDbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = std::make_unique<testing_support::TempHome>();
    QDir().mkpath(databases());
    SpotDatabaseHooks::Reset();
    ConfigSpotDatabase::ResetSizeControlState();
    SpotDatabaseModule::InvalidateSpecialCallsCache();
    Common::SetMessageHandler([this](const QString& text, Common::MessageButtons, const QString& title) {
      messages.push_back(text);
      titles.push_back(title);
      return answer;
    });
    SpotDatabaseHooks::Config().setOption(QStringLiteral("SpotDatabasePathname"), spotPath());
  }

  void TearDown() override {
    SpotDatabaseModule::CloseSpotDatabase();
    SpotDatabaseModule::CloseSpecialCallDatabase();
    ConfigSpotDatabase::ResetSizeControlState();
    SpotDatabaseHooks::Reset();
    Common::SetMessageHandler({});
    home_.reset();
  }

  QString databases() const { return home_->programFolder() + QStringLiteral("/Databases"); }
  QString spotPath() const { return databases() + QStringLiteral("/Spots.mdb"); }
  QString log() const { return home_->readLog(); }

  // A spot database at spotPath() holding the entries, opened.
  void OpenWith(const std::vector<Entry>& entries) {
    ASSERT_TRUE(SpotDatabaseModule::CreateSpotDatabase(spotPath()));
    Insert(spotPath(), entries);
    SpotDatabaseModule::OpenSpotDatabase(spotPath());
    ASSERT_TRUE(SpotDatabaseModule::SpotDatabaseOpen());
  }

  std::unique_ptr<testing_support::TempHome> home_;
  std::vector<QString> messages, titles;
  Common::MessageAnswer answer = Common::MessageAnswer::Yes;
};

}  // namespace spotdb_testing
