// Runs a maintenance operation on the spot database of a program folder until
// it is killed: spotdb_kill_helper <program folder> compact|prune|clear <entries>
#include "common/ErrorLog.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "platform/Database.h"
#include "platform/Transaction.h"
#include "spotdb/SpotDatabaseMaintenance.h"
#include "spotdb/SpotDatabaseStore.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

// Adds all rows in one transaction, so a kill before Commit leaves none of them. LastTime rises
// with the number, which makes entry 1 the oldest.
void fill(const QString& path, int entries) {
  Jet::Database db = Jet::Database::Open(path);
  Jet::Transaction t(db);
  for (int i = 1; i <= entries; ++i)
    db.Execute(QStringLiteral("INSERT INTO Spots (Callsign, [Index], LastTime) VALUES (?, ?, ?)"),
               {QStringLiteral("K%1").arg(i), i, 40000.0 + i});
  t.Commit();
  db.Close();
}

void say(const char* text) {
  std::fputs(text, stdout);
  std::fputc('\n', stdout);
  // Output to a pipe is buffered; without the flush a waiting parent process would not see the
  // line, and a kill would lose it.
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 4) return 2;
  const QString folder = QString::fromLocal8Bit(argv[1]);
  const QString operation = QString::fromLatin1(argv[2]);
  const int entries = QString::fromLatin1(argv[3]).toInt();
  Common::ProgramInfo info;
  info.productName = QStringLiteral("Harnwick");
  info.programFolder = folder;
  info.logFileName = QStringLiteral("ErrorLog.txt");
  Common::SetProgram(info);
  Common::Initialize(folder + QStringLiteral("/ErrorLog.txt"));

  const QString path = folder + QStringLiteral("/Databases/Spots.mdb");
  Options::Set(OptionKeys::SpotDatabasePathname, path);
  // Prune by size to half the entries, nothing spared.
  Options::Set(OptionKeys::PruneStyle, QStringLiteral("1"));
  // The limit counts in thousands of entries: 4000 entries give 2, that is 2000. The division
  // drops the remainder, so fewer than 2000 entries give 0.
  Options::Set(OptionKeys::PruneMaxSize, QString::number(entries / 2000));
  Options::Set(OptionKeys::DontPruneNeeded, QStringLiteral("0"));

  // Printed once the setup is done, so a parent process knows that from now on a kill hits the
  // operation itself.
  say("ready");
  // Compacting and clearing repeat until the process is killed, while pruning ends after one pass
  // with "pruned" and exit code 0.
  for (;;) {
    if (operation == QLatin1String("compact")) {
      SpotDatabaseModule::CompactDatabase(false);
    } else if (operation == QLatin1String("prune")) {
      SpotDatabaseModule::OpenSpotDatabase(path);
      ConfigSpotDatabase::DoPrune();
      SpotDatabaseModule::CloseSpotDatabase();
      say("pruned");
      return 0;
    } else if (operation == QLatin1String("clear")) {
      SpotDatabaseModule::OpenSpotDatabase(path);
      SpotDatabaseModule::DoClearDatabase();
      SpotDatabaseModule::CloseSpotDatabase();
      // The table was just emptied and needs new rows for the next round. The module has closed
      // the file by now, and fill opens it on its own.
      fill(path, entries);
    } else {
      return 2;
    }
  }
}
