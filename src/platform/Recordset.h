#pragma once

#include "platform/Database.h"
#include "platform/FieldDef.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>

class QObject;

namespace Jet {

// A row's bookmark: valid in the recordset that gave it, its clones and any
// other recordset over the same table.
using Bookmark = qint64;

struct FieldInfo {
  QString name;
  FieldType type = FieldType::Text;
  int size = 0;            // Text: its length; other types: the storage size
  bool updatable = true;   // false for a computed field of an SQL text
  bool required = false;
};

enum class EditMode { None = 0, Edit = 1, Add = 2 };

namespace detail {
struct RecordsetState;
}

// A recordset over one table, with the engine's navigation and editing.
//
// Values are QVariant: Null is an invalid QVariant, text is QString, Long and
// Integer are int, Single and Double are double, Date/Time is the date value
// (double), Boolean is bool.
//
// A table recordset shows the table's rows live, in the order of its Index (or
// as stored), and supports Seek. A dynaset holds the ordered set of rows its
// source selected when opened (or requeried) and fetches each row when it
// becomes current; it sees later changes of those rows, rows it adds itself
// (at its end), and rows deleted meanwhile as deleted (3167 on reading).
//
// Errors: 3021 no current record, 3020 Update without AddNew or Edit, 3163 a
// text longer than its field, 3349 a number outside its field's range, 3421 a
// value that does not convert, 3265 no such field, 3167 the row was deleted,
// 3075 or 3077 a filter, sort or criteria that is not valid Jet SQL, 3061 or
// 3070 a name that is no field.
class Recordset {
 public:
  Recordset();
  ~Recordset();
  Recordset(Recordset&&) noexcept;
  Recordset& operator=(Recordset&&) noexcept;
  Recordset(const Recordset&) = delete;
  Recordset& operator=(const Recordset&) = delete;

  bool isOpen() const;
  void Close();
  RecordsetType type() const;
  QString tableName() const;

  // Fields, in stored order (or the order of an SQL text's field list).
  int FieldCount() const;
  const FieldInfo& Field(int ordinal) const;
  const FieldInfo& Field(const QString& name) const;
  // The ordinal of a field (without regard to case), or -1.
  int FieldOrdinal(const QString& name) const;

  // The current row's value, or the pending row's during AddNew and Edit.
  QVariant Value(int ordinal) const;
  QVariant Value(const QString& name) const;
  // Sets a value of the pending row; only between AddNew or Edit and Update.
  void SetValue(int ordinal, const QVariant& value);
  void SetValue(const QString& name, const QVariant& value);

  // Both true for an empty recordset.
  bool Bof() const;
  bool Eof() const;
  // Rows of the recordset (exact and cheap; rows it deleted are not counted).
  qint64 RecordCount() const;
  // 0-based position of the current row, -1 without one. Dynasets only (3251).
  qint64 AbsolutePosition() const;
  void SetAbsolutePosition(qint64 position);

  void MoveFirst();
  void MoveLast();
  void MoveNext();
  void MovePrevious();
  void Move(qint64 rows);

  // Searches with a Jet WHERE text, `?` standing for the next of `parameters`.
  // FindFirst and FindLast search the whole recordset, FindNext after and
  // FindPrevious before the current row. A match becomes the current row;
  // without one the current row stays and NoMatch is true. Each returns !NoMatch().
  bool FindFirst(const QString& criteria, const QVariantList& parameters = {});
  // FindFirst over the rows that also meet `condition`, a Jet WHERE text
  // without parameters read by itself: a text that is not one whole
  // expression is refused as it is as a Filter (3075), and it can only narrow
  // what the criteria select.
  bool FindFirst(const QString& criteria, const QVariantList& parameters, const QString& condition);
  bool FindLast(const QString& criteria, const QVariantList& parameters = {});
  bool FindNext(const QString& criteria, const QVariantList& parameters = {});
  bool FindPrevious(const QString& criteria, const QVariantList& parameters = {});
  bool NoMatch() const;

  // Table recordsets: the index that orders the rows and that Seek searches
  // ("" for stored order). Setting it makes the first row current.
  QString Index() const;
  void SetIndex(const QString& name);
  // Comparison "=", ">=", ">", "<=" or "<" against the leading fields of the
  // index; "<" and "<=" find the last row that qualifies. Returns !NoMatch().
  bool Seek(const QString& comparison, const QVariantList& keys);
  // Table recordsets: fields (ordinals) read with the row at each move, seek
  // and search, for a caller that reads the same few fields of every row it
  // passes; reading any other field reads the whole row. None at first.
  void SetMoveFields(const QList<int>& ordinals);

  Bookmark GetBookmark() const;
  void SetBookmark(Bookmark bookmark);  // 3159 when the row is not in the recordset
  // The row last written by Update.
  Bookmark LastModified() const;

  // AddNew starts a pending row with every field Null, Edit a copy of the
  // current row; Update writes it, CancelUpdate or a move drops it. After
  // AddNew the current row stays what it was; LastModified finds the new row.
  void AddNew();
  void Edit();
  void Update();
  void CancelUpdate();
  // Deletes the current row; it stays current, deleted, until the next move.
  void Delete();
  EditMode editMode() const;

  // Filter (a Jet WHERE text) and Sort (fields, each optionally ASC or DESC)
  // apply to the recordsets opened from this one, not to this one.
  QString Filter() const;
  void SetFilter(const QString& filter);
  QString Sort() const;
  void SetSort(const QString& sort);
  // A dynaset of this recordset's rows that pass its Filter, in the order of its Sort.
  Recordset OpenRecordset(RecordsetType type = RecordsetType::Dynaset) const;
  // The dynaset OpenRecordset opens, its rows selected and sorted on a thread
  // of the pool over a read-only connection of its own to the file, so this
  // thread goes on meanwhile; a file this connection is writing in a
  // transaction or holds exclusively is read here instead. The Filter and
  // Sort are read now and raise now. `ready` runs later, in the event loop
  // of this thread and of `context`'s, with the dynaset and 0, or with a
  // closed recordset and the error number when the rows could not be
  // selected or this database was closed meanwhile; never once `context` is
  // destroyed. The rows are those committed when the selection started.
  void OpenRecordsetInBackground(QObject* context, std::function<void(Recordset, int error)> ready) const;
  // The same rows with a position of its own, none current at first.
  Recordset Clone() const;
  // Selects the rows again from the source; the first row becomes current.
  void Requery();
  // Dynasets: from now on this recordset, its clones and the rows they select
  // again also see the rows anything else on this database (a statement,
  // another recordset) writes to the table, as they see those written through
  // themselves: a row inserted that meets the condition comes in at the end,
  // a row deleted is gone, and the rows a transaction rolled back wrote are
  // looked at again. They are taken in at the next use, without selecting
  // the rows again.
  void FollowTableWrites();
  // The fields `ordinals` of every row the recordset's source selects now, in
  // no particular order, read with one statement and handed to `row` one row
  // at a time: for a caller that reads a few fields of every row once (a
  // count). The position and any pending edit stay as they are.
  void ReadRows(const QList<int>& ordinals, const std::function<void(const QVariantList&)>& row) const;

 private:
  friend class Database;
  explicit Recordset(std::unique_ptr<detail::RecordsetState> state);
  std::unique_ptr<detail::RecordsetState> state_;
};

}  // namespace Jet
