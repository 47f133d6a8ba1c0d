#include "common/SuiteLinkView.h"

#include "common/Given.h"

namespace Common {

namespace {

Given<SuiteLinkView, UnlinkedSuiteLink>& given() {
  static Given<SuiteLinkView, UnlinkedSuiteLink> g;
  return g;
}

}  // namespace

SuiteLinkView& SuiteLink() { return given()(); }
void SetSuiteLink(SuiteLinkView* link) { given().set(link); }

}  // namespace Common
