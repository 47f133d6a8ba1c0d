#pragma once

#include <QIdentityProxyModel>

class SpecialCallListModel;

// The special-callsign list as its grid shows it: every entry, and below
// them an empty row whose callsign cell takes a new entry as it is typed
// (trimmed, in capitals; a listed callsign is refused as in any other row).
class SpecialCallNewRow : public QIdentityProxyModel {
  Q_OBJECT

 public:
  explicit SpecialCallNewRow(SpecialCallListModel& list, QObject* parent = nullptr);

  bool isNewRow(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
  // The empty row has no source row to map through: a view asks these of it
  // before it opens an editor or moves along the row.
  QModelIndex buddy(const QModelIndex& index) const override;
  QModelIndex sibling(int row, int column, const QModelIndex& index) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

 private:
  SpecialCallListModel& list_;
};
