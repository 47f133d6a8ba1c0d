#pragma once

#include <QString>

#include <memory>

class OptionsModel;
namespace Propagation {
class PropagationAutostart;
}
namespace SuiteLink {
class DDEClient;
}

// The propagation application in the running program: the SNR forecast
// queue (requests from spot recording, sent and answered over its link) and
// its automatic start, which holds spot processing while it starts.
class HarnwickPropagation {
 public:
  HarnwickPropagation(SuiteLink::DDEClient& client, OptionsModel& options, const QString& busPrefix);
  ~HarnwickPropagation();

  // After the options are loaded and before the suite link connects.
  void Initialize();

  Propagation::PropagationAutostart& Autostart();

 private:
  class Link;
  class Forecasts;
  class Launcher;
  class Starter;
  std::unique_ptr<Link> link_;
  std::unique_ptr<Forecasts> forecasts_;
  std::unique_ptr<Starter> starter_;
};
