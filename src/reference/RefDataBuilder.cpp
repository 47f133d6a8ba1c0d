/*
 * Turns text files into reference databases. Each builder reads its input first and returns an
 * error if that fails, then hands replaceWith a function that fills a new database inside a
 * transaction; the finished file takes the target's place only after the commit. Input lines that
 * cannot be used are collected as problems and do not stop the build, while a runtime error that
 * escapes the fill function abandons the new file and keeps the old one. Rows are written by
 * column position, so the code depends on the field order given by ReferenceDatabases::Tables.
 */
#include "reference/RefDataBuilder.h"
#include "platform/Characters.h"

#include "common/ErrorNumbers.h"
#include "common/ValueTests.h"
#include "platform/AnsiCodec.h"
#include "platform/DateValue.h"
#include "platform/Recordset.h"
#include "platform/Transaction.h"
#include "reference/TextLines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <functional>
#include <map>
#include <optional>

namespace {

using ReferenceDatabases::Kind;

// On failure the result is empty and *error says why; on success *error is left untouched, so
// callers can test either one.
std::optional<QString> readText(const QString& path, QString* error) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("cannot read ") + path + QStringLiteral(": ") + f.errorString();
    return std::nullopt;
  }
  return AnsiCodec::FromAnsi(f.readAll());
}

// Line numbers in messages count from 1, so callers with a zero-based index pass n + 1.
QString problemAt(const QString& file, int line, const QString& what) {
  return QFileInfo(file).fileName() + QLatin1Char(':') + QString::number(line) + QStringLiteral(": ") + what;
}

// Writes a new file beside the target with `fill` and puts it in the target's place.
RefDataBuilder::Outcome replaceWith(Kind kind, const QString& target, bool withLastUpload,
                                    const std::function<void(Jet::Database&, RefDataBuilder::Outcome&)>& fill) {
  RefDataBuilder::Outcome out;
  const QString temporary = target + QStringLiteral(".new");
  try {
    QDir().mkpath(QFileInfo(target).absolutePath());
    // A file left by an interrupted run would otherwise be in the way of the new one.
    Jet::Database::DeleteDatabaseFile(temporary);
    Jet::Database db = ReferenceDatabases::Create(kind, temporary, withLastUpload);
    {
      // The inner block ends the transaction's lifetime before the database is closed. If fill
      // throws, Commit is not reached.
      Jet::Transaction transaction(db);
      fill(db, out);
      transaction.Commit();
    }
    db.Close();
    // The old database is removed only now, when the new one is committed and closed. An error in
    // the steps before this leaves the target as it was.
    Jet::Database::DeleteDatabaseFile(target);
    Jet::Database::MoveDatabaseFile(temporary, target);
    out.ok = true;
  } catch (const Common::RuntimeError& e) {
    out.ok = false;
    out.error = QStringLiteral("cannot write ") + target + QStringLiteral(": ") + Common::ErrorText(e.number());
    // A failure to clean up is swallowed so that the error already recorded is the one reported.
    try {
      Jet::Database::DeleteDatabaseFile(temporary);
    } catch (...) {
    }
  }
  return out;
}

// Appends rows to one table. The values go in by position, so a list must follow the table's field
// order; a shorter list leaves the remaining columns unset.
class RowWriter {
 public:
  RowWriter(Jet::Database& db, const QString& table) : rs_(db.OpenRecordset(table, Jet::RecordsetType::Table)) {}
  void add(const QVariantList& values) {
    rs_.AddNew();
    for (int i = 0; i < values.size(); ++i) rs_.SetValue(i, values[i]);
    rs_.Update();
  }
  const Jet::Recordset& recordset() const { return rs_; }
  Jet::Recordset& recordset() { return rs_; }

 private:
  Jet::Recordset rs_;
};

QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

// ---- Entity database -------------------------------------------------------

// The DXCC prefix an entity is keyed by: the country files' primary prefix,
// with "/x" written "-X" (as the lookup builds prefixes of that form) and
// Alaska under the prefix its origin rule names.
QString dxccPrefixOf(const QString& primary) {
  QString p = primary.toUpper();
  // Only the first slash is replaced: "3d2/c" becomes "3D2-C".
  const qsizetype slash = p.indexOf(QLatin1Char('/'));
  if (slash >= 0) p[slash] = QLatin1Char('-');
  if (p == QLatin1String("KL")) p = QStringLiteral("KL7");
  return p;
}

struct LocationValues {
  double latitude = 0, longitude = 0;
  int cq = 0, itu = 0;
  QString continent;
};

// Lays a token's exceptions over the entity's own values; whatever is not excepted stays.
// Coordinates are replaced only as a pair, since half of one would give a point belonging to
// neither place.
LocationValues applied(LocationValues v, const CountryFiles::Exceptions& e) {
  if (e.cqZone) v.cq = *e.cqZone;
  if (e.ituZone) v.itu = *e.ituZone;
  if (e.latitude && e.longitude) {
    v.latitude = *e.latitude;
    v.longitude = *e.longitude;
  }
  if (!e.continent.isEmpty()) v.continent = e.continent;
  return v;
}

// What a prefix or callsign leads to: the entity it counts for and the key of its row in the
// Location table.
struct Row {
  QString dxccPrefix, location;
};

// An entity's key in both country files: its primary prefix, "*" before it
// for the rows that count for another entity.
QString entityKey(const CountryFiles::Entity& e) {
  // The "*" keeps a row that counts for another entity apart from a counted entity with the same
  // primary prefix.
  return (e.dxcc ? QString() : QStringLiteral("*")) + e.primaryPrefix.toUpper();
}

// The colon form's entities the comma form lacks: without an entity code they are left out.
QStringList unmatchedEntities(const CountryFiles::Content& csv,
                              const QHash<QString, const CountryFiles::Entity*>& datEntities) {
  QSet<QString> listed;
  for (const CountryFiles::Entity& e : csv.entities) listed.insert(entityKey(e));
  QStringList problems;
  for (auto it = datEntities.begin(); it != datEntities.end(); ++it)
    if (!listed.contains(it.key()))
      problems << QStringLiteral("entity ") + it.key() + QStringLiteral(" of the colon-separated file has no row") +
                      QStringLiteral(" with an entity code in the comma-separated one; left out");
  // QHash has no fixed order; sorting gives the same report on each run.
  problems.sort();
  return problems;
}

// Seeks the lookup makes for itself ("K4" for Guantanamo calls of other
// lengths, "7J" for five-character calls of the US forces in Japan) must find
// a row even where the country files list the block under a shorter prefix.
constexpr const char* kSoughtPrefixes[] = {"K4", "7J"};

}  // namespace

namespace RefDataBuilder {

Outcome BuildEntityDatabase(const QString& ctyCsv, const QString& ctyDat, const QString& target) {
  QString error;
  const auto csvText = readText(ctyCsv, &error);
  if (!csvText) return Outcome{false, 0, {}, {}, error};
  CountryFiles::Content csv = CountryFiles::ParseCsv(*csvText);
  // The first five characters of each parser message are replaced by the file name and a colon, so
  // the parser's messages must keep an opening of that length. The same holds for the other file
  // below.
  for (QString& p : csv.problems) p = QFileInfo(ctyCsv).fileName() + QLatin1Char(':') + p.mid(5);
  std::optional<CountryFiles::Content> dat;
  QString datError;
  // The colon form is optional. If it is absent the build goes on silently; if it is there but
  // unreadable, the build still goes on and the reason is added to the problems.
  if (!ctyDat.isEmpty() && QFileInfo(ctyDat).isFile()) {
    if (const auto datText = readText(ctyDat, &datError)) {
      dat = CountryFiles::ParseDat(*datText);
      for (QString& p : dat->problems) p = QFileInfo(ctyDat).fileName() + QLatin1Char(':') + p.mid(5);
    }
  }
  Outcome out = BuildEntityDatabase(csv, dat ? &*dat : nullptr, target);
  // Without the colon form the lists come from the comma form alone; say so.
  if (!datError.isEmpty()) out.problems.prepend(datError + QStringLiteral("; the lists of ") + QFileInfo(ctyCsv).fileName() + QStringLiteral(" used"));
  return out;
}

Outcome BuildEntityDatabase(const CountryFiles::Content& csv, const CountryFiles::Content* dat, const QString& target) {
  // Tested before replaceWith, so that an input without entities cannot replace a good database
  // with an empty one.
  if (csv.entities.isEmpty()) return Outcome{false, 0, {}, csv.problems, QStringLiteral("the country file lists no entity")};
  // The colon form's entity of each comma form's row, matched by primary prefix.
  QHash<QString, const CountryFiles::Entity*> datEntities;
  // The hash holds pointers into dat->entities, so that list must not change while the database is
  // built. Of two entities with the same key the later one wins.
  if (dat)
    for (const CountryFiles::Entity& e : dat->entities) datEntities.insert(entityKey(e), &e);
  QHash<int, QString> entityOfCode;  // code -> DXCC prefix of the entity counted
  // Starred rows are skipped because they only borrow a code. If two counted entities share a
  // code, the first supplies the prefix.
  for (const CountryFiles::Entity& e : csv.entities)
    if (e.dxcc && !entityOfCode.contains(e.code)) entityOfCode.insert(e.code, dxccPrefixOf(e.primaryPrefix));

  return replaceWith(Kind::Entity, target, true, [&](Jet::Database& db, Outcome& out) {
    out.problems = csv.problems;
    if (dat) out.problems += dat->problems;
    out.problems += unmatchedEntities(csv, datEntities);
    QHash<QString, LocationValues> locations;
    QStringList locationOrder;
    // Rows are gathered here and written at the end, so duplicates can be settled before they
    // reach a keyed table. The hashes find a key quickly; the lists beside them keep the order of
    // the input.
    QHash<QString, Row> prefixes, exact;
    QStringList prefixOrder, exactOrder;
    RowWriter dxcc(db, QStringLiteral("DXCC"));
    int entities = 0;
    for (const CountryFiles::Entity& e : csv.entities) {
      // A starred row counts for the entity that carries the same code, so its prefixes lead to
      // that entity's DXCC prefix.
      const QString counted = e.dxcc ? dxccPrefixOf(e.primaryPrefix) : entityOfCode.value(e.code);
      if (counted.isEmpty()) {
        out.problems << QStringLiteral("entity ") + e.primaryPrefix +
                            QStringLiteral(" counts for code ") + QString::number(e.code) +
                            QStringLiteral(", which no entity carries; left out");
        continue;
      }
      const CountryFiles::Entity* fromDat = datEntities.value(entityKey(e));
      // Rows marked "*" keep their own location but never an entity code of their own.
      QString base = e.dxcc ? counted : e.primaryPrefix.toUpper();
      // A starred row may share its primary prefix with a location already stored. The "#" gives
      // it a key of its own; without it the insert would overwrite the other's values and the key
      // would be written twice.
      if (!e.dxcc && locations.contains(base)) base += QStringLiteral("#");
      const LocationValues prime{e.latitude, e.longitude, e.cqZone, e.ituZone, e.continent};
      locations.insert(base, prime);
      locationOrder << base;
      if (e.dxcc) {
        dxcc.add({counted, e.code, fromDat ? fromDat->name : e.name, base});
        ++entities;
        // The hyphenated form is the builder's own spelling, so it gets its own Prefix row here
        // and does not depend on the entity's tokens.
        if (counted.contains(QLatin1Char('-'))) {
          prefixes.insert(counted, Row{counted, base});
          prefixOrder << counted;
        }
      }
      // The two lists are not merged: an entity found in the colon form uses that form's tokens
      // alone.
      for (const CountryFiles::Token& t : fromDat ? fromDat->tokens : e.tokens) {
        QString key = base;
        // The text of the exceptions becomes part of the location key. Tokens of one entity with
        // the same exceptions thus share one Location row, and tokens without any use the entity's
        // base row.
        if (!t.exceptions.empty()) {
          key = base + t.exceptions.text();
          if (!locations.contains(key)) {
            locations.insert(key, applied(prime, t.exceptions));
            locationOrder << key;
          }
        }
        QHash<QString, Row>& table = t.exact ? exact : prefixes;
        // The first listing of a prefix or callsign stands. A repeat for the same entity is
        // dropped silently, even if its location differs; only a repeat for another entity is
        // reported.
        if (table.contains(t.text)) {
          if (table.value(t.text).dxccPrefix != counted)
            out.problems << (t.exact ? QStringLiteral("callsign ") : QStringLiteral("prefix ")) + t.text +
                                QStringLiteral(" listed for ") + table.value(t.text).dxccPrefix + QStringLiteral(" and ") +
                                counted + QStringLiteral("; the first kept");
          continue;
        }
        table.insert(t.text, Row{counted, key});
        (t.exact ? exactOrder : prefixOrder) << t.text;
      }
    }
    // If "K4" is not listed, the row of "K" is copied under "K4"; likewise "7J" takes the row of
    // "7". If no shorter prefix is listed either, nothing is added.
    for (const char* sought : kSoughtPrefixes) {
      const QString key = QString::fromLatin1(sought);
      if (prefixes.contains(key)) continue;
      for (qsizetype n = key.size() - 1; n >= 1; --n) {
        if (prefixes.contains(key.left(n))) {
          prefixes.insert(key, prefixes.value(key.left(n)));
          prefixOrder << key;
          break;
        }
      }
    }
    RowWriter location(db, QStringLiteral("Location"));
    for (const QString& key : locationOrder) {
      const LocationValues& v = locations[key];
      // The zones are numbers in the country files but text columns in this table.
      location.add({key, v.latitude, v.longitude, QString::number(v.cq), QString::number(v.itu), v.continent});
    }
    RowWriter prefix(db, QStringLiteral("Prefix"));
    for (const QString& key : prefixOrder) prefix.add({key, prefixes[key].dxccPrefix, prefixes[key].location});
    RowWriter calls(db, QStringLiteral("ExactCallsign"));
    for (const QString& key : exactOrder) calls.add({key, exact[key].dxccPrefix, exact[key].location});
    // The version comes from the comma form, else from the colon form, else it is today's date, so
    // LastUpdate is not left empty.
    out.version = !csv.version.isEmpty() ? csv.version : dat ? dat->version : QString();
    if (out.version.isEmpty()) out.version = today();
    ReferenceDatabases::SetLastUpdate(db, out.version);
    // Only entities with a DXCC row of their own are counted, not the prefixes, callsigns or
    // starred rows.
    out.rows = entities;
  });
}

// ---- Member lists ----------------------------------------------------------

Outcome BuildMemberDatabase(Kind kind, const QString& list, const QString& target) {
  QString error;
  const auto text = readText(list, &error);
  if (!text) return Outcome{false, 0, {}, {}, error};
  const QStringList lines = TextLines::Split(*text);
  return replaceWith(kind, target, false, [&](Jet::Database& db, Outcome& out) {
    static const QRegularExpression dateLine(QStringLiteral("^List of .* as of (\\d{1,2}-[A-Za-z]{3}-\\d{4})"));
    static const QRegularExpression callsign(QStringLiteral("^[A-Z0-9/]+$"));
    // The tables are made without LastUpload here, so a row consists of the callsign alone.
    RowWriter members(db, kind == Kind::LotW ? QStringLiteral("Callsigns") : QStringLiteral("AGCallsigns"));
    QSet<QString> seen;
    for (int n = 0; n < lines.size(); ++n) {
      // Some members write the slashed zero for the digit.
      QString entry = lines[n].trimmed().toUpper();
      // The replacement follows toUpper, so the small letter is caught too.
      entry.replace(QChar(0x00D8), QLatin1Char('0'));
      if (entry.isEmpty()) continue;
      // The pattern has lower-case letters and must be matched against the original line, not the
      // upper-cased entry. It also has to come before the callsign test, which would report the
      // date line as a problem because of its spaces.
      if (const auto m = dateLine.match(lines[n].trimmed()); m.hasMatch()) {
        if (const auto d = DateValue::FromText(m.captured(1))) out.version = DateValue::ToText(*d).left(10);
        continue;
      }
      // 20 is the width of the Callsign column in both member tables.
      if (!callsign.match(entry).hasMatch() || entry.size() > 20) {
        out.problems << problemAt(list, n + 1, QStringLiteral("not a callsign: ") + lines[n]);
        continue;
      }
      // Callsign is the primary key. A repeated entry would fail on insertion and, as nothing here
      // catches that, end the whole build.
      if (seen.contains(entry)) continue;
      seen.insert(entry);
      members.add({entry});
      ++out.rows;
    }
    // A list without a readable date line is dated by its file's last modification, in UTC.
    if (out.version.isEmpty()) out.version = QFileInfo(list).lastModified().toUTC().date().toString(Qt::ISODate);
    ReferenceDatabases::SetLastUpdate(db, out.version);
  });
}

}  // namespace RefDataBuilder

// ---- CSV imports -----------------------------------------------------------

namespace {

// One CSV record: fields separated by commas, a field in double quotes may
// hold commas and doubled quotes. Nothing for an unclosed quote.
std::optional<QStringList> csvFields(const QString& line) {
  QStringList fields;
  QString field;
  bool quoted = false, wasQuoted = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (quoted) {
      if (c == QLatin1Char('"')) {
        // Two quotes inside a quoted field stand for one: "a ""b""" is read as a "b". The extra
        // step over the second keeps it from closing the field.
        if (i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
          field += c;
          ++i;
        } else {
          quoted = false;
        }
      } else {
        field += c;
      }
    } else if (c == QLatin1Char('"') && field.trimmed().isEmpty()) {
      quoted = wasQuoted = true;
      field.clear();
    } else if (c == QLatin1Char(',')) {
      // Blanks around an unquoted field are dropped, while those in a quoted field are kept.
      fields << (wasQuoted ? field : field.trimmed());
      field.clear();
      wasQuoted = false;
    } else {
      field += c;
    }
  }
  if (quoted) return std::nullopt;
  // The last field has no comma after it and is added here, so even an empty line yields one
  // field.
  fields << (wasQuoted ? field : field.trimmed());
  return fields;
}

// A CSV text as the value of a field of the given type; Null for an empty text.
std::optional<QVariant> fieldValue(const Jet::FieldDef& f, const QString& text, QString* why) {
  // Null is a valid value and differs from the empty optional, which means the text does not fit
  // the field and *why has been set.
  if (text.isEmpty()) return QVariant();
  bool ok = false;
  switch (f.type) {
    case Jet::FieldType::Text:
      if (Characters::Count(text) > f.size) {
        *why = f.name + QStringLiteral(" longer than ") + QString::number(f.size) + QStringLiteral(" characters");
        return std::nullopt;
      }
      return QVariant(text);
    case Jet::FieldType::Memo: return QVariant(text);
    case Jet::FieldType::Integer:
    case Jet::FieldType::Long: {
      const qlonglong v = text.toLongLong(&ok);
      // The lower limit is one further from zero than the upper, giving -32768 to 32767 for
      // Integer. Thus 40000 is refused for an Integer field but accepted for a Long.
      const qlonglong limit = f.type == Jet::FieldType::Integer ? 32767 : 2147483647;
      if (ok && v >= -limit - 1 && v <= limit) return QVariant(int(v));
      break;
    }
    case Jet::FieldType::Single:
    case Jet::FieldType::Double: {
      const double v = text.toDouble(&ok);
      if (ok && std::isfinite(v)) return QVariant(v);
      break;
    }
    case Jet::FieldType::Boolean: {
      const QString t = text.toUpper();
      // -1 is how Jet itself stores True, so exported values are read back.
      if (t == QLatin1String("Y") || t == QLatin1String("TRUE") || t == QLatin1String("1") || t == QLatin1String("-1"))
        return QVariant(true);
      if (t == QLatin1String("N") || t == QLatin1String("FALSE") || t == QLatin1String("0")) return QVariant(false);
      break;
    }
    case Jet::FieldType::DateTime:
      if (const auto d = DateValue::FromText(text)) return QVariant(*d);
      break;
  }
  *why = f.name + QStringLiteral(" is no ") +
         (f.type == Jet::FieldType::DateTime ? QStringLiteral("date") : QStringLiteral("valid value")) +
         QStringLiteral(": ") + text;
  return std::nullopt;
}

const Jet::TableDef* tableOf(const QList<Jet::TableDef>& tables, const QString& name) {
  for (const Jet::TableDef& t : tables)
    if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
  return nullptr;
}

// The table a CSV import of the kind fills; RDA rows name theirs in their first field.
QString importTable(Kind kind) {
  // Kinds without a CSV layout give an empty name, which ImportCsv then reports as an unknown
  // table for the line.
  switch (kind) {
    case Kind::CallGrid: return QStringLiteral("CallGrid");
    case Kind::Override: return QStringLiteral("Overrides");
    case Kind::POTA: return QStringLiteral("Parks");
    case Kind::SOTA: return QStringLiteral("Summits");
    default: return {};
  }
}

// The state rows of the US callsign-to-grid database, from a table of lines
// "area|name|code|continent|offset west|ITU|CQ|latitude|longitude|entity".
void writeStates(Jet::Database& db, const QString& stateTable, RefDataBuilder::Outcome& out) {
  if (stateTable.isEmpty()) return;
  QString error;
  const auto text = readText(stateTable, &error);
  // A state table that cannot be read costs only the state rows; the database is still built and
  // the reason is listed.
  if (!text) {
    out.problems << error;
    return;
  }
  RowWriter info(db, QStringLiteral("Info"));
  QSet<QString> seen;
  const QStringList lines = TextLines::Split(*text);
  for (int n = 0; n < lines.size(); ++n) {
    if (lines[n].trimmed().isEmpty()) continue;
    const QStringList f = lines[n].split(QLatin1Char('|'));
    bool ok = false;
    // The field count is tested before f[4] is touched. On a short line ok stays false and the
    // line is reported below.
    const double offsetWest = f.size() >= 10 ? f[4].toDouble(&ok) : 0;
    if (f.size() < 10 || !ok || f[2].trimmed().size() != 2) {
      out.problems << problemAt(stateTable, n + 1, QStringLiteral("not a state line"));
      continue;
    }
    const QString code = f[2].trimmed().toUpper();
    // Several lines may carry the same state code, which is the key of the Info table; the first
    // one supplies the row.
    if (seen.contains(code)) continue;
    seen.insert(code);
    QString name = f[1].trimmed();
    // "USA, Ohio" is stored as "Ohio"; the part removed is five characters long.
    if (name.startsWith(QLatin1String("USA, "))) name = name.mid(5);
    // Empty texts, not Nulls: the state lookup takes a Null for a broken record.
    info.add({code, f[9].trimmed(), name, f[3].trimmed().toUpper(), f[6].trimmed(), f[5].trimmed(), QString(""),
              -offsetWest, QString(""), QString("")});
  }
}

}  // namespace

namespace RefDataBuilder {

Outcome CreateEmptyDatabase(Kind kind, const QString& target, const QString& stateTable) {
  return replaceWith(kind, target, true, [&](Jet::Database& db, Outcome& out) {
    if (kind == Kind::CallGrid) writeStates(db, stateTable, out);
    // The override database has no Settings table, so it gets no date and its version stays empty.
    if (db.HasTable(QStringLiteral("Settings"))) {
      out.version = today();
      ReferenceDatabases::SetLastUpdate(db, out.version);
    }
  });
}

Outcome ImportCsv(Kind kind, const QString& csv, const QString& target, const QString& stateTable) {
  QString error;
  const auto text = readText(csv, &error);
  if (!text) return Outcome{false, 0, {}, {}, error};
  const QList<Jet::TableDef> tables = ReferenceDatabases::Tables(kind);
  return replaceWith(kind, target, true, [&](Jet::Database& db, Outcome& out) {
    if (kind == Kind::CallGrid) writeStates(db, stateTable, out);
    // A table is opened when its first good row arrives and then reused, so lines for the two RDA
    // tables may come in any mixture. The key is the table's defined name, so differences of case
    // in the file do not open it twice.
    std::map<QString, Jet::Recordset> writers;
    const QStringList lines = TextLines::Split(*text);
    for (int n = 0; n < lines.size(); ++n) {
      if (lines[n].trimmed().isEmpty()) continue;
      auto fields = csvFields(lines[n]);
      if (!fields) {
        out.problems << problemAt(csv, n + 1, QStringLiteral("unclosed quote"));
        continue;
      }
      QString tableName = importTable(kind);
      // Taking the table name off the front makes the remaining fields line up with the table's
      // columns, as they do for the other kinds.
      if (kind == Kind::RDA) tableName = fields->takeFirst();
      const Jet::TableDef* table = tableOf(tables, tableName);
      // Settings is refused because its contents are written by SetLastUpdate, not by the import.
      if (!table || table->name == QLatin1String("Settings")) {
        out.problems << problemAt(csv, n + 1, QStringLiteral("no table ") + tableName);
        continue;
      }
      // A heading line names the first field.
      if (fields->first().compare(table->fields.first().name, Qt::CaseInsensitive) == 0) continue;
      // Too many fields are an error, but too few are not: the columns left over are filled with
      // Null below.
      if (fields->size() > table->fields.size()) {
        out.problems << problemAt(csv, n + 1, QStringLiteral("more than ") + QString::number(table->fields.size()) +
                                                  QStringLiteral(" fields"));
        continue;
      }
      // The first field is the one each table's index is built on, so a row without it could not
      // be found.
      if (fields->first().isEmpty()) {
        out.problems << problemAt(csv, n + 1, QStringLiteral("no ") + table->fields.first().name);
        continue;
      }
      QVariantList values;
      QString why;
      // The loop stops at the first value that does not fit, so the message names that one field
      // and the whole line is left out.
      for (int i = 0; i < table->fields.size() && why.isEmpty(); ++i) {
        const auto v = fieldValue(table->fields[i], i < fields->size() ? fields->at(i) : QString(), &why);
        if (v) values << *v;
      }
      if (!why.isEmpty()) {
        out.problems << problemAt(csv, n + 1, why);
        continue;
      }
      auto it = writers.find(table->name);
      if (it == writers.end())
        it = writers.emplace(table->name, db.OpenRecordset(table->name, Jet::RecordsetType::Table)).first;
      Jet::Recordset& rs = it->second;
      // A row the database refuses, such as a repeated key, is cancelled and reported, and the
      // import goes on. The cancel discards the half-made record before the next AddNew. The row
      // is counted only after Update has succeeded.
      try {
        rs.AddNew();
        for (int i = 0; i < values.size(); ++i) rs.SetValue(i, values[i]);
        rs.Update();
        ++out.rows;
      } catch (const Common::RuntimeError& e) {
        rs.CancelUpdate();
        out.problems << problemAt(csv, n + 1, Common::ErrorText(e.number()));
      }
    }
    if (db.HasTable(QStringLiteral("Settings"))) {
      out.version = today();
      ReferenceDatabases::SetLastUpdate(db, out.version);
    }
  });
}

QString CsvLayout(Kind kind) {
  // RDA has two tables, so its help text shows both layouts, each led by the table name that
  // ImportCsv takes from the first field.
  if (kind == Kind::RDA)
    return QStringLiteral(
        "RDACallsigns,Callsign,RDA  or  RDAOblasts,Code,Name,DXCCID,DXCCPrefix,Cont,CQ,ITU,Time,Map,Search");
  const Jet::TableDef* table = tableOf(ReferenceDatabases::Tables(kind), importTable(kind));
  if (!table) return {};
  QStringList names;
  for (const Jet::FieldDef& f : table->fields) names << f.name;
  return names.join(QLatin1Char(','));
}

}  // namespace RefDataBuilder
