/*
 * Checks the tables that turn a mode's text into filter rows, log names, award positions and
 * category flags. The fixture fills the built-in arrays, catches message boxes in a list and,
 * through loadModes, writes a definition file, points the ModeFilename setting at it and has
 * ModeModule build its table. Tests then ask the award modules, which answer from that shared
 * table, or look at the cache in front of it. The tables are global to the process, so a test that
 * depends on a definition file loads its own before asking.
 */
#include "common/MessageBox.h"
#include "common/Settings.h"
#include "reference/ModeModule.h"
#include "reference/ModeTables.h"
#include "reference/ReferenceNeighbours.h"
#include "support/TempHome.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using testing_support::TempHome;

// ASSERT_TRUE leaves this helper alone, so a failed open marks the test as failed but the caller
// carries on. The QFile is closed when the helper returns, which puts the bytes on disk before the
// code under test reads them.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

class ModeTablesTest : public ::testing::Test {
 protected:
  // The arrays are filled before a test looks anything up. Forgetting the fallback notice matters
  // because it is remembered across calls to InitializeModes: without it, a notice told in one
  // test could be held back in the next.
  void SetUp() override {
    SpotDatabaseModule::InitializeModeArrays();
    SpotDatabaseModule::InitializeBeaconFreqs();
    ModeModule::ForgetFallbackNotice();
    // The handler captures the fixture and answers OK at once, so no dialog waits for a user and a
    // test can count and read the texts.
    Common::SetMessageHandler([this](const QString& text, Common::MessageButtons, const QString&) {
      messages << text;
      return Common::MessageAnswer::OK;
    });
  }
  // Both hooks point at things owned by a test: the handler holds this fixture, and the mode
  // source may be a test's own object. They are taken out here, before the fixture is destroyed.
  void TearDown() override {
    Common::SetMessageHandler({});
    ReferenceData::SetLogDigitalModes(nullptr);
  }
  // Builds the award mode table from a mode definition file the logging application names.
  void loadModes(const QByteArray& file) {
    // The file has to exist and the setting has to name it before InitializeModes runs, as that
    // call reads both.
    const QString path = home.path() + QStringLiteral("/Modes.txt");
    writeFile(path, file);
    Common::SaveSetting(QStringLiteral("Vantrell"), QStringLiteral("Configuration"), QStringLiteral("ModeFilename"), path);
    ModeModule::InitializeModes();
  }
  TempHome home;
  QStringList messages;
};

// The text is matched whole and without regard to case, but not trimmed: "ft8" finds row 84 while
// " FT8" finds nothing. Row and log name are separate answers, so CONTESTIA has row 46 of its own
// yet is logged as OLIVIA. A log name is not necessarily accepted as input either: ASC and ASCII
// give "ASCI", but "ASCI" itself gives row 0 and an empty name.
TEST_F(ModeTablesTest, ModeTextToFilterRowAndLogName) {
  struct Case {
    const char* mode;
    int row;
    const char* logName;
  } cases[] = {
      {"FT8", 84, "FT8"},        {"ft8", 84, "FT8"},       {"Ft8", 84, "FT8"},       {" FT8", 0, ""},
      {"ASC", 15, "ASCI"},       {"ASCII", 15, "ASCI"},    {"ASCI", 0, ""},          {"PSK", 6, "PSK31"},
      {"PSK31", 6, "PSK31"},     {"USB", 0, ""},           {"LSB", 0, ""},           {"JT65B2", 0, ""},
      {"", 0, ""},               {"CONTESTIA", 46, "OLIVIA"}, {"QPSK", 34, "PSK31"}, {"CCW", 44, "CW"},
      {"MFSK", 7, "MFSK16"},     {"feldhell", 8, "HELL"},  {"VARA FM 9600", 91, "VARA FM 9600"},
      {"Q65E", 98, "Q65E"},      {"FSK31", 10, "RTTY"},    {"QPSK250", 74, "PSK250"}, {"PACTOR3", 28, "PAC3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SpotDatabaseModule::ModeFilterIndex(QString::fromLatin1(c.mode)), c.row) << c.mode;
    EXPECT_EQ(SpotDatabaseModule::GetModeLogEnum(QString::fromLatin1(c.mode)), QLatin1String(c.logName)) << c.mode;
  }
  EXPECT_EQ(SpotDatabaseModule::ModeDisplayName(89), QStringLiteral("VARA HF"));
  // Row 0 is the answer for an unknown mode, so its display name is empty.
  EXPECT_EQ(SpotDatabaseModule::ModeDisplayName(0), QString());
  EXPECT_FLOAT_EQ(SpotDatabaseModule::BeaconFreq(2), 21150.0f);
}

// Two lookups that look alike but draw on different sources. The award position follows the mode
// table, so JT65 gets 13 from the DXCC_RTTY flag loaded here. The progress position follows the
// log's user digital modes, so JT65 gets 14, and so does its family member JT65A, which has no
// award position. Position -1 means none; "usb" gets it because these names are case-sensitive.
TEST_F(ModeTablesTest, AwardAndProgressPositions) {
  loadModes("JT65, DXCC_RTTY WAZ_DIGITAL WPX_DIGITAL\r\n");
  struct Log : LogDigitalModes {
    QString userDigiMode1() const override { return QStringLiteral("JT65"); }
  };
  // Static because the module keeps the pointer until TearDown clears it, which happens after the
  // locals of this body are gone.
  static Log log;
  ReferenceData::SetLogDigitalModes(&log);
  struct Case {
    const char* mode;
    int award, progress;
  } cases[] = {
      {"USB", 11, 11},  {"usb", -1, -1},  {"FM", 11, 11},     {"CW", 12, 12},  {"RTTY", 13, 13},
      {"PSK63", 13, -1}, {"QPSK31", -1, -1}, {"JT65", 13, 14}, {"JT65A", -1, 14}, {"FT8", -1, -1},
      {"PSK31", 13, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SpotDatabaseModule::FullModeProgressIndex(QLatin1String(c.mode)), c.award) << c.mode;
    EXPECT_EQ(SpotDatabaseModule::ModeDDEProgressIndex(QLatin1String(c.mode)), c.progress) << c.mode;
  }
  // Names exist for positions 11 to 14; the neighbours 10 and 15 and the "none" value -1 all read
  // "?".
  for (int i : {-1, 10, 15}) EXPECT_EQ(SpotDatabaseModule::ARRLModeProgressName(std::int16_t(i)), QStringLiteral("?"));
  EXPECT_EQ(SpotDatabaseModule::ARRLModeProgressName(11), QStringLiteral("Phone"));
  EXPECT_EQ(SpotDatabaseModule::ARRLModeProgressName(14), QStringLiteral("Digital"));
}

// One occurrence goes at a time, the first: "DGD" without "D" is "GD", not "G". The match is
// case-sensitive, and a letter that is absent or empty leaves the text as it was.
TEST_F(ModeTablesTest, RemoveNeedLetter) {
  struct Case {
    const char* letters;
    const char* letter;
    const char* result;
  } cases[] = {{"DGZ", "G", "DZ"}, {"ZD", "Z", "D"}, {"D", "D", ""}, {"D", "Z", "D"},
               {"DG", "g", "DG"},  {"", "D", ""},   {"DGD", "D", "GD"},  {"DG", "", "DG"}};
  for (const Case& c : cases)
    EXPECT_EQ(SpotDatabaseModule::RemoveNeedLetter(QLatin1String(c.letters), QLatin1String(c.letter)),
              QLatin1String(c.result))
        << c.letters << " " << c.letter;
}

// The file mixes line ends, letter case, separators and repeated names. A name already in the
// table keeps its first definition: SSB and psk31 are built in, so their WAS_DIGITAL is ignored,
// and the second ft4 line adds nothing. Flags match in either case and may be separated by
// semicolons, the space after "MFSK16" is dropped, and an unknown word such as x sets nothing.
TEST_F(ModeTablesTest, DefinitionFileSetsCategoryFlags) {
  loadModes(
      "JT65, DXCC_RTTY WAZ_DIGITAL WPX_DIGITAL\r\n"
      "jt9, dxcc_rtty waz_digital wpx_digital\r\n"
      "FT8\r\n"
      "OLIVIA,x\r\n"
      "SSB, WAS_DIGITAL\r\n"
      "psk31, WAS_DIGITAL\r\n"
      "FT4, WPX_DIGITAL\r"
      "ft4, DXCC_PHONE\n"
      "\r\n"
      ", DXCC_CW\r\n"
      "MFSK16 , WAS_DIGITAL;WAZ_RTTY;PSK\r\n");
  struct Case {
    const char* mode;
    bool dxccRtty, wazRtty, wazDigital, wasDigital, wpxPhone, wpxCw, wpxDigital;
  } cases[] = {
      {"JT65", true, false, true, false, false, false, true},
      {"JT9", true, false, true, false, false, false, true},
      {"FT8", false, false, false, false, false, false, false},
      {"OLIVIA", false, false, false, false, false, false, false},
      {"SSB", false, false, false, false, true, false, false},
      {"PSK31", true, false, true, false, false, false, true},
      {"FT4", false, false, false, false, false, false, true},
      {"MFSK16", false, true, false, true, false, false, false},
      {"RTTY", true, true, false, false, false, false, true},
      {"rtty", true, true, false, false, false, false, true},
      {"CW", false, false, false, false, false, true, false},
      {"", false, false, false, false, false, false, false},
      {"BPSK31", false, false, false, false, false, false, false},
  };
  // Four modules answer from the one table, so a flag read into the wrong column shows up as a
  // wrong answer in one of these calls.
  for (const Case& c : cases) {
    const QString m = QLatin1String(c.mode);
    EXPECT_EQ(ModeModule::CountsForDXCCRTTY(m), c.dxccRtty) << c.mode;
    EXPECT_EQ(WAZModule::CountsForWAZRTTY(m), c.wazRtty) << c.mode;
    EXPECT_EQ(WAZModule::CountsForWAZDigital(m), c.wazDigital) << c.mode;
    EXPECT_EQ(WASModule::CountsForWASDigital(m), c.wasDigital) << c.mode;
    EXPECT_EQ(WPXModule::CountsForWPXPhone(m), c.wpxPhone) << c.mode;
    EXPECT_EQ(WPXModule::CountsForWPXCW(m), c.wpxCw) << c.mode;
    EXPECT_EQ(WPXModule::CountsForWPXDigital(m), c.wpxDigital) << c.mode;
  }
  // Names keep their case; the six built-ins come first.
  ASSERT_EQ(ModeModule::ModeTableCount(), 12);
  EXPECT_EQ(ModeModule::ModeTableEntry(8).Mode, QStringLiteral("jt9"));
  EXPECT_TRUE(ModeModule::ModeTableEntry(12).PSK);
  // The nameless line ", DXCC_CW" is skipped with a log entry, not a message box. It is number 10
  // because a lone \r, a lone \n and \r\n each end one line, and the empty line before it counts
  // too.
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_TRUE(home.readLog().contains(QStringLiteral("line 10 of ")));
}

// The six built-ins use up part of the limit, leaving 250 places: M0 to M249 get in, and M250 to
// M259 are dropped.
TEST_F(ModeTablesTest, TableHoldsAtMost256Modes) {
  QByteArray file;
  for (int i = 0; i < 260; ++i) file += "M" + QByteArray::number(i) + ", WAS_DIGITAL\r\n";
  loadModes(file);
  EXPECT_EQ(ModeModule::ModeTableCount(), 256);
  EXPECT_TRUE(WASModule::CountsForWASDigital(QStringLiteral("M249")));
  EXPECT_FALSE(WASModule::CountsForWASDigital(QStringLiteral("M250")));
}

TEST_F(ModeTablesTest, CacheAnswersUpperCaseNamesAndScanTheRest) {
  // The values fit a sum of character codes wrapped at 256: R, T, T, Y give 82 + 84 + 84 + 89 =
  // 339, and 339 - 256 = 83. The empty name answers 1, not 0.
  EXPECT_EQ(ModeModule::ModeHash(QStringLiteral("RTTY")), 83);
  EXPECT_EQ(ModeModule::ModeHash(QStringLiteral("PSK31")), 82);
  EXPECT_EQ(ModeModule::ModeHash(QString()), 1);
  // "AC", "CA" and "BB" share set 132: the third finds both ways taken.
  loadModes("AC, DXCC_RTTY\r\nCA, DXCC_RTTY\r\nBB, DXCC_RTTY\r\n");
  const ModeCacheStatistics first = ModeModule::LastCacheStatistics();
  EXPECT_EQ(first.MissCount, 1);
  EXPECT_EQ(first.FullSetCount, 1);
  EXPECT_EQ(first.MaxSetOccupancy, 2);
  EXPECT_EQ(first.OccupiedEntries, 7);
  EXPECT_EQ(first.Set1MissCount, 2);
  EXPECT_EQ(ModeModule::QueryModeCache(QStringLiteral("AC")).way, 1);
  EXPECT_EQ(ModeModule::QueryModeCache(QStringLiteral("CA")).way, 2);
  // Set -1 means the name is not in the cache. That must not change an answer: "BB" and "rtty" are
  // both absent, yet both still count for DXCC RTTY below.
  EXPECT_EQ(ModeModule::QueryModeCache(QStringLiteral("BB")).set, -1);
  EXPECT_EQ(ModeModule::QueryModeCache(QStringLiteral("rtty")).set, -1);
  EXPECT_EQ(ModeModule::QueryModeCache(QStringLiteral("RTTY")).set, 83);
  EXPECT_TRUE(ModeModule::CountsForDXCCRTTY(QStringLiteral("BB")));
  EXPECT_TRUE(ModeModule::CountsForDXCCRTTY(QStringLiteral("rtty")));

  // Opening another log rebuilds both with the same outcome.
  ModeModule::InitializeModes();
  const ModeCacheStatistics second = ModeModule::LastCacheStatistics();
  // The counters have to start again with each build; if they carried on, MissCount would be 2
  // here.
  EXPECT_EQ(second.MissCount, first.MissCount);
  EXPECT_EQ(second.Set1MissCount, first.Set1MissCount);
  EXPECT_EQ(second.OccupiedEntries, first.OccupiedEntries);
}

TEST_F(ModeTablesTest, MissingDefinitionFileFallsBackToTheShippedOne) {
  ModeModule::InitializeModes();
  // Stops the test if no message came, since the next line reads messages[0].
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Unable to locate Vantrell's Mode definition file")));
  // The program folder holds no DefaultModes.txt here: the built-ins stay and the failure is logged.
  EXPECT_EQ(ModeModule::ModeTableCount(), 6);
  EXPECT_TRUE(home.readLog().contains(QStringLiteral("in module ModeModule.InitializeModes, ModeTableCount = 6")));

  Common::SaveSetting(QStringLiteral("Vantrell"), QStringLiteral("Configuration"), QStringLiteral("ModeFilename"),
                      home.path() + QStringLiteral("/none.txt"));
  // Now there is a file to fall back on. The setting names a file that does not exist, which is a
  // different case from no setting at all and has a different message text.
  writeFile(home.programFolder() + QStringLiteral("/DefaultModes.txt"), "FT8, DXCC_RTTY\r\n");
  messages.clear();
  ModeModule::InitializeModes();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Vantrell's Mode definition file does not exist; using ")));
  EXPECT_TRUE(ModeModule::CountsForDXCCRTTY(QStringLiteral("FT8")));
}

// The modes are built again at each log open: the file used instead is told
// once, again only once it changes, or once the logging program's file came
// and went, and afresh in the next run.
TEST_F(ModeTablesTest, TheFileUsedInsteadIsToldOnceUntilItChanges) {
  writeFile(home.programFolder() + QStringLiteral("/DefaultModes.txt"), "FT8, DXCC_RTTY\r\n");
  const auto modeFile = [](const QString& path) {
    Common::SaveSetting(QStringLiteral("Vantrell"), QStringLiteral("Configuration"), QStringLiteral("ModeFilename"), path);
  };
  const QString own = home.path() + QStringLiteral("/Modes.txt");
  writeFile(own, "PSK63, DXCC_RTTY\r\n");
  const struct {
    const char* what;
    QString setting;
    bool forget;  // a new run
    int told;
  } steps[] = {
      {"none set", QString(), false, 1},
      {"none set, again", QString(), false, 0},
      {"one set that is missing", home.path() + QStringLiteral("/none.txt"), false, 1},
      {"the same, again", home.path() + QStringLiteral("/none.txt"), false, 0},
      {"the same in the next run", home.path() + QStringLiteral("/none.txt"), true, 1},
      {"the logging program's own", own, false, 0},
      {"missing once more", home.path() + QStringLiteral("/none.txt"), false, 1},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    modeFile(step.setting);
    if (step.forget) ModeModule::ForgetFallbackNotice();
    // Cleared for each step, so that told counts the messages of that step alone.
    messages.clear();
    // With own the file is found, so nothing is told, but the remembered notice is dropped as
    // well. That is why the same none.txt is told again in the last step.
    ModeModule::InitializeModes();
    EXPECT_EQ(messages.size(), step.told) << messages.join(u'|').toStdString();
  }
}

// The text may have blanks around it and a fraction. 39.6 passes and 40.6 does not, so the
// fraction is not just cut off, which would have turned 40.6 into a valid 40.
TEST_F(ModeTablesTest, ValidCQZone) {
  for (const char* t : {"1", "14", "40", " 7 ", "39.6"}) EXPECT_TRUE(WAZModule::ValidCQZone(QLatin1String(t))) << t;
  for (const char* t : {"0", "41", "-3", "", "abc", "40.6"}) EXPECT_FALSE(WAZModule::ValidCQZone(QLatin1String(t))) << t;
}

// Membership is not a plain prefix or substring test: SIM31 belongs to PSK without containing it,
// while BPSK31 contains it and does not belong. Case is ignored on both sides, and an empty mode
// is a member of the empty family.
TEST_F(ModeTablesTest, DigitalModeFamilies) {
  struct Case {
    const char* mode;
    const char* family;
    bool member;
  } cases[] = {
      {"JT65A", "JT65", true}, {"jt65b2", "JT65", true}, {"JT9", "JT65", false}, {"PSK63", "PSK", true},
      {"QPSK31", "PSK", true}, {"SIM31", "PSK", true},   {"BPSK31", "PSK", false}, {"FMHELL", "HELL", true},
      {"HELL", "HELL", true},  {"HELL80", "hell", true}, {"FT8", "FT8", true},   {"FT4", "FT8", false},
      {"OLIVIA 8/250", "OLIVIA", true}, {"CHIP64", "DOMINO", false}, {"", "", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UserDigiModeModule::IsUserDigiMode(QLatin1String(c.mode), QLatin1String(c.family)), c.member)
        << c.mode << " in " << c.family;
}

}  // namespace
