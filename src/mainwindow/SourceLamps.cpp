/*
 * Returns at the first yellow lamp found and never looks at lamp 6.
 */
#include "mainwindow/SourceLamps.h"

namespace SourceLamps {

bool ConnectionInProgress(const std::array<std::uint32_t, kLamps>& colours) {
  for (int lamp : {0, 1, 2, 3, 5, 4})
    if (colours[std::size_t(lamp)] == kYellow) return true;
  return false;
}

}  // namespace SourceLamps
