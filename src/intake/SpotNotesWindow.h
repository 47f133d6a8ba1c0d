#pragma once

#include <QString>

// The main window as the cumulative spot notes ask it: whether the notes
// window is shown, and its text replaced (caret at the end) when the entry it
// shows gains a note.
class SpotNotesWindow {
 public:
  virtual ~SpotNotesWindow() = default;
  virtual bool notesWindowVisible() const = 0;
  virtual void showNotes(const QString& text) = 0;
};
