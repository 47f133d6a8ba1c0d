#pragma once

#include "platform/FieldDef.h"

#include <QList>
#include <QString>

namespace Jet {

struct IndexField {
  QString name;
  bool descending = false;
};

// An index of one table. Names are per table, as the engine has them.
struct IndexDef {
  QString name;
  QList<IndexField> fields;
  bool primary = false;  // implies unique; its fields take no Null
  bool unique = false;

  static IndexDef On(const QString& name, const QString& field, bool primary = false, bool unique = false) {
    return {name, {{field, false}}, primary, unique || primary};
  }
};

struct TableDef {
  QString name;
  QList<FieldDef> fields;    // in stored order
  QList<IndexDef> indexes;

  // The field of that name (without regard to case), or nullptr.
  const FieldDef* field(const QString& fieldName) const;
  const IndexDef* index(const QString& indexName) const;
};

}  // namespace Jet
