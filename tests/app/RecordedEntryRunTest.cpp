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
            {QStringLiteral("DL1ABC 20M CW 2021-03-04 DL 14"), QStringLiteral("VK3AA 20M CW 2021-03-04 VK 30")})
      .Rows(QStringLiteral("Progress"), QStringLiteral("Prefix M20 CW"), {QStringLiteral("DL W W"), QStringLiteral("VK V V")})
      .Write(logPath());
  ASSERT_TRUE(start());
  // A leaderboard station on the special-callsign list, as the operator adds one.
  SpotDatabaseModule::SpecialCallDatabase().Execute(
      QStringLiteral("INSERT INTO Callsigns (Callsign, Tag, Tags, Expires) VALUES ('DL5LB', '', 'LEADERBOARD', '')"));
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
  const QString overrides = databases() + QStringLiteral("/Overrides.mdb");
  {
    Jet::Database db = ReferenceDatabases::Create(ReferenceDatabases::Kind::Override, overrides);
    Jet::Recordset rs = db.OpenRecordset(QStringLiteral("Overrides"), Jet::RecordsetType::Table);
    rs.AddNew();
    const QVariantMap values = {{"Callsign", "VP8ORK"},
                                {"EntityCode", "238"},
                                {"Location", "South Orkney Islands <PRI:so><SEC:Signy><REG:AN-SO>"},
                                {"CQ", "13"},
                                {"ITU", "73"},
                                {"Continent", "AN"},
                                {"Grid1", "GC07"},
                                {"IOTA", "AN-008"},
                                {"StartDate", ""},
                                {"EndDate", ""},
                                {"Valid", "Y"}};
    for (auto it = values.cbegin(); it != values.cend(); ++it) rs.SetValue(it.key(), it.value());
    rs.Update();
    rs.Close();
    db.Close();
  }
  Common::SaveSetting(QStringLiteral("Orlisk"), QStringLiteral("OverrideDatabase"), QStringLiteral("OverrideDatabasePathname"),
                      overrides);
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
