#include "ProgramRun.h"

#include "awards/ui/AwardProgress.h"
#include "common/ConfigWindowView.h"
#include "common/MainWindowView.h"
#include "common/PerfDisplay.h"
#include "common/Options.h"
#include "filters/SpotDisplayModel.h"
#include "grid/GridNeighbours.h"
#include "grid/PopupMenu.h"
#include "mainwindow/SpotFieldIndex.h"
#include "mainwindow/ui/MainWindow.h"
#include "reference/ReferenceDatabases.h"
#include "spotdb/SpotFields.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolTip>

namespace {

// The running program with three spots shown, oldest first, and its
// configuration window at hand.
class WindowsFollowTest : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    ASSERT_TRUE(startShowing({"DL1ABC", "JA1XYZ", "VK2DEF"}));
  }
  void TearDown() override {
    QToolTip::hideText();
    ProgramRun::TearDown();
  }

  QTableView* grid() const { return window()->grid(); }

  // The tip shown once the pointer has rested on that place of the area.
  static QString restOn(QWidget* area, QPoint pos) {
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000)) return QStringLiteral("<still showing>");
    QMouseEvent move(QEvent::MouseMove, pos, area->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &move);
    return QTest::qWaitFor([] { return QToolTip::isVisible(); }, 1000) ? QToolTip::text() : QString();
  }
  QPoint cellCentre(int row, int field) const { return grid()->visualRect(grid()->model()->index(row, field)).center(); }
};

}  // namespace

// Resting the pointer on a cell, a heading or a row's selector explains it;
// with explanations switched off nothing shows.
TEST_F(WindowsFollowTest, TheGridExplainsTheCellUnderThePointer) {
  ASSERT_TRUE(windowExposed());
  const int row = 0;
  const QString call = DisplayModel().rowAt(row)->text(0);
  const QString cellTip = restOn(grid()->viewport(), cellCentre(row, 0));
  EXPECT_TRUE(cellTip.startsWith(QStringLiteral("Callsign: ") + call + QStringLiteral(" - "))) << cellTip.toStdString();
  EXPECT_TRUE(cellTip.contains(QStringLiteral("spotted from eastern North America"))) << cellTip.toStdString();

  QHeaderView* heading = grid()->horizontalHeader();
  const QPoint headingPos(heading->sectionViewportPosition(0) + heading->sectionSize(0) / 2, heading->height() / 2);
  EXPECT_TRUE(restOn(heading->viewport(), headingPos).startsWith(QStringLiteral("double-click to sort ")));

  // The row's selector is what the pointer finds at the grid's left edge, beside the row.
  QHeaderView* selectors = grid()->verticalHeader();
  const QPoint besideRow(2, grid()->viewport()->y() + grid()->rowViewportPosition(row) + grid()->rowHeight(row) / 2);
  ASSERT_EQ(grid()->childAt(besideRow), selectors->viewport());
  const QPoint selectorPos = selectors->viewport()->mapFrom(grid(), besideRow);
  EXPECT_TRUE(restOn(selectors->viewport(), selectorPos).startsWith(QStringLiteral("click to convey ") + call));

  Options::Current()->setChecked(QStringLiteral("TooltipsCheckbox"), false);
  EXPECT_EQ(restOn(grid()->viewport(), cellCentre(row, 0)), QString());
}

// A row's selector offers to rotate the antenna only to a bearing the entry
// knows: an entry of a station whose location is unknown (azimuth -1) is
// offered the move to its frequency alone.
TEST_F(WindowsFollowTest, ARowsSelectorOffersTheRotationOnlyToAKnownBearing) {
  enqueueSpot(QStringLiteral("QQ9QQ"));
  SpotQueueEntry located = recentSpot(QStringLiteral("JA2ABC"), QStringLiteral("14026.0"));
  located.Notes = QStringLiteral("PM95 into FN42");  // the station's grid square, as a spotter gives it
  SpotDatabaseModule::EnqueueSpot(located);
  ASSERT_TRUE(QTest::qWaitFor([] { return shownCalls().contains(QStringLiteral("QQ9QQ")) && shownCalls().contains(QStringLiteral("JA2ABC")); },
                              15000))
      << logTail();
  ASSERT_TRUE(windowExposed());
  QHeaderView* selectors = grid()->verticalHeader();
  const auto selectorTip = [&](const QString& call) {
    const int row = shownCalls().indexOf(call);
    grid()->scrollTo(grid()->model()->index(row, 0));
    return restOn(selectors->viewport(), QPoint(2, grid()->rowViewportPosition(row) + grid()->rowHeight(row) / 2));
  };
  const auto azimuth = [](const QString& call) {
    const int row = shownCalls().indexOf(call);
    return DisplayModel().rowAt(row)->text(SpotFieldIndex::Azimuth);
  };
  ASSERT_EQ(azimuth(QStringLiteral("QQ9QQ")), QStringLiteral("-1"));
  const QString unknown = selectorTip(QStringLiteral("QQ9QQ"));
  EXPECT_TRUE(unknown.startsWith(QStringLiteral("click to convey QQ9QQ to other apps, double-click to QSY to "))) << unknown.toStdString();
  EXPECT_FALSE(unknown.contains(QStringLiteral("rotate"))) << unknown.toStdString();
  const QString known = azimuth(QStringLiteral("JA2ABC"));
  ASSERT_NE(known, QStringLiteral("-1"));
  EXPECT_TRUE(selectorTip(QStringLiteral("JA2ABC")).contains(QStringLiteral("CTRL-double-click to also rotate to ") + known +
                                                             QStringLiteral(" (short path)")));
}

// A tip shown over a cell belongs to the entry there: when a new spot sorts in
// above it, the tip names the entry now under the pointer or goes.
TEST_F(WindowsFollowTest, ACellTipFollowsTheRowsResortedUnderIt) {
  ASSERT_TRUE(windowExposed());
  auto* byCall = qobject_cast<QAbstractButton*>(window()->control(QStringLiteral("SortCallButton")));
  ASSERT_NE(byCall, nullptr);
  byCall->click();
  ASSERT_TRUE(QTest::qWaitFor([] { return shownCalls().value(0) == QStringLiteral("DL1ABC"); }, 5000))
      << shownCalls().join(u' ').toStdString();
  const QString before = restOn(grid()->viewport(), cellCentre(0, 0));
  ASSERT_TRUE(before.startsWith(QStringLiteral("Callsign: DL1ABC - "))) << before.toStdString();

  enqueueSpot(QStringLiteral("AA1AAA"));
  ASSERT_TRUE(QTest::qWaitFor([] { return shownCalls().contains(QStringLiteral("AA1AAA")); }, 15000));
  const int row = grid()->rowAt(cellCentre(0, 0).y());
  const QString under = DisplayModel().rowAt(row)->text(0);
  ASSERT_NE(under, QStringLiteral("DL1ABC")) << "the new spot did not sort in above the pointer";
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return !QToolTip::isVisible() || QToolTip::text().startsWith(QStringLiteral("Callsign: ") + under); }, 2000))
      << "over " << under.toStdString() << ": " << QToolTip::text().toStdString();
}

// A column the operator drags to another place is stored as it is dropped,
// so a run that ends without its shutdown still keeps it.
TEST_F(WindowsFollowTest, AColumnDraggedToAnotherPlaceIsStoredAsItIsDropped) {
  ASSERT_TRUE(windowExposed());
  QHeaderView* heading = grid()->horizontalHeader();
  QWidget* area = heading->viewport();
  int first = -1, second = -1;  // the first two columns shown, by their field
  for (int v = 0; v < heading->count() && second < 0; ++v) {
    const int field = heading->logicalIndex(v);
    if (heading->isSectionHidden(field)) continue;
    (first < 0 ? first : second) = field;
  }
  ASSERT_GE(second, 0);
  const int y = heading->height() / 2;
  const QPoint from(heading->sectionViewportPosition(first) + 5, y);
  const QPoint to(heading->sectionViewportPosition(second) + heading->sectionSize(second) - 3, y);
  const auto send = [area](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent e(type, at, area->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &e);
  };
  const int before = heading->visualIndex(first);
  send(QEvent::MouseButtonPress, from, Qt::LeftButton);
  send(QEvent::MouseMove, from + QPoint(QApplication::startDragDistance() + 2, 0), Qt::LeftButton);
  send(QEvent::MouseMove, to, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, to, Qt::NoButton);
  ASSERT_GT(heading->visualIndex(first), before) << "the heading took no drag";
  const QString key = QStringLiteral("Harnwick.ini:Spot/SpotFieldOrder%1").arg(first);
  const QString moved = QString::number(heading->visualIndex(first));
  EXPECT_TRUE(QTest::qWaitFor([&] { return storedOptions().value(key) == moved; }, 5000))
      << key.toStdString() << " = " << storedOptions().value(key).toStdString();
}

// A click on a swatch or a double-click on the key opens the colour page; a
// double-click with Ctrl alone shows and hides the performance lines.
TEST_F(WindowsFollowTest, TheColourKeyOpensTheColourPageOrThePerformanceDisplay) {
  ASSERT_TRUE(windowExposed());
  QWidget* key = window()->control(QStringLiteral("ColorCodeFrame"));
  QWidget* perf = window()->control(QStringLiteral("PerfFrame"));
  const QPoint corner(2, key->height() - 2);  // on the frame, beside the swatches
  QTest::mouseDClick(key, Qt::LeftButton, Qt::ControlModifier, corner);
  EXPECT_TRUE(perf->isVisible());
  EXPECT_TRUE(Common::Perf().perfDisplayEnabled());
  // While shown, the dequeue and recording write their lines into it.
  const auto line = [this](int i) { return static_cast<QLabel*>(window()->control(QStringLiteral("PerfDisplay(%1)").arg(i)))->text(); };
  enqueueSpot(QStringLiteral("ZS6ABC"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return line(2).startsWith(QStringLiteral("Rec: ZS6ABC")); }, 15000)) << line(2).toStdString();
  EXPECT_TRUE(line(1).startsWith(QStringLiteral("Dq: Q = "))) << line(1).toStdString();
  QTest::mouseDClick(key, Qt::LeftButton, Qt::ControlModifier, corner);
  EXPECT_FALSE(perf->isVisible());
  EXPECT_FALSE(configWindow() && configWindow()->isVisible());

  struct Case {
    const char* what;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"Ctrl+Shift double-click", [&] { QTest::mouseDClick(key, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, corner); }},
      {"plain double-click", [&] { QTest::mouseDClick(key, Qt::LeftButton, Qt::NoModifier, corner); }},
      {"unneeded swatch", [&] { QTest::mouseClick(window()->control(QStringLiteral("KeySwatch(0)")), Qt::LeftButton); }},
      {"LotW swatch", [&] { QTest::mouseClick(window()->control(QStringLiteral("KeySwatch(4)")), Qt::LeftButton); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (QWidget* config = configWindow()) {
      config->hide();
      config->findChild<QTabWidget*>()->setCurrentIndex(0);
    }
    c.act();
    ASSERT_NE(configWindow(), nullptr);
    EXPECT_TRUE(configWindow()->isVisible());
    EXPECT_EQ(configWindow()->findChild<QTabWidget*>()->currentIndex(), 2);
    EXPECT_FALSE(perf->isVisible());
  }
}

// Once shown, the award tracking follows the row the operator selects.
TEST_F(WindowsFollowTest, TheAwardTrackingFollowsTheSelectedRow) {
  ASSERT_TRUE(windowExposed());
  SpotDatabaseUI::PopupSpotInfo first;
  first.indexNumber = DisplayModel().rowAt(0)->text(SpotDatabaseModule::SpotFieldIndex(QStringLiteral("Index"))).toInt();
  SpotDatabaseUI::Neighbours().showAwardTracking(first);
  ASSERT_TRUE(AwardProgress::Loaded() && AwardProgress::Get()->isVisible());
  EXPECT_TRUE(AwardProgress::Get()->windowTitle().contains(DisplayModel().rowAt(0)->text(0)));

  const QString other = DisplayModel().rowAt(1)->text(0);
  QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(1, 0));
  EXPECT_TRUE(QTest::qWaitFor([&] { return AwardProgress::Get()->windowTitle().contains(other); }, 5000))
      << AwardProgress::Get()->windowTitle().toStdString();
  AwardProgress::Get()->hide();
}

// The configuration window's spot rate and entry count follow intake and
// recording; the entry count is current whenever the window is shown.
TEST_F(WindowsFollowTest, TheSpotRateAndTheEntryCountFollowTheSpots) {
  program_->ShowConfig();
  auto* rateCaption = configControl<QLabel>("SpotRateLabel");
  ASSERT_NE(rateCaption, nullptr);
  EXPECT_TRUE(rateCaption->text().startsWith(QStringLiteral("Spots per minute since "))) << rateCaption->text().toStdString();
  EXPECT_TRUE(rateCaption->text().endsWith(QStringLiteral(" Z")));
  EXPECT_TRUE(configControl<QLabel>("PerfParam(2)")->text().contains(QLatin1Char('.')));  // "0.0" once spots came

  auto* entries = configControl<QLabel>("PerfParam(0)");
  EXPECT_EQ(entries->text(), QStringLiteral("3"));
  enqueueSpot(QStringLiteral("ZS6AAA"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return entries->text() == QLatin1String("4"); }, 5000)) << entries->text().toStdString();

  configWindow()->hide();
  enqueueSpot(QStringLiteral("ZL1BBB"));
  ASSERT_TRUE(QTest::qWaitFor([] { return DisplayModel().rowCount() == 5; }, 15000));
  program_->ShowConfig();
  EXPECT_EQ(entries->text(), QStringLiteral("5"));
}

// The open log names its awards in the colour tooltips and enables
// "Recompute"; without a log the button stays disabled, also once its tab
// has been shown with the maintenance buttons enabled.
TEST_F(WindowsFollowTest, TheLogDecidesRecomputeAndTheAwardTooltips) {
  // The tab of the button, as the operator opens it: its size panel paints the buttons' state.
  const auto showRecomputeTab = [this] {
    program_->ShowConfig();
    QWidget* recompute = configControl("RecompCmd");
    for (QWidget* w = recompute; w; w = w->parentWidget())
      if (int i = configWindow()->tabs()->indexOf(w); i >= 0) configWindow()->tabs()->setCurrentIndex(i);
    QCoreApplication::processEvents();
    return recompute;
  };
  EXPECT_TRUE(showRecomputeTab()->isEnabled());
  EXPECT_TRUE(window()->control(QStringLiteral("KeySwatch(5)"))->toolTip().startsWith(
      QStringLiteral("font color of spot database entries with unworked DXCC entities")));
  EXPECT_TRUE(window()->control(QStringLiteral("KeySwatch(2)"))->toolTip().startsWith(
      QStringLiteral("font color of spot database entries with unworked DXCC entity-bnds, DXCC entity-mds")));

  stop();
  setting("Configuration", "FixedLogPathname", QString());
  ASSERT_TRUE(startShowing({"DL1ABC"}));
  EXPECT_FALSE(showRecomputeTab()->isEnabled());
  EXPECT_TRUE(configControl("SizeControlGroupCmd(0)")->isEnabled());
}

// The LotW and eQSL controls can be used while their member list is there;
// the upload limit needs a list that records uploads.
TEST_F(WindowsFollowTest, TheMemberListsDecideTheirControls) {
  const auto expect = [this](const char* service, bool filter, bool upload) {
    SCOPED_TRACE(service);
    const QString s = QLatin1String(service);
    EXPECT_EQ(window()->control(s + QStringLiteral("FilterCheck"))->isEnabled(), filter);
    for (const QString& control : {s + QStringLiteral("UploadConstraint"), s + QStringLiteral("UploadConstraintLabel")}) {
      ASSERT_NE(configControl(control.toLatin1().constData()), nullptr);
      EXPECT_EQ(configControl(control.toLatin1().constData())->isEnabled(), upload) << control.toStdString();
    }
  };
  program_->ShowConfig();
  expect("LotW", false, false);
  expect("eQSL", false, false);

  stop();
  ReferenceDatabases::Create(ReferenceDatabases::Kind::LotW, databases() + QStringLiteral("/LotW.mdb"));
  ReferenceDatabases::Create(ReferenceDatabases::Kind::eQSL, databases() + QStringLiteral("/eQSLAG.mdb"), false);
  ASSERT_TRUE(startShowing({"DL1ABC"}));
  program_->ShowConfig();
  expect("LotW", true, true);
  expect("eQSL", true, false);
}

// What is typed in the configuration window applies as it is typed: the
// special callsign list offers to become unique to the callsign, and the
// age box explains its effect on the main window's age filter.
TEST_F(WindowsFollowTest, TypedCallsignAndMaximumAgeApplyAtOnce) {
  program_->ShowConfig();
  auto* callsign = configControl<QLineEdit>("MyCallsign");
  ASSERT_NE(callsign, nullptr);
  callsign->selectAll();
  QTest::keyClicks(callsign, QStringLiteral("W1XYZ"));
  auto* unique = configControl<QAbstractButton>("SpecialCallCmd(8)");
  ASSERT_NE(unique, nullptr);
  EXPECT_EQ(unique->text(), QStringLiteral("Make unique to W1XYZ"));

  struct Case {
    const char* typed;
    const char* tipHas;
  };
  const Case cases[] = {{"0", "no effect"}, {"1", "within the last minute"}, {"25", "25 minutes"}};
  auto* age = configControl<QLineEdit>("AgeFilterDuration");
  ASSERT_NE(age, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    age->selectAll();
    QTest::keyClicks(age, QLatin1String(c.typed));
    EXPECT_TRUE(window()->control(QStringLiteral("AgeFilterCheck"))->toolTip().contains(QLatin1String(c.tipHas)))
        << window()->control(QStringLiteral("AgeFilterCheck"))->toolTip().toStdString();
  }
}

// An entry keeps when it was first and last spotted from the operator's own
// region (eastern North America here); spots from elsewhere leave both.
TEST_F(WindowsFollowTest, AnEntryKeepsItsSpotTimesFromTheOperatorsRegion) {
  const int first = SpotDatabaseModule::SpotFieldIndex(QStringLiteral("FirstOpLocationTime"));
  const int last = SpotDatabaseModule::SpotFieldIndex(QStringLiteral("LastOpLocationTime"));
  const auto entry = [](const QString& call) {
    for (int i = 0; i < DisplayModel().rowCount(); ++i)
      if (DisplayModel().rowAt(i)->text(0) == call) return DisplayModel().rowAt(i);
    return std::shared_ptr<const SpotDisplayModel::Row>();
  };
  ASSERT_TRUE(entry(QStringLiteral("DL1ABC")));
  const QString firstSeen = entry(QStringLiteral("DL1ABC"))->text(first);
  EXPECT_FALSE(firstSeen.isEmpty());
  EXPECT_EQ(entry(QStringLiteral("DL1ABC"))->text(last), firstSeen);

  SpotQueueEntry european = recentSpot(QStringLiteral("OH2XYZ"), QStringLiteral("14030.0"));
  european.Origin = QStringLiteral("EU");
  SpotDatabaseModule::EnqueueSpot(european);
  ASSERT_TRUE(QTest::qWaitFor([&] { return bool(entry(QStringLiteral("OH2XYZ"))); }, 15000));
  EXPECT_TRUE(entry(QStringLiteral("OH2XYZ"))->text(first).isEmpty());
  EXPECT_TRUE(entry(QStringLiteral("OH2XYZ"))->text(last).isEmpty());

  european.Origin = QStringLiteral("NA-E");
  european.Source = QStringLiteral("K1TTT");  // another spotter, a little higher: the same entry, not a duplicate
  european.Freq = QStringLiteral("14031.0");
  european.Notes = QStringLiteral("up 2");
  SpotDatabaseModule::EnqueueSpot(european);
  const int source = SpotDatabaseModule::SpotFieldIndex(QStringLiteral("Source"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return entry(QStringLiteral("OH2XYZ"))->text(source) == QLatin1String("K1TTT"); }, 15000));
  EXPECT_FALSE(entry(QStringLiteral("OH2XYZ"))->text(first).isEmpty());
  EXPECT_EQ(entry(QStringLiteral("OH2XYZ"))->text(last), entry(QStringLiteral("OH2XYZ"))->text(first));
}
