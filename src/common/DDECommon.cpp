/*
 * Turns field records into tokens and back, and looks up the suite's servers by number.
 * ParseFields does the reading and holds no state; ParseRecord puts its result in one static
 * table, which TokenCount and GetToken then read, so each ParseRecord call replaces what they
 * return. ParseFields hands errors back as numbers, while ParseRecord, GetToken and EncodeField
 * raise them inside Common::Trap.
 */
#include "common/DDECommon.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"

#include <algorithm>
#include <array>

namespace {

struct TokenTable {
  std::vector<DDECommon::FieldToken> tokens;
};

TokenTable& table() {
  static TokenTable t;
  return t;
}

struct Server {
  const char* name;
  const char* nickname;
};

constexpr std::array<Server, 7> kServers{{
    {"XcvrControlServer", "ML"},
    {"LogServer", "VTL"},
    {"QSLInfoServer", "WK"},
    {"OrliskServer", "OLK"},
    {"SpotServer", "HN"},
    {"PropagationServer", "SU"},
    {"ModeServer", "FK"},
}};

// A length field: decimal digits with an optional sign and blanks around
// them; anything else, or a value outside 16 bits, reads as 0.
int readLength(const QString& text) {
  bool ok = false;
  const short n = text.trimmed().toShort(&ok, 10);
  // "40000" does not fit a short, so the conversion fails and the length is 0.
  return ok ? n : 0;
}

}  // namespace

namespace DDECommon {

ParsedRecord ParseFields(const QString& record) {
  ParsedRecord out;
  qsizetype start = 0;  // the remaining text begins here
  const qsizetype end = record.size();
  while (start < end) {
    const qsizetype open = record.indexOf(QLatin1Char('<'), start);
    if (open < 0) break;
    // Text before the '<' is skipped, but it counts towards the limit, as distances are measured
    // from the end of the previous value.
    if (open - start >= kMaxFieldLength) {
      out.error = Common::kOverflow;
      break;
    }
    if (QStringView(record).mid(open, 5).compare(QLatin1String("<eor>"), Qt::CaseInsensitive) == 0) break;
    const qsizetype close = record.indexOf(QLatin1Char('>'), open + 1);
    if (close < 0) break;
    if (close - start >= kMaxFieldLength) {
      out.error = Common::kOverflow;
      break;
    }
    const QStringView tag = QStringView(record).mid(open + 1, close - open - 1);
    const qsizetype colon = tag.indexOf(QLatin1Char(':'));
    // A tag without a colon ends the parse with no error, and the tokens already read are kept.
    if (colon < 0) break;
    // A negative length (never written by an encoder) is taken as an empty value.
    const int length = std::max(0, readLength(tag.mid(colon + 1).toString()));
    if (int(out.tokens.size()) >= kMaxTokens) {
      out.error = Common::kSubscriptOutOfRange;
      break;
    }
    out.tokens.push_back({tag.left(colon).toString(), record.mid(close + 1, length)});
    // In "<CALL:4>AB12" the '>' is at 7, so the value starts at 8 and the next search at 12; a '<'
    // inside a value is thus never taken for a tag. A length beyond the record's end yields the
    // text there is and ends the loop.
    start = close + 1 + length;
  }
  return out;
}

QString EncodeField(const QString& name, const QString& value) {
  return Common::Trap("DDECommon.EncodeField", QString(), [&]() -> QString {
    if (name.isEmpty()) return {};
    // The parser ends a name at the first ':' and a tag at the first '>'.
    if (name.contains(QLatin1Char(':')) || name.contains(QLatin1Char('>'))) {
      Common::WriteErrorLog(QStringLiteral("DDECommon.EncodeField: the field name \"") + name +
                            QStringLiteral("\" holds ':' or '>', which a field record cannot carry; the field is not written"));
      return {};
    }
    if (value.size() > kMaxFieldLength) Common::Raise(Common::kOverflow);
    return QLatin1Char('<') + name + QLatin1Char(':') + QString::number(value.size()) + QLatin1Char('>') + value;
  });
}

void ParseRecord(const QString& record) {
  Common::Trap("DDECommon.ParseRecord", [&] {
    table().tokens.clear();
    ParsedRecord parsed = ParseFields(record);
    table().tokens = std::move(parsed.tokens);
    // Raised only after the table is filled, so the fields read before the error stay available.
    if (parsed.error != 0) Common::Raise(parsed.error);
  });
}

qint16 TokenCount() { return qint16(table().tokens.size()); }

FieldToken GetToken(qint16 position) {
  return Common::Trap("DDECommon.GetToken", FieldToken{}, [&]() -> FieldToken {
    if (position < 1) Common::Raise(Common::kSubscriptOutOfRange);
    // Past the end is an ordinary empty answer, whereas a position below 1 raises an error.
    if (position > TokenCount()) return {};
    return table().tokens[size_t(position - 1)];
  });
}

QString ServerName(qint16 number) {
  if (number < 0 || number >= qint16(kServers.size())) return {};
  return QString::fromLatin1(kServers[size_t(number)].name);
}

QString ServerNickName(qint16 number) {
  if (number < 0 || number >= qint16(kServers.size())) return {};
  return QString::fromLatin1(kServers[size_t(number)].nickname);
}

}  // namespace DDECommon
