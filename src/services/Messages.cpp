#include "services/Messages.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "filters/FilterWindows.h"
#include "filters/SQLFilterMacros.h"
#include "filters/SQLFilterUI.h"

Messages::Messages(QObject* parent) : QObject(parent) {}

void Messages::DisplayMessage(const QString& text) {
  Common::DebugLog(QStringLiteral("SpotDatabaseModule.DisplayMessage: ") + text);
  last_ = text;
  Q_EMIT messageShown(text);
}

int Messages::UpdateSQLFilter(const QString& caption, const QString& sql) {
  Common::DebugLog(QStringLiteral("SpotDatabaseModule.UpdateSQLFilter: caption = ") + caption + QStringLiteral(", SQL = ") + sql);
  SQLFilterUI& filters = FilterWindows::SQL();
  for (int i = 0; i < 32; ++i) {
    if (filters.SQLCaption(i).toUpper() != caption) continue;
    filters.SetSQLFilter(i, sql);
    // Applied as the operator's click on its button applies it: the display filter's
    // engine reads the expression by itself, under the database's read-only guard.
    Common::Trap(QStringLiteral("SpotDatabaseModule.UpdateSQLFilter"), [&] {
      SpotDatabaseModule::FilterSQL(sql, filters.SQLCaption(i), FilterWindows::Panel().FilterField());
    });
    return i;
  }
  return -1;
}
