/*
 * Keeps the one set of callbacks through which intake reaches its neighbours. The set starts out
 * with defaults that report false, zero or empty text, or do nothing, and installing another
 * replaces it whole. Resetting also forgets the options and detaches the main window, spot store
 * and spot sources.
 */
#include "intake/IntakeHooks.h"

#include "common/ErrorLog.h"
#include "common/MainWindowView.h"
#include "common/OptionValues.h"
#include "intake/IntakeNeighbours.h"

namespace IntakeHooks {

namespace {

Services defaultServices() {
  Services s;
  s.recomputingProgress = [] { return false; };
  s.generatingSpotDisplay = [] { return false; };
  s.bandSpreadBandChangeInProgress = [] { return false; };
  s.suppressSpotProcessing = [] { return false; };
  s.propagationScrolling = [] { return false; };
  s.recentSpotCount = [] { return std::int32_t(0); };
  s.clearSNRPredictionQueue = [] {};
  s.restartSNRDequeueWatchdog = [](bool) {};
  s.clearAnnounceQueue = [] {};
  s.localQTHGrid = [] { return QString(); };
  s.setSpotRateCaption = [](const QString&) {};
  s.showSpotRate = [](const QString&) {};
  s.showPrefilterStatus = [](bool) {};
  return s;
}

// Fills every empty member of a group from its defaults.
template <class Group, class... Members>
void fill(Group& g, const Group& d, Members... members) {
  ((g.*members ? void() : void(g.*members = d.*members)), ...);
}

Services g_services = defaultServices();

}  // namespace

void Reset() {
  Options::Forget();
  Common::SetMainWindow(nullptr);
  Intake::SetSpotStore(nullptr);
  Intake::SetSpotSources(nullptr);
  g_services = defaultServices();
}

// An empty member falls back to its default, not to the callback installed before, so two partial
// calls do not add up. Filling comes before the store because calling an empty std::function
// throws, and users of Svc() can then call any member unchecked.
void SetServices(Services h) {
  const Services d = defaultServices();
  using S = Services;
  fill(h, d, &S::recomputingProgress, &S::generatingSpotDisplay, &S::bandSpreadBandChangeInProgress,
       &S::suppressSpotProcessing, &S::propagationScrolling, &S::recentSpotCount, &S::clearSNRPredictionQueue,
       &S::restartSNRDequeueWatchdog, &S::clearAnnounceQueue, &S::localQTHGrid,
       &S::setSpotRateCaption, &S::showSpotRate, &S::showPrefilterStatus);
  g_services = std::move(h);
}
const Services& Svc() { return g_services; }

}  // namespace IntakeHooks
