#pragma once

#include <optional>

// F5 to F12 and Esc typed in the main window's boxes or grid go to the
// keyboard program as macro numbers, while "Main F-keys via FK" is set.
namespace FunctionKeys {

// The macro for a key (Qt::Key) with Shift and Ctrl as held: F5..F12 0..7,
// with Shift 16..23, with Ctrl nothing; Esc -1 whatever is held; Alt is not
// looked at. Nothing for any other key.
std::optional<int> MacroNumber(int qtKey, bool shift, bool ctrl);

}  // namespace FunctionKeys
