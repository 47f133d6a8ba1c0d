// The road of a spot from the queue into the spot database: EnqueueSpot,
// DequeueSpot and RecordSpot with a realistic mix of cluster spots against a
// spot database of 200,000 entries, the entity database built from the
// country files and a log of 100,000 QSOs with every award table. Prints
// the sustained rate and the 99th percentile of the per-spot recording time.

#include "awards/LogDatabaseModule.h"
#include "bench/support/BenchSize.h"
#include "bench/support/CNumbers.h"
#include "awards/MarathonProgressTableDefinitions.h"
#include "common/ErrorLog.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/Settings.h"
#include "common/UTC.h"
#include "intake/IntakeNeighbours.h"
#include "intake/IntakeWiring.h"
#include "intake/SpotQueue.h"
#include "platform/Database.h"
#include "platform/DateValue.h"
#include "platform/Transaction.h"
#include "mainwindow/SpotNeed.h"
#include "recording/RecordingNeighbours.h"
#include "recording/SpotRecording.h"
#include "reference/DXCCDatabaseModule.h"
#include "reference/RefDataBuilder.h"
#include "spotdb/SpotDatabaseStore.h"
#include "support/FixtureLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <sys/resource.h>
#include <cstdio>
#include <random>
#include <vector>
#include "support/standins/UnlinkedSpotStore.h"
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define CALLGRIND_TOGGLE_COLLECT
#endif

namespace {

// Processor time of this process so far, user and system, in seconds: less
// at the mercy of a busy host than the wall time.
double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Sizes; the environment can shrink them for a quick run.
using bench_support::Size;
const int kEntries = Size("ROAD_ENTRIES", 200000, 2000);
const int kQSOs = Size("ROAD_QSOS", 100000, 1000);
const int kSpots = Size("ROAD_SPOTS", 20000, 400);
QElapsedTimer g_phase;
void Phase(const char* name) {
  std::fprintf(stderr, "road_bench: %s after %.1f s\n", name, g_phase.nsecsElapsed() / 1e9);
}

const char* kPrefixes[] = {"DL", "F", "G", "I", "EA", "OH", "SM", "JA", "VK", "ZL", "PY", "LU", "K", "W", "N", "VE",
                           "UA", "UA9", "ZS", "5B", "4X", "YB", "HS", "VU", "BY", "KH6", "KL7", "CE", "XE", "EA8",
                           "CT", "ON", "PA", "OK", "SP", "HA", "YO", "LZ", "SV", "9A"};
const char* kBands[] = {"40M", "20M", "17M", "15M", "10M"};
const double kBandBase[] = {7000, 14000, 18068, 21000, 28000};
const char* kModes[] = {"CW", "SSB", "FT8", "RTTY"};
const char* kOrigins[] = {"NA-E", "NA-M", "NA-W", "EU", "AS", "OC", "SA", "AF"};

QString Call(std::mt19937& rng, int n) {
  const char* p = kPrefixes[n % (sizeof(kPrefixes) / sizeof(*kPrefixes))];
  return QString::fromLatin1(p) + QString::number(n % 10) +
         QChar('A' + char(rng() % 26)) + QChar('A' + char(rng() % 26)) + QChar('A' + char((n / 10) % 26));
}

bool Fail(const char* what, const QString& detail = {}) {
  std::fprintf(stderr, "road_bench: %s %s\n", what, qPrintable(detail));
  return false;
}

bool Setup(const QTemporaryDir& dir, std::vector<QString>& pool) {
  Common::ProgramInfo info;
  info.productName = QStringLiteral("Harnwick");
  info.programFolder = dir.path();
  info.logFileName = QStringLiteral("ErrorLog.txt");
  Common::SetProgram(info);
  qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/config")).toLocal8Bit());
  const QString dbs = dir.path() + QStringLiteral("/Databases");
  QDir().mkpath(dbs);
  const auto built = RefDataBuilder::BuildEntityDatabase(QStringLiteral("/usr/share/hamradio-files/cty.csv"),
                                                         QStringLiteral("/usr/share/hamradio-files/cty.dat"),
                                                         dbs + QStringLiteral("/DXCC.mdb"));
  if (!built.ok) return Fail("entity database:", built.error);
  // The US callsign-to-grid database beside it, empty, as a fresh installation has it.
  const auto usap = RefDataBuilder::CreateEmptyDatabase(ReferenceDatabases::Kind::CallGrid, dbs + QStringLiteral("/USAP.mdb"),
                                                        QStringLiteral("/usr/share/cqrlog/ctyfiles/us_states.tab"));
  if (!usap.ok) return Fail("US callsign database:", usap.error);
  Phase("entity database built");
  DXCCDatabaseModule::OpenDXCCDatabase();
  DXCCDatabaseModule::Initialize();
  MarathonProgressTableDefinitions::Initialize();

  // The logging application's mode definitions, as an installation has them.
  QFile modes(dir.path() + QStringLiteral("/Modes.txt"));
  if (!modes.open(QIODevice::WriteOnly)) return Fail("mode file");
  modes.write("FT8, DXCC_RTTY, WAZ_Digital, WPX_Digital, WAS_Digital\r\n"
              "FT4, DXCC_RTTY, WAZ_Digital, WPX_Digital, WAS_Digital\r\n"
              "PSK63, DXCC_RTTY, WAZ_Digital, PSK, WPX_Digital\r\n"
              "RTTYFSK, DXCC_RTTY, WAZ_RTTY, WPX_Digital\r\n");
  modes.close();
  Common::SaveSetting(QStringLiteral("Vantrell"), QStringLiteral("Configuration"), QStringLiteral("ModeFilename"),
                      modes.fileName());

  std::mt19937 rng(42);
  for (int i = 0; i < 30000; ++i) pool.push_back(Call(rng, i));

  // The log: QSOs with the pool's stations, progress rows for the prefixes.
  QList<QVariantList> qsos;
  for (int i = 0; i < kQSOs; ++i) {
    const QString call = pool[rng() % pool.size()];
    qsos.push_back({call, QString::fromLatin1(kBands[i % 5]).toLower(), QString::fromLatin1(kModes[i % 4]),
                    DateValue::FromParts({2000 + i % 25, 1 + i % 12, 1 + i % 28, 0, 0, 0}),
                    DXCCDatabaseModule::Lookup(call).DXCCPrefix, QString::number(1 + i % 40)});
  }
  QStringList progress;
  for (const char* p : kPrefixes) progress << QString::fromLatin1(p) + QStringLiteral(" W F V W");
  testing_support::FixtureLog log;
  log.Values(QStringLiteral("QSOs"), QStringLiteral("Call Band Mode QSO_BEGIN DXCCPrefix CQZ"), qsos)
      .Rows(QStringLiteral("Progress"), QStringLiteral("Prefix M20 M40 CW PHONE"), progress)
      .AllAwardTables();
  Phase("QSOs made");
  const QString logPath = log.Write(dir.path() + QStringLiteral("/Log.mdb"));
  for (const char* key : {"WAZMixedAward", "WASAward", "WPXAward", "WAZBandAward20M"})
    Common::SaveSetting(QStringLiteral("Vantrell"), QStringLiteral("Award"), QLatin1String(key), QStringLiteral("1"));
  if (!qEnvironmentVariableIsSet("ROAD_NOLOG")) LogDatabaseModule::OpenLog(logPath);
  if (!qEnvironmentVariableIsSet("ROAD_NOLOG") && !LogDatabaseModule::LogOpen()) return Fail("log did not open");
  Phase("log written and open");

  // The spot database: 200,000 entries over the last two days.
  const QString spots = dbs + QStringLiteral("/Spots.mdb");
  if (!SpotDatabaseModule::CreateSpotDatabase(spots)) return Fail("spot database not created");
  {
    Jet::Database db = Jet::Database::Open(spots);
    Jet::Transaction t(db);
    const double now = UTC::CurrentTime();
    for (int i = 0; i < kEntries; ++i) {
      const double last = now - 2.0 + 2.0 * i / kEntries;
      const int b = i % 5;
      db.Execute(QStringLiteral("INSERT INTO Spots (Callsign, DXCCPrefix, Frequency, FirstTime, LastTime, SpotTime, Source, "
                                "Notes, Network, Band, Mode, Submode, Origin, [Index], Needed, CountryProgress, "
                                "BandProgress, ModeProgress, DXGrid, DXGridSource, Hidden, LotW, eQSL, SpotCount) "
                                "VALUES (?, 'DL', ?, ?, ?, ?, 'W3LPL', 'CQ', 'DXC', ?, ?, '', 'EU', ?, '', 'W', 'F', "
                                "'F', '', '', 'N', 'N', 'N', 1)"),
                 {pool[i % pool.size()], kBandBase[b] + 10 + (i % 50), last, last, last,
                  QString::fromLatin1(kBands[b]), QString::fromLatin1(kModes[i % 4]), i + 1});
    }
    t.Commit();
    db.Close();
  }
  SpotDatabaseModule::OpenSpotDatabase(spots);
  if (!SpotDatabaseModule::SpotDatabaseOpen()) return Fail("spot database did not open");
  SpotDatabaseModule::SetLastSpotIndex(kEntries);
  Phase("spot database written and open");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bench_support::CNumbers();
  g_phase.start();
  QTemporaryDir dir;
  std::vector<QString> pool;
  if (!Setup(dir, pool)) return 1;
  Options::Set(OptionKeys::LookupGrid, QStringLiteral("1"));
  struct Station : OperatorPosition {
    std::optional<std::pair<double, double>> location() const override { return std::pair{39.0, -77.0}; }
    bool distanceInMiles() const override { return true; }
  } station;
  SpotRecording::SetOperatorPosition(&station);
  // The category judged as the program judges it.
  struct Need : NeedEvaluation {
    std::int16_t category(const std::function<QString(int)>& entry) const override { return SpotDatabaseUI::SpotNeed(entry); }
  } need;
  SpotRecording::SetNeedEvaluation(&need);

  std::vector<double> ms;
  ms.reserve(kSpots);
  IntakeWiring::ConnectSpotDatabase();
  // Recording timed spot by spot; no display to refresh.
  struct TimedStore : UnlinkedSpotStore {
    std::vector<double>& ms;
    explicit TimedStore(std::vector<double>& times) : ms(times) {}
    void recordSpot(SpotQueueEntry& spot) override {
      QElapsedTimer t;
      t.start();
      SpotDatabaseModule::RecordSpot(spot);
      ms.push_back(t.nsecsElapsed() / 1e6);
    }
  } store(ms);
  Intake::SetSpotStore(&store);
  SpotDatabaseModule::InitializeIntake();
  SpotDatabaseModule::InitializeSpotQueue();

  // A cluster's mix: a third of the spots repeat a station spotted minutes
  // ago (updates and duplicates), the rest are stations of the whole pool.
  std::mt19937 rng(7);
  const QDateTime now = QDateTime::currentDateTimeUtc();
  const QString date = now.date().toString(QStringLiteral("yyyy-MM-dd"));
  const QString time = now.time().toString(QStringLiteral("HHmm")) + QLatin1Char('Z');
  std::vector<SpotQueueEntry> spots;
  for (int i = 0; i < kSpots; ++i) {
    SpotQueueEntry s;
    const int b = int(rng() % 5);
    s.Freq = QString::number(kBandBase[b] + 10 + rng() % 50, 'f', 1);
    s.SpotTime = time;
    s.SpotDate = date;
    s.Source = pool[rng() % pool.size()] + QStringLiteral("-2");
    s.Net = QStringLiteral("DXC");
    s.Origin = QString::fromLatin1(kOrigins[rng() % 8]);
    s.Notes = i % 4 == 0 ? QStringLiteral("CQ UP 2") : (i % 4 == 1 ? QStringLiteral("TNX QSO FN20") : QString());
    if (i % 3 == 0 && i > 0) {
      // Another spotter's spot of a station on the frequency it was spotted on.
      const SpotQueueEntry& earlier = spots[rng() % spots.size()];
      s.Callsign = earlier.Callsign;
      s.Freq = QString::number(earlier.Freq.toDouble() + 0.1 * (int(rng() % 11) - 5), 'f', 1);
      s.Band = earlier.Band;
      s.Mode = earlier.Mode;
    } else {
      s.Callsign = pool[rng() % pool.size()];
      s.Band = QString::fromLatin1(kBands[b]);
      s.Mode = QString::fromLatin1(kModes[rng() % 4]);
    }
    spots.push_back(s);
  }

  QElapsedTimer wall;
  wall.start();
  const double cpu0 = CpuSeconds();
  // Under valgrind --tool=callgrind --collect-atstart=no only the spot phase is counted
  // (with --instr-atstart=no the set-up also runs faster).
  CALLGRIND_START_INSTRUMENTATION;
  CALLGRIND_TOGGLE_COLLECT;
  for (int i = 0; i < kSpots; i += 200) {
    for (int j = i; j < std::min(kSpots, i + 200); ++j) SpotDatabaseModule::EnqueueSpot(spots[j]);
    SpotDatabaseModule::DequeueSpot();
    // A pass records in slices with the event loop running between them: run it until the pass is over.
    while (SpotDatabaseModule::GetSpotDequeueInProgress()) QCoreApplication::processEvents();
  }
  CALLGRIND_TOGGLE_COLLECT;
  CALLGRIND_STOP_INSTRUMENTATION;
  const double seconds = wall.nsecsElapsed() / 1e9;
  const double cpuSeconds = CpuSeconds() - cpu0;
  std::sort(ms.begin(), ms.end());
  const double p99 = ms.empty() ? 0 : ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  double recordingMs = 0;
  for (double m : ms) recordingMs += m;
  std::printf("spots=%d recorded=%zu new_entries=%lld seconds=%.3f recording_seconds=%.3f cpu_seconds=%.3f\n", kSpots,
              ms.size(), static_cast<long long>(SpotDatabaseModule::GetLastSpotIndex() - kEntries), seconds,
              recordingMs / 1000, cpuSeconds);
  std::printf("spots_per_second=%.0f\n", kSpots / seconds);
  std::printf("p99_ms=%.3f\n", p99);
  LogDatabaseModule::Terminate();
  SpotDatabaseModule::CloseSpotDatabase();
  DXCCDatabaseModule::CloseDXCCDatabase();
  return 0;
}
