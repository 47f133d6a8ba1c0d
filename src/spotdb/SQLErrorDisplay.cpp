#include "spotdb/SQLErrorDisplay.h"

#include "common/ErrorLog.h"

void UnlinkedSQLErrorDisplay::showSQLError(const QString& caption, const QString& text) {
  Common::WriteErrorLog(caption + QStringLiteral(": ") + text);
}

namespace SpotDatabaseModule {

namespace {

SQLErrorDisplay*& given() {
  static SQLErrorDisplay* display = nullptr;
  return display;
}

}  // namespace

SQLErrorDisplay& SQLErrors() {
  static UnlinkedSQLErrorDisplay unlinked;
  return given() ? *given() : unlinked;
}

void SetSQLErrorDisplay(SQLErrorDisplay* display) { given() = display; }

}  // namespace SpotDatabaseModule
