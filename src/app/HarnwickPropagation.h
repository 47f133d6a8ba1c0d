#pragma once

#include <memory>

namespace SuiteLink {
class DDEClient;
}

// The SNR forecast queue in the running program: requests from spot
// recording, sent and answered over the propagation application's link.
class HarnwickPropagation {
 public:
  explicit HarnwickPropagation(SuiteLink::DDEClient& client);
  ~HarnwickPropagation();

 private:
  class Link;
  class Forecasts;
  std::unique_ptr<Link> link_;
  std::unique_ptr<Forecasts> forecasts_;
};
