#pragma once

#include "platform/Database.h"

#include <QString>
#include <QStringView>
#include <QVariant>

#include <memory>

namespace Jet {

namespace detail {
struct Prepared;
}

// One of the program's own Jet statements, translated and compiled once and
// run as often as wanted with new values: a SELECT over one table (fields,
// WHERE, ORDER BY), its rows read field by field while stepping through them,
// or an INSERT, UPDATE or DELETE. `?` stands for parameters 1, 2, ... in
// order; values are always bound, never put into the text, and a text from
// outside the program belongs in a recordset's Filter instead. A SELECT is
// compiled under the read-only guard, as filters are.
//
// Bound values stay until bound again. Between the first Step of a run and
// Reset (or the Step that found no more rows) a SELECT holds the file's read
// lock, so a run is ended promptly. Closing the database voids the statement
// (isOpen false; using it raises 3420); a statement of a file opened again is
// made again.
class PreparedStatement {
 public:
  PreparedStatement();
  // Raises what Database::Execute and OpenRecordset raise for a text they refuse.
  PreparedStatement(const Database& database, const QString& jetSql);
  ~PreparedStatement();
  PreparedStatement(PreparedStatement&&) noexcept;
  PreparedStatement& operator=(PreparedStatement&&) noexcept;
  PreparedStatement(const PreparedStatement&) = delete;
  PreparedStatement& operator=(const PreparedStatement&) = delete;

  bool isOpen() const;
  int ParameterCount() const;
  // The fields a SELECT reads, in the order of its field list.
  int FieldCount() const;

  // Parameter numbers start at 1. Values follow Recordset's types: Null is
  // an invalid QVariant, True binds as -1.
  void Bind(int parameter, const QVariant& value);
  // Texts are converted once into a buffer the statement keeps for the parameter.
  void BindText(int parameter, QStringView text);
  void BindDouble(int parameter, double value);
  void BindInt(int parameter, qint64 value);
  void BindNull(int parameter);

  // A SELECT: moves to the next row, false after the last (which ends the
  // run). A write: runs it and returns false.
  bool Step();
  // Ends the run; the next Step starts from the first row again.
  void Reset();
  // Rows the last write changed.
  qint64 RecordsAffected() const;

  // The current row's field, by its position in the field list.
  bool IsNull(int field) const;
  double Double(int field) const;
  qint64 Int(int field) const;
  QString Text(int field) const;  // "" for Null
  QVariant Value(int field) const;

 private:
  std::unique_ptr<detail::Prepared> p_;
};

}  // namespace Jet
