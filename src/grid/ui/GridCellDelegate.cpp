/*
 * Paints grid cells from glyphs shaped once and kept, so that repainting needs no new text layout.
 * paint chooses the colours, fills the cell and its lines, lets useFont bring the glyph tables up
 * to date, and passes the shaped text from cell() to drawText. Shaped rows are cached by display
 * row and dropped when the font changes, so useFont must run before cell(). Text with characters
 * outside the simple range is drawn by QPainter instead.
 */
#include "grid/ui/GridCellDelegate.h"

#include "filters/SpotDisplayModel.h"
#include "grid/GridFormat.h"

#include <QApplication>
#include <QGlyphRun>
#include <QPainter>
#include <QStyle>

#include <cmath>

namespace {

// Characters below this need no shaping beyond one glyph each.
constexpr char16_t kSimpleLimit = 0x250;
// The formatted rows kept: a few screens of both splits.
constexpr int kKeptRows = 512;
// The style's text margin inside a cell, in pixels, on either side.
constexpr int kMargin = 3;

}  // namespace

// When simple is false both lists are empty and only the text counts.
struct GridCellDelegate::Cell {
  QString text;
  bool simple = false;
  QList<quint32> glyphs;
  QList<QPointF> positions;  // one more than glyphs: the end of the last
  qreal width() const { return positions.isEmpty() ? 0 : positions.last().x(); }
};

struct GridCellDelegate::Row {
  // Weak, so the cache does not keep a row alive that the model has dropped, and can tell when
  // that has happened.
  std::weak_ptr<const SpotDisplayModel::Row> source;
  std::array<std::unique_ptr<Cell>, SpotDatabaseModule::kLayoutFieldCount> cells;
};

// Lookups for one font, indexed by character code. The known flag separates a character not yet
// looked up from one the font lacks, whose glyph is 0.
struct GridCellDelegate::Glyphs {
  QRawFont raw;
  qreal ascent = 0, descent = 0;
  std::array<quint32, kSimpleLimit> glyph{};
  std::array<qreal, kSimpleLimit> advance{};
  std::array<bool, kSimpleLimit> known{};
  QList<quint32> ellipsis;
  QList<QPointF> ellipsisPositions;
  qreal ellipsisWidth = 0;
};

GridCellDelegate::GridCellDelegate(const SpotDatabaseModule::DisplayLayout& layout, QString dateFormat, QLocale locale,
                                   QObject* parent)
    : QStyledItemDelegate(parent), dateFormat_(std::move(dateFormat)), locale_(std::move(locale)) {
  using SpotDatabaseModule::DisplayLayout;
  for (int f = 0; f < SpotDatabaseModule::kLayoutFieldCount; ++f) {
    // A field without a row in the layout gives a negative number and is aligned right.
    const int r = layout.rowOfField(f);
    alignment_[f] = r >= 0 ? DisplayLayout::Alignment(layout.rows()[r].alignment) : Qt::AlignRight | Qt::AlignVCenter;
  }
}

GridCellDelegate::~GridCellDelegate() = default;

// paint does not pass through here; this gives the base class, for instance in its size hints, the
// same text and alignment.
void GridCellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  const int f = index.column();
  if (f < 0 || f >= SpotDatabaseModule::kLayoutFieldCount) return;
  option->text = displayText(index);
  option->displayAlignment = alignment_[f];
}

QString GridCellDelegate::displayText(const QModelIndex& index) const {
  const int f = index.column();
  const QString stored = index.data().toString();
  return f >= 0 && f < SpotDatabaseModule::kLayoutFieldCount ? GridFormat::DisplayText(f, stored, dateFormat_, locale_) : stored;
}

void GridCellDelegate::useFont(const QFont& font) const {
  if (glyphs_ && font == font_) return;
  font_ = font;
  glyphs_ = std::make_unique<Glyphs>();
  glyphs_->raw = QRawFont::fromFont(font);
  glyphs_->ascent = glyphs_->raw.ascent();
  glyphs_->descent = glyphs_->raw.descent();
  QList<quint32> e = glyphs_->raw.glyphIndexesForString(QString(QChar(0x2026)));
  // Glyph 0 marks a missing character, so a font without the ellipsis gets three dots.
  if (e.isEmpty() || e.contains(0u)) e = glyphs_->raw.glyphIndexesForString(QStringLiteral("..."));
  const QList<QPointF> advances = glyphs_->raw.advancesForGlyphIndexes(e);
  qreal x = 0;
  for (const QPointF& a : advances) {
    glyphs_->ellipsisPositions << QPointF(x, 0);
    x += a.x();
  }
  glyphs_->ellipsis = e;
  glyphs_->ellipsisWidth = x;
  rows_.clear();  // every shaped cell belongs to the old font
}

void GridCellDelegate::shape(Cell& cell) const {
  Glyphs& g = *glyphs_;
  cell.simple = g.raw.isValid();
  qreal x = 0;
  cell.glyphs.reserve(cell.text.size());
  cell.positions.reserve(cell.text.size() + 1);
  for (const QChar ch : cell.text) {
    const char16_t c = ch.unicode();
    // One character outside the range sends the whole text to QPainter. Surrogate halves lie above
    // the limit and are caught too.
    if (c < 0x20 || c >= kSimpleLimit) cell.simple = false;
    if (!cell.simple) break;
    if (!g.known[c]) {
      const QList<quint32> one = g.raw.glyphIndexesForString(QString(ch));
      g.glyph[c] = one.size() == 1 ? one[0] : 0;
      g.advance[c] = g.glyph[c] ? g.raw.advancesForGlyphIndexes(one).value(0).x() : 0;
      g.known[c] = true;
    }
    if (!g.glyph[c]) {
      cell.simple = false;
      break;
    }
    cell.glyphs << g.glyph[c];
    cell.positions << QPointF(x, 0);
    x += g.advance[c];
  }
  // Drops what was gathered before the unsuitable character, so no half-shaped text is left in the
  // cell.
  if (!cell.simple) {
    cell.glyphs.clear();
    cell.positions.clear();
    return;
  }
  // The closing position makes positions[count] valid for the full count as well: advances of 7
  // and 8 give 0, 7 and 15.
  cell.positions << QPointF(x, 0);
}

const GridCellDelegate::Cell& GridCellDelegate::cell(const QModelIndex& index) const {
  const int f = index.column();
  const auto* model = qobject_cast<const SpotDisplayModel*>(index.model());
  const auto source = model ? model->rowAt(index.row()) : nullptr;
  if (!source || f < 0 || f >= SpotDatabaseModule::kLayoutFieldCount) {
    // Another model, or a row the display no longer holds: made afresh each time.
    static Cell scratch;
    // The scratch cell is shared, so the returned reference holds only until the next such call.
    scratch = Cell{};
    scratch.text = displayText(index);
    shape(scratch);
    return scratch;
  }
  auto it = rows_.find(source.get());
  // The key is a bare address, which a new row may reuse after the old one is freed; comparing the
  // locked pointer exposes such a stale entry.
  if (it == rows_.end() || (*it)->source.lock() != source) {
    // A full cache is emptied at once and refills as cells are painted. Replacing a stale entry
    // does not enlarge it, so that case is exempt.
    if (it == rows_.end() && rows_.size() >= kKeptRows) rows_.clear();
    auto row = std::make_shared<Row>();
    row->source = source;
    it = rows_.insert(source.get(), row);
  }
  std::unique_ptr<Cell>& slot = (*it)->cells[size_t(f)];
  if (!slot) {
    slot = std::make_unique<Cell>();
    slot->text = GridFormat::DisplayText(f, source->text(f), dateFormat_, locale_);
    shape(*slot);
  }
  return *slot;
}

void GridCellDelegate::drawText(QPainter* painter, const QRect& rect, const Cell& cell, Qt::Alignment alignment) const {
  if (cell.text.isEmpty() || rect.width() <= 0) return;
  if (!cell.simple) {
    painter->setFont(font_);
    const QString shown = QFontMetrics(font_).elidedText(cell.text, Qt::ElideRight, rect.width());
    painter->drawText(rect, int(alignment), shown);
    return;
  }
  const Glyphs& g = *glyphs_;
  const qreal room = rect.width();
  int count = int(cell.glyphs.size());
  qreal width = cell.width();
  const bool elided = width > room;
  // Glyphs are dropped until the rest and the ellipsis fit. With five glyphs of 7, an ellipsis of
  // 9 and room for 30, three remain: 21 + 9 = 30. At zero the ellipsis is drawn alone, even if it
  // is too wide.
  if (elided) {
    while (count > 0 && cell.positions[count].x() + g.ellipsisWidth > room) --count;
    width = cell.positions[count].x() + g.ellipsisWidth;
  }
  qreal left = rect.left();
  if (alignment & Qt::AlignRight) left = rect.left() + room - width;
  else if (alignment & Qt::AlignHCenter) left = rect.left() + std::floor((room - width) / 2);
  // Centres the line on a whole pixel: height 20, ascent 11.6 and descent 3.2 give 2 + 12 = 14
  // below the top.
  const qreal baseline = rect.top() + std::floor((rect.height() - (g.ascent + g.descent)) / 2) + std::round(g.ascent);
  QGlyphRun run;
  run.setRawFont(g.raw);
  if (count > 0) {
    // setRawData keeps the pointers without copying, so the cell and the glyph tables must stay
    // unchanged until the run is drawn.
    run.setRawData(cell.glyphs.constData(), cell.positions.constData(), count);
    painter->drawGlyphRun(QPointF(std::round(left), baseline), run);
  }
  if (elided && !g.ellipsis.isEmpty()) {
    run.setRawData(g.ellipsis.constData(), g.ellipsisPositions.constData(), int(g.ellipsis.size()));
    painter->drawGlyphRun(QPointF(std::round(left) + cell.positions[count].x(), baseline), run);
  }
}

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QStyle::State state = option.state;
  const QPalette::ColorGroup group = !(state & QStyle::State_Enabled) ? QPalette::Disabled
                                     : (state & QStyle::State_Active) ? QPalette::Normal
                                                                       : QPalette::Inactive;
  QColor back, fore;
  // Selection takes precedence over the entry's own colours.
  if (state & QStyle::State_Selected) {
    back = option.palette.color(group, QPalette::Highlight);
    fore = option.palette.color(group, QPalette::HighlightedText);
  } else if (const auto* model = qobject_cast<const SpotDisplayModel*>(index.model())) {
    // Asks the model once for both colours instead of making two role queries through QVariant.
    const SpotDisplayModel::Colours c = model->colours(index.row());
    back = c.back;
    fore = c.fore;
  } else {
    // Other models may give a brush or a colour. If neither is given the background stays invalid
    // and is not filled.
    const QVariant b = index.data(Qt::BackgroundRole), t = index.data(Qt::ForegroundRole);
    back = b.userType() == QMetaType::QBrush ? b.value<QBrush>().color() : b.value<QColor>();
    fore = t.userType() == QMetaType::QBrush ? t.value<QBrush>().color() : t.value<QColor>();
  }
  if (!fore.isValid()) fore = option.palette.color(group, QPalette::Text);
  // The view draws no grid: its lines cost more than the cells. Each cell
  // draws its own right and bottom line where the view would, as fills.
  const QRect r = option.rect.adjusted(0, 0, -1, -1);
  if (back.isValid()) painter->fillRect(r, back);
  const QColor grid = gridColour(option);
  // The vertical line takes the corner pixel and the horizontal one stops before it. In a cell of
  // 100 by 20 they measure 1 by 20 and 99 by 1.
  painter->fillRect(QRect(r.right() + 1, option.rect.top(), 1, option.rect.height()), grid);
  painter->fillRect(QRect(option.rect.left(), r.bottom() + 1, r.width(), 1), grid);
  useFont(option.font);
  const int f = index.column();
  const Qt::Alignment alignment =
      f >= 0 && f < SpotDatabaseModule::kLayoutFieldCount ? alignment_[f] : Qt::AlignLeft | Qt::AlignVCenter;
  painter->setPen(fore);
  drawText(painter, r.adjusted(kMargin, 0, -kMargin, 0), cell(index), alignment);
}

QColor GridCellDelegate::gridColour(const QStyleOptionViewItem& option) {
  // An option without a widget falls back to the application's style.
  const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
  // The style hint is an int carrying an ARGB value, hence the cast to QRgb.
  return QColor::fromRgba(static_cast<QRgb>(style->styleHint(QStyle::SH_Table_GridLineColor, &option, option.widget)));
}
