#pragma once

#include <QString>

#include <functional>
#include <utility>

// What the announcement queue asks of the sound output: one file at a time,
// started without waiting. busy() stays true from a successful start until
// the file has finished or failed, so the queue starts the next file only
// then. A file that cannot be played makes busy() false again and is told
// through takeError(), so the queue moves on; the end of a file that started
// is told through the handler the queue gives, as soon as it is known.
class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  // Starts the file; false when it cannot even be started (nothing plays then).
  virtual bool play(const QString& file) = 0;
  virtual bool busy() const = 0;
  // Why the last file failed, once, as the file, ": " and the reason; empty
  // after it is read or when it played.
  virtual QString takeError() = 0;

  // The reason of a file that failed because no sound output could be opened.
  static QString NoOutput() { return QStringLiteral("no sound output could be opened"); }

  void setEndHandler(std::function<void()> ended) { ended_ = std::move(ended); }

 protected:
  void tellEnded() const {
    if (ended_) ended_();
  }

 private:
  std::function<void()> ended_;
};

// Plays nothing and is never busy; the default until the program gives its player.
class SilentSoundPlayer : public SoundPlayer {
 public:
  bool play(const QString&) override { return true; }
  bool busy() const override { return false; }
  QString takeError() override { return {}; }
};
