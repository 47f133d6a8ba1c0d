#include "platform/IniLineEnds.h"

namespace {

bool isLineEnd(char c) { return c == '\n' || c == '\r'; }
bool isBlank(char c) { return c == ' ' || c == '\t' || isLineEnd(c); }

qsizetype lineEnd(QByteArrayView bytes, qsizetype from) {
  while (from < bytes.size() && !isLineEnd(bytes[from])) ++from;
  return from;
}

// The reader's view of one line: quotes pair up, a backslash escapes the
// character after it, and a ';' outside quotes (or first on the line) starts
// a comment that ends with the line.
IniLineEnds::RunOn readLine(QByteArrayView line) {
  IniLineEnds::RunOn r;
  qsizetype i = 0;
  while (i < line.size() && isBlank(line[i])) ++i;
  if (i < line.size() && line[i] == ';') return r;
  for (; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\\') {
      if (++i == line.size()) r.backslash = true;
    } else if (c == '"') {
      r.openQuote = !r.openQuote;
    } else if (c == ';' && !r.openQuote) {
      break;
    }
  }
  return r;
}

bool anythingAfter(QByteArrayView bytes, qsizetype from) {
  for (; from < bytes.size(); ++from)
    if (!isBlank(bytes[from])) return true;
  return false;
}

}  // namespace

namespace IniLineEnds {

std::vector<RunOn> Find(QByteArrayView bytes) {
  std::vector<RunOn> found;
  int number = 1;
  for (qsizetype at = 0; at < bytes.size(); ++number) {
    const qsizetype end = lineEnd(bytes, at);
    RunOn r = readLine(bytes.sliced(at, end - at));
    if ((r.openQuote || r.backslash) && anythingAfter(bytes, end)) {
      r.line = number;
      r.end = end;
      found.push_back(r);
    }
    // "\r\n" ends one line, as a lone "\r" or "\n" does.
    at = end + (bytes.sliced(end).startsWith("\r\n") ? 2 : 1);
  }
  return found;
}

QByteArray Mended(QByteArrayView bytes, const std::vector<RunOn>& runOns) {
  QByteArray out;
  out.reserve(bytes.size() + 2 * qsizetype(runOns.size()));
  qsizetype from = 0;
  for (const RunOn& r : runOns) {
    out.append(bytes.sliced(from, r.end - from));
    if (r.backslash) out.append('\\');
    if (r.openQuote) out.append('"');
    from = r.end;
  }
  out.append(bytes.sliced(from));
  return out;
}

}  // namespace IniLineEnds
