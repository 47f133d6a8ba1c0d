#include "common/ConfigWindowView.h"

namespace Common {

namespace {

ConfigWindowView*& given() {
  static ConfigWindowView* window = nullptr;
  return window;
}

}  // namespace

ConfigWindowView& ConfigWindow() {
  static UnlinkedConfigWindow unlinked;
  return given() ? *given() : unlinked;
}

void SetConfigWindow(ConfigWindowView* window) { given() = window; }

}  // namespace Common
