#pragma once

#include "platform/Recordset.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QString>
#include <QVector>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The entries the spot grid shows: the display recordset as a table model,
// one row per entry in the display order and one column per field of Spots
// (column i is field i). Rows are read from the database only when asked for
// and kept in a bounded cache, so a display of 200,000 entries costs what the
// screen shows. The model follows every refresh of the display recordset; a
// row's colours come from the row-style provider the need evaluation
// installs.
class SpotDisplayModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // One entry's field texts, as the store's field reader gives them.
  struct Row {
    QVector<QString> fields;
    Jet::Bookmark bookmark = 0;
    const QString& text(int field) const;
  };
  struct Colours {
    QColor fore, back;
  };
  using StyleProvider = std::function<Colours(int row)>;

  static constexpr int kCacheRows = 2048;
  // Rows read together when the screen asks for one not cached.
  static constexpr int kReadRows = 64;

  explicit SpotDisplayModel(QObject* parent = nullptr);

  // Takes the display recordset (SpotDatabaseModule::SpotDisplayRecordset) as
  // it now is; an empty model while the spot database is closed.
  void rebind();
  // Forgets the cached rows and colours, so the next reads show the entries'
  // current values.
  void refreshRows();
  void setStyleProvider(StyleProvider provider);

  int entryCount() const;
  // The entry at a display position; nullptr outside the display.
  std::shared_ptr<const Row> rowAt(int position) const;
  // The display position of the entry with that Index, -1 when it is not shown.
  int positionOfIndex(std::int32_t index) const;
  // The display position of a bookmark, -1 when it is not shown.
  int positionOfBookmark(Jet::Bookmark bookmark) const;
  // The entry with that bookmark; nullptr when the display does not hold it.
  std::shared_ptr<const Row> rowOfBookmark(Jet::Bookmark bookmark) const;
  // The row's colours from the provider, asked once per row until the rows are refreshed.
  Colours colours(int position) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  // A column's caption as the display layout names it; the field's name until then.
  bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role = Qt::EditRole) override;

 private:
  std::shared_ptr<const Row> load(int position) const;
  // Forgets every cached row and colour.
  void dropRows() const;
  // Reads the row at a position into the cache; nullptr when it cannot be read.
  std::shared_ptr<const Row> read(int position) const;

  mutable Jet::Recordset cursor_;
  std::vector<int> ordinals_;  // the cursor's ordinal of each field of Spots
  mutable QHash<int, std::shared_ptr<const Row>> cache_;
  mutable QHash<Jet::Bookmark, int> positions_;
  mutable QHash<int, Colours> styles_;
  StyleProvider style_;
  QHash<int, QString> captions_;
};

// The model of the program's display (one for the run).
SpotDisplayModel& DisplayModel();
