/*
 * Keeps the one file-local seam that Siblings reads and SetSiblings fills.
 */
#include "sources/SiblingApplications.h"

#include "common/Seam.h"

namespace {
Seam<SiblingApplications> seam("SetSiblings");
}  // namespace

SiblingApplications& Siblings() { return seam(); }
void SetSiblings(SiblingApplications* given) { seam.set(given); }
