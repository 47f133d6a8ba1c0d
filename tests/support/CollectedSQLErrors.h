#pragma once

#include "spotdb/SQLErrorDisplay.h"

#include <QStringList>

namespace testing_support {

// The SQL error window of a test: each caption and text as "caption | text".
struct CollectedSQLErrors : SQLErrorDisplay {
  QStringList* shown = nullptr;
  void showSQLError(const QString& caption, const QString& text) override {
    if (shown) *shown << caption + QStringLiteral(" | ") + text;
  }
};

}  // namespace testing_support
