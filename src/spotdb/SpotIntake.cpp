#include "spotdb/SpotIntake.h"

#include "common/Given.h"

namespace SpotDatabaseModule {

namespace {

Given<SpotIntake, UnlinkedSpotIntake>& given() {
  static Given<SpotIntake, UnlinkedSpotIntake> g;
  return g;
}

}  // namespace

SpotIntake& Intake() { return given()(); }
void SetSpotIntake(SpotIntake* intake) { given().set(intake); }

}  // namespace SpotDatabaseModule
