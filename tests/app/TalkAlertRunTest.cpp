// The talk alert in the running program: a talk line to the operator from a
// telnet node or from the packet cluster plays the operator's talk sound
// through the announcement queue; the node's own prompt plays nothing.
#include "ProgramRun.h"
#include "SourcePeers.h"

#include "app/HarnwickServices.h"
#include "common/MainWindowView.h"
#include "mainwindow/ui/MainWindow.h"
#include "services/AnnouncementQueue.h"
#include "services/SpotServices.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace {

class TalkAlertRunTest : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    talkSound_ = homeFile(QStringLiteral("talk.wav"), "RIFF");
    ASSERT_FALSE(talkSound_.isEmpty());
    source_peers::SoundTalkAlertsWith(talkSound_);
  }

  // The talk files the queue took: played or, without sound output here, skipped as unplayable.
  static QStringList heard(const QSignalSpy& started, const QSignalSpy& skipped) {
    QStringList files;
    for (const QList<QVariant>& s : started) files << s.at(0).toString();
    for (const QList<QVariant>& s : skipped) files << s.at(0).toString();
    return files;
  }

  QString talkSound_;
};

}  // namespace

TEST_F(TalkAlertRunTest, ATalkLineFromAnotherStationPlaysTheTalkSound) {
  NodeDouble node;
  TNCDouble tnc;
  struct Case {
    const char* source;
    std::function<bool()> aim;
    int lamp;
    std::function<void(const QByteArray&)> send;
    QByteArray prompt;  // the node's own line to the operator
  } cases[] = {
      {"telnet node", [&] { source_peers::AimClusterAt(node); return true; }, source_peers::kNodeLamp,
       [&](const QByteArray& line) { node.Send(line + "\r\n"); }, "K1ABC de Q9NODE 16-Dec-2026 1200Z dxspider >"},
      {"packet cluster", [&] { return tnc.Ready() && source_peers::AimPacketAt(tnc, home_->programFolder()); }, source_peers::kPacketLamp,
       [&](const QByteArray& line) { tnc.Send(line + "\r"); }, QByteArray("K1ABC de ") + TNCDouble::kNode + " 1200Z >"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    ASSERT_TRUE(c.aim());
    ASSERT_TRUE(start());
    AnnouncementQueue& queue = program_->Services().Services().announcementQueue();
    QSignalSpy started(&queue, &AnnouncementQueue::started);
    QSignalSpy skipped(&queue, &AnnouncementQueue::skipped);
    ASSERT_TRUE(source_peers::ConnectsOnFirstTick(*program_, c.lamp)) << logTail();
    QTest::qWait(200);
    c.send(c.prompt);
    QTest::qWait(500);
    EXPECT_TRUE(heard(started, skipped).isEmpty());
    c.send("K1ABC de W9XYZ: are you on 20m?");
    EXPECT_TRUE(QTest::qWaitFor([&] { return heard(started, skipped) == QStringList{talkSound_}; }, 10000))
        << heard(started, skipped).join(QLatin1Char(',')).toStdString();
    stop();
  }
}
