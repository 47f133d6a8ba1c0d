// What the running program stores in the entry of a spot it recorded: the
// need category the grid shows, the signal reports it captured, an entity
// override's fields, the notes, and the operator's own grid square.
#include "InputBoxAnswer.h"
#include "ProgramRun.h"

#include "common/Settings.h"
#include "filters/SpotDisplayModel.h"
#include "mainwindow/SpotNeed.h"
#include "platform/Database.h"
#include "platform/Recordset.h"
#include "reference/ReferenceDatabases.h"
#include "spotdb/SpecialCallDatabase.h"
#include "spotdb/SpotFields.h"

#include <QLineEdit>
#include <QTest>

#include <cmath>
#include <cstdio>

namespace {

class RecordedEntryRunTest : public ProgramRun {
 protected:
  // A 20 m CW spot of the callsign from W3LPL at the current minute.
  static SpotQueueEntry spot(const char* call, const char* notes = "tnx qso", const char* freq = "14025.0") {
    SpotQueueEntry s = recentSpot(QLatin1String(call), QLatin1String(freq));
    s.Notes = QLatin1String(notes);
    if (QLatin1String(freq).startsWith(QLatin1Char('7'))) s.Band = QStringLiteral("40M");
    return s;
  }
  // The spot queued; true once the file holds `entries` entries of its callsign.
  ::testing::AssertionResult recorded(SpotQueueEntry s, int entries = 1) const {
    const char* call = nullptr;
    const QByteArray name = s.Callsign.toLatin1();
    call = name.constData();
    SpotDatabaseModule::EnqueueSpot(s);
    if (QTest::qWaitFor([&] { return stored(call, "Callsign").size() >= entries; }, 15000))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << call << " never recorded\n" << logTail();
  }
  // The field of each entry of the callsign in the file, oldest first, read by a connection of the test's own.
  QStringList stored(const char* call, const char* field) const {
    Jet::Database own = Jet::Database::Open(spotPath(), {.readOnly = true});
    Jet::Recordset r = own.OpenRecordset(
        QStringLiteral("SELECT * FROM Spots WHERE Callsign = '%1' ORDER BY [Index]").arg(QLatin1String(call)),
        Jet::RecordsetType::Snapshot);
    QStringList values;
    for (; !r.Eof(); r.MoveNext()) {
      const QVariant v = r.Value(QLatin1String(field));
      values << (v.isNull() ? QStringLiteral("(null)") : v.toString());
    }
    return values;
  }
  QString storedOnce(const char* call, const char* field) const { return stored(call, field).value(0, QStringLiteral("(none)")); }
  // A reference database of the kind in the program folder holding these rows of its table, and
  // the entity-lookup application's setting that names it.
  QString referenceDatabase(ReferenceDatabases::Kind kind, const char* file, const char* table, const char* section,
                            const QList<QVariantMap>& rows) const {
    const QString path = databases() + QLatin1Char('/') + QLatin1String(file);
    Jet::Database db = ReferenceDatabases::Create(kind, path);
    Jet::Recordset rs = db.OpenRecordset(QLatin1String(table), Jet::RecordsetType::Table);
    for (const QVariantMap& row : rows) {
      rs.AddNew();
      for (auto it = row.cbegin(); it != row.cend(); ++it) rs.SetValue(it.key(), it.value());
      rs.Update();
    }
    rs.Close();
    db.Close();
    Common::SaveSetting(QStringLiteral("Orlisk"), QLatin1String(section), QLatin1String(section) + QStringLiteral("Pathname"),
                        path);
    return path;
  }
  // An override of the callsign's entity, with its first grid and its summit.
  static QVariantMap overrideRow(const char* call, const char* grid, const char* summit = "") {
    return {{"Callsign", call}, {"EntityCode", "339"}, {"Location", "Japan"}, {"CQ", "25"}, {"ITU", "45"},
            {"Continent", "AS"}, {"Grid1", grid},     {"SOTA", summit},      {"StartDate", ""}, {"EndDate", ""},
            {"Valid", "Y"}};
  }
  // The category the grid judges for the callsign's stored entry, from its fields as stored.
  int gridCategory(const char* call) const {
    Jet::Database own = Jet::Database::Open(spotPath(), {.readOnly = true});
    Jet::Recordset r = own.OpenRecordset(
        QStringLiteral("SELECT * FROM Spots WHERE Callsign = '%1'").arg(QLatin1String(call)), Jet::RecordsetType::Snapshot);
    return SpotDatabaseUI::SpotGridNeed([&r](int field) { return SpotDatabaseModule::GetSpotFieldText(r, field); });
  }
};

}  // namespace

// The stored category is the one the grid colours the entry by (and the one
// WSJT-X and the bandspread are given), judged against the log with the
// entry's award letters and its worked-before flags.
TEST_F(RecordedEntryRunTest, TheStoredNeedCategoryIsTheOneTheGridShows) {
  QFile::remove(logPath());
  testing_support::FixtureLog()
      .Rows(QStringLiteral("QSOs"), QStringLiteral("Call Band Mode QSO_BEGIN DXCCPrefix CQZ"),
            {QStringLiteral("DL1ABC 20M CW 2021-03-04 DL 14"), QStringLiteral("VK3AA 20M CW 2021-03-04 VK 30"),
             QStringLiteral("DL7LB 20M CW 2021-03-04 DL 14")})
      .Rows(QStringLiteral("Progress"), QStringLiteral("Prefix M20 CW"), {QStringLiteral("DL W W"), QStringLiteral("VK V V")})
      .Write(logPath());
  setting("Configuration", "LeaderboardStartDate", QStringLiteral("2022-01-01"));
  ASSERT_TRUE(start());
  // Leaderboard stations on the special-callsign list, as the operator adds them.
  for (const char* call : {"DL5LB", "DL7LB"})
    SpotDatabaseModule::SpecialCallDatabase().Execute(
        QStringLiteral("INSERT INTO Callsigns (Callsign, Tag, Tags, Expires) VALUES ('%1', '', 'LEADERBOARD', '')").arg(QLatin1String(call)));
  SpotDatabaseModule::InvalidateSpecialCallsCache();
  const struct {
    const char* call;
    int category;
  } cases[] = {
      {"DL1ABC", 2},   // worked before on a worked entity: unneeded
      {"DL2XYZ", 1},   // a worked, unconfirmed entity not worked before
      {"VK2DEF", 3},   // a verified entity
      {"DL5LB", 1},    // a leaderboard station, judged by its entity as well
      {"JA1XYZ", -1},  // an unworked entity
      {"DL7LB", 0},    // a leaderboard station worked on the band-mode before the start date: its need letter L
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    ASSERT_TRUE(recorded(spot(c.call)));
    EXPECT_EQ(storedOnce(c.call, "NeedCategory"), QString::number(c.category));
    EXPECT_EQ(gridCategory(c.call), c.category);
  }
}

// "Max Spotter Distance" 200: a new entry keeps the signal report of a
// spotter known to lie within it or of unknown distance, -9999 otherwise and
// without a report; a later spot records its report only from a spotter known
// to lie within it, raising the maximum and lowering the minimum.
TEST_F(RecordedEntryRunTest, SignalReportsAreCapturedFromSpottersWithinTheDistance) {
  setting("General", "CaptureSNRMaxODX", QStringLiteral("200"));
  ASSERT_TRUE(start());
  const auto snr = [](const char* call, const char* grid, int report, const char* notes) {
    SpotQueueEntry s = spot(call, notes);
    s.SourceGrid = QLatin1String(grid);
    s.SNR = std::int16_t(report);
    return s;
  };
  const QString none = QStringLiteral("-9999");
  const struct {
    const char* what;
    SpotQueueEntry spot;
    int entries;
    QStringList reports;  // ActualSNR, ActualSNRMax, ActualSNRMin
  } cases[] = {
      {"new, spotter about 100 miles away", snr("JA1AAA", "FN31", 5, "tnx"), 1, {"5", "5", "5"}},
      {"new, spotter about 3,600 miles away", snr("JA2BBB", "JO31", 5, "tnx"), 1, {none, none, none}},
      {"new, no report", snr("JA3CCC", "FN31", -9999, "tnx"), 1, {none, none, none}},
      {"new, spotter's distance unknown", snr("JA4DDD", "", 5, "tnx"), 1, {"5", "5", "5"}},
      {"later, far spotter", snr("JA1AAA", "JO31", 12, "up 1"), 1, {"5", "5", "5"}},
      {"later, near spotter", snr("JA1AAA", "FN31", -3, "up 2"), 1, {"-3", "5", "-3"}},
      {"later, near spotter, higher", snr("JA1AAA", "FN42", 9, "up 3"), 1, {"9", "9", "-3"}},
      {"later, spotter's distance unknown", snr("JA4DDD", "", 9, "up 1"), 1, {"5", "5", "5"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QByteArray call = c.spot.Callsign.toLatin1();
    const QString before = storedOnce(call.constData(), "SpotCount");
    ASSERT_TRUE(recorded(c.spot, c.entries));
    // A later spot: wait until its notes are in the entry.
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedOnce(call.constData(), "Notes") == c.spot.Notes; }, 15000)) << before.toStdString();
    EXPECT_EQ(storedOnce(call.constData(), "ActualSNR") + u' ' + storedOnce(call.constData(), "ActualSNRMax") + u' ' +
                  storedOnce(call.constData(), "ActualSNRMin"),
              c.reports.join(u' '));
  }
}

// An entity override gives a new entry the override's island, location and
// subdivisions, zones, continent and grid.
TEST_F(RecordedEntryRunTest, AnOverrideGivesTheEntryItsLocationAndIsland) {
  referenceDatabase(ReferenceDatabases::Kind::Override, "Overrides.mdb", "Overrides", "OverrideDatabase",
                    {{{"Callsign", "VP8ORK"},
                      {"EntityCode", "238"},
                      {"Location", "South Orkney Islands <PRI:so><SEC:Signy><REG:AN-SO>"},
                      {"CQ", "13"},
                      {"ITU", "73"},
                      {"Continent", "AN"},
                      {"Grid1", "GC07"},
                      {"IOTA", "AN-008"},
                      {"StartDate", ""},
                      {"EndDate", ""},
                      {"Valid", "Y"}}});
  ASSERT_TRUE(start());
  ASSERT_TRUE(recorded(spot("VP8ORK")));
  const struct {
    const char* field;
    const char* value;
  } cases[] = {
      {"PrefixOveride", "Y"}, {"IOTA", "AN-008"}, {"Region", "South Orkney Islands"}, {"Primary", "SO"},
      {"Secondary", "SIGNY"}, {"RegCode", "AN-SO"}, {"CQ", "13"}, {"ITU", "73"}, {"Cont", "AN"},
      {"DXGrid", "GC07"},     {"DXGridSource", "O"},
  };
  for (const auto& c : cases) EXPECT_EQ(storedOnce("VP8ORK", c.field), QLatin1String(c.value)) << c.field;
}

namespace {

// The grid square of a position (north and east positive), six characters.
QString GridSquareOf(double latitude, double longitude) {
  const double x = longitude + 180, y = latitude + 90;
  const auto digit = [](char base, double v) { return QChar(base + int(std::floor(v))); };
  QString g;
  g += digit('A', x / 20);
  g += digit('A', y / 10);
  g += digit('0', std::fmod(x, 20) / 2);
  g += digit('0', std::fmod(y, 10));
  g += digit('a', std::fmod(x, 2) * 12);
  g += digit('a', std::fmod(y, 1) * 24);
  return g;
}

}  // namespace

// An override's grid is the entry's, marked "O", only where it is a grid
// square; a summit stands in for a missing one. A grid text that is none
// leaves the entry without grid and without its letter.
TEST_F(RecordedEntryRunTest, AnOverrideMarksTheGridItGivesAndNoOther) {
  referenceDatabase(ReferenceDatabases::Kind::SOTA, "SOTA.mdb", "Summits", "SOTADatabase",
                    {{{"Code", "JA/NN-001"}, {"Latitude", 36.27}, {"Longitude", 137.6}}});
  referenceDatabase(ReferenceDatabases::Kind::Override, "Overrides.mdb", "Overrides", "OverrideDatabase",
                    {overrideRow("JA9GRD", "PM86"), overrideRow("JA9BAD", "ZZ99"), overrideRow("JA9SOT", "", "JA/NN-001")});
  ASSERT_TRUE(start());
  const struct {
    const char* call;
    QString grid;
    const char* source;
  } cases[] = {
      {"JA9GRD", QStringLiteral("PM86"), "O"},
      {"JA9BAD", QString(), ""},
      {"JA9SOT", GridSquareOf(36.27, 137.6), "O"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    ASSERT_TRUE(recorded(spot(c.call)));
    EXPECT_EQ(storedOnce(c.call, "PrefixOveride"), QStringLiteral("Y"));
    EXPECT_EQ(storedOnce(c.call, "DXGrid"), c.grid);
    EXPECT_EQ(storedOnce(c.call, "DXGridSource"), QLatin1String(c.source));
  }
}

// A park or summit the notes name gives the entry the grid square of its
// position, on either side of the equator and of the prime meridian, marked
// "P" for a park and "T" for a summit.
TEST_F(RecordedEntryRunTest, AParkOrSummitInTheNotesGivesTheGridOfItsPosition) {
  const struct {
    const char* call;
    const char* reference;
    double latitude, longitude;
  } cases[] = {
      {"W1PRK", "K-0001", 44.35, -68.21},      {"JA1PRK", "JA-0001", 35.68, 139.69},
      {"VK2PRK", "VK-0001", -33.87, 151.21},   {"LU1PRK", "LU-0001", -34.61, -58.44},
      {"HC1PRK", "HC-0001", -0.52, -78.45},    {"W7SOT", "W7W/LC-001", 47.1, -121.2},
      {"HB9SOT", "HB/VS-001", 46.02, 7.74},    {"ZL1SOT", "ZL1/AK-001", -36.9, 174.8},
      {"CE3SOT", "CE3/RM-001", -33.4, -70.3},  {"G4SOT", "G/SE-001", 51.2, -0.45},
  };
  QList<QVariantMap> parks, summits;
  for (const auto& c : cases) {
    const bool summit = QLatin1String(c.reference).contains(QLatin1Char('/'));
    (summit ? summits : parks) << QVariantMap{{summit ? "Code" : "Reference", c.reference},
                                              {"Latitude", c.latitude},
                                              {"Longitude", c.longitude}};
  }
  referenceDatabase(ReferenceDatabases::Kind::POTA, "POTA.mdb", "Parks", "POTADatabase", parks);
  referenceDatabase(ReferenceDatabases::Kind::SOTA, "SOTA.mdb", "Summits", "SOTADatabase", summits);
  ASSERT_TRUE(start());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reference);
    const QByteArray notes = QByteArray(c.reference) + " cq";
    ASSERT_TRUE(recorded(spot(c.call, notes.constData())));
    EXPECT_EQ(storedOnce(c.call, "DXGrid"), GridSquareOf(c.latitude, c.longitude));
    EXPECT_EQ(storedOnce(c.call, "DXGridSource"),
              QLatin1String(c.reference).contains(QLatin1Char('/')) ? QStringLiteral("T") : QStringLiteral("P"));
  }
}

// With debugging on, the search for the entry a spot continues says how
// many entries it searches; the first spot of an empty database goes to a
// new entry without a search.
TEST_F(RecordedEntryRunTest, TheSearchSaysHowManyEntriesItSearches) {
  setting("General", "DiagMode", QStringLiteral("1"));
  ASSERT_TRUE(start());
  const QString search = QStringLiteral("SpotDatabaseModule.RecordSpot: initiating search of ");
  const QString newEntry =
      QStringLiteral("SpotDatabaseModule.RecordSpot: giving up search for existing entry - entire database checked");
  const struct {
    const char* call;
    const char* searched;  // the entries the search line names; none without a search
  } cases[] = {{"JA1AAA", nullptr}, {"JA2BBB", "1"}, {"JA3CCC", "2"}, {"JA1AAA", "3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    const QString before = home_->readLog();
    const int entries = int(stored(c.call, "Callsign").size());
    ASSERT_TRUE(recorded(spot(c.call, "tnx", entries == 0 ? "14025.0" : "7025.0"), entries + 1));
    const QString added = home_->readLog().mid(before.size());
    QStringList said;
    for (const QString& line : added.split(u'\n', Qt::SkipEmptyParts))
      if (line.contains(search)) said << line.mid(line.indexOf(search) + search.size()).trimmed();
    EXPECT_EQ(said, c.searched ? QStringList{QLatin1String(c.searched) + QStringLiteral(" entries")} : QStringList());
    EXPECT_EQ(added.count(newEntry), 1);
  }
}

// Notes lose the entity's prefix only where it stands as a word of its own,
// as a spotter appends it; a word that merely ends in its letters stays.
TEST_F(RecordedEntryRunTest, NotesLoseTheEntitysPrefixOnlyAsAWordOfItsOwn) {
  ASSERT_TRUE(start());
  const struct {
    const char* call;
    const char* notes;
    const char* stored;
  } cases[] = {
      {"W1AW", "ok", "ok"},     {"W2AA", "look", "look"},          {"W3BB", "tnx k", "tnx"},
      {"W4CC", "k", ""},       {"VP8LP", "QSL VIA BURO +VP8", "QSL VIA BURO"},
      {"W1AW", "look", "look"},  // a later spot of the first
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    ASSERT_TRUE(recorded(spot(c.call, c.notes)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedOnce(c.call, "Notes") == QLatin1String(c.stored); }, 5000))
        << storedOnce(c.call, "Notes").toStdString();
  }
}

// After an answer to the grid square question that is none, the operator has
// no grid square of their own: a spot of the operator's callsign, and one the
// operator sent, no longer get the old one (the bearings keep the location).
TEST_F(RecordedEntryRunTest, AfterAnAnswerThatIsNoGridSquareTheOperatorsSpotsHaveNoGrid) {
  setting("General", "LookupGrid", QStringLiteral("1"));
  catchMessages();
  ASSERT_TRUE(start(Window::Shown));
  const auto bySelf = [](const char* call, const char* freq) {
    SpotQueueEntry s = spot(call, "tnx", freq);
    s.Source = QStringLiteral("K1ABC");
    return s;
  };
  ASSERT_TRUE(recorded(spot("K1ABC", "tnx", "14025.0")));
  ASSERT_TRUE(recorded(bySelf("JA1AAA", "14030.0")));
  program_->ShowConfig();
  auto* latitude = qobject_cast<QLineEdit*>(configControl("DefaultQTHLatitude"));
  ASSERT_TRUE(latitude);
  InputBoxAnswer operatorAnswer(QStringLiteral("ZZ99"));
  QTest::mouseDClick(latitude, Qt::LeftButton);
  ASSERT_TRUE(operatorAnswer.answered());
  ASSERT_TRUE(messages_.contains(QStringLiteral("ZZ99 is not a valid GridSquare"))) << messages_.join(u'\n').toStdString();
  ASSERT_TRUE(recorded(spot("K1ABC", "tnx", "7025.0"), 2));
  ASSERT_TRUE(recorded(bySelf("JA2BBB", "14030.0")));
  const struct {
    const char* what;
    QString value, expected;
  } cases[] = {
      {"the operator spotted, with a grid", stored("K1ABC", "DXGrid").value(0), QStringLiteral("FN42mm")},
      {"the operator's spot, with a grid", storedOnce("JA1AAA", "OriginGrid"), QStringLiteral("FN42mm")},
      {"the operator spotted, without", stored("K1ABC", "DXGrid").value(1), QString()},
      // Looked up as any other spotter is: the grid of the entity's location.
      {"the operator's spot, without", storedOnce("JA2BBB", "OriginGrid"), QStringLiteral("EM47")},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value, c.expected) << c.what;
}
