/*
 * Serves the spot grid from a private clone of the display recordset, so moving it to read a row
 * leaves the shared recordset where it is. A cell request goes from data to load, which answers
 * from the cache or reads a block of rows through read; colours take a separate path through the
 * style provider. The const methods move cursor_ and fill the caches, so they must all run on one
 * thread. Until rebind has succeeded the cursor is closed and the model counts as empty. Failed
 * reads are caught here and come back as a null row, -1 or 0.
 */
#include "filters/SpotDisplayModel.h"

#include "platform/Database.h"
#include "platform/DateValue.h"
#include "platform/Transaction.h"
#include "spotdb/SpotDatabaseStore.h"
#include "spotdb/SpotFields.h"

#include <QThreadPool>

namespace {

// Row::text returns a reference, so an ordinal out of range needs a string that outlives the call.
const QString kEmpty;

// A field's value as text, as the store's field reader writes it.
QString fieldText(const QVariant& v, int field) {
  if (!v.isValid() || v.isNull()) return {};
  switch (static_cast<Jet::FieldType>(SpotDatabaseModule::SpotFieldType(field))) {
    case Jet::FieldType::DateTime: return DateValue::ToText(v.toDouble());
    case Jet::FieldType::Double:
    // Fifteen significant digits write the double 0.1 as 0.1; seventeen would give
    // 0.10000000000000001.
    case Jet::FieldType::Single: return QString::number(v.toDouble(), 'g', 15);
    default: return v.toString();
  }
}

}  // namespace

const QString& SpotDisplayModel::Row::text(int field) const {
  return field >= 0 && field < fields.size() ? fields[field] : kEmpty;
}

SpotDisplayModel::SpotDisplayModel(QObject* parent) : QAbstractTableModel(parent) {}

// Everything that can throw after the reset begins is inside the try, so endResetModel is reached
// even on failure. A failure halfway leaves ordinals_ short, which does no harm: the cursor is
// then closed, entryCount gives 0 and read is not reached. Captions and the style provider outlive
// the rebind.
void SpotDisplayModel::rebind() {
  beginResetModel();
  dropRows();
  try {
    cursor_.Close();
    Jet::Recordset& display = SpotDatabaseModule::SpotDisplayRecordset();
    ordinals_.clear();
    if (SpotDatabaseModule::SpotDatabaseOpen() && display.isOpen()) {
      cursor_ = display.Clone();
      for (int f = 0; f < SpotDatabaseModule::kSpotFieldCount; ++f)
        ordinals_.push_back(cursor_.FieldOrdinal(SpotDatabaseModule::SpotFieldName(f)));
    } else {
      cursor_ = Jet::Recordset();
    }
  } catch (...) {
    cursor_ = Jet::Recordset();
  }
  endResetModel();
}

// Rows handed out earlier stay valid, since their holders share ownership; only the cache lets go
// of them.
void SpotDisplayModel::dropRows() const {
  positions_.clear();
  styles_.clear();
  if (cache_.size() <= kReadRows) {
    cache_.clear();
    return;
  }
  // A full cache holds thousands of rows of a hundred texts each: they are
  // freed on a thread of the pool, not on the one the grid paints on.
  auto rows = std::make_shared<QHash<int, std::shared_ptr<const Row>>>();
  rows->swap(cache_);
  QThreadPool::globalInstance()->start([rows = std::move(rows)]() mutable { rows.reset(); });
}

// The rows are announced as changed, without a model reset, so a view keeps its selection. This
// suits changed values only: when the set or order of entries changes, rebind is needed.
void SpotDisplayModel::refreshRows() {
  dropRows();
  const int rows = rowCount();
  if (rows > 0) Q_EMIT dataChanged(index(0, 0), index(rows - 1, columnCount() - 1));
}

void SpotDisplayModel::setStyleProvider(StyleProvider provider) {
  style_ = std::move(provider);
  styles_.clear();
}

// The provider is called before the insert because it may read rows itself, and a full cache then
// empties styles_ too. For the same reason a row's colours can be asked for again before the next
// refresh.
SpotDisplayModel::Colours SpotDisplayModel::colours(int position) const {
  const auto hit = styles_.constFind(position);
  if (hit != styles_.cend()) return *hit;
  const Colours c = style_ ? style_(position) : Colours{};
  styles_.insert(position, c);
  return c;
}

int SpotDisplayModel::entryCount() const {
  try {
    return cursor_.isOpen() ? int(cursor_.RecordCount()) : 0;
  } catch (...) {
    return 0;
  }
}

// Positions count from 0 and must be below entryCount. A field the cursor lacks has a negative
// ordinal and stays empty text. A failed row is not cached, so the next request tries it again.
std::shared_ptr<const SpotDisplayModel::Row> SpotDisplayModel::read(int position) const {
  try {
    cursor_.SetAbsolutePosition(position);
    auto row = std::make_shared<Row>();
    row->fields.resize(SpotDatabaseModule::kSpotFieldCount);
    for (int f = 0; f < SpotDatabaseModule::kSpotFieldCount; ++f)
      if (ordinals_[size_t(f)] >= 0) row->fields[f] = fieldText(cursor_.Value(ordinals_[size_t(f)]), f);
    row->bookmark = cursor_.GetBookmark();
    cache_.insert(position, row);
    positions_.insert(row->bookmark, position);
    return row;
  } catch (...) {
    return nullptr;
  }
}

std::shared_ptr<const SpotDisplayModel::Row> SpotDisplayModel::load(int position) const {
  const int count = entryCount();
  if (position < 0 || position >= count) return nullptr;
  const auto hit = cache_.constFind(position);
  if (hit != cache_.cend()) return *hit;
  // The whole cache is dropped when another block might not fit: at 1984 rows 64 more make exactly
  // 2048 and are let in, at 2048 the cache is emptied first.
  if (cache_.size() + kReadRows > kCacheRows) dropRows();
  // The screen asks for its rows one after another: the run around this one
  // is read at once, under one read lock of the file instead of one each.
  const int first = position / kReadRows * kReadRows, last = std::min(count, first + kReadRows);
  std::shared_ptr<const Row> wanted;
  try {
    Jet::Transaction together(SpotDatabaseModule::SpotDatabase(), Jet::Transaction::Mode::Read);
    for (int p = first; p < last; ++p)
      if (p == position) wanted = read(p);
      else if (!cache_.contains(p)) read(p);
    together.Commit();
  } catch (...) {
  }
  // If the transaction could not start, or the row failed inside it, the wanted row is tried once
  // more by itself.
  return wanted ? wanted : read(position);
}

std::shared_ptr<const SpotDisplayModel::Row> SpotDisplayModel::rowAt(int position) const { return load(position); }

// The lookup may leave cursor_ on another row; read sets the position afresh each time, so nothing
// depends on where it stands.
int SpotDisplayModel::positionOfBookmark(Jet::Bookmark bookmark) const {
  const auto hit = positions_.constFind(bookmark);
  if (hit != positions_.cend()) return *hit;
  try {
    if (!cursor_.isOpen()) return -1;
    cursor_.SetBookmark(bookmark);
    return int(cursor_.AbsolutePosition());
  } catch (...) {
    return -1;
  }
}

std::shared_ptr<const SpotDisplayModel::Row> SpotDisplayModel::rowOfBookmark(Jet::Bookmark bookmark) const {
  const int position = positionOfBookmark(bookmark);
  return position < 0 ? nullptr : load(position);
}

// Seeks the Index value in the Spots table, then looks for that record's bookmark in the display.
// This relies on a record having the same bookmark in both.
int SpotDisplayModel::positionOfIndex(std::int32_t index) const {
  try {
    if (!cursor_.isOpen() || !SpotDatabaseModule::SpotDatabaseOpen()) return -1;
    Jet::Recordset table = SpotDatabaseModule::SpotDatabase().OpenRecordset(QStringLiteral("Spots"), Jet::RecordsetType::Table);
    table.SetIndex(QStringLiteral("Index"));
    if (!table.Seek(QStringLiteral("="), {index})) return -1;
    return positionOfBookmark(table.GetBookmark());
  } catch (...) {
    return -1;
  }
}

int SpotDisplayModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : entryCount(); }

int SpotDisplayModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : SpotDatabaseModule::kSpotFieldCount;
}

QVariant SpotDisplayModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::DisplayRole) {
    const auto row = load(index.row());
    return row ? QVariant(row->text(index.column())) : QVariant();
  }
  if ((role == Qt::ForegroundRole || role == Qt::BackgroundRole) && style_) {
    const Colours c = colours(index.row());
    const QColor& colour = role == Qt::ForegroundRole ? c.fore : c.back;
    return colour.isValid() ? QVariant(colour) : QVariant();
  }
  return {};
}

QVariant SpotDisplayModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) return captions_.value(section, SpotDatabaseModule::SpotFieldName(section));
  return {};  // a row's selector is a plain button: clicked, it selects; rested on, it explains
}

bool SpotDisplayModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
  // EditRole is accepted because it is Qt's default role for this call; the caption is stored once
  // and served under DisplayRole.
  if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole) || section < 0 || section >= columnCount()) return false;
  captions_.insert(section, value.toString());
  Q_EMIT headerDataChanged(orientation, section, section);
  return true;
}

SpotDisplayModel& DisplayModel() {
  static SpotDisplayModel model;
  return model;
}
