#pragma once

class ConfigWindow;

// The Spot Database tab's size-control panel of the spot database store,
// with the keys its boxes take.
class SpotDatabaseTab {
 public:
  explicit SpotDatabaseTab(ConfigWindow& window);

  // The database file's Select (the file dialog, then Open) and Open, which creates a missing file first.
  void SpotDatabaseSelectCmd_Click();
  void SpotDatabaseOpenCmd_Click();

 private:
  ConfigWindow& window_;
};

// The Special Callsigns tab: the special-callsign list of the spot database
// store, its commands and its search box.
class SpecialCallsignsTab {
 public:
  explicit SpecialCallsignsTab(ConfigWindow& window);
};
