#pragma once

#include "common/Settings.h"
#include "suitelink/SuiteNeighbours.h"

// No source connecting, no databases, no log, colours 0, countries unknown;
// a sibling's version is the one its settings record. A test's fake derives from it.
class UnlinkedSuiteNeighbours : public SuiteLink::SuiteNeighbours {
 public:
  bool spotSourceConnecting() const override { return false; }
  bool potaDatabaseAvailable() const override { return false; }
  bool sotaDatabaseAvailable() const override { return false; }
  QString entityPrefix(const QString&) const override { return {}; }
  std::optional<std::int32_t> logRecordCount() const override { return std::nullopt; }
  std::int32_t needColor(int) const override { return 0; }
  std::int32_t swatchColor(int) const override { return 0; }
  QString countryOf(const QString&) const override { return QStringLiteral("?"); }
  bool bridgeConnected() const override { return false; }
  QString siblingVersion(const QString& application) const override {
    return Common::GetStringSetting(application, QStringLiteral("General"), QStringLiteral("Version"), QStringLiteral("0"));
  }
};
