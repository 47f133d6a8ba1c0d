#pragma once

class Config;

// The spot sources as the configuration asks them: the default cluster and
// IRC hosts of a first run.
class ConfigSources {
 public:
  virtual ~ConfigSources() = default;
  virtual void setupDefaultHosts(Config& config) = 0;
};

