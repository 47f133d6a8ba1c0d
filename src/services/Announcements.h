#pragma once

#include "common/RepeatCount.h"
#include "services/AudioAlarm.h"

#include <QObject>
#include <QString>

#include <cstdint>

class AnnouncementQueue;

// Chooses the sound files that speak a needed spot, a callsign, a text, a
// band or a geomagnetic storm, and puts them on the announcement queue. The
// files live in the folders the operator configured; a name that comes from
// outside (a band or mode a sibling asks for, a prefix or a state) selects a
// file only when it is a plain name, never a path.
class Announcements : public QObject {
  Q_OBJECT

 public:
  explicit Announcements(AnnouncementQueue& queue, QObject* parent = nullptr);

  void SoundAlarm(const AudioAlarm& alarm);
  void AnnounceCallsign(const QString& callsign, bool marathonOnly);
  void Say(const QString& text, bool marathonOnly);
  void Band(const QString& band);
  void AnnounceStorm(std::int16_t aIndex, std::int16_t previousAIndex);

  // Whether a name may form a sound file's name: letters, digits, "-", "_"
  // and inner "." only.
  static bool PlainName(const QString& name);
  // The path as it exists on disk when only the letter case of its parts
  // differs (the folders were written for a file system that ignores case);
  // the path itself when nothing matches.
  static QString ExistingCase(const QString& path);
  // What the folders hold is looked up afresh at most every two seconds;
  // this forgets it at once (after the operator changed a folder).
  static void ForgetFiles();

 Q_SIGNALS:
  // The A index label shows a storm (bold and red) or not.
  void stormShown(bool storm);

 private:
  QString soundFolder() const;
  QString alphanumerics() const;
  QString named(const QString& folder, const QString& name) const;
  bool exists(const QString& path) const;
  void queue(const QString& path, bool marathonOnly);

  AnnouncementQueue& queue_;
  Common::RepeatCount refusedBands_;  // the siblings' band names that are no plain name
};
