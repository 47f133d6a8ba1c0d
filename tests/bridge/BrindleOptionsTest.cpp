/*
 * Checks how stored settings become the options Brindle runs with. Text is first judged as a port
 * number, and Read() then combines the stored values with defaults, logging a port it cannot use.
 * Settings live under an application name, so the tests also pin down which values come from
 * Harnwick's section and which from Brindle's own.
 */
#include "bridge/BrindleOptions.h"

#include "common/Settings.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

const QString kHarnwick = QStringLiteral("Harnwick");

TEST(BrindleOptions, APortIsAWholeNumberFromOneTo65535) {
  // Zero is the answer for text that is no port, so "0" and "abc" give the same result. Spaces
  // around the number are accepted, but signs, fractions and trailing letters are not, and numbers
  // above 65535 give 0 instead of wrapping round.
  const struct {
    const char* text;
    quint16 port;
  } cases[] = {{"2237", 2237}, {"1", 1},    {"65535", 65535}, {" 2238 ", 2238}, {"0", 0},    {"65536", 0},
               {"-1", 0},      {"", 0},     {"22x7", 0},      {"2237.5", 0},    {"abc", 0},  {"99999999999", 0}};
  for (const auto& c : cases) EXPECT_EQ(BrindleOptions::Port(QString::fromLatin1(c.text)), c.port) << '"' << c.text << '"';
}

TEST(BrindleOptions, ABadPortSettingIsLoggedAndItsDefaultUsed) {
  const struct {
    const char* udp;
    const char* base;
    quint16 udpPort, basePort;
    bool logged;
  } cases[] = {
      {"2240", "52010", 2240, 52010, false},
      {"65535", "65532", 65535, 65532, false},  // the link port is 65535
      {"0", "65533", 2237, 52000, true},        // base + 3 would pass 65535
      {"port", "52k", 2237, 52000, true},
      {"70000", "-5", 2237, 52000, true},
  };
  for (const auto& c : cases) {
    // A new home for each case keeps the settings and the log apart, so a line logged for one bad
    // port cannot satisfy or spoil the check of the next.
    testing_support::TempHome home;
    Common::SaveSetting(kHarnwick, QStringLiteral("WSJTX"), QStringLiteral("WSJTXUDPPort"), QString::fromLatin1(c.udp));
    Common::SaveSetting(kHarnwick, QStringLiteral("TCPServer"), QStringLiteral("ServiceBasePort"), QString::fromLatin1(c.base));
    const BrindleOptions o = BrindleOptions::Read(kHarnwick, QStringLiteral("Brindle"), {}, home.programFolder());
    EXPECT_EQ(o.endpoint.port, c.udpPort) << c.udp;
    EXPECT_EQ(o.link.basePort, c.basePort) << c.base;
    EXPECT_EQ(home.readLog().contains(QStringLiteral("is no port")), c.logged) << c.udp << ' ' << c.base;
  }
}

TEST(BrindleOptions, WithNothingStoredTheDefaultsHold) {
  testing_support::TempHome home;
  Common::SaveSetting(QStringLiteral("Brindle"), QStringLiteral("WSJTX"), QStringLiteral("WSJTXLookup"), QStringLiteral("1"));
  const BrindleOptions o = BrindleOptions::Read(kHarnwick, QStringLiteral("Brindle"), {}, home.programFolder());
  EXPECT_EQ(o.endpoint.port, 2237);
  EXPECT_EQ(o.link.basePort, 52000);
  EXPECT_FALSE(o.endpoint.cqHighlight);
  EXPECT_EQ(o.endpoint.cqColour, 36864);
  EXPECT_EQ(o.endpoint.myCallColour, 8323199);
  // The lookup switch is Brindle's own until Harnwick's live value replaces it.
  EXPECT_TRUE(o.endpoint.lookups);
  EXPECT_TRUE(o.link.unloggedQSOPath.endsWith(QStringLiteral("/Databases/UnloggedQSOs.adi")));
  EXPECT_TRUE(o.helpBrowser.isEmpty());  // the desktop's viewer
}

// Brindle's Help opens its page where Harnwick's do: the browser Harnwick's operator chose.
TEST(BrindleOptions, TheHelpBrowserIsTheOneHarnwickStored) {
  testing_support::TempHome home;
  // Stored under Harnwick's name although the options are read for Brindle, so a lookup in
  // Brindle's own section would find nothing.
  Common::SaveSetting(kHarnwick, QStringLiteral("General"), QStringLiteral("HelpBrowser"), QStringLiteral("/usr/bin/chromium"));
  const BrindleOptions o = BrindleOptions::Read(kHarnwick, QStringLiteral("Brindle"), {}, home.programFolder());
  EXPECT_EQ(o.helpBrowser, QStringLiteral("/usr/bin/chromium"));
}

}  // namespace
