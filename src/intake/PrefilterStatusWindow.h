#pragma once

#include <QString>

// The main window as the pre-filter asks it: the caption of the spot source
// status frame, which says whether the pre-filter holds spots back.
class PrefilterStatusWindow {
 public:
  virtual ~PrefilterStatusWindow() = default;
  virtual void setSpotStatusCaption(const QString& caption) = 0;

  // The frame's captions: while the pre-filter is off, and while it holds spots back.
  static QString IdleCaption() { return QStringLiteral("Spot source status"); }
  static QString PrefilteredCaption() { return QStringLiteral("Spot source status: pre-filtered"); }
};
