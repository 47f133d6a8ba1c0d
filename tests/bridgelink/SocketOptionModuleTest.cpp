/*
 * Checks that socket options are set on real sockets and read back in a text report. The tests
 * cover a socket with no descriptor, a connected TCP socket and a bound UDP socket that refuses a
 * TCP option. Line() picks single values out of the report, so its layout of indented "label:
 * value" lines is part of what is tested.
 */
#include "bridgelink/SocketOptionModule.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

namespace {

// The 6 skips four spaces and ": ", so for SO_TYPE the value starts at 13. Matching the colon
// keeps a label from hitting a longer one. The fallback text converts to 0 in toInt(), so a
// missing size fails its check.
QString Line(const QString& report, const QString& label) {
  for (const QString& line : report.split(QStringLiteral("\r\n")))
    if (line.startsWith(QStringLiteral("    ") + label + QStringLiteral(": "))) return line.mid(label.size() + 6);
  return QStringLiteral("(missing)");
}

TEST(SocketOptions, ASocketWithoutDescriptorReportsNoSocketAndTakesNoSize) {
  QTcpSocket closed;
  EXPECT_EQ(SocketOptionModule::GetSocketStatus(closed), QStringLiteral("no socket"));
  SocketOptionModule::SetRcvBufferSize(closed, 65536);  // nothing to set, nothing fails
  SocketOptionModule::SetNoTCPDelay(closed);
}

TEST(SocketOptions, TheReportOfAConnectionHasItsEighteenLinesAndTheSizesSet) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  QTcpSocket client;
  client.connectToHost(QHostAddress::LocalHost, server.serverPort());
  ASSERT_TRUE(client.waitForConnected(5000));
  SocketOptionModule::SetRcvBufferSize(client, 65536);
  SocketOptionModule::SetSendBufferSize(client, 65536);
  SocketOptionModule::SetNoTCPDelay(client);
  const QString report = SocketOptionModule::GetSocketStatus(client);
  const QStringList lines = report.split(QStringLiteral("\r\n"));
  // Index 0 is the heading, 15 a blank separator and 16 the second heading, which leaves 17 as the
  // last line. A trailing line break would add a nineteenth, empty entry.
  ASSERT_EQ(lines.size(), 18) << report.toStdString();
  EXPECT_EQ(lines[0], QStringLiteral("Socket Options:"));
  EXPECT_EQ(lines[15], QString());
  EXPECT_EQ(lines[16], QStringLiteral("TCP Options:"));
  EXPECT_FALSE(report.endsWith(QStringLiteral("\r\n")));
  // The system keeps twice what it was given for its own bookkeeping.
  EXPECT_GE(Line(report, QStringLiteral("SO_RCVBUF")).toInt(), 65536);
  EXPECT_GE(Line(report, QStringLiteral("SO_SNDBUF")).toInt(), 65536);
  EXPECT_EQ(Line(report, QStringLiteral("TCP_NODELAY")), QStringLiteral("1"));
  EXPECT_EQ(Line(report, QStringLiteral("SO_TYPE")), QString::number(SOCK_STREAM));
  EXPECT_EQ(Line(report, QStringLiteral("SO_LINGER")), QStringLiteral("0"));
  // Options this system lacks show the refusal's number.
  EXPECT_EQ(Line(report, QStringLiteral("SO_USELOOPBACK")), QString::number(ENOPROTOOPT));
}

TEST(SocketOptions, AnOptionTheSocketRefusesShowsTheErrorNumber) {
  QUdpSocket udp;
  // Binding creates the descriptor that the option calls need; port 0 lets the system choose a
  // free one.
  ASSERT_TRUE(udp.bind(QHostAddress::LocalHost, 0));
  const int nodelay = SocketOptionModule::GetSocketOption(udp.socketDescriptor(), IPPROTO_TCP, TCP_NODELAY);
  // The error number comes back in place of the value. Either code is accepted, since systems
  // differ in how they refuse a TCP option on a UDP socket.
  EXPECT_TRUE(nodelay == EOPNOTSUPP || nodelay == ENOPROTOOPT) << nodelay;
  EXPECT_EQ(Line(SocketOptionModule::GetSocketStatus(udp), QStringLiteral("SO_TYPE")), QString::number(SOCK_DGRAM));
}

}  // namespace
