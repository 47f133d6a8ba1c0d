/*
 * Tests how stored settings text becomes typed values, and how the settings file behaves when its
 * content or its place on disk is odd. The first tests save a text and read it back through the
 * typed getters, checking conversion, the fallback to the default and the log lines. The later
 * ones put something unusual at the store's path, then read, save and flush, and compare the file,
 * the log and the messages shown. TempHome gives each test its own home, and SettingsStore::Reset
 * makes the store read the file anew between cases.
 */
#include "common/ErrorLog.h"
#include "common/LocaleInfo.h"
#include "common/MessageBox.h"
#include "common/Settings.h"
#include "platform/SettingsStore.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace {

using testing_support::TempHome;

const QString kApp = QStringLiteral("Harnwick");
const QString kSection = QStringLiteral("Spot");

// One stored text read through both whole-number getters; the two results differ where a number
// fits 32 bits but not 16.
struct IntegerCase {
  const char* stored;  // nullptr: missing
  const char* def;
  int integer;
  qint32 longValue;
};

class IntegerGetters : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerGetters, ConvertOrFallBackToTheDefault) {
  TempHome home;
  const IntegerCase c = GetParam();
  // With a null pointer nothing is saved, so the getters meet a key that is missing, which is
  // another case than one stored as an empty text.
  if (c.stored) Common::SaveSetting(kApp, kSection, QStringLiteral("Value"), QString::fromUtf8(c.stored));
  EXPECT_EQ(Common::GetIntegerSetting(kApp, kSection, QStringLiteral("Value"), QString::fromUtf8(c.def)), c.integer);
  EXPECT_EQ(Common::GetLongSetting(kApp, kSection, QStringLiteral("Value"), QString::fromUtf8(c.def)), c.longValue);
}

// The 16-bit getter takes nothing above 32767 and the long one nothing above 2147483647. So 40000
// falls back to 7 in the first and is returned by the second, while 3000000000 falls back to 1 in
// both. An empty text does not convert and gives the default 9.
INSTANTIATE_TEST_SUITE_P(Cases, IntegerGetters,
                         ::testing::Values(IntegerCase{nullptr, "25", 25, 25},    // missing
                                           IntegerCase{"abc", "5", 5, 5},         // does not convert
                                           IntegerCase{"40000", "7", 7, 40000},   // beyond 16 bits
                                           IntegerCase{"2.5", "0", 2, 2},         // halves to even
                                           IntegerCase{"3.5", "0", 4, 4},
                                           IntegerCase{" -12 ", "0", -12, -12},   // blanks allowed
                                           IntegerCase{"1,234", "0", 1234, 1234}, // grouping accepted
                                           IntegerCase{"", "9", 9, 9},
                                           IntegerCase{"3000000000", "1", 1, 1}));

TEST(BooleanGetter, AcceptsWordsInAnyCaseAndNumbers) {
  TempHome home;
  const struct {
    const char* stored;
    bool expected;
  } cases[] = {{"True", true}, {"true", true}, {"-1", true}, {"2", true}, {"0", false}, {"False", false},
               {"FALSE", false}};
  // Each text is read with both defaults. A result that stays the same under False and True must
  // come from the stored text and cannot be a lucky fallback.
  for (const auto& c : cases) {
    Common::SaveSetting(kApp, kSection, QStringLiteral("Flag"), QString::fromUtf8(c.stored));
    EXPECT_EQ(Common::GetBooleanSetting(kApp, kSection, QStringLiteral("Flag"), QStringLiteral("False")), c.expected)
        << c.stored;
    EXPECT_EQ(Common::GetBooleanSetting(kApp, kSection, QStringLiteral("Flag"), QStringLiteral("True")), c.expected)
        << c.stored;
  }
  // "yes" is neither an accepted word nor a number, so the answer follows the default in both
  // reads.
  Common::SaveSetting(kApp, kSection, QStringLiteral("Flag"), QStringLiteral("yes"));
  EXPECT_TRUE(Common::GetBooleanSetting(kApp, kSection, QStringLiteral("Flag"), QStringLiteral("True")));
  EXPECT_FALSE(Common::GetBooleanSetting(kApp, kSection, QStringLiteral("Flag"), QStringLiteral("False")));
}

TEST(StringGetter, ReturnsTheStoredTextUnchanged) {
  TempHome home;
  Common::SaveSetting(kApp, kSection, QStringLiteral("Text"), QStringLiteral("  padded  "));
  // Saved as Text and asked for as text: keys match in any case. The blanks at both ends survive
  // here, whereas the whole-number getters pass over them.
  EXPECT_EQ(Common::GetStringSetting(kApp, kSection, QStringLiteral("text"), QStringLiteral("d")),
            QStringLiteral("  padded  "));
  EXPECT_EQ(Common::GetStringSetting(kApp, kSection, QStringLiteral("Missing"), QStringLiteral("d")), QStringLiteral("d"));
}

TEST(RealGetters, ReadTheLocalesDecimalSeparator) {
  TempHome home;
  // German writes a point between thousands and a comma before decimals, so the text saved next,
  // 1.234,5, means 1234.5. The locale has to be set before the getters run.
  LocaleInfo::Initialize(LocaleInfo::FactsOf(QLocale(QLocale::German, QLocale::Germany)));
  Common::SaveSetting(kApp, kSection, QStringLiteral("Real"), QStringLiteral("1.234,5"));
  EXPECT_DOUBLE_EQ(Common::GetDoubleSetting(kApp, kSection, QStringLiteral("Real"), QStringLiteral("0")), 1234.5);
  EXPECT_FLOAT_EQ(Common::GetSingleSetting(kApp, kSection, QStringLiteral("Real"), QStringLiteral("0")), 1234.5f);
  // A file written under the C locale, or by this program, reads the same.
  Common::SaveSetting(kApp, kSection, QStringLiteral("Real"), QStringLiteral("2.5"));
  // The German reading of the point as a thousands mark would make this 25; the result must be
  // 2.5.
  EXPECT_DOUBLE_EQ(Common::GetDoubleSetting(kApp, kSection, QStringLiteral("Real"), QStringLiteral("0")), 2.5);
  EXPECT_EQ(Common::GetIntegerSetting(kApp, kSection, QStringLiteral("Real"), QStringLiteral("0")), 2);
  Common::SaveSetting(kApp, kSection, QStringLiteral("Real"), QStringLiteral("1e400"));
  // 1e400 lies beyond the range of a double, so the default is used, and that is read with the
  // German comma too: 2,5 gives 2.5.
  EXPECT_DOUBLE_EQ(Common::GetDoubleSetting(kApp, kSection, QStringLiteral("Real"), QStringLiteral("2,5")), 2.5);
  Common::SaveSetting(kApp, kSection, QStringLiteral("Real"), QStringLiteral("1e39"));
  // 1e39 would fit a double but exceeds the largest float, about 3.4e38, so the single getter
  // falls back where the double one need not.
  EXPECT_FLOAT_EQ(Common::GetSingleSetting(kApp, kSection, QStringLiteral("Real"), QStringLiteral("3")), 3.0f);
}

TEST(GetterTrace, DebugLinesNameSectionKeyAndResultButNeverASecret) {
  TempHome home;
  // The getters write their trace lines in debug mode, so this comes before the reads.
  Common::SetDebug(true);
  Common::GetIntegerSetting(kApp, kSection, QStringLiteral("SpotCombinationTimeConstraint"), QStringLiteral("25"));
  Common::SaveSetting(kApp, QStringLiteral("Cluster"), QStringLiteral("ClusterPassword1"), QStringLiteral("hunter2"));
  Common::GetStringSetting(kApp, QStringLiteral("Cluster"), QStringLiteral("ClusterPassword1"), QString());
  // Neither the password nor the default converts, which leads into the error report. For an
  // ordinary key that report quotes the stored text, so this read checks that the password is kept
  // out of it as well.
  Common::GetIntegerSetting(kApp, QStringLiteral("Cluster"), QStringLiteral("ClusterPassword1"), QStringLiteral("x"));
  const QString log = home.readLog();
  EXPECT_TRUE(log.contains(
      QStringLiteral(" > GetIntegerSetting, Section = Spot, Key = SpotCombinationTimeConstraint, Result = 25\r\n")));
  // The line for the password key stops after the key name and carries no result. The spelling and
  // the double blank belong to the text compared.
  EXPECT_TRUE(log.contains(QStringLiteral(" > GetstringSetting,  Section = Cluster, Key = ClusterPassword1\r\n")));
  EXPECT_FALSE(log.contains(QStringLiteral("hunter2")));
}

TEST(GetterDefault, ADefaultThatDoesNotConvertIsReportedAndGivesZero) {
  TempHome home;
  Common::SaveSetting(kApp, kSection, QStringLiteral("Value"), QStringLiteral("12"));
  // The stored 12 would convert, yet the result is 0: a default that cannot be converted spoils
  // the read even when it is not needed.
  EXPECT_EQ(Common::GetIntegerSetting(kApp, kSection, QStringLiteral("Value"), QStringLiteral("x")), 0);
  // The same rule for booleans: 12 alone would count as true, but the default "maybe" turns the
  // result into false.
  EXPECT_FALSE(Common::GetBooleanSetting(kApp, kSection, QStringLiteral("Value"), QStringLiteral("maybe")));
  const QString log = home.readLog();
  EXPECT_TRUE(log.contains(QStringLiteral(
      "in module Common.GetIntegerSetting, SectionName = Spot, Key = Value, theSetting = 12, DefaultValue = x: ")));
  EXPECT_TRUE(log.contains(QStringLiteral("in module Common.GetBooleanSetting, SectionName = Spot")));
}

TEST(SiblingSettings, AreReadUnderTheSiblingsOwnName) {
  TempHome home;
  Common::SaveSetting(QStringLiteral("QuorlanLauncher"), QStringLiteral("Settings"), QStringLiteral("App(4) Path"),
                      QStringLiteral("/opt/suvela"));
  EXPECT_EQ(Common::GetStringSetting(QStringLiteral("QuorlanLauncher"), QStringLiteral("Settings"),
                                     QStringLiteral("App(4) Path"), QString()),
            QStringLiteral("/opt/suvela"));
  // The same section and key under this program's own name find nothing, so the two programs'
  // settings stay apart.
  EXPECT_EQ(Common::GetStringSetting(kApp, QStringLiteral("Settings"), QStringLiteral("App(4) Path"), QStringLiteral("-")),
            QStringLiteral("-"));
}

TEST(Initialize, SavesTheVersionAsDigitsRunTogether) {
  TempHome home;  // starts the common services as version 10.3.6
  EXPECT_EQ(Common::GetLongSetting(kApp, QStringLiteral("General"), QStringLiteral("Version"), QStringLiteral("0")), 1036);
}

}  // namespace

namespace {

// Puts the settings file at a known path in a temporary home and collects the messages the
// operator would see. The handler answers OK at once, so no test waits for a click.
class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Common::SetMessageHandler([this](const QString& text, Common::MessageButtons, const QString&) {
      messages_ << text;
      return Common::MessageAnswer::OK;
    });
  }
  // The handler points into this fixture, so it is taken out before the object goes away.
  void TearDown() override { Common::SetMessageHandler({}); }
  QString callsign() const {
    return Common::GetStringSetting(kApp, QStringLiteral("General"), QStringLiteral("Callsign"), QStringLiteral("none"));
  }

  testing_support::TempHome home_;
  // Members are initialised in the order they are declared, so the path is asked for after home_
  // has been set up; it must stay below home_.
  const QString path_ = SettingsStore::StorePath(kApp);
  QStringList messages_;
};

// Something at the file's place that cannot be read is told once, and no
// save of the run writes over it: a link is no file put in its place, and
// a pipe is not waited on.
TEST_F(SettingsFileTest, OneThatCannotBeReadIsToldOnceAndNothingIsWrittenOverIt) {
  // Each case makes an obstacle at the path and then tells whether it is still the same kind of
  // thing. Opening a link to itself fails because it never resolves, and opening a pipe for
  // reading would normally block until a writer comes.
  const struct {
    const char* what;
    std::function<bool()> make;
    std::function<bool()> intact;
  } cases[] = {
      {"a folder", [&] { return QDir().mkpath(path_); }, [&] { return QFileInfo(path_).isDir(); }},
      {"a link to itself", [&] { return QFile::link(path_, path_); },
       [&] { return QFileInfo(path_).isSymLink() && QFileInfo(path_).symLinkTarget() == path_; }},
      {"a pipe", [&] { return mkfifo(QFile::encodeName(path_).constData(), 0600) == 0; },
       [&] {
         struct stat st {};
         // lstat looks at the entry itself; stat would follow a link and could report on something
         // else.
         return lstat(QFile::encodeName(path_).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The store must forget the case before, or it would neither read the path again nor tell the
    // operator again.
    SettingsStore::Reset();
    // Two removals because of the kinds of obstacle: remove takes away a link or a pipe,
    // removeRecursively a folder.
    QFile::remove(path_);
    QDir(path_).removeRecursively();
    messages_.clear();
    ASSERT_TRUE(c.make());
    // This first read meets the obstacle, and the default comes back.
    EXPECT_EQ(callsign(), QStringLiteral("none"));
    for (const char* key : {"Callsign", "Version", "Other"})
      Common::SaveSetting(kApp, QStringLiteral("General"), QLatin1String(key), QStringLiteral("K1ABC"));
    // The saves cannot reach the disk, yet reads in the same run must see them.
    EXPECT_EQ(callsign(), QStringLiteral("K1ABC")) << "in force in this run";
    // Flush gives the store its chance to write before the obstacle is checked; checking earlier
    // could miss a write still pending.
    SettingsStore::Flush();
    SettingsStore::Reset();
    EXPECT_TRUE(c.intact());
    // One message has to cover the read, the three saves and the flush.
    EXPECT_EQ(messages_.size(), 1) << messages_.join(u'|').toStdString();
    // value(0) gives an empty text when there is no message, so a failed count above does not turn
    // into an access past the end.
    EXPECT_TRUE(messages_.value(0).startsWith(QStringLiteral("The settings file ") + path_ + QStringLiteral(" cannot be read (")));
  }
  // The refused saves of the file: the first told, the others counted.
  EXPECT_EQ(home_.readLog().count(QStringLiteral("unable to write")), 1);
  QFile::remove(path_);
  QDir(path_).removeRecursively();
}

// A file with bytes no INI writer writes is read line by line, as the bytes
// allow: only the lines the other readers take otherwise are told, the file
// as it was is kept, and what is saved reads alike in QSettings.
TEST_F(SettingsFileTest, OddBytesAreReadLineByLineAndTheFileKept) {
  // The NUL case passes its length of 36 because the QByteArray constructor would otherwise stop
  // at the zero byte: 11 for the section line, 10 for Notes and 15 for Callsign. The bytes ff and
  // fe are read as Latin-1, which makes them the two letters that the expected text spells in
  // UTF-8. QSettings writes a group named General as [%General], which is why its lookups below
  // find these keys.
  const struct {
    const char* what;
    QByteArray bytes;
    const char* callsign;
    const char* told;  // nullptr: nothing told
  } cases[] = {
      {"Latin-1", QByteArray("[%General]\nCallsign=K1\xff\xfe\n"), "K1\xc3\xbf\xc3\xbe", "line 2 is not UTF-8"},
      {"a NUL byte", QByteArray("[%General]\nNotes=a\0b\nCallsign=K1ABC\n", 36), "K1ABC", nullptr},
      {"prose", QByteArray("Dear operator,\nthis is no settings file.\n"), "none",
       "line 1 is neither a section, a key nor a comment, line 2 is neither"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SettingsStore::Reset();
    // Copies kept by an earlier case go first, so that the one opened below must stem from this
    // case.
    for (const QString& name : QDir(QFileInfo(path_).path()).entryList({QStringLiteral("*.unmended*")}))
      QFile::remove(QFileInfo(path_).path() + u'/' + name);
    messages_.clear();
    {
      // The inner block closes the file, which writes out its buffer before the store reads it.
      QFile f(path_);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(c.bytes);
    }
    EXPECT_EQ(callsign(), QString::fromUtf8(c.callsign));
    Common::SaveSetting(kApp, QStringLiteral("General"), QStringLiteral("Other"), QStringLiteral("1"));
    SettingsStore::Flush();
    // QSettings reads the file from disk, so it is opened after the save has been flushed.
    QSettings qt(path_, QSettings::IniFormat);
    EXPECT_EQ(qt.value(QStringLiteral("General/Other")).toString(), QStringLiteral("1"));
    // The prose case holds no callsign, so there is nothing for the two readers to agree on.
    if (QLatin1String(c.callsign) != QLatin1String("none")) {
      EXPECT_EQ(qt.value(QStringLiteral("General/Callsign")).toString(), QString::fromUtf8(c.callsign));
    }
    EXPECT_EQ(qt.status(), QSettings::NoError);
    if (!c.told) {
      EXPECT_TRUE(messages_.isEmpty()) << messages_.join(u'|').toStdString();
      // With nothing told there is no message to take apart, so the checks of the kept copy are
      // passed over.
      continue;
    }
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_TRUE(messages_[0].startsWith(QStringLiteral("The settings file ") + path_ + QStringLiteral(" has ")));
    EXPECT_TRUE(messages_[0].contains(QStringLiteral(" that other programs reading it take otherwise: ") +
                                      QLatin1String(c.told)))
        << messages_[0].toStdString();
    QFile kept(path_ + QStringLiteral(".unmended"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The save above rewrote the settings file; the copy must still hold the original bytes, prose
    // and odd bytes included.
    EXPECT_EQ(kept.readAll(), c.bytes);
    EXPECT_TRUE(messages_[0].contains(QStringLiteral("kept as ") + kept.fileName()));
  }
}

}  // namespace
