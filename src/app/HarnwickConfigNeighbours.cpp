#include "app/HarnwickConfigNeighbours.h"

#include "app/HarnwickBridge.h"
#include "app/HarnwickPropagation.h"
#include "app/HarnwickServices.h"
#include "app/HarnwickSuiteLink.h"
#include "bridgelink/BrindleControl.h"
#include "common/ProcessPriority.h"
#include "config/Config.h"
#include "config/ConfigBridge.h"
#include "config/ConfigFilters.h"
#include "config/ConfigPropagation.h"
#include "config/ConfigReference.h"
#include "config/ConfigServices.h"
#include "config/ConfigSources.h"
#include "config/DefaultHosts.h"
#include "config/SpotDatabaseFiles.h"
#include "config/SuiteItems.h"
#include "filters/DisplayFilter.h"
#include "filters/FilterWindows.h"
#include "filters/ui/FilterWindowsUi.h"
#include "propagation/ForecastRefresh.h"
#include "reference/OverrideModule.h"
#include "services/DistanceUnit.h"
#include "spotdb/SpotDatabaseStore.h"

namespace {

// The spot database file the configuration creates.
class ProgramSpotDatabaseFiles : public SpotDatabaseFiles {
 public:
  bool create(const QString& path) override { return SpotDatabaseModule::CreateSpotDatabase(path); }
};

// The program's items on the suite link, once the link exists.
class ProgramSuiteItems : public SuiteItems {
 public:
  explicit ProgramSuiteItems(const std::unique_ptr<HarnwickSuiteLink>& link) : link_(link) {}
  void setItem(const QString& item, const QString& value) override {
    if (link_) link_->Suite().server().setItem(item, value);
  }

 private:
  const std::unique_ptr<HarnwickSuiteLink>& link_;
};

// The forecasts' refresh keeps the time of the last one, read and saved with the options.
class ProgramForecasts : public ConfigPropagation {
 public:
  explicit ProgramForecasts(const std::unique_ptr<HarnwickSuiteLink>& link) : link_(link) {}
  void suvelaInitialize() override {}    // the propagation program's start-up state made ready
  void snrDequeueWatchdog() override {
    if (link_) link_->Propagation().SNRDequeueWatchdog();
  }
  void setLastSNRUpdate(const QString& text) override {
    if (link_) link_->Propagation().Refresh().SetLastSNRUpdate(text);
  }
  QString lastSNRUpdate() const override { return link_ ? link_->Propagation().Refresh().GetLastSNRUpdate() : QString(); }

 private:
  const std::unique_ptr<HarnwickSuiteLink>& link_;
};

// The bridge sends Brindle the process priority.
class ProgramBridgeLink : public ConfigBridge {
 public:
  explicit ProgramBridgeLink(const std::unique_ptr<HarnwickBridge>& bridge) : bridge_(bridge) {}
  // Nothing more: the WSJT-X frame's boxes are options of section WSJTX, filled by the same load stage.
  void brindleConfigure() override {}
  void sendProcessPriority(int level) override {
    if (bridge_) bridge_->Control().SendProcessPriority(level);
  }

 private:
  const std::unique_ptr<HarnwickBridge>& bridge_;
};

// The display filter in force, the band filter's transceiver frequency, and the filter windows' unload.
class ProgramFilters : public ConfigFilters {
 public:
  QString currentSpotFilter() const override { return SpotDatabaseModule::GetSpotFilter(); }
  void showBandFilterXcvrFreq(bool shown) override { FilterWindows::Band().SetXcvrFreqVisible(shown); }
  void unloadFilterWindows() override { FilterWindowsUi::UnloadAll(); }
};

// The override database, released when the configuration window closes.
class ProgramReference : public ConfigReference {
 public:
  void closeOverrideDatabase() override { OverrideModule::CloseOverrideDatabase(); }
  void updateOverrides() override { OverrideModule::UpdateOverrides(); }
};

// The distance tooltips, the operator's location and the process priority.
class ProgramServices : public ConfigServices {
 public:
  explicit ProgramServices(const std::unique_ptr<HarnwickServices>& services) : services_(services) {}
  void updateMaxSpotterDistTooltips(int unit) override { DistanceUnit::UpdateMaxSpotterDistTooltips(std::int16_t(unit)); }
  // Read again without asking: the options' load is no moment for a prompt.
  void getDefaultQTH() override {
    if (services_) services_->Location().GetDefaultQTH(false);
  }
  void setPriority(int level) override { ProcessPriority::SetPriority(std::int16_t(level >= 1 && level <= 3 ? level : 3)); }

 private:
  const std::unique_ptr<HarnwickServices>& services_;
};

// A first run's cluster and IRC hosts.
class ProgramSources : public ConfigSources {
 public:
  void setupDefaultHosts(Config& config) override { DefaultHosts::SetupDefaultHosts(config.model()); }
};

}  // namespace

struct HarnwickConfigNeighbours::Neighbours {
  Neighbours(const std::unique_ptr<HarnwickSuiteLink>& link, const std::unique_ptr<HarnwickBridge>& bridge,
             const std::unique_ptr<HarnwickServices>& services)
      : suite(link), forecasts(link), bridge(bridge), services(services) {}
  ProgramSpotDatabaseFiles files;
  ProgramSuiteItems suite;
  ProgramForecasts forecasts;
  ProgramBridgeLink bridge;
  ProgramFilters filters;
  ProgramReference reference;
  ProgramServices services;
  ProgramSources sources;
};

HarnwickConfigNeighbours::HarnwickConfigNeighbours(const std::unique_ptr<HarnwickSuiteLink>& link,
                                                   const std::unique_ptr<HarnwickBridge>& bridge,
                                                   const std::unique_ptr<HarnwickServices>& services)
    : neighbours_(std::make_unique<Neighbours>(link, bridge, services)) {}

HarnwickConfigNeighbours::~HarnwickConfigNeighbours() = default;

void HarnwickConfigNeighbours::GiveTo(Config& config) {
  Neighbours& n = *neighbours_;
  config.give(&n.files);
  config.give(&n.suite);
  config.give(&n.forecasts);
  config.give(&n.bridge);
  config.give(&n.filters);
  config.give(&n.reference);
  config.give(&n.services);
  config.give(&n.sources);
}
