#pragma once

#include "platform/TableDef.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The translator from the engine's SQL dialect to SQLite's. Pure text work:
// it knows the tables through their schemas and never touches a database.
//
// Conditions are Jet WHERE texts: LIKE with *, ?, #, [a-z] and [!a]; #date#
// literals; strings in single or double quotes; & concatenation; Is Null,
// Between, In (a list or a one-field SELECT), Mod, \ and ^; TRUE and FALSE;
// and the functions DATEADD, DATEDIFF, DATEVALUE, NOW, DATE, TIME, YEAR,
// MONTH, DAY, HOUR, MINUTE, SECOND, WEEKDAY, FORMAT, IIF, NZ, ISNULL, LEN,
// LEFT, RIGHT, MID, INSTR, UCASE, LCASE, TRIM, LTRIM, RTRIM, VAL, CSTR, CINT,
// CLNG, CDBL, INT, FIX, ABS and SGN. Field names are matched without regard to
// case and may be any word (Index, Primary, AS) or a [bracketed] name, with or
// without the table's name before a full stop. `?` outside a string stands for
// a parameter, bound as ?1, ?2 ... in order.
//
// Text comparisons, IN and BETWEEN compare without regard to case; the output
// calls only the layer's own functions (names beginning "jet_") and LIKE,
// which the layer replaces. A text that is not valid, or names an unknown
// field, table or function, gives an error, never a different query.
namespace JetSql {

struct Column {
  QString name;
  Jet::FieldType type = Jet::FieldType::Text;
};

struct TableSchema {
  QString name;
  QList<Column> columns;
  // The column of that name, without regard to case; nullptr when none.
  const Column* find(const QString& column) const;
};

// Schemas of the other tables a subquery may name; nullptr for an unknown table.
using SchemaResolver = std::function<const TableSchema*(const QString& table)>;

enum class Error {
  None,
  Syntax,           // not valid Jet SQL
  UnknownField,     // a name that is no field of the table
  UnknownFunction,
  UnknownTable,
  TypeMismatch,     // a text that should read as a date does not
  NotSupported,     // valid Jet SQL this layer does not offer (joins, GROUP BY ...)
  NotAStatement,    // Execute was given no statement it knows
};

// Parameter that carries the current local time as a date value, bound by the
// layer when a text uses NOW(), DATE() or TIME(): the engine reads the clock
// once per query.
inline constexpr const char* kNowParameter = ":jet_now";

struct Translation {
  bool ok = false;
  QString sql;
  Error error = Error::None;
  QString message;
  int parameterCount = 0;
  bool usesNow = false;
  QStringList otherTables;  // tables read by subqueries
};

Translation TranslateCondition(const QString& jetCondition, const TableSchema& table,
                               const SchemaResolver& otherTables = {});

struct SortKey {
  QString column;  // the column's own spelling
  Jet::FieldType type = Jet::FieldType::Text;
  bool descending = false;
};

// A Sort text ("LastTime DESC, [Callsign]"); nothing for an empty text. On an
// error, `error` says why.
std::optional<QList<SortKey>> ParseSort(const QString& jetSort, const TableSchema& table,
                                        Translation* error = nullptr);
// ORDER BY terms for sort keys (without the keyword); text keys without regard to case.
QString OrderByTerms(const QList<SortKey>& keys, bool reversed = false);

struct SelectItem {
  QString sql;     // the SQLite expression
  QString name;    // the field's name in the recordset
  int column = -1; // index among the table's columns for a plain field, else -1
  Jet::FieldType type = Jet::FieldType::Memo;
};

struct Select {
  Translation translation;  // where clause in translation.sql ("" when none)
  QString table;
  QList<SelectItem> items;  // the table's columns for *
  QList<SortKey> orderBy;
};

// A SELECT over one table: SELECT * | fields and expressions [AS name] FROM
// table [WHERE ...] [ORDER BY ...].
Select TranslateSelect(const QString& jetSelect, const SchemaResolver& tables);

enum class StatementKind {
  Select,
  Update,
  Delete,
  Insert,
  CreateTable,
  CreateIndex,
  AddColumn,
  DropColumn,
  AlterColumn,
  DropTable,
  DropIndex,
};

struct Statement {
  Translation translation;  // SQLite text for Update, Delete and Insert
  StatementKind kind = StatementKind::Select;
  QString table;
  Jet::TableDef tableDef;  // CreateTable
  Jet::FieldDef field;     // AddColumn, AlterColumn
  Jet::IndexDef index;     // CreateIndex
  QString name;            // DropColumn, DropIndex
};

Statement TranslateStatement(const QString& jetSql, const SchemaResolver& tables);

// The engine's literal rule for text: enclosed in single quotes, every single
// quote inside doubled, so a value can never end the string.
QString QuoteText(const QString& value);
// Text for a LIKE pattern that matches exactly that text: each of the
// wildcard characters *, ?, # and [ enclosed in brackets ("[*]", "[[]").
QString LikeLiteral(const QString& value);
// As LikeLiteral, but "*" keeps its meaning: an operator's pattern where only "*" is a wildcard.
QString LikeStarPattern(const QString& value);
// #yyyy-mm-dd hh:nn:ss# for a date value.
QString DateLiteral(double dateValue);
// The text between the # of a date literal: yyyy-mm-dd or m/d/yyyy, a time
// hh:nn[:ss] with an optional AM or PM, or both.
std::optional<double> ParseDateLiteral(const QString& text);

// Jet LIKE: * any run, ? one character, # one digit, [..] one of a set or range,
// [!..] one not in it; without regard to case. Nothing for a malformed pattern.
std::optional<bool> MatchLike(QStringView value, QStringView pattern);

// A LIKE pattern read once, for matching many values.
class LikePattern {
 public:
  static std::optional<LikePattern> Compile(QStringView pattern);
  bool matches(QStringView value) const;

  struct Element {
    enum Kind { Literal, AnyRun, AnyOne, Digit, Set } kind = Literal;
    QChar ch;  // folded
    bool negated = false;
    QList<QPair<QChar, QChar>> ranges;  // folded
  };

 private:
  QList<Element> elements_;
};

// The field type a Jet DDL type name or a stored SQLite declaration stands for
// ("TEXT(32)", "LONG", "DATETIME" ...); nothing for a name it does not know.
std::optional<Jet::FieldDef> FieldFromDeclaration(const QString& name, const QString& declaration);
// The SQLite column definition of a field: its declared type, the case-free
// collation for text, and the checks that keep lengths and ranges.
QString ColumnDefinition(const Jet::FieldDef& field);
// A name as an SQLite identifier.
QString QuoteName(const QString& name);

}  // namespace JetSql
