/*
 * Keeps the SuiteLinkView given to SetSuiteLink, for SuiteLink to hand out by reference.
 */
#include "common/SuiteLinkView.h"

#include "common/Seam.h"

namespace Common {

namespace {
Seam<SuiteLinkView> seam("Common::SetSuiteLink");
}  // namespace

SuiteLinkView& SuiteLink() { return seam(); }
void SetSuiteLink(SuiteLinkView* given) { seam.set(given); }

}  // namespace Common
