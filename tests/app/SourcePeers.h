#pragma once

#include "IRCServer.h"
#include "NodeDouble.h"
#include "TNCDouble.h"

#include "common/Settings.h"
#include "sources/TNCPortSettings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <functional>

// The settings that aim the running program's sources at the peers the run
// tests start: a node, ngircd with its channel, a TNC on a pty; and the
// callsigns of a burst and the wait for its entries.
namespace source_peers {

inline void Set(const char* key, const QString& value) {
  Common::SaveSetting(QStringLiteral("Harnwick"), QStringLiteral("Cluster"), QLatin1String(key), value);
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

}  // namespace source_peers
