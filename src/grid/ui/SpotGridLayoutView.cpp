/*
 * Carries a display layout onto a table view's header and delegate, and reads the operator's
 * arrangement back into the layout. Both directions index by field, which is also the model's
 * logical column, while the header holds the visual order. The layout measures in twips and the
 * view in pixels, so each direction converts.
 */
#include "grid/ui/SpotGridLayoutView.h"

#include "grid/ui/GridCellDelegate.h"
#include "spotdb/SpotFields.h"

#include <QHeaderView>
#include <QTableView>

namespace SpotGridLayoutView {

namespace {

using SpotDatabaseModule::DisplayLayout;
using SpotDatabaseModule::kLayoutFieldCount;

// Fills positions from the left; moving a section leftwards shifts only those from p onwards, so
// settled positions stay put. With order 2, 0, 1 on a fresh header, one move suffices.
void applyOrder(QHeaderView& header, const DisplayLayout& layout) {
  const auto order = layout.displayOrder();
  for (int p = 0; p < kLayoutFieldCount && p < header.count(); ++p) {
    const int from = header.visualIndex(order[p]);
    if (from >= 0 && from != p) header.moveSection(from, p);
  }
}

}  // namespace

void FormatSpotGrid(QTableView& view, const DisplayLayout& layout, const QString& dateFormat, const QLocale& locale) {
  // The view does not own its delegate, so repeated formatting would pile them up; one parented
  // elsewhere is left alone.
  if (auto* old = view.itemDelegate(); old && old->parent() == &view) old->deleteLater();
  view.setItemDelegate(new GridCellDelegate(layout, dateFormat, locale, &view));
  view.setShowGrid(false);  // the delegate draws the lines
  QHeaderView& header = *view.horizontalHeader();
  header.setSectionsMovable(true);
  applyOrder(header, layout);
  const int columns = std::min(kLayoutFieldCount, header.count());
  for (int f = 0; f < columns; ++f) {
    view.setColumnWidth(f, layout.columnWidth(f) / kTwipsPerPixel);
    view.setColumnHidden(f, layout.rowOfField(f) < 0 || layout.rows()[layout.rowOfField(f)].fieldName.trimmed().isEmpty());
  }
  view.verticalHeader()->setDefaultSectionSize(static_cast<int>(layout.rowHeight()) / kTwipsPerPixel);
  if (QAbstractItemModel* model = view.model())
    for (const auto& row : layout.rows()) {
      const int f = SpotDatabaseModule::SpotFieldIndex(row.fieldName.trimmed());
      if (f >= 0 && f < columns) model->setHeaderData(f, Qt::Horizontal, row.caption);
    }
}

void SaveSpotGridLayout(const QTableView& view, DisplayLayout& layout) {
  const QHeaderView& header = *view.horizontalHeader();
  std::array<int, kLayoutFieldCount> positions{}, widths{};
  for (int f = 0; f < kLayoutFieldCount; ++f) {
    positions[f] = f < header.count() ? header.visualIndex(f) : f;
    widths[f] = f < header.count() ? header.sectionSize(f) * kTwipsPerPixel : layout.columnWidth(f);
    // Qt reports size 0 for a hidden section.
    if (widths[f] == 0) widths[f] = layout.columnWidth(f);  // a hidden column keeps its width
  }
  layout.SaveSpotGridLayout(positions, widths, view.verticalHeader()->defaultSectionSize() * kTwipsPerPixel);
}

}  // namespace SpotGridLayoutView
