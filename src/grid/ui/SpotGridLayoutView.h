#pragma once

#include "grid/DisplayLayout.h"

#include <QLocale>
#include <QString>

class QTableView;

// Applies the display layout to a table view over the spot display (one
// column per field, in field order) and reads the operator's arrangement back.
// Twips become pixels at 15 per pixel.
namespace SpotGridLayoutView {

constexpr int kTwipsPerPixel = 15;

// Formats, alignments, order, widths, row height; shows exactly the fields
// that a layout row names.
void FormatSpotGrid(QTableView& view, const SpotDatabaseModule::DisplayLayout& layout, const QString& dateFormat,
                    const QLocale& locale = QLocale());

// The view's positions, widths and row height, stored through the layout.
void SaveSpotGridLayout(const QTableView& view, SpotDatabaseModule::DisplayLayout& layout);

}  // namespace SpotGridLayoutView
