#pragma once

#include <QObject>

class ConfigWindow;
class OperatorLocation;
class QLabel;

// The operator's latitude and longitude boxes of the General tab: each
// change is checked and, when valid, saved by the operator's location; an
// invalid text turns its caption red; a double-click asks for a grid square.
class QTHBoxes : public QObject {
 public:
  QTHBoxes(ConfigWindow& window, OperatorLocation& location);

  QLabel* caption(int axis) const;  // QTHLatLonLabel(0) latitude, (1) longitude

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ConfigWindow& window_;
  OperatorLocation& location_;
};
