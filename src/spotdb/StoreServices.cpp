#include "spotdb/StoreServices.h"

#include "common/Given.h"

namespace SpotDatabaseModule {

namespace {

Given<StoreServices, UnlinkedStoreServices>& given() {
  static Given<StoreServices, UnlinkedStoreServices> g;
  return g;
}

}  // namespace

StoreServices& Services() { return given()(); }
void SetStoreServices(StoreServices* services) { given().set(services); }

}  // namespace SpotDatabaseModule
