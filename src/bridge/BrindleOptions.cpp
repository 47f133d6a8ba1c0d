/*
 * Builds the start-up options for the decoder endpoint and the link client from the settings
 * store. Read takes each value in turn, and a port or address that does not parse is logged and
 * replaced by a default, so Read has no failure result for its caller to handle. The two ports
 * share one text-to-port check that uses 0 for "not a port". The sender list differs from the
 * single values: a bad entry is dropped and the others are kept.
 */
#include "bridge/BrindleOptions.h"

#include "common/ErrorLog.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/Settings.h"

#include <QDir>

namespace {

const QString kWSJTX = QStringLiteral("WSJTX");


// The text must be a numeric address: QHostAddress does not look up host names, so a name gives a
// null address and falls back to loopback, as empty text does.
QHostAddress UDPAddress(const QString& harnwick) {
  const QString text = Common::GetStringSetting(harnwick, kWSJTX, QStringLiteral("WSJTXUDPAddress"),
                                                QStringLiteral("127.0.0.1")).trimmed();
  const QHostAddress address(text);
  if (address.isNull()) {
    Common::WriteErrorLog(QStringLiteral("Brindle: WSJTXUDPAddress \"%1\" is no address; 127.0.0.1 is used").arg(text));
    return QHostAddress(QHostAddress::LocalHost);
  }
  return address;
}

QList<QHostAddress> Senders(const QString& harnwick) {
  QList<QHostAddress> out;
  const QString text = Common::GetStringSetting(harnwick, kWSJTX, QStringLiteral("WSJTXUDPSenders"), {});
  // SkipEmptyParts drops only parts with nothing in them: "a,,b" gives two parts, but "a, ,b"
  // gives three, and the blank one is then logged as no address.
  for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QHostAddress a(part.trimmed());
    if (a.isNull()) {
      Common::WriteErrorLog(QStringLiteral("Brindle: WSJTXUDPSenders entry \"%1\" is no address; ignored").arg(part.trimmed()));
    } else {
      out << a;
    }
  }
  return out;
}

}  // namespace

quint16 BrindleOptions::Port(const QString& text) {
  bool ok = false;
  // Parsed as int so that the range is checked before narrowing: 65537 cast straight to quint16
  // would become 1, but here it gives 0.
  const int port = text.trimmed().toInt(&ok);
  return ok && port >= 1 && port <= 65535 ? quint16(port) : 0;
}

BrindleOptions BrindleOptions::Read(const QString& harnwick, const QString& brindle, const QString& tokenPath,
                                    const QString& programFolder) {
  BrindleOptions o;
  WSJTXEndpoint::Options& e = o.endpoint;
  const TextOption& udpPort = OptionKeys::WSJTXUDPPort;
  const QString portText = Options::StoredIn(harnwick, udpPort);
  e.port = Port(portText);
  if (e.port == 0) {
    Common::WriteErrorLog(QStringLiteral("Brindle: WSJTXUDPPort \"%1\" is no port; %2 is used").arg(portText, udpPort.def));
    // The default's own result is not checked, so the default text must itself be a valid port.
    e.port = Port(udpPort.def);
  }
  e.address = UDPAddress(harnwick);
  e.allowedSenders = Senders(harnwick);
  // WSJTXHighlight is indexed 0 for CQ, 1 for my call and 2 for 73, which is not the order of the
  // assignments here.
  e.cqHighlight = Options::StoredIn(harnwick, OptionKeys::WSJTXHighlight[0]);
  e.cqColour = Common::GetLongSetting(harnwick, kWSJTX, QStringLiteral("WSJTXCQColor"), QStringLiteral("36864"));
  e.seventyThreeHighlight = Options::StoredIn(harnwick, OptionKeys::WSJTXHighlight[2]);
  e.seventyThreeColour = Common::GetLongSetting(harnwick, kWSJTX, QStringLiteral("WSJTX73Color"), QStringLiteral("65280"));
  e.myCallHighlight = Options::StoredIn(harnwick, OptionKeys::WSJTXHighlight[1]);
  e.myCallColour = Common::GetLongSetting(harnwick, kWSJTX, QStringLiteral("WSJTXMyCallColor"), QStringLiteral("8323199"));
  e.lookups = Options::StoredIn(brindle, OptionKeys::WSJTXLookup);

  const TextOption& basePort = OptionKeys::ServiceBasePort;
  const QString baseText = Options::StoredIn(harnwick, basePort);
  const quint16 base = Port(baseText);
  // The highest base port accepted is 65532, since 65532 + 3 = 65535; 65533 is a valid port by
  // itself but falls back to the default.
  if (base == 0 || base > 65535 - 3) {
    Common::WriteErrorLog(QStringLiteral("Brindle: ServiceBasePort \"%1\" is no port; %2 is used").arg(baseText, basePort.def));
    o.link.basePort = Port(basePort.def);
  } else {
    o.link.basePort = base;
  }
  o.helpBrowser = Options::StoredIn(harnwick, OptionKeys::HelpBrowser).trimmed();
  o.link.tokenPath = tokenPath;
  o.link.unloggedQSOPath = QDir(programFolder).filePath(QStringLiteral("Databases/UnloggedQSOs.adi"));
  return o;
}
