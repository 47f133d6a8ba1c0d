#pragma once

#include <QString>

// What the announcement queue asks of the sound output: one file at a time,
// started without waiting. busy() stays true from a successful start until
// the file has finished or failed, so the queue starts the next file only
// then. A file that cannot be played makes busy() false again and is told
// through lastError(), so the queue moves on.
class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  // Starts the file; false when it cannot even be started (nothing plays then).
  virtual bool play(const QString& file) = 0;
  virtual bool busy() const = 0;
  // Why the last file failed, once: empty after it is read or when it played.
  virtual QString takeError() = 0;
  // Whether there is an output to play on at all (no sound server: none).
  virtual bool outputAvailable() const { return true; }
};

// Plays nothing and is never busy; the default until the program gives its player.
class SilentSoundPlayer : public SoundPlayer {
 public:
  bool play(const QString&) override { return true; }
  bool busy() const override { return false; }
  QString takeError() override { return {}; }
};
