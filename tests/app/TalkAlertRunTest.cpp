// The talk alert in the running program: a talk line to the operator from a
// telnet node or from the packet cluster plays the operator's talk sound
// through the announcement queue; the node's own prompt plays nothing.
#include "HarnwickFixture.h"
#include "SourcePeers.h"

#include "app/HarnwickProgram.h"
#include "app/HarnwickServices.h"
#include "common/MainWindowView.h"
#include "mainwindow/ui/MainWindow.h"
#include "services/AnnouncementQueue.h"
#include "services/SpotServices.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace {

constexpr std::uint32_t kGreen = 65280;

class TalkAlertRunTest : public HarnwickFixture {
 protected:
  void SetUp() override {
    HarnwickFixture::SetUp();
    talkSound_ = home_->path() + QStringLiteral("/talk.wav");
    QFile sound(talkSound_);
    ASSERT_TRUE(sound.open(QIODevice::WriteOnly));
    sound.write("RIFF");
    setting("General", "TalkAlert", QStringLiteral("1"));
    setting("General", "TalkMsgWavPathname", talkSound_);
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
      {"telnet node", [&] { source_peers::AimClusterAt(node); return true; }, 0,
       [&](const QByteArray& line) { node.Send(line + "\r\n"); }, "K1ABC de Q9NODE 16-Dec-2026 1200Z dxspider >"},
      {"packet cluster", [&] { return tnc.Ready() && source_peers::AimPacketAt(tnc, home_->programFolder()); }, 4,
       [&](const QByteArray& line) { tnc.Send(line + "\r"); }, QByteArray("K1ABC de ") + TNCDouble::kNode + " 1200Z >"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    ASSERT_TRUE(c.aim());
    HarnwickProgram program;
    ASSERT_EQ(program.Start(false), HarnwickProgram::StartResult::Started);
    AnnouncementQueue& queue = program.Services().Services().announcementQueue();
    QSignalSpy started(&queue, &AnnouncementQueue::started);
    QSignalSpy skipped(&queue, &AnnouncementQueue::skipped);
    program.ClockTimer_Timer();  // the first tick connects the sources set to connect
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.window()->lampColour(c.lamp) == kGreen; }, 15000))
        << home_->readLog().right(3000).toStdString();
    QTest::qWait(200);
    c.send(c.prompt);
    QTest::qWait(500);
    EXPECT_TRUE(heard(started, skipped).isEmpty());
    c.send("K1ABC de W9XYZ: are you on 20m?");
    EXPECT_TRUE(QTest::qWaitFor([&] { return heard(started, skipped) == QStringList{talkSound_}; }, 10000))
        << heard(started, skipped).join(QLatin1Char(',')).toStdString();
    program.Terminate();
  }
}
