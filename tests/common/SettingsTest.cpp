#include "common/ErrorLog.h"
#include "common/LocaleInfo.h"
#include "common/MessageBox.h"
#include "common/Settings.h"
#include "platform/SettingsStore.h"
#include "support/TempHome.h"

#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

using testing_support::TempHome;

const QString kApp = QStringLiteral("Harnwick");
const QString kSection = QStringLiteral("Spot");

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
  if (c.stored) Common::SaveSetting(kApp, kSection, QStringLiteral("Value"), QString::fromUtf8(c.stored));
  EXPECT_EQ(Common::GetIntegerSetting(kApp, kSection, QStringLiteral("Value"), QString::fromUtf8(c.def)), c.integer);
  EXPECT_EQ(Common::GetLongSetting(kApp, kSection, QStringLiteral("Value"), QString::fromUtf8(c.def)), c.longValue);
}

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
  for (const auto& c : cases) {
    Common::SaveSetting(kApp, kSection, QStringLiteral("Flag"), QString::fromUtf8(c.stored));
    EXPECT_EQ(Common::GetBooleanSetting(kApp, kSection, QStringLiteral("Flag"), QStringLiteral("False")), c.expected)
        << c.stored;
    EXPECT_EQ(Common::GetBooleanSetting(kApp, kSection, QStringLiteral("Flag"), QStringLiteral("True")), c.expected)
        << c.stored;
  }
  Common::SaveSetting(kApp, kSection, QStringLiteral("Flag"), QStringLiteral("yes"));
  EXPECT_TRUE(Common::GetBooleanSetting(kApp, kSection, QStringLiteral("Flag"), QStringLiteral("True")));
  EXPECT_FALSE(Common::GetBooleanSetting(kApp, kSection, QStringLiteral("Flag"), QStringLiteral("False")));
}

TEST(StringGetter, ReturnsTheStoredTextUnchanged) {
  TempHome home;
  Common::SaveSetting(kApp, kSection, QStringLiteral("Text"), QStringLiteral("  padded  "));
  EXPECT_EQ(Common::GetStringSetting(kApp, kSection, QStringLiteral("text"), QStringLiteral("d")),
            QStringLiteral("  padded  "));
  EXPECT_EQ(Common::GetStringSetting(kApp, kSection, QStringLiteral("Missing"), QStringLiteral("d")), QStringLiteral("d"));
}

TEST(RealGetters, ReadTheLocalesDecimalSeparator) {
  TempHome home;
  LocaleInfo::Initialize(LocaleInfo::FactsOf(QLocale(QLocale::German, QLocale::Germany)));
  Common::SaveSetting(kApp, kSection, QStringLiteral("Real"), QStringLiteral("1.234,5"));
  EXPECT_DOUBLE_EQ(Common::GetDoubleSetting(kApp, kSection, QStringLiteral("Real"), QStringLiteral("0")), 1234.5);
  EXPECT_FLOAT_EQ(Common::GetSingleSetting(kApp, kSection, QStringLiteral("Real"), QStringLiteral("0")), 1234.5f);
  // A file written under the C locale, or by this program, reads the same.
  Common::SaveSetting(kApp, kSection, QStringLiteral("Real"), QStringLiteral("2.5"));
  EXPECT_DOUBLE_EQ(Common::GetDoubleSetting(kApp, kSection, QStringLiteral("Real"), QStringLiteral("0")), 2.5);
  EXPECT_EQ(Common::GetIntegerSetting(kApp, kSection, QStringLiteral("Real"), QStringLiteral("0")), 2);
  Common::SaveSetting(kApp, kSection, QStringLiteral("Real"), QStringLiteral("1e400"));
  EXPECT_DOUBLE_EQ(Common::GetDoubleSetting(kApp, kSection, QStringLiteral("Real"), QStringLiteral("2,5")), 2.5);
  Common::SaveSetting(kApp, kSection, QStringLiteral("Real"), QStringLiteral("1e39"));
  EXPECT_FLOAT_EQ(Common::GetSingleSetting(kApp, kSection, QStringLiteral("Real"), QStringLiteral("3")), 3.0f);
}

TEST(GetterTrace, DebugLinesNameSectionKeyAndResultButNeverASecret) {
  TempHome home;
  Common::SetDebug(true);
  Common::GetIntegerSetting(kApp, kSection, QStringLiteral("SpotCombinationTimeConstraint"), QStringLiteral("25"));
  Common::SaveSetting(kApp, QStringLiteral("Cluster"), QStringLiteral("ClusterPassword1"), QStringLiteral("hunter2"));
  Common::GetStringSetting(kApp, QStringLiteral("Cluster"), QStringLiteral("ClusterPassword1"), QString());
  Common::GetIntegerSetting(kApp, QStringLiteral("Cluster"), QStringLiteral("ClusterPassword1"), QStringLiteral("x"));
  const QString log = home.readLog();
  EXPECT_TRUE(log.contains(
      QStringLiteral(" > GetIntegerSetting, Section = Spot, Key = SpotCombinationTimeConstraint, Result = 25\r\n")));
  EXPECT_TRUE(log.contains(QStringLiteral(" > GetstringSetting,  Section = Cluster, Key = ClusterPassword1\r\n")));
  EXPECT_FALSE(log.contains(QStringLiteral("hunter2")));
}

TEST(GetterDefault, ADefaultThatDoesNotConvertIsReportedAndGivesZero) {
  TempHome home;
  Common::SaveSetting(kApp, kSection, QStringLiteral("Value"), QStringLiteral("12"));
  EXPECT_EQ(Common::GetIntegerSetting(kApp, kSection, QStringLiteral("Value"), QStringLiteral("x")), 0);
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
  EXPECT_EQ(Common::GetStringSetting(kApp, QStringLiteral("Settings"), QStringLiteral("App(4) Path"), QStringLiteral("-")),
            QStringLiteral("-"));
}

TEST(Initialize, SavesTheVersionAsDigitsRunTogether) {
  TempHome home;  // starts the common services as version 10.3.6
  EXPECT_EQ(Common::GetLongSetting(kApp, QStringLiteral("General"), QStringLiteral("Version"), QStringLiteral("0")), 1036);
}

}  // namespace

namespace {

// A settings file the INI reader cannot take is moved aside untouched, said
// to the log and to the operator, and the program goes on from the defaults.
TEST(UnreadableSettingsFile, IsKeptBesideItAndTheDefaultsAreUsed) {
  testing_support::TempHome home;
  QStringList messages;
  Common::SetMessageHandler([&](const QString& text, Common::MessageButtons, const QString&) {
    messages << text;
    return Common::MessageAnswer::OK;
  });
  const QString path = SettingsStore::StorePath(kApp);
  QByteArray noise;
  for (int i = 0; i < 4096; ++i) noise += char((i * 7919 + 13) % 256);
  const struct {
    const char* what;
    QByteArray bytes;
    const char* reason;  // nullptr: the file is read
    const char* callsign;
  } cases[] = {
      {"random bytes", noise, "it holds NUL bytes", "none"},
      {"not UTF-8", QByteArray("[General]\nCallsign=K1\xff\xfe\n"), "it is not UTF-8 text", "none"},
      {"prose", QByteArray("Dear operator,\nthis is no settings file.\n"), "no line in it is a section or a key", "none"},
      {"an INI file", QByteArray("[General]\nCallsign=K1ABC\n"), nullptr, "K1ABC"},
      {"empty", QByteArray(), nullptr, "none"},
  };
  int kept = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    SettingsStore::Reset();
    {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(c.bytes);
    }
    EXPECT_EQ(Common::GetStringSetting(kApp, QStringLiteral("General"), QStringLiteral("Callsign"), QStringLiteral("none")),
              QLatin1String(c.callsign));
    Common::SaveSetting(kApp, QStringLiteral("General"), QStringLiteral("Other"), QStringLiteral("1"));
    SettingsStore::Flush();
    if (!c.reason) {
      EXPECT_TRUE(messages.isEmpty());
      continue;
    }
    // The first copy keeps the plain name; a later one the next number.
    const QString copy = path + (kept++ == 0 ? QStringLiteral(".unreadable") : QStringLiteral(".unreadable.%1").arg(kept));
    QFile saved(copy);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), c.bytes);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("The settings file ") + path + QStringLiteral(" cannot be read (") +
                               QLatin1String(c.reason) + QStringLiteral("); it is kept as ") + copy +
                               QStringLiteral(". Harnwick starts from the default settings."));
    EXPECT_TRUE(home.readLog().contains(path + QStringLiteral(" cannot be read as an INI file (") + QLatin1String(c.reason)));
    QSettings fresh(path, QSettings::IniFormat);
    EXPECT_EQ(fresh.status(), QSettings::NoError);
    EXPECT_EQ(fresh.value(QStringLiteral("General/Other")).toString(), QStringLiteral("1"));
  }
  Common::SetMessageHandler({});
}

}  // namespace
