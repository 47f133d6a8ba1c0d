/*
 * Checks which macro number a key press gives: F5 to F12 give 0 to 7, and Shift adds 16, so
 * Shift+F12 gives 23.
 */
#include "mainwindow/FunctionKeys.h"

#include <Qt>

#include <gtest/gtest.h>

namespace {

TEST(FunctionKeys, EachKeyAndModifierGivesItsMacro) {
  struct Case {
    int key;
    bool shift, ctrl;
    // An empty result is mapped to -2 because -1 is a real answer, the one for Escape.
    int macro;  // -2: none
  } cases[] = {
      {Qt::Key_F5, false, false, 0},   {Qt::Key_F12, false, false, 7}, {Qt::Key_F5, true, false, 16},
      {Qt::Key_F12, true, false, 23},  {Qt::Key_F5, false, true, -2},  {Qt::Key_F5, true, true, -2},
      {Qt::Key_Escape, false, false, -1}, {Qt::Key_Escape, true, true, -1}, {Qt::Key_F4, false, false, -2},
      {Qt::Key_F10, false, false, 5},  {Qt::Key_A, false, false, -2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FunctionKeys::MacroNumber(c.key, c.shift, c.ctrl).value_or(-2), c.macro) << c.key << c.shift << c.ctrl;
}

}  // namespace
