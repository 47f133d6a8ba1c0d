/*
 * Decides whether a request may be served by comparing the names it carries with those of this
 * machine. A check pulls the Host, Origin or Referer text out of the raw header block, parses it
 * into host and port, and brings the host to one canonical spelling. The accepted names are
 * spelled the same way, so the comparison is a plain string match. Nothing is kept between calls.
 */
#include "web/WebAccess.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QUrl>

namespace WebAccess {
namespace {

// An address as it stands in a Host header: IPv6 in brackets, without a scope.
QString hostForm(const QHostAddress& address) {
  QHostAddress a = address;
  a.setScopeId({});
  if (a.protocol() == QAbstractSocket::IPv6Protocol) {
    bool v4 = false;
    const quint32 mapped = a.toIPv4Address(&v4);
    if (v4) return QHostAddress(mapped).toString();
    return QLatin1Char('[') + a.toString() + QLatin1Char(']');
  }
  return a.toString();
}

// Addresses compare as addresses ("[0::1]" is "[::1]"), names as lower-case text.
QString canonical(const QString& host) {
  // Unbracketed text counts as an address only when it parses as IPv4; a bare "::1" stays text and
  // does not match "[::1]".
  const bool bracketed = host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'));
  const QHostAddress a(bracketed ? host.mid(1, host.size() - 2) : host);
  if (!a.isNull() && (bracketed || a.protocol() == QAbstractSocket::IPv4Protocol)) return hostForm(a);
  return host.toLower();
}

}  // namespace

Authority ParseAuthority(const QString& text) {
  Authority a;
  const QString t = text.trimmed();
  // Each early return leaves valid false, even where the port has already been filled in, so
  // callers must test valid first.
  if (t.isEmpty()) return a;
  QString host = t, port;
  if (t.startsWith(QLatin1Char('['))) {
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0) return a;
    host = t.left(close + 1);
    const QString rest = t.mid(close + 1);
    if (!rest.isEmpty()) {
      if (!rest.startsWith(QLatin1Char(':'))) return a;
      port = rest.mid(1);
    }
  } else if (const qsizetype colon = t.lastIndexOf(QLatin1Char(':')); colon >= 0) {
    if (t.indexOf(QLatin1Char(':')) != colon) return a;  // an IPv6 address without brackets
    host = t.left(colon);
    port = t.mid(colon + 1);
  }
  if (host.endsWith(QLatin1Char('.'))) host.chop(1);
  if (host.isEmpty()) return a;
  // A colon with nothing after it keeps port 80; 0 and 65536 are refused.
  if (!port.isEmpty()) {
    bool ok = false;
    a.port = port.toInt(&ok);
    if (!ok || a.port < 1 || a.port > 65535) return a;
  }
  a.host = canonical(host);
  a.valid = true;
  return a;
}

Authority UrlAuthority(const QString& url) {
  const QUrl u(url.trimmed(), QUrl::StrictMode);
  // An https page or an Origin of "null" gives an authority that is not valid, which CheckCommand
  // answers with OtherSite.
  if (!u.isValid() || u.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0) return {};
  // QUrl's host() drops an IPv6 address's brackets; the authority keeps them.
  return ParseAuthority(u.authority(QUrl::FullyEncoded | QUrl::RemoveUserInfo));
}

QStringList LoopbackNames() { return {QStringLiteral("127.0.0.1"), QStringLiteral("localhost"), QStringLiteral("[::1]")}; }

QStringList MachineNames() {
  QStringList names = LoopbackNames();
  for (const QHostAddress& a : QNetworkInterface::allAddresses()) names << hostForm(a);
  const QString name = QHostInfo::localHostName().toLower();
  if (!name.isEmpty()) {
    names << name;
    const QString domain = QHostInfo::localDomainName().toLower();
    if (!domain.isEmpty()) names << name + QLatin1Char('.') + domain;
  }
  // The interface addresses usually include the loopback ones already listed.
  names.removeDuplicates();
  return names;
}

// The host must already be canonical, since only the names are converted here.
bool NamesOneOf(const QString& host, const QStringList& names) {
  for (const QString& n : names)
    if (canonical(n) == host) return true;
  return false;
}

QString HeaderValue(const QByteArray& request, const char* name) {
  const QByteArray wanted = QByteArray(name).toLower();
  qsizetype end = request.indexOf("\r\n\r\n");
  if (end < 0) end = request.indexOf("\n\n");
  const QList<QByteArray> lines = request.left(end < 0 ? request.size() : end).split('\n');
  for (qsizetype i = 1; i < lines.size(); ++i) {  // the request line is no header
    const QByteArray& raw = lines[i];
    const qsizetype colon = raw.indexOf(':');
    // The first header of that name wins, and one with a blank value reads as absent.
    if (colon > 0 && raw.left(colon).trimmed().toLower() == wanted) return QString::fromLatin1(raw.mid(colon + 1).trimmed());
  }
  return {};
}

Verdict CheckHost(const QByteArray& request, const QStringList& names) {
  const QString host = HeaderValue(request, "Host");
  if (host.isEmpty()) return Verdict::Allowed;
  const Authority a = ParseAuthority(host);
  return a.valid && NamesOneOf(a.host, names) ? Verdict::Allowed : Verdict::WrongHost;
}

Verdict CheckCommand(const QByteArray& request, const QStringList& names, quint16 port) {
  // Host is judged first, so past this line it is either missing or a valid authority.
  if (CheckHost(request, names) != Verdict::Allowed) return Verdict::WrongHost;
  const QString hostText = HeaderValue(request, "Host");
  const Authority host = ParseAuthority(hostText);
  for (const char* h : {"Origin", "Referer"}) {
    const QString v = HeaderValue(request, h);
    if (v.isEmpty()) continue;
    const Authority from = UrlAuthority(v);
    if (!from.valid) return Verdict::OtherSite;
    // A Host of localhost:8080 admits an Origin on localhost at 8080, but not one at 8081 or one
    // that says 127.0.0.1.
    const bool same = hostText.isEmpty() ? NamesOneOf(from.host, names) && from.port == port
                                         : from.host == host.host && from.port == host.port;
    if (!same) return Verdict::OtherSite;
  }
  return Verdict::Allowed;
}

}  // namespace WebAccess
