#include "spotdb/SpotPageGenerator.h"

#include "common/Given.h"

namespace SpotDatabaseModule {

namespace {

Given<SpotPageGenerator, UnlinkedSpotPageGenerator>& given() {
  static Given<SpotPageGenerator, UnlinkedSpotPageGenerator> g;
  return g;
}

}  // namespace

SpotPageGenerator& SpotPages() { return given()(); }
void SetSpotPageGenerator(SpotPageGenerator* source) { given().set(source); }

}  // namespace SpotDatabaseModule
