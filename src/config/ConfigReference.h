#pragma once

// The reference data's override database as the configuration asks it.
class ConfigReference {
 public:
  virtual ~ConfigReference() = default;
  virtual void closeOverrideDatabase() = 0;
  virtual void updateOverrides() = 0;
};

