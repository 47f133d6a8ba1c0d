/*
 * Drives two windows: the dialog that asks which log to use, and the window that shows award
 * progress. A test writes small logs, opens or reports them through the log module or shows the
 * dialog directly, then reads widget state or clicks a button and looks at what the log module now
 * holds. Both windows are reached through static accessors, so they outlast a test unless the
 * fixture takes them down. A closed dialog goes away by deferred deletion, so its absence can be
 * checked once settle() has run.
 */
#include "awards/AwardLogTest.h"

#include "awards/LogDatabaseModule.h"
#include "awards/ui/AwardProgress.h"
#include "awards/ui/AwardWindows.h"
#include "awards/ui/NewLogUI.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

namespace {

using namespace LogDatabaseModule;
using testing_support::AwardLogTest;
using testing_support::FixtureLog;

// Lets deferred deletions of closed windows run.
void settle() {
  // processEvents() alone leaves DeferredDelete events waiting, because Qt delivers them when
  // control returns to the event loop, and a test body does not return there. Sending that event
  // type by name deletes the closed windows now; without it Instance() could still give a dialog
  // already closed.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

class AwardWindowsTest : public AwardLogTest {
 protected:
  void SetUp() override {
    AwardLogTest::SetUp();
    AwardWindows::Install();
  }
  void TearDown() override {
    // Instance() is null when a test showed no dialog or a button has closed it. The windows are
    // closed, unloaded and settled before the base fixture tears down, so the next test starts
    // with neither of them.
    if (NewLogUI::Instance()) NewLogUI::Instance()->close();
    AwardProgress::Unload();
    settle();
    AwardLogTest::TearDown();
  }
};

TEST_F(AwardWindowsTest, AskModeShowsTheDialogWithBothLogs) {
  const QString current = FixtureLog().Write(path(QStringLiteral("Current.mdb")));
  const QString reported = FixtureLog().Write(path(QStringLiteral("Reported.mdb")));
  Common::SaveSetting(QStringLiteral("Vantrell"), QStringLiteral("Configuration"), QStringLiteral("LogPathname"), current);
  Common::SaveSetting(QStringLiteral("Harnwick"), QStringLiteral("Configuration"), QStringLiteral("LogMode"),
                      QStringLiteral("1"));
  Initialize();
  ProcessNewLog(reported);
  NewLogUI* dialog = NewLogUI::Instance();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Harnwick: new log selected in Vantrell"));
  EXPECT_EQ(dialog->VantrellLogPathname()->text(), reported);
  EXPECT_EQ(dialog->HarnwickLogPathname()->text(), current);
  // The current log stays open until the operator chooses.
  EXPECT_EQ(GetLogPathName(), current);
  // A later report relabels the same window.
  const QString third = FixtureLog().Write(path(QStringLiteral("Third.mdb")));
  ProcessNewLog(third);
  EXPECT_EQ(NewLogUI::Instance(), dialog);
  EXPECT_EQ(dialog->VantrellLogPathname()->text(), third);
}

TEST_F(AwardWindowsTest, CurrentKeepsTheLogAndTellsWhetherItIsVantrells) {
  const QString current = FixtureLog().Write(path(QStringLiteral("Current.mdb")));
  const QString other = FixtureLog().Write(path(QStringLiteral("Other.mdb")));
  OpenLog(current);
  // The second path has an extra "/./" in it, so it differs from the current log's path as text
  // but names the same file. Keeping the current log must then set the flag to true, which a plain
  // string comparison would get wrong. The loop first sets the flag to the opposite value, so a
  // click that leaves it untouched fails.
  struct Case {
    QString reported;
    bool usingVantrell;
  } cases[] = {{other, false}, {home.path() + QStringLiteral("/./Current.mdb"), true}};
  for (const Case& c : cases) {
    SetUsingVantrellLog(!c.usingVantrell);
    NewLogUI::Show(c.reported, current)->CurrentLogCmd()->click();
    settle();
    EXPECT_EQ(NewLogUI::Instance(), nullptr);
    EXPECT_EQ(UsingVantrellLog(), c.usingVantrell) << c.reported.toStdString();
    EXPECT_EQ(GetLogPathName(), current);
  }
}

TEST_F(AwardWindowsTest, VantrellOpensTheReportedLog) {
  const QString current = FixtureLog().Write(path(QStringLiteral("Current.mdb")));
  // The reported log has a WASProgress table and the current one is written without it.
  // GetWASActive() turning true thus shows that the new log's tables were examined, beyond the
  // path having changed.
  const QString reported = FixtureLog().Table(QStringLiteral("WASProgress")).Write(path(QStringLiteral("Reported.mdb")));
  OpenLog(current);
  SetUsingVantrellLog(false);
  NewLogUI::Show(reported, current)->NewLogCmd()->click();
  settle();
  EXPECT_EQ(NewLogUI::Instance(), nullptr);
  EXPECT_EQ(GetLogPathName(), reported);
  EXPECT_TRUE(GetWASActive());
  EXPECT_TRUE(UsingVantrellLog());
}

TEST_F(AwardWindowsTest, TrackingWindowFollowsTheLogsAwardTables) {
  EXPECT_FALSE(AwardProgress::Loaded());
  open(FixtureLog().Table(QStringLiteral("IOTAProgress")));
  ASSERT_TRUE(AwardProgress::Loaded());
  AwardProgress* w = AwardProgress::Get();
  EXPECT_FALSE(w->isVisible());
  // The rows give the state expected when the log has just the IOTAProgress table; first and last
  // are the index range of the status controls. WAZ has a disabled heading and WAZStatus 0 to 3
  // hidden, while VUCC has a disabled heading but keeps VUCCStatus 1 on show.
  struct Heading {
    const char* heading;
    bool enabled;
    const char* status;
    int first, last;
    bool statusShown;
  } none[] = {{"WAZLabel", false, "WAZStatus", 0, 3, false},
              {"MarathonCountryLabel", false, "MarathonCountryStatus", 0, 2, false},
              {"MarathonZoneLabel", false, "MarathonZoneStatus", 0, 2, false},
              {"IOTALabel", true, "IOTAStatus", 0, 1, true},
              {"VUCCLabel", false, "VUCCStatus", 1, 1, true},
              {"WASLabel", false, "WASStatus", 0, 2, true},
              {"WPXLabel", false, "WPXStatus", 0, 2, true},
              {"LeaderLabel", true, "LeaderStatus", 1, 3, true}};
  const auto check = [w](const Heading& h, bool allTables) {
    EXPECT_EQ(w->Control(QLatin1String(h.heading))->isEnabled(), allTables || h.enabled) << h.heading;
    // isHidden() is used because the window itself is not shown here: isVisible() would be false
    // for its children whatever their own state.
    for (int i = h.first; i <= h.last; ++i)
      EXPECT_EQ(!w->Control(QLatin1String(h.status), i)->isHidden(), allTables || h.statusShown) << h.status << i;
  };
  for (const Heading& h : none) check(h, false);
  open(FixtureLog().AllAwardTables(), QStringLiteral("All.mdb"));
  EXPECT_EQ(AwardProgress::Get(), w);
  for (const Heading& h : none) check(h, true);
}

TEST_F(AwardWindowsTest, TrackingWindowHasTheControlsTheAwardDisplayFills) {
  AwardProgress* w = AwardProgress::Get();
  struct Named {
    const char* name;
    int first, last;
  } controls[] = {{"DXCCLabel", -1, -1},          {"DXCCStatus", 0, 3},
                  {"DXCCStatusLabel", 0, 2},      {"WAZStatus", 0, 3},
                  {"WAZStatusLabel", 0, 3},       {"MarathonCountryStatusLabel", 0, 2},
                  {"MarathonZoneStatus", 0, 2},   {"IOTAStatusLabel", 0, 1},
                  {"VUCCStatus", 1, 1},           {"VUCCStatusLabel", 1, 1},
                  {"WASStatusLabel", 0, 2},       {"WPXStatus", 0, 2},
                  {"LeaderStatus", 1, 3},         {"LeaderStatusLabel", 1, 3},
                  {"SpecialCallsignTags", -1, -1}, {"SpecialCallsignLabel", -1, -1},
                  {"LogLabel", -1, -1},           {"LogPathname", -1, -1}};
  for (const Named& c : controls)
    for (int i = c.first; i <= c.last; ++i) EXPECT_NE(w->Control(QLatin1String(c.name), i), nullptr) << c.name << i;
  for (int i = 0; i < 10; ++i) EXPECT_NE(w->Background(i), nullptr) << i;
  EXPECT_EQ(w->Control(QStringLiteral("WAZStatus"), 3)->toolTip(), QStringLiteral("CQ zone-band-mode award status"));
  EXPECT_EQ(w->Control(QStringLiteral("LeaderStatusLabel"), 3)->text(), QStringLiteral("band-mode status"));
  EXPECT_EQ(w->Control(QStringLiteral("LogPathname"))->toolTip(),
            QStringLiteral("name of the log that is supplying award progress information"));
  EXPECT_TRUE(w->Control(QStringLiteral("MixedStatusLabel"), 6)->isHidden());
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Award Tracking"));
}

// Each status shows whole, the longest ones in the font they are shown in.
TEST_F(AwardWindowsTest, TrackingWindowShowsEachStatusWhole) {
  AwardProgress* w = AwardProgress::Get();
  const struct {
    const char* text;
    bool bold;
  } statuses[] = {{"not needed (VP2V/W1ABCD worked before)", false},
                  {"invalid grid source, sought", false},
                  {"confirmed, not sought", false},
                  {"not worked, sought", true},
                  {"unknown, not sought", false}};
  QStringList cut;
  for (QLabel* label : w->findChildren<QLabel*>()) {
    if (!label->objectName().contains(QLatin1String("Status(")) || label->objectName().contains(QLatin1String("Label")))
      continue;
    const QRect inWindow(label->mapTo(w, QPoint(0, 0)), label->size());
    if (!w->rect().contains(inWindow)) cut << label->objectName() + QStringLiteral(" beyond the window's edge");
    for (const auto& s : statuses) {
      QFont font = label->font();
      font.setBold(s.bold);
      // The margin applies on both sides, so text 200 pixels wide in a label with margin 2 needs
      // 204. Bold is set for each status because it changes the width, and the text has to be
      // measured as it will be drawn.
      const int needed = QFontMetrics(font).horizontalAdvance(QLatin1String(s.text)) + 2 * label->margin();
      if (needed > label->contentsRect().width())
        cut << label->objectName() + QStringLiteral(": ") + QLatin1String(s.text);
    }
  }
  EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral(" | ")).toStdString();
  EXPECT_LE(w->width(), 1366 - 20);
}

TEST_F(AwardWindowsTest, ClosingTheTrackingWindowOnlyHidesIt) {
  AwardProgress* w = AwardProgress::Get();
  w->show();
  // close() gives false because the window does not accept the close event, so the same object is
  // still there, hidden, after settle(). Closing also stores the window's position, which the
  // AwardProgressLeft check reads back; it takes Unload() to get rid of the window.
  EXPECT_FALSE(w->close());
  settle();
  EXPECT_TRUE(AwardProgress::Loaded());
  EXPECT_EQ(AwardProgress::Get(), w);
  EXPECT_FALSE(w->isVisible());
  EXPECT_FALSE(Common::GetStringSetting(QStringLiteral("Harnwick"), QStringLiteral("Windows"),
                                        QStringLiteral("AwardProgressLeft"), QString())
                   .isEmpty());
  AwardProgress::Unload();
  EXPECT_FALSE(AwardProgress::Loaded());
}

}  // namespace
