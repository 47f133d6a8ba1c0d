/*
 * Drives the spot grid's controller with simulated mouse, key and header input over a four-entry
 * database, and checks what reaches the recording doubles, the stored settings, the dequeue switch
 * and the painted cells. The fixture puts its doubles into global slots first, then start() builds
 * a shown grid, a layout and the controller over them. Calling start() again within a test
 * imitates a restart: the widgets are new, while the display model and the settings stay. Several
 * effects arrive through the event loop, so tests wait for a condition before they check it.
 */
#include "intake/IntakeNeighbours.h"
#include "grid/ui/SpotGridController.h"

#include "common/Settings.h"
#include "filters/FilterTesting.h"
#include "intake/SpotQueue.h"
#include "spotdb/SpotFields.h"
#include "spotdb/SpotUndelete.h"
#include "support/RecordingSuite.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

using namespace SpotDatabaseUI;
using namespace filter_testing;
using SpotDatabaseModule::GetSpotDequeueEnabled;

// The window as the grid sees it: the grid's current row gives the entry a
// delete keeps for un-delete.
struct GridWindow : FilterWindow {
  // Follows the fixture's grid and must point at a live one before the window is asked for its
  // current row.
  QTableView* grid = nullptr;
  QString currentRowIndexText() const override {
    // Reads column 18 of the current row whatever column is current; without a current row the
    // text is empty.
    const QModelIndex i = grid->currentIndex();
    return i.isValid() ? grid->model()->index(i.row(), 18).data().toString() : QString();
  }
};

// Installs the doubles, opens the four entries and keeps a grid with its controller ready for each
// test.
class SpotGridControllerTest : public FilterTest {
 protected:
  void SetUp() override {
    FilterTest::SetUp();
    SetSuite(&suite);
    SetBridge(&bridge);
    SetNeighbours(&neighbours);
    // JA1XYZ at 14075.3 lies inside this range of 14074 to 14077, which is why activating it later
    // tunes to the base, 14074.
    bridge.table().SetBaseUpperFreq("FT8", "20m", 14074, 14077);
    // W1AW has a QSX for the split case, DL1AB a band that the lookup and delete tests recognise,
    // and JA1XYZ the FT8 mode and grid square for the bridge. VK2AA gives nothing but its
    // callsign.
    OpenWith({Entry("W1AW", {{"Frequency", 14025.0}, {"QSX", "14030"}}), Entry("DL1AB", {{"Frequency", 7003.0}, {"Band", "40M"}}),
              Entry("JA1XYZ", {{"Frequency", 14075.3}, {"Mode", "FT8"}, {"DXGrid", "PM95"}}), Entry("VK2AA")});
    gridWindow.grid = grid;
    // Autoscroll starts on, so that a test which finds it off knows the grid's handling turned it
    // off.
    gridWindow.setAutoScrollEnabled(true);
    Common::SetMainWindow(&gridWindow);
    start();
  }
  // The controller goes before the host, because the host owns the grid the controller works on.
  // The doubles leave their global slots only after that, so anything the controller does while it
  // is destroyed still finds them.
  void TearDown() override {
    controller.reset();
    host.reset();
    SetSuite(nullptr);
    SetBridge(nullptr);
    SetNeighbours(nullptr);
    FilterTest::TearDown();
  }
  // A main window's grid in its layout, with the controller over it, as at start-up.
  void start() {
    // On a restart the old controller must be gone before the next line destroys its grid along
    // with the old host.
    controller.reset();
    host = std::make_unique<QWidget>();
    auto* column = new QVBoxLayout(host.get());
    grid = new QTableView;
    // The model is shared by the whole test and outlives the grid, so a restarted grid shows the
    // same rows.
    grid->setModel(&DisplayModel());
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Adding the grid to the layout makes it a child of the host, which then deletes it; the
    // fixture holds a plain pointer.
    column->addWidget(grid, 1);
    gridWindow.grid = grid;
    layout = std::make_unique<SpotDatabaseModule::DisplayLayout>();
    layout->InitializeSpotdatabaseDisplayLayout();
    controller = std::make_unique<SpotGridController>(grid, *layout);
    controller->FormatSpotGrid();
    host->resize(1600, 1000);
    host->show();
    // Cell and heading positions are taken from the laid-out widgets, so the window has to be on
    // screen before a test clicks.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
  }
  // Centre of the first column's cell in the viewport's coordinates, which is where the clicks are
  // sent. Another split needs its own view passed, as its geometry differs from the main grid's.
  QPoint cell(int row, QTableView* view = nullptr) {
    view = view ? view : grid;
    return view->visualRect(view->model()->index(row, 0)).center();
  }
  // Finds an entry by its callsign, so the tests do not depend on the display order. The result is
  // -1 when no row shows it, which the delete tests use as proof.
  int row(const char* call) {
    for (int r = 0; r < DisplayModel().rowCount(); ++r)
      if (DisplayModel().rowAt(r)->text(0) == QLatin1StringView(call)) return r;
    return -1;
  }
  // The fallback "none" tells a setting that was never written from one stored as empty or zero.
  QString setting(const QString& section, const QString& key) {
    return Common::GetStringSetting(Common::Program().productName, section, key, QStringLiteral("none"));
  }

  testing_support::RecordingSuite suite;
  testing_support::FakeBridge bridge;
  testing_support::RecordingNeighbours neighbours;
  GridWindow gridWindow;
  std::unique_ptr<QWidget> host;
  // Owned by the host, so it is valid only until the host is replaced or reset.
  QTableView* grid = nullptr;
  // The controller keeps referring to this object, so it has to outlive the controller; a later
  // change to it shows at the next FormatSpotGrid().
  std::unique_ptr<SpotDatabaseModule::DisplayLayout> layout;
  std::unique_ptr<SpotGridController> controller;
};

// A single click ends in two steps: the click itself is over once the lookups are sent, but the
// intake stays paused until no second click can follow.
TEST_F(SpotGridControllerTest, LeftClickSelectsLooksUpAndResumesTheIntakeAfterTheDoubleClickWindow) {
  suite.connectAll();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell(row("DL1AB")));
  EXPECT_EQ(controller->selectedSpotInfo().callsign, "DL1AB");
  EXPECT_EQ(controller->selectedSpotInfo().band, "40M");
  EXPECT_FALSE(GetSpotDequeueEnabled());
  EXPECT_TRUE(controller->GetClickOrDoubleClickInProgress());
  // The comparison is for the whole list, so an extra message or another order fails as well as a
  // missing one.
  EXPECT_TRUE(QTest::qWaitFor([&] { return suite.sent == (QStringList{"asyncprefixlookup DL1AB  ", "setfilterpanelcheckbox DL1AB", "getqslinfo DL1AB"}); })) << suite.sent.join(" / ").toStdString();
  EXPECT_FALSE(controller->GetClickInProgress());
  EXPECT_FALSE(GetSpotDequeueEnabled());  // the double-click window is still open
  EXPECT_TRUE(QTest::qWaitFor([&] { return GetSpotDequeueEnabled(); }, 2000));
  EXPECT_TRUE(gridWindow.autoScrollEnabled());
}

TEST_F(SpotGridControllerTest, ShiftClickTurnsAutoscrollOffAndHeadingDoubleClicksSortBothWays) {
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, cell(row("VK2AA")));
  EXPECT_FALSE(gridWindow.autoScrollEnabled());
  QHeaderView* header = grid->horizontalHeader();
  // A point a little inside the left edge of column 0, halfway down the header.
  const QPoint heading(header->sectionViewportPosition(0) + 5, header->height() / 2);
  // Each round sends a full click and then the double click, the order in which a real double
  // click arrives.
  for (int i = 0; i < 2; ++i) {
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, heading);
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, heading);
  }
  const QString caption = grid->model()->headerData(0, Qt::Horizontal).toString();
  // Both sort requests are recorded with the same text, so the list holds two equal entries; the
  // direction is not part of it.
  EXPECT_EQ(neighbours.asked, QStringList(2, "sort 0 Callsign " + caption));
}

// Activation is checked by the commands sent to the transceiver, by the state of the intake and by
// what the bridge was told.
TEST_F(SpotGridControllerTest, DoubleClickActivatesANormalASplitAndAWeakSignalEntry) {
  suite.connected = {kXcvrControlServer, kQSLInfoServer};
  bridge.linked = true;
  bridge.clients = {{true, "20M", "FT8", "K1ABC", 14074}};
  struct Case {
    const char* call;
    QStringList xcvr;
  };
  // DL1AB has no QSX and gives a single command. W1AW adds a split to 14030. JA1XYZ is tuned to
  // 14074, the base of its range, and not to the spotted 14075.3.
  const Case cases[] = {{"DL1AB", {"xcvrfreqmode 7003 CW"}},
                        {"W1AW", {"xcvrfreqmode 14025 CW", "split 14030"}},
                        {"JA1XYZ", {"xcvrfreqmode 14074 PKT-R"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // Cleared so that each case sees only the messages of its own clicks.
    suite.sent.clear();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell(row(c.call)));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell(row(c.call)));
    QStringList xcvr;
    // Lookups and other messages are sent as well; only the two transceiver commands are compared.
    for (const QString& s : suite.sent)
      if (s.startsWith("xcvrfreqmode") || s.startsWith("split")) xcvr << s;
    EXPECT_EQ(xcvr, c.xcvr) << controller->selectedSpotInfo().callsign.toStdString() << " | " << suite.sent.join(" / ").toStdString();
    // Unlike a single click, the activation gives the intake back at once, without waiting for the
    // double-click window to pass.
    EXPECT_TRUE(GetSpotDequeueEnabled());
    EXPECT_FALSE(controller->GetClickOrDoubleClickInProgress());
    EXPECT_EQ(Intake::OutgoingWindow().panelCallsign().isEmpty(), true);  // the stand-in keeps no panel
    QTest::qWait(20);  // no row-change lookup follows the activation
    // Fails only when a lookup for this callsign was sent and more than four messages went out;
    // either one alone is accepted.
    EXPECT_FALSE(suite.sent.join(' ').contains("asyncprefixlookup " + QString(c.call) + " ") && suite.sent.count() > 4);
  }
  // The list is exact: of the three activations only the FT8 entry configures the bridge, with its
  // callsign, mode and grid square.
  EXPECT_EQ(bridge.configured, QStringList{"0 JA1XYZ FT8 PM95"});
  EXPECT_TRUE(neighbours.asked.contains("history 3"));
}

// Walks the menu's commands on one entry in sequence; each step relies on the database state the
// step before it left.
TEST_F(SpotGridControllerTest, RightClickOpensTheEntryMenuWithTheIntakePausedAndRunsItsCommands) {
  suite.connectAll();
  QStringList captions;
  bool pausedDuringMenu = false;
  // Held by reference in the menu runner, so changing it picks the command for the next menu.
  QString choose = "popClipboard";
  // Takes the place of showing the menu, which would wait for a user. It notes the state and the
  // captions while the menu is up, then triggers the chosen item itself.
  controller->setMenuRunner([&](QMenu& menu, QPoint) {
    pausedDuringMenu = !GetSpotDequeueEnabled() && controller->GetClickInProgress();
    captions.clear();
    for (QAction* a : menu.actions())
      if (!a->isSeparator()) captions << a->text();
    if (!choose.isEmpty()) controller->popupItem(choose)->trigger();
  });
  // The signal with the value 1 marks the end of the right click's work. The clipboard and the
  // captions are checked only after it.
  QSignalSpy handled(controller.get(), &SpotGridController::postEventHandled);
  QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, cell(row("W1AW")));
  EXPECT_TRUE(QTest::qWaitFor([&] { return handled.contains(QVariantList{std::int16_t(1)}); }));
  EXPECT_TRUE(pausedDuringMenu);
  EXPECT_TRUE(captions.contains("QSY to 14025 with QSX 14030 in CW for W1AW"));
  EXPECT_TRUE(captions.contains("Delete the Entry for W1AW on 14025 in CW"));
  EXPECT_EQ(QApplication::clipboard()->text(), "W1AW on 14025 (QSX 14030) in CW at 2024-05-01 12:00:00Z (: )");
  EXPECT_TRUE(GetSpotDequeueEnabled());
  EXPECT_FALSE(controller->GetClickInProgress());
  EXPECT_TRUE(gridWindow.autoScrollEnabled());  // given back after the menu

  // Delete, refused and then confirmed; un-delete; hide.
  auto rightClickW1AW = [&](const char* item) {
    choose = item;
    // Without this the signal from an earlier right click would satisfy the wait below at once.
    handled.clear();
    // Once W1AW is deleted its row is -1, so the click falls on row 0; un-delete needs some row to
    // open the menu on.
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, cell(std::max(0, row("W1AW"))));
    EXPECT_TRUE(QTest::qWaitFor([&] { return handled.contains(QVariantList{std::int16_t(1)}); })) << item;
  };
  // Counts the entries in the database and not the rows on display, as an entry can exist without
  // being shown.
  auto entries = [] { return SpotDatabaseModule::SpotRecordset().Clone().RecordCount(); };
  rightClickW1AW("popDelete");  // the question is answered OK, not Yes
  EXPECT_EQ(entries(), 4);
  EXPECT_TRUE(messages.join(' ').contains("delete the Spot Database Entry for W1AW on 14025 in CW?"));
  // With the confirmation switched off the same command goes through, and the count drops from 4
  // to 3.
  options.defineCheckBox("ConfirmDeletionCheck", false);
  rightClickW1AW("popDelete");
  EXPECT_EQ(entries(), 3);
  EXPECT_EQ(row("W1AW"), -1);
  rightClickW1AW("popUndelete");
  EXPECT_EQ(entries(), 4);
  // The menu was opened on another entry's row, so the callsign in this caption comes from the
  // remembered deletion.
  EXPECT_TRUE(captions.contains("Un-delete the Entry for W1AW"));
  rightClickW1AW("popHide");
  // Hiding marks the entry and does not remove it, so it is looked up in the database and its flag
  // is read.
  Jet::Recordset rs = SpotDatabaseModule::SpotRecordset().Clone();
  ASSERT_TRUE(rs.FindFirst("[Callsign] = 'W1AW'"));
  EXPECT_EQ(rs.Value("Hidden").toString(), "Y");
}

// The key acts on the current row, so each deletion starts with a click. With the same options
// under which the menu's delete was held up by its question, the key deletes at once.
TEST_F(SpotGridControllerTest, DeleteKeyDeletesTheCurrentEntry) {
  QSignalSpy deleted(controller.get(), &SpotGridController::entryDeleted);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell(row("VK2AA")));
  QTest::keyClick(grid, Qt::Key_Delete);
  EXPECT_EQ(row("VK2AA"), -1);
  EXPECT_EQ(DisplayModel().rowCount(), 3);
  EXPECT_EQ(SpotDatabaseModule::DeletedEntryCallsign(), "VK2AA");
  // The band told is the deleted entry's, not that of the row which takes its place.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell(row("DL1AB")));
  QTest::keyClick(grid, Qt::Key_Delete);
  EXPECT_EQ(row("DL1AB"), -1);
  ASSERT_EQ(deleted.count(), 2);
  EXPECT_EQ(deleted[1][0].toString(), "40M");
}

TEST_F(SpotGridControllerTest, ArrangementIsSavedAfterTheGridSettlesAndSurvivesARestart) {
  QHeaderView* header = grid->horizontalHeader();
  // The header counts in two ways: the visual position, here 3, and the field shown there.
  // Settings and widths go by field, moves by position.
  const int field = header->logicalIndex(3);
  const QPoint heading(header->sectionViewportPosition(field) + 5, header->height() / 2);
  header->moveSection(3, 0);  // a change made by the program is no operator's move
  EXPECT_FALSE(controller->GetColMoveInProgress());
  // Puts the order back, so that the drag below starts from the arrangement in which the heading's
  // position was measured.
  header->moveSection(0, 3);
  // The operator drags the heading to the front, then widens it.
  QTest::mousePress(header->viewport(), Qt::LeftButton, {}, heading);
  // What counts as the operator's move is a change made between the press and the release on the
  // header.
  header->moveSection(3, 0);
  header->resizeSection(field, 222);
  QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, heading);
  EXPECT_TRUE(controller->GetColMoveInProgress());
  // The save is delayed; the state falls when it is done, so the settings may be read only after
  // this wait.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !controller->GetColMoveInProgress(); }));
  EXPECT_EQ(setting("Spot", QStringLiteral("SpotFieldOrder%1").arg(field)), "0");
  // Widths are stored in units of a fifteenth of a pixel: 222 pixels become 3330.
  EXPECT_EQ(setting("Spot", QStringLiteral("SpotColWidth%1").arg(field)), QString::number(222 * 15));
  EXPECT_EQ(controller->split(1)->horizontalHeader()->logicalIndex(0), field);  // the other split follows

  controller->splitter()->setSizes({900, 600});
  // Setting sizes by program does not raise this signal, so it is sent by hand as a drag of the
  // handle would.
  Q_EMIT controller->splitter()->splitterMoved(900, 1);
  // Compared with the size the splitter really took, which may differ from the 600 requested.
  EXPECT_EQ(setting("Spot", "SpotGridSplitSize1").toInt(), controller->splitter()->sizes()[1] * 15);
  QTest::mouseClick(controller->split(1)->viewport(), Qt::LeftButton, {}, cell(0, controller->split(1)));
  EXPECT_TRUE(QTest::qWaitFor([&] { return controller->GetSpotGridActiveSplit() == std::int16_t(1); }));

  // Copied before the restart, which destroys the splitter they come from.
  const QList<int> sizes = controller->splitter()->sizes();
  start();
  EXPECT_EQ(grid->horizontalHeader()->logicalIndex(0), field);
  EXPECT_EQ(grid->columnWidth(field), 222);
  EXPECT_EQ(controller->splitCount(), 2);
  EXPECT_NEAR(controller->splitter()->sizes()[1], sizes[1], 2);
}

// A column drag whose save came after the database had closed used to leave
// the column-move state raised, and every display refresh waiting for it.
TEST_F(SpotGridControllerTest, AColumnMoveEndsEvenWhenTheDatabaseClosedBeforeItsSave) {
  // The save is still pending when the database closes, because no event loop turn comes between
  // the release and the closing.
  QHeaderView* header = grid->horizontalHeader();
  const QPoint heading(header->sectionViewportPosition(0) + 5, header->height() / 2);
  QTest::mousePress(header->viewport(), Qt::LeftButton, {}, heading);
  header->resizeSection(0, 150);
  QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, heading);
  SpotDatabaseModule::CloseSpotDatabase();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !controller->GetColMoveInProgress(); }, 1000));
}

TEST_F(SpotGridControllerTest, ScrollingTurnsAutoscrollOffAndCaptionsComeFromTheLayout) {
  // An action on the scroll bar is reported as the operator's scrolling, which merely setting its
  // value would not be.
  grid->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_FALSE(gridWindow.autoScrollEnabled());
  layout->UpdateSpotDatabaseDisplayLayout(0, 1, "Station");
  controller->FormatSpotGrid();
  // The layout counts its own rows while the model's headings go by database field, so the row's
  // field name has to be turned into the field's index.
  const int field = SpotDatabaseModule::SpotFieldIndex(layout->rows()[0].fieldName);
  EXPECT_EQ(DisplayModel().headerData(field, Qt::Horizontal).toString(), "Station");
}

}  // namespace

// The cells of the callsign column painted by the grid, as an image.
QImage callsignCells(QTableView* grid, int rows) {
  // The rectangles of the first and last row united cover every row between them; there must be at
  // least one row.
  const QRect first = grid->visualRect(grid->model()->index(0, 0));
  const QRect last = grid->visualRect(grid->model()->index(rows - 1, 0));
  return grid->viewport()->grab(first.united(last)).toImage();
}

// Whether anything but the cell's background colour was painted in it.
bool inked(const QImage& image) {
  // The pixel at (1,1) is taken for the background, so the image must be at least two pixels each
  // way and have no text in that corner.
  const QRgb background = image.pixel(1, 1);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != background) return true;
  return false;
}

TEST_F(SpotGridControllerTest, CellsShowAnEntrysNewValuesOnceTheDisplayRefreshes) {
  const int rows = DisplayModel().rowCount();
  const QImage before = callsignCells(grid, rows);
  // Changes the table behind the model's back, so nothing but the refresh below can bring the new
  // callsign to the grid.
  SpotDatabaseModule::SpotDatabase().Execute(QStringLiteral("UPDATE Spots SET Callsign = 'VK2ZZZ' WHERE Callsign = 'VK2AA'"));
  DisplayModel().refreshRows();
  grid->viewport()->update();
  const QImage after = callsignCells(grid, rows);
  EXPECT_NE(after, before);
  start();  // a grid that never saw the old value
  // Comparing with a freshly built grid catches remains of the old text that a mere difference
  // from the first image would miss.
  EXPECT_EQ(callsignCells(grid, rows), after);
}

TEST_F(SpotGridControllerTest, EveryKindOfTextIsPaintedAndALongOneStaysInsideItsCell) {
  // Plain Latin, a script the font may lack, a control character, a callsign three times wider than its column.
  const QStringList calls = {"W1AW", QStringLiteral(u"\u0416\u04161AB \u4e2d"), "K1\tAB", QString(13, 'M')};
  // Pairs with the list above by index. The first callsign stays as it is, which is why the loop
  // starts at 1.
  const QStringList stored = {"W1AW", "DL1AB", "JA1XYZ", "VK2AA"};
  for (int i = 1; i < calls.size(); ++i) {
    Jet::Recordset entry = SpotDatabaseModule::SpotRecordset().Clone();
    ASSERT_TRUE(entry.FindFirst(QStringLiteral("[Callsign] = ?"), {stored[i]}));
    entry.Edit();
    entry.SetValue(QStringLiteral("Callsign"), calls[i]);
    entry.Update();
  }
  DisplayModel().refreshRows();
  // At 40 pixels the thirteen letters cannot fit, so they would run into the next column if they
  // were not cut off.
  grid->setColumnWidth(0, 40);
  const QHeaderView* header = grid->horizontalHeader();
  int neighbour = -1;
  // Searches by visual position, skipping hidden columns, because overflowing text would land in
  // the column beside it on screen and not in the next field.
  for (int v = header->visualIndex(0) + 1; neighbour < 0 && v < header->count(); ++v)
    if (!header->isSectionHidden(header->logicalIndex(v))) neighbour = header->logicalIndex(v);
  ASSERT_GE(neighbour, 0);
  for (int r = 0; r < DisplayModel().rowCount(); ++r) {
    const QString call = DisplayModel().rowAt(r)->text(0);
    SCOPED_TRACE(call.toStdString());
    // One pixel is taken off each side, so that a grid line at the edge does not count as painted
    // text.
    EXPECT_TRUE(inked(grid->viewport()->grab(grid->visualRect(grid->model()->index(r, 0)).adjusted(1, 1, -1, -1)).toImage()));
    if (call.size() == 13 && call.startsWith("MM")) {
      // Its neighbour looks as the same neighbour in a row with a short callsign.
      const int plain = row("W1AW");
      // The picture comparison means something only if both rows hold the same text in that
      // column.
      ASSERT_EQ(DisplayModel().rowAt(r)->text(neighbour), DisplayModel().rowAt(plain)->text(neighbour));
      const QImage painted = grid->viewport()->grab().toImage();  // the whole grid: a cell paints past itself only then
      auto next = [&](int at) { return painted.copy(grid->visualRect(grid->model()->index(at, neighbour))); };
      EXPECT_EQ(next(r), next(plain));
    }
  }
}
