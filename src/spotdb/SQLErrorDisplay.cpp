/*
 * Keeps the one seam through which the setter gives the SQL error display and the getter hands it
 * out.
 */
#include "spotdb/SQLErrorDisplay.h"

#include "common/Seam.h"

namespace SpotDatabaseModule {

namespace {
Seam<SQLErrorDisplay> seam("SpotDatabaseModule::SetSQLErrorDisplay");
}  // namespace

SQLErrorDisplay& SQLErrors() { return seam(); }
void SetSQLErrorDisplay(SQLErrorDisplay* given) { seam.set(given); }

}  // namespace SpotDatabaseModule
