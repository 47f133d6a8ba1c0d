#pragma once

#include <QString>

// The main window as the pre-filter asks it: the caption of the spot source
// status frame, which says whether the pre-filter holds spots back.
class PrefilterStatusWindow {
 public:
  virtual ~PrefilterStatusWindow() = default;
  virtual void setSpotStatusCaption(const QString& caption) = 0;
};
