// The TNC model file format, its tag substitutions and the port settings codes.
#include "sources/TNCModel.h"
#include "sources/TNCPortSettings.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

// Pins down how a TNC model file is read and how the port settings codes behave. ExpandParameter
// is first tried alone on single values. Read is then given whole files as strings, and its table
// is checked for filled slots, the parameter count and the list of problems. The port settings
// half needs no device: codes are turned into text and list positions, then saved and loaded
// again. These substitutions stand in for the call, time and date, so the expected strings are
// fixed.
const TNCModel::Substitutions kSubs{QStringLiteral("g4xyz"), QStringLiteral("14:07"), QStringLiteral("03-jan-2027")};

struct ExpandCase {
  const char* value;  // already lower-cased, as the reader hands it over
  const char* expanded;
  const char* problem;
};

}  // namespace

TEST(TNCModelTest, ExpandParameterHandlesEveryTagForm) {
  // A doubled "<" gives one literal "<", a ">" on its own is plain text, and an unknown tag
  // vanishes. A failure returns an empty string even when earlier text was good. The message
  // quotes only what is left to process: "x<13>a<b" has already used up "x<13>", so it names
  // "a<b".
  const ExpandCase cases[] = {
      {"<13><10>", "\r\n", ""},
      {"<013>x", "\rx", ""},
      {"<<mycall>", "<mycall>", ""},
      {"<mycall>", "g4xyz", ""},
      {"a>b<13>", "a>b\r", ""},
      {"k <utc> <date>", "k 14:07 03-jan-2027", ""},
      {"<>x<other>y", "xy", ""},
      {"", "", ""},
      {"x<256>", "", "Parameter error: control code greater than 255 in "},
      {"x<256>tail", "", "Parameter error: control code greater than 255 in tail"},
      {"conn <", "", "Parameter error: < without matching > in conn <"},
      {"x<13>a<b", "", "Parameter error: < without matching > in a<b"},
  };
  for (const auto& c : cases) {
    // Declared inside the loop so that a message from one case cannot pass for the result of the
    // next.
    QString problem;
    EXPECT_EQ(TNCModel::ExpandParameter(QString::fromLatin1(c.value), kSubs, &problem), QString::fromLatin1(c.expanded))
        << c.value;
    EXPECT_EQ(problem, QString::fromLatin1(c.problem)) << c.value;
  }
}

TEST(TNCModelTest, ReadFillsSlotsInUpperCaseAndSkipsWhatIsNoParameter) {
  const QString file = QStringLiteral(
      "' a comment = not a parameter\n"
      "  InitCmd =  c  \n"
      "=orphan\n"
      "no equals sign\n"
      "\n"
      "PacketConnectCmd=connect\n"
      "packetconnectmsg=*** connected to\r\n"
      "unknownkey=whatever\n"
      "termcmd=<3>\n"
      "initcmd=echo off <mycall><13>\n");
  const auto table = TNCModel::Read(file, kSubs, QStringLiteral("m.txt"));
  EXPECT_EQ(table.slots[TNCModel::kInitCmd], QStringLiteral("ECHO OFF G4XYZ\r"));  // the later one wins
  EXPECT_EQ(table.slots[TNCModel::kPacketConnectCmd], QStringLiteral("CONNECT"));
  EXPECT_EQ(table.slots[TNCModel::kPacketConnectMsg], QStringLiteral("*** CONNECTED TO"));
  EXPECT_EQ(table.slots[TNCModel::kTermCmd], QString(QChar(3)));
  EXPECT_TRUE(table.slots[64].isEmpty());
  // Six lines count: both initcmd lines, the two packet ones, termcmd and even unknownkey. The
  // comment, "=orphan", the line without an equals sign and the empty line do not.
  EXPECT_EQ(table.parameters, 6);
  EXPECT_TRUE(table.problems.isEmpty());
}

TEST(TNCModelTest, AMalformedValueIsReportedByLineAndTheRestIsKept) {
  const QString file = QStringLiteral("initcmd=x<999>\npacketdisconnectcmd=d\ntermcmd=<\n");
  const auto table = TNCModel::Read(file, kSubs, QStringLiteral("m.txt"));
  EXPECT_TRUE(table.slots[TNCModel::kInitCmd].isEmpty());
  EXPECT_EQ(table.slots[TNCModel::kPacketDisconnectCmd], QStringLiteral("D"));
  ASSERT_EQ(table.problems.size(), 2);
  EXPECT_TRUE(table.problems[0].startsWith(QStringLiteral("line 1: Parameter error: control code")));
  EXPECT_EQ(table.problems[1], QStringLiteral("line 3: Parameter error: < without matching > in <"));
  // The two malformed lines still count as parameters, although their slots stay empty.
  EXPECT_EQ(table.parameters, 3);
}

TEST(TNCModelTest, OnlySixtyFourParametersAreTakenAndAnythingAfterIsAnExcess) {
  QString file;
  for (int i = 0; i < 64; ++i) file += QStringLiteral("k%1=v\n").arg(i);
  auto table = TNCModel::Read(file + QStringLiteral("initcmd=late\n"), kSubs, QStringLiteral("m.txt"));
  EXPECT_TRUE(table.slots[TNCModel::kInitCmd].isEmpty());
  ASSERT_EQ(table.problems.size(), 1);
  EXPECT_EQ(table.problems[0], QStringLiteral("line 65: Too many parameters in m.txt - ignoring excess"));
  // Even an empty line after the 64th is an excess; the file's last line end is not.
  EXPECT_EQ(TNCModel::Read(file + QStringLiteral("\n"), kSubs, QStringLiteral("m.txt")).problems.size(), 1);
  EXPECT_TRUE(TNCModel::Read(file, kSubs, QStringLiteral("m.txt")).problems.isEmpty());
}

TEST(TNCPortSettingsTest, CodesGiveTheSettingsTextAndListPositions) {
  struct Case {
    TNCPortSettings s;
    const char* text;
    int speedPosition;
  };
  // One bad code empties the whole text. Speed code 12 has no list position either, while the last
  // case keeps position 5 for its speed because only its third value, 9, is out of range.
  const Case cases[] = {
      {TNCPortSettings{}, "9600,N,8,1", 5},
      {TNCPortSettings{1, 8, 3, 2, 2, 0}, "38400,E,7,1.5", 3},
      {TNCPortSettings{1, 9, 5, 3, 3, 3}, "56000,S,6,2", 2},
      {TNCPortSettings{1, 12, 1, 1, 1, 0}, "", -1},
      {TNCPortSettings{1, 2, 9, 1, 1, 0}, "", 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.s.SettingsText(), QString::fromLatin1(c.text));
    EXPECT_EQ(c.s.SelectedPosition(1), c.speedPosition);
    // Only a speed that is in the list can be turned back from its position into its code.
    if (c.speedPosition >= 0) {
      EXPECT_EQ(TNCPortSettings::SpeedCodeOfPosition(c.speedPosition), c.s.speed);
    }
  }
  EXPECT_EQ(TNCPortSettings{}.SelectedPosition(4), 0);
  EXPECT_EQ((TNCPortSettings{1, 2, 9, 1, 1, 0}).SelectedPosition(4), -1);
  EXPECT_EQ(TNCPortSettings::ListEntries(0).size(), 65);
  EXPECT_EQ(TNCPortSettings::ListEntries(5)[2], QStringLiteral("RTC/CTS"));
}

TEST(TNCPortSettingsTest, SettingsAndDevicesAreStoredAsTheirCodes) {
  testing_support::TempHome home;
  const QString app = QStringLiteral("Harnwick");
  auto s = TNCPortSettings::Load(app);
  EXPECT_EQ(s.port, 0);
  EXPECT_EQ(s.SettingsText(), QStringLiteral("9600,N,8,1"));
  TNCPortSettings::Save(app, QStringLiteral("TNCSpeed"), 9);
  TNCPortSettings::Save(app, QStringLiteral("TNCPort"), 3);
  s = TNCPortSettings::Load(app);
  EXPECT_EQ(s.port, 3);
  EXPECT_EQ(s.speed, 9);
  // Without a stored device, port 3 falls back to ttyS2, one below its own number, until
  // SetDeviceOf replaces it.
  EXPECT_EQ(TNCPortSettings::DeviceOf(app, 3), QStringLiteral("/dev/ttyS2"));
  TNCPortSettings::SetDeviceOf(app, 3, QStringLiteral("/dev/ttyUSB0"));
  EXPECT_EQ(TNCPortSettings::DeviceOf(app, 3), QStringLiteral("/dev/ttyUSB0"));
  EXPECT_TRUE(TNCPortSettings::DeviceOf(app, 0).isEmpty());
  EXPECT_TRUE(TNCPortSettings::DeviceOf(app, 65).isEmpty());
}
