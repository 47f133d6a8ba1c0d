/*
 * Writes an SQL error to the error log as "caption: text" and opens no window.
 */
#pragma once

#include "spotdb/SQLErrorDisplay.h"
#include "common/ErrorLog.h"

class UnlinkedSQLErrorDisplay : public SQLErrorDisplay {
 public:
  void showSQLError(const QString& caption, const QString& text) override {
    Common::WriteErrorLog(caption + QStringLiteral(": ") + text);
  }
};
