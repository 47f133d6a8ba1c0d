/*
 * Checks that the grid's layout survives the trip through the settings: its rows of name, caption
 * and alignment, the column order and widths, the row height and the split sizes. Many tests write
 * a settings file, let a new DisplayLayout load it and compare both the object and the stored
 * keys. Loading can repair bad values and write them back, and edits are stored as they are made.
 * A second load therefore stands for a restart of the program.
 */
#include "grid/DisplayLayout.h"

#include "common/ErrorLog.h"
#include "common/MainWindowView.h"
#include "common/Settings.h"
#include "platform/SettingsStore.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QFile>
#include "support/standins/UnlinkedMainWindow.h"

namespace {

using SpotDatabaseModule::DisplayLayout;
using SpotDatabaseModule::kLayoutFieldCount;
using SpotDatabaseModule::LayoutRow;

struct LoadCase {
  QString lines;
  std::vector<QString> names;
};

class DisplayLayoutTest : public ::testing::Test {
 protected:
  QString app() const { return Common::Program().productName; }
  QString spot(const QString& key) const { return Common::GetStringSetting(app(), "Spot", key, "<none>"); }
  // A settings file as a previous run left it, section Spot.
  void writeSettings(const QString& spotLines) {
    // Pending writes are flushed before the file is replaced, and the store is reset before and
    // after, so nothing kept in memory can overwrite the new file or be read in its place.
    SettingsStore::Flush();
    SettingsStore::Reset();
    QFile file(SettingsStore::StorePath(app()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // FirstLayout=0 says that a layout was already stored, so the load reads the rows and does not
    // build the defaults. The given lines may open a further section, as the arrangement test does
    // with [Display].
    file.write(("[Spot]\nFirstLayout=0\n" + spotLines).toUtf8());
    file.close();
    SettingsStore::Reset();
  }
  DisplayLayout loaded() {
    DisplayLayout layout;
    layout.InitializeSpotdatabaseDisplayLayout();
    return layout;
  }
  std::vector<QString> loadedNames() {
    const DisplayLayout layout = loaded();
    std::vector<QString> names;
    for (const LayoutRow& row : layout.rows()) names.push_back(row.fieldName);
    return names;
  }
  testing_support::TempHome home_;
};

TEST_F(DisplayLayoutTest, FirstStartBuildsOneDefaultRowPerFieldAndStoresIt) {
  const DisplayLayout layout = loaded();
  ASSERT_EQ(layout.rows().size(), std::size_t(kLayoutFieldCount - 1));  // no row for the old Tag
  EXPECT_EQ(layout.rows()[0], (LayoutRow{"Callsign", "Callsign", "left"}));
  EXPECT_EQ(layout.rows()[1], (LayoutRow{"DXCCPrefix", "Pfx", "left"}));
  EXPECT_EQ(layout.rows()[2], (LayoutRow{"Frequency", "Freq", "right"}));
  EXPECT_EQ(spot("FirstLayout"), "0");
  EXPECT_EQ(spot("FieldName131"), "IotaMixedEn");
  // The empty name after the last row is the end mark at which a later load stops.
  EXPECT_EQ(spot("FieldName132"), "");
  EXPECT_EQ(spot("FieldCaption5"), "RcvdTime");
  // The next start reads the same layout back and stores it as it was.
  const QStringList keys = {QStringLiteral("FieldName39"), QStringLiteral("FieldName100"), QStringLiteral("FieldCaption100")};
  // A load may write to the settings, so the stored keys are compared around the second load as
  // well as the rows.
  QStringList before;
  for (const QString& k : keys) before << spot(k);
  EXPECT_EQ(loaded().rows(), layout.rows());
  QStringList after;
  for (const QString& k : keys) after << spot(k);
  EXPECT_EQ(after, before);
}

TEST_F(DisplayLayoutTest, RowsFollowWhileTheirNamesAreFields) {
  // After row 0, the first empty or unknown name ends the load, so Band behind an empty row 1 is
  // lost, and so is Mode behind NoSuchField. An empty row 0 does not end it. Blanks around a name
  // are dropped: " Mode " loads as "Mode".
  LoadCase cases[] = {
      {"FieldName0=Callsign\nFieldName1=\nFieldName2=Band\n", {"Callsign"}},
      {"FieldName0=\nFieldName1=Band\n", {"", "Band"}},
      {"FieldName0=Band\nFieldName1=NoSuchField\nFieldName2=Mode\n", {"Band"}},
      {"FieldName0= Mode \nFieldName1=Band\n", {"Mode", "Band"}},
  };
  for (const LoadCase& c : cases) {
    writeSettings(c.lines);
    EXPECT_EQ(loadedNames(), c.names) << c.lines.toStdString();
  }
}

TEST_F(DisplayLayoutTest, UnknownFieldInRowZeroIsRepairedLoggedAndSaved) {
  // Only an unknown name in row 0 is replaced. SpotFieldOrder4=0 puts field 4 at display position
  // 0, so the default row of that field, LastTime, takes over, and its caption and alignment
  // replace the stored caption Freq.
  writeSettings("FieldName0=Frequncy\nFieldCaption0=Freq\nFieldName1=Band\nSpotFieldOrder0=1\nSpotFieldOrder4=0\n");
  const DisplayLayout layout = loaded();
  ASSERT_EQ(layout.rows().size(), 2u);
  EXPECT_EQ(layout.rows()[0], (LayoutRow{"LastTime", "LastTime", "right"})) << "default row of display position 0";
  EXPECT_EQ(layout.rows()[1].fieldName, "Band");
  EXPECT_EQ(spot("FieldName0"), "LastTime");
  EXPECT_TRUE(home_.readLog().contains("Frequncy")) << home_.readLog().toStdString();
  EXPECT_EQ(loaded().rows(), layout.rows()) << "the repair lasts";
}

TEST_F(DisplayLayoutTest, OldTagRowBecomesTagsAndIsNotDoubled) {
  // Tag in any case is read as Tags, and a second Tags row that results is dropped. Other names
  // may repeat: two Band rows stay two.
  LoadCase cases[] = {
      {"FieldName0=Callsign\nFieldName1=Tag\nFieldName2=Tags\nFieldName3=Band\n", {"Callsign", "Tags", "Band"}},
      {"FieldName0=Tags\nFieldName1=tag\n", {"Tags"}},
      {"FieldName0=TAG\nFieldName1=Band\n", {"Tags", "Band"}},
      {"FieldName0=Band\nFieldName1=Band\n", {"Band", "Band"}},
  };
  for (const LoadCase& c : cases) {
    writeSettings(c.lines);
    EXPECT_EQ(loadedNames(), c.names) << c.lines.toStdString();
  }
  EXPECT_EQ(spot("FieldName0"), "Band");
}

TEST_F(DisplayLayoutTest, OrderOutsideThePositionsFallsBackAndTheRestLoads) {
  // 200 lies beyond the last position, so field 5 falls back to its own position 5 and the key is
  // logged. The swap of fields 0 and 1 still takes effect.
  writeSettings("FieldName0=Band\nSpotFieldOrder5=200\nSpotFieldOrder0=1\nSpotFieldOrder1=0\n");
  const DisplayLayout layout = loaded();
  EXPECT_EQ(layout.columnOrder()[0], 1);
  EXPECT_EQ(layout.columnOrder()[1], 0);
  EXPECT_EQ(layout.columnOrder()[5], 5);
  EXPECT_EQ(layout.rows().size(), 1u);
  EXPECT_TRUE(home_.readLog().contains("SpotFieldOrder5"));
}

TEST_F(DisplayLayoutTest, DuplicatePositionsStillPlaceEveryFieldOnce) {
  // Both fields claim position 3. The order must still be a permutation: once sorted it has to
  // read 0, 1, 2 and so on, with no field missing or doubled.
  writeSettings("FieldName0=Band\nSpotFieldOrder0=3\nSpotFieldOrder1=3\n");
  const auto order = loaded().displayOrder();
  std::vector<int> sorted(order.begin(), order.end());
  std::sort(sorted.begin(), sorted.end());
  for (int f = 0; f < kLayoutFieldCount; ++f) ASSERT_EQ(sorted[f], f);
}

TEST_F(DisplayLayoutTest, ShortenedLayoutLeavesNoStaleRows) {
  DisplayLayout layout = loaded();
  while (layout.rows().size() > 8) layout.RemoveLayoutRow(static_cast<int>(layout.rows().size()) - 1);
  // Rows 0 to 7 remain, and the emptied name in row 8 keeps a later load from running on into the
  // old rows.
  EXPECT_EQ(spot("FieldName8"), "");
  EXPECT_EQ(spot("FieldAlignment9"), "right");
  EXPECT_EQ(loaded().rows().size(), 8u);
}

TEST_F(DisplayLayoutTest, EditsAreStoredAtOnceAndTheLayoutIsBounded) {
  writeSettings("FieldName0=Band\n");
  DisplayLayout layout = loaded();
  EXPECT_FALSE(layout.MaxLayoutColumns());
  // The second argument picks the cell of the row: 0 is the field name, 1 the caption and 2 the
  // alignment.
  layout.UpdateSpotDatabaseDisplayLayout(0, 1, "Bd");
  layout.UpdateSpotDatabaseDisplayLayout(0, 2, "Center");
  EXPECT_EQ(spot("FieldCaption0"), "Bd");
  EXPECT_EQ(DisplayLayout::Alignment("Center"), Qt::AlignHCenter | Qt::AlignVCenter);
  // An alignment it does not know falls back to right.
  EXPECT_EQ(DisplayLayout::Alignment("middle"), Qt::AlignRight | Qt::AlignVCenter);
  // Inserting fails once the layout is full, which ends the loop. The limit is one row more than
  // the default layout holds.
  while (layout.InsertLayoutRow()) {
  }
  EXPECT_EQ(layout.rows().size(), std::size_t(kLayoutFieldCount));
  EXPECT_TRUE(layout.MaxLayoutColumns());
}

// The configuration window's layout tab edits through the layout; the grid
// must follow each committed cell and each removed row without a restart.
TEST_F(DisplayLayoutTest, LayoutTabEditsReachTheGridAtOnce) {
  struct CountingWindow : UnlinkedMainWindow {
    int formats = 0;
    void formatSpotGrid() override { ++formats; }
  } window;
  // Makes the counting window the one that the layout tells about changes, so each call to format
  // the grid is counted.
  Common::SetMainWindow(&window);
  writeSettings("FieldName0=Band\nFieldName1=Mode\n");
  DisplayLayout layout = loaded();
  EXPECT_TRUE(layout.InsertLayoutRow());
  layout.UpdateSpotDatabaseDisplayLayout(layout.SpotDatabaseDisplayLayoutUpperBound(), 0, "Callsign");
  // Inserting the empty row did not format the grid; only the cell written into it did, so the
  // count is 1 and not 2.
  EXPECT_EQ(window.formats, 1);
  EXPECT_EQ(spot("FieldName2"), "Callsign");
  layout.RemoveLayoutRow(0);
  EXPECT_EQ(window.formats, 2);
  EXPECT_EQ(spot("FieldName0"), "Mode");
  // Removing row 0 moves the others up, Mode to 0 and Callsign to 1. The old last row must be
  // emptied, or Callsign would load twice.
  EXPECT_EQ(spot("FieldName2"), "");
  EXPECT_EQ(loadedNames(), (std::vector<QString>{"Mode", "Callsign"}));
  // The window is local to this test, so the global pointer is cleared before it goes out of
  // scope.
  Common::SetMainWindow(nullptr);
}

TEST_F(DisplayLayoutTest, GridArrangementSurvivesARestart) {
  writeSettings("FieldName0=Band\nSpotGridSplitSize0=300\nSpotGridSplitSize1=500\n[Display]\nSpotGridRowHeight=900\n");
  DisplayLayout layout = loaded();
  EXPECT_EQ(layout.rowHeight(), 600.0) << "row height is at most 600";
  EXPECT_EQ(layout.splitSize(1), 500);
  std::array<int, kLayoutFieldCount> positions{}, widths{};
  // Each field gets its own width, so one stored under the wrong field would show: field 7 must
  // come back as 107.
  for (int f = 0; f < kLayoutFieldCount; ++f) positions[f] = f, widths[f] = 100 + f;

  // Positions are indexed by field: field 3 moves to the front and fields 0 to 2 shift one place
  // on. columnOrder() is the inverse, indexed by position, hence 3, 0 and 2 at positions 0, 1 and
  // 3.
  for (int f = 0; f < kLayoutFieldCount; ++f) positions[f] = f < 3 ? f + 1 : f == 3 ? 0 : f;
  layout.SaveSpotGridLayout(positions, widths, 300);
  layout.SaveSplitSizes(400, 700);
  // Flush and reset make the next load read what reached the file and not what is still in memory.
  SettingsStore::Flush();
  SettingsStore::Reset();
  const DisplayLayout again = loaded();
  EXPECT_EQ(spot("SpotFieldOrder3"), "0");
  EXPECT_EQ((std::vector<int>{again.columnOrder()[0], again.columnOrder()[1], again.columnOrder()[3]}),
            (std::vector<int>{3, 0, 2}));
  EXPECT_EQ(again.columnWidth(7), 107);
  EXPECT_EQ(again.rowHeight(), 300.0);
  EXPECT_EQ(again.splitSize(0), 400);
  EXPECT_EQ(again.splitSize(1), 700);
  layout.DefaultSpotDatabaseDisplayLayout();
  EXPECT_EQ(spot("SpotFieldOrder3"), "3");
  EXPECT_EQ(spot("SpotColWidth0"), QString::number(layout.defaultWidth(0)));
  EXPECT_EQ(layout.rows().size(), 1u) << "the rows are kept";
}

}  // namespace
