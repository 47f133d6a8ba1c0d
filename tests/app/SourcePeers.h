#pragma once

#include "IRCServer.h"
#include "NodeDouble.h"
#include "TNCDouble.h"

#include "app/HarnwickProgram.h"
#include "common/Settings.h"
#include "common/UTC.h"
#include "mainwindow/ui/MainWindow.h"
#include "platform/DateValue.h"
#include "sources/IRCSource.h"
#include "sources/TNCPortSettings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

// The settings that aim the running program's sources at the peers the run
// tests start: a node, ngircd with its channel, a TNC on a pty; the waits
// until a source is connected to its peer; and the callsigns of a burst and
// the wait for its entries.
namespace source_peers {

// The main window's lamps of the sources.
constexpr int kNodeLamp = 0;
constexpr int kPacketLamp = 4;
constexpr int kIRCLamp = 5;
constexpr std::uint32_t kConnectedColour = 65280;  // green, the stored default

inline void Set(const char* key, const QString& value) {
  Common::SaveSetting(QStringLiteral("Harnwick"), QStringLiteral("Cluster"), QLatin1String(key), value);
}

// A node's spot line as the usual node software sends it, with the time
// text given and what follows it (a grid square, or nothing).
inline QByteArray DXLineAt(const char* spotter, const char* freq, const char* call, const char* comment,
                           const QByteArray& time, const QByteArray& after = {}) {
  const QByteArray head = QByteArray("DX de ") + spotter + ":";
  const QByteArray line = head.leftJustified(16, ' ') + QByteArray(freq).rightJustified(9, ' ') + "  " +
                          QByteArray(call).leftJustified(13, ' ') + QByteArray(comment).leftJustified(31, ' ') + time;
  return line + (after.isEmpty() ? QByteArray() : " " + after) + "\a\a\r\n";
}
// The current minute as a spot gives it, "HHMM".
inline QByteArray Hhmm() {
  const DateValue::Parts now = DateValue::ToParts(UTC::CurrentTime());
  return QString::asprintf("%02d%02d", now.hour, now.minute).toLatin1();
}
// That line at the current minute.
inline QByteArray DXLine(const char* spotter, const char* freq, const char* call, const char* comment) {
  return DXLineAt(spotter, freq, call, comment, Hhmm() + 'Z');
}

// Distinct callsigns of one entity, JA0AAA, JA1AAA, ..., for a burst of spots.
inline QByteArray BurstCall(int i) {
  QByteArray call = "JA" + QByteArray::number(i % 10);
  for (int n = i / 10, k = 0; k < 3; ++k, n /= 26) call += char('A' + n % 26);
  return call;
}

// Waits, counting twice a second (a count reads the spot database), until
// count gives n; false after ms.
inline bool CountReaches(const std::function<qint64()>& count, qint64 n, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (count() < n && clock.elapsed() < ms) QTest::qWait(500);
  return count() == n;
}

inline void AimClusterAt(const NodeDouble& node) {
  Set("ClusterEnabled0", QStringLiteral("1"));
  Set("ClusterAutoConnect0", QStringLiteral("1"));
  Set("ClusterHost0", QStringLiteral("127.0.0.1"));
  Set("ClusterPort0", QString::number(node.Port()));
  Set("ClusterCaption0", QStringLiteral("TESTNODE"));
  Set("ClusterUsername0", QStringLiteral("K1ABC"));
}

// The password is the caller's: plain, or already in the secret store.
inline void AimIRCAt(const IRCServer& server) {
  Set("ClusterEnabled0", QStringLiteral("0"));
  Set("IRCEnabled", QStringLiteral("1"));
  Set("IRCAutoConnect", QStringLiteral("1"));
  Set("IRCHost", server.HostText());
  Set("IRCChannel", QLatin1String(IRCServer::kChannel));
  Set("IRCUsername", QStringLiteral("K1ABC"));
  Set("IRCFirstName", QStringLiteral("Op"));
  Set("IRCRobot", QStringLiteral("DXS"));
}

// The IRC source alone aimed at a listener of the test's own on loopback,
// for lines ngircd would not pass on; false when it cannot listen.
inline bool AimIRCAtRaw(QTcpServer& raw) {
  if (!raw.listen(QHostAddress::LocalHost, 0)) return false;
  for (const auto& [key, value] : {std::pair{"ClusterEnabled0", "0"}, {"IRCEnabled", "1"}, {"IRCAutoConnect", "1"},
                                   {"IRCChannel", "CQDX"}, {"IRCUsername", "K1ABC"}, {"IRCRobot", "DXS"}})
    Set(key, QLatin1String(value));
  Set("IRCHost", QStringLiteral("127.0.0.1:") + QString::number(raw.serverPort()));
  return true;
}

// A TNC model file for the double and the packet source on its pty.
inline bool AimPacketAt(const TNCDouble& tnc, const QString& programFolder) {
  const QString folder = programFolder + QStringLiteral("/TNCs");
  QDir().mkpath(folder);
  QFile model(folder + QStringLiteral("/Double.txt"));
  if (!model.open(QIODevice::WriteOnly)) return false;
  model.write("initcmd=<3>echo off<13>\npacketconnectcmd=<3>c<32>\npacketdisconnectcmd=<3>d\n"
              "termcmd=<3>k<13>\npacketconnectmsg=*** connected to\npacketdisconnectmsg=*** disconnected\n");
  model.close();
  Common::SaveSetting(QStringLiteral("Harnwick"), QStringLiteral("TNC"), QStringLiteral("Model"), QStringLiteral("Double"));
  TNCPortSettings::SetDeviceOf(QStringLiteral("Harnwick"), 3, tnc.ProgramEnd());
  TNCPortSettings::Save(QStringLiteral("Harnwick"), QStringLiteral("TNCPort"), 3);
  Set("PacketCallsign", QString::fromLatin1(TNCDouble::kNode));
  Set("PacketEnabled", QStringLiteral("1"));
  Set("PacketAutoConnect", QStringLiteral("1"));
  return true;
}

// A talk line to the operator sounds the file.
inline void SoundTalkAlertsWith(const QString& file) {
  Common::SaveSetting(QStringLiteral("Harnwick"), QStringLiteral("General"), QStringLiteral("TalkAlert"), QStringLiteral("1"));
  Common::SaveSetting(QStringLiteral("Harnwick"), QStringLiteral("General"), QStringLiteral("TalkMsgWavPathname"), file);
}

// Whether the lamp shows its source connected: the node's prompt read after
// the login, the TNC's link to the node made, the channel joined.
inline bool LampConnected(const HarnwickProgram& program, int lamp) {
  return program.window()->lampColour(lamp) == kConnectedColour;
}

// The first clock tick connects the sources set to connect; then the wait
// for that source's lamp.
inline ::testing::AssertionResult ConnectsOnFirstTick(HarnwickProgram& program, int lamp) {
  program.ClockTimer_Timer();
  if (QTest::qWaitFor([&] { return LampConnected(program, lamp); }, 15000)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "lamp " << lamp << " never showed its source connected";
}

// The robot logged in to the server's channel, then the IRC supervision's
// ticks until it sees the operator join (the server paces a new client's
// first commands); then the lamp.
inline ::testing::AssertionResult RobotSeesTheJoin(HarnwickProgram& program, const IRCServer& server, IRCClient& robot) {
  if (!robot.LogIn(server.Port())) return ::testing::AssertionFailure() << "the robot could not log in";
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] { program.IRC().LinkTimer_Timer(); });
  tick.start(500);
  const bool seen = robot.WaitFor(":K1ABC!", 20000);
  tick.stop();
  if (!seen) return ::testing::AssertionFailure() << "the robot never saw K1ABC join: " << robot.Received().toStdString();
  if (QTest::qWaitFor([&] { return LampConnected(program, kIRCLamp); }, 10000)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the IRC lamp never showed the channel joined";
}

// The operator's double-click on the pane's first line holding the text, on
// its second character; false when no line holds it.
inline bool DoubleClickLine(QTextEdit* pane, const QString& text) {
  for (QTextBlock b = pane->document()->begin(); b.isValid(); b = b.next()) {
    const qsizetype at = b.text().indexOf(text);
    if (at < 0) continue;
    QTextCursor c(b);
    c.setPosition(b.position() + int(at) + 1);
    pane->setTextCursor(c);
    pane->ensureCursorVisible();
    const QPoint point = pane->cursorRect(c).center();
    QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(pane->viewport(), Qt::LeftButton, {}, point);
    return true;
  }
  return false;
}

}  // namespace source_peers
