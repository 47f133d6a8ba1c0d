#pragma once

#include "platform/RuntimeError.h"

#include <functional>

namespace jet_testing {

// The error number a call raises, or 0 when it raises none.
inline int ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Common::RuntimeError& e) {
    return e.number();
  }
  return 0;
}

}  // namespace jet_testing
