// Award status against a log of 100,000 QSOs with full progress tables: each
// status getter, and each worked-before query, asked with keys that change
// from one call to the next.
#include "awards/LogDatabaseModule.h"
#include "awards/MarathonProgressTableDefinitions.h"
#include "common/ErrorLog.h"
#include "common/MessageBox.h"
#include "common/Settings.h"
#include "common/UTC.h"
#include "platform/DateValue.h"
#include "bench/support/BenchmarkGoals.h"
#include "support/FixtureLog.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <functional>
#include <random>
#include <vector>

namespace {

using namespace LogDatabaseModule;
using testing_support::FixtureLog;

// Rows are spread over a fixed span of days, so a smaller size thins the log out rather than
// shortening it.
const int kQSOs = bench_support::Size(100'000, 2'000);
// Numbers below this belong to stations the log may hold; station() goes past it to make calls the
// log can't hold. At full size a station has 3.3 QSOs on average.
constexpr int kStations = 30'000;
// Both the modulus for prefixes and the number of Progress rows, so a prefix reduced by it has a
// row to be found.
constexpr int kEntities = 340;

// Spelled in upper case, as the QSO rows store them; lowerBand() gives the other spelling.
const QStringList kBands{QStringLiteral("160M"), QStringLiteral("80M"), QStringLiteral("40M"), QStringLiteral("30M"),
                         QStringLiteral("20M"),  QStringLiteral("17M"), QStringLiteral("15M"), QStringLiteral("12M"),
                         QStringLiteral("10M"),  QStringLiteral("6M")};
const QStringList kModes{QStringLiteral("CW"), QStringLiteral("SSB"), QStringLiteral("FT8"), QStringLiteral("RTTY"),
                         QStringLiteral("PSK31"), QStringLiteral("FT4")};
const QStringList kStates{QStringLiteral("MA"), QStringLiteral("TX"), QStringLiteral("CA"), QStringLiteral("AK"),
                          QStringLiteral("HI"), QStringLiteral("MD"), QStringLiteral("NY"), QStringLiteral("WY")};
// Five letters and two blanks. cells() draws from all seven, so about two cells in seven come out
// empty; BANDMODES draws from the five letters.
const QString kCells = QStringLiteral("VCFWQ  ");

// Doesn't reduce its argument: callers pass a number already taken modulo kEntities, since P340
// and above have no Progress row.
QString prefixOf(int entity) { return QStringLiteral("P%1").arg(entity); }
QString callOf(int station) { return QStringLiteral("K%1AB").arg(station); }
// Six stations share each prefix: 345, 5345 and so on up to 25345 all give K345. The modulus has
// to agree with the number of WPXProgress rows.
QString pfxOf(int station) { return QStringLiteral("K%1").arg(station % 5000); }
// The first letter changes fastest, then the second, then the digits: 400 gives E (400 % 18 = 4),
// E (22 % 18 = 4), 1 and 0, so EE10. Values repeat after 18 * 18 * 10 * 10 = 32,400, the number of
// VUCCProgress rows.
QString gridOf(int n) {
  return QString(QChar('A' + n % 18)) + QChar('A' + (n / 18) % 18) + QString::number((n / 324) % 10) +
         QString::number((n / 3240) % 10);
}
// The width of three is a minimum: 7 gives EU-007 and 1199 gives EU-1199. The 1,200 distinct
// values match the IOTAProgress rows.
QString iotaOf(int n) { return QStringLiteral("EU-%1").arg(n % 1200, 3, 10, QLatin1Char('0')); }

// A row of one-letter cells.
QVariantList cells(std::mt19937& rng, int count) {
  QVariantList row;
  // Trimming turns a drawn blank into an empty string. Each cell takes one draw from the shared
  // generator, so adding a column to one table changes the contents of those filled after it.
  for (int i = 0; i < count; ++i) row << QString(kCells[int(rng() % kCells.size())]).trimmed();
  return row;
}

QString cellColumns(const char* leading, const char* cellNames) {
  return QLatin1String(leading) + QLatin1Char(' ') + QLatin1String(cellNames);
}

// Splits at each single space, so a doubled or trailing space in the names would count as one more
// cell. "MIXED HF VHF" gives 3.
int cellCount(const char* names) { return int(QString::fromLatin1(names).split(QLatin1Char(' ')).size()); }

// Each row is its key followed by one random cell per name. keyOf receives row numbers from 0 and
// must spell keys as the questions do, or the lookups would find no row.
void addProgress(FixtureLog& log, std::mt19937& rng, const char* table, const char* key, const char* names,
                 int rows, const std::function<QVariant(int)>& keyOf) {
  QList<QVariantList> values;
  for (int i = 0; i < rows; ++i) values << (QVariantList{keyOf(i)} + cells(rng, cellCount(names)));
  log.Values(QLatin1String(table), cellColumns(key, names), values);
}

struct Log {
  // A member, because the folder is deleted with the object and the opened log has to stay on disk
  // while the benchmarks run.
  QTemporaryDir dir;

  Log() {
    // Set ahead of the calls below, so that whatever finds its configuration folder through this
    // variable gets the temporary one.
    qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/config")).toLocal8Bit());
    Common::ProgramInfo info;
    info.productName = QStringLiteral("Harnwick");
    info.programFolder = dir.path();
    info.logFileName = QStringLiteral("ErrorLog.txt");
    Common::SetProgram(info);
    Common::Initialize(dir.path() + QStringLiteral("/ErrorLog.txt"));
    // Answers OK by itself, so a message raised during a run doesn't wait for a person.
    Common::SetMessageHandler([](const QString&, Common::MessageButtons, const QString&) {
      return Common::MessageAnswer::OK;
    });
    // A fixed clock keeps anything derived from the current date equal between runs. It stands
    // after the last QSO, which falls in April 2025.
    UTC::SetClock([] { return UTC::ClockReading{2025, 6, 15, 12, 0, 0, 0}; });
    MarathonProgressTableDefinitions::Initialize();
    Common::SaveSetting(QStringLiteral("Vantrell"), QStringLiteral("Configuration"), QStringLiteral("ModeFilename"),
                        QStringLiteral(HARNWICK_SHARE_DIR "/DefaultModes.txt"));

    // The fixed seed makes the log the same on each run of a given size.
    std::mt19937 rng(7);
    FixtureLog log;
    QList<QVariantList> qsos;
    const double first = DateValue::FromParts({1990, 1, 1});
    for (int i = 0; i < kQSOs; ++i) {
      // The station number alone decides the prefix, zone, group, grid, state and PFX; band, mode
      // and date vary by row. Station 345 is K345AB with P5, zone 26, EU-345 and TX in each of its
      // rows, which lets the worked-before queries rebuild matching keys from the number.
      const int station = int(rng() % kStations);
      const QString band = kBands[int(rng() % kBands.size())];
      qsos << QVariantList{callOf(station),
                           band,
                           kModes[int(rng() % kModes.size())],
                           first + i * (12'900.0 / kQSOs),
                           prefixOf(station % kEntities),
                           QString::number(station % 40 + 1),
                           iotaOf(station),
                           gridOf(station),
                           kStates[station % kStates.size()],
                           pfxOf(station),
                           14.025};
    }
    log.Values(QStringLiteral("QSOs"),
               QStringLiteral("Call Band Mode QSO_BEGIN DXCCPrefix CQZ IOTA GRIDSQUARE STATE PFX Freq"), qsos);
    QList<QVariantList> progress;
    for (int e = 0; e < kEntities; ++e) {
      QString bandModes;
      // The modulus of 5 stops short of the blanks in kCells, so each of the 44 positions holds a
      // letter.
      for (int i = 0; i < 44; ++i) bandModes += kCells[int(rng() % 5)];
      // The 15 cells are the columns from M160 to PSK, counted by hand: unlike in addProgress, the
      // number has to change along with the column list.
      progress << (QVariantList{prefixOf(e)} + cells(rng, 15) + QVariantList{bandModes});
    }
    log.Values(QStringLiteral("Progress"),
               QStringLiteral("Prefix M160 M80 M40 M30 M20 M17 M15 M12 M10 M6 M2 PHONE CW RTTY PSK BANDMODES"), progress);
    addProgress(log, rng, "WAZProgress", "ZONE", "MIXED M160 M80 M40 M30 M20 M17 M15 M12 M10 M6 SSB CW RTTY DIGITAL",
                40, [](int i) { return i + 1; });
    // Country codes and zones share one key column: rows 0 to 339 get "1" to "340", and rows 340
    // to 379 get "Z1" to "Z40".
    addProgress(log, rng, "MarathonProgress", "CODE", "MIXED M160 M80 M40 M20 M15 M10 SSB CW DIGITAL", kEntities + 40,
                [](int i) { return i < kEntities ? QString::number(i + 1) : QStringLiteral("Z%1").arg(i - kEntities + 1); });
    addProgress(log, rng, "IOTAProgress", "GROUP", "MIXED HF VHF", 1200, [](int i) { return iotaOf(i); });
    addProgress(log, rng, "VUCCProgress", "GRID", "M6 M2 CM70 SAT", 32'400, [](int i) { return gridOf(i); });
    addProgress(log, rng, "WASProgress", "STATE", "MIXED M160 M80 M40 M20 M15 M10 PHONE CW DIGITAL FT8", kStates.size(),
                [](int i) { return kStates[i]; });
    addProgress(log, rng, "WPXProgress", "PREFIX", "MIXED M160 M80 M40 M20 M15 M10 SSB CW DIGITAL", 5000,
                [](int i) { return QStringLiteral("K%1").arg(i); });
    OpenLog(log.Write(dir.path() + QStringLiteral("/Log.mdb")));
    // The constructor has no result to return, so a log that didn't open ends the program here
    // instead of letting the getters be timed without data.
    if (!LogOpen()) qFatal("the benchmark log did not open");
  }
};

// Built by the first call, not at program start, so registering the benchmarks costs nothing and
// the application object already exists. Later calls share the same open log.
Log& theLog() {
  static Log log;
  return log;
}

struct Question {
  // Kept as a bare pointer, so it must outlive the question; the tables below use string literals.
  const char* name;
  // The n-th question of its kind: keys, bands and modes vary with n.
  std::function<void(int n)> ask;
};

// n must not be negative, since the remainder would be too and would index before the list; run()
// counts up from 0.
QString band(int n) { return kBands[n % kBands.size()]; }
// The zone, Marathon, WAS and WPX band getters are asked in lower case, while GetBandProgress and
// GetBandModeProgress get the upper-case names.
QString lowerBand(int n) { return band(n).toLower(); }
QString mode(int n) { return kModes[n % kModes.size()]; }
QString zone(int n) { return QString::number(n % 40 + 1); }

const std::vector<Question>& statusGetters() {
  // Keys change with each n, but their cycles are linked. As 340 is a multiple of 10, a prefix
  // meets the same band each time: P3 goes with 30M. With six modes, P3 meets three: RTTY, SSB and
  // FT4.
  static const std::vector<Question> q{
      {"GetCountryProgress", [](int n) { benchmark::DoNotOptimize(GetCountryProgress(prefixOf(n % kEntities))); }},
      {"GetBandProgress", [](int n) { benchmark::DoNotOptimize(GetBandProgress(prefixOf(n % kEntities), band(n))); }},
      {"GetModeProgress", [](int n) { benchmark::DoNotOptimize(GetModeProgress(prefixOf(n % kEntities), mode(n))); }},
      {"GetBandModeProgress",
       [](int n) { benchmark::DoNotOptimize(GetBandModeProgress(prefixOf(n % kEntities), band(n), mode(n))); }},
      {"GetCQZoneProgress", [](int n) { benchmark::DoNotOptimize(GetCQZoneProgress(zone(n))); }},
      {"GetCQZoneBandProgress", [](int n) { benchmark::DoNotOptimize(GetCQZoneBandProgress(zone(n), lowerBand(n))); }},
      {"GetCQZoneModeProgress", [](int n) { benchmark::DoNotOptimize(GetCQZoneModeProgress(zone(n), mode(n))); }},
      {"CQZoneBandModeProgress",
       [](int n) { benchmark::DoNotOptimize(CQZoneBandModeProgress(zone(n), lowerBand(n), mode(n))); }},
      {"GetMarathonCountryProgress",
       [](int n) { benchmark::DoNotOptimize(GetMarathonCountryProgress(QString::number(n % kEntities + 1), {})); }},
      {"GetMarathonCountryBandProgress",
       [](int n) {
         // One is added because the codes in MarathonProgress start at "1": n = 339 asks for
         // "340", the last country row.
         benchmark::DoNotOptimize(GetMarathonCountryBandProgress(QString::number(n % kEntities + 1), {}, lowerBand(n)));
       }},
      {"GetMarathonCountryModeProgress",
       [](int n) {
         benchmark::DoNotOptimize(GetMarathonCountryModeProgress(QString::number(n % kEntities + 1), {}, mode(n)));
       }},
      {"GetMarathonZoneProgress",
       [](int n) { benchmark::DoNotOptimize(GetMarathonZoneProgress(QStringLiteral("291"), zone(n))); }},
      {"GetMarathonZoneBandProgress",
       [](int n) { benchmark::DoNotOptimize(GetMarathonZoneBandProgress(QStringLiteral("291"), zone(n), lowerBand(n))); }},
      {"GetMarathonZoneModeProgress",
       [](int n) { benchmark::DoNotOptimize(GetMarathonZoneModeProgress(QStringLiteral("291"), zone(n), mode(n))); }},
      {"GetIOTAProgress", [](int n) { benchmark::DoNotOptimize(GetIOTAProgress(iotaOf(n))); }},
      {"GetIOTACategoryProgress",
       [](int n) { benchmark::DoNotOptimize(GetIOTACategoryProgress(iotaOf(n), n % 2 ? QStringLiteral("HF") : QStringLiteral("VHF"))); }},
      {"GetVUCCBandProgress",
       [](int n) { benchmark::DoNotOptimize(GetVUCCBandProgress(gridOf(n * 7) + QStringLiteral("ab"), QStringLiteral("6m"))); }},
      {"GetWASProgress", [](int n) { benchmark::DoNotOptimize(GetWASProgress(kStates[n % kStates.size()])); }},
      {"GetWASBandProgress",
       [](int n) { benchmark::DoNotOptimize(GetWASBandProgress(kStates[n % kStates.size()], lowerBand(n))); }},
      {"GetWASModeProgress",
       [](int n) { benchmark::DoNotOptimize(GetWASModeProgress(kStates[n % kStates.size()], mode(n))); }},
      {"GetWPXProgress", [](int n) { benchmark::DoNotOptimize(GetWPXProgress(pfxOf(n * 13))); }},
      {"GetWPXBandProgress", [](int n) { benchmark::DoNotOptimize(GetWPXBandProgress(pfxOf(n * 13), lowerBand(n))); }},
      {"GetWPXModeProgress", [](int n) { benchmark::DoNotOptimize(GetWPXModeProgress(pfxOf(n * 13), mode(n))); }},
  };
  return q;
}

// Stations asked about: half of them in the log, half not.
int station(int n) { return n % 2 ? (n * 7919) % kStations : kStations + n; }

const std::vector<Question>& workedBeforeQueries() {
  // Each query derives its award key from the station number by the formula that filled the QSO
  // rows. An absent station therefore still asks about an award key that other stations can have
  // in the log.
  static const std::vector<Question> q{
      {"BandWorkedBefore",
       [](int n) {
         // For n = 1, s is 7919: the question is P99, K7919AB on 80M.
         const int s = station(n);
         benchmark::DoNotOptimize(BandWorkedBefore(prefixOf(s % kEntities), callOf(s), band(n), false, {}));
       }},
      {"ModeWorkedBefore",
       [](int n) {
         const int s = station(n);
         benchmark::DoNotOptimize(ModeWorkedBefore(prefixOf(s % kEntities), callOf(s), mode(n), false, {}));
       }},
      {"BandModeWorkedBefore",
       [](int n) {
         // For n = 2, s is 30002: the call is absent, yet its prefix P82 is one of the 340 in the
         // log. Band and mode follow n, here 40M and FT8.
         const int s = station(n);
         benchmark::DoNotOptimize(BandModeWorkedBefore(prefixOf(s % kEntities), callOf(s), band(n), mode(n), false, {}));
       }},
      {"CQZoneWorkedBefore",
       [](int n) {
         const int s = station(n);
         // The zone goes in as a number from 1 to 40, while the log rows and the zone getters
         // carry it as text.
         benchmark::DoNotOptimize(CQZoneWorkedBefore(callOf(s), std::int16_t(s % 40 + 1), false));
       }},
      {"CQZoneBandWorkedBefore",
       [](int n) {
         const int s = station(n);
         benchmark::DoNotOptimize(CQZoneBandWorkedBefore(callOf(s), std::int16_t(s % 40 + 1), band(n), false));
       }},
      {"CQZoneModeWorkedBefore",
       [](int n) {
         const int s = station(n);
         benchmark::DoNotOptimize(CQZoneModeWorkedBefore(callOf(s), std::int16_t(s % 40 + 1), mode(n), false));
       }},
      {"CQZoneBandModeWorkedBefore",
       [](int n) {
         const int s = station(n);
         benchmark::DoNotOptimize(CQZoneBandModeWorkedBefore(callOf(s), std::int16_t(s % 40 + 1), band(n), mode(n), false));
       }},
      {"IOTAWorkedBefore",
       [](int n) { const int s = station(n); benchmark::DoNotOptimize(IOTAWorkedBefore(callOf(s), iotaOf(s), false)); }},
      {"IOTACategoryWorkedBefore",
       [](int n) {
         const int s = station(n);
         benchmark::DoNotOptimize(IOTACategoryWorkedBefore(callOf(s), iotaOf(s), QStringLiteral("HF"), false));
       }},
      {"VUCCBandWorkedBefore",
       [](int n) {
         const int s = station(n);
         // Asks with the four-character grid just as the log stores it, and with all ten bands in
         // turn; GetVUCCBandProgress above gets a six-character grid and 6m alone.
         benchmark::DoNotOptimize(VUCCBandWorkedBefore(callOf(s), gridOf(s), band(n), false));
       }},
      {"WASWorkedBefore",
       [](int n) {
         const int s = station(n);
         // Indexed by the station, not by n, so that a logged station is asked about with its own
         // state: 7919 % 8 = 7 gives WY.
         benchmark::DoNotOptimize(WASWorkedBefore(callOf(s), kStates[s % kStates.size()], false));
       }},
      {"WASBandWorkedBefore",
       [](int n) {
         const int s = station(n);
         benchmark::DoNotOptimize(WASBandWorkedBefore(callOf(s), kStates[s % kStates.size()], band(n), false));
       }},
      {"WASModeWorkedBefore",
       [](int n) {
         const int s = station(n);
         benchmark::DoNotOptimize(WASModeWorkedBefore(callOf(s), kStates[s % kStates.size()], mode(n), false));
       }},
      {"WPXWorkedBefore",
       [](int n) { const int s = station(n); benchmark::DoNotOptimize(WPXWorkedBefore(callOf(s), pfxOf(s), false)); }},
      {"WPXBandWorkedBefore",
       [](int n) {
         const int s = station(n);
         // Station 30002 asks about K2, the prefix of stations 2, 5002 and so on, so an absent
         // call can still meet a prefix with QSOs.
         benchmark::DoNotOptimize(WPXBandWorkedBefore(callOf(s), pfxOf(s), band(n), false));
       }},
      {"WPXModeWorkedBefore",
       [](int n) {
         const int s = station(n);
         benchmark::DoNotOptimize(WPXModeWorkedBefore(callOf(s), pfxOf(s), mode(n), false));
       }},
  };
  return q;
}

void run(benchmark::State& state, const Question& question) {
  // Builds the log, if need be, before the loop starts the timer. Inside the loop it would count
  // as part of the first question.
  theLog();
  // Restarts at 0 on each call of this function, so each repetition asks the same sequence of
  // keys.
  int n = 0;
  for (auto _ : state) question.ask(n++);
}

void registerAll(const char* family, const std::vector<Question>& questions) {
  // Names come out as family/question, such as BM_StatusGetter/GetWASProgress, so a filter can
  // pick a whole family. Nine repetitions are run and their aggregates reported, not the single
  // runs.
  for (const Question& q : questions)
    benchmark::RegisterBenchmark((QByteArray(family) + '/' + q.name).constData(), run, q)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(9)
        ->ReportAggregatesOnly(true);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Registration has to come before RunBenchmarks, which can run just what is registered by then.
  registerAll("BM_StatusGetter", statusGetters());
  registerAll("BM_WorkedBefore", workedBeforeQueries());
  return bench_support::RunBenchmarks(argc, argv);
}
