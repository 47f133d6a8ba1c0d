/*
 * Presents the special-callsign recordset to a Qt table view, reading rows on demand and keeping
 * no copy of them. Reads, edits and deletions share the recordset's single position, so seekRow
 * moves it to the wanted row before each of them. setData and addEntry write an entry straight to
 * the recordset, then clear the special-calls cache and signal the change. The current row is held
 * here, apart from the recordset's position, which moves whenever a cell is drawn. Refused input
 * and LEADERBOARD changes go out as signals, leaving the reaction to whoever is connected.
 */
#include "spotdb/SpecialCallListModel.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/ValueTests.h"
#include "platform/Recordset.h"
#include "spotdb/RecordsetSteps.h"
#include "spotdb/SpecialCallDatabase.h"

#include <QColor>

namespace {
// Ordinal 0 is treated as the callsign, 2 as the tags and 3 as the expiry throughout this class.
constexpr int kFields = 4;
}

SpecialCallListModel::SpecialCallListModel(QObject* parent) : QAbstractTableModel(parent) {
  // Starting layout until setColumns replaces it: fields in ordinal order, so f = 0..3 gets
  // display order 1..4, with the field name as caption.
  for (int f = 0; f < kFields; ++f) columns_.append({f, SpotDatabaseModule::SpecialCallFieldName(f), f + 1, true, 0});
}

void SpecialCallListModel::bind(Jet::Recordset* recordset) {
  // The reset makes views drop their indexes into the old recordset. The pointer is not owned:
  // nothing here closes or deletes it, so it must stay valid until another bind.
  beginResetModel();
  recordset_ = recordset;
  currentRow_ = -1;
  endResetModel();
  Q_EMIT currentRowChanged(currentRow_);
}

// Although const, this moves the shared recordset, so a caller must seek again after anything that
// may have moved it. A closed recordset, a row past the end or an exception all come back as
// false.
bool SpecialCallListModel::seekRow(int row) const {
  if (!recordset_ || row < 0) return false;
  try {
    if (!recordset_->isOpen() || row >= recordset_->RecordCount()) return false;
    recordset_->SetAbsolutePosition(row);
    return true;
  } catch (...) {
    return false;
  }
}

int SpecialCallListModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !recordset_) return 0;
  try {
    return recordset_->isOpen() ? static_cast<int>(recordset_->RecordCount()) : 0;
  } catch (...) {
    return 0;
  }
}

int SpecialCallListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kFields; }

QString SpecialCallListModel::text(int row, int field) const {
  if (field < 0 || field >= kFields || !seekRow(row)) return {};
  try {
    const QVariant v = recordset_->Value(SpotDatabaseModule::SpecialCallFieldName(field));
    return v.isNull() ? QString() : v.toString();
  } catch (...) {
    return {};
  }
}

namespace {
// A substring test on the whole tag text, so it needs no splitting into words and ignores case.
bool leaderboard(const QString& tags) { return tags.toUpper().contains(QLatin1String("LEADERBOARD")); }
}  // namespace

// Rows whose spots are dropped (no tags, or BADSOURCE alone) are red.
bool SpecialCallListModel::dropsSpots(int row) const {
  // The BADSOURCE test compares the whole text, so "BADSOURCE, NOPRUNE" stays black.
  const QString tags = text(row, 2).trimmed();
  return tags.isEmpty() || tags.toUpper() == QLatin1String("BADSOURCE");
}

QVariant SpecialCallListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::ForegroundRole) return dropsSpots(index.row()) ? QColor(Qt::red) : QColor(Qt::black);
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  return text(index.row(), index.column());
}

QVariant SpecialCallListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  // A section is a field ordinal, not a display position, so the caption is looked up by field and
  // survives reordered columns.
  for (const Column& c : columns_)
    if (c.field == section) return c.caption;
  return {};
}

Qt::ItemFlags SpecialCallListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

bool SpecialCallListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || !seekRow(index.row())) return false;
  QString text = value.toString().trimmed();
  if (index.column() == 0) text = text.toUpper();
  const QString call = this->text(index.row(), 0);
  // A callsign listed on another row is refused; the grid says so once the edit is over.
  if (index.column() == 0 && text.compare(call, Qt::CaseInsensitive) != 0 && SpotDatabaseModule::SpecialCallPresent(text)) {
    Q_EMIT callsignRefused(value.toString());
    return false;
  }
  // An expiry is kept as YYYY-MM-DD, whatever form of the locale it was typed in; a text that is no date is refused.
  if (index.column() == 3 && !text.isEmpty()) {
    const std::optional<QString> date = Common::IsoDateOf(text);
    if (!date) {
      Q_EMIT expiryRefused(value.toString());
      return false;
    }
    text = *date;
  }
  // The old tags must be read before the write, or the comparison at the end would have nothing to
  // compare with.
  const bool wasLeaderboard = leaderboard(this->text(index.row(), 2));
  if (!seekRow(index.row())) return false;
  try {
    // Raising here sends an empty callsign through the same path as a failed write, so it too is
    // reported and left in lastError_.
    if (index.column() == 0 && text.isEmpty()) Common::Raise(Common::kInvalidUseOfNull);
    recordset_->Edit();
    recordset_->SetValue(SpotDatabaseModule::SpecialCallFieldName(index.column()), text);
    recordset_->Update();
    lastError_.clear();
  } catch (...) {
    // The number is taken before CancelUpdate, which may raise an error of its own.
    const int number = Common::CurrentErrorNumber();
    try {
      recordset_->CancelUpdate();
    } catch (...) {
    }
    lastError_ = Common::ErrorText(number);
    Common::ReportError(number, QStringLiteral("Config.SpecialCallGrid_AfterColUpdate"));
    return false;
  }
  SpotDatabaseModule::InvalidateSpecialCallsCache();
  Q_EMIT dataChanged(index, index.siblingAtColumn(kFields - 1));
  if (index.column() == 2 && leaderboard(text) != wasLeaderboard && !call.trimmed().isEmpty())
    Q_EMIT leaderboardChanged(call);
  return true;
}

void SpecialCallListModel::setCurrentRow(int row) {
  // With five rows, 0 to 4 are accepted and 5 becomes -1, no current row.
  if (row < -1 || row >= rowCount()) row = -1;
  if (row == currentRow_) return;
  currentRow_ = row;
  Q_EMIT currentRowChanged(row);
}

bool SpecialCallListModel::moveToCallsign(const QString& callsign) {
  const int rows = rowCount();
  for (int r = 0; r < rows; ++r) {
    if (text(r, 0).compare(callsign, Qt::CaseInsensitive) == 0) {
      setCurrentRow(r);
      return true;
    }
  }
  return false;
}

bool SpecialCallListModel::deleteCurrentRow() {
  const int row = currentRow_;
  // Callsign and tags are read while the row still exists, because the signal after the deletion
  // needs them. With no current row, text gives "" and seekRow then ends the method.
  const QString call = text(row, 0);
  const bool wasLeaderboard = leaderboard(text(row, 2));
  if (!seekRow(row)) return false;
  try {
    beginRemoveRows({}, row, row);
    recordset_->Delete();
    SpotDatabaseModule::MoveNextOrEnd(*recordset_);
    endRemoveRows();
  } catch (...) {
    endRemoveRows();
    Common::ReportError(Common::CurrentErrorNumber(), QStringLiteral("Config.SpecialCallGrid_BeforeDelete"));
    return false;
  }
  // Clearing the current row first makes setCurrentRow signal even when the number stays the same.
  // Deleting row 2 of five leaves four rows and min(2, 3) = 2, which is now another entry;
  // deleting row 4 gives min(4, 3) = 3.
  currentRow_ = -1;
  setCurrentRow(std::min(row, rowCount() - 1));
  if (wasLeaderboard && !call.trimmed().isEmpty()) Q_EMIT leaderboardChanged(call);
  return true;
}

bool SpecialCallListModel::addEntry(const QString& callsign) {
  const QString call = callsign.trimmed().toUpper();
  if (!recordset_ || call.isEmpty()) return false;
  if (SpotDatabaseModule::SpecialCallPresent(call)) {
    Q_EMIT callsignRefused(callsign);
    return false;
  }
  try {
    // The new entry is announced as the last row, so its number equals the count before the
    // insertion.
    const int row = rowCount();
    beginInsertRows({}, row, row);
    recordset_->AddNew();
    recordset_->SetValue(QStringLiteral("Callsign"), call);
    recordset_->SetValue(QStringLiteral("Tag"), QString());
    // Empty tags mean that a new entry starts out red, as dropsSpots decides.
    recordset_->SetValue(QStringLiteral("Tags"), QString());
    recordset_->SetValue(QStringLiteral("Expires"), QString());
    recordset_->Update();
    endInsertRows();
    SpotDatabaseModule::InvalidateSpecialCallsCache();
    setCurrentRow(row);
    return true;
  } catch (...) {
    try {
      recordset_->CancelUpdate();
    } catch (...) {
    }
    endInsertRows();
    Common::ReportError(Common::CurrentErrorNumber(), QStringLiteral("Config.SpecialCallGrid_AfterInsert"));
    return false;
  }
}

void SpecialCallListModel::setColumns(const QList<Column>& columns) {
  columns_ = columns;
  Q_EMIT headerDataChanged(Qt::Horizontal, 0, kFields - 1);
  Q_EMIT columnsChanged();
}

// Stores the width without emitting columnsChanged, since the view that reports it already shows
// it.
void SpecialCallListModel::setColumnWidth(int field, int widthTwips) {
  for (Column& c : columns_)
    if (c.field == field) c.widthTwips = widthTwips;
}
