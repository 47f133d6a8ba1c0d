/*
 * Reads two text forms of the amateur-radio country files into one Content structure. Both readers
 * go line by line: the entity fields fill an Entity, setPrimary takes its primary prefix, and
 * addTokens hands each list entry to parseToken. A line or entry that cannot be read does not stop
 * the reading; it is noted in the problems with its line number, counted from 1, and the rest goes
 * on. West-positive longitudes are negated wherever they enter, so stored ones are east positive.
 */
#include "reference/CountryFiles.h"

#include "common/NumberText.h"
#include "reference/TextLines.h"

#include <QRegularExpression>

namespace {

using CountryFiles::Content;
using CountryFiles::Entity;
using CountryFiles::Exceptions;
using CountryFiles::Token;

QString lineProblem(int line, const QString& what) {
  return QStringLiteral("line ") + QString::number(line) + QStringLiteral(": ") + what;
}

std::optional<double> number(const QString& text) { return Common::StoredTextToDouble(text); }

// Empty text, trailing characters or a value outside int give no value rather than 0.
std::optional<int> whole(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  return ok ? std::optional<int>(v) : std::nullopt;
}

// "VER20230502" marks the files' version.
bool versionMarker(const QString& token, QString* version) {
  // Tokens arrive upper-cased from parseToken. VER20230502 stores "2023-05-02"; the plain word
  // VERSION also counts as a marker but leaves the stored version alone.
  static const QRegularExpression re(QStringLiteral("^VER(\\d{4})(\\d{2})(\\d{2})$"));
  const auto m = re.match(token);
  if (m.hasMatch()) {
    *version = m.captured(1) + QLatin1Char('-') + m.captured(2) + QLatin1Char('-') + m.captured(3);
    return true;
  }
  return token == QLatin1String("VERSION");
}

// One entry of a prefix list: "=CALL", "PFX", each optionally followed by
// (CQ) [ITU] <lat/lon> {continent} ~offset~ in any order.
std::optional<Token> parseToken(QString raw, QString* problem) {
  // "=w1aw(4)<41.00/72.00>" gives the text W1AW, exact, with CQ zone 4, latitude 41 and longitude
  // -72. One marker that cannot be read discards the whole entry, so no prefix is kept with only
  // part of its exceptions.
  Token t;
  raw = raw.trimmed();
  if (raw.startsWith(QLatin1Char('='))) {
    t.exact = true;
    raw.remove(0, 1);
  }
  qsizetype i = 0;
  while (i < raw.size() && QStringLiteral("([<{~").indexOf(raw[i]) < 0) ++i;
  t.text = raw.left(i).toUpper();
  if (t.text.isEmpty()) {
    *problem = QStringLiteral("empty prefix");
    return std::nullopt;
  }
  while (i < raw.size()) {
    const QChar open = raw[i];
    const QChar close = open == QLatin1Char('(')   ? QLatin1Char(')')
                        : open == QLatin1Char('[') ? QLatin1Char(']')
                        : open == QLatin1Char('<') ? QLatin1Char('>')
                        : open == QLatin1Char('{') ? QLatin1Char('}')
                                                   : QLatin1Char('~');
    const qsizetype end = raw.indexOf(close, i + 1);
    if (end < 0) {
      *problem = QStringLiteral("unclosed ") + open + QStringLiteral(" in ") + raw;
      return std::nullopt;
    }
    const QString inner = raw.mid(i + 1, end - i - 1);
    bool ok = true;
    if (open == QLatin1Char('(')) {
      t.exceptions.cqZone = whole(inner);
      ok = t.exceptions.cqZone.has_value();
    } else if (open == QLatin1Char('[')) {
      t.exceptions.ituZone = whole(inner);
      ok = t.exceptions.ituZone.has_value();
    } else if (open == QLatin1Char('<')) {
      const QStringList parts = inner.split(QLatin1Char('/'));
      const auto lat = parts.size() == 2 ? number(parts[0]) : std::nullopt;
      const auto lon = parts.size() == 2 ? number(parts[1]) : std::nullopt;
      ok = lat && lon;
      if (ok) {
        t.exceptions.latitude = *lat;
        t.exceptions.longitude = -*lon;
      }
    } else if (open == QLatin1Char('{')) {
      t.exceptions.continent = inner.trimmed().toUpper();
      ok = t.exceptions.continent.size() == 2;
    }  // "~offset~": a local time offset, which the tables do not keep
    if (!ok) {
      *problem = QStringLiteral("unreadable ") + open + inner + close + QStringLiteral(" in ") + raw;
      return std::nullopt;
    }
    i = end + 1;
  }
  return t;
}

// Adds the tokens of a prefix list to the entity; version markers go to the content.
void addTokens(Entity& e, const QStringList& raws, int line, Content& content) {
  for (const QString& raw : raws) {
    if (raw.trimmed().isEmpty()) continue;
    QString problem;
    const auto t = parseToken(raw, &problem);
    if (!t) {
      content.problems << lineProblem(line, problem);
      continue;
    }
    // Only entries written with "=" are tested, so a plain prefix that looks like a marker stays a
    // prefix.
    if (t->exact && versionMarker(t->text, &content.version)) continue;
    e.tokens << *t;
  }
}

void setPrimary(Entity& e, QString prefix) {
  prefix = prefix.trimmed();
  if (prefix.startsWith(QLatin1Char('*'))) {
    e.dxcc = false;
    prefix.remove(0, 1);
  }
  e.primaryPrefix = prefix;
}

}  // namespace

namespace CountryFiles {

QString Exceptions::text() const {
  QString s;
  if (cqZone) s += QLatin1Char('(') + QString::number(*cqZone) + QLatin1Char(')');
  if (ituZone) s += QLatin1Char('[') + QString::number(*ituZone) + QLatin1Char(']');
  // Written only as a pair and with the stored sign: a longitude the file gives as 75.00 west
  // reads -75.00 here.
  if (latitude && longitude)
    s += QLatin1Char('<') + QString::number(*latitude, 'f', 2) + QLatin1Char('/') + QString::number(*longitude, 'f', 2) +
         QLatin1Char('>');
  if (!continent.isEmpty()) s += QLatin1Char('{') + continent + QLatin1Char('}');
  return s;
}

Content ParseCsv(const QString& text) {
  Content content;
  const QStringList lines = TextLines::Split(text);
  for (int n = 0; n < lines.size(); ++n) {
    const QString& line = lines[n];
    if (line.trimmed().isEmpty()) continue;
    const QStringList f = line.split(QLatin1Char(','));
    if (f.size() < 10) {
      content.problems << lineProblem(n + 1, QStringLiteral("fewer than 10 fields"));
      continue;
    }
    Entity e;
    setPrimary(e, f[0]);
    e.name = f[1].trimmed();
    const auto code = whole(f[2]);
    const auto cq = whole(f[4]);
    const auto itu = whole(f[5]);
    const auto lat = number(f[6]);
    const auto lon = number(f[7]);
    e.continent = f[3].trimmed().toUpper();
    // A row with one unreadable field is dropped together with its prefix list; keeping it would
    // let the default zeros pass for real zones or coordinates.
    if (!code || !cq || !itu || !lat || !lon || e.primaryPrefix.isEmpty() || e.continent.size() != 2) {
      content.problems << lineProblem(n + 1, QStringLiteral("unreadable entity fields"));
      continue;
    }
    e.code = *code;
    e.cqZone = *cq;
    e.ituZone = *itu;
    e.latitude = *lat;
    e.longitude = -*lon;
    // The split at every comma also cut the commas inside the prefix list, so the fields from the
    // tenth on are joined again. The ninth field is not read.
    QString list = f.mid(9).join(QLatin1Char(','));
    const qsizetype semicolon = list.indexOf(QLatin1Char(';'));
    // Only reported: the entity is still kept, with the list taken to the end of the line.
    if (semicolon < 0) content.problems << lineProblem(n + 1, QStringLiteral("prefix list without \";\""));
    list = list.left(semicolon < 0 ? list.size() : semicolon);
    addTokens(e, list.split(QLatin1Char(' '), Qt::SkipEmptyParts), n + 1, content);
    content.entities << e;
  }
  return content;
}

Content ParseDat(const QString& text) {
  Content content;
  const QStringList lines = TextLines::Split(text);
  // Null while an entity line is expected, otherwise the entity whose prefix lines are being read.
  // It points into content.entities, so nothing may be appended there while it is set, as an
  // append could move the elements.
  Entity* open = nullptr;
  for (int n = 0; n < lines.size(); ++n) {
    const QString& line = lines[n];
    if (line.trimmed().isEmpty()) continue;
    if (!open) {
      const QStringList f = line.split(QLatin1Char(':'));
      const auto cq = f.size() >= 8 ? whole(f[1]) : std::nullopt;
      const auto itu = f.size() >= 8 ? whole(f[2]) : std::nullopt;
      const auto lat = f.size() >= 8 ? number(f[4]) : std::nullopt;
      const auto lon = f.size() >= 8 ? number(f[5]) : std::nullopt;
      // After an unreadable entity line open stays null, so the lines that follow are tried as
      // entity lines too, until one can be read.
      if (!cq || !itu || !lat || !lon) {
        content.problems << lineProblem(n + 1, QStringLiteral("unreadable entity line"));
        continue;
      }
      Entity e;
      e.name = f[0].trimmed();
      e.cqZone = *cq;
      e.ituZone = *itu;
      e.continent = f[3].trimmed().toUpper();
      e.latitude = *lat;
      e.longitude = -*lon;
      setPrimary(e, f[7]);
      content.entities << e;
      open = &content.entities.last();
      continue;
    }
    QString list = line;
    const qsizetype semicolon = list.indexOf(QLatin1Char(';'));
    if (semicolon >= 0) list = list.left(semicolon);
    addTokens(*open, list.split(QLatin1Char(','), Qt::SkipEmptyParts), n + 1, content);
    // The ";" ends the entity; text after it on the same line is dropped, and the next line with
    // text must be an entity line.
    if (semicolon >= 0) open = nullptr;
  }
  if (open) content.problems << lineProblem(lines.size(), QStringLiteral("last entity not ended by \";\""));
  return content;
}

}  // namespace CountryFiles
