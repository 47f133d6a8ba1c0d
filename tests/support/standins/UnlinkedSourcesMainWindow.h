#pragma once

#include "sources/SourcesMainWindow.h"

// Until a main window is given, no shutdown has saved the cluster windows' placements.
class UnlinkedSourcesMainWindow : public SourcesMainWindow {
 public:
  bool clusterWindowPositionsSaved() const override { return false; }
};
