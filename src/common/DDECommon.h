#pragma once

#include <QString>

#include <vector>

// Field records, the argument format of the suite links: fields written
// "<" name ":" length ">" value one after another, a record optionally ended
// by "<eor>". Also the table of the suite's DDE servers by number.
namespace DDECommon {

struct FieldToken {
  QString Name;   // as written, case unchanged
  QString Value;
};

// Most tokens one record yields; a further field is an error.
constexpr int kMaxTokens = 100;
// Lengths and mark positions are 16-bit numbers on the wire.
constexpr int kMaxFieldLength = 32767;

// What one record holds, and the error that ended its parse early (0 when the
// record was read to its end or to a malformed field, which is not an error).
struct ParsedRecord {
  std::vector<FieldToken> tokens;
  int error = 0;
};

// Reads a record without touching the token table.
ParsedRecord ParseFields(const QString& record);

// "<" name ":" length ">" value; empty text for an empty name, a name holding
// ':' or '>' (which the parser cannot read back; logged), or a value too long
// for the length field.
QString EncodeField(const QString& name, const QString& value);

// Replaces the token table with the fields of the record. The table is shared
// by the whole program: read what you need with GetToken before yielding.
void ParseRecord(const QString& record);
qint16 TokenCount();
// The token at a position from 1; an empty token outside 1..TokenCount().
FieldToken GetToken(qint16 position);

// Server names and nicknames of server numbers 0..6; empty text otherwise.
QString ServerName(qint16 number);
QString ServerNickName(qint16 number);

}  // namespace DDECommon
