#pragma once

#include "platform/Recordset.h"

namespace SpotDatabaseModule {

// Moves past the current row, which may just have been deleted; a recordset
// left without rows is at its end.
inline void MoveNextOrEnd(Jet::Recordset& r) {
  if (r.RecordCount() > 0) r.MoveNext();
}

}  // namespace SpotDatabaseModule
