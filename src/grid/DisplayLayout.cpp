/*
 * Keeps the spot grid's column layout both in memory and in the settings store, writing edits
 * through as they are made. Loading takes the column order and widths first and the rows second,
 * because building or repairing rows looks fields up in the order, and it ends by saving the
 * settled rows. Rows live under numbered keys, and the first later row whose name is no field ends
 * the list, so saving also blanks the rows past the end. The order is indexed by display position
 * but the widths by field number, and mixing the two up would give columns the wrong width.
 */
#include "grid/DisplayLayout.h"

#include "common/ErrorLog.h"
#include "common/MainWindowView.h"
#include "common/Settings.h"
#include "platform/FieldDef.h"
#include "platform/SettingsStore.h"
#include "spotdb/SpotFields.h"

#include <algorithm>
#include <cmath>

namespace SpotDatabaseModule {

namespace {

const QString kSpot = QStringLiteral("Spot");
const QString kDisplay = QStringLiteral("Display");

QString app() { return Common::Program().productName; }
QString text(const QString& key, const QString& def = {}) { return Common::GetStringSetting(app(), kSpot, key, def); }
void save(const QString& key, const QString& value) { Common::SaveSetting(app(), kSpot, key, value); }
QString numbered(const char* key, int n) { return QLatin1StringView(key) + QString::number(n); }

// A row beyond the layout: nothing named, so the next load stops before it.
void BlankRow(int r) {
  save(numbered("FieldName", r), {});
  save(numbered("FieldCaption", r), {});
  save(numbered("FieldAlignment", r), QStringLiteral("right"));
}

bool isField(const QString& name) { return !name.isEmpty() && SpotFieldIndex(name) >= 0; }

// The field's name as the table spells it; "unknown" for none.
QString spelledName(const QString& name) {
  const int f = SpotFieldIndex(name);
  return f >= 0 ? SpotFieldName(f) : QStringLiteral("unknown");
}

// Estimates the characters a column must hold: the declared size for text, a fixed count for other
// types. defaultWidth takes the larger of this and the heading's length.
int characterCount(int field) {
  switch (static_cast<Jet::FieldType>(SpotFieldType(field))) {
    case Jet::FieldType::Text: return SpotFieldSize(field);
    case Jet::FieldType::Memo: return 32;
    case Jet::FieldType::Long:
    case Jet::FieldType::Double: return 8;
    default: return 16;
  }
}

}  // namespace

// The body relies on charWidth_ being set already, as defaultWidth multiplies by it. One empty row
// is added because the class keeps at least one row: repairRows reads rows_[0] unchecked, and the
// upper bound is the size less one.
DisplayLayout::DisplayLayout(double charWidthTwips) : charWidth_(charWidthTwips) {
  for (int f = 0; f < kLayoutFieldCount; ++f) {
    order_[f] = f;
    widths_[f] = defaultWidth(f);
  }
  rows_.push_back({});
}

// Wide enough for the field's name and for its default caption, which may be
// longer ("LastOrigin" heads Origin) and would otherwise be cut.
int DisplayLayout::defaultWidth(int field) const {
  const qsizetype name = std::max(SpotFieldName(field).size(), DefaultRow(field).caption.size());
  // The extra character is a margin. With 120 twips a character, a Long field whose name and
  // caption have 8 characters or fewer gets (8 + 1) * 120 = 1080 twips.
  const int count = std::max<int>(int(name), characterCount(field)) + 1;
  return static_cast<int>(std::lround(charWidth_ * count));
}

// A field missing from both tables is headed by its own name and aligned left. Frequency is in
// both, so it yields "Freq" and "right". The comparisons are case-sensitive, so the tables must
// spell names as SpotFieldName does.
LayoutRow DisplayLayout::DefaultRow(int field) {
  using namespace Qt::StringLiterals;
  const QString name = SpotFieldName(field);
  static const QList<std::pair<QString, QString>> captions = {
      {u"DXCCPrefix"_s, u"Pfx"_s},        {u"Frequency"_s, u"Freq"_s},
      {u"SpotTime"_s, u"RcvdTime"_s},     {u"Origin"_s, u"LastOrigin"_s},
      {u"NoteSource"_s, u"NotesSource"_s}, {u"Cumulative"_s, u"CumulativeNotes"_s}};
  static const QStringList right = {u"Frequency"_s, u"FirstTime"_s, u"LastTime"_s, u"SpotTime"_s,
                                    u"QSX"_s,       u"ODX"_s,       u"OMDX"_s,     u"Azimuth"_s,
                                    u"CQ"_s,        u"ITU"_s,       u"Distance"_s};
  QString caption = name;
  for (const auto& [field_, shown] : captions)
    if (field_ == name) caption = shown;
  return {name, caption, right.contains(name) ? u"right"_s : u"left"_s};
}

// Case and surrounding blanks don't matter, so " Left " is left. Text that is neither left nor
// center, the empty string included, falls through to right.
Qt::Alignment DisplayLayout::Alignment(const QString& text) {
  const QString a = text.trimmed().toUpper();
  if (a == QLatin1StringView("LEFT")) return Qt::AlignLeft | Qt::AlignVCenter;
  if (a == QLatin1StringView("CENTER")) return Qt::AlignHCenter | Qt::AlignVCenter;
  return Qt::AlignRight | Qt::AlignVCenter;
}

void DisplayLayout::InitializeSpotdatabaseDisplayLayout() {
  Common::DebugLog(QStringLiteral("SpotDatabaseModule.InitializeSpotdatabaseDisplayLayout"));
  const SettingsStore::WriteBatch batch;  // the whole layout is saved again below: one write
  split0_ = Common::GetLongSetting(app(), kSpot, QStringLiteral("SpotGridSplitSize0"), QStringLiteral("0"));
  split1_ = Common::GetLongSetting(app(), kSpot, QStringLiteral("SpotGridSplitSize1"), QStringLiteral("0"));
  const float height = Common::GetSingleSetting(app(), kDisplay, QStringLiteral("SpotGridRowHeight"), QStringLiteral("240"));
  // Zero or a negative height falls back to 240, and a height above 600 is cut to 600: 900 loads
  // as 600.
  rowHeight_ = height > 0 ? std::min<double>(height, 600.0) : 240.0;
  loadOrderAndWidths();
  loadRows();
  // A missing setting reads as true, which is how a first start is recognised. Storing "0"
  // afterwards keeps the next start from replacing the operator's rows with the defaults.
  if (Common::GetBooleanSetting(app(), kSpot, QStringLiteral("FirstLayout"), QStringLiteral("-1"))) {
    Common::DebugLog(QStringLiteral("   defining default layout"));
    buildDefaultRows();
    save(QStringLiteral("FirstLayout"), QStringLiteral("0"));
  }
  // Must follow loadRows, which notes the Tag rows to settle, and precede the save, so that the
  // store receives the repaired rows.
  repairRows();
  SaveSpotDatabaseDisplayLayout();
}

// Rows 0, 1, ... while their names are fields of the table; row 0 always.
void DisplayLayout::loadRows() {
  rows_.clear();
  for (int i = 0; i < kLayoutFieldCount; ++i) {
    const QString name = text(numbered("FieldName", i)).trimmed();
    // Row 0 is kept whatever its name, which leaves rows_ non-empty; repairRows deals with an
    // unknown name there.
    if (i > 0 && !isField(name)) break;
    const QString stored = name.compare(QLatin1StringView("TAG"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Tags") : name;
    LayoutRow row{stored, text(numbered("FieldCaption", i), spelledName(stored)),
                  text(numbered("FieldAlignment", i), QStringLiteral("right"))};
    rows_.push_back(row);
    // Each pass adds one row, so i is also the row's index in rows_.
    if (stored != name) tagRewritten_.push_back(i);
  }
  Common::DebugLog(QStringLiteral("   SDDLayoutArrayDepth = ") + QString::number(rows_.size() - 1));
}

// A row-0 name the table lacks would hide the grid at every start: it takes
// the default row of the field in the first display position. The old field
// Tag is shown as Tags; where Tags has its own row the rewritten one goes.
void DisplayLayout::repairRows() {
  // An empty name in row 0 is a valid empty layout and stays as it is; a name that isn't a field
  // is replaced.
  if (!rows_[0].fieldName.isEmpty() && !isField(rows_[0].fieldName)) {
    Common::WriteErrorLog(QStringLiteral("SpotDatabaseModule.InitializeSpotdatabaseDisplayLayout: unknown field \"") +
                          rows_[0].fieldName + QStringLiteral("\" in layout row 0, default row restored"));
    rows_[0] = DefaultRow(order_[0]);
  }
  // Goes from the highest index down, so erasing a row doesn't shift the ones still to be checked.
  // If rows 2 and 5 were both Tag and no other row is Tags, row 5 is dropped because row 2 has the
  // same name, and row 2 then stays as the single one.
  for (auto it = tagRewritten_.rbegin(); it != tagRewritten_.rend(); ++it) {
    const int r = *it;
    const auto named = [&](int other) { return other != r && rows_[other].fieldName == rows_[r].fieldName; };
    bool twice = false;
    for (int other = 0; other < static_cast<int>(rows_.size()); ++other) twice = twice || named(other);
    if (!twice) continue;
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.InitializeSpotdatabaseDisplayLayout: row ") + QString::number(r) +
                     QStringLiteral(" (Tag) dropped, Tags has its own row"));
    if (rows_.size() > 1) rows_.erase(rows_.begin() + r);
    else rows_[0] = {};
  }
  tagRewritten_.clear();
}

// The store holds a position for each field, while order_ holds a field for each position, so
// loading inverts the mapping: field 5 stored with position 2 sets order_[2] = 5. If two fields
// claim one position, the later field wins, and a position nobody claims keeps its earlier entry.
// order_ can therefore repeat one field and lack another, which displayOrder() evens out.
void DisplayLayout::loadOrderAndWidths() {
  for (int f = 0; f < kLayoutFieldCount; ++f) {
    const int p = Common::GetIntegerSetting(app(), kSpot, numbered("SpotFieldOrder", f), QString::number(f));
    if (p < 0 || p >= kLayoutFieldCount) {
      Common::WriteErrorLog(QStringLiteral("SpotDatabaseModule.InitializeSpotdatabaseDisplayLayout: SpotFieldOrder") +
                            QString::number(f) + QStringLiteral(" = ") + QString::number(p) +
                            QStringLiteral(" is no display position, field order used"));
      order_[f] = f;
    } else {
      order_[p] = f;
    }
    // A width that was never stored falls back to the field's default width.
    widths_[f] = Common::GetIntegerSetting(app(), kSpot, numbered("SpotColWidth", f), QString::number(defaultWidth(f)));
  }
}

// One row a field but the old Tag, which every load shows as Tags (a field
// of its own): a Tag row stored now would be dropped by the next start, and
// the rows after it moved up, so the layout would change with no one's edit.
void DisplayLayout::buildDefaultRows() {
  rows_.clear();
  for (int i = 0; i < kLayoutFieldCount; ++i)
    if (SpotFieldName(order_[i]).compare(QLatin1StringView("Tag"), Qt::CaseInsensitive) != 0)
      rows_.push_back(DefaultRow(order_[i]));
}

// Turns order_ into a true permutation: the first pass keeps the first occurrence of each field,
// the second appends the missing ones by number. With three fields, an order of 0, 0, 2 becomes 0,
// 2, 1. The result is filled exactly, since placed lets each field in once.
std::array<int, kLayoutFieldCount> DisplayLayout::displayOrder() const {
  std::array<int, kLayoutFieldCount> result{};
  std::array<bool, kLayoutFieldCount> placed{};
  int n = 0;
  for (int f : order_)
    if (f >= 0 && f < kLayoutFieldCount && !placed[f]) placed[f] = true, result[n++] = f;
  for (int f = 0; f < kLayoutFieldCount; ++f)
    if (!placed[f]) result[n++] = f;
  return result;
}

// If several rows name the field, the first one decides its caption and alignment.
int DisplayLayout::rowOfField(int field) const {
  const QString name = SpotFieldName(field);
  for (int r = 0; r < static_cast<int>(rows_.size()); ++r)
    if (rows_[r].fieldName.compare(name, Qt::CaseInsensitive) == 0) return r;
  return -1;
}

// The row must exist: at() throws std::out_of_range for a bad index.
void DisplayLayout::SaveSpotDatabaseDisplayLayoutRow(int row) const {
  const LayoutRow& r = rows_.at(row);
  Common::DebugLog(QStringLiteral("SpotDatabaseModule.SaveSpotDatabaseDisplayLayoutRow %1, Name = %2, Caption = %3, Align = %4")
                       .arg(row, 2, 10, QLatin1Char('0'))
                       .arg(r.fieldName, r.caption, r.alignment));
  save(numbered("FieldName", row), r.fieldName);
  save(numbered("FieldCaption", row), r.caption);
  save(numbered("FieldAlignment", row), r.alignment);
}

void DisplayLayout::SaveSpotDatabaseDisplayLayout() const {
  Common::DebugLog(QStringLiteral("SpotDatabaseModule.SaveSpotDatabaseDisplayLayout, SDDLayoutArray.UpperBound(1) = %1, "
                                  "SpotDatabaseUI.SpotGrid.Columns.Count = %2")
                       .arg(static_cast<int>(rows_.size()) - 1)
                       .arg(kLayoutFieldCount));
  for (int r = 0; r < static_cast<int>(rows_.size()); ++r) SaveSpotDatabaseDisplayLayoutRow(r);
  // Without this, rows left over from a longer layout would follow the last real row and be loaded
  // again at the next start.
  for (int r = static_cast<int>(rows_.size()); r < kLayoutFieldCount; ++r) BlankRow(r);
}

// Both arrays are indexed by field number, and positions should be a permutation, because order_
// is updated entry by entry and not cleared first. A position out of range is reported and ends
// the call there: fields before it are already stored, and the row height is not.
void DisplayLayout::SaveSpotGridLayout(const std::array<int, kLayoutFieldCount>& positions,
                                       const std::array<int, kLayoutFieldCount>& widths, double rowHeight) {
  for (int f = 0; f < kLayoutFieldCount; ++f) {
    if (positions[f] < 0 || positions[f] >= kLayoutFieldCount) {
      Common::ReportError(9, QStringLiteral("SpotDatabaseModule.SaveSpotGridLayout"));
      return;
    }
    // Clamped before both uses, so memory and store agree: -5 becomes 0 and 40000 becomes 32767.
    widths_[f] = std::clamp(widths[f], 0, 32767);
    save(numbered("SpotColWidth", f), QString::number(widths_[f]));
    order_[positions[f]] = f;
    save(numbered("SpotFieldOrder", f), QString::number(positions[f]));
  }
  rowHeight_ = rowHeight;
  Common::SaveSetting(app(), kDisplay, QStringLiteral("SpotGridRowHeight"), QString::number(rowHeight));
}

void DisplayLayout::SaveSplitSizes(int size0, int size1) {
  split0_ = size0;
  split1_ = size1;
  save(QStringLiteral("SpotGridSplitSize0"), QString::number(size0));
  save(QStringLiteral("SpotGridSplitSize1"), QString::number(size1));
}

// Gives each field its own number as position and saves through SaveSpotGridLayout, so memory and
// store change together; the row height is passed back unchanged.
void DisplayLayout::DefaultSpotDatabaseDisplayLayout() {
  Common::DebugLog(QStringLiteral("SpotDatabaseModule.DefaultSpotDatabaseDisplayLayout"));
  std::array<int, kLayoutFieldCount> positions{}, widths{};
  for (int f = 0; f < kLayoutFieldCount; ++f) positions[f] = f, widths[f] = defaultWidth(f);
  SaveSpotGridLayout(positions, widths, rowHeight_);
}

// An index outside the rows or the three columns is ignored. The value is taken unchecked, so a
// name that is no field ends the list at that row on the next load, unless it is row 0.
void DisplayLayout::UpdateSpotDatabaseDisplayLayout(int row, int column, const QString& value) {
  if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0 || column > 2) return;
  LayoutRow& r = rows_[row];
  (column == 0 ? r.fieldName : column == 1 ? r.caption : r.alignment) = value;
  SaveSpotDatabaseDisplayLayoutRow(row);
  Common::MainWindow().formatSpotGrid();
}

// The upper bound is the last row's index, so 133 rows give 132 and count as full.
bool DisplayLayout::MaxLayoutColumns() const { return SpotDatabaseDisplayLayoutUpperBound() >= kLayoutFieldCount - 1; }

// The new row goes at the end and the grid isn't reformatted, as the row names no field yet. Left
// unnamed, it isn't loaded at the next start.
bool DisplayLayout::InsertLayoutRow() {
  if (MaxLayoutColumns()) return false;
  rows_.push_back({QString(), QString(), QStringLiteral("left")});
  SaveSpotDatabaseDisplayLayoutRow(SpotDatabaseDisplayLayoutUpperBound());
  return true;
}

// Removing row 1 of five saves the old rows 2 to 4 again as 1 to 3 and blanks row 4. oldLast is
// taken before the erase because it marks the stored row that falls free.
void DisplayLayout::RemoveLayoutRow(int row) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  const int oldLast = SpotDatabaseDisplayLayoutUpperBound();
  rows_.erase(rows_.begin() + row);
  // Keeps the one-row minimum; the empty row is then saved over the removed one.
  if (rows_.empty()) rows_.push_back({});
  // Only the rows that moved up and the freed last row change.
  for (int r = row; r < static_cast<int>(rows_.size()); ++r) SaveSpotDatabaseDisplayLayoutRow(r);
  for (int r = static_cast<int>(rows_.size()); r <= oldLast; ++r) BlankRow(r);
  Common::MainWindow().formatSpotGrid();
}

}  // namespace SpotDatabaseModule
