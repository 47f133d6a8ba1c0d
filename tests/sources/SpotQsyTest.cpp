// A double-clicked spot asks the linked siblings, and a macro's packet commands reach the packet window.
#include "common/ErrorLog.h"
#include "common/LocaleInfo.h"
#include "common/MessageBox.h"
#include "intake/IntakeNeighbours.h"
#include "sources/MacroInvocation.h"
#include "sources/Macros.h"
#include "sources/PacketWindowControl.h"
#include "sources/SiblingApplications.h"
#include "sources/SpotQsy.h"
#include "support/TempHome.h"
#include "support/standins/UnlinkedOutgoingSpotWindow.h"

#include <gtest/gtest.h>

namespace {

// Records the requests in the order they come, as text to compare, and keeps the last log entry
// whole so that its fields can be checked. The two flags set what the linked programs answer.
struct FakeSiblings : SiblingApplications {
  bool transceiver = false;
  bool logger = false;
  QStringList calls;
  std::optional<LogNewEntry> entry;
  bool TransceiverConnected() const override { return transceiver; }
  // An empty mode still leaves the space before it, so such a call is recorded with a trailing
  // blank.
  void XCVRFreqMode(const QString& f, const QString& m) override { calls << QStringLiteral("tune ") + f + QLatin1Char(' ') + m; }
  bool LoggerConnected() const override { return logger; }
  void Lookup(const QString& c) override { calls << QStringLiteral("lookup ") + c; }
  void PrefixLookup(const QString& p, const QString& c, bool) override { calls << QStringLiteral("prefix ") + p + c; }
  void SendLogNewEntry(const LogNewEntry& e) override {
    calls << QStringLiteral("newentry ") + e.callsign;
    entry = e;
  }
};

// The main window's outgoing spot panel, as far as a double-click fills it.
struct PanelWindow : UnlinkedOutgoingSpotWindow {
  QString callsign;
  void setPanelCallsign(const QString& c) override { callsign = c; }
};

// One double-click: what is linked, the spot as clicked, and the calls expected in order.
// Frequencies stand here with a decimal point and are turned into the locale's form in the loop.
struct QsyCase {
  bool transceiver, logger;
  const char* freq;
  const char* mode;
  QStringList calls;
  const char* logMode;  // nullptr: no entry
  // Read only when an entry is expected, so it may be nullptr along with logMode.
  const char* logFreq;
};

}  // namespace

// The frequency comes as the source window shows it, in the locale's
// separators; the transceiver gets it so, the logger in megahertz, also so.
TEST(SpotQsyTest, TunesTheTransceiverAndLooksUpOrOpensALogEntry) {
  testing_support::TempHome home;
  // The spot is in kilohertz and the log entry in megahertz with four decimals: 14250.0 becomes
  // 14.2500 and 1830.5 becomes 1.8305, while a text that is no number gives 0. USB and LSB are
  // logged as SSB, but the transceiver gets the sideband itself. The lookup is made only where no
  // logger is linked, whether or not there is a transceiver.
  const QsyCase cases[] = {
      {true, false, "14025.0", "CW", {QStringLiteral("tune 14025.0 CW"), QStringLiteral("lookup DL1ABC")}, nullptr, nullptr},
      {false, false, "14025.0", "CW", {QStringLiteral("lookup DL1ABC")}, nullptr, nullptr},
      {true, true, "14250.0", "USB", {QStringLiteral("tune 14250.0 USB"), QStringLiteral("newentry DL1ABC")}, "SSB", "14.2500"},
      {false, true, "7150.0", "LSB", {QStringLiteral("newentry DL1ABC")}, "SSB", "7.1500"},
      {false, true, "1830.5", "CW", {QStringLiteral("newentry DL1ABC")}, "CW", "1.8305"},
      // Outside every sub-band the mode is empty, for the transceiver and the log alike.
      {true, true, "99999.0", "", {QStringLiteral("tune 99999.0 "), QStringLiteral("newentry DL1ABC")}, "", "99.9990"},
      {false, true, "bogus", "RTTY", {QStringLiteral("newentry DL1ABC")}, "RTTY", "0"},
  };
  PanelWindow panel;
  Intake::SetOutgoingSpotWindow(&panel);
  // German and French write a decimal comma, so a conversion that assumed a point would pass the
  // first two locales and fail here.
  for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::French, QLocale::France)}) {
    LocaleInfo::Initialize(LocaleInfo::FactsOf(locale));
    const auto local = [](const char* standard) { return LocaleInfo::ConvertLocaleNumericString(QLatin1String(standard)); };
    for (const QsyCase& c : cases) {
      SCOPED_TRACE(locale.name().toStdString() + ' ' + c.freq);
      // Fresh siblings for each case, so that neither calls nor an entry carry over from the one
      // before.
      FakeSiblings s;
      s.transceiver = c.transceiver;
      s.logger = c.logger;
      // Emptied first, or the callsign left by the previous case would satisfy the check below.
      panel.callsign.clear();
      SpotQsy::QsyToSpot(local(c.freq), QLatin1String(c.mode), QStringLiteral("DL1ABC"), s);
      QStringList calls;
      // The whole recorded text is converted, which changes the frequency in it and leaves the
      // words and the callsign as they are.
      for (const QString& call : c.calls) calls << LocaleInfo::ConvertLocaleNumericString(call);
      EXPECT_EQ(s.calls, calls);
      EXPECT_EQ(panel.callsign, QStringLiteral("DL1ABC"));  // ready to be spotted
      ASSERT_EQ(s.entry.has_value(), c.logMode != nullptr);
      if (!s.entry) continue;
      EXPECT_EQ(s.entry->mode, QLatin1String(c.logMode));
      EXPECT_EQ(s.entry->freqMHz, local(c.logFreq));
      EXPECT_FALSE(s.entry->rotate);
      EXPECT_TRUE(s.entry->prefix.isEmpty());  // no override: the fields after the flag stay empty
      EXPECT_TRUE(s.entry->grid.isEmpty());
    }
  }
  // The locale and the window pointer outlive this test, so both are put back, the pointer before
  // the panel it names is destroyed.
  LocaleInfo::Initialize(LocaleInfo::FactsOf(QLocale::c()));
  Intake::SetOutgoingSpotWindow(nullptr);
}

TEST(SpotQsyTest, WithoutLinkedSiblingsADoubleClickIsOnlyLogged) {
  testing_support::TempHome home;
  Common::SetDebug(true);
  // With neither sibling linked the request is the same lookup as in the table above, and the log
  // line names it. Debug is on just for this call.
  SpotQsy::QsyToSpot(QStringLiteral("14025.0"), QStringLiteral("CW"), QStringLiteral("DL1ABC"), Siblings());
  Common::SetDebug(false);
  EXPECT_TRUE(home.readLog().contains(QStringLiteral("no sibling application linked: lookup DL1ABC")));
}

namespace {

// Records the requests as text, with the station name exactly as the macro code hands it over.
struct FakePacketWindow : PacketWindowControl {
  QStringList calls;
  void MakeConnection(const QString& c) override { calls << QStringLiteral("connect ") + c; }
  void ClearConnection() override { calls << QStringLiteral("disconnect"); }
};

}  // namespace

TEST(MacroInvocationTest, PacketCommandsReachThePacketWindowEvenWhenALaterCommandFails) {
  testing_support::TempHome home;
  FakePacketWindow packet;
  SetPacketWindow(&packet);
  QStringList shown;
  // Answers OK by itself and collects the texts. It holds a reference to shown, so it has to be
  // removed before the test returns.
  Common::SetMessageHandler([&](const QString& text, Common::MessageButtons, const QString&) {
    shown << text;
    return Common::MessageAnswer::OK;
  });
  Macros macros;
  // The connect request stands before the unknown command: it must take effect although the
  // expansion fails, gives no text and reports the fault once.
  macros.SetMacroContents(0, QStringLiteral("<packetconnect N0CALL-1><bogus>"));
  // The alternate macros lie 8 places above the plain ones, so Invoke with 2 and the alternate
  // flag set reads number 10.
  macros.SetMacroContents(8 + 2, QStringLiteral("<packetdisconnect>sh/dx<enter>"));
  QStringList opened;
  const auto open = [&](const QString& d) { opened << d; };
  const MacroExpansion::Result first = MacroInvocation::Invoke(macros, 0, false, {}, open);
  EXPECT_TRUE(first.text.isEmpty());
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].contains(QStringLiteral("unknown command: bogus")));
  const MacroExpansion::Result alt = MacroInvocation::Invoke(macros, 2, true, {}, open);
  EXPECT_EQ(MacroInvocation::PrintableLines(alt.text), QStringList{QStringLiteral("sh/dx")});
  // The station arrives in lower case although the macro spells it in capitals. The order shows
  // that the failed macro's request came through first.
  EXPECT_EQ(packet.calls, (QStringList{QStringLiteral("connect n0call-1"), QStringLiteral("disconnect")}));
  EXPECT_TRUE(opened.isEmpty());
  // Unlinked while the fake still exists; the last call then runs the same macro with no window to
  // take its request.
  SetPacketWindow(nullptr);
  Common::SetMessageHandler({});
  // Unlinked, the request is logged rather than lost silently.
  MacroInvocation::Invoke(macros, 2, true, {}, open);
  EXPECT_TRUE(home.readLog().contains(QStringLiteral("no packet window to disconnect")));
}
