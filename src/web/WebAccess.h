#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Who may be served: a request must name this machine in its Host header (a
// page of another name that resolves to this machine is a rebinding attack),
// and a command's Origin or Referer must name the page's own host and port.
// Also the one form in which a request's text reaches the log.
namespace WebAccess {

// A host and port as a Host header or a URL's authority gives them; an IPv6
// address keeps its brackets. The port is 80 when none is given.
struct Authority {
  QString host;  // lower case, brackets kept, a final dot dropped
  int port = 80;
  bool valid = false;
};

Authority ParseAuthority(const QString& text);
// The authority of an absolute http URL (an Origin or a Referer).
Authority UrlAuthority(const QString& url);

// The names that always mean this machine: 127.0.0.1, localhost, [::1].
QStringList LoopbackNames();
// Those plus the machine's own addresses and host name, for a server the network may reach.
QStringList MachineNames();
// Whether a host (as ParseAuthority gives it) is one of the names.
bool NamesOneOf(const QString& host, const QStringList& names);

enum class Verdict { Allowed, WrongHost, OtherSite };

// A header's value in a request's header block, empty when absent.
QString HeaderValue(const QByteArray& request, const char* name);

// A request's Host must be one of the names (a request without one is taken
// as from a non-browser tool). A command must also come from a page of this
// server: an Origin or Referer must name the Host's host and port, or, with
// no Host, one of the names and this server's port.
Verdict CheckHost(const QByteArray& request, const QStringList& names);
Verdict CheckCommand(const QByteArray& request, const QStringList& names, quint16 port);

}  // namespace WebAccess
