#pragma once

#include "platform/FieldDef.h"

#include <QString>
#include <QStringView>

#include <cstddef>
#include <span>

// One column of an award table in the operator's log, as the logging
// application defines it. The award getters address the table's columns by
// their index into such a list; type and size are recorded for reference only:
// the program neither checks nor creates the log's tables.
struct ProgressColumn {
  const char* name;
  Jet::FieldType type;
  int size;
};

using ProgressColumns = std::span<const ProgressColumn>;

// The position of a text in a list of names, compared exactly; -1 when absent.
inline int NameIndex(std::span<const char* const> names, QStringView text) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (text == QLatin1String(names[i])) return int(i);
  return -1;
}

// The name at a position of a list, "" outside it.
inline QString NameAt(std::span<const char* const> names, int position) {
  if (position < 0 || position >= int(names.size())) return {};
  return QString::fromLatin1(names[std::size_t(position)]);
}

// The column name at a field index, "" outside the list.
inline QString ColumnName(ProgressColumns columns, int index) {
  if (index < 0 || index >= int(columns.size())) return {};
  return QString::fromLatin1(columns[std::size_t(index)].name);
}
