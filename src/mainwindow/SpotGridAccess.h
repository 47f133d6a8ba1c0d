#pragma once

#include "platform/Recordset.h"

#include <QString>

#include <functional>

class SpotDisplayModel;

// What the row style and the cell tips read of the spot grid: its columns
// (caption and bound field by column index), the number of entries it shows,
// the bookmark of a displayed row, and a cell's text at a bookmark, the
// column addressed by its field's name. A read that names no such column or
// row raises, as the grid does.
class SpotGridAccess {
 public:
  virtual ~SpotGridAccess() = default;
  virtual int ColumnCount() const = 0;
  virtual QString ColumnCaption(int column) const = 0;
  virtual QString ColumnDataField(int column) const = 0;
  virtual qint64 RecordCount() const = 0;
  // displayRow counts from the first row in view.
  virtual Jet::Bookmark RowBookmark(int displayRow) const = 0;
  virtual QString CellText(Jet::Bookmark bookmark, const QString& fieldName) const = 0;
  // The cell of the column bound to field 0..132 of Spots.
  virtual QString FieldText(Jet::Bookmark bookmark, int field) const;
  // That cell's text as the grid draws it (a frequency in the locale's
  // separators, a time in the operator's format); the stored text where the
  // grid draws it unchanged.
  virtual QString ShownText(Jet::Bookmark bookmark, int field) const { return FieldText(bookmark, field); }
};

// The grid over the display model: column i bound to field i of Spots,
// captioned with the field's name unless the layout gives another.
class DisplayModelGrid : public SpotGridAccess {
 public:
  explicit DisplayModelGrid(const SpotDisplayModel& model) : model_(model) {}

  void setFirstVisibleRow(int position) { top_ = position; }
  void setCaption(std::function<QString(int column)> caption) { caption_ = std::move(caption); }
  // Columns the layout leaves out of the grid altogether (by field name).
  void setMissingColumns(const QStringList& fields) { missing_ = fields; }
  // How the grid draws a field's stored text.
  void setShownForm(std::function<QString(int field, const QString& stored)> form) { shownForm_ = std::move(form); }

  int ColumnCount() const override;
  QString ColumnCaption(int column) const override;
  QString ColumnDataField(int column) const override;
  qint64 RecordCount() const override;
  Jet::Bookmark RowBookmark(int displayRow) const override;
  QString CellText(Jet::Bookmark bookmark, const QString& fieldName) const override;
  QString FieldText(Jet::Bookmark bookmark, int field) const override;
  QString ShownText(Jet::Bookmark bookmark, int field) const override;

 private:
  const SpotDisplayModel& model_;
  int top_ = 0;
  std::function<QString(int)> caption_;
  std::function<QString(int, const QString&)> shownForm_;
  QStringList missing_;
};

// A field reader over a grid row, as the need judgement reads entries.
std::function<QString(int field)> GridRowReader(const SpotGridAccess& grid, Jet::Bookmark bookmark);
