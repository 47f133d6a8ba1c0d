/*
 * Keeps the one seam through which the operator's prompts are given and asked.
 */
#include "common/Prompts.h"

#include "common/Seam.h"

namespace Common {

namespace {
Seam<Prompts> seam("Common::SetPrompts");
}  // namespace

Prompts& Prompt() { return seam(); }
void SetPrompts(Prompts* given) { seam.set(given); }

}  // namespace Common
