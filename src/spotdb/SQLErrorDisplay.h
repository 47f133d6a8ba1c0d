#pragma once

#include <QString>

// Where a failed SQL filter or a maintenance report is shown: the SQL error
// window, without being modal and on top, given by the filter windows with
// SpotDatabaseModule::SetSQLErrorDisplay.
class SQLErrorDisplay {
 public:
  virtual ~SQLErrorDisplay() = default;
  virtual void showSQLError(const QString& caption, const QString& text) = 0;
};

namespace SpotDatabaseModule {

SQLErrorDisplay& SQLErrors();
// nullptr puts back the error log.
void SetSQLErrorDisplay(SQLErrorDisplay* display);

}  // namespace SpotDatabaseModule
