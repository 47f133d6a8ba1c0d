/*
 * Splits the text of one browser request into a Request that the web server can act on. Parse
 * looks at the first six characters and hands the text to parseGet or parsePost; SEARCH and
 * unknown methods carry nothing but the method. The helpers share no state, and what does not fit
 * is told through the flags and empty fields of the Request.
 */
#include "web/WebRequest.h"

namespace WebRequest {
namespace {

QString cutAtColon(const QString& s) {
  const qsizetype colon = s.indexOf(QLatin1Char(':'));
  return colon < 0 ? s : s.left(colon);
}

QString trimBlanks(const QString& s) {
  qsizetype b = 0, e = s.size();
  while (b < e && s[b] == QLatin1Char(' ')) ++b;
  while (e > b && s[e - 1] == QLatin1Char(' ')) --e;
  return s.mid(b, e - b);
}

void parseGet(const QString& text, Request& r) {
  // The path runs from the sixth character to the first blank at or after the fifth.
  const qsizetype blank = text.indexOf(QLatin1Char(' '), 4);
  // In "GET /SPOTS HTTP/1.1" the blank is at 10, so the five characters from position 5 give
  // "SPOTS". A blank at 4 means there is no path at all.
  if (blank < 0 || blank == 4) {
    r.respond = false;
    return;
  }
  r.target = cutAtColon(text.mid(5, blank - 5).toUpper());
}

// Keys run to "="; a value runs to "&", which ends its pair. A final key
// without "=" does not count.
void readQuery(const QString& query, Request& r) {
  QString key, value;
  bool inKey = true;
  for (const QChar c : query) {
    if (inKey) {
      // Within a key "&" is an ordinary character, so "A&B=1" gives the key "A&B".
      if (c == QLatin1Char('=')) inKey = false;
      else key += c;
      continue;
    }
    if (c != QLatin1Char('&')) {
      value += c;
      continue;
    }
    r.pairs.push_back({key, value});
    if (int(r.pairs.size()) >= kMaxPairs) {
      r.tooManyPairs = true;
      return;
    }
    key.clear();
    value.clear();
    inKey = true;
  }
  // A final "A=" still counts, with an empty value.
  if (!inKey) r.pairs.push_back({key, value});
}

void parsePost(const QString& text, Request& r) {
  const QString rest = trimBlanks(text.mid(4));
  const qsizetype blank = rest.indexOf(QLatin1Char(' '));
  if (blank < 0) return;
  r.hasTarget = true;
  QString target = cutAtColon(rest.left(blank).toUpper());
  if (target.startsWith(QLatin1Char('/'))) target.remove(0, 1);
  r.target = target;
  const qsizetype question = target.indexOf(QLatin1Char('?'));
  r.path = question < 0 ? target : target.left(question);
  if (question >= 0) readQuery(target.mid(question + 1), r);
}

}  // namespace

Request Parse(const QString& text) {
  Request r;
  const QString head = text.left(6).toUpper();
  if (head.startsWith(QLatin1String("GET"))) {
    r.method = Method::Get;
    parseGet(text, r);
  } else if (head.startsWith(QLatin1String("POST"))) {
    r.method = Method::Post;
    parsePost(text, r);
  } else if (head == QLatin1String("SEARCH")) {
    r.method = Method::Search;
  }
  return r;
}

}  // namespace WebRequest
