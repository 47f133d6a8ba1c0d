#include "spotdb/SpotDisplayFiltering.h"

#include "spotdb/SpotDatabaseStore.h"

void UnlinkedSpotDisplayFiltering::updateSpotRecordsets(const QString&) { SpotDatabaseModule::RebuildSpotDisplayRecordset(); }

namespace SpotDatabaseModule {

namespace {

SpotDisplayFiltering*& given() {
  static SpotDisplayFiltering* filtering = nullptr;
  return filtering;
}

}  // namespace

SpotDisplayFiltering& DisplayFiltering() {
  static UnlinkedSpotDisplayFiltering unlinked;
  return given() ? *given() : unlinked;
}

void SetDisplayFiltering(SpotDisplayFiltering* filtering) { given() = filtering; }

}  // namespace SpotDatabaseModule
