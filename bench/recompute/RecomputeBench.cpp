// A full recomputation of a spot database of 200,000 entries against a log
// of 100,000 QSOs with every award table, the entity database built from
// the country files, while a 10 ms timer measures how long the event loop
// is kept from running; then one "updateprogress" for a QSO of a busy
// entity (the one nearest 2,000 entries). Prints the rate, the stall and the update's time.

#include "awards/LogDatabaseModule.h"
#include "bench/support/BenchSize.h"
#include "bench/support/CNumbers.h"
#include "awards/MarathonProgressTableDefinitions.h"
#include "common/ErrorLog.h"
#include "common/Settings.h"
#include "common/UTC.h"
#include "platform/Database.h"
#include "platform/DateValue.h"
#include "platform/Recordset.h"
#include "platform/Transaction.h"
#include "recompute/ProgressRecomputation.h"
#include "recompute/ProgressUpdate.h"
#include "reference/DXCCDatabaseModule.h"
#include "reference/RefDataBuilder.h"
#include "spotdb/SpotDatabaseStore.h"
#include "support/FixtureLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using bench_support::Size;
// Set once at program start, so the log, the spots and the printed rate all use the same sizes.
const int kEntries = Size("RECOMPUTE_ENTRIES", 200000, 2000);
const int kQSOs = Size("RECOMPUTE_QSOS", 100000, 1000);

const char* kPrefixes[] = {"DL", "F", "G", "I", "EA", "OH", "SM", "JA", "VK", "ZL", "PY", "LU", "K", "W", "N", "VE",
                           "UA", "UA9", "ZS", "5B", "4X", "YB", "HS", "VU", "BY", "KH6", "KL7", "CE", "XE", "EA8"};
const char* kBands[] = {"40M", "20M", "17M", "15M", "10M", "6M"};
// Parallel to kBands, in kHz; both are indexed with i % 6, so a band added to one needs an entry
// in the other.
const double kBandBase[] = {7000, 14000, 18068, 21000, 28000, 50100};
const char* kModes[] = {"CW", "SSB", "FT8", "RTTY"};

// The table has 30 prefixes, a multiple of 10, so each prefix gets one fixed digit: n = 47 takes
// entry 17, UA9, then the digit 7, two random letters and E for 47 / 10 = 4. Because of the random
// letters, two values of n can give the same callsign.
QString Call(std::mt19937& rng, int n) {
  const char* p = kPrefixes[n % (sizeof(kPrefixes) / sizeof(*kPrefixes))];
  return QString::fromLatin1(p) + QString::number(n % 10) + QChar('A' + char(rng() % 26)) +
         QChar('A' + char(rng() % 26)) + QChar('A' + char((n / 10) % 26));
}

bool Fail(const char* what, const QString& detail = {}) {
  std::fprintf(stderr, "recompute_bench: %s %s\n", what, qPrintable(detail));
  return false;
}

// Builds a four-character grid square: 43 gives I, O, 3 and 4, so IO34. The letters repeat after
// 32 and the digits after 100, so the 320 values used here are all different.
QString Grid(int i) {
  return QString(QChar('F' + i % 8)) + QChar('N' + (i / 8) % 4) + QString::number(i % 10) + QString::number((i / 10) % 10);
}

// Builds the whole environment in dependency order and leaves the entity database, the log and the
// spot database open for main, which closes them. The first failure is printed and ends the
// set-up.
bool Setup(const QTemporaryDir& dir) {
  Common::ProgramInfo info;
  info.productName = QStringLiteral("Harnwick");
  info.programFolder = dir.path();
  info.logFileName = QStringLiteral("ErrorLog.txt");
  Common::SetProgram(info);
  // Has to precede the first SaveSetting: whatever follows the XDG convention then keeps its
  // configuration in the temporary folder and not in the user's own.
  qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/config")).toLocal8Bit());
  const QString dbs = dir.path() + QStringLiteral("/Databases");
  QDir().mkpath(dbs);
  const auto built = RefDataBuilder::BuildEntityDatabase(QStringLiteral("/usr/share/hamradio-files/cty.csv"),
                                                         QStringLiteral("/usr/share/hamradio-files/cty.dat"),
                                                         dbs + QStringLiteral("/DXCC.mdb"));
  if (!built.ok) return Fail("entity database:", built.error);
  // Opened before the QSOs are made, since each one takes its DXCCPrefix from a lookup.
  DXCCDatabaseModule::OpenDXCCDatabase();
  DXCCDatabaseModule::Initialize();
  MarathonProgressTableDefinitions::Initialize();

  // A fixed seed gives the same stations and the same choice of them on each run, so that timings
  // can be compared.
  std::mt19937 rng(42);
  std::vector<QString> pool;
  for (int i = 0; i < 30000; ++i) pool.push_back(Call(rng, i));
  QList<QVariantList> qsos;
  for (int i = 0; i < kQSOs; ++i) {
    const QString call = pool[rng() % pool.size()];
    qsos.push_back({call, QString::fromLatin1(kBands[i % 6]).toLower(), QString::fromLatin1(kModes[i % 4]),
                    DateValue::FromParts({2000 + i % 25, 1 + i % 12, 1 + i % 28, 0, 0, 0}),
                    DXCCDatabaseModule::Lookup(call).DXCCPrefix, QString::number(1 + i % 40), Grid(i % 320),
                    call.left(3)});
  }
  QStringList progress, zones, grids, prefixes;
  for (const char* p : kPrefixes) progress << QString::fromLatin1(p) + QStringLiteral(" W F V W W");
  // Only odd zones get a row, 20 of the 40, so the recomputation meets zones with progress and
  // zones without.
  for (int z = 1; z <= 40; z += 2) zones << QString::number(z) + QStringLiteral(" W F W");
  // Every third grid square gets a row, 107 of the 320, for the same mix.
  for (int g = 0; g < 320; g += 3) grids << Grid(g) + QStringLiteral(" W");
  // The first three characters recur every 30 stations for most prefixes; the set keeps each to a
  // single progress row.
  QSet<QString> seen;
  for (int i = 0; i < 300; i += 2)
    if (!seen.contains(pool[i].left(3))) {
      seen.insert(pool[i].left(3));
      prefixes << pool[i].left(3) + QStringLiteral(" W W W");
    }
  testing_support::FixtureLog log;
  log.Values(QStringLiteral("QSOs"), QStringLiteral("Call Band Mode QSO_BEGIN DXCCPrefix CQZ GRIDSQUARE PFX"), qsos)
      .Rows(QStringLiteral("Progress"), QStringLiteral("Prefix M20 M40 CW PHONE RTTY"), progress)
      .Rows(QStringLiteral("WAZProgress"), QStringLiteral("ZONE MIXED M20 CW"), zones)
      .Rows(QStringLiteral("VUCCProgress"), QStringLiteral("GRID M6"), grids)
      .Rows(QStringLiteral("WPXProgress"), QStringLiteral("PREFIX MIXED M20 CW"), prefixes)
      .AllAwardTables();
  const QString logPath = log.Write(dir.path() + QStringLiteral("/Log.mdb"));
  // Saved before LoadAwardGoals is called below, so the goals are in place when it runs.
  for (const char* key : {"WAZMixedAward", "WASAward", "WPXAward", "WAZBandAward20M", "VUCCBandAward6M"})
    Common::SaveSetting(QStringLiteral("Vantrell"), QStringLiteral("Award"), QLatin1String(key), QStringLiteral("1"));
  LogDatabaseModule::OpenLog(logPath);
  if (!LogDatabaseModule::LogOpen()) return Fail("log did not open");
  LogDatabaseModule::LoadAwardGoals();
  LogDatabaseModule::SetUsingVantrellLog(true);

  const QString spots = dbs + QStringLiteral("/Spots.mdb");
  if (!SpotDatabaseModule::CreateSpotDatabase(spots)) return Fail("spot database not created");
  {
    // The inner scope ends this connection before the store opens the same file for the run.
    Jet::Database db = Jet::Database::Open(spots);
    Jet::Transaction t(db);
    const double now = UTC::CurrentTime();
    for (int i = 0; i < kEntries; ++i) {
      // Spreads the entries evenly over two days, oldest first: with 200,000 entries, number
      // 100,000 lies exactly one day back.
      const double last = now - 2.0 + 2.0 * i / kEntries;
      const int b = i % 6;
      // DXCCPrefix and the progress columns are not filled here; main counts the entries by entity
      // only after the recomputation. Every seventh entry carries an IOTA reference, the others a
      // null string.
      db.Execute(QStringLiteral("INSERT INTO Spots (Callsign, Frequency, FirstTime, LastTime, SpotTime, Source, Network, "
                                "Band, Mode, Origin, [Index], CQ, DXGrid, DXGridSource, IOTA, NeedCategory) "
                                "VALUES (?, ?, ?, ?, ?, 'W3LPL', 'DXC', ?, ?, 'EU', ?, ?, ?, 'S', ?, 2)"),
                 {pool[i % pool.size()], kBandBase[b] + 10 + (i % 50), last, last, last, QString::fromLatin1(kBands[b]),
                  QString::fromLatin1(kModes[i % 4]), i + 1, QString::number(1 + i % 40), Grid(i % 320),
                  i % 7 == 0 ? QStringLiteral("EU-005") : QString()});
    }
    t.Commit();
    db.Close();
  }
  SpotDatabaseModule::OpenSpotDatabase(spots);
  if (!SpotDatabaseModule::SpotDatabaseOpen()) return Fail("spot database did not open");
  return true;
}

// The 20 values of "updateprogress" for a QSO of that entity on 20M CW.
QStringList QSO(const QString& call, const QString& prefix, const QString& zone) {
  // The values are found by position, so all 20 have to be present, empty ones included. Positions
  // 5 and 13, zone and callsign prefix, are the ones main clears for its second measurement.
  QStringList v;
  for (int i = 0; i < 20; ++i) v << QString();
  v[0] = call;
  v[1] = QStringLiteral("20M");
  v[2] = QStringLiteral("CW");
  v[3] = prefix;
  v[4] = QStringLiteral("||||W|||||||W|||");
  v[5] = zone;
  v[6] = QStringLiteral("W||||||W||||||||W|||||");
  v[13] = call.left(3);
  v[17] = QStringLiteral("WWW");
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bench_support::CNumbers();
  QTemporaryDir dir;
  // With RECOMPUTE_KEEP set the folder survives the run, and its path is printed below.
  dir.setAutoRemove(!qEnvironmentVariableIsSet("RECOMPUTE_KEEP"));
  if (!Setup(dir)) return 1;
  if (!dir.autoRemove()) std::fprintf(stderr, "recompute_bench: folder %s\n", qPrintable(dir.path()));

  // The event loop's gaps beyond the timer's 10 ms during the run.
  std::vector<double> stalls;
  QElapsedTimer tick;
  QTimer probe;
  probe.setInterval(10);
  // The first tick only starts the clock, as there is no earlier tick to measure from. After that
  // a gap of 37 ms counts as a stall of 27, and a tick that comes early counts as 0.
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (tick.isValid()) stalls.push_back(std::max(0.0, tick.nsecsElapsed() / 1e6 - 10));
    tick.start();
  });
  probe.start();

  QElapsedTimer wall;
  wall.start();
  // The probe lives on this same thread, so it can fire only when this call lets the event loop
  // run.
  SpotDatabaseModule::RecomputeProgress(false, false);
  const double seconds = wall.nsecsElapsed() / 1e9;
  probe.stop();
  std::sort(stalls.begin(), stalls.end());
  // No recorded gap means the loop never ran twice, so the whole run counts as one stall.
  // Otherwise 250 sorted gaps give index 247.
  const double p99 = stalls.empty() ? seconds * 1000 : stalls[std::min(stalls.size() - 1, stalls.size() * 99 / 100)];

  // One "updateprogress" for a QSO of a busy entity.
  QHash<QString, int> counts;
  {
    Jet::Recordset all = SpotDatabaseModule::SpotDatabase().OpenRecordset(QStringLiteral("SELECT DXCCPrefix FROM Spots"),
                                                                          Jet::RecordsetType::Snapshot);
    for (; !all.Eof(); all.MoveNext()) ++counts[all.Value(0).toString()];
  }
  QString prefix = QStringLiteral("DL");
  // Zero stands for no entity chosen yet, so the first key other than "?" is taken whatever its
  // count. A later one has to be strictly nearer: 1,900 replaces 2,150, being 100 away and not
  // 150.
  int entityEntries = 0;
  // A busy entity: the one with the number of entries nearest 2,000.
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    if (it.key() != QLatin1String("?") && (entityEntries == 0 || std::abs(it.value() - 2000) < std::abs(entityEntries - 2000))) {
      prefix = it.key();
      entityEntries = it.value();
    }
  Jet::Recordset one = SpotDatabaseModule::SpotDatabase().OpenRecordset(
      QStringLiteral("SELECT Callsign, CQ FROM Spots WHERE DXCCPrefix = '%1'").arg(prefix), Jet::RecordsetType::Snapshot);
  // Falls back to a fixed callsign and zone when the entity has no entry, so the update can still
  // be timed.
  const QString call = one.Eof() ? QStringLiteral("DL1AB") : one.Value(0).toString();
  const QString zone = one.Eof() ? QStringLiteral("14") : one.Value(1).toString();
  wall.restart();
  SpotDatabaseModule::UpdateProgress(QSO(call, prefix, zone));
  const double updateMs = wall.nsecsElapsed() / 1e6;
  // The entity's walk alone: the same QSO without zone and prefix.
  QStringList entityOnly = QSO(call, prefix, zone);
  // With both fields empty, the difference between the two timings shows what zone and prefix add.
  // This update runs second, on entries the full one has already been through.
  entityOnly[5].clear();
  entityOnly[13].clear();
  wall.restart();
  SpotDatabaseModule::UpdateProgress(entityOnly);
  const double entityMs = wall.nsecsElapsed() / 1e6;

  std::printf("entries=%d qsos=%d seconds=%.3f update_entity=%s update_entity_entries=%d\n", kEntries, kQSOs, seconds,
              qPrintable(prefix), entityEntries);
  std::printf("update_entity_walk_ms=%.1f\n", entityMs);
  std::printf("update_ms=%.1f\n", updateMs);
  std::printf("entries_per_second=%.0f\n", kEntries / seconds);
  std::printf("p99_stall_ms=%.1f\n", p99);
  // Everything is closed before dir goes out of scope and removes the files.
  LogDatabaseModule::Terminate();
  SpotDatabaseModule::CloseSpotDatabase();
  DXCCDatabaseModule::CloseDXCCDatabase();
  return 0;
}
