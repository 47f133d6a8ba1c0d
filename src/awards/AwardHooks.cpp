/*
 * Keeps the single shared set of award hooks and resets it.
 */
#include "awards/AwardHooks.h"

namespace {

AwardHooks& installed() {
  static AwardHooks hooks;
  return hooks;
}

}  // namespace

AwardHooks& AwardHooks::Installed() { return installed(); }

void AwardHooks::Restore() { installed() = AwardHooks(); }
