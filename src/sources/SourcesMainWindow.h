#pragma once

// The main window as the spot sources ask it: whether its shutdown has saved
// the cluster windows' placements already, so that a cluster window unloaded
// after that leaves them as they were saved.
class SourcesMainWindow {
 public:
  virtual ~SourcesMainWindow() = default;
  virtual bool clusterWindowPositionsSaved() const = 0;
};

// The main window the sources ask (common/Seam.h).
SourcesMainWindow& SourcesWindow();
void SetSourcesMainWindow(SourcesMainWindow* window);
