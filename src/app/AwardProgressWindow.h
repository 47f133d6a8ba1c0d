#pragma once

#include "mainwindow/AwardTrackingWindow.h"

// The award tracking the need display fills, shown in the awards' own window:
// each control the fill set takes its caption, tip, colours, weight,
// visibility and enabled state, then the window comes up.
class AwardProgressWindow : public AwardTrackingWindow {
 public:
  void show(const AwardTrackingView& view) override;
};
