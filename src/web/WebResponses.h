#pragma once

#include "common/UTC.h"

#include <QByteArray>
#include <QString>

// The fixed responses of the web server and the escaping of texts that reach
// its pages. Every response is one text with CR LF line ends, sent in one go.
namespace WebServerModule {

// The HTTP date of a clock reading: "Mon, 01 Jan 2001 00:00:00 GMT", English names whatever the locale.
QString WebDate(const UTC::ClockReading& utc);
QString WebDate();  // now

// The 200 header block of a page whose body is `length` bytes long.
QString GenerateHeader(qsizetype length);
// "410 GONE" naming what is not served; `what` is escaped for the page.
QByteArray UnimplementedResponse(const QString& what);
// The empty 200 answer to an accepted command.
QByteArray PositiveResponse();
// A short error answer ("400 Bad Request", "413 Content Too Large", ...), closing the connection.
QByteArray ErrorResponse(int status, const QString& reason);

// A text made safe as HTML element content or a quoted attribute value.
QString HtmlEscape(const QString& text);
// A text made safe inside a single-quoted script string: backslash before an
// apostrophe and a backslash, "<" as \x3C so no end tag can close the script,
// and line ends and other control characters as escapes.
QString EscapeQuotes(const QString& text);
// "VARA" (exactly) is the mode "VARA HF" the mode panel captions so; any other name is returned unchanged.
QString HandleVARA(const QString& mode);

}  // namespace WebServerModule
