#pragma once

#include <QString>

// Field definitions of the database layer. The type codes are the database
// engine's own, which the programs keep in their field tables and logs.
namespace Jet {

enum class FieldType : int {
  Boolean = 1,   // stored -1 (True) and 0 (False)
  Integer = 3,   // 16-bit signed
  Long = 4,      // 32-bit signed
  Single = 6,
  Double = 7,
  DateTime = 8,  // date value: days since 1899-12-30, the time of day as the fraction
  Text = 10,     // a length in characters; compares without regard to case
  Memo = 12,     // no length; compares without regard to case
};

// The attribute every field of a table this layer creates carries (updatable).
constexpr int kUpdatableField = 32;

struct FieldDef {
  QString name;
  FieldType type = FieldType::Text;
  // Text: the most characters the field takes (1..255). Other types: the
  // engine's storage size, reported by recordsets and ignored on creation.
  int size = 255;
  // A Null is refused on writing.
  bool required = false;
  int attributes = kUpdatableField;

  static FieldDef Text(const QString& name, int length) { return {name, FieldType::Text, length}; }
  static FieldDef Of(const QString& name, FieldType type) { return {name, type, StorageSize(type, 255)}; }

  // The size a recordset reports for a field of this type.
  static int StorageSize(FieldType type, int textLength);
};

// The value a Single field holds for a number: the number the field's 32-bit
// float stands for, as the shortest decimal that reads back as that float
// (0.8 stays 0.8, not the float's 0.800000011920929). A number beyond the
// float's range is left as it is, for the caller's range check.
double SingleValue(double value);

// Whether values of the type are text (compared and sorted without regard to case).
constexpr bool IsTextType(FieldType t) { return t == FieldType::Text || t == FieldType::Memo; }

}  // namespace Jet
