/*
 * Translates Jet SQL, its LIKE patterns and its date literals into SQLite's dialect. Lex turns a
 * text into tokens, and Parser walks them by recursive descent, building SQL strings bottom up in
 * Expr values that also carry what is known of their type. The public Translate and Parse
 * functions near the end lex first, then run a Parser with the table's fields in scope, and turn a
 * thrown Failure into an error result. Data statements come out as SQL text, while CREATE, ALTER
 * and DROP come out as structures for the caller to carry out. The SQL calls functions named
 * jet_..., which the SQLite connection has to provide.
 */
#include "platform/JetSql.h"

#include "platform/DateValue.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>

#include <cmath>

namespace JetSql {

using Jet::FieldType;

// Names compare without regard to case, and the first match wins. The pointer leads into
// `columns`, so it lasts only while that list is unchanged; TranslateSelect also subtracts the
// list's start from it to get the column's index.
const Column* TableSchema::find(const QString& column) const {
  for (const Column& c : columns)
    if (c.name.compare(column, Qt::CaseInsensitive) == 0) return &c;
  return nullptr;
}

// A double quote inside the name is doubled so that it cannot end the identifier: a"b becomes
// "a""b".
QString QuoteName(const QString& name) {
  QString out = name;
  out.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + out + QLatin1Char('"');
}

// Works as QuoteName does, but for text values: O'Brien becomes 'O''Brien'. A NUL in the value is
// left as it is, which is why SqlText takes another way for such texts.
QString QuoteText(const QString& value) {
  QString out = value;
  out.replace(QLatin1Char('\''), QLatin1String("''"));
  return QLatin1Char('\'') + out + QLatin1Char('\'');
}

namespace {
// Puts each wildcard into a set of one character, which CompileLike reads as that character
// itself. 50#* becomes 50[#][*], or 50[#]* when keepStar is set. A lone ] needs no brackets,
// because CompileLike treats it as a literal outside a set.
QString BracketLikeWildcards(const QString& value, bool keepStar) {
  QString out;
  out.reserve(value.size());
  for (const QChar c : value) {
    const bool star = c == QLatin1Char('*');
    if ((star && !keepStar) || c == QLatin1Char('?') || c == QLatin1Char('#') || c == QLatin1Char('['))
      out += QLatin1Char('[') + c + QLatin1Char(']');
    else
      out += c;
  }
  return out;
}
}  // namespace

// The pattern matches the value itself, apart from case.
QString LikeLiteral(const QString& value) { return BracketLikeWildcards(value, false); }

// As LikeLiteral, but a * in the value keeps its meaning as a run of characters.
QString LikeStarPattern(const QString& value) { return BracketLikeWildcards(value, true); }

QString DateLiteral(double dateValue) { return QLatin1Char('#') + DateValue::ToText(dateValue) + QLatin1Char('#'); }

// Reads a date, a time or both into a day number whose fraction is the time of day. A leading ISO
// or month-first date is cut off, and what is left has to be a time; if neither form fits from the
// start, the whole text goes to DateValue::FromText. Blank text and impossible dates or times give
// nullopt. Lex uses this for #...# literals, and the parser for text compared with a date field.
std::optional<double> ParseDateLiteral(const QString& text) {
  // The two date expressions have no end anchor, so that a time may follow the date.
  static const QRegularExpression isoDate(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})"));
  static const QRegularExpression usDate(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{2,4})"));
  // This one is anchored at both ends, so anything after the time makes the match fail. Seconds
  // and the AM or PM mark are optional.
  static const QRegularExpression timeRe(
      QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*(AM|PM|A|P)?$"), QRegularExpression::CaseInsensitiveOption);
  QString rest = text.trimmed();
  double days = 0;
  bool haveDate = false;
  QRegularExpressionMatch m = isoDate.match(rest);
  int year = 0, month = 0, day = 0;
  if (m.hasMatch()) {
    year = m.captured(1).toInt();
    month = m.captured(2).toInt();
    day = m.captured(3).toInt();
    haveDate = true;
  } else if ((m = usDate.match(rest)).hasMatch()) {
    month = m.captured(1).toInt();
    day = m.captured(2).toInt();
    year = m.captured(3).toInt();
    // Two-digit years turn at 30: 29 becomes 2029 and 30 becomes 1930. Years of three or four
    // digits are taken as written.
    if (m.captured(3).size() == 2) year += year < 30 ? 2000 : 1900;
    haveDate = true;
  }
  if (haveDate) {
    // The expressions only check the shape, so 2023-02-30 gets this far and is refused here.
    if (!QDate::isValid(year, month, day)) return std::nullopt;
    days = DateValue::FromParts({year, month, day, 0, 0, 0});
    // Drops the matched date, leaving the time or nothing: "2024-03-05 14:30" leaves "14:30".
    rest = rest.mid(m.capturedLength()).trimmed();
  }
  // Reached with an empty rest either by a date alone, which means midnight, or by blank text,
  // which is no value.
  if (rest.isEmpty()) return haveDate ? std::optional<double>(days) : std::nullopt;
  // Without a date `days` is still 0, so a bare time gives only the fraction of a day.
  m = timeRe.match(rest);
  if (!m.hasMatch()) {
    // The cluster form, 5-Mar-2024 with an optional time.
    return haveDate ? std::nullopt : DateValue::FromText(text.trimmed());
  }
  int hour = m.captured(1).toInt();
  const int minute = m.captured(2).toInt();
  const int second = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
  const QString half = m.captured(4).toUpper();
  if (!half.isEmpty()) {
    // A 12-hour clock has no hour 0 or 13, so either one with an AM or PM mark is refused.
    if (hour < 1 || hour > 12) return std::nullopt;
    // Twelve goes to 0 before the PM shift: 12 AM ends as 0, 12 PM as 12, and 1 PM as 13.
    if (hour == 12) hour = 0;
    if (half.startsWith(QLatin1Char('P'))) hour += 12;
  }
  if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
  return days + (hour * 3600 + minute * 60 + second) / DateValue::kSecondsPerDay;
}

// ---------------------------------------------------------------------------
// LIKE

namespace {

using LikeElement = LikePattern::Element;

// Turns the pattern into elements that MatchCompiled can step through. Literals and set bounds are
// case-folded here, once, so that matching only has to fold the value. An unclosed [ or a backward
// range gives nullopt, which is a malformed pattern and not a failed match.
std::optional<QList<LikeElement>> CompileLike(QStringView pattern) {
  QList<LikeElement> out;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern[i];
    LikeElement e;
    if (c == QLatin1Char('*')) {
      // Adjacent stars mean the same as one, so a**b compiles as a*b and adds no useless backtrack
      // point.
      if (!out.isEmpty() && out.last().kind == LikeElement::AnyRun) continue;
      e.kind = LikeElement::AnyRun;
    } else if (c == QLatin1Char('?')) {
      e.kind = LikeElement::AnyOne;
    } else if (c == QLatin1Char('#')) {
      e.kind = LikeElement::Digit;
    } else if (c == QLatin1Char('[')) {
      // The first ] closes the set, so a set cannot itself contain one.
      const qsizetype close = pattern.indexOf(QLatin1Char(']'), i + 1);
      if (close < 0) return std::nullopt;
      QStringView body = pattern.mid(i + 1, close - i - 1);
      // Moves to the closing bracket, and the loop's own step then goes past it. This has to come
      // before the empty-set test, whose `continue` relies on it.
      i = close;
      if (body.isEmpty()) continue;  // "[]" matches the empty text
      e.kind = LikeElement::Set;
      // The size test keeps [!] as a set holding the exclamation mark; only with something after
      // it does the mark negate.
      if (body.size() > 1 && body[0] == QLatin1Char('!')) {
        e.negated = true;
        body = body.mid(1);
      }
      for (qsizetype k = 0; k < body.size(); ++k) {
        // A hyphen makes a range only with a character on both sides. In [a-c] it gives a to c; in
        // [-a] and [a-] it stands for itself.
        if (k + 2 < body.size() && body[k + 1] == QLatin1Char('-')) {
          // Both ends are folded before they are compared, so [A-c] is the range a to c.
          const QChar lo = body[k].toCaseFolded(), hi = body[k + 2].toCaseFolded();
          if (hi < lo) return std::nullopt;
          e.ranges.append({lo, hi});
          // Skips the hyphen and the upper end; the loop's step then moves to the next member.
          k += 2;
        } else {
          const QChar f = body[k].toCaseFolded();
          // A single member is stored as a range with equal ends, so ElementMatches needs just one
          // test.
          e.ranges.append({f, f});
        }
      }
    } else {
      e.kind = LikeElement::Literal;
      e.ch = c.toCaseFolded();
    }
    out.append(e);
  }
  return out;
}

// Tests one character against one element. MatchCompiled handles AnyRun before it calls this, so
// that case is here only to complete the switch.
bool ElementMatches(const LikeElement& e, QChar c) {
  switch (e.kind) {
    case LikeElement::AnyOne: return true;
    // Only the ASCII digits count, not the digits of other scripts.
    case LikeElement::Digit: return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    case LikeElement::Literal: return c.toCaseFolded() == e.ch;
    case LikeElement::Set: {
      const QChar f = c.toCaseFolded();
      bool in = false;
      for (const auto& r : e.ranges)
        if (f >= r.first && f <= r.second) {
          in = true;
          break;
        }
      // Flips the answer for a negated set: a character in the ranges matches [a-c] but fails
      // [!a-c].
      return in != e.negated;
    }
    case LikeElement::AnyRun: return true;
  }
  return false;
}

// For "abcbd" against a*bd, the star is first tried empty and b matches, but c is not d. The match
// goes back behind the star, which takes one character more each time, until the second b and the
// d fit and both ends are reached together.
bool MatchCompiled(QStringView value, const QList<LikeElement>& p) {
  // Iterative wildcard match with one backtrack point per run, linear for
  // patterns without several runs.
  qsizetype v = 0, k = 0, starK = -1, starV = 0;
  while (v < value.size()) {
    if (k < p.size() && p[k].kind == LikeElement::AnyRun) {
      // Remembers where the star stands and where its run begins, taking the run as empty at
      // first. A later star overwrites an earlier one, which loses nothing, since the earlier one
      // has already found its shortest fit.
      starK = k++;
      starV = v;
    } else if (k < p.size() && ElementMatches(p[k], value[v])) {
      ++k;
      ++v;
    } else if (starK >= 0) {
      // On a mismatch the last star swallows one more character and the elements after it are
      // tried again from there.
      k = starK + 1;
      v = ++starV;
    } else {
      return false;
    }
  }
  while (k < p.size() && p[k].kind == LikeElement::AnyRun) ++k;
  // With the value used up, only stars may be left in the pattern, since they can match nothing.
  // Any other element left over means no match.
  return k == p.size();
}

}  // namespace

// Has three outcomes: true, false, and nullopt for a malformed pattern. The pattern is compiled on
// each call; use LikePattern to test many values against one pattern.
std::optional<bool> MatchLike(QStringView value, QStringView pattern) {
  const auto compiled = LikePattern::Compile(pattern);
  if (!compiled) return std::nullopt;
  return compiled->matches(value);
}

// A pattern that compiles can then be matched against any number of values without being read
// again.
std::optional<LikePattern> LikePattern::Compile(QStringView pattern) {
  auto elements = CompileLike(pattern);
  if (!elements) return std::nullopt;
  LikePattern p;
  p.elements_ = std::move(*elements);
  return p;
}

bool LikePattern::matches(QStringView value) const { return MatchCompiled(value, elements_); }

// ---------------------------------------------------------------------------
// Field declarations

namespace {

struct TypeName {
  // Upper case, because FieldFromDeclaration raises the declared word to upper case and then
  // compares exactly.
  const char* name;
  FieldType type;
};

// Jet DDL names and their synonyms, and the declarations this layer writes.
constexpr TypeName kTypeNames[] = {
    {"TEXT", FieldType::Text},         {"CHAR", FieldType::Text},        {"VARCHAR", FieldType::Text},
    {"ALPHANUMERIC", FieldType::Text}, {"STRING", FieldType::Text},      {"NVARCHAR", FieldType::Text},
    {"CHARACTER", FieldType::Text},    {"MEMO", FieldType::Memo},        {"LONGTEXT", FieldType::Memo},
    {"LONGCHAR", FieldType::Memo},     {"NOTE", FieldType::Memo},        {"NTEXT", FieldType::Memo},
    {"DATETIME", FieldType::DateTime}, {"DATE", FieldType::DateTime},    {"TIME", FieldType::DateTime},
    {"TIMESTAMP", FieldType::DateTime}, {"DOUBLE", FieldType::Double},   {"FLOAT", FieldType::Double},
    {"FLOAT8", FieldType::Double},     {"IEEEDOUBLE", FieldType::Double}, {"NUMBER", FieldType::Double},
    {"NUMERIC", FieldType::Double},    {"DECIMAL", FieldType::Double},   {"CURRENCY", FieldType::Double},
    {"MONEY", FieldType::Double},      {"REAL", FieldType::Single},      {"SINGLE", FieldType::Single},
    {"FLOAT4", FieldType::Single},     {"IEEESINGLE", FieldType::Single}, {"LONG", FieldType::Long},
    {"INTEGER", FieldType::Long},      {"INT", FieldType::Long},         {"INTEGER4", FieldType::Long},
    {"COUNTER", FieldType::Long},      {"AUTOINCREMENT", FieldType::Long}, {"BIGINT", FieldType::Long},
    {"SMALLINT", FieldType::Integer},  {"SHORT", FieldType::Integer},    {"INTEGER2", FieldType::Integer},
    {"BYTE", FieldType::Integer},      {"TINYINT", FieldType::Integer},  {"INTEGER1", FieldType::Integer},
    {"BIT", FieldType::Boolean},       {"YESNO", FieldType::Boolean},    {"LOGICAL", FieldType::Boolean},
    {"LOGICAL1", FieldType::Boolean},  {"BOOLEAN", FieldType::Boolean},
};

}  // namespace

// Maps a declared column type to a field by its first word; further words are accepted and
// ignored, so DATETIME REAL is a DateTime. Of the numbers in parentheses only the first is kept,
// and only for Text. It also reads back each type that ColumnDefinition writes, so the two must
// change together. An unknown word gives nullopt.
std::optional<Jet::FieldDef> FieldFromDeclaration(const QString& name, const QString& declaration) {
  static const QRegularExpression re(QStringLiteral("^\\s*([A-Za-z][A-Za-z0-9]*)(?:\\s+[A-Za-z][A-Za-z0-9]*)*\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*\\d+\\s*)?\\))?\\s*$"));
  const QRegularExpressionMatch m = re.match(declaration);
  if (!m.hasMatch()) {
    // A column without a declared type holds anything: read it as a memo.
    if (declaration.trimmed().isEmpty()) return Jet::FieldDef{name, FieldType::Memo, 0};
    return std::nullopt;
  }
  const QString word = m.captured(1).toUpper();
  for (const TypeName& t : kTypeNames) {
    if (word != QLatin1String(t.name)) continue;
    Jet::FieldDef f;
    f.name = name;
    f.type = t.type;
    if (t.type == FieldType::Text) {
      // TEXT without a length gets 255. A number too large for int makes toInt return 0, so the
      // range test below refuses that as well as 0 and 256.
      const int length = m.captured(2).isEmpty() ? 255 : m.captured(2).toInt();
      if (length < 1 || length > 255) return std::nullopt;
      f.size = length;
    } else {
      f.size = Jet::FieldDef::StorageSize(t.type, 0);
    }
    return f;
  }
  return std::nullopt;
}

// Builds the column's part of a CREATE TABLE. SQLite converts a value to the column's affinity
// only where it can and otherwise stores it as it came, so CHECK constraints enforce the type.
// NULL passes them all: typeof lists it, and a CHECK that yields NULL does not fail. The
// constraint names appear in SQLite's error text.
QString ColumnDefinition(const Jet::FieldDef& field) {
  const QString n = QuoteName(field.name);
  const QString typeCheck = QStringLiteral(" CONSTRAINT jet_type CHECK (typeof(%1) IN ('integer','real','null'))").arg(n);
  // For whole-number columns. The typeof test refuses 1.5, which an integer column would otherwise
  // store as a real, and the second constraint holds the bounds.
  const auto range = [&](const char* lo, const char* hi) {
    return QStringLiteral(" CONSTRAINT jet_type CHECK (typeof(%1) IN ('integer','null'))"
                          " CONSTRAINT jet_range CHECK (%1 BETWEEN %2 AND %3)")
        .arg(n, QLatin1String(lo), QLatin1String(hi));
  };
  QString def = n + QLatin1Char(' ');
  switch (field.type) {
    case FieldType::Text:
      // The size goes in first, at both places of %1, and the name last, so a percent sign in a
      // field name is never taken for a placeholder.
      def += QStringLiteral("TEXT(%1) COLLATE NOCASE CONSTRAINT jet_size CHECK (length(%2) <= %1)")
                 .arg(field.size)
                 .arg(n);
      break;
    case FieldType::Memo: def += QStringLiteral("LONGTEXT COLLATE NOCASE"); break;
    // The word REAL gives the column real affinity in SQLite, which DATETIME alone would not;
    // FieldFromDeclaration still sees DATETIME first.
    case FieldType::DateTime: def += QStringLiteral("DATETIME REAL") + typeCheck; break;
    case FieldType::Double: def += QStringLiteral("DOUBLE") + typeCheck; break;
    case FieldType::Single: def += QStringLiteral("REAL") + typeCheck; break;
    case FieldType::Long: def += QStringLiteral("INTEGER") + range("-2147483648", "2147483647"); break;
    case FieldType::Integer: def += QStringLiteral("SMALLINT") + range("-32768", "32767"); break;
    // True is stored as -1 and False as 0, which is why Parser::value negates SQLite's 1 and 0.
    case FieldType::Boolean: def += QStringLiteral("BIT") + range("-1", "0"); break;
  }
  return def;
}

// ---------------------------------------------------------------------------
// Lexer

namespace {

enum class Tok { End, Word, Bracket, Number, String, Date, Param, Op };

// `number` is set for Number and Date tokens only, and `pos` is the offset in the source text that
// error messages quote.
struct Token {
  // End is the default, so Lex needs to set only the position of its closing token.
  Tok kind = Tok::End;
  QString text;   // word, bracket name, string value, operator, number text
  double number = 0;
  qsizetype pos = 0;
};

// If `error` is not empty, the token list stops short and has no End token. Parser relies on that
// token, so callers check the error first.
struct Lexed {
  QList<Token> tokens;
  QString error;
};

bool IsWordStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Splits the text into tokens and closes the list with an End token. Literals are decoded here:
// strings lose their quotes, dates become day numbers and hexadecimal becomes decimal, so the
// parser never goes back to the source text. The first bad character or literal stops the work
// with an error.
Lexed Lex(const QString& s) {
  Lexed out;
  qsizetype i = 0;
  const qsizetype n = s.size();
  while (i < n) {
    const QChar c = s[i];
    if (c.isSpace()) {
      ++i;
      continue;
    }
    Token t;
    t.pos = i;
    if (IsWordStart(c)) {
      qsizetype j = i;
      while (j < n && IsWordChar(s[j])) ++j;
      t.kind = Tok::Word;
      t.text = s.mid(i, j - i);
      i = j;
    } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit())) {
      qsizetype j = i;
      while (j < n && s[j].isDigit()) ++j;
      if (j < n && s[j] == QLatin1Char('.')) {
        ++j;
        while (j < n && s[j].isDigit()) ++j;
      }
      if (j < n && (s[j] == QLatin1Char('e') || s[j] == QLatin1Char('E'))) {
        qsizetype k = j + 1;
        if (k < n && (s[k] == QLatin1Char('+') || s[k] == QLatin1Char('-'))) ++k;
        // The exponent is taken only when it has a digit. In 2e the letter stays behind, and the
        // next test then refuses it.
        if (k < n && s[k].isDigit()) {
          while (k < n && s[k].isDigit()) ++k;
          j = k;
        }
      }
      // Refuses 12abc as a whole instead of reading 12 followed by the word abc.
      if (j < n && IsWordStart(s[j])) {
        out.error = QStringLiteral("bad number at %1").arg(i);
        return out;
      }
      t.kind = Tok::Number;
      t.text = s.mid(i, j - i);
      bool ok = false;
      t.number = t.text.toDouble(&ok);
      if (!ok) {
        out.error = QStringLiteral("bad number at %1").arg(i);
        return out;
      }
      i = j;
    } else if (c == QLatin1Char('&') && i + 1 < n && (s[i + 1] == QLatin1Char('H') || s[i + 1] == QLatin1Char('h')) &&
               i + 2 < n && isxdigit(s[i + 2].toLatin1())) {
      qsizetype j = i + 2;
      while (j < n && s[j].toLatin1() && isxdigit(s[j].toLatin1())) ++j;
      bool ok = false;
      const qint64 v = s.mid(i + 2, j - i - 2).toLongLong(&ok, 16);
      // Fails when the digits do not fit a signed 64-bit number.
      if (!ok) {
        out.error = QStringLiteral("bad number at %1").arg(i);
        return out;
      }
      t.kind = Tok::Number;
      t.number = double(v);
      // The text is decimal, since primary() copies a number's text into the SQL: &HFF goes out as
      // 255.
      t.text = QString::number(v);
      i = j;
    } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      qsizetype j = i + 1;
      QString value;
      bool closed = false;
      while (j < n) {
        if (s[j] == c) {
          // Two delimiters in a row stand for one: 'it''s' reads as it's. The other kind of quote
          // is an ordinary character inside the text.
          if (j + 1 < n && s[j + 1] == c) {
            value += c;
            j += 2;
            continue;
          }
          closed = true;
          ++j;
          break;
        }
        value += s[j++];
      }
      if (!closed) {
        out.error = QStringLiteral("unterminated text at %1").arg(i);
        return out;
      }
      t.kind = Tok::String;
      t.text = value;
      i = j;
    } else if (c == QLatin1Char('[')) {
      const qsizetype close = s.indexOf(QLatin1Char(']'), i + 1);
      // A bracketed name has no escape, so the first ] ends it, and it may not be empty.
      if (close < 0 || close == i + 1) {
        out.error = QStringLiteral("bad [name] at %1").arg(i);
        return out;
      }
      t.kind = Tok::Bracket;
      t.text = s.mid(i + 1, close - i - 1);
      i = close + 1;
    } else if (c == QLatin1Char('#')) {
      const qsizetype close = s.indexOf(QLatin1Char('#'), i + 1);
      if (close < 0) {
        out.error = QStringLiteral("unterminated date at %1").arg(i);
        return out;
      }
      // Parsed at once, so a malformed date is reported with its position and the token carries
      // only the day number.
      const auto value = ParseDateLiteral(s.mid(i + 1, close - i - 1));
      if (!value) {
        out.error = QStringLiteral("bad date literal at %1").arg(i);
        return out;
      }
      t.kind = Tok::Date;
      t.number = *value;
      i = close + 1;
    } else if (c == QLatin1Char('?')) {
      t.kind = Tok::Param;
      ++i;
    } else {
      // The two-character operators are tried first; otherwise <= would be read as < followed by
      // =.
      static const QString two[] = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">=")};
      t.kind = Tok::Op;
      bool matched = false;
      for (const QString& op : two)
        if (s.mid(i, 2) == op) {
          t.text = op;
          i += 2;
          matched = true;
          break;
        }
      if (!matched) {
        if (QStringLiteral("()=<>+-*/\\^&,.;").contains(c)) {
          t.text = QString(c);
          ++i;
        } else {
          out.error = QStringLiteral("unexpected '%1' at %2").arg(c).arg(i);
          return out;
        }
      }
    }
    out.tokens.append(t);
  }
  // peek() and next() stop at this token, so parsing code can look past the end without a bounds
  // check.
  Token end;
  end.pos = n;
  out.tokens.append(end);
  return out;
}

// ---------------------------------------------------------------------------
// Parser

enum class Kind { Text, Number, Date, Null, Unknown };

// A piece of translated SQL with what the parser knows about it. The flags decide about
// parentheses, collation, type checks and the -1 for True. Operators build a new Expr and so drop
// the flags of their operands.
struct Expr {
  QString sql;
  // Unknown stands for a parameter or a result that depends on the data; the type checks let it
  // through.
  Kind kind = Kind::Unknown;
  bool column = false;       // a plain field reference
  bool textField = false;    // a Text or Memo field, perhaps in parentheses
  FieldType columnType = FieldType::Memo;
  bool boolean = false;      // a comparison or logical result (1/0 in SQLite)
  bool literalText = false;  // a text literal; `text` holds it
  QString text;
};

struct Scope {
  // Not owned: the schema has to outlive the parser that searches it.
  const TableSchema* schema = nullptr;
  QString alias;      // name the query gives the table
  // Set for the statement's own table, whose fields are written without a table name as long as no
  // subquery is open.
  bool outermost = false;
};

// Thrown by Parser::fail and caught in TranslateCondition, ParseSort and ParseWith, so it does not
// leave this unit.
struct Failure {
  Error error;
  QString message;
};

// The argument bounds are inclusive. `result` is only the starting kind, which function() replaces
// for IIF and NZ.
struct FunctionInfo {
  const char* name;
  int minArgs, maxArgs;
  Kind result;
};

// A text literal in SQLite's text. SQLite ends a statement at a NUL, so a
// literal holding one goes as its UTF-8 bytes, turned back into text by CStr.
QString SqlText(const QString& value) {
  // For a, NUL, b the second form gives jet_cstr(X'610062').
  if (!value.contains(QChar(u'\0'))) return QuoteText(value);
  return QStringLiteral("jet_cstr(X'%1')").arg(QString::fromLatin1(value.toUtf8().toHex()));
}

// Name, arity and result of the functions the layer offers.
constexpr FunctionInfo kFunctions[] = {
    {"DATEADD", 3, 3, Kind::Date},  {"DATEDIFF", 3, 5, Kind::Number}, {"DATEPART", 2, 4, Kind::Number},
    {"DATEVALUE", 1, 1, Kind::Date}, {"NOW", 0, 0, Kind::Date},       {"DATE", 0, 0, Kind::Date},
    {"TIME", 0, 0, Kind::Date},     {"YEAR", 1, 1, Kind::Number},     {"MONTH", 1, 1, Kind::Number},
    {"DAY", 1, 1, Kind::Number},    {"HOUR", 1, 1, Kind::Number},     {"MINUTE", 1, 1, Kind::Number},
    {"SECOND", 1, 1, Kind::Number}, {"WEEKDAY", 1, 1, Kind::Number},  {"FORMAT", 1, 2, Kind::Text},
    {"IIF", 3, 3, Kind::Unknown},   {"NZ", 1, 2, Kind::Unknown},      {"ISNULL", 1, 1, Kind::Number},
    {"LEN", 1, 1, Kind::Number},    {"LEFT", 2, 2, Kind::Text},       {"RIGHT", 2, 2, Kind::Text},
    {"MID", 2, 3, Kind::Text},      {"INSTR", 2, 4, Kind::Number},    {"UCASE", 1, 1, Kind::Text},
    {"LCASE", 1, 1, Kind::Text},    {"TRIM", 1, 1, Kind::Text},       {"LTRIM", 1, 1, Kind::Text},
    {"RTRIM", 1, 1, Kind::Text},    {"VAL", 1, 1, Kind::Number},      {"CSTR", 1, 1, Kind::Text},
    {"CINT", 1, 1, Kind::Number},   {"CLNG", 1, 1, Kind::Number},     {"CDBL", 1, 1, Kind::Number},
    {"INT", 1, 1, Kind::Number},    {"FIX", 1, 1, Kind::Number},      {"ABS", 1, 1, Kind::Number},
    {"SGN", 1, 1, Kind::Number},
};

// Lists the words that cannot serve as a name unless bracketed. Others that the grammar uses, such
// as SET or INDEX, are still allowed as names. atName() asks this for bare words only, so [Order]
// is a valid field name.
bool IsReserved(const QString& word) {
  static const QStringList reserved = {
      QStringLiteral("AND"),     QStringLiteral("OR"),    QStringLiteral("NOT"),  QStringLiteral("LIKE"),
      QStringLiteral("IS"),      QStringLiteral("NULL"),  QStringLiteral("BETWEEN"), QStringLiteral("IN"),
      QStringLiteral("MOD"),     QStringLiteral("TRUE"),  QStringLiteral("FALSE"), QStringLiteral("XOR"),
      QStringLiteral("EQV"),     QStringLiteral("IMP"),   QStringLiteral("SELECT"), QStringLiteral("FROM"),
      QStringLiteral("WHERE"),   QStringLiteral("ORDER"), QStringLiteral("EXISTS"), QStringLiteral("GROUP"),
      QStringLiteral("HAVING"),
  };
  for (const QString& r : reserved)
    if (word.compare(r, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Boolean falls under Number, in keeping with its stored values -1 and 0.
Kind KindOf(FieldType t) {
  switch (t) {
    case FieldType::Text:
    case FieldType::Memo: return Kind::Text;
    case FieldType::DateTime: return Kind::Date;
    default: return Kind::Number;
  }
}

// Recursive descent, one method per level of precedence. From loosest to tightest: OR and XOR,
// AND, NOT, comparisons, &, + and -, MOD, \, * and /, sign, ^, and then primary(). Each method
// parses its operands through the next tighter one and leaves pos_ on the first token it cannot
// use. After a failure the parser is not reusable, since scopes and position stay where they were.
class Parser {
 public:
  Parser(const QList<Token>& tokens, const SchemaResolver& resolver) : t_(tokens), resolver_(resolver) {}

  // Results gathered while parsing.
  int parameterCount = 0;
  // Set once NOW, DATE or TIME has been used; the SQL then contains kNowParameter and needs a
  // value bound to it.
  bool usesNow = false;
  QStringList otherTables;

  // Looking beyond the last token gives End again, so lookahead at the end of the text is allowed.
  const Token& peek(int ahead = 0) const { return t_[qMin<qsizetype>(pos_ + ahead, t_.size() - 1)]; }
  // Returns the current token and moves on, but stays on End however often it is called.
  const Token& next() { return t_[pos_ < t_.size() - 1 ? pos_++ : pos_]; }
  bool atEnd() const { return peek().kind == Tok::End; }
  bool isWord(const char* w, int ahead = 0) const {
    const Token& t = peek(ahead);
    return t.kind == Tok::Word && t.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
  }
  bool isOp(const char* op, int ahead = 0) const {
    const Token& t = peek(ahead);
    return t.kind == Tok::Op && t.text == QLatin1String(op);
  }
  // Consumes the word only if it matches; otherwise nothing moves, so callers can try one
  // alternative after another.
  bool acceptWord(const char* w) {
    if (!isWord(w)) return false;
    ++pos_;
    return true;
  }
  bool acceptOp(const char* op) {
    if (!isOp(op)) return false;
    ++pos_;
    return true;
  }
  [[noreturn]] void fail(Error e, const QString& what) const { throw Failure{e, what}; }
  [[noreturn]] void syntax(const QString& what) const {
    fail(Error::Syntax, QStringLiteral("%1 at position %2").arg(what).arg(peek().pos));
  }
  void expectOp(const char* op) {
    if (!acceptOp(op)) syntax(QStringLiteral("'%1' expected").arg(QLatin1String(op)));
  }
  void expectWord(const char* w) {
    if (!acceptWord(w)) syntax(QStringLiteral("%1 expected").arg(QLatin1String(w)));
  }
  // Lets one closing semicolon pass. TranslateCondition does not use this, so a condition may not
  // end in one.
  void expectEnd() {
    acceptOp(";");
    if (!atEnd()) syntax(QStringLiteral("unexpected text"));
  }

  // A name: a word that is not reserved, or a [bracketed] name.
  bool atName(int ahead = 0) const {
    const Token& t = peek(ahead);
    return t.kind == Tok::Bracket || (t.kind == Tok::Word && !IsReserved(t.text));
  }
  QString name() {
    // Refuses reserved words, so a missing name in front of a keyword is reported here and the
    // keyword is not swallowed.
    if (!atName()) syntax(QStringLiteral("name expected"));
    return next().text;
  }

  // Scopes form a stack that fieldReference searches from the top, so a subquery sees its own
  // table first and then those around it.
  void pushScope(const TableSchema* schema, const QString& alias, bool outermost) {
    scopes_.append(Scope{schema, alias, outermost});
  }
  void popScope() { scopes_.removeLast(); }

  // An empty resolver counts as knowing no table. The schema's own spelling of the name is the one
  // that goes into the SQL.
  const TableSchema* resolveTable(const QString& table) {
    const TableSchema* s = resolver_ ? resolver_(table) : nullptr;
    if (!s) fail(Error::UnknownTable, QStringLiteral("no table '%1'").arg(table));
    return s;
  }

  // ---- expressions

  // Texts from outside may nest without end; the parser refuses them long
  // before the stack runs out, beyond any filter a person writes, and below
  // SQLite's own parser limit, whose refusal would quote the whole translated
  // statement: a level here takes up to five of SQLite's hundred parser
  // states (a power of a negated operand, a subquery), so SQLite refuses
  // from 20 levels of those.
  static constexpr int kMaxNesting = 16;

  // One more level of nesting while it lives.
  class Nesting {
   public:
    explicit Nesting(Parser& p) : p_(p) {
      if (++p_.nesting_ <= kMaxNesting) return;
      // A constructor that throws gets no destructor call, so the count has to be put back here.
      --p_.nesting_;
      p_.syntax(QStringLiteral("nested deeper than %1 levels").arg(kMaxNesting));
    }
    ~Nesting() { --p_.nesting_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

   private:
    Parser& p_;
  };

  // The entry for a full expression, used for parentheses and function arguments too, each of
  // which costs a level. The outermost call takes the first level, so 15 pairs of parentheses pass
  // and a 16th is refused.
  Expr condition() {
    const Nesting level(*this);
    return orExpr();
  }

  // SQLite's parser and expression tree are bounded (about 100 parser
  // states, a tree 1000 deep), so chains are written flat: a run of AND or
  // OR as one list, in groups of kFlatTerms where it is longer; a run of one
  // layer operator as one call of its fold, kMaxArguments operands a call.
  static constexpr qsizetype kFlatTerms = 64;
  static constexpr qsizetype kMaxArguments = 100;

  static QString Grouped(QStringList terms, const QString& op) {
    // Each pass packs 64 terms into one group until at most 64 are left: 130 terms become three
    // groups of 64, 64 and 2. AND and OR give the same result however they are grouped.
    while (terms.size() > kFlatTerms) {
      QStringList groups;
      for (qsizetype k = 0; k < terms.size(); k += kFlatTerms)
        groups.append(QLatin1Char('(') + terms.mid(k, kFlatTerms).join(op) + QLatin1Char(')'));
      terms = groups;
    }
    return terms.join(op);
  }

  // fn(fn(a, b, ...), ...) for a left-associative operator the layer's function carries out.
  static QString Fold(const char* fn, const QStringList& operands) {
    QString sql = operands[0];
    // The first call takes 100 operands and each later one the result so far plus 99 more. 250
    // operands therefore make three calls, while a single operand comes back unchanged.
    for (qsizetype k = 1; k < operands.size(); k += kMaxArguments - 1) {
      const QStringList more = operands.mid(k, kMaxArguments - 1);
      sql = QLatin1String(fn) + QLatin1Char('(') + sql + QStringLiteral(", ") + more.join(QStringLiteral(", ")) +
            QLatin1Char(')');
    }
    return sql;
  }

  // The terms must already stand in parentheses, as truth() returns them, since they are joined as
  // they are.
  static Expr Logical(const QStringList& terms, const char* op) {
    Expr e;
    e.boolean = true;
    e.kind = Kind::Number;
    e.sql = Grouped(terms, QLatin1String(op));
    return e;
  }

  // OR and XOR share one level and go from left to right. OR terms gather in `run`, and an XOR
  // closes that run into `left` first: a OR b XOR c becomes (a OR b) compared with c, both as
  // truth values.
  Expr orExpr() {
    Expr left = andExpr();
    QStringList run;  // the OR run so far
    for (;;) {
      if (acceptWord("OR")) {
        // The first OR opens the run with everything to its left, including the result of an
        // earlier XOR.
        if (run.isEmpty()) run.append(truth(left, false));
        run.append(truth(andExpr(), false));
      } else if (acceptWord("XOR")) {
        if (!run.isEmpty()) left = Logical(run, " OR ");
        run.clear();
        left = logical(left, andExpr(), " <> ", true);
      } else {
        break;
      }
    }
    return run.isEmpty() ? left : Logical(run, " OR ");
  }

  Expr andExpr() {
    Expr first = notExpr();
    // A single operand passes through with its flags intact, which a plain field or literal needs
    // further up.
    if (!isWord("AND")) return first;
    QStringList terms{truth(first, false)};
    while (acceptWord("AND")) terms.append(truth(notExpr(), false));
    return Logical(terms, " AND ");
  }

  static QString truth(const Expr& e, bool asBoolean) {
    // XOR compares truth values, so each side becomes 1 or 0 first.
    if (!asBoolean) return QLatin1Char('(') + e.sql + QLatin1Char(')');
    // 5 XOR 3 becomes 1 <> 1, which is false; comparing 5 with 3 directly would give true.
    return QStringLiteral("((%1) <> 0)").arg(e.sql);
  }

  static Expr logical(const Expr& l, const Expr& r, const char* op, bool xorOp) {
    Expr e;
    e.boolean = true;
    e.kind = Kind::Number;
    e.sql = truth(l, xorOp) + QLatin1String(op) + truth(r, xorOp);
    return e;
  }

  // NOT binds looser than a comparison, so NOT a = 1 means NOT (a = 1). Each NOT counts as a
  // level, because a row of them recurses.
  Expr notExpr() {
    if (acceptWord("NOT")) {
      const Nesting level(*this);
      Expr inner = notExpr();
      Expr e;
      e.boolean = true;
      e.kind = Kind::Number;
      e.sql = QStringLiteral("NOT (%1)").arg(inner.sql);
      return e;
    }
    return comparison();
  }

  // A boolean result used as a value reads -1 for True, as the engine has it.
  static QString value(const Expr& e) {
    // Needed wherever the result is stored, passed on or compared. A WHERE clause or a CASE
    // condition takes e.sql directly, since SQLite's 1 serves there.
    if (e.boolean) return QStringLiteral("(-(%1))").arg(e.sql);
    return e.sql;
  }
  static QString paren(const Expr& e) {
    // A column name or NULL is a single unit in SQL and needs no parentheses.
    if (e.column || e.kind == Kind::Null) return value(e);
    return QLatin1Char('(') + value(e) + QLatin1Char(')');
  }

  static bool numericColumn(const Expr& e) { return e.column && !Jet::IsTextType(e.columnType); }
  static bool plainValue(Kind k) { return k == Kind::Number || k == Kind::Date || k == Kind::Null; }

  // A text literal compared with a date field reads as a date, as the engine converts it.
  void coerceToDate(const Expr& other, Expr& e) {
    // `other` decides and `e` is rewritten. Callers therefore run this before they take the SQL of
    // `e`. A literal in parentheses has lost its literalText flag and stays text.
    if (!(other.column && other.columnType == FieldType::DateTime) || !e.literalText) return;
    auto v = ParseDateLiteral(e.text);
    if (!v) fail(Error::TypeMismatch, QStringLiteral("'%1' is no date").arg(e.text));
    e.sql = QString::number(*v, 'g', 17);
    e.kind = Kind::Date;
    e.literalText = false;
  }

  // A text field compared with a number or a date would compare as text
  // ('5' > '10'); the engine refuses the criteria instead.
  void checkTypes(const Expr& a, const Expr& b) const {
    // Uses textField, which survives parentheses, so (Name) = 5 is refused too. Parameters have an
    // unknown kind and pass.
    const auto number = [](const Expr& e) { return e.kind == Kind::Number || e.kind == Kind::Date; };
    if ((a.textField && number(b)) || (b.textField && number(a)))
      fail(Error::TypeMismatch, QStringLiteral("a text field compared with a number at position %1").arg(peek().pos));
  }

  // The left operand with the case-free collation when the comparison is of text.
  QString comparable(Expr& l, Expr& r, bool* collateRight) {
    *collateRight = false;
    // A column that is not text on either side settles that no text is compared, so no collation
    // is added.
    if (numericColumn(l) || numericColumn(r)) return paren(l);
    // When both sides name a collation SQLite takes the left one, so marking one side is enough. A
    // text column on the right has the mark put on the right operand instead.
    if (l.column) return value(l) + QStringLiteral(" COLLATE NOCASE");
    if (r.column) {
      *collateRight = true;
      return paren(l);
    }
    // No column is involved here. A side known to be a number, date or NULL rules out a text
    // comparison; otherwise, as with two parameters, the values may be text and get the collation.
    if (plainValue(l.kind) || plainValue(r.kind)) return paren(l);
    *collateRight = true;
    return paren(l);
  }

  // Loops so that comparisons chain from left to right: a = b = c compares the result of a = b,
  // read as -1 or 0, with c. Operands come from concat(), which stops at AND, OR and the
  // comparison words.
  Expr comparison() {
    Expr left = concat();
    for (;;) {
      static const char* ops[] = {"=", "<>", "<=", ">=", "<", ">"};
      const char* op = nullptr;
      for (const char* o : ops)
        if (isOp(o)) op = o;
      if (op) {
        ++pos_;
        Expr right = concat();
        // Either side may be the date field, so the literal is looked for on both.
        coerceToDate(left, right);
        coerceToDate(right, left);
        checkTypes(left, right);
        bool collateRight = false;
        Expr e;
        e.boolean = true;
        e.kind = Kind::Number;
        const QString l = comparable(left, right, &collateRight);
        QString r = paren(right);
        if (collateRight) r += QStringLiteral(" COLLATE NOCASE");
        e.sql = l + QLatin1Char(' ') + QLatin1String(op) + QLatin1Char(' ') + r;
        left = e;
        continue;
      }
      bool negate = false;
      // NOT is taken here only when LIKE, BETWEEN or IN follows directly, as in a NOT IN (...). A
      // NOT in front of an operand belongs to notExpr().
      if (isWord("NOT") && (isWord("LIKE", 1) || isWord("BETWEEN", 1) || isWord("IN", 1))) {
        ++pos_;
        negate = true;
      }
      if (acceptWord("LIKE")) {
        Expr pattern = concat();
        // A literal pattern can be checked now, and only whether it compiles counts, not whether
        // the empty text matches. Patterns from a field or parameter are not checked at this
        // point.
        if (pattern.literalText && !MatchLike(QString(), pattern.text).has_value())
          syntax(QStringLiteral("invalid pattern '%1'").arg(pattern.text));
        Expr e;
        e.boolean = true;
        e.kind = Kind::Number;
        // The pattern keeps its Jet wildcards. SQLite hands LIKE to the connection's like()
        // function, so that function has to read * and ? instead of % and _.
        e.sql = paren(left) + (negate ? QStringLiteral(" NOT LIKE ") : QStringLiteral(" LIKE ")) + paren(pattern);
        left = e;
        continue;
      }
      if (acceptWord("BETWEEN")) {
        // The bounds are read by concat(), which leaves AND alone, so the next AND separates the
        // bounds and a later one joins conditions.
        Expr lo = concat();
        expectWord("AND");
        Expr hi = concat();
        coerceToDate(left, lo);
        coerceToDate(left, hi);
        checkTypes(left, lo);
        checkTypes(left, hi);
        Expr e;
        e.boolean = true;
        e.kind = Kind::Number;
        const bool text = !numericColumn(left) && !plainValue(left.kind) && !plainValue(lo.kind);
        // SQLite reads x BETWEEN a AND b as two comparisons with x on the left, so the collation
        // on x covers both bounds.
        e.sql = paren(left) + (text ? QStringLiteral(" COLLATE NOCASE") : QString()) +
                (negate ? QStringLiteral(" NOT BETWEEN ") : QStringLiteral(" BETWEEN ")) + paren(lo) +
                QStringLiteral(" AND ") + paren(hi);
        left = e;
        continue;
      }
      if (acceptWord("IN")) {
        expectOp("(");
        QString list;
        bool text = !numericColumn(left) && !plainValue(left.kind);
        if (isWord("SELECT")) {
          list = subquery();
        } else {
          QStringList items;
          do {
            Expr item = concat();
            coerceToDate(left, item);
            checkTypes(left, item);
            // Unless the left side is a column, one number, date or NULL in the list turns the
            // collation off for the whole list.
            if (plainValue(item.kind) && !left.column) text = false;
            items.append(value(item));
          } while (acceptOp(","));
          list = items.join(QStringLiteral(", "));
        }
        expectOp(")");
        Expr e;
        e.boolean = true;
        e.kind = Kind::Number;
        // SQLite compares an IN list under the collation of the left operand, so that is where the
        // mark goes.
        e.sql = paren(left) + (text ? QStringLiteral(" COLLATE NOCASE") : QString()) +
                (negate ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN (")) + list + QLatin1Char(')');
        left = e;
        continue;
      }
      if (negate) syntax(QStringLiteral("LIKE, BETWEEN or IN expected"));
      if (acceptWord("IS")) {
        const bool isNot = acceptWord("NOT");
        expectWord("NULL");
        Expr e;
        e.boolean = true;
        e.kind = Kind::Number;
        e.sql = paren(left) + (isNot ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL"));
        left = e;
        continue;
      }
      return left;
    }
  }

  static Expr Make(const QString& sql, Kind kind) {
    Expr e;
    e.sql = sql;
    e.kind = kind;
    return e;
  }

  // One level of left-associative operators that the layer's functions carry out.
  Expr functionChain(Expr (Parser::*operand)(), bool (Parser::*accept)(const char*), const char* op, const char* fn,
                     Kind kind) {
    Expr left = (this->*operand)();
    // Without the operator the operand is returned untouched, so a plain column or literal keeps
    // the flags that comparison() looks at.
    if (!(this->*accept)(op)) return left;
    QStringList operands{value(left)};
    do {
      operands.append(value((this->*operand)()));
    } while ((this->*accept)(op));
    return Make(Fold(fn, operands), kind);
  }

  // Joining binds looser than addition: 'a' & 1 + 2 becomes jet_cat('a', jet_add(1, 2)).
  Expr concat() { return functionChain(&Parser::additive, &Parser::acceptOp, "&", "jet_cat", Kind::Text); }

  // The order of the tests matters: two texts stay text, then a date on either side wins even over
  // an unknown kind, and text with a number counts as a number.
  static Kind SumKind(Kind l, Kind r) {
    if (l == Kind::Text && r == Kind::Text) return Kind::Text;
    if (l == Kind::Date || r == Kind::Date) return Kind::Date;
    if (l == Kind::Unknown || r == Kind::Unknown) return Kind::Unknown;
    return Kind::Number;
  }

  // A run of SQLite's own left-associative operator, written without parentheses per step.
  Expr sqlChain(Expr left, Expr (Parser::*operand)(), const char* op, Kind (*kindOf)(Kind, Kind)) {
    // SQLite groups these from left to right as Jet does, so 10 - 3 - 2 goes out as (10) - (3) -
    // (2) and gives 5.
    QString sql = paren(left);
    Kind k = left.kind;
    while (acceptOp(op)) {
      const Expr right = (this->*operand)();
      k = kindOf(k, right.kind);
      sql += QLatin1Char(' ') + QLatin1String(op) + QLatin1Char(' ') + paren(right);
    }
    return Make(sql, k);
  }

  // A run of an operator the layer's function carries out.
  Expr foldChain(Expr left, Expr (Parser::*operand)(), const char* op, const char* fn, Kind (*kindOf)(Kind, Kind)) {
    // Operands are separated by commas in the call, so value() is enough and no parentheses are
    // added.
    QStringList operands{value(left)};
    Kind k = left.kind;
    while (acceptOp(op)) {
      const Expr right = (this->*operand)();
      k = kindOf(k, right.kind);
      operands.append(value(right));
    }
    return Make(Fold(fn, operands), k);
  }

  Expr additive() {
    // A date less a number is still a date; a date less a date is a number of days.
    static constexpr auto difference = [](Kind l, Kind r) {
      return (l == Kind::Date && r != Kind::Date) ? Kind::Date : Kind::Number;
    };
    Expr left = modulo();
    // Each round takes a whole run of one operator and makes it the left operand of the next: a +
    // b - c + d becomes jet_add((jet_add(a, b)) - c, d), with fields as operands.
    for (;;) {
      if (isOp("+")) left = foldChain(left, &Parser::modulo, "+", "jet_add", SumKind);
      else if (isOp("-")) left = sqlChain(left, &Parser::modulo, "-", difference);
      else return left;
    }
  }

  Expr modulo() { return functionChain(&Parser::intDivision, &Parser::acceptWord, "MOD", "jet_mod", Kind::Number); }

  Expr intDivision() {
    return functionChain(&Parser::multiplicative, &Parser::acceptOp, "\\", "jet_idiv", Kind::Number);
  }

  Expr multiplicative() {
    static constexpr auto number = [](Kind, Kind) { return Kind::Number; };
    Expr left = unary();
    // Runs of * and / alternate as in additive(), since multiplication is SQLite's own operator
    // while division is a jet_div call.
    for (;;) {
      if (isOp("*")) left = sqlChain(left, &Parser::unary, "*", number);
      else if (isOp("/")) left = foldChain(left, &Parser::unary, "/", "jet_div", number);
      else return left;
    }
  }

  // A sign binds looser than ^, so -2 ^ 2 is -(2 ^ 2).
  Expr unary() {
    if (acceptOp("-")) {
      const Nesting level(*this);
      Expr inner = unary();
      Expr e;
      e.kind = inner.kind == Kind::Date ? Kind::Date : Kind::Number;
      // The parentheses keep two signs apart: - -5 becomes -(-(5)), where a bare -- would start a
      // comment in SQL.
      e.sql = QStringLiteral("-") + paren(inner);
      return e;
    }
    if (acceptOp("+")) {
      const Nesting level(*this);
      // A plus sign is dropped, yet it still costs a level, because signs recurse.
      return unary();
    }
    return power();
  }

  // Powers group from the left: 2 ^ 3 ^ 2 becomes jet_pow(2, 3, 2), meaning (2 ^ 3) ^ 2. An
  // exponent with a sign goes through unary(), which also takes any ^ behind it: 2 ^ -3 ^ 2 raises
  // 2 to -(3 ^ 2).
  Expr power() {
    Expr left = primary();
    if (!isOp("^")) return left;
    QStringList operands{value(left)};
    while (acceptOp("^")) operands.append(value(isOp("-") || isOp("+") ? unary() : primary()));
    return Make(Fold("jet_pow", operands), Kind::Number);
  }

  // Parses a single value: a literal, parameter, parenthesized expression, EXISTS, function call
  // or field. The reference `t` stays usable after next(), because the token list does not change
  // during parsing.
  Expr primary() {
    const Token& t = peek();
    Expr e;
    switch (t.kind) {
      case Tok::Number:
        next();
        e.kind = Kind::Number;
        // Whole numbers are copied digit for digit. Others are written with 17 significant digits,
        // enough to give back the same double.
        e.sql = t.text.contains(QLatin1Char('.')) || t.text.contains(QLatin1Char('e'), Qt::CaseInsensitive)
                    ? QString::number(t.number, 'g', 17)
                    : t.text;
        if (e.sql.startsWith(QLatin1Char('.'))) e.sql.prepend(QLatin1Char('0'));
        return e;
      case Tok::String:
        next();
        e.kind = Kind::Text;
        e.literalText = true;
        e.text = t.text;
        e.sql = SqlText(t.text);
        return e;
      case Tok::Date:
        next();
        e.kind = Kind::Date;
        e.sql = QString::number(t.number, 'g', 17);
        return e;
      case Tok::Param:
        next();
        // Numbers parameters from 1 in the order they are parsed. The kind stays Unknown, since
        // the bound value is not known yet.
        e.sql = QStringLiteral("?%1").arg(++parameterCount);
        return e;
      case Tok::Op:
        if (t.text == QLatin1String("(")) {
          next();
          if (isWord("SELECT")) syntax(QStringLiteral("a subquery gives no single value here"));
          Expr inner = condition();
          expectOp(")");
          inner.sql = QLatin1Char('(') + inner.sql + QLatin1Char(')');
          // Clearing `column` brings the parentheses back when the SQL is reused and stops the
          // column rules in comparisons; kind, textField and boolean stay valid.
          inner.column = false;
          inner.literalText = false;
          return inner;
        }
        syntax(QStringLiteral("value expected"));
      case Tok::End: syntax(QStringLiteral("value expected"));
      case Tok::Word:
      case Tok::Bracket: break;
    }
    if (t.kind == Tok::Word) {
      if (isWord("TRUE") || isWord("FALSE")) {
        e.kind = Kind::Number;
        e.sql = isWord("TRUE") ? QStringLiteral("-1") : QStringLiteral("0");
        next();
        return e;
      }
      if (acceptWord("NULL")) {
        e.kind = Kind::Null;
        e.sql = QStringLiteral("NULL");
        return e;
      }
      if (isWord("EXISTS")) {
        next();
        expectOp("(");
        if (!isWord("SELECT")) syntax(QStringLiteral("SELECT expected"));
        const QString sub = subquery();
        expectOp(")");
        e.boolean = true;
        e.kind = Kind::Number;
        e.sql = QStringLiteral("EXISTS (") + sub + QLatin1Char(')');
        return e;
      }
      // A word directly before ( is a call. DATE() is therefore the function, while Date alone is
      // looked up as a field.
      if (isOp("(", 1)) return function();
      if (IsReserved(t.text)) syntax(QStringLiteral("'%1' unexpected").arg(t.text));
    }
    return fieldReference();
  }

  // Resolves field or table.field to a column and writes it in the schema's spelling. An unknown
  // name fails here, so SQLite never gets to read it as something else.
  Expr fieldReference() {
    QString first = name();
    QString second;
    if (acceptOp(".")) second = name();
    const Scope* scope = nullptr;
    const Column* column = nullptr;
    const QString field = second.isEmpty() ? first : second;
    // Goes from the innermost scope outwards and stops at the first hit, so a subquery's field
    // hides an outer one of the same name. A qualifier may be the alias or the table's own name.
    for (qsizetype i = scopes_.size() - 1; i >= 0 && !column; --i) {
      const Scope& s = scopes_[i];
      if (!second.isEmpty() && s.alias.compare(first, Qt::CaseInsensitive) != 0 &&
          s.schema->name.compare(first, Qt::CaseInsensitive) != 0)
        continue;
      column = s.schema->find(field);
      if (column) scope = &s;
    }
    if (!column) {
      const QString shown = second.isEmpty() ? first : first + QLatin1Char('.') + second;
      fail(Error::UnknownField, QStringLiteral("no field '%1'").arg(shown));
    }
    Expr e;
    e.column = true;
    e.columnType = column->type;
    e.textField = Jet::IsTextType(column->type);
    e.kind = KindOf(column->type);
    // Inside a subquery both tables may have a field of that name, so even the outer table's
    // fields are written with their table.
    const bool qualify = !(scope->outermost && scopes_.size() == 1);
    e.sql = qualify ? QuoteName(scope->alias) + QLatin1Char('.') + QuoteName(column->name) : QuoteName(column->name);
    return e;
  }

  // Checks the name and the argument count against kFunctions, then writes the SQL. Some functions
  // have a branch of their own, and the rest follow the jet_ naming at the end. Arguments are full
  // conditions, so IIF(a > 1 AND b, ...) works.
  Expr function() {
    const Token nameToken = next();
    const QString upper = nameToken.text.toUpper();
    const FunctionInfo* info = nullptr;
    for (const FunctionInfo& f : kFunctions)
      if (upper == QLatin1String(f.name)) info = &f;
    if (!info) fail(Error::UnknownFunction, QStringLiteral("unknown function '%1'").arg(nameToken.text));
    expectOp("(");
    QList<Expr> args;
    if (!isOp(")")) {
      do {
        args.append(condition());
      } while (acceptOp(","));
    }
    expectOp(")");
    if (args.size() < info->minArgs || args.size() > info->maxArgs)
      syntax(QStringLiteral("wrong number of arguments to %1").arg(nameToken.text));
    Expr e;
    e.kind = info->result;
    QStringList a;
    // Boolean arguments are passed as -1 or 0; args[...].sql still has the 1 or 0 form.
    for (const Expr& x : args) a.append(value(x));
    const auto call = [&](const char* fn, const QStringList& list) {
      return QLatin1String(fn) + QLatin1Char('(') + list.join(QStringLiteral(", ")) + QLatin1Char(')');
    };
    if (upper == QLatin1String("NOW")) {
      // The moment comes in as one parameter, so all uses of NOW, DATE and TIME in a statement
      // agree. DATE is its whole part and TIME the remainder.
      usesNow = true;
      e.sql = QLatin1String(kNowParameter);
    } else if (upper == QLatin1String("DATE")) {
      usesNow = true;
      e.sql = QStringLiteral("jet_int(%1)").arg(QLatin1String(kNowParameter));
    } else if (upper == QLatin1String("TIME")) {
      usesNow = true;
      e.sql = QStringLiteral("(%1 - jet_int(%1))").arg(QLatin1String(kNowParameter));
    } else if (upper == QLatin1String("IIF")) {
      // The test goes in as args[0].sql, because CASE takes any nonzero value as true; the two
      // results are in their -1 or 0 form.
      e.sql = QStringLiteral("(CASE WHEN %1 THEN %2 ELSE %3 END)").arg(args[0].sql, a[1], a[2]);
      // The kind is known only if both branches agree, because either one may be chosen at run
      // time.
      e.kind = args[1].kind == args[2].kind ? args[1].kind : Kind::Unknown;
    } else if (upper == QLatin1String("NZ")) {
      e.sql = call("jet_nz", a);
      e.kind = args[0].kind == Kind::Null ? Kind::Unknown : args[0].kind;
    } else if (upper == QLatin1String("ISNULL")) {
      e.boolean = true;
      e.sql = QStringLiteral("(%1) IS NULL").arg(a[0]);
    } else if (upper == QLatin1String("DATEDIFF")) {
      e.sql = call("jet_datediff", a.mid(0, 3));
    } else if (upper == QLatin1String("DATEPART")) {
      e.sql = call("jet_datepart", a.mid(0, 2));
    } else if (upper == QLatin1String("YEAR") || upper == QLatin1String("MONTH") || upper == QLatin1String("DAY") ||
               upper == QLatin1String("HOUR") || upper == QLatin1String("MINUTE") ||
               upper == QLatin1String("SECOND") || upper == QLatin1String("WEEKDAY")) {
      // The values carry their SQL quotes already, so YEAR(d) becomes jet_datepart('yyyy', d).
      static const QHash<QString, QString> parts = {
          {QStringLiteral("YEAR"), QStringLiteral("'yyyy'")}, {QStringLiteral("MONTH"), QStringLiteral("'m'")},
          {QStringLiteral("DAY"), QStringLiteral("'d'")},     {QStringLiteral("HOUR"), QStringLiteral("'h'")},
          {QStringLiteral("MINUTE"), QStringLiteral("'n'")},  {QStringLiteral("SECOND"), QStringLiteral("'s'")},
          {QStringLiteral("WEEKDAY"), QStringLiteral("'w'")}};
      e.sql = QStringLiteral("jet_datepart(%1, %2)").arg(parts.value(upper), a[0]);
    } else if (upper == QLatin1String("INSTR")) {
      QStringList full = a;
      // Always passes four arguments. The two steps build on each other: InStr('abc', 'b') first
      // gets the start 1 in front, has three arguments then, and so gets the compare mode 1
      // behind.
      if (full.size() == 2) full.prepend(QStringLiteral("1"));
      if (full.size() == 3) full.append(QStringLiteral("1"));
      e.sql = call("jet_instr", full);
    } else {
      // LEN becomes jet_len, for example. A new entry in kFunctions without a branch above needs
      // an SQL function of that name that takes every argument count the table allows.
      const QByteArray fn = "jet_" + QByteArray(info->name).toLower();
      e.sql = call(fn.constData(), a);
    }
    return e;
  }

  // ---- queries

  // SELECT field FROM table [WHERE ...], for IN and EXISTS.
  QString subquery() {
    expectWord("SELECT");
    // The tokens are read in two passes: skip to FROM, read the table and open its scope, jump
    // back here for the field, then jump behind FROM for the WHERE clause. The closing parenthesis
    // is left to the caller.
    const qsizetype selectPos = pos_;
    // The field list may name the table's fields, so the FROM clause comes first.
    int depth = 0;
    while (!atEnd() && !(depth == 0 && isWord("FROM"))) {
      if (isOp("(")) ++depth;
      if (isOp(")")) {
        // A closing parenthesis at depth 0 ends the subquery itself, so FROM is missing and the
        // check below reports it.
        if (depth == 0) break;
        --depth;
      }
      next();
    }
    expectWord("FROM");
    const QString table = name();
    QString alias = table;
    if (acceptWord("AS")) alias = name();
    else if (atName() && !isWord("WHERE")) alias = name();
    const TableSchema* schema = resolveTable(table);
    // Each table is listed once, however many subqueries name it and in whatever case.
    if (!otherTables.contains(schema->name, Qt::CaseInsensitive)) otherTables.append(schema->name);
    const qsizetype afterFrom = pos_;
    // Not outermost, so fields in the subquery are written with their alias.
    pushScope(schema, alias, false);
    pos_ = selectPos;
    QString field;
    if (acceptOp("*")) syntax(QStringLiteral("a subquery selects one field"));
    else field = value(condition());
    // The expression must end exactly at FROM; stopping at a comma means a second field.
    if (!isWord("FROM")) syntax(QStringLiteral("a subquery selects one field"));
    pos_ = afterFrom;
    QString where;
    if (acceptWord("WHERE")) where = QStringLiteral(" WHERE ") + condition().sql;
    // The outer expression goes on after this, and must no longer see the subquery's fields.
    popScope();
    if (isWord("GROUP") || isWord("ORDER") || isWord("HAVING"))
      fail(Error::NotSupported, QStringLiteral("GROUP BY, HAVING and ORDER BY in a subquery"));
    QString from = QuoteName(schema->name);
    // Fields are qualified by the alias, so it has to be declared whenever it differs from the
    // table's name.
    if (alias.compare(schema->name, Qt::CaseInsensitive) != 0) from += QStringLiteral(" AS ") + QuoteName(alias);
    return QStringLiteral("SELECT ") + field + QStringLiteral(" FROM ") + from + where;
  }

  qsizetype position() const { return pos_; }

 private:
  // A reference: the token list has to live as long as the parser.
  const QList<Token>& t_;
  qsizetype pos_ = 0;
  int nesting_ = 0;
  SchemaResolver resolver_;
  QList<Scope> scopes_;
};

Translation Fail(Error e, const QString& message) {
  Translation t;
  t.ok = false;
  t.error = e;
  t.message = message;
  return t;
}

// Copies the results only once parsing has succeeded; the caller sets `sql` itself.
void Finish(Translation& t, const Parser& p) {
  t.ok = true;
  t.parameterCount = p.parameterCount;
  t.usesNow = p.usesNow;
  t.otherTables = p.otherTables;
}

// Reads a list of plain field names, each with an optional ASC or DESC. Keys take name and type
// from the schema, so OrderByTerms can quote them and choose the collation without another lookup.
QList<SortKey> ParseSortKeys(Parser& p, const TableSchema& table) {
  QList<SortKey> keys;
  do {
    QString first = p.name();
    QString field = first;
    if (p.acceptOp(".")) {
      if (first.compare(table.name, Qt::CaseInsensitive) != 0)
        p.fail(Error::UnknownField, QStringLiteral("no field '%1'").arg(first));
      field = p.name();
    }
    const Column* c = table.find(field);
    if (!c) p.fail(Error::UnknownField, QStringLiteral("no field '%1'").arg(field));
    SortKey k;
    k.column = c->name;
    k.type = c->type;
    if (p.acceptWord("DESC")) k.descending = true;
    else p.acceptWord("ASC");
    // An operator after a field means an expression, which is reported as unsupported instead of
    // as stray text.
    if (p.isOp("(") || p.isOp("+") || p.isOp("-") || p.isOp("&"))
      p.fail(Error::NotSupported, QStringLiteral("an expression in a sort"));
    keys.append(k);
  } while (p.acceptOp(","));
  return keys;
}

}  // namespace

// Translates a bare condition, without the word WHERE. Fields of `table` come out unqualified, so
// the result fits a statement on that table alone. `otherTables` is asked only for tables named in
// subqueries.
Translation TranslateCondition(const QString& jetCondition, const TableSchema& table,
                               const SchemaResolver& otherTables) {
  const Lexed lexed = Lex(jetCondition);
  if (!lexed.error.isEmpty()) return Fail(Error::Syntax, lexed.error);
  // The one token is End, so the text was blank, which is an error here.
  if (lexed.tokens.size() == 1) return Fail(Error::Syntax, QStringLiteral("empty condition"));
  Parser p(lexed.tokens, otherTables);
  p.pushScope(&table, table.name, true);
  try {
    Translation t;
    t.sql = p.condition().sql;
    if (!p.atEnd()) p.syntax(QStringLiteral("unexpected text"));
    Finish(t, p);
    return t;
  } catch (const Failure& f) {
    return Fail(f.error, f.message);
  }
}

// Unlike a condition, a blank sort is valid and gives an empty list. nullopt means a failure, and
// `error` may be null if the caller does not want the details.
std::optional<QList<SortKey>> ParseSort(const QString& jetSort, const TableSchema& table, Translation* error) {
  const Lexed lexed = Lex(jetSort);
  if (!lexed.error.isEmpty()) {
    if (error) *error = Fail(Error::Syntax, lexed.error);
    return std::nullopt;
  }
  if (lexed.tokens.size() == 1) return QList<SortKey>{};
  // An empty resolver will do, because sort keys name fields of `table` only.
  Parser p(lexed.tokens, {});
  try {
    QList<SortKey> keys = ParseSortKeys(p, table);
    if (!p.atEnd()) p.syntax(QStringLiteral("unexpected text in sort"));
    return keys;
  } catch (const Failure& f) {
    if (error) *error = Fail(f.error, f.message);
    return std::nullopt;
  }
}

// Gives the terms without the words ORDER BY; an empty list gives an empty string, so the caller
// must leave the clause out then.
QString OrderByTerms(const QList<SortKey>& keys, bool reversed) {
  QStringList terms;
  for (const SortKey& k : keys) {
    QString term = QuoteName(k.column);
    if (Jet::IsTextType(k.type)) term += QStringLiteral(" COLLATE NOCASE");
    // `reversed` turns every key around: a ASC, b DESC becomes a DESC, b ASC.
    term += (k.descending != reversed) ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    terms.append(term);
  }
  return terms.join(QStringLiteral(", "));
}

namespace {

// Lexes a text and runs a parser over it; failures land in out.translation.
template <class Out, class Body>
Out ParseWith(const QString& text, const SchemaResolver& tables, Body body) {
  Out out;
  const Lexed lexed = Lex(text);
  if (!lexed.error.isEmpty()) {
    out.translation = Fail(Error::Syntax, lexed.error);
    return out;
  }
  // The parser refers to the tokens in `lexed`, so both live until `body` has returned.
  Parser p(lexed.tokens, tables);
  try {
    // If `body` throws, `out` keeps what was filled in before, so callers must look at
    // translation.ok before using the rest.
    body(p, lexed.tokens, out);
  } catch (const Failure& f) {
    out.translation = Fail(f.error, f.message);
  }
  return out;
}

}  // namespace

// Takes a SELECT on one table apart into items, condition and sort keys. translation.sql holds
// only the WHERE condition and is empty without one. One parser reads everything from FROM to the
// end, and then a second one goes back over the field list with the table in scope.
Select TranslateSelect(const QString& jetSelect, const SchemaResolver& tables) {
  return ParseWith<Select>(jetSelect, tables, [&](Parser& p, const QList<Token>& tokens, Select& out) {
    p.expectWord("SELECT");
    if (p.isWord("DISTINCT") || p.isWord("DISTINCTROW") || p.isWord("TOP"))
      p.fail(Error::NotSupported, QStringLiteral("DISTINCT and TOP"));
    const qsizetype listPos = p.position();
    int depth = 0;
    // Skips the field list unread. Only a FROM outside parentheses counts, so one inside EXISTS
    // (SELECT ...) is passed over.
    while (!p.atEnd() && !(depth == 0 && p.isWord("FROM"))) {
      if (p.isOp("(")) ++depth;
      if (p.isOp(")")) --depth;
      p.next();
    }
    p.expectWord("FROM");
    const QString table = p.name();
    const TableSchema* schema = p.resolveTable(table);
    if (p.acceptWord("AS")) {
      // Only the table's own name is accepted after AS.
      if (p.name().compare(schema->name, Qt::CaseInsensitive) != 0)
        p.fail(Error::NotSupported, QStringLiteral("a table alias"));
    }
    if (p.isOp(",") || p.isWord("INNER") || p.isWord("LEFT") || p.isWord("RIGHT") || p.isWord("JOIN"))
      p.fail(Error::NotSupported, QStringLiteral("more than one table"));
    out.table = schema->name;
    p.pushScope(schema, schema->name, true);
    QString where;
    if (p.acceptWord("WHERE")) where = p.condition().sql;
    if (p.isWord("GROUP") || p.isWord("HAVING")) p.fail(Error::NotSupported, QStringLiteral("GROUP BY and HAVING"));
    if (p.acceptWord("ORDER")) {
      p.expectWord("BY");
      out.orderBy = ParseSortKeys(p, *schema);
    }
    p.expectEnd();
    // Back to the field list, now that the table is known.
    Parser list(tokens, tables);
    // A parser of its own leaves the first one's position alone, but its parameter numbers start
    // at ?1 again.
    list.pushScope(schema, schema->name, true);
    while (list.position() < listPos) list.next();
    const auto addAll = [&]() {
      for (int i = 0; i < schema->columns.size(); ++i)
        out.items.append({QuoteName(schema->columns[i].name), schema->columns[i].name, i, schema->columns[i].type});
    };
    do {
      if (list.acceptOp("*")) {
        addAll();
        // In a do-while loop this jumps to the comma test, so further items may follow the star.
        continue;
      }
      // Looked for ahead of condition(), which would expect a field name after the point.
      if (list.atName() && list.isOp(".", 1) && list.isOp("*", 2)) {
        const QString q = list.name();
        if (q.compare(schema->name, Qt::CaseInsensitive) != 0)
          list.fail(Error::UnknownTable, QStringLiteral("no table '%1'").arg(q));
        list.next();
        list.next();
        addAll();
        continue;
      }
      Expr e = list.condition();
      SelectItem item;
      // The item is a value in a row, so True has to read -1, as Parser::value has it.
      item.sql = e.boolean ? QStringLiteral("(-(%1))").arg(e.sql) : e.sql;
      // `column` survives only for a bare reference, so the token just read is the field's name.
      // In parentheses, [Name] counts as an expression.
      if (e.column) {
        // A plain field keeps its name and type.
        const Token& last = tokens[list.position() - 1];
        const Column* c = schema->find(last.text);
        // find() points into schema->columns, so the distance from the start is the index.
        item.column = int(c - schema->columns.data());
        item.name = c->name;
        item.type = c->type;
      } else {
        // Numbered by place in the list: the third item becomes Expr0003, whatever stands before
        // it.
        item.name = QStringLiteral("Expr%1").arg(out.items.size() + 1, 4, 10, QLatin1Char('0'));
        item.type = e.kind == Kind::Text ? FieldType::Memo : e.kind == Kind::Date ? FieldType::DateTime
                                                                                    : FieldType::Double;
      }
      // A given name replaces the field's own or the generated one.
      if (list.acceptWord("AS")) item.name = list.name();
      out.items.append(item);
    } while (list.acceptOp(","));
    // An item that ends anywhere but at a comma or FROM has text left over.
    if (!list.isWord("FROM")) list.syntax(QStringLiteral("FROM expected"));
    // The same column may appear twice, as in SELECT *, Name, but one name for two different
    // columns is refused.
    for (int i = 0; i < out.items.size(); ++i)
      for (int j = 0; j < i; ++j)
        if (out.items[i].name.compare(out.items[j].name, Qt::CaseInsensitive) == 0 && out.items[i].column != out.items[j].column)
          list.fail(Error::Syntax, QStringLiteral("field '%1' named twice").arg(out.items[i].name));
    Translation t;
    t.sql = where;
    t.ok = true;
    t.parameterCount = p.parameterCount + list.parameterCount;
    t.usesNow = p.usesNow || list.usesNow;
    t.otherTables = p.otherTables + list.otherTables;
    // These parameters would take the same numbers as the ones in the WHERE clause.
    if (list.parameterCount > 0) list.fail(Error::NotSupported, QStringLiteral("parameters in a field list"));
    out.translation = t;
  });
}

namespace {

// Puts the type and its optional length back together as TEXT(50), so that FieldFromDeclaration
// applies the same rules as for an existing column. A length such as 2.5 or 300 fails there and is
// reported as an unknown type.
Jet::FieldDef ParseFieldDefinition(Parser& p, const QString& name) {
  if (p.peek().kind != Tok::Word) p.syntax(QStringLiteral("field type expected"));
  QString decl = p.next().text;
  if (p.acceptOp("(")) {
    if (p.peek().kind != Tok::Number) p.syntax(QStringLiteral("length expected"));
    decl += QLatin1Char('(') + p.next().text + QLatin1Char(')');
    p.expectOp(")");
  }
  auto f = FieldFromDeclaration(name, decl);
  if (!f) p.syntax(QStringLiteral("unknown field type '%1'").arg(decl));
  return *f;
}

// Reads a list in parentheses, ascending unless DESC is given. The names are not looked up here,
// as a CREATE TABLE has no schema yet.
QList<Jet::IndexField> ParseIndexFields(Parser& p) {
  QList<Jet::IndexField> fields;
  p.expectOp("(");
  do {
    Jet::IndexField f;
    f.name = p.name();
    if (p.acceptWord("DESC")) f.descending = true;
    else p.acceptWord("ASC");
    fields.append(f);
  } while (p.acceptOp(","));
  p.expectOp(")");
  return fields;
}

// The table's own spelling of a field name, or the failure.
QString FieldOf(Parser& p, const TableSchema& schema, const QString& qualifier, const QString& field) {
  // The statement has just one table, so a qualifier can only repeat its name.
  if (!qualifier.isEmpty() && qualifier.compare(schema.name, Qt::CaseInsensitive) != 0)
    p.fail(Error::UnknownField, QStringLiteral("no field '%1.%2'").arg(qualifier, field));
  const Column* c = schema.find(field);
  if (!c) p.fail(Error::UnknownField, QStringLiteral("no field '%1'").arg(field));
  return c->name;
}

}  // namespace

// The first word picks the kind. UPDATE, DELETE and INSERT give finished SQL with fields checked
// against the schema. The definition statements only fill in `index`, `tableDef`, `field` or
// `name`, with names as written and not looked up. A SELECT is merely recognized; TranslateSelect
// does the rest.
Statement TranslateStatement(const QString& jetSql, const SchemaResolver& tables) {
  return ParseWith<Statement>(jetSql, tables, [&](Parser& p, const QList<Token>&, Statement& st) {
    // The table a data statement works on, whose fields its expressions name.
    const auto target = [&]() {
      const TableSchema* schema = p.resolveTable(p.name());
      st.table = schema->name;
      // Opens the scope at once, so that SET values and the WHERE clause can name the table's
      // fields.
      p.pushScope(schema, schema->name, true);
      return schema;
    };
    // An optional WHERE clause ends UPDATE and DELETE; `otherwise` stands without one.
    const auto finish = [&](QString sql, QLatin1StringView otherwise = {}) {
      if (p.acceptWord("WHERE")) sql += QStringLiteral(" WHERE ") + p.condition().sql;
      else sql += otherwise;
      // Refuses anything after the clause before `sql` is handed out.
      p.expectEnd();
      st.translation.sql = sql;
      Finish(st.translation, p);
    };
    if (p.isWord("SELECT")) {
      st.kind = StatementKind::Select;
      st.translation.ok = true;
      return;
    }
    if (p.acceptWord("UPDATE")) {
      st.kind = StatementKind::Update;
      const TableSchema* schema = target();
      p.expectWord("SET");
      QStringList sets;
      do {
        QString first = p.name(), second;
        if (p.acceptOp(".")) second = p.name();
        const QString field = second.isEmpty() ? FieldOf(p, *schema, {}, first) : FieldOf(p, *schema, first, second);
        p.expectOp("=");
        // The first = was the assignment, so SET a = b = c stores the result of comparing b with
        // c, as -1 or 0.
        sets.append(QuoteName(field) + QStringLiteral(" = ") + Parser::value(p.condition()));
      } while (p.acceptOp(","));
      finish(QStringLiteral("UPDATE ") + QuoteName(schema->name) + QStringLiteral(" SET ") +
             sets.join(QStringLiteral(", ")));
      return;
    }
    if (p.acceptWord("DELETE")) {
      st.kind = StatementKind::Delete;
      // Accepts DELETE FROM, DELETE * FROM and DELETE T.* FROM.
      if (!p.acceptOp("*") && p.atName() && p.isOp(".", 1)) {
        p.next();
        p.next();
        p.expectOp("*");
      }
      // target() below is an argument of finish, so the table's scope is open before the WHERE
      // clause is parsed.
      p.expectWord("FROM");
      // Without a WHERE clause SQLite empties the table at once and its update
      // hook hears of no row; with one it deletes row by row, telling of each.
      finish(QStringLiteral("DELETE FROM ") + QuoteName(target()->name), QLatin1StringView(" WHERE 1"));
      return;
    }
    if (p.acceptWord("INSERT")) {
      st.kind = StatementKind::Insert;
      p.expectWord("INTO");
      const TableSchema* schema = target();
      QStringList fields;
      if (p.acceptOp("(")) {
        do {
          fields.append(QuoteName(FieldOf(p, *schema, {}, p.name())));
        } while (p.acceptOp(","));
        p.expectOp(")");
      } else {
        // Without a field list the values belong to all columns, in the schema's order.
        for (const Column& c : schema->columns) fields.append(QuoteName(c.name));
      }
      if (p.isWord("SELECT")) p.fail(Error::NotSupported, QStringLiteral("INSERT INTO ... SELECT"));
      p.expectWord("VALUES");
      p.expectOp("(");
      QStringList values;
      do {
        // Values stop short of comparisons and AND; such an expression has to stand in
        // parentheses.
        values.append(Parser::value(p.concat()));
      } while (p.acceptOp(","));
      p.expectOp(")");
      p.expectEnd();
      // SQLite would refuse the mismatch too, but here it is reported before a statement exists.
      if (values.size() != fields.size()) p.syntax(QStringLiteral("number of values and fields differ"));
      st.translation.sql = QStringLiteral("INSERT INTO ") + QuoteName(schema->name) + QStringLiteral(" (") +
                           fields.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                           values.join(QStringLiteral(", ")) + QLatin1Char(')');
      Finish(st.translation, p);
      return;
    }
    if (p.acceptWord("CREATE")) {
      // UNIQUE fits only an index, so it is remembered for that branch and refused for a table
      // below.
      const bool unique = p.acceptWord("UNIQUE");
      if (p.acceptWord("INDEX")) {
        st.kind = StatementKind::CreateIndex;
        st.index.name = p.name();
        p.expectWord("ON");
        st.table = p.name();
        st.index.fields = ParseIndexFields(p);
        st.index.unique = unique;
        if (p.acceptWord("WITH")) {
          do {
            if (p.acceptWord("PRIMARY")) {
              // A primary index is always unique as well, here and in the constraints below.
              st.index.primary = st.index.unique = true;
            } else if (p.acceptWord("DISALLOW") || p.acceptWord("IGNORE")) {
              p.expectWord("NULL");
            } else {
              p.syntax(QStringLiteral("PRIMARY, DISALLOW NULL or IGNORE NULL expected"));
            }
          } while (p.acceptWord("WITH") || p.isWord("PRIMARY") || p.isWord("DISALLOW") || p.isWord("IGNORE"));
        }
        p.expectEnd();
        st.translation.ok = true;
        return;
      }
      if (unique) p.syntax(QStringLiteral("INDEX expected"));
      p.expectWord("TABLE");
      st.kind = StatementKind::CreateTable;
      st.tableDef.name = st.table = p.name();
      p.expectOp("(");
      do {
        // A constraint of its own may cover several fields. `continue` goes on to the comma test,
        // so constraints and fields can be mixed in any order.
        if (p.acceptWord("CONSTRAINT")) {
          Jet::IndexDef ix;
          ix.name = p.name();
          if (p.acceptWord("PRIMARY")) {
            p.expectWord("KEY");
            ix.primary = ix.unique = true;
          } else {
            p.expectWord("UNIQUE");
            ix.unique = true;
          }
          ix.fields = ParseIndexFields(p);
          st.tableDef.indexes.append(ix);
          continue;
        }
        const QString field = p.name();
        Jet::FieldDef f = ParseFieldDefinition(p, field);
        // Field options may follow in any order and number, until a word comes up that is none of
        // them.
        for (;;) {
          if (p.acceptWord("NOT")) {
            p.expectWord("NULL");
            f.required = true;
          } else if (p.acceptWord("CONSTRAINT") || p.isWord("PRIMARY") || p.isWord("UNIQUE")) {
            // Only CONSTRAINT brings a name with it; with a bare PRIMARY or UNIQUE the word is
            // still unread here.
            QString ixName = p.isWord("PRIMARY") || p.isWord("UNIQUE") ? QString() : p.name();
            Jet::IndexDef ix;
            if (p.acceptWord("PRIMARY")) {
              p.expectWord("KEY");
              ix.primary = ix.unique = true;
            } else {
              p.expectWord("UNIQUE");
              ix.unique = true;
            }
            // Without a name a primary key is called PrimaryKey and a unique index takes the
            // field's name.
            ix.name = ixName.isEmpty() ? (ix.primary ? QStringLiteral("PrimaryKey") : field) : ixName;
            ix.fields = {{field, false}};
            st.tableDef.indexes.append(ix);
          } else {
            break;
          }
        }
        // Appended after the options, so that a NOT NULL is included.
        st.tableDef.fields.append(f);
      } while (p.acceptOp(","));
      p.expectOp(")");
      p.expectEnd();
      st.translation.ok = true;
      return;
    }
    if (p.acceptWord("ALTER")) {
      p.expectWord("TABLE");
      st.table = p.name();
      if (p.acceptWord("ADD")) {
        if (p.acceptWord("CONSTRAINT")) {
          // A constraint is handled as an index, so this gives the same kind as CREATE INDEX, and
          // DROP CONSTRAINT below the same as DROP INDEX.
          st.kind = StatementKind::CreateIndex;
          st.index.name = p.name();
          if (p.acceptWord("PRIMARY")) {
            p.expectWord("KEY");
            st.index.primary = st.index.unique = true;
          } else {
            p.expectWord("UNIQUE");
            st.index.unique = true;
          }
          st.index.fields = ParseIndexFields(p);
        } else {
          // COLUMN is optional in all three forms of ALTER TABLE, so the result is not looked at.
          p.acceptWord("COLUMN");
          st.kind = StatementKind::AddColumn;
          const QString field = p.name();
          st.field = ParseFieldDefinition(p, field);
          if (p.acceptWord("NOT")) {
            p.expectWord("NULL");
            st.field.required = true;
          }
        }
      } else if (p.acceptWord("DROP")) {
        if (p.acceptWord("CONSTRAINT")) {
          st.kind = StatementKind::DropIndex;
        } else {
          p.acceptWord("COLUMN");
          st.kind = StatementKind::DropColumn;
        }
        // Names the index or the column, depending on the kind set above.
        st.name = p.name();
      } else if (p.acceptWord("ALTER")) {
        p.acceptWord("COLUMN");
        st.kind = StatementKind::AlterColumn;
        const QString field = p.name();
        st.field = ParseFieldDefinition(p, field);
      } else {
        p.syntax(QStringLiteral("ADD, DROP or ALTER expected"));
      }
      p.expectEnd();
      st.translation.ok = true;
      return;
    }
    if (p.acceptWord("DROP")) {
      if (p.acceptWord("TABLE")) {
        st.kind = StatementKind::DropTable;
        st.table = p.name();
      } else {
        p.expectWord("INDEX");
        st.kind = StatementKind::DropIndex;
        st.name = p.name();
        p.expectWord("ON");
        st.table = p.name();
      }
      p.expectEnd();
      st.translation.ok = true;
      return;
    }
    // Blank text arrives here too, since its only token is End.
    st.translation = Fail(Error::NotAStatement, QStringLiteral("no DELETE, INSERT, SELECT, UPDATE, CREATE, ALTER or DROP"));
  });
}

}  // namespace JetSql
