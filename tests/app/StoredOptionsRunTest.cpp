// The options other parts of the program read: a settings file written by an
// earlier version starts the program with the same values, and a file that
// lacks them gives the same defaults; what the operator sets in the
// configuration window is there again after a stop and a start.
#include "ProgramRun.h"

#include "app/HarnwickClusters.h"
#include "app/HarnwickColours.h"
#include "app/HarnwickServices.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/Shell.h"
#include "mainwindow/ui/MainWindow.h"
#include "services/SpotServices.h"
#include "services/SpotRateStatistics.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <optional>

namespace {

using Family = ColorSelectorNeighbours::Family;

// The overloads bring flags and numbers to one form, so that a single text column can hold the
// expected value of any option. A flag becomes "1" or "0" however the file spells it: DualMonitor
// is stored as "True" and expected as "1".
QString text(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }
QString text(int n) { return QString::number(n); }
// Without this overload an unsigned value would convert equally well to bool or to int, and the
// call would not compile.
QString text(std::uint32_t n) { return QString::number(n); }

struct Case {
  const char* section;
  const char* key;
  std::optional<QString> stored;  // nothing: the file lacks the key
  // Run after the start-up, on the running program, so a case can ask the part that uses the
  // option as well as the option itself.
  std::function<QString(HarnwickProgram&)> read;
  QString expected;
};

class StoredOptionsRunTest : public ProgramRun {
 protected:
  // Starts the program once for the whole table, so the cases share one settings file and must not
  // name the same key with different values. A failed start ends this function only, not the test
  // that called it.
  void expectRead(const std::vector<Case>& cases) {
    // All values are written before the start, as a file from an earlier run would hold them; a
    // case with nothing stored writes nothing.
    for (const Case& c : cases)
      if (c.stored) setting(c.section, c.key, *c.stored);
    ASSERT_TRUE(start());
    // A mismatch does not stop the loop, so one run reports each option that differs; "(none)" in
    // the message marks a key that was not written.
    for (const Case& c : cases)
      EXPECT_EQ(c.read(*program_), c.expected) << c.section << "/" << c.key << " = " << c.stored.value_or("(none)").toStdString();
  }
  // Static, because the cases call it from lambdas that capture nothing. Lamp 2 is the control
  // "LED(2)".
  static QString lampTip(HarnwickProgram& p, int lamp) {
    return p.window()->control(QStringLiteral("LED(%1)").arg(lamp))->toolTip();
  }
};

// Where the defaults test below names the same key, the value stored here differs from the
// default, so an option that ignored the file would fail: SpotStatsInterval is 12 here and 5
// there.
TEST_F(StoredOptionsRunTest, StoredValuesAreReadAsTheyWereKept) {
  expectRead({
      {"General", "FKMacrosEnabled", "1", [](auto&) { return text(Options::Read(OptionKeys::FKMacrosEnabled)); }, "1"},
      {"Spot", "ProcessPriority", "1", [](auto&) { return text(Options::Read(OptionKeys::ProcessPriority)); }, "1"},
      {"General", "DigiModeApp", "Keyer", [](auto&) { return Options::Read(OptionKeys::DigiModeApp); }, "Keyer"},
      {"General", "XcvrSpotSplit", "0", [](auto&) { return text(Options::Read(OptionKeys::SpotXcvrSplit)); }, "0"},
      {"General", "AutoStartSuvela", "1", [](auto&) { return text(Options::Read(OptionKeys::AutostartSuvela)); }, "1"},
      {"General", "DateFormat", "yyyy-mm-dd hhnn", [](auto&) { return Options::Read(OptionKeys::DateFormat); },
       "yyyy-mm-dd hhnn"},
      {"Spot", "SpotStatsInterval", "12", [](auto& p) { return p.Services().Services().statistics().interval(); }, "12"},
      // The blue of the pair; the lamps of connected sources take it.
      {"General", "ConnectedColor", "16744576",
       [](auto& p) { return text(p.Clusters().LampColour(SourceLamp::Connected)); }, "16744576"},
      {"Cluster", "ClusterCaption2", "Node C", [](auto& p) { return lampTip(p, 2); },
       "Node C connection status; click to activate its window"},
      {"Spot", "ConfigTop", "600", [](auto&) { return text(Options::Read(OptionKeys::ConfigWindowPlacement[1])); }, "600"},
      {"PacketDisplay", "KeyboardColor", "255", [](auto& p) { return text(p.Colours().currentColour(Family::Packet, 6)); },
       "255"},
      {"IRCDisplay", "KeyboardBackgroundColor", "65535",
       [](auto& p) { return text(p.Colours().currentColour(Family::IRC, 7)); }, "65535"},
      {"Windows", "DualMonitor", "True", [](auto&) { return text(Options::Read(OptionKeys::DualMonitor)); }, "1"},
      {"General", "HelpBrowser", "/opt/web/view", [](auto&) { return Common::BrowserPathname(); }, "/opt/web/view"},
  });
}

TEST_F(StoredOptionsRunTest, MissingKeysGiveTheDefaultsTheyGaveBefore) {
  // The empty braces are an absent value, not an empty text: an empty text would still be written
  // as a key.
  expectRead({
      {"General", "FKMacrosEnabled", {}, [](auto&) { return text(Options::Read(OptionKeys::FKMacrosEnabled)); }, "0"},
      {"Spot", "ProcessPriority", {}, [](auto&) { return text(Options::Read(OptionKeys::ProcessPriority)); }, "3"},
      {"General", "DigiModeApp", {}, [](auto&) { return Options::Read(OptionKeys::DigiModeApp); }, "Fennick"},
      {"General", "XcvrSpotSplit", {}, [](auto&) { return text(Options::Read(OptionKeys::SpotXcvrSplit)); }, "1"},
      {"General", "AutoStartSuvela", {}, [](auto&) { return text(Options::Read(OptionKeys::AutostartSuvela)); }, "0"},
      {"General", "DateFormat", {}, [](auto&) { return Options::Read(OptionKeys::DateFormat); }, "ddddd hhnn"},
      {"Spot", "SpotStatsInterval", {}, [](auto& p) { return p.Services().Services().statistics().interval(); }, "5"},
      {"General", "ConnectedColor", {}, [](auto& p) { return text(p.Clusters().LampColour(SourceLamp::Connected)); },
       "65280"},
      {"Cluster", "ClusterCaption0", {}, [](auto&) { return Options::Read(OptionKeys::ClusterCaption[0]); }, ""},
      {"Cluster", "PacketEnabled", {}, [](auto&) { return text(Options::Read(OptionKeys::PacketEnabled)); }, "0"},
      {"Spot", "ConfigWidth", {}, [](auto&) { return text(Options::Read(OptionKeys::ConfigWindowPlacement[2])); }, "-1"},
      {"Display", "KeyboardColor", {}, [](auto& p) { return text(p.Colours().currentColour(Family::Telnet, 6)); },
       "16711680"},
      {"Display", "KeyboardBackgroundColor", {}, [](auto& p) { return text(p.Colours().currentColour(Family::Telnet, 7)); },
       "16777215"},
      {"Windows", "DualMonitor", {}, [](auto&) { return text(Options::Read(OptionKeys::DualMonitor)); }, "0"},
      {"General", "HelpBrowser", {}, [](auto&) { return Common::BrowserPathname(); }, ""},
  });
}

// The help browser typed into its box, and a mix of ticked and clear Hide
// boxes over the four nodes, the packet node and IRC, as the operator left them.
TEST_F(StoredOptionsRunTest, TheHelpBrowserAndTheHideBoxesHoldOverAStopAndAStart) {
  const QString browser = QStringLiteral("/usr/bin/webview");
  // Only box 1 is to be clear, so a restart that ticked all the boxes, or cleared them all, would
  // be noticed.
  const bool hidden[6] = {true, false, true, true, true, true};
  // Looks the box up at each call, so the same lambda serves both runs and keeps no pointer from
  // the first.
  const auto hideBox = [](int i) { return configControl<QCheckBox>(QStringLiteral("SourceHidden(%1)").arg(i)); };
  ASSERT_TRUE(start());
  program_->ShowConfig();
  auto* box = configControl<QLineEdit>(QStringLiteral("BrowserPathname"));
  ASSERT_NE(box, nullptr);
  // Typed key by key, as the operator would. The keys add to what the box holds, so the exact
  // comparison after the restart relies on it starting empty, as the missing key's default is.
  QTest::keyClicks(box, browser);
  for (int i = 0; i < 6; ++i) {
    ASSERT_NE(hideBox(i), nullptr) << i;
    // A click toggles the box, so one that already stands as wanted is left alone. Unlike setting
    // the state directly, it also sends the signal of an operator's click.
    if (hideBox(i)->isChecked() != hidden[i]) hideBox(i)->click();
  }
  // The second run can know the choices only from what the first one kept. The box pointer above
  // belongs to the first run and is not used after this.
  stop();

  ASSERT_TRUE(start());
  program_->ShowConfig();
  EXPECT_EQ(configControl<QLineEdit>(QStringLiteral("BrowserPathname"))->text(), browser);
  EXPECT_EQ(Common::BrowserPathname(), browser);  // the help pages open in it
  for (int i = 0; i < 6; ++i) EXPECT_EQ(hideBox(i)->isChecked(), hidden[i]) << "Hide box of source " << i;
}

}  // namespace
