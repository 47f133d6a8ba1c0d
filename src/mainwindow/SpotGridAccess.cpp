/*
 * Reads the spot grid's cells from the display model by bookmark and field. A name is first turned
 * into a position; FieldText then checks position, missing columns and bookmark, in that order,
 * before it returns the stored text. ShownText adds the drawn form, and GridRowReader binds one
 * row into a function of the field alone.
 */
#include "mainwindow/SpotGridAccess.h"

#include "filters/SpotDisplayModel.h"
#include "platform/RuntimeError.h"
#include "spotdb/SpotFields.h"

#include <QHash>
#include <QStringList>

int DisplayModelGrid::ColumnCount() const { return SpotDatabaseModule::kSpotFieldCount; }

QString DisplayModelGrid::ColumnCaption(int column) const {
  return caption_ ? caption_(column) : SpotDatabaseModule::SpotFieldName(column);
}

QString DisplayModelGrid::ColumnDataField(int column) const { return SpotDatabaseModule::SpotFieldName(column); }

qint64 DisplayModelGrid::RecordCount() const { return model_.entryCount(); }

Jet::Bookmark DisplayModelGrid::RowBookmark(int displayRow) const {
  // With top_ at 10, display row 2 is the model's row 12.
  const auto row = model_.rowAt(top_ + displayRow);
  if (!row) Common::Raise(Common::kInvalidBookmark);
  return row->bookmark;
}

namespace {

// Field positions by name, without regard to case.
const QHash<QString, int>& fieldPositions() {
  static const QHash<QString, int> positions = [] {
    QHash<QString, int> p;
    // The lower case here must match the one used for the lookup in CellText.
    for (int i = 0; i < SpotDatabaseModule::kSpotFieldCount; ++i) p.insert(SpotDatabaseModule::SpotFieldName(i).toLower(), i);
    return p;
  }();
  return positions;
}

}  // namespace

// The base class goes from number to name, DisplayModelGrid's CellText from name to number; that
// class overrides both, else the two would call each other without end.
QString SpotGridAccess::FieldText(Jet::Bookmark bookmark, int field) const {
  return CellText(bookmark, SpotDatabaseModule::SpotFieldName(field));
}

QString DisplayModelGrid::CellText(Jet::Bookmark bookmark, const QString& fieldName) const {
  const int field = fieldPositions().value(fieldName.toLower(), -1);
  if (field < 0) Common::Raise(Common::kFieldNotFound);
  return FieldText(bookmark, field);
}

QString DisplayModelGrid::FieldText(Jet::Bookmark bookmark, int field) const {
  if (field < 0 || field >= SpotDatabaseModule::kSpotFieldCount) Common::Raise(Common::kFieldNotFound);
  if (!missing_.isEmpty() && missing_.contains(SpotDatabaseModule::SpotFieldName(field), Qt::CaseInsensitive))
    Common::Raise(Common::kFieldNotFound);
  const auto row = model_.rowOfBookmark(bookmark);
  if (!row) Common::Raise(Common::kInvalidBookmark);
  return row->text(field);
}

QString DisplayModelGrid::ShownText(Jet::Bookmark bookmark, int field) const {
  const QString stored = FieldText(bookmark, field);
  return shownForm_ ? shownForm_(field, stored) : stored;
}

std::function<QString(int field)> GridRowReader(const SpotGridAccess& grid, Jet::Bookmark bookmark) {
  // The grid is held by reference and must outlive the returned function; the bookmark is copied.
  return [&grid, bookmark](int field) { return grid.FieldText(bookmark, field); };
}
