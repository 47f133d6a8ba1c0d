/*
 * Checks the texts SpotGrid_FetchCellTips gives for the cells, headings and record selectors of
 * the spot grid. The fixture builds a small entity database and a fixed clock; Show puts a single
 * entry on display, and TipOf asks for a tip the way the grid does, passing the cell's text in and
 * reading the answer from the same variable. Tip does both in one call. Tracked awards and options
 * change the wording, so a test sets them before asking, and the order of the case tables and
 * option changes within a test matters.
 */
#include "NeedTesting.h"

#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "filters/DisplayRefresh.h"
#include "mainwindow/CellTips.h"
#include "mainwindow/SpotGridAccess.h"
#include "reference/DXCCDatabaseModule.h"
#include "reference/ReferenceDatabases.h"
#include "support/GivenMainWindow.h"
#include "support/standins/UnlinkedMainWindow.h"

using namespace need_testing;
using namespace SpotDatabaseUI;
using filter_testing::Entry;

namespace {

class CellTips : public NeedTest {
 protected:
  void SetUp() override {
    NeedTest::SetUp();
    // Tips that state an age depend on this moment: the LastTime case below uses 11:59:59, which
    // is 31 seconds earlier and reads as "1 minute".
    filter_testing::SetClock(2024, 5, 1, 12, 0, 30);
    // A small entity database: Italy and the United States.
    Jet::Database db = ReferenceDatabases::Create(ReferenceDatabases::Kind::Entity, databases() + QStringLiteral("/DXCC.mdb"));
    // Appends rows by column position, not by name, so the values have to follow the table's field
    // order. A row may be shorter than the table; the fields after its last value are then not set
    // here. The recordset is local and therefore gone before the database is closed.
    const auto add = [&db](const char* table, std::initializer_list<QVariantList> rows) {
      Jet::Recordset rs = db.OpenRecordset(QString::fromLatin1(table), Jet::RecordsetType::Table);
      for (const QVariantList& row : rows) {
        rs.AddNew();
        for (int i = 0; i < row.size(); ++i) rs.SetValue(i, row[i]);
        rs.Update();
      }
    };
    add("DXCC", {{QStringLiteral("I"), 248, QStringLiteral("Italy"), QStringLiteral("I")},
                 {QStringLiteral("K"), 291, QStringLiteral("United States of America"), QStringLiteral("K")}});
    add("Prefix", {{QStringLiteral("I"), QStringLiteral("I"), QStringLiteral("I")}, {QStringLiteral("K"), QStringLiteral("K"), QStringLiteral("K")}});
    add("ExactCallsign", {{QStringLiteral("IT9XXX"), QStringLiteral("I"), QStringLiteral("I")}});
    add("Location", {{QStringLiteral("I"), 42.0, 12.0, QStringLiteral("15"), QStringLiteral("28"), QStringLiteral("EU")},
                     {QStringLiteral("K"), 37.6, -91.87, QStringLiteral("5"), QStringLiteral("8"), QStringLiteral("NA")}});
    // The rows are complete and this handle is closed before the module opens the entity database
    // for the lookups.
    db.Close();
    DXCCDatabaseModule::OpenDXCCDatabase();
    OpenWith({});
  }
  // Undoes SetUp in reverse: the entity database opened last is closed first, then the base
  // fixture cleans up.
  void TearDown() override {
    DXCCDatabaseModule::CloseDXCCDatabase();
    NeedTest::TearDown();
  }
  // The display holding the one entry.
  void Show(QVariantMap fields) {
    // Earlier entries are removed first, so the new one is row 0, the row TipOf asks for by
    // default. A test can call this as often as it likes.
    SpotDatabaseModule::SpotDatabase().Execute(QStringLiteral("DELETE FROM Spots"));
    // Sets the callsign to K1ABC unless the caller gave one. The expected texts also count on an
    // entry on 14025, 20M and CW that was spotted from Europe, none of which is set here, so a
    // case that needs something else has to pass it, such as a Frequency of 50100.
    fields[QStringLiteral("Callsign")] = fields.value(QStringLiteral("Callsign"), QStringLiteral("K1ABC"));
    Insert({fields});
    // Without this step the display would not be told about the row just inserted.
    SpotDatabaseModule::UpdateSpotRecordsets(QStringLiteral("test"));
  }
  // The tip of a cell of the entry's row, the grid passing the cell's text.
  QString Tip(const QString& column, QVariantMap fields = {}) {
    Show(std::move(fields));
    return TipOf(column);
  }
  // An empty column name asks for the record selector (column -1), and row -1 asks for the
  // heading. For a real cell the tip starts out as the cell's text; elsewhere it starts as a
  // marker text.
  QString TipOf(const QString& column, int row = 0) {
    const int col = column.isEmpty() ? -1 : fieldIndex(column);
    QString tip = col >= 0 && row >= 0 ? grid.CellText(grid.RowBookmark(row), column) : QStringLiteral("as passed");
    SpotGrid_FetchCellTips(grid, 0, col, row, tip);
    return tip;
  }
  // Returns -1 for an unknown name, the same number TipOf uses for the record selector. A misspelt
  // column therefore asks for the selector's tip instead of failing by itself.
  static int fieldIndex(const QString& name) {
    for (int i = 0; i < SpotDatabaseModule::kSpotFieldCount; ++i)
      if (SpotDatabaseModule::SpotFieldName(i) == name) return i;
    return -1;
  }
  // Created with the fixture, before SetUp runs, so it is attached to the display model before
  // there are any rows.
  DisplayModelGrid grid{DisplayModel()};
};

TEST_F(CellTips, WhenTipsAreShownAtAll) {
  QString tip = QStringLiteral("as passed");
  // There are two ways of giving no tip. An empty display and switched-off tooltips blank the
  // text; column 133, the corner and a shutdown in progress leave it as it was passed in.
  SpotGrid_FetchCellTips(grid, 0, 0, 0, tip);  // an empty display
  EXPECT_EQ(tip, QString());
  Show({});
  tip = QStringLiteral("as passed");
  SpotGrid_FetchCellTips(grid, 0, 133, 0, tip);
  EXPECT_EQ(tip, QStringLiteral("as passed"));
  tip = QStringLiteral("as passed");
  SpotGrid_FetchCellTips(grid, 0, -1, -1, tip);  // the corner
  EXPECT_EQ(tip, QStringLiteral("as passed"));
  {
    struct ClosingWindow : UnlinkedMainWindow {
      bool shutdownInProgress() const override { return true; }
    } closing;
    // Puts the closing window in place for this block alone. It is declared after that window and
    // so is destroyed before it.
    testing_support::GivenMainWindow given(closing);
    SpotGrid_FetchCellTips(grid, 0, 0, 0, tip);
    EXPECT_EQ(tip, QStringLiteral("as passed"));
  }
  // Comes last because it turns tips off, after which the earlier checks could no longer tell one
  // reason from another.
  Options::Set(OptionKeys::ShowTooltips, QStringLiteral("0"));
  SpotGrid_FetchCellTips(grid, 0, 0, 0, tip);
  EXPECT_EQ(tip, QString());
}

TEST_F(CellTips, HeadingsAndRecordSelectors) {
  // Column 9 is Band, the one column for which a descending sort is reported as next.
  window.sortAscending = [](int column) { return column != 9; };
  Show({{QStringLiteral("Azimuth"), 45}});
  EXPECT_EQ(TipOf(QStringLiteral("Callsign"), -1), QStringLiteral("double-click to sort Callsign in ascending order"));
  EXPECT_EQ(TipOf(QStringLiteral("Band"), -1), QStringLiteral("double-click to sort Band in descending order"));
  struct Case {
    QVariant azimuth;
    const char* tip;
  };
  // A missing or negative azimuth drops the rotation part and also the mode. Otherwise the long
  // path is the short path turned by 180 and wrapped at 360: 45 gives 225, 300 gives 120, and 180
  // gives 0 rather than 360. A bearing of 0 is a valid one and must not be taken for missing.
  const std::vector<Case> cases = {
      {QVariant(), "click to convey K1ABC to other apps, double-click to QSY to 14025"},
      {-1, "click to convey K1ABC to other apps, double-click to QSY to 14025"},  // a bearing not known
      {0, "click to convey K1ABC to other apps, double-click to also QSY to 14025 in CW, CTRL-double-click to also rotate to 0 "
          "(short path), ALT-double-click to instead rotate to 180 (long path)"},
      {45, "click to convey K1ABC to other apps, double-click to also QSY to 14025 in CW, CTRL-double-click to also rotate to 45 "
           "(short path), ALT-double-click to instead rotate to 225 (long path)"},
      {300, "click to convey K1ABC to other apps, double-click to also QSY to 14025 in CW, CTRL-double-click to also rotate to 300 "
            "(short path), ALT-double-click to instead rotate to 120 (long path)"},
      {180, "click to convey K1ABC to other apps, double-click to also QSY to 14025 in CW, CTRL-double-click to also rotate to 180 "
            "(short path), ALT-double-click to instead rotate to 0 (long path)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tip);
    Show({{QStringLiteral("Azimuth"), c.azimuth}});
    // The empty column name selects the record selector, whose tip is built from the whole entry
    // and not from one field.
    EXPECT_EQ(TipOf(QString()), QString::fromLatin1(c.tip));
  }
}

TEST_F(CellTips, TheCallsignSumsTheEntryUp) {
  Track({"Marathon"});
  // Three progress values, two items. CountryProgress F is confirmed and adds nothing, the band is
  // sought with progress W and so reads unconfirmed, and the Marathon country is U and so
  // unworked. The place combines the entity Italy, found through the prefix, with Sicily, found
  // through the code IT9.
  EXPECT_EQ(Tip(QStringLiteral("Callsign"),
                {{QStringLiteral("Callsign"), QStringLiteral("IT9ABC")}, {QStringLiteral("DXCCPrefix"), QStringLiteral("I")},
                 {QStringLiteral("RegCode"), QStringLiteral("IT9")}, {QStringLiteral("CountryProgress"), QStringLiteral("F")},
                 {QStringLiteral("BandSought"), QStringLiteral("Y")}, {QStringLiteral("BandProgress"), QStringLiteral("W")},
                 {QStringLiteral("BandWorked"), QStringLiteral("N")}, {QStringLiteral("MarMixedEn"), QStringLiteral("Y")},
                 {QStringLiteral("MarCntryProg"), QStringLiteral("U")}}),
            QStringLiteral("Callsign: IT9ABC - in Italy (Sicily) spotted from Europe; DXCC entity-band (I-20M) unconfirmed, "
                           "Marathon country unworked"));
  struct Case {
    const char* name;
    QVariantMap fields;
    const char* tip;
  };
  // Each case isolates one rule for the parts of the sentence. Without entity and code the "in"
  // part is left out, while a code alone gives "? (Sicily)". An unworked entity stands for its
  // band too, so the band gets no item of its own. Progress W adds an item for DXCC unless this
  // station was the one worked, but for Marathon W is already enough.
  const std::vector<Case> cases = {
      {"unknown entity, no code", {{QStringLiteral("EU"), QStringLiteral("N")}, {QStringLiteral("UN"), QStringLiteral("Y")}},
       "Callsign: K1ABC - spotted from unknown location"},
      {"unknown entity with a code", {{QStringLiteral("RegCode"), QStringLiteral("IT9")}, {QStringLiteral("NAE"), QStringLiteral("Y")}},
       "Callsign: K1ABC - in ? (Sicily) spotted from eastern North America, Europe"},
      {"an unworked entity hides its band and mode items",
       {{QStringLiteral("DXCCPrefix"), QStringLiteral("K")}, {QStringLiteral("CountryProgress"), QStringLiteral("U")},
        {QStringLiteral("BandSought"), QStringLiteral("Y")}, {QStringLiteral("BandProgress"), QStringLiteral("U")}},
       "Callsign: K1ABC - in United States of America spotted from Europe; DXCC entity (K) unworked"},
      {"worked by this station: no item",
       {{QStringLiteral("CountryProgress"), QStringLiteral("W")}, {QStringLiteral("CountryWorked"), QStringLiteral("Y")}},
       "Callsign: K1ABC - spotted from Europe"},
      {"Marathon worked never counts", {{QStringLiteral("MarMixedEn"), QStringLiteral("Y")}, {QStringLiteral("MarCntryProg"), QStringLiteral("W")}},
       "Callsign: K1ABC - spotted from Europe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Tip(QStringLiteral("Callsign"), c.fields), QString::fromLatin1(c.tip));
  }
}

TEST_F(CellTips, TheCallsignListsTrackedAwardsOnlyWhileEnabled) {
  Track({"IOTA", "WAS", "WAZ"});
  // The IOTA item names the group and the category, the zone item the band. The state fields are
  // filled in as well, but the entry names neither a DXCC prefix nor a state, and the expected
  // text has no WAS item.
  const QVariantMap base = {{QStringLiteral("IOTA"), QStringLiteral("EU-025")}, {QStringLiteral("IotaCatEn"), QStringLiteral("Y")},
                            {QStringLiteral("IotaCatProg"), QStringLiteral("U")}, {QStringLiteral("StateBandEn"), QStringLiteral("Y")},
                            {QStringLiteral("StateBandProg"), QStringLiteral("U")}, {QStringLiteral("CQZBandEn"), QStringLiteral("Y")},
                            {QStringLiteral("CQZBandProg"), QStringLiteral("U")}};
  EXPECT_EQ(Tip(QStringLiteral("Callsign"), base),
            QStringLiteral("Callsign: K1ABC - spotted from Europe; IOTA EU-025 HF unworked, CQ zone-band (20M) unworked"));
  // Works on a copy and changes the frequency alone: at 50100 the IOTA category turns from HF to
  // VHF.
  QVariantMap vhf = base;
  vhf[QStringLiteral("Frequency")] = 50100.0;
  EXPECT_TRUE(Tip(QStringLiteral("Callsign"), vhf).contains(QLatin1String("IOTA EU-025 VHF unworked")));
}

TEST_F(CellTips, ALeaderboardStationNamesItsUnworkedItems) {
  // The database has to be set up and opened before the row can be inserted. The tag is one of
  // several in the comma-separated Tags field and is found there although it is not the first.
  SpotDatabaseModule::UpdateSpecialCallDatabaseInfo();
  SpotDatabaseModule::OpenSpecialCallDatabase();
  SpotDatabaseModule::SpecialCallDatabase().Execute(
      QStringLiteral("INSERT INTO Callsigns (Callsign, Tag, Tags, Expires) VALUES ('K1ABC', '', 'NOPRUNE,leaderboard', '')"));
  // The row went in by a direct SQL statement, so a cached list of special callsigns would not
  // contain it; dropping the cache makes the next lookup read it.
  SpotDatabaseModule::InvalidateSpecialCallsCache();
  // Entity and mode are marked as worked and the band is not, so the band is the single item
  // named.
  EXPECT_EQ(Tip(QStringLiteral("Callsign"), {{QStringLiteral("CountryWorked"), QStringLiteral("Y")}, {QStringLiteral("BandWorked"), QStringLiteral("N")},
                                             {QStringLiteral("ModeWorked"), QStringLiteral("Y")}}),
            QStringLiteral("Callsign: K1ABC - spotted from Europe; Leaderboard-band (20M) unworked"));
}

// The texts are compared letter for letter, including double spaces and trailing blanks, so any
// rewording of a tip has to be made in both places.
TEST_F(CellTips, FieldColumns) {
  struct Case {
    const char* column;
    QVariantMap fields;
    const char* tip;
  };
  // The tip starts with the column name and, where there is one, the cell's value. Special values
  // change the sentence: an azimuth or distance of -1 means unknown, and an SPSNR of -9999 is not
  // printed at all. Needed is read letter by letter, D for DXCC, G for VUCC, Z for WAZ and S for
  // WAS; DGZ with grid JN61fw lists all three, cut to JN61, with "?" for the missing entity and
  // nothing for the missing zone. The distance cases rely on kilometers, the unit in force until
  // the loop is done.
  const std::vector<Case> cases = {
      {"Azimuth", {{QStringLiteral("Azimuth"), 0}}, "Azimuth: 0 - K1ABC's short path azimuth; long path: 180"},
      {"Azimuth", {{QStringLiteral("Azimuth"), 179}}, "Azimuth: 179 - K1ABC's short path azimuth; long path: 359"},
      {"Azimuth", {{QStringLiteral("Azimuth"), 359}}, "Azimuth: 359 - K1ABC's short path azimuth; long path: 179"},
      {"Azimuth", {{QStringLiteral("Azimuth"), -1}}, "Azimuth: -1 - K1ABC's azimuth"},
      {"Distance", {{QStringLiteral("Distance"), -1.0}}, "Distance: -1 - K1ABC's location is unknown, so the distance from your QTH cannot be computed"},
      {"Distance", {{QStringLiteral("Distance"), 5012.5}}, "Distance: 5012.5 - K1ABC's distance from your QTH in kilometers"},
      {"SPSNR", {{QStringLiteral("SPSNR"), -9999}}, "SPSNR:  there is no predicted current hour short path SNR  for K1ABC"},
      {"ActualSNR", {{QStringLiteral("ActualSNR"), 7}}, "ActualSNR: 7 - most recent actual SNR reported for K1ABC by spotting stations anywhere"},
      {"Needed", {{QStringLiteral("Needed"), QStringLiteral("DZ")}, {QStringLiteral("DXCCPrefix"), QStringLiteral("I")}, {QStringLiteral("CQ"), QStringLiteral("15")}},
       "Needed: DZ - K1ABC is needed for DXCC (Italy) and WAZ (CQ zone 15)"},
      {"Needed", {{QStringLiteral("Needed"), QStringLiteral("DGZ")}, {QStringLiteral("DXGrid"), QStringLiteral("JN61fw")}},
       "Needed: DGZ - K1ABC is needed for DXCC (?), VUCC (JN61), and WAZ (CQ zone )"},
      {"Needed", {{QStringLiteral("Needed"), QStringLiteral("S")}, {QStringLiteral("Primary"), QStringLiteral("ME")}}, "Needed: S - K1ABC is needed for WAS (ME)"},
      {"Needed", {}, "Needed: K1ABC's DXCC entity is unknown"},
      {"Needed", {{QStringLiteral("DXCCPrefix"), QStringLiteral("I")}},
       "Needed: K1ABC in Italy is not needed on 20M, in CW or on 20M-CW for any of the awards you are pursuing"},
      {"NeedCategory", {{QStringLiteral("NeedCategory"), 4}}, "NeedCategory: 4 - K1ABC is not needed"},
      {"NeedCategory", {{QStringLiteral("NeedCategory"), -2}}, "NeedCategory: -2 - K1ABC's need category is special callsign"},
      {"SpotCount", {{QStringLiteral("SpotCount"), 1}}, "SpotCount: 1 - K1ABC has been spotted once"},
      {"SpotCount", {{QStringLiteral("SpotCount"), 12}}, "SpotCount: 12 - K1ABC has been spotted 12 times"},
      {"DXGridSource", {{QStringLiteral("DXGrid"), QStringLiteral("FN42")}, {QStringLiteral("DXGridSource"), QStringLiteral("p")}},
       "DXGridSource: p - K1ABC's gridsquare FN42 came from "},
      {"DXGridSource", {{QStringLiteral("DXGrid"), QStringLiteral("FN42")}, {QStringLiteral("DXGridSource"), QStringLiteral("o")}},
       "DXGridSource: o - K1ABC's gridsquare FN42 came from an override"},
      {"eQSL", {{QStringLiteral("eQSL"), QStringLiteral("A")}}, "eQSL: A - K1ABC is known to be an authenticity-guaranteed member of eQSL"},
      {"eQSL", {{QStringLiteral("eQSL"), QStringLiteral("Y")}}, "eQSL: Y - K1ABC is not known to be an authenticity-guaranteed member of eQSL"},
      {"Primary", {{QStringLiteral("DXCCPrefix"), QStringLiteral("I")}, {QStringLiteral("Primary"), QStringLiteral("PA")}},
       "Primary: PA - K1ABC's primary administrative subdivision in Italy has not been determined"},
      {"Primary", {{QStringLiteral("DXCCPrefix"), QStringLiteral("K")}, {QStringLiteral("Primary"), QStringLiteral("ME")}},
       "Primary: ME - K1ABC's state of Maine in the United States"},
      {"Cont", {{QStringLiteral("Cont"), QStringLiteral("?")}}, "Cont: ? - a continent has not been determined for K1ABC"},
      {"EU", {}, "EU: Y - K1ABC has been spotted from Europe"},
      {"NAW", {}, "NAW: K1ABC has not been spotted from western North America"},
      {"Hidden", {}, "Hidden: N -  this Spot Database Entry is not hidden"},
      {"WPX", {{QStringLiteral("WPX"), QStringLiteral("K1")}}, "WPX: K1 - K1"},
      {"Lead", {}, "Lead: "},
      {"LastTime", {{QStringLiteral("LastTime"), filter_testing::Date(2024, 5, 1, 11, 59, 59)}},
       "LastTime: 2024-05-01 11:59:59 - (age: 1 minute) date and time that K1ABC was most recently spotted near 14025 in CW (based "
       "on timestamp in spot)"},
  };
  for (const Case& c : cases) {
    // Several cases share a column, so the trace joins the column and the expected text to tell
    // them apart.
    SCOPED_TRACE(std::string(c.column) + ": " + c.tip);
    EXPECT_EQ(Tip(QString::fromLatin1(c.column), c.fields), QString::fromLatin1(c.tip));
  }
  // Unit 0 selects miles. It is set after the loop because the cases above expect kilometers.
  options.select(QStringLiteral("DistanceUnit"), 0);
  // The blanks around 500 are stripped before the number goes into the text.
  options.setValue(QStringLiteral("MaxSNRODX"), QStringLiteral(" 500 "));
  EXPECT_EQ(Tip(QStringLiteral("Distance"), {{QStringLiteral("Distance"), 12.0}}),
            QStringLiteral("Distance: 12 - K1ABC's distance from your QTH in miles"));
  EXPECT_EQ(Tip(QStringLiteral("ActualSNRMax"), {{QStringLiteral("ActualSNRMax"), 3}}),
            QStringLiteral("ActualSNRMax: 3 - maximum actual SNR reported for K1ABC by spotting stations within 500 miles of your location"));
}

TEST_F(CellTips, AFailingCellLeavesTheTipAsPassedAndIsReported) {
  Show({});  // an empty Distance cannot be read as a number
  QString tip = QStringLiteral("handed in");
  // The failure is caught inside the call: the test goes on, the caller's text survives, and the
  // log names the column both by number, 75, and by name.
  SpotGrid_FetchCellTips(grid, 0, SpotFieldIndex::Distance, 0, tip);
  EXPECT_EQ(tip, QStringLiteral("handed in"));
  EXPECT_TRUE(log().contains(QLatin1String("in module SpotDatabaseUI.SpotGrid_FetchCellTips, State = 6, ColIndex = 75, RowIndex = 0, "
                                           "theColName = Distance")));
}

TEST_F(CellTips, AwardColumns) {
  struct Case {
    const char* column;
    QVariantMap fields;
    const char* tip;
  };
  // These run before any award is tracked. The two WAZ columns then say so whatever their value
  // is, while DXCC progress is explained without being on the list of tracked awards. V reads
  // "credit granted" here, not "verified" as in the tracking window.
  const std::vector<Case> untracked = {
      {"CQZProg", {{QStringLiteral("CQZProg"), QStringLiteral("U")}}, "CQZProg: U - WAZ realtime award tracking is not enabled"},
      {"CQZEn", {{QStringLiteral("CQZEn"), QStringLiteral("Y")}}, "CQZEn: Y - WAZ realtime award tracking is not enabled"},
      {"CountryProgress", {{QStringLiteral("DXCCPrefix"), QStringLiteral("I")}, {QStringLiteral("CountryProgress"), QStringLiteral("V")}},
       "CountryProgress: V - Italy DXCC award progress is credit granted"},
  };
  for (const Case& c : untracked) {
    SCOPED_TRACE(c.tip);
    EXPECT_EQ(Tip(QString::fromLatin1(c.column), c.fields), QString::fromLatin1(c.tip));
  }
  // Has to follow the loop above, which needs WAZ untracked. OLIVIA becomes a user-specified
  // digital mode, and the entry's Olivia matches it in spite of the different case.
  UseLog(Tracking({"WAZ", "IOTA", "VUCC", "WAS", "WPX"}).Setting(QStringLiteral("UserDigiMode1"), QStringLiteral("OLIVIA")));
  const std::vector<Case> cases = {
      {"CQZBandProg", {{QStringLiteral("CQ"), QStringLiteral("14")}, {QStringLiteral("CQZBandProg"), QStringLiteral("W")}},
       "CQZBandProg: W - CQ zone 14 20M WAZ award progress is worked"},
      {"CQZBandProg", {{QStringLiteral("CQ"), QStringLiteral("14")}}, "CQZBandProg: WAZ is not being pursued on 20M"},
      {"CQZProg", {{QStringLiteral("CQ"), QStringLiteral("14")}, {QStringLiteral("CQZEn"), QStringLiteral("Y")}, {QStringLiteral("CQZProg"), QStringLiteral("?")}},
       "CQZProg: ? - CQ zone 14 WAZ award progress is "},
      {"CQZBandModeWB4", {}, "CQZBandModeWB4: WAZ worked status for K1ABC on 20M-CW has not been determined"},
      {"IotaCatWB4", {{QStringLiteral("IOTA"), QStringLiteral("EU-025")}, {QStringLiteral("IotaCatWB4"), QStringLiteral("X")}},
       "IotaCatWB4: X - IOTA HF worked status for K1ABC has not been determined"},
      {"IotaCatProg", {{QStringLiteral("IOTA"), QStringLiteral("EU-025")}, {QStringLiteral("Frequency"), 30000.0}},
       "IotaCatProg: EU-025 has not been worked for IOTA HF"},
      {"IotaCatEn", {{QStringLiteral("IOTA"), QStringLiteral("EU-025")}, {QStringLiteral("Frequency"), 50100.0}, {QStringLiteral("IotaCatEn"), QStringLiteral("Y")}},
       "IotaCatEn: Y - pursuing IOTA VHF"},
      {"ModeProgress", {{QStringLiteral("DXCCPrefix"), QStringLiteral("I")}, {QStringLiteral("Mode"), QStringLiteral("Olivia")},
                        {QStringLiteral("ModeProgress"), QStringLiteral("U")}},
       "ModeProgress: U - Italy Olivia user-specfied digital mode progress is unworked"},
      {"BandModeProgress", {{QStringLiteral("DXCCPrefix"), QStringLiteral("I")}}, "BandModeProgress: maintainence of DXCC entity-band-mode progress is disabled"},
      {"BandModeProgress", {{QStringLiteral("DXCCPrefix"), QStringLiteral("I")}, {QStringLiteral("BandModeProgress"), QStringLiteral("F")}},
       "BandModeProgress: F - Italy 20M-CW DXCC award progress is confirmed"},
      {"GridBandProg", {{QStringLiteral("GridBandEn"), QStringLiteral("Y")}, {QStringLiteral("DXGrid"), QStringLiteral("FN42")}, {QStringLiteral("DXGridSource"), QStringLiteral("D")}},
       "GridBandProg: the source of the DX gridsquare specified for K1ABC (DXCC database) is not acceptably accurate"},
      {"StateProg", {{QStringLiteral("DXCCPrefix"), QStringLiteral("K")}, {QStringLiteral("StateEn"), QStringLiteral("Y")}},
       "StateProg: no US state is specified for K1ABC"},
      {"StateProg", {{QStringLiteral("DXCCPrefix"), QStringLiteral("I")}}, "StateProg: K1ABC is not valid for WAS"},
      {"StateBandWB4", {{QStringLiteral("StateBandWB4"), QStringLiteral("N")}}, "StateBandWB4: N - K1ABC has note been worked for WAS on 20M"},
      {"WPXProg", {{QStringLiteral("WPX"), QStringLiteral("K1")}, {QStringLiteral("WPXEn"), QStringLiteral("Y")}},
       "WPXProg: no WPX prefix is specified for K1ABC"},
      {"WPXProg", {{QStringLiteral("DXCCPrefix"), QStringLiteral("K")}, {QStringLiteral("WPXProg"), QStringLiteral("U")}},
       "WPXProg: U -  WPX progress is unworked"},
  };
  // Tip replaces the entry for each case, so fields set for one case do not carry over into the
  // next; the tracked awards and the user mode do.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tip);
    EXPECT_EQ(Tip(QString::fromLatin1(c.column), c.fields), QString::fromLatin1(c.tip));
  }
}

}  // namespace
