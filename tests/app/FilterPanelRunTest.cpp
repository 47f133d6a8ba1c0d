#include "ProgramRun.h"

#include "common/MainWindowView.h"
#include "common/MessageBox.h"
#include "common/Options.h"
#include "filters/FilterWindows.h"
#include "filters/BandFilterUI.h"
#include "filters/SQLFilterUI.h"
#include "filters/ui/BandFilterWindow.h"
#include "filters/ui/FilterWindowsUi.h"
#include "mainwindow/FilterPanelCommands.h"
#include "mainwindow/MainWindowState.h"
#include "spotdb/SpotDatabaseMaintenance.h"
#include "mainwindow/ui/MainWindow.h"
#include "platform/LinkClient.h"
#include "recompute/ProgressRecomputation.h"
#include "services/Messages.h"
#include "suitelink/SiblingDoubles.h"  // tests/suitelink

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

// The running program with three 20 m spots and one 40 m spot shown, and a
// transceiver controller on the test's session bus tuned to 14,025 kHz.
class FilterPanelRunTest : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    joinSuiteBus(SuiteDoubles::Prefix());
    catchMessages();
  }
  ::testing::AssertionResult startWith(bool withTransceiver) {
    using namespace SuiteDoubles;
    if (withTransceiver) {
      xcvr_ = std::make_unique<Sibling>(QStringLiteral("Maltren"), TransceiverItems(), QStringLiteral("MaltrenUI"),
                                        TransceiverWindowItems());
      if (!xcvr_->start()) return ::testing::AssertionFailure() << "the transceiver controller is not on the bus";
    }
    if (::testing::AssertionResult started = start(Window::Shown); !started) return started;
    for (const char* call : {"DL1ABC", "JA1XYZ", "VK2DEF"}) enqueueSpot(QLatin1String(call));
    SpotQueueEntry forty = recentSpot(QStringLiteral("ZS6ABC"), QStringLiteral("7010.0"));
    forty.Band = QStringLiteral("40M");
    SpotDatabaseModule::EnqueueSpot(forty);
    if (!QTest::qWaitFor([] { return DisplayModel().rowCount() == 4; }, 15000))
      return ::testing::AssertionFailure() << "shown: " << shownCalls().join(u' ').toStdString();
    if (withTransceiver && !QTest::qWaitFor([this] { return button("FilterFreqCmd")->isEnabled(); }, 5000))
      return ::testing::AssertionFailure() << "the Freq button stayed off with the controller linked";
    return ::testing::AssertionSuccess();
  }
  void TearDown() override {
    stop();
    xcvr_.reset();
    ProgramRun::TearDown();
  }
  QPushButton* button(const char* name) const { return static_cast<QPushButton*>(window()->control(QLatin1String(name))); }
  QLineEdit* field() const { return static_cast<QLineEdit*>(window()->control(QStringLiteral("FilterField"))); }
  QString frameCaption() const { return static_cast<QGroupBox*>(window()->control(QStringLiteral("FilterFrame")))->title(); }
  static QStringList sortedCalls() {
    QStringList calls = shownCalls();
    calls.sort();
    return calls;
  }
  // The sibling asks for a named SQL filter.
  void updateFilter(const QString& caption, const QString& sql) {
    Link::Client client(xcvr_->bus(), SuiteLink::BusName(SuiteDoubles::Prefix(), QStringLiteral("Harnwick")),
                        QStringLiteral("DDEServer"));
    QSignalSpy done(&client, &Link::Client::done);
    client.execute(QStringLiteral("000updatefilter<c:%1>%2<s:%3>%4").arg(caption.size()).arg(caption).arg(sql.size()).arg(sql));
    ASSERT_TRUE(SuiteDoubles::WaitFor([&] { return !done.isEmpty(); }));
  }

  std::unique_ptr<SuiteDoubles::Sibling> xcvr_;
};

}  // namespace

// Without the controller the Freq button is off and the panel takes a typed
// frequency; linked, the panel shows the controller's frequency instead, and
// once the controller is gone the panel is back as it was without it.
TEST_F(FilterPanelRunTest, TheOutgoingPanelAndTheFreqButtonFollowTheTransceiverLink) {
  const auto expectLinked = [this](bool linked) {
    EXPECT_EQ(button("FilterFreqCmd")->isEnabled(), linked);
    EXPECT_EQ(window()->control(QStringLiteral("SpotFreqCaption"))->isVisible(), linked);
    EXPECT_EQ(window()->control(QStringLiteral("SpotFreq"))->isVisible(), !linked);
    const QLatin1String where(linked ? "transceiver's current frequency" : "specified frequency");
    EXPECT_TRUE(button("SpotCmd")->toolTip().contains(where)) << button("SpotCmd")->toolTip().toStdString();
    EXPECT_TRUE(button("NoteCmd")->toolTip().contains(where)) << button("NoteCmd")->toolTip().toStdString();
  };
  {
    SCOPED_TRACE("alone");
    ASSERT_TRUE(startWith(false));
    expectLinked(false);
    stop();
  }
  {
    SCOPED_TRACE("linked");
    ASSERT_TRUE(startWith(true));
    expectLinked(true);
    EXPECT_EQ(static_cast<QLabel*>(window()->control(QStringLiteral("SpotFreqCaption")))->text(), QStringLiteral("14,025.0"));
  }
  {
    SCOPED_TRACE("the controller gone");
    xcvr_->leave();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !button("FilterFreqCmd")->isEnabled(); }, 5000));
    expectLinked(false);
    EXPECT_EQ(static_cast<QGroupBox*>(window()->control(QStringLiteral("OutgoingSpotFrame")))->title(), QStringLiteral("Outgoing Spot"));
  }
}

// Freq shows the entries within the range of the transceiver's frequency and
// follows the transceiver to another band.
TEST_F(FilterPanelRunTest, TheFreqFilterFollowsTheTransceiver) {
  ASSERT_TRUE(startWith(true));
  button("FilterFreqCmd")->click();
  EXPECT_EQ(sortedCalls(), (QStringList{QStringLiteral("DL1ABC"), QStringLiteral("JA1XYZ"), QStringLiteral("VK2DEF")}));
  EXPECT_TRUE(frameCaption().contains(QLatin1String("Freq=14,025.0 +/- 10 khz"))) << frameCaption().toStdString();
  xcvr_->topic->setItem(QStringLiteral("RcvFreq"), QStringLiteral("7012.0"));
  ASSERT_TRUE(QTest::qWaitFor([] { return shownCalls() == QStringList{QStringLiteral("ZS6ABC")}; }, 5000)) << shownCalls().join(' ').toStdString();
  EXPECT_EQ(static_cast<QLabel*>(window()->control(QStringLiteral("SpotFreqCaption")))->text(), QStringLiteral("7,012.0"));
}

// "Transceiver Band Only" leaves only the transceiver's band ticked in the
// band filter and follows the transceiver to another band; unticked, the
// band boxes stay as they are when the transceiver moves.
TEST_F(FilterPanelRunTest, TransceiverBandOnlyShowsTheTransceiversBandAndFollowsIt) {
  ASSERT_TRUE(startWith(true));
  button("FilterBandCmd")->click();
  auto* bandOnly = FilterWindowsUi::Band()->findChild<QCheckBox*>(QStringLiteral("XCVRBandOnlyCheck"));
  ASSERT_NE(bandOnly, nullptr);
  const BandFilterUI& bands = FilterWindows::Band();
  const auto ticked = [&bands] {
    QStringList labels;
    for (int b = 0; b < BandFilterUI::kBands; ++b)
      if (bands.SpotCheck(b)) labels << bands.SpotBandLabel(b);
    return labels;
  };
  const QStringList twenty{QStringLiteral("DL1ABC"), QStringLiteral("JA1XYZ"), QStringLiteral("VK2DEF")};
  const struct {
    const char* step;
    QString rcvFreq;  // empty: the box is clicked
    QStringList bands, shown;
  } steps[] = {
      {"ticked on 20 m", {}, {QStringLiteral("20m")}, twenty},
      {"the transceiver to 40 m", QStringLiteral("7012.0"), {QStringLiteral("40m")}, {QStringLiteral("ZS6ABC")}},
      {"a frequency outside every band", QStringLiteral("12000.0"), {QStringLiteral("40m")}, {QStringLiteral("ZS6ABC")}},
      {"back to 20 m", QStringLiteral("14030.0"), {QStringLiteral("20m")}, twenty},
      {"unticked", {}, {QStringLiteral("20m")}, twenty},
      {"40 m while unticked", QStringLiteral("7012.0"), {QStringLiteral("20m")}, twenty},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    if (s.rcvFreq.isEmpty()) {
      QTest::mouseClick(bandOnly, Qt::LeftButton);
    } else {
      xcvr_->topic->setItem(QStringLiteral("RcvFreq"), s.rcvFreq);
      const QString shownFreq = QLocale(QLocale::English).toString(s.rcvFreq.toDouble(), 'f', 1);
      ASSERT_TRUE(QTest::qWaitFor(
          [&] { return static_cast<QLabel*>(window()->control(QStringLiteral("SpotFreqCaption")))->text() == shownFreq; }, 5000));
    }
    EXPECT_EQ(ticked(), s.bands);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sortedCalls() == s.shown; }, 5000)) << sortedCalls().join(' ').toStdString();
  }
}

// Enter and Ctrl+C, D, F, S and T in the filter text box run their filters and never reach the box.
TEST_F(FilterPanelRunTest, TheFilterTextBoxKeysRunTheirFilters) {
  ASSERT_TRUE(startWith(true));
  const struct {
    QString text;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QStringList shown;
    QString caption;  // contained in the frame caption
  } cases[] = {
      {QStringLiteral("JA1XYZ"), Qt::Key_Return, Qt::NoModifier, {QStringLiteral("JA1XYZ")}, QStringLiteral("JA1XYZ")},
      {QStringLiteral("VK2DEF"), Qt::Key_C, Qt::ControlModifier, {QStringLiteral("VK2DEF")}, QStringLiteral("VK2DEF")},
      {QStringLiteral("ZS6ABC"), Qt::Key_D, Qt::ControlModifier, {QStringLiteral("ZS6ABC")}, QString()},
      {QString(), Qt::Key_F, Qt::ControlModifier,
       {QStringLiteral("DL1ABC"), QStringLiteral("JA1XYZ"), QStringLiteral("VK2DEF")}, QStringLiteral("Freq=")},
      {QStringLiteral("Callsign = 'DL1ABC'"), Qt::Key_S, Qt::ControlModifier, {QStringLiteral("DL1ABC")},
       QStringLiteral("SQL [Callsign = 'DL1ABC']")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString() + " " + QKeySequence(int(c.modifiers) | c.key).toString().toStdString());
    field()->setText(c.text);
    QTest::keyClick(field(), c.key, c.modifiers);
    EXPECT_EQ(field()->text(), c.text);  // the key did not reach the box
    EXPECT_EQ(sortedCalls(), c.shown);
    EXPECT_TRUE(frameCaption().contains(c.caption)) << frameCaption().toStdString();
  }
}

// A sibling's update of a named SQL filter is applied at once under its
// caption, unless another action runs (a filter command, a clear of the spot
// database), which the operator is told; a refused filter is not applied later.
TEST_F(FilterPanelRunTest, ASiblingsSQLFilterUpdateIsAppliedOrRefusedWhileAnotherActionRuns) {
  setting("General", "AcceptFilterUpdates", QStringLiteral("1"));
  ASSERT_TRUE(startWith(true));
  FilterWindows::SQL().SetSQLCaption(2, QStringLiteral("DX"));
  const QStringList all{QStringLiteral("DL1ABC"), QStringLiteral("JA1XYZ"), QStringLiteral("VK2DEF"), QStringLiteral("ZS6ABC")};
  const struct {
    const char* during;
    std::function<void(bool)> hold;  // empty: nothing else runs
    QString sql;
    QStringList shown;
  } cases[] = {
      {"a filter command", [](bool on) { MainWindowState::Instance().SetCommandInProgress(on); },
       QStringLiteral("Callsign = 'JA1XYZ'"), all},
      {"a clear", [](bool on) { ConfigSpotDatabase::SetDatabaseClearInProgress(on); },
       QStringLiteral("Callsign = 'DL1ABC'"), all},
      {"nothing", {}, QStringLiteral("Callsign = 'VK2DEF'"), {QStringLiteral("VK2DEF")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.during);
    messages_.clear();
    if (c.hold) c.hold(true);
    updateFilter(QStringLiteral("DX"), c.sql);
    ASSERT_TRUE(QTest::qWaitFor([&] { return FilterWindows::SQL().SQLFilter(2) == c.sql; }, 5000));
    QTest::qWait(100);
    if (c.hold) c.hold(false);
    EXPECT_EQ(sortedCalls(), c.shown);
    if (c.hold) {
      EXPECT_EQ(messages_, QStringList{QStringLiteral("Cannot activate SQL filter DX as requested because another action is underway")});
    } else {
      EXPECT_TRUE(messages_.isEmpty()) << messages_.join('\n').toStdString();
      EXPECT_TRUE(frameCaption().contains(QLatin1String("SQL [DX]"))) << frameCaption().toStdString();
    }
  }
}

// An update that arrives while a recomputation runs is refused as well, and
// nothing of it is applied when the recomputation ends.
TEST_F(FilterPanelRunTest, ASQLFilterUpdateDuringARecomputationIsRefused) {
  ASSERT_TRUE(startWith(false));
  FilterWindows::SQL().SetSQLCaption(2, QStringLiteral("DX"));
  auto* bar = qobject_cast<QProgressBar*>(window()->control(QStringLiteral("RecomputeProgressBar")));
  ASSERT_NE(bar, nullptr);
  bool asked = false;
  QObject::connect(bar, &QProgressBar::valueChanged, [&](int done) {
    if (done == 0 || asked) return;  // the run being set up
    asked = true;
    Messages::UpdateSQLFilter(QStringLiteral("DX"), QStringLiteral("Callsign = 'JA1XYZ'"));
  });
  SpotDatabaseModule::RecompCmd_Click(false, false, false);
  ASSERT_TRUE(QTest::qWaitFor([] { return !SpotDatabaseModule::GetRecomputingProgress(); }, 30000));
  ASSERT_TRUE(asked);
  // The recomputation tells of its own as well (the logger's mode file).
  EXPECT_EQ(messages_.count(QStringLiteral("Cannot activate SQL filter DX as requested because another action is underway")), 1)
      << messages_.join('\n').toStdString();
  EXPECT_EQ(sortedCalls().size(), 4);
  EXPECT_FALSE(frameCaption().contains(QLatin1String("SQL [DX]")));
}
