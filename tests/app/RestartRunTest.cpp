// A normal shutdown changes no stored option: the program is run twice with
// every source connected (a node, an IRC channel, a packet node through a
// TNC), and the options the second start reads are those the first one read.
#include "intake/IntakeNeighbours.h"
#include "ProgramRun.h"
#include "SourcePeers.h"

#include "common/MainWindowView.h"
#include "common/SecretSetting.h"
#include "platform/SecretStore.h"
#include "mainwindow/ui/MainWindow.h"
#include "sources/IRCSource.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace {

class RestartRunTest : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    ASSERT_TRUE(server_.Start());
    ASSERT_TRUE(tnc_.Ready());
    source_peers::AimIRCAt(server_);
    bool kept = false;
    Common::SaveSecretSetting(QStringLiteral("Harnwick"), QStringLiteral("Cluster"), QStringLiteral("IRCPassword"),
                              QLatin1String(IRCServer::kPassword), nullptr, [&kept](bool k) { kept = k; });
    SecretStore::WaitForPending();
    ASSERT_TRUE(kept);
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
    ASSERT_TRUE(start());
    // The tick connects the node and offers the packet connection.
    ASSERT_TRUE(source_peers::ConnectsOnFirstTick(*program_, source_peers::kNodeLamp));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tnc_.Connected(); }, 10000)) << tnc_.Received().toStdString();
    IRCClient robot(QStringLiteral("DXS"));
    ASSERT_TRUE(source_peers::RobotSeesTheJoin(*program_, server_, robot));
    ASSERT_TRUE(QTest::qWaitFor([&] {
      const OutgoingSpotWindow& w = Intake::OutgoingWindow();
      return w.sourceLampConnected(0) && w.sourceLampConnected(4) && w.sourceLampConnected(5);
    }, 10000));
    showSourceWindows();
    window()->close();
    ASSERT_TRUE(program_->Finished());
    stop();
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
