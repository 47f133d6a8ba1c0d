/*
 * Builds a throwaway spot database and brings the filter modules to a known state for the
 * benchmarks that include it. The first call of fixture() runs the Fixture constructor, which
 * redirects the settings, sets up the program folder and modules, writes and opens the database,
 * and last ticks the filter boxes. That order matters, as the later steps work on what the earlier
 * ones put in place. Much of the result is global state of the modules, so benchmarks in one
 * process share it, and a filter one applies stays in force for the next.
 */
#pragma once

// A spot database of 200,000 entries spread over the last 200 minutes, in a
// program folder and settings store of their own, opened with every filter
// window loaded and a typical band, mode and age selection.

#include "bench/support/BenchSize.h"
#include "common/ErrorLog.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/Options.h"
#include "common/UTC.h"
#include "filters/DisplayFilter.h"
#include "filters/DisplayRefresh.h"
#include "filters/FilteredSpotDisplay.h"
#include "filters/FilterSettings.h"
#include "filters/FilterWindows.h"
#include "mainwindow/RowStyle.h"
#include "platform/Database.h"
#include "platform/Transaction.h"
#include "reference/ModeTables.h"
#include "spotdb/SpotDatabaseStore.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include <random>

namespace {

const int kEntries = bench_support::Size(200000, 2000);
// fill() picks from these three lists with fixed divisors of 10, 5 and 6, so a change in a list's
// length needs the matching divisor changed too.
const char* const kBands[] = {"160M", "80M", "40M", "30M", "20M", "17M", "15M", "12M", "10M", "6M"};
const char* const kModes[] = {"CW", "SSB", "FT8", "RTTY", "FT4"};
const char* const kConts[] = {"NA", "EU", "AS", "SA", "AF", "OC"};

// Holds what must live as long as the benchmarks run: the temporary folder with the database in
// it, and the options object whose address is given to Options::SetCurrent.
struct Fixture {
  QTemporaryDir dir;
  OptionsModel options;

  Fixture() {
    // Set before any module starts, so that settings located through XDG_CONFIG_HOME land in the
    // temporary folder and leave the user's own configuration alone.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    Common::ProgramInfo info;
    info.productName = QStringLiteral("Harnwick");
    info.programFolder = dir.filePath(QStringLiteral("home"));
    info.logFileName = QStringLiteral("ErrorLog.txt");
    QDir().mkpath(info.programFolder + QStringLiteral("/Databases"));
    Common::SetProgram(info);
    Common::Initialize();
    SpotDatabaseModule::InitializeModeArrays();
    options.defineTextBox(QStringLiteral("AgeFilterDuration"), QStringLiteral("60"));
    options.defineOptionGroup(QStringLiteral("NeedFilterMode"), {0, 1}, 1);
    Options::SetCurrent(&options);
    SpotDatabaseModule::InstallDisplayFiltering();
    // Static because only its address is handed over; a plain local would be gone when the
    // constructor returns.
    static FilteredSpotDisplay filtering;
    SpotDatabaseModule::SetDisplayFiltering(&filtering);
    SpotDatabaseUI::InstallGridRowStyles();

    const QString path = info.programFolder + QStringLiteral("/Databases/Spots.mdb");
    SpotDatabaseModule::CreateSpotDatabase(path);
    // fill() works through a connection of its own and closes it before the store opens the same
    // file below.
    fill(path);
    Options::Set(OptionKeys::SpotDatabasePathname, path);
    SpotDatabaseModule::OpenSpotDatabase(path);
    SpotDatabaseModule::LoadSpotFilterParameters();

    // A typical selection: four bands, four modes, the age filter on.
    BandFilterUI& band = FilterWindows::Band();
    band.SetIgnoreSpotCheck(true);
    // Writes every box, not just the four wanted, so nothing left ticked by the loaded parameters
    // survives. The filter string is then built once, after the last box is set.
    for (int b = 0; b < BandFilterUI::kBands; ++b) band.SetSpotCheck(b, b == 3 || b == 5 || b == 7 || b == 9);
    band.SetIgnoreSpotCheck(false);
    SpotDatabaseModule::UpdateBandFilterString();
    CheckFilterUI& mode = FilterWindows::Mode();
    mode.SetIgnore(true);
    for (int m = 0; m < mode.Count(); ++m) mode.SetCheck(m, m == 1 || m == 4 || m == 5 || m == 84);
    mode.SetIgnore(false);
    SpotDatabaseModule::UpdateModeFilterString();
    FilterWindows::Panel().SetAgeFilterCheck(true);
  }

  // One transaction spans all the inserts, which spares a commit per row. The fixed seed gives the
  // same calls, bands and flags on each run; only the times move, since they are counted back from
  // now.
  static void fill(const QString& path) {
    Jet::Database db = Jet::Database::Open(path);
    Jet::Transaction t(db);
    std::mt19937 rng(11);
    const double now = UTC::CurrentTime();
    for (int i = 0; i < kEntries; ++i) {
      // The order of the draws is part of the data: adding, dropping or moving an rng() call
      // changes every value after it, and results no longer compare with earlier runs.
      const int band = int(rng() % 10), mode = int(rng() % 5), cont = int(rng() % 6);
      // Times are in days, hence the division by the 86,400 seconds of a day. A draw of 6000 puts
      // the entry 100 minutes back; the largest, 11999, just under 200.
      const double last = now - double(rng() % 12000) / 86400.0;
      // Callsigns come from 40,000 numbers, so 200,000 entries average five per station. In the
      // conditional values a remainder of 0 selects the rarer case: rng() % 50 tags about one
      // entry in fifty. Index is bracketed because it is a reserved word in SQL.
      db.Execute(QStringLiteral("INSERT INTO Spots (Callsign, DXCCPrefix, Frequency, FirstTime, LastTime, SpotTime, Source, "
                                "Band, Mode, Cont, EU, Hidden, LotW, eQSL, BFA, ODX, OMDX, [Index], CountryProgress, "
                                "BandProgress, BandSought, Needed, Tags) VALUES (?, 'K', ?, ?, ?, ?, 'N0SPT', ?, ?, ?, 'Y', "
                                "'N', ?, ?, 'Y', 500, 24902, ?, ?, 'W', 'Y', ?, ?)"),
                 {QStringLiteral("K%1X").arg(rng() % 40000), 1800.0 + band * 3000 + double(rng() % 300), last, last, last,
                  QString::fromLatin1(kBands[band]), QString::fromLatin1(kModes[mode]), QString::fromLatin1(kConts[cont]),
                  rng() % 3 ? QStringLiteral("N") : QStringLiteral("Y"), rng() % 4 ? QStringLiteral("N") : QStringLiteral("A"),
                  i + 1, rng() % 5 ? QStringLiteral("F") : QStringLiteral("U"), rng() % 7 ? QString() : QStringLiteral("DJ"),
                  rng() % 50 ? QString() : QStringLiteral("<DXPED>")});
    }
    t.Commit();
    db.Close();
  }
};

Fixture& fixture() {
  static std::unique_ptr<Fixture> f = std::make_unique<Fixture>();
  return *f;
}

}  // namespace
