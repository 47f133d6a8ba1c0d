#include "common/SuiteLinkView.h"

namespace Common {

namespace {

UnlinkedSuiteLink g_unlinked;
SuiteLinkView* g_given = nullptr;

}  // namespace

SuiteLinkView& SuiteLink() { return g_given ? *g_given : g_unlinked; }
void SetSuiteLink(SuiteLinkView* link) { g_given = link; }

}  // namespace Common
