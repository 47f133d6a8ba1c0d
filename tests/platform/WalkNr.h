#pragma once

#include "platform/Recordset.h"

#include <QList>

namespace jet_testing {

// The Nr field of every row, in the recordset's order from its first row.
inline QList<int> WalkNr(Jet::Recordset& rs) {
  QList<int> out;
  if (rs.RecordCount() == 0) return out;
  rs.MoveFirst();
  while (!rs.Eof()) {
    out.append(rs.Value(QStringLiteral("Nr")).toInt());
    rs.MoveNext();
  }
  return out;
}

}  // namespace jet_testing
