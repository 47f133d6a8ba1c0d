#pragma once

#include <QObject>

class ConfigWindow;

// The Spot Sources tab's keys: port numbers take digits only, and a
// double-click in a source's user name or password box puts the operator's
// callsign there.
class SpotSourcesTab : public QObject {
 public:
  explicit SpotSourcesTab(ConfigWindow& window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ConfigWindow& window_;
};
