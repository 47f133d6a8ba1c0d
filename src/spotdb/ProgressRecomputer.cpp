#include "spotdb/ProgressRecomputer.h"

#include "common/Given.h"

namespace SpotDatabaseModule {

namespace {

Given<ProgressRecomputer, UnlinkedProgressRecomputer>& given() {
  static Given<ProgressRecomputer, UnlinkedProgressRecomputer> g;
  return g;
}

}  // namespace

ProgressRecomputer& Recomputer() { return given()(); }
void SetProgressRecomputer(ProgressRecomputer* recomputer) { given().set(recomputer); }

}  // namespace SpotDatabaseModule
