#pragma once

// Whether the web server is generating a spot page: the store's pruning,
// compaction and clearing wait meanwhile. The web server gives it with
// SpotDatabaseModule::SetSpotPageGenerator while it runs; until then no page
// is generated.
class SpotPageGenerator {
 public:
  virtual ~SpotPageGenerator() = default;
  virtual bool generateSpotPageInProgress() const = 0;
};

namespace SpotDatabaseModule {

SpotPageGenerator& SpotPages();
void SetSpotPageGenerator(SpotPageGenerator* source);

}  // namespace SpotDatabaseModule
