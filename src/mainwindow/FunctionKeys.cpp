/*
 * Turns a key into a macro number by its distance from F5: Shift+F7 gives 2 + 16 = 18.
 */
#include "mainwindow/FunctionKeys.h"

#include <Qt>

namespace FunctionKeys {

std::optional<int> MacroNumber(int qtKey, bool shift, bool ctrl) {
  if (qtKey == Qt::Key_Escape) return -1;
  if (qtKey < Qt::Key_F5 || qtKey > Qt::Key_F12 || ctrl) return std::nullopt;
  return qtKey - Qt::Key_F5 + (shift ? 16 : 0);
}

}  // namespace FunctionKeys
