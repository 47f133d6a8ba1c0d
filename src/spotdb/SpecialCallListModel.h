#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

namespace Jet {
class Recordset;
}

// The special-callsign list as the configuration window's grid shows it: one
// row per entry of the display recordset, one column per field of Callsigns
// (the column number is the field's ordinal), with the layout the store gives
// it (display order, captions, widths in twips, hidden columns). Edits are
// written through to the table and empty the tag cache.
class SpecialCallListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  struct Column {
    int field = 0;
    QString caption;
    int displayOrder = 0;  // 1..4
    bool visible = true;
    int widthTwips = 0;
  };

  explicit SpecialCallListModel(QObject* parent = nullptr);

  // The recordset the grid shows; nullptr unbinds it.
  void bind(Jet::Recordset* recordset);
  bool bound() const { return recordset_ != nullptr; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  // A field of a row as text; "" for Null or a row outside the list.
  QString text(int row, int field) const;

  // The grid's current row, -1 for none.
  int currentRow() const { return currentRow_; }
  void setCurrentRow(int row);
  // Makes the first entry with that callsign current; false when there is none.
  bool moveToCallsign(const QString& callsign);
  // Deletes the current row's entry.
  bool deleteCurrentRow();
  // Adds an entry as the grid's new row does; false when the callsign is
  // empty or already listed (then refused).
  bool addEntry(const QString& callsign);

  const QList<Column>& columns() const { return columns_; }
  void setColumns(const QList<Column>& columns);
  // What the view reports after the operator resized a column.
  void setColumnWidth(int field, int widthTwips);

  // The last edit's failure, for the view; empty after a success.
  QString lastError() const { return lastError_; }

 Q_SIGNALS:
  void columnsChanged();
  void currentRowChanged(int row);
  // A callsign edit or addition refused because the callsign is listed already, as typed.
  void callsignRefused(const QString& typed);
  // An expiry edit refused because the text is no date, as typed.
  void expiryRefused(const QString& typed);
  // Whether a callsign's tags hold LEADERBOARD changed, by an edit or by deleting its row.
  void leaderboardChanged(const QString& callsign);

 private:
  bool seekRow(int row) const;
  bool dropsSpots(int row) const;

  Jet::Recordset* recordset_ = nullptr;
  int currentRow_ = -1;
  QList<Column> columns_;
  QString lastError_;
};
