#pragma once

#include "common/MessageBox.h"
#include "common/Prompts.h"

// Until prompts are given, a message goes where Common::ShowMessage puts it
// and every input box is cancelled.
class UnlinkedPrompts : public Prompts {
 public:
  void displayMessage(const QString& text) override { Common::ShowMessage(text); }
  std::optional<QString> inputBox(const QString&, const QString&) override { return std::nullopt; }
};
