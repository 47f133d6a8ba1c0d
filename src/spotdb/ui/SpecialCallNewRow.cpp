/*
 * Puts one extra, empty row below the entries of the source list while that list is bound. The row
 * exists only in this proxy, so each override answers for it here and leaves the other rows to the
 * base class. Text set in its first column goes to the list's addEntry.
 */
#include "spotdb/ui/SpecialCallNewRow.h"

#include "spotdb/SpecialCallListModel.h"

SpecialCallNewRow::SpecialCallNewRow(SpecialCallListModel& list, QObject* parent)
    : QIdentityProxyModel(parent), list_(list) {
  setSourceModel(&list);
}

// With 5 entries the new row is row 5; an unbound list has none.
bool SpecialCallNewRow::isNewRow(int row) const { return list_.bound() && row == list_.rowCount(); }

int SpecialCallNewRow::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return list_.rowCount() + (list_.bound() ? 1 : 0);
}

QModelIndex SpecialCallNewRow::index(int row, int column, const QModelIndex& parent) const {
  // The base class would ask the source for this row, which it does not have, so the index is made
  // here.
  if (!parent.isValid() && isNewRow(row) && column >= 0 && column < columnCount()) return createIndex(row, column);
  return QIdentityProxyModel::index(row, column, parent);
}

QModelIndex SpecialCallNewRow::parent(const QModelIndex&) const { return {}; }

QModelIndex SpecialCallNewRow::mapToSource(const QModelIndex& proxyIndex) const {
  if (proxyIndex.isValid() && isNewRow(proxyIndex.row())) return {};
  return QIdentityProxyModel::mapToSource(proxyIndex);
}

QModelIndex SpecialCallNewRow::buddy(const QModelIndex& index) const {
  if (index.isValid() && isNewRow(index.row())) return index;
  return QIdentityProxyModel::buddy(index);
}

QModelIndex SpecialCallNewRow::sibling(int row, int column, const QModelIndex& index) const {
  // Either end of the move may be the new row, and neither case can go through the source.
  if (index.isValid() && (isNewRow(row) || isNewRow(index.row()))) return this->index(row, column);
  return QIdentityProxyModel::sibling(row, column, index);
}

QVariant SpecialCallNewRow::data(const QModelIndex& index, int role) const {
  if (index.isValid() && isNewRow(index.row())) return {};
  return QIdentityProxyModel::data(index, role);
}

QVariant SpecialCallNewRow::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Vertical && isNewRow(section)) return role == Qt::DisplayRole ? QVariant(QStringLiteral("*")) : QVariant();
  return QIdentityProxyModel::headerData(section, orientation, role);
}

Qt::ItemFlags SpecialCallNewRow::flags(const QModelIndex& index) const {
  if (!index.isValid() || !isNewRow(index.row())) return QIdentityProxyModel::flags(index);
  const Qt::ItemFlags shown = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  return index.column() == 0 ? shown | Qt::ItemIsEditable : shown;
}

bool SpecialCallNewRow::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || !isNewRow(index.row())) return QIdentityProxyModel::setData(index, value, role);
  // Other columns are refused, as an entry needs its callsign first.
  if (role != Qt::EditRole || index.column() != 0) return false;
  // The result of addEntry goes back to the view, so a refused entry counts as not set.
  return list_.addEntry(value.toString());
}
