// A normal shutdown changes no stored option: the program is run twice with
// every source connected (a node, an IRC channel, a packet node through a
// TNC), and the options the second start reads are those the first one read.
#include "intake/IntakeNeighbours.h"
#include "HarnwickFixture.h"
#include "SourcePeers.h"

#include "app/HarnwickProgram.h"
#include "common/MainWindowView.h"
#include "common/SecretSetting.h"
#include "mainwindow/ui/MainWindow.h"
#include "sources/IRCSource.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace {

class RestartRunTest : public HarnwickFixture {
 protected:
  void SetUp() override {
    HarnwickFixture::SetUp();
    ASSERT_TRUE(server_.Start());
    ASSERT_TRUE(tnc_.Ready());
    source_peers::AimIRCAt(server_);
    ASSERT_TRUE(Common::SaveSecretSetting(QStringLiteral("Harnwick"), QStringLiteral("Cluster"), QStringLiteral("IRCPassword"),
                                          QLatin1String(IRCServer::kPassword)));
    source_peers::AimClusterAt(node_);
    ASSERT_TRUE(source_peers::AimPacketAt(tnc_, home_->programFolder()));
    for (const char* hidden : {"SourceHidden0", "SourceHidden4", "SourceHidden5"}) setting("Cluster", hidden, QStringLiteral("0"));
  }

  // Every source window open, as the operator leaves them.
  static void showSourceWindows() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->inherits("ClusterUI") || w->inherits("IRCUI") || w->inherits("PacketUI")) w->show();
  }

  // One run: start, every source connected and its window open, the operator's close.
  void run() {
    HarnwickProgram program;
    ASSERT_EQ(program.Start(false), HarnwickProgram::StartResult::Started);
    IRCClient robot(QStringLiteral("DXS"));
    ASSERT_TRUE(robot.LogIn(server_.Port()));
    program.ClockTimer_Timer();  // connects the node and offers the packet connection
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { program.IRC().LinkTimer_Timer(); });
    tick.start(500);
    ASSERT_TRUE(node_.WaitForReceived("K1ABC\r\n", 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tnc_.Connected(); }, 10000)) << tnc_.Received().toStdString();
    ASSERT_TRUE(robot.WaitFor(":K1ABC!", 20000));
    tick.stop();
    ASSERT_TRUE(QTest::qWaitFor([&] {
      const OutgoingSpotWindow& w = Intake::OutgoingWindow();
      return w.sourceLampConnected(0) && w.sourceLampConnected(4) && w.sourceLampConnected(5);
    }, 10000));
    showSourceWindows();
    program.window()->close();
    ASSERT_TRUE(program.Finished());
    node_.ClearReceived();
    tnc_.ClearReceived();
  }

  NodeDouble node_;
  IRCServer server_;
  TNCDouble tnc_;
};

}  // namespace

TEST_F(RestartRunTest, ANormalShutdownWithEverySourceConnectedChangesNoStoredOption) {
  const QMap<QString, QString> given = storedOptions();
  run();
  if (HasFatalFailure()) return;
  const QMap<QString, QString> first = storedOptions();
  run();
  if (HasFatalFailure()) return;
  expectSameOptions(given, first, storedOptions());
}
