#pragma once

#include "grid/DisplayLayout.h"

#include <QFont>
#include <QHash>
#include <QLocale>
#include <QRawFont>
#include <QStyledItemDelegate>

#include <array>
#include <memory>
#include <vector>

class SpotDisplayModel;

// Paints the spot grid's cells: each stored value in its grid format with
// its layout row's alignment, in the row's colours. A page of the grid is a
// thousand cells or more, so a cell is drawn as one run of glyphs looked up
// per character, without the style's text layout; the formatted text and
// glyphs of a display row are kept while the display model keeps that row.
// Text a simple glyph run cannot show (scripts that need shaping, characters
// the font lacks) is drawn by the painter's own text layout.
class GridCellDelegate : public QStyledItemDelegate {
 public:
  GridCellDelegate(const SpotDatabaseModule::DisplayLayout& layout, QString dateFormat, QLocale locale,
                   QObject* parent = nullptr);
  ~GridCellDelegate() override;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // The cell's text as shown.
  QString displayText(const QModelIndex& index) const;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  struct Cell;
  struct Row;
  struct Glyphs;
  const Cell& cell(const QModelIndex& index) const;
  void shape(Cell& cell) const;
  void useFont(const QFont& font) const;
  void drawText(QPainter* painter, const QRect& rect, const Cell& cell, Qt::Alignment alignment) const;
  // The colour the view gives its grid lines.
  static QColor gridColour(const QStyleOptionViewItem& option);

  QString dateFormat_;
  QLocale locale_;
  std::array<Qt::Alignment, SpotDatabaseModule::kLayoutFieldCount> alignment_{};
  // Per font: the raw font and each character's glyph and advance.
  mutable QFont font_;
  mutable std::unique_ptr<Glyphs> glyphs_;
  // Formatted rows by the display model's row they were made from.
  mutable QHash<const void*, std::shared_ptr<Row>> rows_;
};
