/*
 * Checks which sound files a spot alarm, a band request or a geomagnetic index puts in the
 * announcement queue, and in which order. Nothing is played: Announcements turns the fields of an
 * AudioAlarm into queue entries, and the tests read the pending entries back. The choice depends
 * on the options, on the sound files present in a temporary folder and on the open log, which
 * SetUp prepares together. What is known about the files is kept between calls, so ForgetFiles has
 * to follow a change to the folder before the next announcement.
 */
#include "ServicesFixture.h"

#include "awards/LogDatabaseModule.h"
#include "awards/MarathonProgressTableDefinitions.h"
#include "common/MessageBox.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/ProgramFolder.h"
#include "services/AnnouncementQueue.h"
#include "services/Announcements.h"
#include "support/FixtureLog.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QStringList>

namespace {

// A sound folder holding the files a needed spot is spoken with, and a log
// that tracks every award.
class AnnouncementsTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    MarathonProgressTableDefinitions::Initialize();
    Common::SetMessageHandler([](const QString&, Common::MessageButtons, const QString&) { return Common::MessageAnswer::OK; });
    queue.Initialize();
    Announcements::ForgetFiles();
    f = folder() + QStringLiteral("/Sounds");
    // Only 1.wav and 3.wav exist among the character files, yet the tests expect names such as
    // V.wav to be queued too. Spelled characters are therefore queued without a check, unlike
    // entity, band and mode files.
    for (const char* name : {"Sounds/DX!.wav", "Sounds/Special.wav", "Sounds/VP8.wav", "Sounds/IT9.wav", "Sounds/zone.wav",
                             "Sounds/Alphanumerics/1.wav", "Sounds/Alphanumerics/3.wav", "Sounds/IOTA.wav",
                             "Sounds/Gridsquare.wav", "Sounds/States/TX.wav", "Sounds/WPX.wav", "Sounds/20M.wav",
                             "Sounds/CW.wav", "Sounds/FM_Mode.wav", "Sounds/LotW.wav", "Sounds/eQSL.wav",
                             "Sounds/marathon.wav", "Sounds/Point.wav", "Sounds/ThunderClap.wav"})
      touch(QString::fromLatin1(name));
    option(OptionKeys::AlarmPathname, f + QStringLiteral("/DX!.wav"));
    option(OptionKeys::SoundFolder, f);
    option(OptionKeys::AlphanumericsFolder, f + QStringLiteral("/Alphanumerics"));
    option(OptionKeys::PhoneticsFolder, f + QStringLiteral("/Phonetics"));
    option(OptionKeys::AudioAnnounceInfo, "1");
    LogDatabaseModule::OpenLog(testing_support::FixtureLog().AllAwardTables().Write(folder() + QStringLiteral("/Log.mdb")));
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without a log.
    ASSERT_TRUE(LogDatabaseModule::LogOpen());
  }
  void TearDown() override {
    LogDatabaseModule::Terminate();
    Common::SetMessageHandler({});
    ServicesTest::TearDown();
  }

  // The queued files below the sound folder, each marked "*" when Marathon-only.
  QStringList queued() const {
    // Shortens each path to its part below the sound folder and also checks that the entry
    // respects the alarm option. It reads the pending entries without removing them.
    QStringList out;
    for (const auto& q : queue.pending()) {
      EXPECT_TRUE(q.onlyIfEnabled) << q.filename.toStdString();
      out << QString(q.filename).remove(f + QLatin1Char('/')) + (q.marathonOnly ? QStringLiteral("*") : QString());
    }
    return out;
  }

  // The queue must be declared before say, which is constructed with a reference to it and is
  // destroyed first.
  AnnouncementQueue queue;
  Announcements say{queue};
  QString f;
};

TEST_F(AnnouncementsTest, ANeededSpotIsSpokenInItsFixedOrder) {
  // These four options add the callsign, the frequency and the two confirmation sounds; the table
  // test further down leaves them off, and its ordinary rows contain none of these.
  option(OptionKeys::AudioAnnounceCallsign, "1");
  option(OptionKeys::AudioAnnounceFrequency, "1");
  option(OptionKeys::AudioFlagLotW, "1");
  option(OptionKeys::AudioFlageQSL, "1");
  AudioAlarm a;
  a.callsign = QStringLiteral("VP8/G3");
  a.dxccPrefix = QStringLiteral("VP8");
  // The award zone and the Marathon zone are both 13, so the zone is spoken once and without the
  // Marathon mark. The countries VP8 and IT9 differ, so both are spoken and only the second is
  // marked.
  a.cqZone = QStringLiteral("13");
  a.marathonCountry = QStringLiteral("IT9");
  a.marathonZone = QStringLiteral("13");
  // The hyphen is not spoken, which gives A, N, 0, 0, 1. Of the grid below only the first four
  // characters are spelled, so GD18ab becomes G, D, 1, 8.
  a.iota = QStringLiteral("AN-001");
  a.grid = QStringLiteral("GD18ab");
  a.state = QStringLiteral("TX");
  a.wpxPrefix = QStringLiteral("VP8");
  a.band = QStringLiteral("20M");
  // The lower-case mode still finds its file, and FM is queued under the name FM_Mode.wav.
  a.mode = QStringLiteral("fm");
  a.lotw = a.eqsl = true;
  // The grouping comma is dropped and the decimal point is spoken as Point.wav: 1, 4, 0, 2, 5,
  // Point, 5.
  a.frequency = QStringLiteral("14,025.5");
  say.SoundAlarm(a);
  EXPECT_EQ(queued(), (QStringList{
                          "Alphanumerics/V.wav", "Alphanumerics/P.wav", "Alphanumerics/8.wav", "Alphanumerics/slash.wav",
                          "Alphanumerics/G.wav", "Alphanumerics/3.wav",
                          "VP8.wav", "IT9.wav*",
                          "zone.wav", "Alphanumerics/1.wav", "Alphanumerics/3.wav",  // the zone once, unmarked
                          "IOTA.wav", "Alphanumerics/A.wav", "Alphanumerics/N.wav", "Alphanumerics/0.wav",
                          "Alphanumerics/0.wav", "Alphanumerics/1.wav",
                          "Gridsquare.wav", "Alphanumerics/G.wav", "Alphanumerics/D.wav", "Alphanumerics/1.wav",
                          "Alphanumerics/8.wav",
                          "States/TX.wav",
                          "WPX.wav", "Alphanumerics/V.wav", "Alphanumerics/P.wav", "Alphanumerics/8.wav",
                          "20M.wav",
                          "Alphanumerics/1.wav", "Alphanumerics/4.wav", "Alphanumerics/0.wav", "Alphanumerics/2.wav",
                          "Alphanumerics/5.wav", "Point.wav", "Alphanumerics/5.wav",
                          "FM_Mode.wav", "LotW.wav", "eQSL.wav"}));
}

// The sounds shipped with the program speak a needed spot: its callsign, zone,
// band and mode; an entity without a file of its own is the alarm sound.
TEST_F(AnnouncementsTest, TheShippedSoundsSpeakANeededSpot) {
  const QString shipped = Common::ShareFolder() + QStringLiteral("/Sounds");
  option(OptionKeys::AlarmPathname, shipped + QStringLiteral("/DX!.wav"));
  option(OptionKeys::SoundFolder, shipped);
  option(OptionKeys::AlphanumericsFolder, shipped + QStringLiteral("/Alphanumerics"));
  option(OptionKeys::AudioAnnounceCallsign, "1");
  option(OptionKeys::AudioFlagLotW, "1");
  Announcements::ForgetFiles();
  AudioAlarm a;
  a.callsign = QStringLiteral("DL1ABC/P");
  a.dxccPrefix = QStringLiteral("DL");
  a.cqZone = QStringLiteral("14");
  a.iota = QStringLiteral("EU-057");
  a.wpxPrefix = QStringLiteral("DL1");
  a.band = QStringLiteral("20M");
  a.mode = QStringLiteral("CW");
  a.lotw = true;
  say.SoundAlarm(a);
  QStringList names;
  for (const auto& q : queue.pending()) {
    // Here each queued path must exist on disk, spelled characters included, so a character sound
    // absent from the shipped folder fails the test.
    EXPECT_TRUE(QFileInfo(q.filename).isFile()) << q.filename.toStdString();
    names << QFileInfo(q.filename).fileName();
  }
  // Only the presence of these names is checked; the order is covered by the test above.
  for (const char* name : {"slash.wav", "DX!.wav", "zone.wav", "IOTA.wav", "WPX.wav", "20M.wav", "CW.wav", "LotW.wav"})
    EXPECT_TRUE(names.contains(QLatin1String(name))) << name << " in " << names.join(' ').toStdString();
}

TEST_F(AnnouncementsTest, WhatASpotIsSpokenWithDependsOnItsNeedsAndTheFilesThere) {
  // The zone column fills only the Marathon zone, never the award zone. A mode of "?" adds no mode
  // sound.
  struct Case {
    const char* name;
    bool info, special;
    const char* prefix;
    const char* country;
    const char* zone;
    const char* mode;
    bool removeSpecial;
    QStringList expected;
  } cases[] = {
      // Without award items only the alarm sound is heard.
      {"alarm only", false, false, "VP8", "", "", "CW", false, {"DX!.wav"}},
      // A spot needed only for the Marathon is marked Marathon-only throughout, closing with the marker.
      {"marathon only", true, false, "", "IT9", "3", "CW", false,
       {"IT9.wav*", "zone.wav*", "Alphanumerics/3.wav*", "20M.wav*", "CW.wav*", "marathon.wav*"}},
      // A special callsign is spelled before its sound.
      {"special", true, true, "", "", "", "?", false, {"Alphanumerics/K.wav", "Alphanumerics/1.wav", "Special.wav", "20M.wav"}},
      // Without either special sound neither it nor the callsign is queued.
      {"special without sound", true, true, "", "", "", "?", true, {"20M.wav"}},
      // An entity without its own file is spoken with the alarm sound.
      {"entity fallback", true, false, "ZZ9", "", "", "?", false, {"DX!.wav", "20M.wav"}},
      // A prefix or mode that is no plain name selects no file.
      {"not a name", true, false, "../VP8", "", "", "../CW", false, {"DX!.wav", "20M.wav"}},
  };
  for (const Case& c : cases) {
    queue.Initialize();
    option(OptionKeys::AudioAnnounceInfo, c.info ? QStringLiteral("1") : QStringLiteral("0"));
    // The removal lasts for the rows that follow, so a row that needs Special.wav has to stand
    // above this one.
    if (c.removeSpecial) QFile::remove(f + QStringLiteral("/Special.wav"));
    Announcements::ForgetFiles();
    AudioAlarm a;
    // The callsign is set in each row but is heard only in the special one, because the option to
    // announce it is off here.
    a.callsign = QStringLiteral("K1");
    a.special = c.special;
    a.dxccPrefix = QString::fromLatin1(c.prefix);
    a.marathonCountry = QString::fromLatin1(c.country);
    a.marathonZone = QString::fromLatin1(c.zone);
    a.band = QStringLiteral("20M");
    a.mode = QString::fromLatin1(c.mode);
    say.SoundAlarm(a);
    EXPECT_EQ(queued(), c.expected) << c.name;
  }
}

TEST_F(AnnouncementsTest, ABandASiblingAsksForMustBeAPlainName) {
  // The file lies one level above the sound folder, where "../secret" would really find it. An
  // empty queue therefore shows that the name was refused, not that the file was absent.
  touch(QStringLiteral("secret.wav"));
  Announcements::ForgetFiles();
  for (const char* name : {"../secret", "/etc/passwd", "20M/../../secret", ".hidden", "20M\\x", ""}) say.Band(QString::fromLatin1(name));
  EXPECT_TRUE(queued().isEmpty());
  // Told with the first, the rest counted.
  EXPECT_EQ(log().count(QStringLiteral("SpotDatabaseModule.Band: refused the band name ../secret; later ones are counted")), 1);
  EXPECT_EQ(log().count(QStringLiteral("SpotDatabaseModule.Band: refused the band name")), 1);
  say.Band(QStringLiteral("20M"));
  // A plain name without a file is passed over and queues nothing.
  say.Band(QStringLiteral("17M"));  // no such file
  EXPECT_EQ(queued(), QStringList{"20M.wav"});
}

// A storm is shown whenever the index is above 30 but announced only when it gets there from 30 or
// below. From 25 to 35 is announced, 35 to 40 is shown without a sound, 28 ends the storm, and 33
// is announced again.
TEST_F(AnnouncementsTest, AStormIsAnnouncedWhenTheAIndexRisesAbove30) {
  QSignalSpy shown(&say, &Announcements::stormShown);
  std::int16_t previous = 0;
  int announced = 0;
  QList<bool> storm;
  for (std::int16_t a : {25, 35, 40, 28, 33}) {
    say.AnnounceStorm(a, previous);
    previous = a;
    // Taking the signal here relies on one being sent for each call, storm or not.
    storm << shown.takeFirst()[0].toBool();
    // Nothing is dequeued in this loop, so the waiting count only grows, and the comparison holds
    // because a storm adds a single entry.
    if (queue.waiting() > announced) {
      ++announced;
      EXPECT_TRUE(a == 35 || a == 33) << a;
    }
  }
  EXPECT_EQ(announced, 2);
  EXPECT_EQ(storm, (QList<bool>{false, true, true, false, true}));
}

TEST_F(AnnouncementsTest, FolderNamesDifferingOnlyInCaseStillFindTheirFiles) {
  // Files written for a file system that ignores case: the folder is "Alphanumerics" on disk.
  EXPECT_EQ(Announcements::ExistingCase(f + QStringLiteral("/alphanumerics/1.wav")), f + QStringLiteral("/Alphanumerics/1.wav"));
  // With no match in any case, the path comes back as it was given.
  EXPECT_EQ(Announcements::ExistingCase(f + QStringLiteral("/nowhere/1.wav")), f + QStringLiteral("/nowhere/1.wav"));
}

}  // namespace
