#include "HarnwickFixture.h"

#include "app/HarnwickProgram.h"
#include "common/MainWindowView.h"
#include "common/Options.h"
#include "grid/SuiteCommands.h"
#include "mainwindow/ui/MainWindow.h"
#include "suitelink/SiblingDoubles.h"  // tests/suitelink

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

// The running program in the suite: a transceiver controller on the test's
// session bus is linked, the grid's commands reach it, and a sibling's
// command reaches the main window.
class SuiteLinkRunTest : public HarnwickFixture {
 protected:
  void SetUp() override {
    HarnwickFixture::SetUp();
    qputenv("HARNWICK_SUITE_BUS_PREFIX", SuiteDoubles::Prefix().toLatin1());
  }
  void TearDown() override {
    qunsetenv("HARNWICK_SUITE_BUS_PREFIX");
    HarnwickFixture::TearDown();
  }
};

TEST_F(SuiteLinkRunTest, TheProgramLinksTheControllerSendsItActivationsAndTakesSiblingCommands) {
  using namespace SuiteDoubles;
  Sibling xcvr(QStringLiteral("Maltren"), TransceiverItems(), QStringLiteral("MaltrenUI"), TransceiverWindowItems());
  ASSERT_TRUE(xcvr.start());
  HarnwickProgram program;
  ASSERT_EQ(program.Start(false), HarnwickProgram::StartResult::Started);
  ASSERT_TRUE(QTest::qWaitFor([] { return SpotDatabaseUI::Suite().serverConnected(0); }, 5000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return program.window()->windowTitle().contains(QLatin1String("ML")); }, 2000))
      << program.window()->windowTitle().toStdString();

  SpotDatabaseUI::Suite().xcvrFreqMode(QStringLiteral("14025.0"), QStringLiteral("CW"));
  ASSERT_TRUE(WaitFor([&] { return !xcvr.commands.commands.isEmpty(); }));
  EXPECT_EQ(xcvr.commands.commands.first(), QStringLiteral("000xcvrfreqmode<xcvrfreq:7>14025.0<xcvrmode:2>CW"));

  // The controller asks the program to put a callsign in the outgoing spot panel.
  Link::Client client(xcvr.bus(), SuiteLink::BusName(Prefix(), QStringLiteral("Harnwick")), QStringLiteral("DDEServer"));
  QSignalSpy done(&client, &Link::Client::done);
  client.execute(QStringLiteral("004spotstation<call:6>DL1ABC"));
  ASSERT_TRUE(WaitFor([&] { return !done.isEmpty(); }));
  EXPECT_TRUE(QTest::qWaitFor([] { return Common::MainWindow().panelCallsign() == QLatin1String("DL1ABC"); }, 2000));

  // The program's items: its version, and the main window's state as the window changes.
  client.advise(QStringLiteral("MainWindowState"), Link::Advise::Hot);
  QSignalSpy linked(&client, &Link::Client::linked);
  QSignalSpy changed(&client, &Link::Client::itemChanged);
  client.connectToTopic();
  ASSERT_TRUE(WaitFor([&] { return !linked.isEmpty(); }));
  EXPECT_EQ(linked.first().at(1).toMap().value(QStringLiteral("Version")).toString(), QStringLiteral("1.0.0"));
  program.window()->showMaximized();
  EXPECT_TRUE(WaitFor([&] { return !changed.isEmpty() && changed.last().at(1).toString() == QLatin1String("2"); }));

  xcvr.leave();
  EXPECT_TRUE(QTest::qWaitFor([] { return !SpotDatabaseUI::Suite().serverConnected(0); }, 5000));
  program.window()->close();
}

TEST_F(SuiteLinkRunTest, TheConnectButtonLinksTheKeyboardApplicationItNames) {
  using namespace SuiteDoubles;
  setting("General", "DigiModeApp", QStringLiteral("MyModes"));
  HarnwickProgram program;
  ASSERT_EQ(program.Start(false), HarnwickProgram::StartResult::Started);
  QTest::qWait(300);
  EXPECT_FALSE(SpotDatabaseUI::Suite().serverConnected(6));
  Sibling keyboard(QStringLiteral("MyModes"), LoggerItems());
  ASSERT_TRUE(keyboard.start());
  QAbstractButton* connect = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (!connect) connect = w->findChild<QAbstractButton*>(QStringLiteral("DigiModeAppConnect"));
  ASSERT_NE(connect, nullptr);
  connect->click();
  ASSERT_TRUE(QTest::qWaitFor([] { return SpotDatabaseUI::Suite().serverConnected(6); }, 5000));

  // With "Main F-keys via FK" on, F5 and Shift+F12 in the window's boxes run its macros 0 and 23.
  Options::Current()->setChecked(QStringLiteral("FKMacrosEnabledCheck"), true);
  program.window()->show();
  QTest::keyClick(program.window()->control(QStringLiteral("FilterField")), Qt::Key_F5);
  QTest::keyClick(program.window()->control(QStringLiteral("Callsign")), Qt::Key_F12, Qt::ShiftModifier);
  ASSERT_TRUE(WaitFor([&] { return keyboard.commands.commands.size() >= 2; }));
  EXPECT_EQ(keyboard.commands.commands, (QStringList{QStringLiteral("006invokemacro0"), QStringLiteral("006invokemacro23")}));
  program.window()->close();
}
