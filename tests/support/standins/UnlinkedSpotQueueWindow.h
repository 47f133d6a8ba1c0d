#pragma once

#include "intake/SpotQueueWindow.h"

// Until a main window is given, the queue's count and overrun are shown nowhere.
class UnlinkedSpotQueueWindow : public SpotQueueWindow {
 public:
  void showQueueCount(std::int16_t) override {}
  void showQueueOverrun(bool) override {}
};
