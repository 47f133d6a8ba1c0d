#pragma once

#include "platform/FieldDef.h"

#include <QString>
#include <QVariant>

namespace Jet {
class Recordset;
}

// The field tables of the table Spots: every part of the program names a
// field by its index (0..132) through them. The order is part of the file
// format, since an upgrade appends the missing fields in index order.
namespace SpotDatabaseModule {

constexpr int kSpotFieldCount = 133;

// Indexes that the store itself needs by name.
enum SpotField : int {
  kCallsignField = 0,
  kFrequencyField = 2,
  kLastTimeField = 4,
  kSourceField = 6,
  kModeField = 10,
  kIndexField = 18,
  kBFAField = 43,
  kNeededField = 61,
};

// Fills the tables; called once at start-up, before any database is opened.
// The tables are also filled on first use, so a caller that runs before the
// start-up (a tool, a test) reads the same values.
void InitializeSpotDatabaseArrays();

// Name, engine type code and size of field 0..132; "" / 0 outside.
QString SpotFieldName(int index);
// The index of the field of that name, matched without case; -1 for none.
int SpotFieldIndex(QLatin1StringView name);
int SpotFieldIndex(const QString& name);
int SpotFieldType(int index);
int SpotFieldSize(int index);

// The definition of field 0..132 as creation and upgrade append it.
Jet::FieldDef SpotFieldDefinition(int index);

// The value of field 0..132 of the recordset's current entry as text: "" for
// Null, no current entry, a position outside 0..132 or a failed read. Dates as
// "yyyy-mm-dd hh:nn:ss", numbers without grouping. Never fails.
QString GetSpotFieldText(const Jet::Recordset& recordset, int position);
// A value of field 0..132 as GetSpotFieldText gives it; "" for Null or a
// position outside 0..132.
QString SpotFieldText(int position, const QVariant& value);

// The value a field without one takes when a deleted entry is kept for
// un-delete, by the field's type and position.
QVariant SpotFieldFallback(int index);

}  // namespace SpotDatabaseModule
