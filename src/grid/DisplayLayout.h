#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

#include <Qt>

namespace SpotDatabaseModule {

constexpr int kLayoutFieldCount = 133;

// One shown column: field name ("" for an empty row), caption, alignment text.
struct LayoutRow {
  QString fieldName;
  QString caption;
  QString alignment;
  bool operator==(const LayoutRow&) const = default;
};

// The operator's display layout of the spot grid: the rows of shown columns
// (the layout array), the column order (display position -> field number),
// the column widths in twips by field number, the row height and the sizes
// of the two splits. The settings store holds its lasting form; this object
// is the working copy that the grid and the configuration window share.
class DisplayLayout {
 public:
  // Widths are counted in characters of the main window's text width of "A".
  explicit DisplayLayout(double charWidthTwips = 120.0);

  // Loads everything from section Spot (and Display for the row height),
  // building the default layout at the first start. Stored values that
  // cannot be used are repaired with a log line and saved back.
  void InitializeSpotdatabaseDisplayLayout();
  void SaveSpotDatabaseDisplayLayout() const;
  void SaveSpotDatabaseDisplayLayoutRow(int row) const;

  // The operator's arrangement: position and width of every field, row height.
  // positions[f] is field f's display position.
  void SaveSpotGridLayout(const std::array<int, kLayoutFieldCount>& positions,
                          const std::array<int, kLayoutFieldCount>& widths, double rowHeight);
  void SaveSplitSizes(int size0, int size1);
  // Field order at default widths; the rows are kept.
  void DefaultSpotDatabaseDisplayLayout();

  // Layout array edits (the configuration window's layout tab), each saved
  // at once; an edited cell and a removed row reach the spot grid at once
  // too. An inserted row names nothing until its first cell is edited.
  // column: 0 field name, 1 caption, 2 alignment.
  void UpdateSpotDatabaseDisplayLayout(int row, int column, const QString& text);
  bool InsertLayoutRow();  // false when the layout is full
  void RemoveLayoutRow(int row);
  bool MaxLayoutColumns() const;
  int SpotDatabaseDisplayLayoutUpperBound() const { return static_cast<int>(rows_.size()) - 1; }

  const std::vector<LayoutRow>& rows() const { return rows_; }
  // Display position -> field number, as stored.
  const std::array<int, kLayoutFieldCount>& columnOrder() const { return order_; }
  // Every field exactly once: the stored order, fields no position claims after.
  std::array<int, kLayoutFieldCount> displayOrder() const;
  int columnWidth(int field) const { return widths_.at(field); }
  double rowHeight() const { return rowHeight_; }
  int splitSize(int split) const { return split == 0 ? split0_ : split1_; }
  // The row naming the field, -1 for none: captions and alignments by field.
  int rowOfField(int field) const;

  int defaultWidth(int field) const;
  static LayoutRow DefaultRow(int field);
  static Qt::Alignment Alignment(const QString& text);

 private:
  void loadRows();
  void repairRows();
  void loadOrderAndWidths();
  void buildDefaultRows();

  double charWidth_;
  std::vector<LayoutRow> rows_;
  std::array<int, kLayoutFieldCount> order_{};
  std::array<int, kLayoutFieldCount> widths_{};
  double rowHeight_ = 240.0;
  int split0_ = 0;
  int split1_ = 0;
  std::vector<int> tagRewritten_;  // rows loaded as Tag, shown as Tags
};

}  // namespace SpotDatabaseModule
