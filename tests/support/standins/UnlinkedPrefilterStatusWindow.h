#pragma once

#include "intake/PrefilterStatusWindow.h"

// Until a main window is given, the pre-filter's status caption is shown nowhere.
class UnlinkedPrefilterStatusWindow : public PrefilterStatusWindow {
 public:
  void setSpotStatusCaption(const QString&) override {}
};
