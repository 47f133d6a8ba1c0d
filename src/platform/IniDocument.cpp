#include "platform/IniDocument.h"

#include <QByteArrayView>
#include <QDataStream>
#include <QIODevice>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>
#include <QVariant>

#include <algorithm>

namespace {

constexpr QByteArrayView kByteOrderMark("\xef\xbb\xbf");

bool isHexDigit(uint c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int hexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }
bool isOctalDigit(char c) { return c >= '0' && c <= '7'; }

// The character a one-letter escape stands for; none for any other letter.
char16_t simpleEscape(char c) {
  switch (c) {
    case 'a': return u'\a';
    case 'b': return u'\b';
    case 'f': return u'\f';
    case 'n': return u'\n';
    case 'r': return u'\r';
    case 't': return u'\t';
    case 'v': return u'\v';
    case '"': return u'"';
    case '?': return u'?';
    case '\'': return u'\'';
    case '\\': return u'\\';
    default: return 0;
  }
}

// Whether a backslash before `c` begins an escape QSettings reads (any other
// letter it drops, with the backslash).
bool beginsEscape(char c) { return simpleEscape(c) != 0 || c == 'x' || isOctalDigit(c); }

QString decoded(QByteArrayView bytes, bool latin1) {
  return latin1 ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes);
}

// A sequence left open at the end is no UTF-8 either ("Jos\xe9").
bool isUtf8(QByteArrayView bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8(bytes);
  return !utf8.hasError();
}

// A section's or a key's name: '\' stands for '/', %XX and %UXXXX for a character.
QString unescapedName(QByteArrayView bytes, bool latin1) {
  const QString text = decoded(bytes, latin1);
  QString name;
  name.reserve(text.size());
  for (qsizetype i = 0; i < text.size();) {
    const QChar c = text.at(i);
    if (c == u'\\') {
      name += u'/';
      ++i;
      continue;
    }
    const qsizetype first = i + 1 + (c == u'%' && i + 1 < text.size() && text.at(i + 1) == u'U' ? 1 : 0);
    const qsizetype digits = first - i == 2 ? 4 : 2;
    bool ok = false;
    const ushort code =
        c == u'%' && first + digits <= text.size() ? QStringView(text).sliced(first, digits).toUShort(&ok, 16) : 0;
    if (!ok) {
      name += c;
      ++i;
      continue;
    }
    name += QChar(code);
    i = first + digits;
  }
  return name;
}

void appendEscapedName(const QString& name, QByteArray& out) {
  for (const QChar qc : name) {
    const char16_t c = qc.unicode();
    if (c == u'/') {
      out += '\\';
    } else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
               c == u'-' || c == u'.') {
      out += char(c);
    } else if (c <= 0xff) {
      out += '%' + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
    } else {
      out += "%U" + QByteArray::number(c, 16).toUpper().rightJustified(4, '0');
    }
  }
}

// A typed value's text, as QSettings gives it to a reader asking for text.
QString typedText(const QString& s) {
  if (!s.startsWith(u'@')) return s;
  if (s.endsWith(u')')) {
    if (s.startsWith(QLatin1String("@ByteArray("))) return QString::fromUtf8(QStringView(s).sliced(11).chopped(1).toLatin1());
    if (s.startsWith(QLatin1String("@String("))) return QStringView(s).sliced(8).chopped(1).toString();
    const bool dated = s.startsWith(QLatin1String("@DateTime("));
    if (dated || s.startsWith(QLatin1String("@Variant("))) {
      QByteArray bytes = QStringView(s).sliced(dated ? 10 : 9).toLatin1();
      QDataStream stream(&bytes, QIODevice::ReadOnly);
      stream.setVersion(dated ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
      QVariant value;
      stream >> value;
      return value.toString();
    }
    if (s.startsWith(QLatin1String("@Rect(")) || s.startsWith(QLatin1String("@Size(")) ||
        s.startsWith(QLatin1String("@Point(")) || s == QLatin1String("@Invalid()"))
      return {};
  }
  return s.startsWith(QLatin1String("@@")) ? s.mid(1) : s;
}

// QSettings' reading of a value: quotes, escapes, commas between the items of
// a list. With `plain` each backslash stands for itself. A list, which a reader
// of text gets nothing of, is read as written: its items with the commas and
// blanks between them.
class ValueReader {
 public:
  ValueReader(QByteArrayView bytes, bool plain, bool latin1) : s_(bytes), plain_(plain), latin1_(latin1) {}
  bool list() const { return list_; }

  QString read() {
    skipSpaces();
    while (i_ < s_.size() && !stopped_) {
      const char c = s_[i_];
      if (c == '\\' && !plain_)
        escape();
      else if (c == '"')
        quote();
      else if (c == ',' && !inQuotes_)
        nextItem();
      else
        text();
    }
    if (!quoted_ && !stopped_) chopSpaces();
    return list_ ? written_ + typedText(value_) : typedText(value_);
  }

 private:
  // The blanks skipped.
  QByteArrayView skipSpaces() {
    const qsizetype from = i_;
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
    chopLimit_ = value_.size();
    return s_.sliced(from, i_ - from);
  }
  // The blanks chopped.
  QString chopSpaces() {
    qsizetype end = value_.size();
    while (end > chopLimit_ && (value_.at(end - 1) == u' ' || value_.at(end - 1) == u'\t')) --end;
    const QString chopped = value_.sliced(end);
    value_.truncate(end);
    return chopped;
  }
  // A number of digits of one base, the character it stands for appended.
  void number(int base, bool (*isDigit)(char)) {
    char16_t code = 0;
    while (i_ < s_.size() && isDigit(s_[i_])) code = char16_t(code * base + hexValue(s_[i_++]));
    value_ += QChar(code);
  }
  void escape() {
    if (++i_ >= s_.size()) {
      stopped_ = true;
      return;
    }
    const char e = s_[i_++];
    if (const char16_t c = simpleEscape(e)) {
      value_ += QChar(c);
    } else if (e == 'x') {
      if (i_ >= s_.size()) {
        stopped_ = true;
        return;
      }
      if (isHexDigit(uchar(s_[i_]))) number(16, [](char c) { return isHexDigit(uchar(c)); });
    } else if (isOctalDigit(e)) {
      --i_;
      number(8, isOctalDigit);
    } else if ((e == '\n' || e == '\r') && i_ < s_.size() && (s_[i_] == '\n' || s_[i_] == '\r') && s_[i_] != e) {
      ++i_;  // the second character of a line end
    }
    chopLimit_ = value_.size();
  }
  void quote() {
    ++i_;
    quoted_ = true;
    inQuotes_ = !inQuotes_;
    if (!inQuotes_) skipSpaces();
  }
  void nextItem() {
    const QString blanks = quoted_ ? QString() : chopSpaces();
    list_ = true;
    written_ += typedText(value_) + blanks + u',';
    value_.clear();
    quoted_ = false;
    ++i_;
    written_ += QString::fromLatin1(skipSpaces());
  }
  void text() {
    qsizetype j = i_ + 1;
    while (j < s_.size() && s_[j] != '"' && s_[j] != ',' && (plain_ || s_[j] != '\\')) ++j;
    value_ += decoded(s_.sliced(i_, j - i_), latin1_);
    i_ = j;
  }

  QByteArrayView s_;
  bool plain_, latin1_;
  qsizetype i_ = 0, chopLimit_ = 0;
  bool inQuotes_ = false, quoted_ = false, list_ = false, stopped_ = false;
  QString value_;
  QString written_;  // the list's items before the one read, with what follows each
};

// QSettings' writing of a text value.
void appendEscapedValue(const QString& text, QByteArray& out) {
  const QString str = text.startsWith(u'@') ? u'@' + text : text;
  bool needsQuotes = false;
  bool escapeNextIfDigit = false;
  const qsizetype start = out.size();
  QStringEncoder toUtf8(QStringEncoder::Utf8);
  for (const QChar qc : str) {
    const char16_t c = qc.unicode();
    if (c == u';' || c == u',' || c == u'=') needsQuotes = true;
    if (escapeNextIfDigit && isHexDigit(c)) {
      out += "\\x" + QByteArray::number(c, 16);
      continue;
    }
    escapeNextIfDigit = false;
    static constexpr char kLetters[] = "abtnvfr";  // \a \b \t \n \v \f \r, in code order from 7
    if (c == 0) {
      out += "\\0";
      escapeNextIfDigit = true;
    } else if (c >= 7 && c <= 13) {
      out += '\\';
      out += kLetters[c - 7];
    } else if (c == u'"' || c == u'\\') {
      out += '\\';
      out += char(c);
    } else if (c <= 0x1f) {
      out += "\\x" + QByteArray::number(c, 16);
      escapeNextIfDigit = true;
    } else {
      out += toUtf8(QStringView(&qc, 1));
    }
  }
  if (needsQuotes || (start < out.size() && (out.at(start) == ' ' || out.back() == ' '))) {
    out.insert(start, '"');
    out += '"';
  }
}

QByteArray sectionLine(const QString& section) {
  if (section.isEmpty()) return "[General]";
  if (section.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) return "[%General]";
  QByteArray line("[");
  appendEscapedName(section, line);
  return line + ']';
}

// Each physical line of the text made a comment.
QByteArray commented(QByteArray text) {
  for (qsizetype i = text.size() - 1; i >= 0; --i)
    if ((text[i] == '\n' || text[i] == '\r') && !(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
      text.insert(i + 1, ';');
  return ';' + text;
}

QString folded(const QString& section, const QString& key) { return section.toCaseFolded() + QChar(0) + key.toCaseFolded(); }

// The text after the blanks and tabs it begins with.
QByteArrayView afterBlanks(QByteArrayView text) {
  qsizetype i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  return text.sliced(i);
}

// A line that a quote or a backslash left open may run on into: blank, or
// text that is no section, key or comment of its own.
bool continues(QByteArrayView text) {
  text = text.trimmed();
  return text.isEmpty() || (!text.startsWith('[') && !text.startsWith(';') && !text.startsWith('#') && !text.contains('='));
}

}  // namespace

// How QSettings' reader walks a line: quotes pair up, a backslash escapes the
// character after it (or the line end), an unquoted ';' ends what is read.
struct IniDocument::Scan {
  bool quote = false;      // a quote is open at the line's end
  bool backslash = false;  // the line ends in a backslash, which escapes its end
  bool foreign = false;    // a backslash in the value begins no escape
  bool inValue = false;    // past the first unquoted '='
  qsizetype equals = -1, comment = -1;  // the first unquoted '=', the first unquoted ';' after it, in the line

  void walk(QByteArrayView text, qsizetype offset) {
    backslash = false;
    for (qsizetype i = 0; i < text.size() && comment < 0; ++i) {
      const char c = text[i];
      if (c == '\\') {
        if (++i == text.size())
          backslash = true;
        else if (inValue && !beginsEscape(text[i]))
          foreign = true;
      } else if (c == '"') {
        quote = !quote;
      } else if (c == '=' && !quote && !inValue) {
        inValue = true;
        equals = offset + i;
      } else if (c == ';' && !quote) {
        comment = offset + i;
      }
    }
  }
};

// A physical line: its text and its end ("\n", "\r\n", "\r" or none).
struct IniDocument::Physical {
  QByteArrayView text, end;
};

std::vector<IniDocument::Physical> IniDocument::physicalLines(QByteArrayView data) {
  std::vector<Physical> lines;
  for (qsizetype at = 0; at < data.size();) {
    qsizetype end = at;
    while (end < data.size() && data[end] != '\n' && data[end] != '\r') ++end;
    const qsizetype endSize = end == data.size() ? 0 : data.sliced(end).startsWith("\r\n") ? 2 : 1;
    lines.push_back({data.sliced(at, end - at), data.sliced(end, endSize)});
    at = end + endSize;
  }
  return lines;
}

// The last physical line of the one read from `first` on: the lines after it
// are joined as QSettings joins them while they continue it, a backslash the
// one line after it, a quote those up to the one that closes it.
size_t IniDocument::joined(const std::vector<Physical>& lines, size_t first, Scan& scan, qsizetype& length) {
  size_t last = first;
  while ((scan.quote || scan.backslash) && !scan.foreign) {
    Scan ahead = scan;
    size_t j = last;
    qsizetype joinedLength = length;
    bool closed = false;
    while (!closed && j + 1 < lines.size() && continues(lines[j + 1].text)) {
      joinedLength += lines[j++].end.size();
      const bool escaped = ahead.backslash;
      ahead.walk(lines[j].text, joinedLength);
      joinedLength += lines[j].text.size();
      closed = escaped || !ahead.quote;
    }
    if (!closed) break;
    scan = ahead;
    last = j;
    length = joinedLength;
  }
  return last;
}

// A section's line: the section it opens, or why QSettings takes it otherwise.
QString IniDocument::readSection(QByteArrayView raw, const Scan& scan, bool latin1, QString& section) {
  const QByteArrayView header = raw.first(scan.comment >= 0 ? scan.comment : raw.size()).trimmed();
  QString fault;
  qsizetype close = header.indexOf(']');
  if (close < 0) {
    fault = QStringLiteral("has a section name that no ']' closes");
    close = header.size();
  }
  const QByteArrayView name = header.first(close).sliced(1).trimmed();
  if (name.compare("general", Qt::CaseInsensitive) == 0)
    section.clear();
  else if (name.compare("%general", Qt::CaseInsensitive) == 0)
    section = QString::fromLatin1(name.sliced(1));
  else
    section = unescapedName(name, latin1);
  if (fault.isEmpty() && scan.backslash) fault = QStringLiteral("ends in a backslash");
  return fault;
}

// A key's line, or a stray one; why QSettings takes it otherwise.
QString IniDocument::readEntry(Line& line, QByteArrayView raw, const Scan& scan, bool latin1) {
  // A quote nothing closes would hide the '=' of its line from QSettings.
  const qsizetype equals = scan.equals >= 0 ? scan.equals : scan.quote ? raw.indexOf('=') : -1;
  const QByteArrayView key = equals > 0 ? raw.first(equals).trimmed() : QByteArrayView();
  if (key.isEmpty()) {
    line.kind = Kind::Stray;
    return QStringLiteral("is neither a section, a key nor a comment");
  }
  line.kind = Kind::Entry;
  line.key = unescapedName(key, latin1);
  const qsizetype valueEnd = scan.comment > equals ? scan.comment : raw.size();
  const bool plain = scan.foreign || scan.backslash;
  ValueReader value(raw.sliced(equals + 1, valueEnd - equals - 1), plain, latin1);
  line.value = value.read();
  if (scan.backslash) return QStringLiteral("ends in a backslash");
  if (scan.foreign) return QStringLiteral("has a backslash that begins no escape");
  if (value.list()) return QStringLiteral("has a comma outside quotes, which makes its value a list");
  return {};
}

IniDocument IniDocument::Parse(const QByteArray& bytes) {
  IniDocument doc;
  QByteArrayView data(bytes);
  if (data.startsWith(kByteOrderMark)) {
    doc.bom_ = true;
    data = data.sliced(kByteOrderMark.size());
    doc.faults_.push_back({1, QStringLiteral("begins with a byte-order mark")});
  }
  const std::vector<Physical> lines = physicalLines(data);
  for (const Physical& p : lines)
    if (!p.end.isEmpty()) {
      doc.lineEnd_ = p.end.toByteArray();
      break;
    }
  QString section;
  for (size_t i = 0; i < lines.size();) {
    const QByteArrayView first = lines[i].text.trimmed();
    // QSettings' reader skips blanks and tabs before a comment or a section,
    // but not a form feed or a vertical tab: such a line is a key's, or none.
    const QByteArrayView lead = afterBlanks(lines[i].text);
    const bool unskipped = lead.startsWith('\f') || lead.startsWith('\v');
    const bool comment = !unskipped && (first.startsWith(';') || first.startsWith('#'));
    Scan scan;
    qsizetype length = lines[i].text.size();
    size_t last = i;
    if (!comment) {
      scan.walk(lines[i].text, 0);
      last = joined(lines, i, scan, length);
    }
    const QByteArrayView raw(lines[i].text.data(), length);
    Line line{Kind::Blank, raw.toByteArray(), lines[last].end.toByteArray(), {}, {}, {}, int(i) + 1};
    const bool latin1 = !isUtf8(raw);
    QString fault;
    if (comment) {
      line.kind = Kind::Comment;
      if (first.startsWith('#')) fault = QStringLiteral("is a comment that begins with '#'");
    } else if (!unskipped && first.startsWith('[')) {
      line.kind = Kind::Section;
      fault = readSection(raw, scan, latin1, section);
    } else if (unskipped || !first.isEmpty()) {
      fault = readEntry(line, raw, scan, latin1);
      if (unskipped && line.kind == Kind::Stray)
        fault = lead.startsWith('\f') ? QStringLiteral("begins with a form feed") : QStringLiteral("begins with a vertical tab");
    }
    line.section = section;
    if (fault.isEmpty() && scan.quote) fault = QStringLiteral("has a quote that nothing closes");
    if (fault.isEmpty() && latin1 && line.kind != Kind::Comment) fault = QStringLiteral("is not UTF-8");
    if (!fault.isEmpty()) {
      line.fault = true;
      doc.faults_.push_back({line.number, fault});
    }
    doc.lines_.push_back(std::move(line));
    i = last + 1;
  }
  doc.shadowRepeatedKeys();
  return doc;
}

// A key given on several lines is read from the one QSettings' reader takes:
// the last (the sections of one name are one section to it), and for a key of
// section General the last under [%General] before any under [General]. The
// other lines are told, and mended by being made comments.
void IniDocument::shadowRepeatedKeys() {
  index();
  for (int i = 0; i < int(lines_.size()); ++i) {
    Line& line = lines_[i];
    if (line.kind != Kind::Entry) continue;
    const int read = entries_.value(answerName(line.section, line.key));
    if (read == i) continue;
    line.shadowed = true;
    std::erase_if(faults_, [&](const Fault& f) { return f.line == line.number; });
    faults_.push_back({line.number, QStringLiteral("gives the same key as line %1, which is the one read").arg(lines_[read].number)});
  }
  std::stable_sort(faults_.begin(), faults_.end(), [](const Fault& a, const Fault& b) { return a.line < b.line; });
}

// QSettings keeps a literal [General] section for keys outside any and
// writes one named General as [%General]; a hand-written [General] answers
// for section General too, where [%General] lacks the key.
QString IniDocument::answerName(const QString& section, const QString& key) {
  return folded(section.isEmpty() ? QStringLiteral("General") : section, key);
}

void IniDocument::index() const {
  if (indexed_) return;
  entries_.clear();
  sections_.clear();
  for (int i = 0; i < int(lines_.size()); ++i) {
    const Line& line = lines_[i];
    if (line.kind == Kind::Entry) {
      int& read = entries_[answerName(line.section, line.key)];
      // The last line answers, one under [%General] before one under [General].
      if (read == 0 || !lines_[i].section.isEmpty() || lines_[read - 1].section.isEmpty()) read = i + 1;
    }
    if (line.kind == Kind::Entry || line.kind == Kind::Section) sections_.insert(line.section.toCaseFolded(), i);
  }
  for (int& read : entries_) --read;
  indexed_ = true;
}

int IniDocument::find(const QString& section, const QString& key) const {
  index();
  return entries_.value(answerName(section, key), -1);
}

bool IniDocument::Holds(const QString& section, const QString& key) const {
  const int at = find(section, key);
  return at >= 0 && !lines_[at].section.isEmpty();
}

std::optional<QString> IniDocument::Value(const QString& section, const QString& key) const {
  const int at = find(section, key);
  if (at < 0) return std::nullopt;
  return lines_[at].value;
}

void IniDocument::Set(const QString& section, const QString& key, const QString& value) {
  // A key only a hand-written [General] gives moves to [%General], where
  // every reader of section General finds it.
  if (!Holds(section, key)) Remove(section, key);
  const int at = find(section, key);
  if (at >= 0) {
    Line& line = lines_[at];
    if (line.value == value) return;
    line.value = value;
    line.raw.clear();
    line.fault = true;  // written anew
    return;
  }
  Line entry{Kind::Entry, {}, lineEnd_, section, key, value, 0, true};
  const auto last = sections_.constFind(section.toCaseFolded());
  if (last != sections_.cend()) {
    entry.section = lines_[*last].section;
    lines_.insert(lines_.begin() + *last + 1, std::move(entry));
  } else {
    if (!lines_.empty() && lines_.back().kind != Kind::Blank) lines_.push_back({Kind::Blank, {}, lineEnd_, {}, {}, {}});
    lines_.push_back({Kind::Section, {}, lineEnd_, section, {}, {}, 0, true});
    lines_.push_back(std::move(entry));
  }
  indexed_ = false;
}

// Every line of the key goes, so that none read after it comes back.
bool IniDocument::Remove(const QString& section, const QString& key) {
  if (find(section, key) < 0) return false;
  const QString name = answerName(section, key);
  std::erase_if(lines_, [&](const Line& line) { return line.kind == Kind::Entry && answerName(line.section, line.key) == name; });
  indexed_ = false;
  return true;
}

QByteArray IniDocument::written(const Line& line, bool mended) const {
  if (line.shadowed && mended) return commented(line.raw);
  if (!line.fault || (!mended && !line.raw.isEmpty())) return line.raw;
  switch (line.kind) {
    case Kind::Blank: return {};
    case Kind::Comment:
    case Kind::Stray: return commented(line.raw);
    case Kind::Section: return sectionLine(line.section);
    case Kind::Entry: break;
  }
  QByteArray out;
  appendEscapedName(line.key, out);
  out += '=';
  appendEscapedValue(line.value, out);
  return out;
}

QByteArray IniDocument::Bytes(bool mended) const {
  QByteArray out;
  if (bom_ && !mended) out += kByteOrderMark;
  for (size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    out += written(line, mended);
    // A last line without its end gets one when lines were added after it.
    out += line.end.isEmpty() && i + 1 < lines_.size() ? lineEnd_ : line.end;
  }
  return out;
}
