/*
 * Lays down everything the main window reads at start inside a temporary home. Build creates the
 * home first, because every path below comes from it, then writes the entity database, the log and
 * the spot database, stopping at the first one that reports failure, and stores the settings last.
 * The log and the spots share the band and mode tables but draw their callsigns from separate
 * ranges of Call, so no spotted station is in the log. The fixture owns the home and has to
 * outlive the program that runs on it.
 */
#pragma once

// A program folder as an operator's machine has it, for the main window's
// benches: the entity database built from the country files, a spot database
// of `entries` entries over the last two days, a log of `qsos` QSOs with every
// award table, and settings that ask nothing at start.

#include "bench/support/BenchSize.h"
#include "common/Settings.h"
#include "common/UTC.h"
#include "platform/Database.h"
#include "platform/DateValue.h"
#include "platform/Transaction.h"
#include "reference/RefDataBuilder.h"
#include "spotdb/SpotDatabaseStore.h"
#include "support/FixtureLog.h"
#include "support/TempHome.h"

#include <QDir>
#include <QString>

#include <cstdio>
#include <memory>

namespace bench_support {

// Call and writeLog index this table with a literal 40, so its length has to stay at 40. No entry
// ends in a digit, which keeps prefix and appended digit apart and the callsigns distinct.
inline const char* const kPrefixes[] = {"DL", "F",  "G",  "I",  "EA", "OH", "SM",  "JA", "VK", "ZL", "PY", "LU", "K",  "W",
                                        "N",  "VE", "UA", "ZS", "5B", "4X", "YB",  "HS", "VU", "BY", "CE", "XE", "CT", "ON",
                                        "PA", "OK", "SP", "HA", "YO", "LZ", "SV",  "9A", "OE", "HB", "LA", "OZ"};
inline const char* const kBands[] = {"40M", "20M", "17M", "15M", "10M"};
// Lower band edges in kHz, parallel to kBands: one index has to serve both.
inline const double kBandBase[] = {7000, 14000, 18068, 21000, 28000};
inline const char* const kModes[] = {"CW", "SSB", "FT8", "RTTY"};

// A distinct callsign for each n below 40 * 10 * 26^3.
inline QString Call(int n) {
  // Splits n into mixed-radix digits: 1000000 gives p 0, digit 0 and rest 2500, whose letters are
  // 3, 18 and 4, hence DL0DSE.
  const int p = n % 40, digit = (n / 40) % 10, rest = n / 400;
  return QString::fromLatin1(kPrefixes[p]) + QString::number(digit) + QChar('A' + rest / 676 % 26) +
         QChar('A' + rest / 26 % 26) + QChar('A' + rest % 26);
}

class ProgramFolderFixture {
 public:
  bool Build(int entries, int qsos) {
    home_ = std::make_unique<testing_support::TempHome>();
    const QString dbs = home_->programFolder() + QStringLiteral("/Databases");
    QDir().mkpath(dbs);
    const auto built = RefDataBuilder::BuildEntityDatabase(QStringLiteral("/usr/share/hamradio-files/cty.csv"),
                                                           QStringLiteral("/usr/share/hamradio-files/cty.dat"),
                                                           dbs + QStringLiteral("/DXCC.mdb"));
    if (!built.ok) return fail("entity database", built.error);
    if (!writeLog(qsos)) return false;
    if (!writeSpots(dbs + QStringLiteral("/Spots.mdb"), entries)) return false;
    set("General", "Callsign", QStringLiteral("K1ABC"));
    set("General", "OperatorLocation", QStringLiteral("1"));
    set("General", "WAZMixedRecompute", QStringLiteral("-1"));
    // A location, so that no first-run grid square is asked for.
    for (const auto& [key, value] : {std::pair{"LatDeg", "42"}, {"LatMin", "30"}, {"LonDeg", "71"}, {"LonSign", "-1"}})
      set("QTH", key, QLatin1String(value));
    set("Configuration", "LogMode", QStringLiteral("2"));
    set("Configuration", "FixedLogPathname", logPath());
    set("Spot", "SpotDatabasePathname", dbs + QStringLiteral("/Spots.mdb"));
    return true;
  }

  // Writes under the main program's own product name; the award settings in writeLog go under
  // another one and so bypass this helper.
  static void set(const char* section, const char* key, const QString& value) {
    Common::SaveSetting(QStringLiteral("Harnwick"), QLatin1String(section), QLatin1String(key), value);
  }
  // Dereferences home_, so it may be called only once Build has created the home.
  QString logPath() const { return home_->path() + QStringLiteral("/Station.mdb"); }

 private:
  // Returns false so that a caller can report and give up in one statement.
  static bool fail(const char* what, const QString& detail = {}) {
    std::fprintf(stderr, "bench: %s %s\n", what, qPrintable(detail));
    return false;
  }

  bool writeLog(int qsos) {
    QList<QVariantList> rows;
    // Callsigns repeat after 30,000 QSOs. As 30,000 is a multiple of 40, i % 40 still picks the
    // prefix the callsign begins with after the wrap. Days stop at 28, so each date is valid in
    // every month.
    for (int i = 0; i < qsos; ++i)
      rows.push_back({Call(i % 30000), QString::fromLatin1(kBands[i % 5]).toLower(), QString::fromLatin1(kModes[i % 4]),
                      DateValue::FromParts({2000 + i % 25, 1 + i % 12, 1 + i % 28, 0, 0, 0}),
                      QString::fromLatin1(kPrefixes[i % 40]), QString::number(1 + i % 40)});
    QStringList progress;
    for (const char* p : kPrefixes) progress << QString::fromLatin1(p) + QStringLiteral(" W F V W");
    testing_support::FixtureLog log;
    log.Values(QStringLiteral("QSOs"), QStringLiteral("Call Band Mode QSO_BEGIN DXCCPrefix CQZ"), rows)
        .Rows(QStringLiteral("Progress"), QStringLiteral("Prefix M20 M40 CW PHONE"), progress)
        .AllAwardTables()
        .Write(logPath());
    for (const char* key : {"WAZMixedAward", "WASAward", "WPXAward", "WAZBandAward20M"})
      Common::SaveSetting(QStringLiteral("Vantrell"), QStringLiteral("Award"), QLatin1String(key), QStringLiteral("1"));
    return true;
  }

  static bool writeSpots(const QString& path, int entries) {
    if (!SpotDatabaseModule::CreateSpotDatabase(path)) return fail("spot database not created");
    Jet::Database db = Jet::Database::Open(path);
    // One transaction spans all the inserts, so the rows are committed together and not one by
    // one.
    Jet::Transaction t(db);
    const double now = UTC::CurrentTime();
    for (int i = 0; i < entries; ++i) {
      // Received a little before now at the latest, so fresh spots sort after them.
      const double last = now - 2.0 + 1.99 * i / entries;
      // Picks name and frequency together: entry 7 gets index 2, so 17M and 18068 + 10 + 7 =
      // 18085.
      const int b = i % 5;
      // The eight placeholders are filled in order by the list below. The entity is DL for every
      // row, whatever prefix the callsign has, and [Index] counts up from 1.
      db.Execute(QStringLiteral("INSERT INTO Spots (Callsign, DXCCPrefix, Frequency, FirstTime, LastTime, SpotTime, Source, "
                                "Notes, Network, Band, Mode, Submode, Origin, [Index], Needed, CountryProgress, "
                                "BandProgress, ModeProgress, DXGrid, DXGridSource, Hidden, LotW, eQSL, SpotCount) "
                                "VALUES (?, 'DL', ?, ?, ?, ?, 'W3LPL', 'CQ', 'DXC', ?, ?, '', 'EU', ?, '', 'W', 'F', "
                                "'F', '', '', 'N', 'N', 'N', 1)"),
                 {Call(1000000 + i % 200000), kBandBase[b] + 10 + (i % 50), last, last, last,
                  QString::fromLatin1(kBands[b]), QString::fromLatin1(kModes[i % 4]), i + 1});
    }
    t.Commit();
    db.Close();
    return true;
  }

  // Empty until Build runs; a further Build replaces the home with a new one.
  std::unique_ptr<testing_support::TempHome> home_;
};

}  // namespace bench_support
