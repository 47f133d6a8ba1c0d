/*
 * Builds the complete answers the web server sends, header block and body in one piece, and
 * escapes texts for HTML and for script strings. The error and command answers share statusBlock,
 * while GenerateHeader makes the header block for a page that the caller appends. Bodies are
 * turned into UTF-8 before the header is written, because the length in it counts bytes. The
 * functions keep no state between calls.
 */
#include "web/WebResponses.h"

#include "common/ErrorLog.h"
#include "common/FileNames.h"

namespace WebServerModule {
namespace {

const char* const kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Day of the week, 0 for Monday (Sakamoto's rule).
int weekday(int y, int m, int d) {
  static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (m < 3) y -= 1;
  // The month table assumes a year that starts in March, so January and February count with the
  // year before. For 1 January 2001, y becomes 2000 and the sum is 2000 + 500 - 20 + 5 + 0 + 1 =
  // 2486, which leaves 1 after division by 7; the next line turns that Sunday-based 1 into 0,
  // Monday.
  const int sunday0 = (y + y / 4 - y / 100 + y / 400 + t[m - 1] + d) % 7;
  return (sunday0 + 6) % 7;
}

// Only this server's own pages may frame its pages, so another site cannot
// lay its page over them and have the operator click their commands.
const QString kFraming = QStringLiteral("Content-Security-Policy: frame-ancestors 'self'\r\nX-Frame-Options: SAMEORIGIN\r\n");

QString two(int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); }

// The length must be the size of the encoded body in bytes, not its number of characters: an "é"
// is one character but two bytes in UTF-8.
QString statusBlock(const char* statusLine, qsizetype length, bool server) {
  QString h = QLatin1String(statusLine) + QStringLiteral("\r\nDate: ") + WebDate() + QStringLiteral("\r\n");
  if (server) h += QStringLiteral("Server: Harnwick ") + Common::Version() + QStringLiteral("\r\n");
  h += kFraming + QStringLiteral("Content-type: text/html; charset=utf-8\r\nContent-length: ") + QString::number(length) +
       QStringLiteral("\r\nConnection: close\r\n\r\n");
  return h;
}

}  // namespace

QString WebDate(const UTC::ClockReading& u) {
  // A month outside 1 to 12 is taken as January, which keeps the lookups in kMonths and in the
  // weekday table within their bounds.
  const int month = (u.month >= 1 && u.month <= 12) ? u.month : 1;
  return QLatin1String(kDays[weekday(u.year, month, u.day)]) + QStringLiteral(", ") + two(u.day) + QLatin1Char(' ') +
         QLatin1String(kMonths[month - 1]) + QLatin1Char(' ') + QString::number(u.year) + QLatin1Char(' ') +
         two(u.hour) + QLatin1Char(':') + two(u.minute) + QLatin1Char(':') + two(u.second) + QStringLiteral(" GMT");
}

QString WebDate() { return WebDate(UTC::ReadClock()); }

QString GenerateHeader(qsizetype length) {
  return QStringLiteral("HTTP/1.1 200 OK\r\nDate: ") + WebDate() + QStringLiteral("\r\n") + kFraming +
         QStringLiteral("Content-type: text/html; charset=utf-8\r\nContent-length: ") + QString::number(length) +
         QStringLiteral("\r\nConnection: close\r\n\r\n");
}

QByteArray UnimplementedResponse(const QString& what) {
  Common::DebugLog(QStringLiteral("WebServerModule.SendUnimplementedResponse: start"));
  const QByteArray body = (QStringLiteral("<HTML><HEAD><TITLE>Harnwick Web Server</TITLE></HEAD><BODY><font face=\"Arial\"><B>") +
                           HtmlEscape(what) + QStringLiteral("</B> is not supported</font></BODY></HTML>"))
                              .toUtf8();
  QByteArray response = statusBlock("HTTP/1.1 410 GONE", body.size(), true).toUtf8() + body + "\r\n\r\n";
  Common::DebugLog(QStringLiteral("WebServerModule.SendUnimplementedResponse: complete"));
  return response;
}

QByteArray PositiveResponse() {
  Common::DebugLog(QStringLiteral("WebServerModule.SendPositiveResponse: start"));
  QByteArray response = statusBlock("HTTP/1.1 200 OK", 0, true).toUtf8() + "\r\n";
  Common::DebugLog(QStringLiteral("WebServerModule.SendPositiveResponse: complete"));
  return response;
}

QByteArray ErrorResponse(int status, const QString& reason) {
  const QByteArray body = (QStringLiteral("<HTML><HEAD><TITLE>Harnwick Web Server</TITLE></HEAD><BODY>") +
                           HtmlEscape(reason) + QStringLiteral("</BODY></HTML>"))
                              .toUtf8();
  // The reason stands unescaped in the status line and escaped in the body, so it must be a plain
  // Latin-1 phrase without line ends. The temporary byte array behind constData lives until the
  // whole return expression is evaluated.
  const QString line = QStringLiteral("HTTP/1.1 ") + QString::number(status) + QLatin1Char(' ') + reason;
  return statusBlock(line.toLatin1().constData(), body.size(), true).toUtf8() + body;
}

QString HtmlEscape(const QString& text) {
  QString out;
  out.reserve(text.size());
  // Each source character is looked at once, so the "&" of an inserted entity is not escaped
  // again.
  for (const QChar c : text) {
    switch (c.unicode()) {
      case '&': out += QStringLiteral("&amp;"); break;
      case '<': out += QStringLiteral("&lt;"); break;
      case '>': out += QStringLiteral("&gt;"); break;
      case '"': out += QStringLiteral("&quot;"); break;
      case '\'': out += QStringLiteral("&#39;"); break;
      default: out += c;
    }
  }
  return out;
}

QString EscapeQuotes(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u == '\'' || u == '\\') out += QLatin1Char('\\') + QString(c);
    else if (u == '<') out += QStringLiteral("\\x3C");
    else if (u == '\r') out += QStringLiteral("\\r");
    else if (u == '\n') out += QStringLiteral("\\n");
    else if (u < 0x20 || u == 0x7f || u == 0x2028 || u == 0x2029)
      out += QStringLiteral("\\u") + QString::number(u, 16).rightJustified(4, QLatin1Char('0'));
    else out += c;
  }
  return out;
}

QString HandleVARA(const QString& mode) { return mode == QLatin1String("VARA") ? QStringLiteral("VARA HF") : mode; }

}  // namespace WebServerModule
