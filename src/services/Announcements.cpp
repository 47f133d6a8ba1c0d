/*
 * Turns an alarm, a callsign, a text, a band name or a storm index into paths of sound files and
 * hands them to the AnnouncementQueue, which plays them in the order given. SoundAlarm first works
 * out which parts have a sound and only then queues them, since the callsign comes early but its
 * marathon flag depends on all the award parts. File checks go through a short-lived lookup cache
 * shared by all instances, which also finds names written in another letter case. Whatever is
 * queued here is dropped at playing time if the audio alarm is off by then.
 */
#include "services/Announcements.h"

#include "awards/LogDatabaseModule.h"
#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "services/AnnouncementQueue.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace {

const QString kWav = QStringLiteral(".wav");

// The files that speak a zone: the word, then its first one or two characters.
QStringList ZoneFiles(const QString& folder, const QString& zone) {
  // Zone "14" gives zone.wav, alphanumerics/1.wav and alphanumerics/4.wav under the given folder.
  QStringList files{folder + QStringLiteral("/zone.wav")};
  const QString chars = zone.left(2);
  for (const QChar ch : chars) files << folder + QStringLiteral("/alphanumerics/") + ch + kWav;
  return files;
}

}  // namespace

// Keeps a reference, so the queue must outlive this object.
Announcements::Announcements(AnnouncementQueue& queue, QObject* parent) : QObject(parent), queue_(queue) {}

// Names become file names below a sound folder, so slashes, a leading dot and ".." are refused.
// "20M" passes; an empty name and "a/b" do not.
bool Announcements::PlainName(const QString& name) {
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9_.-]*$"));
  return plain.match(name).hasMatch() && !name.contains(QLatin1String(".."));
}

namespace {

// What the sound folders hold, looked up again after two seconds: an alarm
// asks for a dozen files, and the folders rarely change.
struct Looked {
  // The spelling found on disk, or the path as asked when nothing matches.
  QString path;
  bool isFile = false;
};
// Stands outside Seen() so that ForgetFiles can invalidate it.
QElapsedTimer g_age;

QHash<QString, Looked>& Seen() {
  static QHash<QString, Looked> seen;
  QElapsedTimer& age = g_age;
  // The age counts from the last clearing, not for each entry: a path looked up after 1.9 seconds
  // is forgotten 0.1 seconds later with the rest. The timer starts out invalid, so the first call
  // clears and starts it.
  if (!age.isValid() || age.elapsed() > 2000) {
    seen.clear();
    age.start();
  }
  return seen;
}

QString FindCase(const QString& path);

// The reference points into the cache, which a later call may clear or rearrange. Take what is
// needed from it before looking up another path.
const Looked& Look(const QString& path) {
  QHash<QString, Looked>& seen = Seen();
  auto it = seen.constFind(path);
  if (it == seen.constEnd()) {
    const QString found = FindCase(path);
    it = seen.insert(path, {found, QFileInfo(found).isFile()});
  }
  return *it;
}

}  // namespace

QString Announcements::ExistingCase(const QString& path) { return path.isEmpty() ? path : Look(path).path; }

// Clears nothing itself; the next lookup sees the invalid timer and empties the cache.
void Announcements::ForgetFiles() { g_age.invalidate(); }

namespace {

// Walks the path part by part and takes the real spelling of each, so "/snd/20m.wav" becomes
// "/snd/20M.wav" when that is the file there.
QString FindCase(const QString& path) {
  if (QFileInfo::exists(path)) return path;
  const QStringList parts = QDir::fromNativeSeparators(path).split(QLatin1Char('/'));
  // An absolute path splits into an empty first part, which becomes the root. The first part of a
  // relative path is taken as written.
  QString at = parts.first().isEmpty() ? QStringLiteral("/") : parts.first();
  for (int i = 1; i < parts.size(); ++i) {
    const QString& part = parts[i];
    if (part.isEmpty()) continue;
    QString found;
    const QString candidate = QDir(at).filePath(part);
    // An exact match wins over one that differs in case, and saves listing the folder.
    if (QFileInfo::exists(candidate)) {
      found = part;
    } else {
      for (const QString& entry : QDir(at).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        if (entry.compare(part, Qt::CaseInsensitive) == 0) {
          found = entry;
          break;
        }
    }
    // One part without a match gives back the path as asked, not a half-corrected one.
    if (found.isEmpty()) return path;
    at = QDir(at).filePath(found);
  }
  return at;
}

}  // namespace

QString Announcements::soundFolder() const { return Options::Read(OptionKeys::SoundFolder); }
QString Announcements::alphanumerics() const { return Options::Read(OptionKeys::AlphanumericsFolder); }

// A refused name gives an empty path, which exists() answers with false, so callers can pass the
// result on unchecked.
QString Announcements::named(const QString& folder, const QString& name) const {
  if (!PlainName(name)) {
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.SoundAlarm: not a sound name: ") + name);
    return {};
  }
  return folder + QLatin1Char('/') + name + kWav;
}

bool Announcements::exists(const QString& path) const { return !path.isEmpty() && Look(path).isFile; }

// The second argument ties the file to the audio alarm option; marathonOnly lets the queue skip it
// when marathon audio is suppressed.
void Announcements::queue(const QString& path, bool marathonOnly) {
  queue_.EnqueueAnnouncement(ExistingCase(path), true, marathonOnly);
}

void Announcements::SoundAlarm(const AudioAlarm& a) {
  Common::Trap("SpotDatabaseModule.SoundAlarm", [&] {
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.SoundAlarm: ") + a.callsign);
    const QString alarmFile = Options::Read(OptionKeys::AlarmPathname);
    // Without spoken details the alarm file is the whole alarm. Its existence is not checked here,
    // as the queue skips a missing file.
    if (!Options::Read(OptionKeys::AudioAnnounceInfo)) {
      if (!alarmFile.isEmpty()) queue_.EnqueueAnnouncement(ExistingCase(alarmFile), true, false);
      return;
    }
    const QString f = soundFolder();
    const auto found = [&](const QString& path) { return exists(path) ? path : QString(); };
    const auto allExist = [&](const QStringList& files) {
      for (const QString& file : files)
        if (!exists(file)) return false;
      return true;
    };

    QString special;
    if (a.special) {
      special = found(f + QStringLiteral("/Special.wav"));
      if (special.isEmpty()) special = found(f + QStringLiteral("/General/You Want This One.wav"));
    }
    QString entity;
    // An entity without a sound of its own falls back to the general alarm file, if that exists.
    if (!a.dxccPrefix.isEmpty()) {
      entity = found(named(f, a.dxccPrefix));
      if (entity.isEmpty()) entity = found(alarmFile);
    }
    QStringList zone;
    // A zone is spoken whole or not at all: one missing digit file drops it, so no half number is
    // heard.
    if (!a.cqZone.isEmpty() && LogDatabaseModule::GetWAZActive() && allExist(ZoneFiles(f, a.cqZone)))
      zone = ZoneFiles(f, a.cqZone);
    const bool marathon = LogDatabaseModule::GetMarathonActive();
    const QString country = !a.marathonCountry.isEmpty() && marathon ? found(named(f, a.marathonCountry)) : QString();
    QStringList marathonZone;
    if (!a.marathonZone.isEmpty() && marathon) {
      // Reuses the zone found above, so that a zone wanted for both reasons is spoken once.
      if (!zone.isEmpty()) marathonZone = zone;
      else if (allExist(ZoneFiles(f, a.marathonZone))) marathonZone = ZoneFiles(f, a.marathonZone);
    }
    const auto tracked = [&](const QString& value, bool active, const QString& file) {
      return !value.isEmpty() && active ? found(file) : QString();
    };
    const QString iota = tracked(a.iota, LogDatabaseModule::GetIOTAActive(), f + QStringLiteral("/IOTA.wav"));
    const QString grid = tracked(a.grid, LogDatabaseModule::GetVUCCActive(), f + QStringLiteral("/Gridsquare.wav"));
    // The file argument is worked out before tracked() can test the value, so an empty state is
    // caught here; otherwise named() would log a refused name for each spot without one.
    const QString state =
        tracked(a.state, LogDatabaseModule::GetWASActive(), a.state.isEmpty() ? QString() : named(f + QStringLiteral("/States"), a.state));
    const QString wpx = tracked(a.wpxPrefix, LogDatabaseModule::GetWPXActive(), f + QStringLiteral("/WPX.wav"));
    const QString band = a.band != QLatin1String("?") ? found(named(f, a.band)) : QString();
    QString mode;
    // Prefix and mode sounds share one folder, where the prefix FM would also lead to FM.wav; the
    // mode has its own file name.
    if (a.mode != QLatin1String("?"))
      mode = found(a.mode.toUpper() == QLatin1String("FM") ? f + QStringLiteral("/FM_Mode.wav") : named(f, a.mode));
    const QString lotw = Options::Read(OptionKeys::AudioFlagLotW) && a.lotw ? found(f + QStringLiteral("/LotW.wav")) : QString();
    const QString eqsl = Options::Read(OptionKeys::AudioFlageQSL) && a.eqsl ? found(f + QStringLiteral("/eQSL.wav")) : QString();

    const bool marathonFound = !country.isEmpty() || !marathonZone.isEmpty();
    // True when the marathon is the only reason for the alarm. With just a country found, the
    // callsign, band and mode are marked marathon-only too, so suppressing marathon audio silences
    // the whole alarm. With an IOTA sound found as well, they are heard and only the country is
    // skipped.
    const bool m = marathonFound && special.isEmpty() && entity.isEmpty() && zone.isEmpty() && iota.isEmpty() &&
                   grid.isEmpty() && state.isEmpty() && wpx.isEmpty();

    // A special spot whose sound was found has its callsign spoken even with the option off.
    if (!special.isEmpty() || (Options::Read(OptionKeys::AudioAnnounceCallsign) && !a.special))
      AnnounceCallsign(a.callsign, m);
    if (!special.isEmpty()) queue(special, false);
    if (!entity.isEmpty()) {
      queue(entity, false);
      // The same file is not played twice when the entity and the marathon country agree.
      if (!country.isEmpty() && country != entity) queue(country, true);
    } else if (!country.isEmpty()) {
      queue(country, true);
    }
    const QStringList& spokenZone = zone.isEmpty() ? marathonZone : zone;
    // The files count as marathon-only just when they come from the marathon zone.
    for (const QString& file : spokenZone) queue(file, zone.isEmpty());
    if (!iota.isEmpty()) {
      queue(iota, false);
      Say(a.iota, false);
    }
    if (!grid.isEmpty()) {
      queue(grid, false);
      // Only the first four characters are spoken: "FN31pr" is read as F, N, 3, 1.
      Say(a.grid.left(4), false);
    }
    if (!state.isEmpty()) queue(state, false);
    if (!wpx.isEmpty()) {
      queue(wpx, false);
      Say(a.wpxPrefix, false);
    }
    if (!band.isEmpty()) queue(band, m);
    if (Options::Read(OptionKeys::AudioAnnounceFrequency)) Say(a.frequency, m);
    if (!mode.isEmpty()) queue(mode, m);
    if (!lotw.isEmpty()) queue(lotw, m);
    if (!eqsl.isEmpty()) queue(eqsl, m);
    if (marathonFound && m) {
      const QString closing = found(f + QStringLiteral("/marathon.wav"));
      if (!closing.isEmpty()) queue(closing, true);
    }
  });
}

void Announcements::AnnounceCallsign(const QString& callsign, bool marathonOnly) {
  Common::Trap("SpotDatabaseModule.AnnounceCallsign", [&] {
    const QString folder =
        Options::Read(OptionKeys::AnnounceCallsignPhonetically)
            ? Options::Read(OptionKeys::PhoneticsFolder) + QStringLiteral("/Speed") + QString::number(Options::Read(OptionKeys::PhoneticsSpeed))
            : alphanumerics();
    // Either slash is spoken as "slash" and a slashed O as zero. Characters that make no plain
    // name, such as a blank, are passed over.
    for (const QChar ch : callsign) {
      QString name = ch;
      if (ch == QLatin1Char('/') || ch == QLatin1Char('\\')) name = QStringLiteral("slash");
      else if (ch == QChar(0x00D8)) name = QStringLiteral("0");
      const QString file = named(folder, name);
      if (!file.isEmpty()) queue(file, marathonOnly);
    }
  });
}

void Announcements::Say(const QString& text, bool marathonOnly) {
  Common::Trap("SpotDatabaseModule.Say", [&] {
    // "14.025" queues 1, 4, Point, 0, 2, 5; other characters are left out.
    for (const QChar ch : text.toUpper()) {
      if ((ch >= QLatin1Char('A') && ch <= QLatin1Char('Z')) || (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')))
        queue(alphanumerics() + QLatin1Char('/') + ch + kWav, marathonOnly);
      else if (ch == QLatin1Char('.'))
        queue(soundFolder() + QStringLiteral("/Point.wav"), marathonOnly);
    }
  });
}

void Announcements::Band(const QString& band) {
  Common::Trap("SpotDatabaseModule.Band", [&] {
    // Tested before named() is called, so a repeated bad name is counted and not logged each time.
    if (!PlainName(band)) {
      // A sibling may ask for the same again and again: told once, then counted.
      refusedBands_.Tell(
          QStringLiteral("band"),
          [&] {
            // Cut to 40 characters and escaped, as the name comes from outside and may be long or
            // hold markup.
            return QStringLiteral("SpotDatabaseModule.Band: refused the band name ") + band.left(40).toHtmlEscaped() +
                   QStringLiteral("; later ones are counted");
          },
          [](qint64 n) { return QStringLiteral("SpotDatabaseModule.Band: %1 band names refused").arg(n); });
      return;
    }
    const QString file = named(soundFolder(), band);
    if (exists(file)) queue(file, false);
  });
}

void Announcements::AnnounceStorm(std::int16_t aIndex, std::int16_t previousAIndex) {
  Common::Trap("SpotDatabaseModule.AnnounceStorm", [&] {
    if (aIndex <= 30) {
      Q_EMIT stormShown(false);
      return;
    }
    Q_EMIT stormShown(true);
    const QString file = soundFolder() + QStringLiteral("/ThunderClap.wav");
    // Sounds only on crossing the limit: from 20 to 35 it thunders, from 35 to 40 it does not,
    // though stormShown(true) is emitted both times.
    if (Options::Read(OptionKeys::AnnounceStorm) && previousAIndex <= 30 && exists(file)) queue(file, false);
  });
}
