#pragma once

#include "common/ConfigWindowView.h"
#include "common/ControlProperties.h"
#include "common/ErrorLog.h"
#include "common/MessageBox.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/SuiteLinkView.h"
#include "platform/Database.h"
#include "platform/DateValue.h"
#include "platform/Recordset.h"
#include "platform/RuntimeError.h"
#include "platform/Transaction.h"
#include "spotdb/ProgressRecomputer.h"
#include "spotdb/SpecialCallDatabase.h"
#include "support/UnlinkedNeighbours.h"
#include "spotdb/SpotDatabaseMaintenance.h"
#include "spotdb/SpotDatabaseStore.h"
#include "spotdb/StoreServices.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>
#include "support/standins/UnlinkedProgressRecomputer.h"
#include "support/standins/UnlinkedStoreServices.h"
#include "support/standins/UnlinkedSuiteLink.h"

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

// The suite link as the store meets it: the program's own queue runs a
// maintenance command from the event loop, as the program's dispatcher does,
// unless a test keeps the commands; what goes to the entity lookup and the
// bridge is kept.
struct TestSuiteLink : UnlinkedSuiteLink {
  void enqueueCommand(const QString& command) override {
    if (keepCommands) {
      queued << command;
      return;
    }
    QTimer::singleShot(0, [command] { SpotDatabaseModule::DispatchMaintenanceCommand(command); });
  }
  void openOrliskSpecial() override { orlisk << QStringLiteral("openspecial"); }
  void closeOrliskSpecial() override { orlisk << QStringLiteral("closespecial"); }
  void sendCompactionStatus(const QString& status) override { compactionStatus = status; }
  bool keepCommands = false;
  QStringList queued, orlisk;
  QString compactionStatus;
};

// The progress recomputation as the store meets it: running while a test
// says so, each recomputation asked counted.
struct TestRecomputer : UnlinkedProgressRecomputer {
  bool recomputing() const override { return running; }
  void recompute(bool, bool) override { ++recomputations; }
  bool running = false;
  int recomputations = 0;
};

// The spot services as the store meets them: the statistics' starts and the
// announcements kept.
struct TestServices : UnlinkedStoreServices {
  void initializeSpotStatistics() override { ++statisticsStarts; }
  void enqueueAnnouncement(const QString& path, bool, bool) override { announced << path; }
  int statisticsStarts = 0;
  QStringList announced;
};

// A fresh program folder, the store started with its neighbours unlinked,
// then a recomputation and services a test drives, and every message the
// operator would see collected (answered with `answer`).
// Lets events run until the condition holds or the time is up.
inline bool PumpUntil(const std::function<bool()>& done, int milliseconds = 5000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > milliseconds) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

class SpotDbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = std::make_unique<testing_support::TempHome>();
    QDir().mkpath(databases());
    testing_support::UnlinkNeighbours();
    Common::SetSuiteLink(&suite);
    ConfigSpotDatabase::ResetSizeControlState();
    SpotDatabaseModule::InvalidateSpecialCallsCache();
    Common::SetMessageHandler([this](const QString& text, Common::MessageButtons, const QString& title) {
      messages.push_back(text);
      titles.push_back(title);
      return answer;
    });
    Options::Set(OptionKeys::SpotDatabasePathname, spotPath());
    SpotDatabaseModule::Initialize();
    SpotDatabaseModule::SetProgressRecomputer(&recomputer);
    SpotDatabaseModule::SetStoreServices(&services);
  }

  void TearDown() override {
    SpotDatabaseModule::CloseSpotDatabase();
    SpotDatabaseModule::CloseSpecialCallDatabase();
    ConfigSpotDatabase::ResetSizeControlState();
    testing_support::UnlinkNeighbours();
    Common::SetSuiteLink(nullptr);
    Common::SetMessageHandler({});
    home_.reset();
  }

  QString databases() const { return home_->programFolder() + QStringLiteral("/Databases"); }
  QString spotPath() const { return databases() + QStringLiteral("/Spots.mdb"); }
  // Success once no second name under which replaced and discarded files
  // wait to be freed is left, within five seconds.
  ::testing::AssertionResult discardedNamesGone() const {
    const auto names = [&] { return QDir(databases()).entryList({QStringLiteral("*.discarded*")}, QDir::Files); };
    if (PumpUntil([&] { return names().isEmpty(); })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "left: " << names().join(QLatin1Char(' ')).toStdString();
  }
  QString log() const { return home_->readLog(); }

  // A spot database at spotPath() holding the entries, opened.
  void OpenWith(const std::vector<Entry>& entries) {
    ASSERT_TRUE(SpotDatabaseModule::CreateSpotDatabase(spotPath()));
    Insert(spotPath(), entries);
    SpotDatabaseModule::OpenSpotDatabase(spotPath());
    ASSERT_TRUE(SpotDatabaseModule::SpotDatabaseOpen());
  }

  std::unique_ptr<testing_support::TempHome> home_;
  TestSuiteLink suite;
  TestRecomputer recomputer;
  TestServices services;
  std::vector<QString> messages, titles;
  Common::MessageAnswer answer = Common::MessageAnswer::Yes;
};

}  // namespace spotdb_testing

namespace spotdb_testing {

// Entries K0..K<n-1>, one minute apart ending at `newest`, Index 1..n.
inline std::vector<Entry> Series(int n, double newest, const QString& prefix = QStringLiteral("K")) {
  std::vector<Entry> out;
  for (int i = 0; i < n; ++i) out.push_back({prefix + QString::number(i), newest - (n - 1 - i) / 1440.0, {}, i + 1});
  return out;
}

}  // namespace spotdb_testing

namespace spotdb_testing {

// Opens the special-callsign database of the program folder (creating it).
inline void OpenSpecialCalls() {
  SpotDatabaseModule::UpdateSpecialCallDatabaseInfo();
  SpotDatabaseModule::OpenSpecialCallDatabase();
}

inline void AddSpecial(const QString& call, const QString& tags, const QString& expires = {}) {
  SpotDatabaseModule::SpecialCallDatabase().Execute(
      QStringLiteral("INSERT INTO Callsigns (Callsign, Tag, Tags, Expires) VALUES (?, '', ?, ?)"), {call, tags, expires});
}

}  // namespace spotdb_testing
