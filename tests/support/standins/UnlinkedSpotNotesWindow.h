#pragma once

#include "intake/SpotNotesWindow.h"

// Until a main window is given, no notes window is shown.
class UnlinkedSpotNotesWindow : public SpotNotesWindow {
 public:
  bool notesWindowVisible() const override { return false; }
  void showNotes(const QString&) override {}
};
