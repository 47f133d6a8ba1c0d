#pragma once

#include <memory>

class Config;
class HarnwickBridge;
class HarnwickServices;
class HarnwickSuiteLink;

// What the configuration asks of the modules around it, given once the
// configuration exists: the spot database file, the suite link's items, the
// forecasts, the bridge, the filter windows, the override database, the spot
// services and the spot sources. The modules are built after the
// configuration, so each answer asks its module once it is there.
class HarnwickConfigNeighbours {
 public:
  HarnwickConfigNeighbours(const std::unique_ptr<HarnwickSuiteLink>& link, const std::unique_ptr<HarnwickBridge>& bridge,
                           const std::unique_ptr<HarnwickServices>& services);
  ~HarnwickConfigNeighbours();
  HarnwickConfigNeighbours(const HarnwickConfigNeighbours&) = delete;
  HarnwickConfigNeighbours& operator=(const HarnwickConfigNeighbours&) = delete;

  // Gives every one of them to the configuration, which must not outlive this.
  void GiveTo(Config& config);

 private:
  struct Neighbours;
  std::unique_ptr<Neighbours> neighbours_;
};
