#pragma once

#include "common/SuiteLinkView.h"

// Nothing linked: no item has a value, the band-spread filter is "1", and
// commands go nowhere. A test's fake derives from it.
class UnlinkedSuiteLink : public SuiteLinkView {
 public:
  bool serverConnected(int) const override { return false; }
  bool rcvFreqAvailable() const override { return false; }
  std::optional<QString> xcvrFreq(bool) const override { return std::nullopt; }
  QString xcvrMode() const override { return {}; }
  QString splitNote() const override { return {}; }
  QString digiMode() const override { return {}; }
  QString bandSpreadFilter() const override { return QStringLiteral("1"); }
  QString sunrise() const override { return {}; }
  QString sunset() const override { return {}; }
  bool brindleConnected() const override { return false; }
  QString localInstanceMode() const override { return {}; }
  void enqueueCommand(const QString&) override {}
  void openOrliskSpecial() override {}
  void closeOrliskSpecial() override {}
  void shutdownOrlisk() override {}
  void displayOrliskOverrides() override {}
  void sendCompactionStatus(const QString&) override {}
};
