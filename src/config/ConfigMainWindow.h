#pragma once

#include <QString>

// The main window as the configuration asks it: whether it is closing, its
// caption, and the controls there that the configuration's options steer.
class ConfigMainWindow {
 public:
  virtual ~ConfigMainWindow() = default;
  virtual bool shutdownInProgress() const = 0;
  virtual void updateCaption() = 0;
  // The time sort's order, applied at once; reapplySort sorts the display again by it.
  virtual void applyDateSortOrder(bool ascending) = 0;
  virtual void reapplySort() = 0;
  // Mirrors the configuration's audio alarm box in the window's own, without
  // running the window's click.
  virtual void setMainAudioCheck(bool checked) = 0;
  virtual void setAgeFilterToolTip(const QString& tip) = 0;
  // The window's command flag, which a test of an alarm's filter holds while it runs.
  virtual bool commandInProgress() const = 0;
  virtual void setCommandInProgress(bool on) = 0;
};
