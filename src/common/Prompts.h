#pragma once

#include <QString>

#include <optional>

// What outgoing spots and the operator's location ask the operator: a message
// in the top-most message window, and a line of text (nothing when cancelled).
// The program's are its message window and input dialog; there is no default.
class Prompts {
 public:
  virtual ~Prompts() = default;
  virtual void displayMessage(const QString& text) = 0;
  virtual std::optional<QString> inputBox(const QString& prompt) = 0;
};

namespace Common {

// The prompts given (common/Seam.h).
Prompts& Prompt();
void SetPrompts(Prompts* prompts);

}  // namespace Common
