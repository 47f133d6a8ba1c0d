#pragma once

class Config;

// The spot sources as the configuration asks them: the default cluster and
// IRC hosts of a first run.
class ConfigSources {
 public:
  virtual ~ConfigSources() = default;
  virtual void setupDefaultHosts(Config& config) = 0;
};

// Until the sources are given, the configuration fills in the default hosts itself.
class UnlinkedConfigSources : public ConfigSources {
 public:
  void setupDefaultHosts(Config& config) override;
};
