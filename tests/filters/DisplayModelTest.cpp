/*
 * Tests the table model that shows the filtered spots: finding rows by position, index and
 * bookmark, keeping rows until they are refreshed, and asking for colours. The model follows the
 * display filter, so a click in the band window is enough to change its rows. A last test compares
 * the option names used by the test helpers with those the configuration window defines.
 */
#include "FilterTesting.h"

#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "config/Config.h"
#include "filters/QuickFilters.h"
#include "spotdb/SpotFields.h"

using namespace filter_testing;
using namespace SpotDatabaseModule;

namespace {

class DisplayModelTest : public FilterTest {};

TEST_F(DisplayModelTest, RowsByPositionAndByIndexFollowTheDisplay) {
  std::vector<QVariantMap> entries;
  // Even numbers are on 20M and odd ones on 40M, so switching 40m off leaves exactly half.
  for (int i = 0; i < 300; ++i)
    entries.push_back(Entry(QStringLiteral("CALL%1").arg(i, 3, 10, QLatin1Char('0')),
                            {{QStringLiteral("Band"), i % 2 ? QStringLiteral("40M") : QStringLiteral("20M")}}));
  OpenWith(entries);
  SpotDisplayModel& m = DisplayModel();
  EXPECT_EQ(m.rowCount(), 300);
  EXPECT_EQ(m.columnCount(), kSpotFieldCount);
  EXPECT_EQ(m.headerData(9, Qt::Horizontal).toString(), QStringLiteral("Band"));
  EXPECT_EQ(m.data(m.index(7, 0)).toString(), QStringLiteral("CALL007"));
  // Index counts from 1 and positions from 0: CALL007 has Index 8 and stands at position 7.
  EXPECT_EQ(m.positionOfIndex(8), 7);
  EXPECT_EQ(m.rowAt(300), nullptr);
  int resets = 0;
  QObject scope;  // ends the connection with the test
  QObject::connect(&m, &QAbstractItemModel::modelReset, &scope, [&] { ++resets; });
  FilterWindows::Band().SetSpotCheck(3, false);  // 40m off: every other entry leaves
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(m.rowCount(), 150);
  // CALL000, 002, 004 and 006 are left in front, so position 3 holds CALL006 with Index 7.
  EXPECT_EQ(m.rowAt(3)->text(0), QStringLiteral("CALL006"));
  EXPECT_EQ(m.positionOfIndex(7), 3);
  EXPECT_EQ(m.positionOfIndex(8), -1);  // a 40m entry is not shown
  EXPECT_EQ(m.positionOfBookmark(m.rowAt(5)->bookmark), 5);
  // A changed entry shows its new values once the rows are refreshed.
  EXPECT_EQ(m.rowAt(0)->text(0), QStringLiteral("CALL000"));
  // Written straight to the database, past the model, which keeps the row it has already read
  // until refreshRows.
  SpotDatabase().Execute(QStringLiteral("UPDATE Spots SET Callsign = 'RENAMED' WHERE [Index] = 1"));
  EXPECT_EQ(m.rowAt(0)->text(0), QStringLiteral("CALL000"));
  m.refreshRows();
  EXPECT_EQ(m.rowAt(0)->text(0), QStringLiteral("RENAMED"));
}

TEST_F(DisplayModelTest, ColoursComeFromTheStyleProviderOncePerRow) {
  OpenWith({Entry(QStringLiteral("K1ABC")), Entry(QStringLiteral("DL1XX"))});
  SpotDisplayModel& m = DisplayModel();
  int asked = 0;
  m.setStyleProvider([&](int row) {
    ++asked;
    return SpotDisplayModel::Colours{row == 0 ? QColor(Qt::red) : QColor(Qt::blue), QColor(Qt::white)};
  });
  for (int c = 0; c < 10; ++c) EXPECT_EQ(m.data(m.index(0, c), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
  EXPECT_EQ(m.data(m.index(1, 4), Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
  // Ten cells of row 0 and one of row 1 cost two calls, one per row.
  EXPECT_EQ(asked, 2);
  // The provider refers to the local counter, so it must not stay in the model after the test.
  m.setStyleProvider({});
}

TEST_F(DisplayModelTest, EveryOptionReadIsAControlOfTheConfigurationWindow) {
  OptionsModel real;
  Config config(real);
  OptionsModel mine;
  DefineOptions(mine);
  // A helper option that the real window lacks would let other tests pass with a name nothing
  // defines.
  for (const QString& control : mine.controls()) EXPECT_TRUE(real.defined(control)) << control.toStdString();
  // The tips switch is kept in the settings store until the window defines it.
  EXPECT_TRUE(Options::Read(OptionKeys::ShowTooltips));
}

}  // namespace
