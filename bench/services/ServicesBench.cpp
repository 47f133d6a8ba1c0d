// The services' share of recording a spot (an alarm's announcement composed
// and queued, its e-mail composed and queued) and the spot-rate recount over
// a full hour. Last lines: the medians as name=value.
#include "bench/support/BenchmarkGoals.h"
#include "common/ErrorLog.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/Options.h"
#include "common/UTC.h"
#include "filters/FilterWindows.h"
#include "services/SpotServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Runs two measurements against one shared fixture: raising an alarm through both services, and
// recounting the spot-rate statistics. F() builds the fixture at its first call, and the
// benchmarks and the median loops in main then work on that same instance, so queue contents and
// statistics carry over from one to the next. The registered benchmarks run first; main then times
// the same two calls by hand and prints their medians. Mail goes to a transport that answers at
// once, which keeps the network out of the figures.
struct NoMail : MailTransport {
  // The callback runs before send returns, with a default-constructed result, so a caller must be
  // ready for completion inside its own call.
  void send(const MailMessage&, std::function<void(const MailResult&)> done) override { done({}); }
};

// A program folder of its own with a sound folder, every filter box ticked,
// and the spot-rate ring filled with 8000 entries of the last hour.
struct Fixture {
  // Members are destroyed in reverse order: the services go before the transport they were given a
  // pointer to, and the folder goes last.
  QTemporaryDir dir;
  NoMail mail;
  std::unique_ptr<SpotServices> services;
  AudioAlarm audio;
  EmailAlarm email;

  Fixture() {
    // Set before Common is initialised, so that settings go into the temporary folder and not into
    // the user's own configuration.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    Common::ProgramInfo info;
    info.productName = QStringLiteral("Harnwick");
    info.programFolder = dir.filePath(QStringLiteral("home"));
    info.logFileName = QStringLiteral("ErrorLog.txt");
    const QString sounds = info.programFolder + QStringLiteral("/Sounds");
    QDir().mkpath(sounds + QStringLiteral("/Alphanumerics"));
    // Opening for writing creates each file and the destructor closes it, so the sounds exist by
    // name but hold no data.
    for (const char* f : {"DX!.wav", "VP8.wav", "20M.wav", "CW.wav", "zone.wav", "LotW.wav"}) {
      QFile file(sounds + QLatin1Char('/') + QLatin1String(f));
      file.open(QIODevice::WriteOnly);
    }
    Common::SetProgram(info);
    Common::Initialize();
    const auto option = [](const OptionKey& key, const QString& v) { Options::Set(key, v); };
    option(OptionKeys::AlarmPathname, sounds + QStringLiteral("/DX!.wav"));
    option(OptionKeys::SoundFolder, sounds);
    option(OptionKeys::AlphanumericsFolder, sounds + QStringLiteral("/Alphanumerics"));
    option(OptionKeys::AudioAnnounceInfo, QStringLiteral("1"));
    option(OptionKeys::AudioAnnounceCallsign, QStringLiteral("1"));
    option(OptionKeys::AudioFlagLotW, QStringLiteral("1"));
    option(OptionKeys::EmailToAddress, QStringLiteral("op@example.org"));
    for (int i = 0; i <= 98; ++i) FilterWindows::Mode().SetCheck(i, true);
    for (int i = 0; i <= 8; ++i) FilterWindows::Origin().SetCheck(i, true);
    for (int i = 0; i <= 7; ++i) FilterWindows::Cont().SetCheck(i, true);
    for (int i = 0; i < 22; ++i) FilterWindows::Band().SetSpotCheck(i, true);
    services = std::make_unique<SpotServices>(nullptr, &mail);
    SpotRateStatistics& stats = services->statistics();
    stats.InitializeSpotStatistics();
    const double now = UTC::CurrentTime();
    // Times are in days, hence the 1440 minutes. Entries run from oldest to newest: slot 0 lies 59
    // minutes back, and with 8000 slots the last lies about 0.4 seconds back, so all fall within
    // the hour.
    for (int i = 0; i < SpotRateStatistics::kSlots; ++i)
      stats.TrackSpotStatistics(QStringLiteral("K%1").arg(i), now - (59.0 - i * 59.0 / SpotRateStatistics::kSlots) / 1440.0,
                                std::int16_t(1 + i % 11), std::int16_t(i % 5), std::int16_t(1 + i % 8), std::int16_t(1 + i % 7));
    audio.callsign = QStringLiteral("VP8XX");
    audio.dxccPrefix = QStringLiteral("VP8");
    audio.band = QStringLiteral("20M");
    audio.mode = QStringLiteral("CW");
    audio.lotw = true;
    audio.frequency = QStringLiteral("14025");
    email.callsign = QStringLiteral("VP8XX");
    email.dxccPrefix = QStringLiteral("VP8");
    email.band = QStringLiteral("20M");
    email.mode = QStringLiteral("CW");
    email.frequency = QStringLiteral("14,025.0");
  }

  void alarm() {
    services->audioAlarm(audio);
    services->emailAlarm(email);
    // Keep both queues from filling: their timers do not run here.
    if (services->announcementQueue().waiting() > AnnouncementQueue::kSize - 32) services->announcementQueue().Initialize();
    // Emptying happens inside the timed body, but only when fewer than two places or so remain, so
    // the median barely sees it.
    if (services->mail().waiting() > MailQueue::kSize - 2) services->mail().Initialize();
  }
};

// Built at the first call and not during static initialisation, because the fixture needs the
// QCoreApplication that main creates first.
Fixture& F() {
  static std::unique_ptr<Fixture> f = std::make_unique<Fixture>();
  return *f;
}

void BM_AlarmDecision(benchmark::State& state) {
  for (auto _ : state) F().alarm();
}
BENCHMARK(BM_AlarmDecision)->Unit(benchmark::kMicrosecond);

void BM_StatisticsRefresh(benchmark::State& state) {
  for (auto _ : state) F().services->statistics().UpdateSpotStatistics();
  state.counters["bandTotal"] = F().services->statistics().bandTotal();
}
BENCHMARK(BM_StatisticsRefresh)->Unit(benchmark::kMillisecond);

// Times each run separately and picks the middle one, so a few slow runs don't shift the result.
// Only the middle element is put in its sorted place: 2001 runs give index 1000, with 1000 values
// on either side. At least one run is required.
template <class Body>
double MedianMicroseconds(int runs, Body body) {
  std::vector<double> t;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    body();
    t.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  std::nth_element(t.begin(), t.begin() + runs / 2, t.end());
  return t[size_t(runs / 2)];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int code = bench_support::RunBenchmarks(argc, argv);
  const double alarm = MedianMicroseconds(2001, [] { F().alarm(); });
  const double refresh = MedianMicroseconds(201, [] { F().services->statistics().UpdateSpotStatistics(); });
  std::printf("alarm_decision_median_us=%.1f\n", alarm);
  // The helper returns microseconds, and this line reports milliseconds.
  std::printf("statistics_refresh_median_ms=%.3f\n", refresh / 1000.0);
  return code;
}
