#include "platform/Recordset.h"
#include "platform/Characters.h"

#include "platform/DateValue.h"
#include "platform/JetSql.h"
#include "platform/internal/JetEngine.h"

#include <QHash>
#include <QLocale>
#include <QObject>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

namespace Jet {

using detail::Connection;
using detail::Throw;
using detail::Statement;
using detail::TableInfo;

namespace detail {

// The ordered rows of a dynaset: rowids by position, rows deleted through it
// marked dead, and positions found by rowid.
class Keyset {
 public:
  // What the connection wrote to the table since the rows were last looked
  // at; null unless the dynaset follows the table's writes.
  std::shared_ptr<TouchedRows> touched;

  qint64 size() const { return qint64(rowids_.size()); }
  qint64 live() const { return size() - deadCount_; }
  qint64 rowid(qint64 pos) const { return rowids_[size_t(pos)]; }
  bool dead(qint64 pos) const { return deadCount_ > 0 && dead_[size_t(pos)]; }

  void reserve(qint64 n) { rowids_.reserve(size_t(n)); }
  void append(qint64 rowid) {
    rowids_.push_back(rowid);
    if (!dead_.empty() || deadCount_ > 0) {
      dead_.push_back(0);
      fenwickValid_ = false;
    }
    if (!mapValid_) return;
    const qint64 pos = size() - 1;
    if (direct_) {
      const qint64 offset = rowid - base_;
      if (offset >= 0 && offset < qint64(directMap_.size())) {
        directMap_[size_t(offset)] = int32_t(pos);
      } else if (offset >= 0 && offset < DirectLimit()) {
        directMap_.resize(size_t(offset) + 1, -1);
        directMap_[size_t(offset)] = int32_t(pos);
      } else {
        mapValid_ = false;
      }
    } else {
      hashMap_.insert(rowid, pos);
    }
  }

  // -1 when the row is not in the set.
  qint64 positionOf(qint64 rowid) const {
    if (!mapValid_) buildMap();
    if (direct_) {
      const qint64 offset = rowid - base_;
      if (offset < 0 || offset >= qint64(directMap_.size())) return -1;
      return directMap_[size_t(offset)];
    }
    return hashMap_.value(rowid, -1);
  }

  void kill(qint64 pos) {
    if (dead(pos)) return;
    if (dead_.empty()) dead_.assign(rowids_.size(), 0);
    dead_[size_t(pos)] = 1;
    ++deadCount_;
    if (fenwickValid_) fenwickAdd(pos, 1);
  }

  // Live rows before `pos`.
  qint64 rank(qint64 pos) const {
    if (deadCount_ == 0) return pos;
    ensureFenwick();
    return pos - fenwickPrefix(pos);
  }

  // Position of the live row of rank `k`.
  qint64 select(qint64 k) const {
    if (deadCount_ == 0) return k;
    ensureFenwick();
    // Binary descent over the tree for the smallest pos with pos+1-dead(0..pos) > k.
    qint64 pos = 0, step = 1;
    while (step * 2 <= size()) step *= 2;
    qint64 liveBefore = 0;
    for (; step > 0; step /= 2) {
      const qint64 next = pos + step;
      if (next <= size()) {
        const qint64 liveInBlock = step - fenwick_[size_t(next)];
        if (liveBefore + liveInBlock <= k) {
          pos = next;
          liveBefore += liveInBlock;
        }
      }
    }
    return pos;
  }

 private:
  qint64 DirectLimit() const { return 4 * size() + 4096; }

  void buildMap() const {
    directMap_.clear();
    hashMap_.clear();
    if (rowids_.empty()) {
      direct_ = true;
      base_ = 0;
      mapValid_ = true;
      return;
    }
    qint64 lo = rowids_[0], hi = rowids_[0];
    for (qint64 r : rowids_) {
      lo = qMin(lo, r);
      hi = qMax(hi, r);
    }
    direct_ = hi - lo < DirectLimit();
    base_ = lo;
    if (direct_) {
      directMap_.assign(size_t(hi - lo + 1), -1);
      for (size_t i = 0; i < rowids_.size(); ++i) directMap_[size_t(rowids_[i] - lo)] = int32_t(i);
    } else {
      hashMap_.reserve(qsizetype(rowids_.size()));
      for (size_t i = 0; i < rowids_.size(); ++i) hashMap_.insert(rowids_[i], qint64(i));
    }
    mapValid_ = true;
  }

  void ensureFenwick() const {
    if (fenwickValid_) return;
    fenwick_.assign(rowids_.size() + 1, 0);
    for (size_t i = 0; i < rowids_.size(); ++i) {
      if (!dead_[i]) continue;
      for (size_t j = i + 1; j < fenwick_.size(); j += j & (~j + 1)) ++fenwick_[j];
    }
    fenwickValid_ = true;
  }
  void fenwickAdd(qint64 pos, int delta) {
    for (size_t j = size_t(pos) + 1; j < fenwick_.size(); j += j & (~j + 1)) fenwick_[j] += delta;
  }
  // Dead rows in [0, pos).
  qint64 fenwickPrefix(qint64 pos) const {
    qint64 sum = 0;
    for (size_t j = size_t(pos); j > 0; j -= j & (~j + 1)) sum += fenwick_[j];
    return sum;
  }

  std::vector<qint64> rowids_;
  std::vector<uint8_t> dead_;
  qint64 deadCount_ = 0;
  mutable std::vector<int32_t> fenwick_;
  mutable bool fenwickValid_ = false;
  mutable bool mapValid_ = false;
  mutable bool direct_ = true;
  mutable qint64 base_ = 0;
  mutable std::vector<int32_t> directMap_;
  mutable QHash<qint64, qint64> hashMap_;
};

// ---- rows written outside a following dynaset

void Connection::follow(const QString& table, const std::shared_ptr<TouchedRows>& rows) {
  std::erase_if(followers_, [](const Follower& f) { return f.rows.expired(); });
  followers_.push_back({table.toUtf8(), rows});
}

// Tells the followers of `table`; true when one follows it.
bool Connection::tell(const char* table, qint64 rowid) {
  bool told = false;
  for (size_t i = 0; i < followers_.size();) {
    Follower& f = followers_[i];
    if (qstricmp(f.table.constData(), table) != 0) {
      ++i;
      continue;
    }
    const std::shared_ptr<TouchedRows> rows = f.rows.lock();
    if (!rows) {
      f = std::move(followers_.back());
      followers_.pop_back();
      continue;
    }
    rows->rowids.push_back(rowid);
    told = true;
    ++i;
  }
  return told;
}

void Connection::rowWritten(const char* table, qint64 rowid) {
  if (followers_.empty() || !tell(table, rowid)) return;
  // A row a transaction wrote is looked at again if the transaction rolls back.
  if (!sqlite3_get_autocommit(db)) {
    for (const Follower& f : followers_)
      if (qstricmp(f.table.constData(), table) == 0) {
        writtenInTransaction_.emplace_back(f.table, rowid);
        break;
      }
  }
}

void Connection::transactionRolledBack() {
  std::vector<std::pair<QByteArray, qint64>> written;
  written.swap(writtenInTransaction_);
  for (const auto& [table, rowid] : written) tell(table.constData(), rowid);
}

void Connection::savepointRolledBack() {
  for (const auto& [table, rowid] : writtenInTransaction_) tell(table.constData(), rowid);
}

void WatchRowWrites(Connection* c) {
  sqlite3_update_hook(
      c->db,
      [](void* user, int op, const char*, const char* table, sqlite3_int64 rowid) {
        if (op != SQLITE_UPDATE) static_cast<Connection*>(user)->rowWritten(table, rowid);
      },
      c);
  sqlite3_rollback_hook(c->db, [](void* user) { static_cast<Connection*>(user)->transactionRolledBack(); }, c);
}

// A row as read, kept in SQLite's terms until a field is asked for: values
// become QVariant only on reading. A row is read one field at a time at
// first, whole once a second field is wanted, so a wide row costs little when
// a caller looks at one field of it.
struct RawRow {
  struct Cell {
    int type = SQLITE_NULL;
    qint64 i = 0;
    double d = 0;
    int offset = 0, length = 0;
    unsigned generation = 0;  // loaded when equal to the row's
  };
  std::vector<Cell> cells;
  QByteArray text;  // the texts of the row, back to back
  int loadedCount = 0;
  unsigned generation = 1;

  void clear(int count) {
    if (cells.size() != size_t(count)) cells.assign(size_t(count), Cell{});
    ++generation;
    text.resize(0);
    loadedCount = 0;
  }
  bool loaded(int k) const { return cells[size_t(k)].generation == generation; }

  void readCell(sqlite3_stmt* st, int column, int k) {
    Cell& c = cells[size_t(k)];
    c.type = sqlite3_column_type(st, column);
    switch (c.type) {
      case SQLITE_INTEGER: c.i = sqlite3_column_int64(st, column); break;
      case SQLITE_FLOAT: c.d = sqlite3_column_double(st, column); break;
      case SQLITE_NULL: break;
      default: {
        const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
        c.length = sqlite3_column_bytes(st, column);
        c.offset = int(text.size());
        text.append(p, c.length);
        c.type = SQLITE_TEXT;
      }
    }
    if (c.generation != generation) ++loadedCount;
    c.generation = generation;
  }

  void read(sqlite3_stmt* st, int count) {
    clear(count);
    for (int k = 0; k < count; ++k) readCell(st, k, k);
  }

  bool complete() const { return loadedCount == int(cells.size()); }

  QVariant value(int k, FieldType type) const {
    const Cell& c = cells[size_t(k)];
    switch (c.type) {
      case SQLITE_NULL: return {};
      case SQLITE_INTEGER:
        if (IsTextType(type)) return QString::number(c.i);
        if (type == FieldType::Boolean) return c.i != 0;
        if (type == FieldType::Long || type == FieldType::Integer) return int(c.i);
        return double(c.i);
      case SQLITE_FLOAT:
        if (IsTextType(type)) return QString::number(c.d, 'g', 15);
        if (type == FieldType::Boolean) return c.d != 0;
        if (type == FieldType::Long || type == FieldType::Integer) return int(c.d);
        if (type == FieldType::Single) return SingleValue(c.d);
        return c.d;
      default: {
        const QString t = c.length == 0 ? QString(QLatin1String("")) : QString::fromUtf8(text.constData() + c.offset, c.length);
        if (IsTextType(type)) return t;
        bool ok = false;
        const double d = t.toDouble(&ok);  // a text in a numeric column of a file written elsewhere
        if (!ok) return t;
        if (type == FieldType::Boolean) return d != 0;
        if (type == FieldType::Long || type == FieldType::Integer) return int(d);
        return d;
      }
    }
  }
};

// One query of a table cursor's move, with its named values: the key field
// each stands for, or -1 for the current rowid.
struct ShapedQuery {
  QString sql;
  QList<QPair<QByteArray, int>> named;
  StatementMemo memo;
};

// A search a dynaset runs often, with the fields it brings along.
struct FindMemo {
  StatementMemo memo;
  QList<int> fields;
};

struct RecordsetState {
  std::shared_ptr<Connection> conn;
  RecordsetType type = RecordsetType::Dynaset;
  std::shared_ptr<const TableInfo> table;
  QString where;  // SQLite condition of the source, "" for all rows
  bool whereUsesNow = false;  // the rows selected change with the clock
  qint64 keysetStamp = -1;    // the file's state when the keyset was read
  QList<JetSql::SortKey> order;
  QList<JetSql::SelectItem> items;
  QList<FieldInfo> fields;
  QHash<QString, int> ordinals;
  QString fetchSql;
  QString columns;  // the fields' SQLite expressions, comma-separated
  bool readOnly = false;
  bool follows = false;  // takes in what the connection writes to the table (FollowTableWrites)

  // Dynaset position: -1 before the first row, kAfterLast after the last, so
  // rows added at the end later come after it.
  static constexpr qint64 kAfterLast = std::numeric_limits<qint64>::max();
  std::shared_ptr<Keyset> keyset;
  qint64 pos = -1;

  // Table position.
  enum class Place { Bof, Row, Eof } place = Place::Bof;
  qint64 rowid = -1;
  QVariantList key;  // the current row's index fields
  bool rowGone = false;  // the current row was deleted through this recordset
  QString indexName;
  QList<JetSql::SortKey> indexKeys;
  qint64 countStamp = -1, count = 0;

  // The current row as last read.
  mutable bool rowLoaded = false;
  mutable qint64 rowStamp = -1;
  mutable qint64 loadedRowid = -1;
  mutable RawRow row;
  mutable detail::StatementMemo fetchMemo, seekMemo;
  mutable std::vector<bool> readSinceSeek;  // fields read since the last seek or search
  mutable QList<int> readList;              // the same, in the order first read
  QHash<QString, detail::FindMemo> findMemos;  // by criteria
  QList<int> seekFields;                    // fields the seek statement brings along
  mutable std::vector<detail::StatementMemo> fieldMemos;  // one field of a row by rowid
  std::vector<QString> fieldSql;
  QString cursorColumns, cursorSelect;  // rowid and index fields, for the table cursor
  QList<int> moveFields;                // fields the table cursor reads with each row it moves to
  QList<FieldType> indexTypes;
  QList<FieldInfo> indexFields;  // the index fields as keys: any length
  QStringList quotedColumns;     // the table's names of the fields, quoted
  QHash<QByteArray, detail::StatementMemo> writeMemos;  // by kind and fields written
  QString forwardOrder, backwardOrder;
  // The queries of the cursor's moves by their shape (seek or step, direction,
  // keys and which are null), made once for the index and its fields.
  QHash<quint32, QList<detail::ShapedQuery>> shapedQueries;

  EditMode mode = EditMode::None;
  QVariantList pending;
  std::vector<bool> dirty;
  qint64 editRowid = -1;
  Bookmark lastModified = -1;
  bool noMatch = false;
  QString filter, sort;

  Connection& c() const {
    if (!conn) Throw(Common::kObjectInvalid, QStringLiteral("the recordset is closed"));
    conn->check();
    return *conn;
  }
  bool dynaset() const { return type != RecordsetType::Table; }
};

}  // namespace detail

using detail::Keyset;
using detail::RawRow;
using detail::RecordsetState;

namespace {

QString Q(const QString& name) { return JetSql::QuoteName(name); }

void Setup(RecordsetState& s) {
  s.fields.clear();
  s.ordinals.clear();
  QStringList cols;
  for (const JetSql::SelectItem& item : s.items) {
    FieldInfo f;
    f.name = item.name;
    f.type = item.type;
    if (item.column >= 0) {
      const FieldDef& def = s.table->fields[item.column];
      f.size = def.type == FieldType::Text ? def.size : FieldDef::StorageSize(def.type, 0);
      f.required = def.required;
    } else {
      f.size = FieldDef::StorageSize(item.type, 255);
      f.updatable = false;
    }
    s.ordinals.insert(f.name.toLower(), int(s.fields.size()));
    s.fields.append(f);
    cols.append(item.sql);
  }
  s.columns = cols.join(QStringLiteral(", "));
  s.fieldSql.clear();
  for (const QString& col : cols)
    s.fieldSql.push_back(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = :jet_rowid").arg(col, Q(s.table->name)));
  s.fieldMemos.assign(s.fieldSql.size(), {});
  s.readSinceSeek.assign(s.fieldSql.size(), false);
  s.readList.clear();
  s.quotedColumns.clear();
  for (const JetSql::SelectItem& item : s.items)
    s.quotedColumns.append(item.column >= 0 ? Q(s.table->fields[item.column].name) : QString());
  s.writeMemos.clear();
  s.fetchSql = QStringLiteral("SELECT %1 FROM %2 WHERE rowid = :jet_rowid").arg(s.columns, Q(s.table->name));
}

QList<JetSql::SelectItem> AllColumns(const TableInfo& t) {
  QList<JetSql::SelectItem> items;
  for (int i = 0; i < t.fields.size(); ++i) items.append({Q(t.fields[i].name), t.fields[i].name, i, t.fields[i].type});
  return items;
}

QString Conj(const QStringList& parts) {
  QStringList kept;
  for (const QString& p : parts)
    if (!p.isEmpty()) kept.append(QLatin1Char('(') + p + QLatin1Char(')'));
  return kept.join(QStringLiteral(" AND "));
}

QString Where(const QStringList& parts) {
  const QString c = Conj(parts);
  return c.isEmpty() ? QString() : QStringLiteral(" WHERE ") + c;
}

// True when SQLite reads the rows of `sql` in its order from an index, without sorting them.
bool IndexOrdered(Connection& c, const QString& sql) {
  Statement plan = c.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
  while (plan.step())
    if (QLatin1String(reinterpret_cast<const char*>(sqlite3_column_text(plan.get(), 3))).contains(QLatin1String("TEMP B-TREE")))
      return false;
  return true;
}

// The rows the connection's last selection holds, in the order of `order`,
// when that selection had the same condition and nothing has changed since
// (the condition reads no clock), and an index gives the order: one pass
// over the index instead of the condition tested on every row of the table.
std::shared_ptr<Keyset> ReorderedSelection(RecordsetState& s, const QString& order, qint64 stamp) {
  const Connection::Selection& last = s.c().lastSelection;
  if (s.where.isEmpty() || s.whereUsesNow || last.stamp != stamp || last.table != s.table->name || last.where != s.where)
    return nullptr;
  const std::shared_ptr<const Keyset> rows = last.rows.lock();
  const QString sql = QStringLiteral("SELECT rowid FROM %1 ORDER BY %2").arg(Q(s.table->name), order);
  if (!rows || !IndexOrdered(s.c(), sql)) return nullptr;
  auto ks = std::make_shared<Keyset>();
  ks->reserve(rows->live());
  Statement st = s.c().prepareGuarded(sql, s.table->name);
  st.bindParameters({});
  while (st.step()) {
    const qint64 rowid = sqlite3_column_int64(st.get(), 0);
    const qint64 at = rows->positionOf(rowid);
    if (at >= 0 && !rows->dead(at)) ks->append(rowid);
  }
  return ks;
}

// The dynaset's order, rows of equal keys by rowid in the direction of the last key.
QString KeysetOrder(const RecordsetState& s) {
  const QString order = JetSql::OrderByTerms(s.order);
  const bool descending = !s.order.isEmpty() && s.order.last().descending;
  return order + (order.isEmpty() ? QString() : QStringLiteral(", ")) +
         (descending ? QStringLiteral("rowid DESC") : QStringLiteral("rowid ASC"));
}

QString KeysetSql(const RecordsetState& s, const QString& order) {
  return QStringLiteral("SELECT rowid FROM %1%2 ORDER BY %3").arg(Q(s.table->name), Where({s.where}), order);
}

void Follow(RecordsetState& s, Keyset& ks) {
  if (ks.touched) return;
  ks.touched = std::make_shared<detail::TouchedRows>();
  s.c().follow(s.table->name, ks.touched);
}

// Rowids this close to the one before them belong to its run, and a run of
// at least kDenseRun of them is read by one pass over its range: the pass
// then reads at most kDenseGap rows for each it looks for, and costs less
// than a lookup for each. Rowids spread across the table are looked up one
// by one, so the rows between them are not read.
constexpr qint64 kDenseGap = 4;
constexpr size_t kDenseRun = 16;

// Which of `rowids` (ascending, distinct) are rows of the table now, each
// with whether it meets the dynaset's condition, in the order of `rowids`.
std::vector<std::pair<qint64, bool>> ReadTouched(RecordsetState& s, detail::TouchedRows& t,
                                                 const std::vector<qint64>& rowids) {
  const QString meets =
      s.where.isEmpty() ? QStringLiteral("1") : QStringLiteral("CASE WHEN (%1) THEN 1 ELSE 0 END").arg(s.where);
  const auto lease = [&](bool range) {
    detail::StatementMemo& memo = range ? t.range : t.point;
    QString sql;
    if (!s.conn->holds(memo))
      sql = QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid %3")
                .arg(meets, Q(s.table->name), range ? QStringLiteral("BETWEEN ?1 AND ?2") : QStringLiteral("= ?1"));
    return s.c().prepareGuarded(sql, s.table->name, &memo);
  };
  std::vector<std::pair<qint64, bool>> present;
  const auto take = [&](const Statement& st) {
    present.emplace_back(sqlite3_column_int64(st.get(), 0), sqlite3_column_int(st.get(), 1) != 0);
  };
  std::optional<Statement> point, range;
  for (size_t first = 0; first < rowids.size();) {
    size_t end = first + 1;
    while (end < rowids.size() && rowids[end] - rowids[end - 1] <= kDenseGap) ++end;
    if (end - first >= kDenseRun) {
      if (!range) range.emplace(lease(true));
      range->bindParameters({QVariant(rowids[first]), QVariant(rowids[end - 1])});
      while (range->step()) take(*range);
      range->reset();
    } else {
      if (!point) point.emplace(lease(false));
      for (size_t k = first; k < end; ++k) {
        point->bindParameters({QVariant(rowids[k])});
        if (point->step()) take(*point);
        point->reset();
      }
    }
    first = end;
  }
  return present;
}

// Takes in the rows the connection inserted since the dynaset last looked,
// at its end when they meet its condition, and drops the rows it deleted,
// as the dynaset does with rows written through it. Rows it holds stay
// whatever their fields became.
void TakeInTouched(RecordsetState& s) {
  detail::TouchedRows& t = *s.keyset->touched;
  std::vector<qint64> rowids;
  rowids.swap(t.rowids);
  std::sort(rowids.begin(), rowids.end());
  rowids.erase(std::unique(rowids.begin(), rowids.end()), rowids.end());
  std::vector<std::pair<qint64, bool>> present;
  try {
    present = ReadTouched(s, t, rowids);
  } catch (...) {
    t.rowids.insert(t.rowids.begin(), rowids.begin(), rowids.end());
    throw;
  }
  Keyset& ks = *s.keyset;
  auto next = present.cbegin();
  for (qint64 rowid : rowids) {
    while (next != present.cend() && next->first < rowid) ++next;
    const bool exists = next != present.cend() && next->first == rowid;
    const qint64 at = ks.positionOf(rowid);
    if (at >= 0 && !ks.dead(at)) {
      if (!exists) ks.kill(at);
    } else if (exists && next->second) {
      ks.append(rowid);
    }
  }
}

// The rows `sql` selects on `c`, in its order.
std::shared_ptr<Keyset> SelectKeyset(Connection& c, const QString& sql, const QString& table) {
  auto ks = std::make_shared<Keyset>();
  Statement st = c.prepareGuarded(sql, table);
  st.bindParameters({});
  while (st.step()) ks->append(sqlite3_column_int64(st.get(), 0));
  return ks;
}

// Takes rows selected when the file was at `stamp`; a later dynaset with the
// same condition may reorder them while nothing has changed since.
void AdoptKeyset(RecordsetState& s, std::shared_ptr<Keyset> ks, qint64 stamp) {
  if (s.follows) Follow(s, *ks);
  s.keysetStamp = stamp;
  s.keyset = ks;
  if (!s.where.isEmpty() && !s.whereUsesNow) s.c().lastSelection = {s.table->name, s.where, stamp, ks};
}

void BuildKeyset(RecordsetState& s) {
  const QString order = KeysetOrder(s);
  const qint64 stamp = s.c().freshStamp();
  std::shared_ptr<Keyset> ks = ReorderedSelection(s, order, stamp);
  if (!ks) ks = SelectKeyset(s.c(), KeysetSql(s, order), s.table->name);
  AdoptKeyset(s, std::move(ks), stamp);
}

// A row is read when it is first asked for, after every move.
void Invalidate(const RecordsetState& s) { s.rowLoaded = false; }

void DropEdit(RecordsetState& s) {
  s.mode = EditMode::None;
  s.pending.clear();
  s.dirty.clear();
}

// ---- current row

bool HasCurrent(const RecordsetState& s) {
  if (s.dynaset()) return s.pos >= 0 && s.pos < s.keyset->size();
  return s.place == RecordsetState::Place::Row;
}

qint64 CurrentRowid(const RecordsetState& s) {
  if (!HasCurrent(s)) Throw(Common::kNoCurrentRecord);
  return s.dynaset() ? s.keyset->rowid(s.pos) : s.rowid;
}

bool CurrentDeleted(const RecordsetState& s) {
  if (s.dynaset()) return s.keyset->dead(s.pos);
  return s.rowGone;
}

// The current row, with at least field `field` read (every field for -1).
const RawRow& LoadRow(const RecordsetState& s, int field = -1) {
  const qint64 rowid = CurrentRowid(s);
  if (CurrentDeleted(s)) Throw(Common::kRecordIsDeleted);
  const qint64 stamp = s.conn->stamp();
  const bool same = s.rowLoaded && s.loadedRowid == rowid && s.rowStamp == stamp;
  if (same && (s.row.complete() || (field >= 0 && s.row.loaded(field)))) return s.row;
  if (field >= 0 && !same) {
    Statement st = s.conn->prepareGuarded(s.fieldSql[size_t(field)], s.table->name, &s.fieldMemos[size_t(field)]);
    st.bindNamed(":jet_rowid", rowid);
    st.bindParameters({});
    if (!st.step()) Throw(Common::kRecordIsDeleted);
    s.row.clear(int(s.fields.size()));
    s.row.readCell(st.get(), 0, field);
  } else {
    Statement st = s.conn->prepareGuarded(s.fetchSql, s.table->name, &s.fetchMemo);
    st.bindNamed(":jet_rowid", rowid);
    st.bindParameters({});
    if (!st.step()) Throw(Common::kRecordIsDeleted);
    s.row.read(st.get(), int(s.fields.size()));
  }
  s.rowLoaded = true;
  s.loadedRowid = rowid;
  s.rowStamp = stamp;
  return s.row;
}

QVariantList RowValues(const RecordsetState& s) {
  const RawRow& r = LoadRow(s);
  QVariantList out;
  out.reserve(s.fields.size());
  for (int i = 0; i < s.fields.size(); ++i) out.append(r.value(i, s.fields[i].type));
  return out;
}

// ---- values written

QVariant Convert(const FieldInfo& f, const QVariant& v) {
  if (!v.isValid() || v.isNull()) return {};
  const auto number = [&]() -> double {
    switch (v.typeId()) {
      case QMetaType::Bool: return v.toBool() ? -1 : 0;
      case QMetaType::QString: {
        bool ok = false;
        const double d = QLocale::c().toDouble(v.toString().trimmed(), &ok);
        if (!ok) Throw(Common::kDataTypeConversionError, QStringLiteral("'%1' for %2").arg(v.toString(), f.name));
        return d;
      }
      case QMetaType::QDateTime: return DateValue::FromDateTime(v.toDateTime());
      case QMetaType::QDate: {
        const QDate d = v.toDate();
        return DateValue::FromParts({d.year(), d.month(), d.day(), 0, 0, 0});
      }
      default: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok) Throw(Common::kDataTypeConversionError, f.name);
        return d;
      }
    }
  };
  const auto whole = [&](double lo, double hi) -> QVariant {
    const double d = std::nearbyint(number());
    if (!(d >= lo && d <= hi)) Throw(Common::kNumericFieldOverflow, f.name);
    return int(d);
  };
  switch (f.type) {
    case FieldType::Text:
    case FieldType::Memo: {
      QString t;
      if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        t = QString::number(v.toDouble(), 'g', 15);
      else if (v.typeId() == QMetaType::Bool)
        t = v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
      else
        t = v.toString();
      if (f.type == FieldType::Text && Characters::Count(t) > f.size)
        Throw(Common::kFieldTooSmall, QStringLiteral("%1 takes %2 characters").arg(f.name).arg(f.size));
      return t;
    }
    case FieldType::Long: return whole(-2147483648.0, 2147483647.0);
    case FieldType::Integer: return whole(-32768.0, 32767.0);
    case FieldType::Boolean: return number() != 0;
    case FieldType::Single: return SingleValue(number());
    case FieldType::Double: return number();
    case FieldType::DateTime: {
      if (v.typeId() == QMetaType::QString) {
        if (auto d = JetSql::ParseDateLiteral(v.toString())) return *d;
        if (auto d = DateValue::FromText(v.toString())) return *d;
      }
      return number();
    }
  }
  return {};
}

// ---- table navigation

struct Query {
  QString sql;
  QList<QPair<QString, QVariant>> named;
};

// One column's conditions for "comes after" (or before) a value, nearest first.
QStringList Beyond(const JetSql::SortKey& k, const QString& param, const QVariant& v, bool forward) {
  const QString col = Q(k.column) + (IsTextType(k.type) ? QStringLiteral(" COLLATE NOCASE") : QString());
  const bool ascending = forward != k.descending;  // moving towards larger values
  const bool null = !v.isValid() || v.isNull();
  if (ascending) {
    // Nulls sort first, so they lie behind.
    if (null) return {col + QStringLiteral(" IS NOT NULL")};
    return {col + QStringLiteral(" > ") + param};
  }
  if (null) return {};
  return {col + QStringLiteral(" < ") + param, col + QStringLiteral(" IS NULL")};
}

QString Equal(const JetSql::SortKey& k, const QString& param, const QVariant& v) {
  const QString col = Q(k.column) + (IsTextType(k.type) ? QStringLiteral(" COLLATE NOCASE") : QString());
  if (!v.isValid() || v.isNull()) return col + QStringLiteral(" IS NULL");
  return col + QStringLiteral(" = ") + param;
}

bool HasNull(const QVariantList& keys) {
  for (const QVariant& k : keys)
    if (!k.isValid() || k.isNull()) return true;
  return false;
}

class TableCursor {
 public:
  explicit TableCursor(RecordsetState& s) : s_(s) {}

  // The texts a cursor's queries are made of, for the current index.
  static void Prepare(RecordsetState& s) {
    QStringList cols{QStringLiteral("rowid")};
    for (const auto& k : s.indexKeys) cols.append(Q(k.column));
    s.cursorColumns = cols.join(QStringLiteral(", "));
    for (int f : std::as_const(s.moveFields)) cols.append(s.items[f].sql);
    s.cursorSelect = QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QStringLiteral(", ")), Q(s.table->name));
    s.indexTypes.clear();
    s.indexFields.clear();
    for (const auto& k : s.indexKeys) {
      s.indexTypes.append(k.type);
      FieldInfo f;
      f.name = k.column;
      f.type = k.type;
      f.size = std::numeric_limits<int>::max();
      s.indexFields.append(f);
    }
    for (bool forward : {true, false}) {
      QString o = JetSql::OrderByTerms(s.indexKeys, !forward);
      if (!o.isEmpty()) o += QStringLiteral(", ");
      (forward ? s.forwardOrder : s.backwardOrder) =
          QStringLiteral(" ORDER BY ") + o + (forward ? QStringLiteral("rowid ASC") : QStringLiteral("rowid DESC")) +
          QStringLiteral(" LIMIT 1");
    }
    s.seekMemo = {};
    s.shapedQueries.clear();
  }

  // Runs the conditions in turn and makes the first row found current.
  bool run(const QList<Query>& queries, bool forward, const QString& extra, const QVariantList& params,
           detail::StatementMemo* memo = nullptr) {
    for (const Query& q : queries) {
      // The criteria's ?1..?n come first in the text, so the named keys number after them.
      const QString sql = memo && s_.conn->holds(*memo) ? QString()
                                             : s_.cursorSelect + Where({extra, q.sql}) +
                                                   (forward ? s_.forwardOrder : s_.backwardOrder);
      Statement st = s_.c().prepareGuarded(sql, s_.table->name, memo);
      st.bindParameters(params);
      for (const auto& [name, value] : q.named) st.bindNamed(name.toUtf8().constData(), value);
      if (st.step()) {
        take(st.get());
        return true;
      }
    }
    return false;
  }

  void take(sqlite3_stmt* st) {
    s_.place = RecordsetState::Place::Row;
    s_.rowid = sqlite3_column_int64(st, 0);
    s_.key.clear();
    for (int i = 0; i < s_.indexTypes.size(); ++i) s_.key.append(detail::ColumnValue(st, i + 1, s_.indexTypes[i]));
    s_.rowGone = false;
    if (s_.moveFields.isEmpty()) return;
    s_.row.clear(int(s_.fields.size()));
    const int first = 1 + int(s_.indexTypes.size());
    for (int j = 0; j < s_.moveFields.size(); ++j) s_.row.readCell(st, first + j, s_.moveFields[j]);
    s_.rowLoaded = true;
    s_.loadedRowid = s_.rowid;
    s_.rowStamp = s_.conn->stamp();
  }

  // From the edge: the first (or last) row.
  bool edge(bool forward, const QString& extra = {}, const QVariantList& params = {}) {
    return run({Query{}}, forward, extra, params);
  }

  // Rows whose leading `upto` index fields equal the keys.
  Query prefix(const QVariantList& keys, int upto) const {
    Query q;
    QStringList eq;
    for (int i = 0; i < upto; ++i) {
      const QString p = QStringLiteral(":k%1").arg(i);
      eq.append(Equal(s_.indexKeys[i], p, keys[i]));
      q.named.append({p, keys[i]});
    }
    q.sql = Conj(eq);
    return q;
  }

  // Rows beyond the keys in index order, nearest first: a later value in the
  // last of the `m` fields, then in the one before, and so on.
  void appendBeyond(QList<Query>& qs, const QVariantList& keys, int m, bool forward) const {
    for (int i = m - 1; i >= 0; --i) {
      const QString p = QStringLiteral(":k%1").arg(i);
      for (const QString& beyond : Beyond(s_.indexKeys[i], p, keys[i], forward)) {
        Query q = prefix(keys, i);
        q.sql = Conj({q.sql, beyond});
        q.named.append({p, keys[i]});
        qs.append(q);
      }
    }
  }

  // Strictly after (or before) the current row.
  bool step(bool forward, const QString& extra = {}, const QVariantList& params = {}) {
    const int n = int(s_.indexKeys.size());
    const auto build = [&] {
      Query same = prefix(s_.key, n);
      same.sql = Conj({same.sql, forward ? QStringLiteral("rowid > :rid") : QStringLiteral("rowid < :rid")});
      same.named.append({QStringLiteral(":rid"), s_.rowid});
      QList<Query> qs{same};
      appendBeyond(qs, s_.key, n, forward);
      return qs;
    };
    if (extra.isEmpty() && params.isEmpty())
      if (const std::optional<quint32> shape = Shape(0, forward, s_.key)) return runShaped(*shape, build, forward, s_.key);
    return run(build(), forward, extra, params);
  }

  // Seek over the leading fields of the index.
  bool seek(const QString& op, const QVariantList& keys) {
    const int m = int(keys.size());
    // A seek for equality on the whole index is the lookup run most; it keeps its statement.
    const bool hot = op == QLatin1String("=") && m == s_.indexKeys.size() && m <= 4 && !HasNull(keys);
    if (hot) return hotSeek(keys);
    static const QLatin1String ops[] = {QLatin1String("="), QLatin1String(">="), QLatin1String(">"),
                                        QLatin1String("<="), QLatin1String("<")};
    const int kind = int(std::find(std::begin(ops), std::end(ops), op) - std::begin(ops)) + 1;
    const bool forward = op == QLatin1String("=") || op == QLatin1String(">=") || op == QLatin1String(">");
    const bool inclusive = op == QLatin1String("=") || op == QLatin1String(">=") || op == QLatin1String("<=");
    const auto build = [&] {
      QList<Query> qs;
      if (inclusive) qs.append(prefix(keys, m));
      if (op != QLatin1String("=")) appendBeyond(qs, keys, m, forward);
      return qs;
    };
    if (kind <= 5)
      if (const std::optional<quint32> shape = Shape(kind, forward, keys)) return runShaped(*shape, build, forward, keys);
    return run(build(), forward, {}, {});
  }

  // What a move's queries depend on besides the index: the kind of move (0 a
  // step, 1 to 5 a seek's comparison), the direction, how many keys and which
  // of them are null. Nothing when the keys are too many to say it in 32 bits.
  static std::optional<quint32> Shape(int kind, bool forward, const QVariantList& keys) {
    if (keys.size() > 16) return std::nullopt;
    quint32 shape = quint32(kind) | (forward ? 8u : 0u) | (quint32(keys.size()) << 4);
    for (int i = 0; i < keys.size(); ++i)
      if (!keys[i].isValid() || keys[i].isNull()) shape |= 1u << (9 + i);
    return shape;
  }

  // Runs the queries of a move of this shape, made the first time it is made,
  // each on the statement it keeps.
  bool runShaped(quint32 shape, const std::function<QList<Query>()>& build, bool forward, const QVariantList& keys) {
    auto it = s_.shapedQueries.find(shape);
    if (it == s_.shapedQueries.end()) {
      QList<detail::ShapedQuery> made;
      for (const Query& q : build()) {
        detail::ShapedQuery sq;
        sq.sql = s_.cursorSelect + Where({q.sql}) + (forward ? s_.forwardOrder : s_.backwardOrder);
        for (const auto& [name, value] : q.named)
          sq.named.append({name.toUtf8(), name == QLatin1String(":rid") ? -1 : name.mid(2).toInt()});
        made.append(sq);
      }
      it = s_.shapedQueries.insert(shape, made);
    }
    const qint64 rowid = s_.rowid;
    for (detail::ShapedQuery& q : *it) {
      Statement st = s_.c().prepareGuarded(q.sql, s_.table->name, &q.memo);
      st.bindParameters({});
      for (const auto& [name, k] : q.named) st.bindNamed(name.constData(), k < 0 ? QVariant(rowid) : keys[k]);
      if (st.step()) {
        take(st.get());
        return true;
      }
    }
    return false;
  }

  // The fields read after the previous seek come along with this one, so a
  // lookup that reads the same few fields each time takes one statement.
  bool hotSeek(const QVariantList& keys) {
    static const char* const names[] = {":k0", ":k1", ":k2", ":k3"};
    for (int f : std::as_const(s_.readList)) s_.readSinceSeek[size_t(f)] = false;
    const bool same = s_.readList == s_.seekFields || (s_.readList.size() > 8 && s_.seekFields.isEmpty());
    QString sql;
    if (!same || !s_.conn->holds(s_.seekMemo)) {
      s_.seekFields = s_.readList.size() > 8 ? QList<int>() : s_.readList;
      s_.seekMemo = {};
      QString cols = s_.cursorColumns;
      for (int f : std::as_const(s_.seekFields)) cols += QStringLiteral(", ") + s_.items[f].sql;
      sql = QStringLiteral("SELECT %1 FROM %2").arg(cols, Q(s_.table->name)) + Where({prefix(keys, int(keys.size())).sql}) +
            s_.forwardOrder;
    }
    Statement st = s_.c().prepareGuarded(sql, s_.table->name, &s_.seekMemo);
    for (int i = 0; i < keys.size(); ++i) st.bindNamed(names[i], keys[i]);
    s_.readList.clear();
    if (!st.step()) return false;
    // The row's index fields equal the keys sought, as the index compares them.
    s_.place = RecordsetState::Place::Row;
    s_.rowid = sqlite3_column_int64(st.get(), 0);
    s_.key = keys;
    s_.rowGone = false;
    const QList<int>& fields = s_.seekFields;
    if (!fields.isEmpty()) {
      s_.row.clear(int(s_.fields.size()));
      const int first = 1 + int(s_.indexTypes.size());
      for (int j = 0; j < fields.size(); ++j) s_.row.readCell(st.get(), first + j, fields[j]);
      s_.rowLoaded = true;
      s_.loadedRowid = s_.rowid;
      s_.rowStamp = s_.conn->stamp();
    } else {
      Invalidate(s_);
    }
    return true;
  }

  // Positions on a row by its rowid; false when it is gone.
  bool at(qint64 rowid) {
    Statement st = s_.c().prepareGuarded(s_.cursorSelect + QStringLiteral(" WHERE rowid = ?1"), s_.table->name);
    st.bind(1, rowid);
    if (!st.step()) return false;
    take(st.get());
    return true;
  }

 private:
  RecordsetState& s_;
};

// ---- criteria

struct Criteria {
  QString sql;
  int parameters = 0;
};

Criteria Translate(const RecordsetState& s, const QString& jet) {
  const JetSql::Translation& t = s.c().condition(jet, *s.table);
  if (!t.ok) detail::RaiseTranslation(t, true);
  return {t.sql, t.parameterCount};
}

enum class FindKind { First, Last, Next, Previous };

}  // namespace

// ---------------------------------------------------------------------------

Recordset::Recordset() = default;
Recordset::~Recordset() = default;
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;
Recordset::Recordset(std::unique_ptr<RecordsetState> state) : state_(std::move(state)) {}

namespace {

RecordsetState& S(const std::unique_ptr<RecordsetState>& p) {
  if (!p) Throw(Common::kObjectInvalid, QStringLiteral("the recordset is not open"));
  p->c();
  if (p->keyset && p->keyset->touched && !p->keyset->touched->rowids.empty()) TakeInTouched(*p);
  return *p;
}

// A move forgets the row read before it; the table cursor may read the new one as it moves.
void FirstRow(RecordsetState& s) {
  Invalidate(s);
  if (s.dynaset()) {
    s.pos = -1;
    for (qint64 p = 0; p < s.keyset->size(); ++p)
      if (!s.keyset->dead(p)) {
        s.pos = p;
        break;
      }
  } else {
    TableCursor cur(s);
    if (!cur.edge(true)) s.place = RecordsetState::Place::Bof;
  }
}

// A dynaset's state before its rows are selected.
std::unique_ptr<RecordsetState> DynasetState(const std::shared_ptr<Connection>& c, std::shared_ptr<const TableInfo> table,
                                             const QString& where, bool whereUsesNow, const QList<JetSql::SortKey>& order,
                                             const QList<JetSql::SelectItem>& items, RecordsetType type) {
  auto s = std::make_unique<RecordsetState>();
  s->conn = c;
  s->type = type;
  s->table = std::move(table);
  s->where = where;
  s->whereUsesNow = whereUsesNow;
  s->order = order;
  s->items = items;
  s->readOnly = c->readOnly || type == RecordsetType::Snapshot;
  Setup(*s);
  return s;
}

std::unique_ptr<RecordsetState> NewDynaset(const std::shared_ptr<Connection>& c, std::shared_ptr<const TableInfo> table,
                                           const QString& where, bool whereUsesNow, const QList<JetSql::SortKey>& order,
                                           const QList<JetSql::SelectItem>& items, RecordsetType type) {
  auto s = DynasetState(c, std::move(table), where, whereUsesNow, order, items, type);
  BuildKeyset(*s);
  FirstRow(*s);
  return s;
}

}  // namespace

Recordset Database::OpenRecordset(const QString& source, RecordsetType type) const {
  if (!connection_) Throw(Common::kObjectInvalid, QStringLiteral("no database"));
  Connection& c = *connection_;
  c.check();
  const QString text = source.trimmed();
  if (text.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) &&
      (text.size() == 6 || !text[6].isLetterOrNumber())) {
    if (type == RecordsetType::Table) Throw(Common::kInvalidOperation, QStringLiteral("a table recordset of an SQL text"));
    const JetSql::Select sel = JetSql::TranslateSelect(text, c.resolver());
    if (!sel.translation.ok) detail::RaiseTranslation(sel.translation, false);
    if (sel.translation.parameterCount > 0) Throw(Common::kTooFewParameters, text);
    return Recordset(NewDynaset(connection_, c.table(sel.table), sel.translation.sql, sel.translation.usesNow,
                                sel.orderBy, sel.items, type));
  }
  QString name = text;
  if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']'))) name = name.mid(1, name.size() - 2);
  auto table = c.table(name);
  if (type != RecordsetType::Table)
    return Recordset(NewDynaset(connection_, table, {}, false, {}, AllColumns(*table), type));
  auto s = std::make_unique<RecordsetState>();
  s->conn = connection_;
  s->type = RecordsetType::Table;
  s->table = table;
  s->items = AllColumns(*table);
  s->readOnly = c.readOnly;
  Setup(*s);
  TableCursor::Prepare(*s);
  FirstRow(*s);
  return Recordset(std::move(s));
}

bool Recordset::isOpen() const { return state_ && state_->conn && state_->conn->db; }

void Recordset::Close() { state_.reset(); }

RecordsetType Recordset::type() const { return S(state_).type; }
QString Recordset::tableName() const { return S(state_).table->name; }

int Recordset::FieldCount() const { return int(S(state_).fields.size()); }

const FieldInfo& Recordset::Field(int ordinal) const {
  const RecordsetState& s = S(state_);
  if (ordinal < 0 || ordinal >= s.fields.size()) Throw(Common::kFieldNotFound, QString::number(ordinal));
  return s.fields[ordinal];
}

const FieldInfo& Recordset::Field(const QString& name) const {
  const RecordsetState& s = S(state_);
  const int ordinal = s.ordinals.value(name.toLower(), -1);
  if (ordinal < 0) Throw(Common::kFieldNotFound, name);
  return s.fields[ordinal];
}

int Recordset::FieldOrdinal(const QString& name) const { return S(state_).ordinals.value(name.toLower(), -1); }

QVariant Recordset::Value(int ordinal) const {
  const RecordsetState& s = S(state_);
  if (ordinal < 0 || ordinal >= s.fields.size()) Throw(Common::kFieldNotFound, QString::number(ordinal));
  if (s.mode != EditMode::None) return s.pending[ordinal];
  if (!s.readSinceSeek[size_t(ordinal)]) {
    s.readSinceSeek[size_t(ordinal)] = true;
    s.readList.append(ordinal);
  }
  return LoadRow(s, ordinal).value(ordinal, s.fields[ordinal].type);
}

QVariant Recordset::Value(const QString& name) const {
  const int ordinal = FieldOrdinal(name);
  if (ordinal < 0) Throw(Common::kFieldNotFound, name);
  return Value(ordinal);
}

void Recordset::SetValue(int ordinal, const QVariant& value) {
  RecordsetState& s = S(state_);
  if (ordinal < 0 || ordinal >= s.fields.size()) Throw(Common::kFieldNotFound, QString::number(ordinal));
  if (s.mode == EditMode::None) Throw(Common::kUpdateWithoutAddNewOrEdit);
  const FieldInfo& f = s.fields[ordinal];
  if (!f.updatable) Throw(Common::kFieldCannotBeUpdated, f.name);
  s.pending[ordinal] = Convert(f, value);
  s.dirty[size_t(ordinal)] = true;
}

void Recordset::SetValue(const QString& name, const QVariant& value) {
  const int ordinal = FieldOrdinal(name);
  if (ordinal < 0) Throw(Common::kFieldNotFound, name);
  SetValue(ordinal, value);
}

bool Recordset::Bof() const {
  const RecordsetState& s = S(state_);
  if (s.dynaset()) return s.pos < 0 || s.keyset->live() == 0;
  using P = RecordsetState::Place;
  if (s.place == P::Row) return false;
  return s.place == P::Bof || RecordCount() == 0;
}

bool Recordset::Eof() const {
  const RecordsetState& s = S(state_);
  if (s.dynaset()) return s.pos >= s.keyset->size() || s.keyset->live() == 0;
  using P = RecordsetState::Place;
  if (s.place == P::Row) return false;
  return s.place == P::Eof || RecordCount() == 0;
}

qint64 Recordset::RecordCount() const {
  RecordsetState& s = S(state_);
  if (s.dynaset()) return s.keyset->live();
  const qint64 stamp = s.conn->freshStamp();
  if (stamp != s.countStamp) {
    Statement st = s.c().prepare(QStringLiteral("SELECT count(*) FROM %1").arg(Q(s.table->name)));
    s.count = st.step() ? sqlite3_column_int64(st.get(), 0) : 0;
    s.countStamp = stamp;
  }
  return s.count;
}

qint64 Recordset::AbsolutePosition() const {
  const RecordsetState& s = S(state_);
  if (!s.dynaset()) Throw(Common::kOperationNotSupported, QStringLiteral("AbsolutePosition of a table recordset"));
  if (!HasCurrent(s) || s.keyset->dead(s.pos)) return -1;
  return s.keyset->rank(s.pos);
}

void Recordset::SetAbsolutePosition(qint64 position) {
  RecordsetState& s = S(state_);
  if (!s.dynaset()) Throw(Common::kOperationNotSupported, QStringLiteral("AbsolutePosition of a table recordset"));
  if (position < 0 || position >= s.keyset->live()) Throw(Common::kInvalidArgument, QString::number(position));
  DropEdit(s);
  s.pos = s.keyset->select(position);
  Invalidate(s);
}

void Recordset::MoveFirst() {
  RecordsetState& s = S(state_);
  DropEdit(s);
  if (RecordCount() == 0) Throw(Common::kNoCurrentRecord);
  FirstRow(s);
  if (!HasCurrent(s)) Throw(Common::kNoCurrentRecord);
}

void Recordset::MoveLast() {
  RecordsetState& s = S(state_);
  DropEdit(s);
  if (RecordCount() == 0) Throw(Common::kNoCurrentRecord);
  Invalidate(s);
  if (s.dynaset()) {
    for (qint64 p = s.keyset->size() - 1; p >= 0; --p)
      if (!s.keyset->dead(p)) {
        s.pos = p;
        break;
      }
  } else {
    TableCursor cur(s);
    if (!cur.edge(false)) Throw(Common::kNoCurrentRecord);
  }
}

namespace {

// One row on, skipping rows deleted through the recordset.
void StepOnce(RecordsetState& s, bool forward) {
  DropEdit(s);
  Invalidate(s);
  if (s.dynaset()) {
    const int d = forward ? 1 : -1;
    qint64 p = std::min(s.pos, s.keyset->size()) + d;
    while (p >= 0 && p < s.keyset->size() && s.keyset->dead(p)) p += d;
    s.pos = p >= s.keyset->size() ? RecordsetState::kAfterLast : p;
  } else {
    using P = RecordsetState::Place;
    TableCursor cur(s);
    const bool fromEdge = s.place == (forward ? P::Bof : P::Eof);
    const bool found = fromEdge ? cur.edge(forward) : cur.step(forward);
    if (!found) s.place = forward ? P::Eof : P::Bof;
  }
}

}  // namespace

void Recordset::MoveNext() {
  RecordsetState& s = S(state_);
  if (Eof()) Throw(Common::kNoCurrentRecord);
  StepOnce(s, true);
}

void Recordset::MovePrevious() {
  RecordsetState& s = S(state_);
  if (Bof()) Throw(Common::kNoCurrentRecord);
  StepOnce(s, false);
}

void Recordset::Move(qint64 rows) {
  RecordsetState& s = S(state_);
  if (!HasCurrent(s)) Throw(Common::kNoCurrentRecord);
  DropEdit(s);
  if (rows == 0) return;
  if (s.dynaset()) {
    const qint64 rank = s.keyset->rank(s.pos) + (s.keyset->dead(s.pos) && rows > 0 ? rows - 1 : rows);
    if (rank < 0) s.pos = -1;
    else if (rank >= s.keyset->live()) s.pos = RecordsetState::kAfterLast;
    else s.pos = s.keyset->select(rank);
    Invalidate(s);
    return;
  }
  for (qint64 k = 0; k < std::llabs(rows) && HasCurrent(s); ++k) rows > 0 ? MoveNext() : MovePrevious();
}

namespace {

// The criteria, and the condition when there is one, each translated by
// itself and joined as SQL: a condition that is not one whole expression is
// refused, and no text of it can reach into the criteria.
Criteria Translate(const RecordsetState& s, const QString& criteria, const QString& condition) {
  Criteria cr = Translate(s, criteria);
  if (condition.isNull()) return cr;
  const Criteria own = Translate(s, condition);
  if (own.parameters != 0)
    Throw(Common::kTooFewParameters, QStringLiteral("a condition takes no parameters: ") + condition);
  if (own.sql.trimmed().isEmpty()) Throw(Common::kSyntaxErrorInQuery, QStringLiteral("an empty condition"));
  cr.sql = QLatin1Char('(') + cr.sql + QStringLiteral(") AND (") + own.sql + QLatin1Char(')');
  return cr;
}

bool Find(RecordsetState& s, FindKind kind, const QString& criteria, const QVariantList& params,
          const QString& condition = QString()) {
  const Criteria cr = Translate(s, criteria, condition);
  if (cr.parameters != params.size())
    Throw(Common::kTooFewParameters, QStringLiteral("%1 parameters expected").arg(cr.parameters));
  DropEdit(s);
  if (!s.dynaset()) {
    TableCursor cur(s);
    using P = RecordsetState::Place;
    const bool forward = kind == FindKind::First || kind == FindKind::Next;
    const bool fromEdge = kind == FindKind::First || kind == FindKind::Last ||
                          (kind == FindKind::Next && s.place == P::Bof) ||
                          (kind == FindKind::Previous && s.place == P::Eof);
    if ((kind == FindKind::Next && s.place == P::Eof) || (kind == FindKind::Previous && s.place == P::Bof)) {
      s.noMatch = true;
      return false;
    }
    // The cursor moves only on a match.
    const bool found = fromEdge ? cur.edge(forward, cr.sql, params) : cur.step(forward, cr.sql, params);
    s.noMatch = !found;
    return found;
  }
  // The rows that qualify, wherever they stand; the set decides which comes
  // first. The fields read after the previous search come along, so a search
  // and the reads that follow it take one statement.
  const QString memoKey = condition.isNull() ? criteria : criteria + QChar(0) + condition;
  if (s.findMemos.size() > 64 && !s.findMemos.contains(memoKey)) s.findMemos.clear();
  detail::FindMemo& fm = s.findMemos[memoKey];
  // Plain fields only: a computed one may hold parameters of its own.
  QList<int> read;
  for (int f : std::as_const(s.readList))
    if (s.items[f].column >= 0) read.append(f);
  const bool sameFields = read == fm.fields || (read.size() > 8 && fm.fields.isEmpty());
  QString sql;
  if (!sameFields || !s.conn->holds(fm.memo)) {
    fm.fields = read.size() > 8 ? QList<int>() : read;
    fm.memo = {};
    QString cols = QStringLiteral("rowid");
    for (int f : std::as_const(fm.fields)) cols += QStringLiteral(", ") + s.items[f].sql;
    sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(cols, Q(s.table->name), cr.sql);
  }
  for (int f : std::as_const(s.readList)) s.readSinceSeek[size_t(f)] = false;
  s.readList.clear();
  Statement st = s.c().prepareGuarded(sql, s.table->name, &fm.memo);
  st.bindParameters(params);
  const Keyset& ks = *s.keyset;
  qint64 best = -1;
  const qint64 here = s.pos;
  RawRow found;
  while (st.step()) {
    const qint64 p = ks.positionOf(sqlite3_column_int64(st.get(), 0));
    if (p < 0 || ks.dead(p)) continue;
    bool better = false;
    switch (kind) {
      case FindKind::First: better = best < 0 || p < best; break;
      case FindKind::Last: better = p > best; break;
      case FindKind::Next: better = p > here && (best < 0 || p < best); break;
      case FindKind::Previous: better = p < here && p > best; break;
    }
    if (!better) continue;
    best = p;
    if (!fm.fields.isEmpty()) {
      found.clear(int(s.fields.size()));
      for (int j = 0; j < fm.fields.size(); ++j) found.readCell(st.get(), 1 + j, fm.fields[j]);
    }
  }
  s.noMatch = best < 0;
  if (best >= 0) {
    s.pos = best;
    Invalidate(s);
    if (!fm.fields.isEmpty()) {
      s.row = std::move(found);
      s.rowLoaded = true;
      s.loadedRowid = ks.rowid(best);
      s.rowStamp = s.conn->stamp();
    }
  }
  return best >= 0;
}

}  // namespace

bool Recordset::FindFirst(const QString& criteria, const QVariantList& parameters) {
  return Find(S(state_), FindKind::First, criteria, parameters);
}
bool Recordset::FindFirst(const QString& criteria, const QVariantList& parameters, const QString& condition) {
  return Find(S(state_), FindKind::First, criteria, parameters, condition.isNull() ? QStringLiteral("") : condition);
}
bool Recordset::FindLast(const QString& criteria, const QVariantList& parameters) {
  return Find(S(state_), FindKind::Last, criteria, parameters);
}
bool Recordset::FindNext(const QString& criteria, const QVariantList& parameters) {
  return Find(S(state_), FindKind::Next, criteria, parameters);
}
bool Recordset::FindPrevious(const QString& criteria, const QVariantList& parameters) {
  return Find(S(state_), FindKind::Previous, criteria, parameters);
}
bool Recordset::NoMatch() const { return S(state_).noMatch; }

QString Recordset::Index() const { return S(state_).indexName; }

void Recordset::SetIndex(const QString& name) {
  RecordsetState& s = S(state_);
  if (s.dynaset()) Throw(Common::kOperationNotSupported, QStringLiteral("Index of a dynaset"));
  DropEdit(s);
  QList<JetSql::SortKey> keys;
  QString found;
  if (!name.isEmpty()) {
    for (const IndexDef& ix : s.table->indexes)
      if (ix.name.compare(name, Qt::CaseInsensitive) == 0) {
        found = ix.name;
        for (const IndexField& f : ix.fields) {
          const int ordinal = s.table->ordinal(f.name);
          keys.append({s.table->fields[ordinal].name, s.table->fields[ordinal].type, f.descending});
        }
      }
    if (found.isEmpty()) Throw(Common::kNotAnIndex, name);
  }
  s.indexName = found;
  s.indexKeys = keys;
  TableCursor::Prepare(s);
  FirstRow(s);
}

void Recordset::SetMoveFields(const QList<int>& ordinals) {
  RecordsetState& s = S(state_);
  if (s.dynaset()) Throw(Common::kOperationNotSupported, QStringLiteral("move fields of a dynaset"));
  for (int f : ordinals)
    if (f < 0 || f >= s.fields.size()) Throw(Common::kFieldNotFound, QString::number(f));
  s.moveFields = ordinals;
  TableCursor::Prepare(s);
}

bool Recordset::Seek(const QString& comparison, const QVariantList& keys) {
  RecordsetState& s = S(state_);
  if (s.dynaset()) Throw(Common::kOperationNotSupported, QStringLiteral("Seek on a dynaset"));
  if (s.indexKeys.isEmpty()) Throw(Common::kNoCurrentIndex);
  const QString op = comparison.trimmed();
  const bool known = op == QLatin1String("=") || op == QLatin1String(">=") || op == QLatin1String(">") ||
                     op == QLatin1String("<=") || op == QLatin1String("<");
  if (!known || keys.isEmpty() || keys.size() > s.indexKeys.size()) Throw(Common::kInvalidArgument, comparison);
  DropEdit(s);
  QVariantList converted;
  converted.reserve(keys.size());
  for (int i = 0; i < keys.size(); ++i) {
    const FieldInfo& f = s.indexFields[i];
    const int t = keys[i].typeId();
    const bool ready = (IsTextType(f.type) && t == QMetaType::QString) ||
                       (f.type == FieldType::Long && t == QMetaType::Int);
    converted.append(ready ? keys[i] : Convert(f, keys[i]));
  }
  // The cursor moves only on a match.
  const bool found = TableCursor(s).seek(op, converted);
  s.noMatch = !found;
  return found;
}

Bookmark Recordset::GetBookmark() const { return CurrentRowid(S(state_)); }

void Recordset::SetBookmark(Bookmark bookmark) {
  RecordsetState& s = S(state_);
  DropEdit(s);
  if (s.dynaset()) {
    const qint64 p = s.keyset->positionOf(bookmark);
    if (p < 0) Throw(Common::kInvalidBookmark, QString::number(bookmark));
    s.pos = p;
    Invalidate(s);
  } else {
    TableCursor cur(s);
    if (!cur.at(bookmark)) Throw(Common::kInvalidBookmark, QString::number(bookmark));
  }
}

Bookmark Recordset::LastModified() const {
  const RecordsetState& s = S(state_);
  if (s.lastModified < 0) Throw(Common::kNoCurrentRecord, QStringLiteral("nothing written yet"));
  return s.lastModified;
}

void Recordset::AddNew() {
  RecordsetState& s = S(state_);
  if (s.readOnly) Throw(Common::kDatabaseReadOnly);
  DropEdit(s);
  s.pending = QVariantList(s.fields.size());
  s.dirty.assign(size_t(s.fields.size()), false);
  s.mode = EditMode::Add;
}

void Recordset::Edit() {
  RecordsetState& s = S(state_);
  if (s.readOnly) Throw(Common::kDatabaseReadOnly);
  const QVariantList row = RowValues(s);
  DropEdit(s);
  s.pending = row;
  s.dirty.assign(size_t(s.fields.size()), false);
  s.editRowid = CurrentRowid(s);
  s.mode = EditMode::Edit;
}

void Recordset::Update() {
  RecordsetState& s = S(state_);
  if (s.mode == EditMode::None) Throw(Common::kUpdateWithoutAddNewOrEdit);
  Connection& c = s.c();
  const bool adding = s.mode == EditMode::Add;
  // The statement depends only on which fields are written; it is kept by that.
  QByteArray shape(1, adding ? 'a' : 'e');
  shape.reserve(qsizetype(s.fields.size()) + 1);
  int written = 0;
  for (int i = 0; i < s.fields.size(); ++i) {
    const bool isNull = !s.pending[i].isValid();
    if (isNull && s.fields[i].required && (adding || s.dirty[size_t(i)]))
      Throw(Common::kFieldRequired, s.fields[i].name);
    shape.append(s.dirty[size_t(i)] ? '1' : '0');
    written += s.dirty[size_t(i)] ? 1 : 0;
  }
  if (!adding && written == 0) {
    s.lastModified = s.editRowid;
    DropEdit(s);
    return;
  }
  detail::StatementMemo& memo = s.writeMemos[shape];
  QString sql;
  if (!c.holds(memo)) {
    QStringList cols, marks;
    for (int i = 0; i < s.fields.size(); ++i)
      if (s.dirty[size_t(i)]) {
        cols.append(s.quotedColumns[i]);
        marks.append(QStringLiteral("?%1").arg(marks.size() + 1));
      }
    if (adding && cols.isEmpty()) {
      sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(Q(s.table->name));
    } else if (adding) {
      sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(Q(s.table->name), cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    } else {
      QStringList sets;
      for (int k = 0; k < cols.size(); ++k) sets.append(cols[k] + QStringLiteral(" = ") + marks[k]);
      sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                .arg(Q(s.table->name), sets.join(QStringLiteral(", ")))
                .arg(cols.size() + 1);
    }
  }
  Statement st = c.prepare(sql, &memo);
  int k = 0;
  for (int i = 0; i < s.fields.size(); ++i)
    if (s.dirty[size_t(i)]) st.bind(++k, s.pending[i]);
  if (!adding) st.bind(k + 1, s.editRowid);
  st.step();
  if (adding) {
    const qint64 rowid = sqlite3_last_insert_rowid(c.db);
    c.wrote();
    s.lastModified = rowid;
    if (s.dynaset()) s.keyset->append(rowid);
  } else {
    if (sqlite3_changes(c.db) == 0) Throw(Common::kRecordIsDeleted);
    c.wrote();
    s.lastModified = s.editRowid;
    if (!s.dynaset() && s.place == RecordsetState::Place::Row && s.rowid == s.editRowid) {
      // The index fields may have changed; the cursor follows the row.
      TableCursor cur(s);
      cur.at(s.editRowid);
    }
  }
  DropEdit(s);
  Invalidate(s);
}

void Recordset::CancelUpdate() {
  RecordsetState& s = S(state_);
  if (s.mode == EditMode::None) Throw(Common::kUpdateWithoutAddNewOrEdit);
  DropEdit(s);
}

void Recordset::Delete() {
  RecordsetState& s = S(state_);
  if (s.readOnly) Throw(Common::kDatabaseReadOnly);
  const qint64 rowid = CurrentRowid(s);
  if (CurrentDeleted(s)) Throw(Common::kRecordIsDeleted);
  DropEdit(s);
  Connection& c = s.c();
  Statement st = c.prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(Q(s.table->name)));
  st.bind(1, rowid);
  st.step();
  if (sqlite3_changes(c.db) == 0) Throw(Common::kRecordIsDeleted);
  c.wrote();
  if (s.dynaset()) s.keyset->kill(s.pos);
  else s.rowGone = true;
  Invalidate(s);
}

EditMode Recordset::editMode() const { return S(state_).mode; }

QString Recordset::Filter() const { return S(state_).filter; }
void Recordset::SetFilter(const QString& filter) { S(state_).filter = filter; }
QString Recordset::Sort() const { return S(state_).sort; }
void Recordset::SetSort(const QString& sort) { S(state_).sort = sort; }

namespace {

// The state of the dynaset a recordset opens: its Filter and Sort applied to its source, rows not yet selected.
std::unique_ptr<RecordsetState> OpenedState(const RecordsetState& s, RecordsetType type) {
  if (type == RecordsetType::Table) Throw(Common::kInvalidOperation, QStringLiteral("a table recordset from a recordset"));
  QString where = s.where;
  bool usesNow = s.whereUsesNow;
  if (!s.filter.trimmed().isEmpty()) {
    const JetSql::Translation t = JetSql::TranslateCondition(s.filter, s.table->schema, s.conn->resolver());
    if (!t.ok) detail::RaiseTranslation(t, false);
    if (t.parameterCount > 0) Throw(Common::kTooFewParameters, s.filter);
    where = Conj({s.where, t.sql});
    usesNow = usesNow || t.usesNow;
  }
  QList<JetSql::SortKey> order = s.dynaset() ? s.order : s.indexKeys;
  if (!s.sort.trimmed().isEmpty()) {
    JetSql::Translation error;
    const auto keys = JetSql::ParseSort(s.sort, s.table->schema, &error);
    if (!keys) detail::RaiseTranslation(error, false);
    order = *keys;
  }
  return DynasetState(s.conn, s.table, where, usesNow, order, s.items, type);
}

// What a background selection hands back to the thread that asked.
struct SelectedRows {
  std::shared_ptr<Keyset> rows;
  int error = 0;
};

SelectedRows SelectOnOwnConnection(const QString& path, const QString& sql, const QString& table) {
  SelectedRows out;
  try {
    const std::shared_ptr<Connection> own = detail::ConnectForReading(path);
    out.rows = SelectKeyset(*own, sql, table);
  } catch (const Common::RuntimeError& e) {
    out.error = e.number();
  } catch (...) {
    out.error = Common::kObjectInvalid;
  }
  if (out.error) out.rows.reset();
  return out;
}

}  // namespace

Recordset Recordset::OpenRecordset(RecordsetType type) const {
  std::unique_ptr<RecordsetState> opened = OpenedState(S(state_), type);
  BuildKeyset(*opened);
  FirstRow(*opened);
  return Recordset(std::move(opened));
}

namespace {

// Hands selected rows to the thread of the context it lives under. The
// worker posts to it only while it exists: its end and the post exclude each
// other, and a posted hand-over dies with it.
class Courier : public QObject {
 public:
  struct Link {
    std::mutex m;
    Courier* courier = nullptr;
  };
  using Complete = std::function<void(const SelectedRows&)>;

  Courier(QObject* context, Complete complete) : QObject(context), complete_(std::move(complete)) {
    link_->courier = this;
  }
  ~Courier() override {
    std::lock_guard<std::mutex> lock(link_->m);
    link_->courier = nullptr;
  }
  std::shared_ptr<Link> link() const { return link_; }

  static void Post(const std::shared_ptr<Link>& link, SelectedRows rows) {
    std::lock_guard<std::mutex> lock(link->m);
    if (!link->courier) return;
    Courier* c = link->courier;
    QMetaObject::invokeMethod(c, [c, rows] {
      c->deleteLater();
      c->complete_(rows);
    }, Qt::QueuedConnection);
  }

 private:
  Complete complete_;
  std::shared_ptr<Link> link_ = std::make_shared<Link>();
};

}  // namespace

void Recordset::OpenRecordsetInBackground(QObject* context, std::function<void(Recordset, int)> ready) const {
  std::shared_ptr<RecordsetState> opened = OpenedState(S(state_), RecordsetType::Dynaset);
  Connection& c = opened->c();
  const qint64 stamp = c.freshStamp();
  // The rows are handed over, and the dynaset completed, on this thread.
  auto* courier = new Courier(context, [opened, ready, stamp](const SelectedRows& selected) {
    if (selected.error || !opened->conn->db) {
      ready(Recordset(), selected.error ? selected.error : int(Common::kObjectInvalid));
      return;
    }
    auto s = std::make_unique<RecordsetState>(std::move(*opened));
    AdoptKeyset(*s, selected.rows, stamp);
    FirstRow(*s);
    ready(Recordset(std::move(s)), 0);
  });
  const QString sql = KeysetSql(*opened, KeysetOrder(*opened)), table = opened->table->name, path = c.path;
  // What this connection has not committed, another cannot see; an
  // exclusive file admits no other connection.
  if (c.transactionDepth > 0 || c.exclusive) {
    SelectedRows selected;
    try {
      selected.rows = SelectKeyset(c, sql, table);
    } catch (const Common::RuntimeError& e) {
      selected.error = e.number();
    }
    Courier::Post(courier->link(), selected);
    return;
  }
  QThreadPool::globalInstance()->start(
      [link = courier->link(), path, sql, table] { Courier::Post(link, SelectOnOwnConnection(path, sql, table)); });
}

Recordset Recordset::Clone() const {
  // Same rows, same fields; no current row, nothing pending.
  auto c = std::make_unique<RecordsetState>(S(state_));
  c->pos = -1;
  c->place = RecordsetState::Place::Bof;
  c->rowGone = false;
  c->rowLoaded = false;
  c->lastModified = -1;
  c->noMatch = false;
  DropEdit(*c);
  return Recordset(std::move(c));
}

void Recordset::Requery() {
  RecordsetState& s = S(state_);
  DropEdit(s);
  // A file that nothing has changed since gives the same rows again.
  if (s.dynaset() && (s.whereUsesNow || s.c().freshStamp() != s.keysetStamp)) BuildKeyset(s);
  s.countStamp = -1;
  FirstRow(s);
}

void Recordset::FollowTableWrites() {
  RecordsetState& s = S(state_);
  if (!s.dynaset()) return;  // a table recordset shows the table live
  s.follows = true;
  Follow(s, *s.keyset);
}

void Recordset::ReadRows(const QList<int>& ordinals, const std::function<void(const QVariantList&)>& row) const {
  const RecordsetState& s = S(state_);
  QStringList cols;
  for (int k : ordinals) {
    if (k < 0 || k >= s.items.size()) Throw(Common::kFieldNotFound, QString::number(k));
    cols.append(s.items[k].sql);
  }
  const QString sql = QStringLiteral("SELECT %1 FROM %2%3")
                          .arg(cols.join(QStringLiteral(", ")), Q(s.table->name), Where({s.dynaset() ? s.where : QString()}));
  Statement st = s.c().prepareGuarded(sql, s.table->name);
  st.bindParameters({});
  RawRow raw;
  QVariantList values;
  const int n = int(ordinals.size());
  while (st.step()) {
    raw.clear(n);
    values.clear();
    for (int j = 0; j < n; ++j) {
      raw.readCell(st.get(), j, j);
      values.append(raw.value(j, s.fields[ordinals[j]].type));
    }
    row(values);
  }
}

}  // namespace Jet
