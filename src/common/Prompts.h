#pragma once

#include <QString>

#include <optional>

// What outgoing spots and the operator's location ask the operator: a message
// in the top-most message window, and a line of text (nothing when cancelled)
// in a box titled with the program's name, or with the title given.
// The program's are its message window and input dialog; there is no default.
class Prompts {
 public:
  virtual ~Prompts() = default;
  virtual void displayMessage(const QString& text) = 0;
  virtual std::optional<QString> inputBox(const QString& prompt, const QString& title = {}) = 0;
};

namespace Common {

// The prompts given (common/Seam.h).
Prompts& Prompt();
void SetPrompts(Prompts* prompts);

}  // namespace Common
