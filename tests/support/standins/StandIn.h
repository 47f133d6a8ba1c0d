#pragma once

#include "common/Seam.h"

#include <memory>

namespace testing_support {

// The fake that answers for an interface in a test binary while its test
// gives none: a fresh one after every give, so each test starts clean.
template <class Interface, class Fake>
void StandIn() {
  Seam<Interface>::StandIn() = [] { return std::unique_ptr<Interface>(std::make_unique<Fake>()); };
}

}  // namespace testing_support
