/*
 * Checks that a table view takes its column order, visibility, widths and row height from the
 * stored settings through a layout, and that an arrangement saved from one view comes back in
 * another. Each test writes the settings file first, formats the view and then reads its headers.
 */
#include "grid/ui/SpotGridLayoutView.h"

#include "common/ErrorLog.h"
#include "platform/SettingsStore.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

namespace {

using SpotDatabaseModule::DisplayLayout;

// The temporary home is declared first, so it exists before the view and the model and outlives
// them.
class SpotGridLayoutViewTest : public ::testing::Test {
 protected:
  SpotGridLayoutViewTest() : model_(1, SpotDatabaseModule::kLayoutFieldCount) {
    model_.setData(model_.index(0, 2), "14025.5");
    view_.setModel(&model_);
    view_.resize(1600, 1000);
    view_.show();
  }
  void writeSettings(const QString& lines) {
    // The store is reset before the file is replaced and again after it, so that what was loaded
    // earlier does not hide the new lines.
    SettingsStore::Reset();
    QFile file(SettingsStore::StorePath(Common::Program().productName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(lines.toUtf8());
    file.close();
    SettingsStore::Reset();
  }
  DisplayLayout formatted() {
    DisplayLayout layout;
    layout.InitializeSpotdatabaseDisplayLayout();
    SpotGridLayoutView::FormatSpotGrid(view_, layout, "ddddd hhnn", QLocale(QLocale::German, QLocale::Germany));
    return layout;
  }
  testing_support::TempHome home_;
  QStandardItemModel model_;
  QTableView view_;
};

TEST_F(SpotGridLayoutViewTest, ShowsTheLayoutFieldsInOrderAtTheirWidthsAndFormats) {
  writeSettings(
      "[Spot]\nFirstLayout=0\nFieldName0=Frequency\nFieldAlignment0=center\nFieldName1=Callsign\n"
      "SpotFieldOrder0=1\nSpotFieldOrder2=0\nSpotFieldOrder1=2\nSpotColWidth2=1500\n[Display]\nSpotGridRowHeight=360\n");
  formatted();
  const QHeaderView& header = *view_.horizontalHeader();
  EXPECT_EQ(header.logicalIndex(0), 2);
  EXPECT_EQ(header.logicalIndex(1), 0);
  EXPECT_FALSE(view_.isColumnHidden(2));
  EXPECT_FALSE(view_.isColumnHidden(0));
  // Field 1 has a stored order but no layout row names it, so it stays hidden.
  EXPECT_TRUE(view_.isColumnHidden(1));
  // Stored sizes are fifteen to the pixel: 1500 gives 100 here, and the row height 360 gives 24.
  EXPECT_EQ(view_.columnWidth(2), 100);
  EXPECT_EQ(view_.verticalHeader()->defaultSectionSize(), 24);
}

TEST_F(SpotGridLayoutViewTest, ArrangementMadeInTheViewSurvivesARestart) {
  writeSettings("[Spot]\nFirstLayout=0\nFieldName0=Frequency\nFieldName1=Callsign\n");
  DisplayLayout layout = formatted();
  QHeaderView& header = *view_.horizontalHeader();
  header.moveSection(header.visualIndex(3), 0);  // field 3 dragged to the front
  view_.setColumnWidth(0, 140);
  view_.verticalHeader()->setDefaultSectionSize(30);
  SpotGridLayoutView::SaveSpotGridLayout(view_, layout);
  SettingsStore::Flush();

  // A second view with a layout of its own can know the arrangement only from the settings just
  // flushed.
  QTableView restarted;
  restarted.setModel(&model_);
  DisplayLayout again;
  again.InitializeSpotdatabaseDisplayLayout();
  SpotGridLayoutView::FormatSpotGrid(restarted, again, "ddddd hhnn");
  EXPECT_EQ(restarted.horizontalHeader()->logicalIndex(0), 3);
  EXPECT_EQ(restarted.horizontalHeader()->logicalIndex(1), 0);
  EXPECT_EQ(restarted.columnWidth(0), 140);
  EXPECT_EQ(restarted.verticalHeader()->defaultSectionSize(), 30);
  EXPECT_EQ(again.columnWidth(1), layout.columnWidth(1)) << "a hidden column keeps its width";
}

}  // namespace
