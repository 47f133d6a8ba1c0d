#include "spotdb/SpotDbTesting.h"

#include "common/Settings.h"
#include "spotdb/SpecialCallListModel.h"
#include "spotdb/ui/SizeControlPanel.h"
#include "spotdb/ui/SpecialCallTab.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace spotdb_testing;
namespace Hooks = SpotDatabaseHooks;

namespace {

class SpotDbWidgets : public SpotDbTest {};

TEST_F(SpotDbWidgets, PanelShowsTheButtonStateRememberedWhileHidden) {
  SizeControlPanel panel(Hooks::DefaultControls());
  Hooks::Config().visible = [&] { return panel.isVisible(); };
  QStringList queued;
  Hooks::Link().enqueue = [&](const QString& command) { queued << command; };
  QTest::mouseClick(panel.button(0), Qt::LeftButton);
  EXPECT_EQ(queued, QStringList{QStringLiteral("004prune")});
  EXPECT_TRUE(panel.button(1)->isEnabled());
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(panel.button(i)->isEnabled()) << i;
  ConfigSpotDatabase::EnableSizeLimitButtons(true);
  EXPECT_TRUE(panel.button(2)->isEnabled());
  Hooks::SetConfigProperty(QStringLiteral("PerfParam(3)"), Hooks::kCaption, QStringLiteral("1234"));
  EXPECT_EQ(panel.figure(3)->text(), QStringLiteral("1234"));
}

TEST_F(SpotDbWidgets, SizeBoxesTakeOnlyTheirKeys) {
  QLineEdit retention, size;
  SizeControlPanel::KeyFilter::Install(&retention, SizeControlPanel::KeyFilter::Box::RetentionDays);
  SizeControlPanel::KeyFilter::Install(&size, SizeControlPanel::KeyFilter::Box::MaxSize);
  QTest::keyClicks(&retention, QStringLiteral("1a.5-"));
  QTest::keyClicks(&size, QStringLiteral("3x0."));
  EXPECT_EQ(retention.text(), QStringLiteral("1.5"));
  EXPECT_EQ(size.text(), QStringLiteral("30"));
  QTest::keyClick(&size, Qt::Key_Backspace);
  EXPECT_EQ(size.text(), QStringLiteral("3"));
}

TEST_F(SpotDbWidgets, GridShowsTheListAndKeepsTheWidthTheOperatorGivesIt) {
  OpenSpecialCalls();
  AddSpecial(QStringLiteral("W1AW"), QStringLiteral("NOPRUNE"));
  AddSpecial(QStringLiteral("K1ABC"), QString());
  SpotDatabaseModule::UpdateSpecialCallDatabaseRecordsets();
  SpecialCallTab tab(Hooks::DefaultControls());
  tab.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
  QTableView* grid = tab.grid();
  EXPECT_EQ(grid->model()->rowCount(), 2);
  EXPECT_TRUE(grid->isColumnHidden(1));
  EXPECT_EQ(grid->horizontalHeader()->visualIndex(2), 1);  // tags shown second
  EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Tag List"));
  grid->horizontalHeader()->resizeSection(0, 140);
  QCoreApplication::processEvents();
  EXPECT_EQ(Common::GetStringSetting(QStringLiteral("Harnwick"), QStringLiteral("Spot"),
                                     QStringLiteral("SpecialCallCallsignWidth"), {}),
            QStringLiteral("2100"));
  EXPECT_TRUE(grid->isColumnHidden(1));

  // A new row typed at the end goes into order with Enter.
  ASSERT_TRUE(SpotDatabaseModule::SpecialCallList().addEntry(QStringLiteral("A1AA")));
  QTest::keyClick(grid, Qt::Key_Return);
  EXPECT_EQ(grid->model()->index(0, 0).data().toString(), QStringLiteral("A1AA"));
  EXPECT_EQ(SpotDatabaseModule::SpecialCallList().currentRow(), 0);

  Hooks::SetConfigProperty(QStringLiteral("SpecialCallCmd(8)"), Hooks::kCaption, QStringLiteral("Make unique to K1ABC"));
  EXPECT_EQ(tab.command(8)->text(), QStringLiteral("Make unique to K1ABC"));
  Hooks::SetConfigProperty(QStringLiteral("SpecialCallGrid"), Hooks::kVisible, false);
  EXPECT_FALSE(grid->isVisible());
}

}  // namespace
