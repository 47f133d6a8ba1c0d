// Spot intake on a corpus of cluster spot lines made for this benchmark: 1,200
// lines from every band the sub-band plan knows, with the notes spotters
// write (modes, splits, QSX notations, signal reports, grids, references).
// BM_ParseLine tokenizes a line and reads its notes; BM_EnqueueSpot queues
// the spot of a line through the repeat test and pre-filters that check
// every rule.

#include "common/ErrorLog.h"
#include "common/LocaleInfo.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "intake/Prefilter.h"
#include "intake/SpotLineTokenizer.h"
#include "intake/SpotNotesParser.h"
#include "intake/SpotQueue.h"
#include "reference/ModeTables.h"
#include "reference/SubBandTable.h"

#include <QCoreApplication>
#include <QHash>
#include <QStringList>
#include <QTemporaryDir>

#include "bench/support/BenchmarkGoals.h"

#include <benchmark/benchmark.h>

namespace {

struct Line {
  QString text;
  QString band;  // the line handler's sub-band lookup, done before the notes are read
  SpotQueueEntry spot;
};

const char* const kCalls[] = {"DL1ABC",  "JA1XYZ",   "VK2ABC/P", "KH6/W1ABC", "G4ABC/M", "UA9ABC",   "PY2XYZ",
                              "3D2AB",   "EA8/DL1AB", "VE3ABC",  "ZL2ABC",    "4U1UN",   "K1ABC",    "F5XYZ",
                              "9A2AA",   "OH2BH",    "W6WX",     "LU4AA",     "JA2IGY",  "5Z4B",     "Z32XX",
                              "VP8ABC",  "A61AB",    "HS0ZZZ",   "CE3XYZ",    "TF3AB",   "OX3XR",    "ZS6DN"};
const char* const kSpotters[] = {"N0CALL",  "K3LR-#", "DL8LAS-#", "W3LPL",   "OH6BG-@", "G3ABC", "JA1YXP-2",
                                 "VE7CC",   "EA5WU",  "S50ABC-#", "VK3TZ",   "PY1NB",   "KM3T",  "ON4KST"};
const double kFreqs[] = {1822.0,  1840.5,  3505.0,  3573.0,  3650.5,  5357.0,  7003.5,  7041.0,  7074.0,
                         7155.0,  10106.0, 10136.0, 14003.0, 14025.5, 14074.0, 14080.0, 14100.0, 14195.0,
                         14250.0, 18078.0, 18100.0, 18110.0, 21013.0, 21074.0, 21150.0, 21295.0, 24893.0,
                         24915.0, 28018.0, 28074.0, 28200.0, 28495.0, 50313.0, 144174.0};
const char* const kNotes[] = {"CW UP 2",           "FT8 -12 dB",        "UP 5 QRZ",         "QSX 14.025",
                              "tnx qso 599",        "PSK31 CQ",          "RTTY UP",           "SSB UP 10",
                              "1.5 UP 599",         "UP 500 HZ",         "FN42>JO22",         "heard in JO22",
                              "POTA K-1234",        "IOTA EU-005",       "SOTA W7W/LC-001",   "VARA FM 9600",
                              "DN 2 QSX 7.150",     "CQ TEST",           "SIMPLEX",           "NOT SIMPLEX pse",
                              "Fox F/H",            "QSX +2",            "ON 25.5",           "CW 24 dB 28 WPM CQ",
                              "AMTOR-FEC",          "USB 59 tnx",        "DX0DX/P fm FN42ab", "",
                              "up 1-2",             "QRX 5 min",         "JT65B -20 dB",      "UP2 lsn",
                              "MSK144 ms",          "WSPR",              "NPOTA NP01",        "DN14010"};

QString pad(const QString& text, int width) { return text + QString(qMax(0, int(width - text.size())), QLatin1Char(' ')); }

// The corpus, in the layout cluster nodes send: "DX de SPOTTER:" then the
// frequency right-aligned, the callsign, 30 columns of notes and the time.
const std::vector<Line>& corpus() {
  static const std::vector<Line> lines = [] {
    std::vector<Line> v;
    const int calls = std::size(kCalls), spotters = std::size(kSpotters), freqs = std::size(kFreqs),
              notes = std::size(kNotes);
    for (int i = 0; i < 1200; ++i) {
      const QString call = QLatin1String(kCalls[(i * 7) % calls]);
      const QString spotter = QLatin1String(kSpotters[(i * 5 + i / 28) % spotters]);
      const double freq = kFreqs[(i * 11 + i / 34) % freqs];
      const QString note = QLatin1String(kNotes[(i * 13 + i / 36) % notes]);
      const QString time = QStringLiteral("%1%2Z").arg(10 + i / 60 % 10, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0'));
      Line l;
      l.text = pad(QStringLiteral("DX de ") + spotter + QLatin1Char(':'), 15) +
               QStringLiteral("%1").arg(QString::number(freq, 'f', 1), 9) + QStringLiteral("  ") + pad(call, 13) +
               pad(note, 31) + time;
      SpotQueueEntry& s = l.spot;
      s.Callsign = call;
      s.Freq = QString::number(freq, 'f', 1);
      s.SpotTime = time;
      s.SpotDate = QStringLiteral("2026-12-14");
      s.Source = spotter;
      s.Net = QStringLiteral("Cluster 1");
      s.Band = ClusterModule::GetBandNameForFreq(freq);
      l.band = s.Band;
      s.Mode = QStringLiteral("CW");
      s.Origin = QStringLiteral("EU");
      s.Notes = note;
      s.SourceGrid = (i % 3) ? QString() : QStringLiteral("jo22AB");
      v.push_back(l);
    }
    return v;
  }();
  return lines;
}

void BM_ParseLine(benchmark::State& state) {
  const std::vector<Line>& lines = corpus();
  std::size_t i = 0;
  TelnetParseRecord rec;
  for (auto _ : state) {
    ClusterModule::Parse(lines[i].text, ClusterModule::kSpotLineMode, rec);
    const double freq = rec.Token[4].toDouble();
    const NotesParseResult r = ClusterModule::ParseNotes(freq, lines[i].band, rec, 6, rec.TokenCount);
    benchmark::DoNotOptimize(r);
    if (++i == lines.size()) i = 0;
  }
}
BENCHMARK(BM_ParseLine)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_EnqueueSpot(benchmark::State& state) {
  const std::vector<Line>& lines = corpus();
  // Every rule on: skimmer, web-service and callsign tests, band, mode,
  // region, station location and beacons; a few boxes checked.
  auto& o = PrefilterModule::Options();
  o = {};
  o.Enable = o.IgnoreDXSummitSpot = o.IgnoreInvalidCallSpot = o.NCDXFBeacons = true;
  o.Band[21] = o.Mode[11] = o.Origin[0] = o.Cont[8] = true;
  PrefilterModule::UpdatePrefilteringStatus();
  std::size_t i = 0, queued = 0;
  SpotDatabaseModule::InitializeSpotQueue();
  for (auto _ : state) {
    SpotQueueEntry s = lines[i].spot;
    SpotDatabaseModule::EnqueueSpot(s);
    if (++i == lines.size()) i = 0;
    if (++queued == 500) {  // a dequeue empties the ring now and then
      state.PauseTiming();
      SpotDatabaseModule::InitializeSpotQueue();
      queued = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_EnqueueSpot)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);  // the queue's timers
  QTemporaryDir dir;
  Common::ProgramInfo info;
  info.productName = QStringLiteral("Harnwick");
  info.programFolder = dir.path();
  info.logFileName = QStringLiteral("ErrorLog.txt");
  Common::SetProgram(info);
  LocaleInfo::Initialize(LocaleInfo::FactsOf(QLocale(QLocale::English, QLocale::UnitedStates)));
  Common::Initialize(dir.path() + QStringLiteral("/ErrorLog.txt"));
  ClusterModule::SetSubBandPathname(QStringLiteral(HARNWICK_SHARE_DIR "/BandModes.txt"));
  ClusterModule::LoadBandModeData();
  SpotDatabaseModule::InitializeBeaconFreqs();
  // The options as the running program holds them: in memory.
  Options::Set(OptionKeys::ModeFromNotes, true);
  Options::Set(OptionKeys::ExtractSNR, true);
  SpotDatabaseModule::InitializeIntake();
  return bench_support::RunBenchmarks(argc, argv);
}
