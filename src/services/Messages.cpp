#include "services/Messages.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "filters/FilterWindows.h"
#include "mainwindow/FilterPanelCommands.h"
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
    // Applied as its button applies it, unless a prune, compaction, clear,
    // recomputation or command runs, which the operator is told.
    FilterPanelCommands::Instance().InitiateSQLFilter(i);
    return i;
  }
  return -1;
}
