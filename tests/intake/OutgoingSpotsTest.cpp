/*
 * Drives outgoing spots from the operator's panel and from a sibling, both towards a spot source
 * and into the local queue. Fakes stand in for the windows, sources, transceiver link and station;
 * the fixture registers them before each test. A test sets fixture fields and options, calls one
 * of the spot functions and then reads what the fakes noted. Sent lines land in `sent`, refusals
 * in `boxes` or `messages`, and local spots in `queued`, but only after the queue has been
 * drained.
 */
#include "intake/OutgoingSpots.h"

#include "IntakeFixture.h"
#include "common/MainWindowView.h"
#include "common/Prompts.h"
#include "common/MessageBox.h"
#include "common/OptionKeys.h"
#include "common/SuiteLinkView.h"
#include "reference/ReferenceNeighbours.h"
#include "support/standins/UnlinkedMainWindow.h"
#include "support/standins/UnlinkedOperatorStation.h"
#include "support/standins/UnlinkedSuiteLink.h"

namespace {

using namespace SpotDatabaseModule;

class OutgoingSpotsTest : public IntakeTest {
 protected:
  void SetUp() override {
    IntakeTest::SetUp();
    // The fixed time gives queued spots a known stamp: the local spot test expects 1234Z and
    // 14.12.26.
    setClock(2026, 12, 14, 12, 34, 10);
    // Answers each box with OK at once, so no test waits for a user, and keeps it as title, colon
    // and text. That is why the expected strings start with the title.
    Common::SetMessageHandler([this](const QString& text, Common::MessageButtons, const QString& title) {
      boxes << title + QStringLiteral(": ") + text;
      return Common::MessageAnswer::OK;
    });
    // The window's overrides reach the test's fields through this pointer, so it is set before the
    // window is registered.
    main.test = this;
    Common::SetMainWindow(&main);
    Intake::SetOutgoingSpotWindow(&main);
    Common::SetPrompts(&main);
    // The loop makes a source for each index below kBridge. The vector owns them, while the
    // registration gets plain pointers.
    for (int i = 0; i < SourceIndex::kBridge; ++i) sources.push_back(std::make_unique<Source>(this, i));
    for (auto& source : sources) Intake::AddSpotSource(source.get());
    store.record = [this](SpotQueueEntry& s) { queued.push_back(s); };
    Intake::SetSpotStore(&store);
    ReferenceData::SetOperatorStation(&station);
    // Source 0 is designated and `lamps` starts with 0 in it, so a spot goes out unless a test
    // changes one of the two.
    setOption("Cluster", "ClusterOutgoingSpots", QStringLiteral("0"));
    // Written in lower case on purpose: the local spot test expects N0CALL as the spot's source.
    setOption("General", "Callsign", QStringLiteral("n0call"));
    setOption("General", "OperatorLocation", QStringLiteral("5"));
  }
  void TearDown() override {
    // The sources were registered by address and are owned by this fixture, so they are taken out
    // while they still exist.
    for (auto& source : sources) Intake::RemoveSpotSource(source.get());
    Common::SetMessageHandler({});
    Common::SetSuiteLink(nullptr);
    ReferenceData::SetOperatorStation(nullptr);
    Intake::SetOutgoingSpotWindow(nullptr);
    Common::SetPrompts(nullptr);
    IntakeTest::TearDown();
  }
  // A transceiver controller linked, whose frequency item answers `freq` (nullptr: no answer).
  struct Transceiver : UnlinkedSuiteLink {
    const char* freq = nullptr;
    const char* mode = "";
    // Claims a connection for the transceiver server and for no other index.
    bool serverConnected(int server) const override { return server == kTransceiverServer; }
    std::optional<QString> xcvrFreq(bool) const override {
      return freq ? std::optional<QString>(QLatin1String(freq)) : std::nullopt;
    }
    QString xcvrMode() const override { return QLatin1String(mode); }
    // After a panel spot this text is expected in the notes field, provided that a transceiver is
    // linked and the notes are not saved.
    QString splitNote() const override { return QStringLiteral("UP 1"); }
  } transceiver;
  void useTransceiver(const char* freq, const char* mode) {
    // The texts are kept as bare pointers, so callers must pass strings that outlive the link,
    // such as literals.
    transceiver.freq = freq;
    transceiver.mode = mode;
    Common::SetSuiteLink(&transceiver);
  }
  // The local spot as the dequeue hands it on.
  SpotQueueEntry drained() {
    // A local spot reaches the store only when it is dequeued. `queued` is not emptied here, so if
    // the dequeue records nothing new, the result is the previous spot again, or a default entry
    // when there was none.
    SpotDatabaseModule::DequeueSpot();
    return queued.empty() ? SpotQueueEntry{} : queued.back();
  }

  // The outgoing spot panel, the source lamps and the message window.
  struct Window : UnlinkedMainWindow, OutgoingSpotWindow, Prompts {
    OutgoingSpotsTest* test = nullptr;
    std::optional<QString> answer;  // the input box's
    QStringList prompts;
    QString panelCallsign() const override { return test->callsign; }
    void setPanelCallsign(const QString& t) override { test->callsign = t; }
    QString panelFreq() const override { return test->panelFreq; }
    QString panelNotes() const override { return test->notes; }
    void setPanelNotes(const QString& t) override { test->notes = t; }
    // The lamp is independent of whether the source really sends, so a test can have a lit lamp
    // and a source that stays silent.
    bool sourceLampConnected(int i) const override { return test->lamps.contains(i); }
    void displayMessage(const QString& t) override { test->messages << t; }
    void selectLastEntry() override { ++test->selections; }
    void enableAutoScroll() override { ++test->autoScrolls; }
    std::optional<QString> inputBox(const QString& prompt, const QString&) override {
      prompts << prompt;
      return answer;
    }
  };

  // Sources 0..5: each sends while `transmits`; IRC (5) refuses every spot without a robot and its
  // writes fail with `ircError`; cluster 2 has a caption, packet a blank one, every source a host.
  struct Source : SpotSource {
    Source(OutgoingSpotsTest* t, int i) : test(t), index(i) {}
    OutgoingSpotsTest* test;
    int index;
    int sourceIndex() const override { return index; }
    SourceName sourceName() const override {
      // The blank caption and the padded host let a test see the fallback: the message for source
      // 4 must name GB7ABC, without its spaces.
      if (index == SourceIndex::kPacket) return {QStringLiteral(" "), QStringLiteral(" GB7ABC ")};
      return {index == 1 ? QStringLiteral(" Cluster 2 ") : QString(), QStringLiteral("dx.example.net")};
    }
    void resumeIncoming() override {}
    QString spotRefusal() const override {
      // The option is read on each call, so setting IRCRobot in the middle of a test lifts the
      // refusal.
      return index == SourceIndex::kIRC && Options::Read(OptionKeys::IRCRobot).isEmpty() ? QStringLiteral("no robot")
                                                                                         : QString();
    }
    SpotSendResult sendSpot(const QString& line) override {
      // IRC is handled before `transmits` is looked at, so that flag has no effect on it. The line
      // is noted in `sent` even when `ircError` turns the result into Failed.
      if (index == SourceIndex::kIRC) {
        test->sent << QStringLiteral("irc ") + line;
        return {test->ircError.isEmpty() ? SpotSendResult::Sent : SpotSendResult::Failed, test->ircError};
      }
      // A source that does not transmit gives a default result without error text, and leaves
      // `sent` untouched.
      if (!test->transmits) return {};
      // The index in front shows which source got the line, as in "0 DX 14025.0 dl1abc".
      test->sent << QStringLiteral("%1 ").arg(index) + line;
      return {SpotSendResult::Sent, {}};
    }
  };

  // The operator's station at JO22ab.
  struct Station : UnlinkedOperatorStation {
    QString localQTHGrid() const override { return QStringLiteral("JO22ab"); }
  };

  Window main;
  std::vector<std::unique_ptr<Source>> sources;
  Station station;
  // The spaces around the callsign are there to be trimmed. The lines sent must hold dl1abc alone,
  // while a refused spot must leave the field exactly like this.
  QString callsign = QStringLiteral(" dl1abc "), panelFreq, notes;
  QSet<int> lamps{0};
  bool transmits = true;
  QString ircError;
  QStringList sent, messages, boxes;
  int selections = 0, autoScrolls = 0;
  std::vector<SpotQueueEntry> queued;
  OpenSpotStore store;
};

// The operator's number is read by the locale, but the line sent out uses a point and one decimal:
// 14.025,47 loses its grouping point, becomes 14025.47 and is sent as 14025.5. The transceiver's
// mode is added only when there are no notes, so RTTY appears in the fourth line and tnx stands
// alone in the fifth.
TEST_F(OutgoingSpotsTest, PanelSpotLinesInADecimalCommaLocale) {
  useGermanLocale();
  const struct {
    const char* xcvrFreq;  // nullptr: no transceiver controller
    const char* xcvrMode;
    const char* panelFreq;
    const char* notes;
    const char* line;
  } cases[] = {
      {nullptr, "", "7010,5", "UP 2", "0 DX 7010.5 dl1abc UP 2"},
      {nullptr, "", "14025", "", "0 DX 14025.0 dl1abc"},
      {nullptr, "", "14.025,47", "", "0 DX 14025.5 dl1abc"},
      {"14025", "RTTY", "", "", "0 DX 14025.0 dl1abc RTTY"},
      {"14080,5", "RTTY", "", "tnx", "0 DX 14080.5 dl1abc tnx"},
  };
  for (const auto& c : cases) {
    // Once linked, the transceiver stays linked for the rest of the loop. Cases without one must
    // therefore come first in the table.
    if (c.xcvrFreq) useTransceiver(c.xcvrFreq, c.xcvrMode);
    sent.clear();
    // A spot that went out empties the callsign, so it is filled in again for each case.
    callsign = QStringLiteral(" dl1abc ");
    panelFreq = QLatin1String(c.panelFreq);
    notes = QLatin1String(c.notes);
    SpotCluster();
    EXPECT_EQ(sent, QStringList{QLatin1String(c.line)}) << c.line;
    EXPECT_EQ(callsign, QString());
  }
  EXPECT_EQ(notes, QStringLiteral("UP 1"));  // the split note replaces the notes
  // Each of the five spots moves the grid's selection once.
  EXPECT_EQ(selections, 5);
  EXPECT_TRUE(boxes.isEmpty());
}

// With SaveSpotNotes on, a sent spot clears the callsign but leaves the notes as they were typed.
TEST_F(OutgoingSpotsTest, SavedNotesStayInThePanel) {
  setOption("General", "SaveSpotNotes", QStringLiteral("1"));
  panelFreq = QStringLiteral("14025");
  notes = QStringLiteral("UP 2");
  SpotCluster();
  EXPECT_EQ(notes, QStringLiteral("UP 2"));
  EXPECT_EQ(callsign, QString());
}

// Text that is no number is reported as 0, just like a typed 0. A readable number outside the
// bands is shown with one decimal and its unit, as 5000.0 kHz.
TEST_F(OutgoingSpotsTest, RefusedPanelSpotsKeepTheCallsign) {
  const struct {
    const char* panelFreq;
    const char* box;
  } cases[] = {
      {"0", "Harnwick: 0 is not a valid spot frequency"},
      {"abc", "Harnwick: 0 is not a valid spot frequency"},
      {"5000", "Harnwick: 5000.0 kHz is not a valid spot frequency"},
  };
  for (const auto& c : cases) {
    boxes.clear();
    panelFreq = QLatin1String(c.panelFreq);
    SpotCluster();
    EXPECT_EQ(boxes, QStringList{local(c.box)});
  }
  // The link is up but gives no frequency. The panel still holds 5000, yet the box complains about
  // the missing answer, so a linked transceiver takes precedence over the panel's frequency.
  useTransceiver(nullptr, "");
  boxes.clear();
  SpotCluster();
  EXPECT_EQ(boxes, QStringList{QStringLiteral("Harnwick: unable to generate outgoing spot: Maltren did not respond to "
                                              "request for frequency")});
  EXPECT_TRUE(sent.isEmpty());
  // None of the four refusals touched the field, not even its spaces, so the operator can correct
  // the frequency and try again.
  EXPECT_EQ(callsign, QStringLiteral(" dl1abc "));
}

TEST_F(OutgoingSpotsTest, SpotThatCannotBeSentIsReportedAndKept) {
  panelFreq = QStringLiteral("14025");
  setOption("Cluster", "ClusterOutgoingSpots", QStringLiteral("1"));
  SpotCluster();  // its lamp is off
  // The name in the message is the caption " Cluster 2 " with its spaces removed.
  EXPECT_EQ(messages, QStringList{QStringLiteral("Harnwick is not connected to the Spot Source Cluster 2 that you have "
                                                 "designated to convey outgoing spots")});
  lamps << 1;
  transmits = false;  // the lamp is on but the window cannot send
  messages.clear();
  SpotCluster();
  // Only the number of messages is checked here, not the wording.
  EXPECT_EQ(messages.size(), 1);
  EXPECT_TRUE(sent.isEmpty());
  EXPECT_EQ(callsign, QStringLiteral(" dl1abc "));

  setOption("Cluster", "ClusterOutgoingSpots", QStringLiteral("4"));
  messages.clear();
  // The connection check writes the message itself, without a spot being sent.
  EXPECT_FALSE(SpotClusterConnected(4));
  EXPECT_EQ(messages, QStringList{QStringLiteral("Harnwick is not connected to the Spot Source GB7ABC that you have "
                                                 "designated to convey outgoing spots")});
  messages.clear();
  // No source has index 7, so there is no name to give and the sentence leaves it out.
  EXPECT_FALSE(SpotClusterConnected(7));
  EXPECT_EQ(messages, QStringList{QStringLiteral("Harnwick is not connected to the Spot Source that you have "
                                                 "designated to convey outgoing spots")});
}

TEST_F(OutgoingSpotsTest, NoDesignatedSource) {
  // The value -1 means that no source is designated. The panel's command then passes without a
  // message, whereas each of the two sibling calls below must write one.
  setOption("Cluster", "ClusterOutgoingSpots", QStringLiteral("-1"));
  SpotCluster();  // Ctrl-Enter: only the grid moves
  EXPECT_EQ(selections, 1);
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_EQ(callsign, QStringLiteral(" dl1abc "));
  SpotModeServer(QStringLiteral("K1ABC"), QStringLiteral("14025"), QStringLiteral("CW"), {}, {});
  SpotClusterServer(QStringLiteral("K1ABC"), QStringLiteral("14025"), QStringLiteral("CW"), {}, {});
  EXPECT_EQ(messages.size(), 2);
  EXPECT_TRUE(messages[0].startsWith(QStringLiteral("On the Configuration window's Spot Sources tab, you have not designated")));
  EXPECT_TRUE(sent.isEmpty());
}

// The two entry points build the line differently. SpotModeServer lets notes replace the mode, so
// CW with UP 2 gives only UP 2, and uses the mode when the notes are empty. SpotClusterServer puts
// the mode first and the notes after it, and sends nothing without a mode. In both, a submode is
// joined to the mode with a hyphen, as in PSK-31.
TEST_F(OutgoingSpotsTest, SiblingSpotLines) {
  useGermanLocale();
  const struct {
    bool conveyspot;
    const char* freq;
    const char* mode;
    const char* submode;
    const char* notes;
    const char* line;  // "" when nothing is sent
  } cases[] = {
      {false, "14025", "CW", "", " UP 2 ", "0 DX 14025.0 K1ABC UP 2"},
      {false, "14025", "PSK", "31", "", "0 DX 14025.0 K1ABC PSK-31"},
      {false, "14025", "CW", "", "", "0 DX 14025.0 K1ABC CW"},
      {false, "14025", "", "", "", "0 DX 14025.0 K1ABC"},
      {false, "7010,5", "", "", "", "0 DX 7010.5 K1ABC"},
      {true, "14025", "CW", "", "UP 2", "0 DX 14025.0 K1ABC CW UP 2"},
      {true, "14025", "PSK", "31", "", "0 DX 14025.0 K1ABC PSK-31"},
      {true, "14025", "", "", "UP 2", ""},
  };
  for (const auto& c : cases) {
    // Without this, the case that must send nothing would still see the line of the case before
    // it.
    sent.clear();
    const QString call = QStringLiteral("K1ABC"), f = QLatin1String(c.freq), m = QLatin1String(c.mode),
                  s = QLatin1String(c.submode), n = QLatin1String(c.notes);
    if (c.conveyspot)
      SpotClusterServer(call, f, m, s, n);
    else
      SpotModeServer(call, f, m, s, n);
    EXPECT_EQ(sent, *c.line ? QStringList{QLatin1String(c.line)} : QStringList{}) << c.line;
  }
  // This matches the two lines that went out through SpotClusterServer; its third case sent
  // nothing.
  EXPECT_EQ(autoScrolls, 2);
  EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(OutgoingSpotsTest, ASourceThatRefusesEverySpotSaysWhyAndAFailedWriteIsTold) {
  setOption("Cluster", "ClusterOutgoingSpots", QStringLiteral("5"));
  // Replaces the default set, so only the IRC lamp is lit and the refusal cannot be taken for a
  // missing connection.
  lamps = {5};
  panelFreq = QStringLiteral("14025");
  SpotCluster();
  EXPECT_EQ(boxes, QStringList{QStringLiteral("Harnwick: no robot")});
  SpotModeServer(QStringLiteral("K1ABC"), QStringLiteral("14025"), QStringLiteral("CW"), {}, {});  // silently nothing
  EXPECT_TRUE(sent.isEmpty());

  // With a robot named, the source no longer refuses, and the same panel spot goes through.
  setOption("Cluster", "IRCRobot", QStringLiteral("dxbot"));
  SpotCluster();
  EXPECT_EQ(sent, QStringList{QStringLiteral("irc DX 14025.0 dl1abc")});
  EXPECT_EQ(callsign, QString());

  // The spot just sent emptied the field, so a callsign is needed again before the failing write.
  callsign = QStringLiteral("DL1ABC");
  ircError = QStringLiteral("the connection is closed");
  boxes.clear();
  SpotCluster();
  EXPECT_EQ(boxes, QStringList{QStringLiteral("Harnwick: cannot send spot: the connection is closed")});
  // A failed write counts as not sent, so the callsign stays for another try.
  EXPECT_EQ(callsign, QStringLiteral("DL1ABC"));
}

// A line break inside a field would split one spot into two lines on the wire. Control characters
// are dropped and the visible characters around them close up, so "DL1ABC\r\nQUIT" becomes
// DL1ABCQUIT within the same line.
TEST_F(OutgoingSpotsTest, ControlCharactersNeverReachTheNetwork) {
  panelFreq = QStringLiteral("14025");
  callsign = QStringLiteral("DL1ABC\r\nQUIT");
  notes = QStringLiteral("UP 2\nPRIVMSG #x :hi\x07");
  SpotCluster();
  // Covers the sibling's fields as well. The line separator before A is dropped, giving CW-A, and
  // of the escape sequence only the escape character goes, so its printable rest [2J stays in the
  // notes.
  SpotClusterServer(QStringLiteral("K1\rABC"), QStringLiteral("14025"), QStringLiteral("C\nW"),
                    QStringLiteral("\u2028A"), QStringLiteral("\x1b[2JUP"));
  EXPECT_EQ(sent, (QStringList{QStringLiteral("0 DX 14025.0 DL1ABCQUIT UP 2PRIVMSG #x :hi"),
                               QStringLiteral("0 DX 14025.0 K1ABC CW-A [2JUP")}));
  // Tab, delete, the control character U+0085 and the paragraph separator U+2029 all count as
  // control characters here.
  EXPECT_EQ(StripControlCharacters(QStringLiteral("a\tb\x7f\u0085c\u2029")), QStringLiteral("abc"));
}

TEST_F(OutgoingSpotsTest, LocalSpotFromThePanel) {
  useGermanLocale();
  panelFreq = QStringLiteral("14200");
  notes = QStringLiteral("QSX 14.210");
  // With false the frequency comes from the panel; with true, as in the next test, the operator is
  // asked for it.
  SpotLocal(false);
  EXPECT_EQ(callsign, QString());
  const SpotQueueEntry e = drained();  // its date reads back in the locale's form
  EXPECT_EQ(e.Callsign, QStringLiteral("dl1abc"));
  EXPECT_EQ(e.Freq, QStringLiteral("14200,0"));  // the queue's frequency has no grouping left
  // In the German locale the point in 14.210 is a grouping sign, so the notes give 14210 kHz and
  // not 14.21.
  EXPECT_EQ(e.QSX, QStringLiteral("14210"));
  // The flag is set because the notes gave a QSX; a spot without one has 0, as the sibling test
  // shows.
  EXPECT_EQ(e.QSXCertain, -1);
  EXPECT_EQ(e.Mode, QStringLiteral("SSB"));  // from the sub-band, USB read as SSB
  EXPECT_EQ(e.SpotTime, QStringLiteral("1234Z"));
  EXPECT_EQ(e.SpotDate, QStringLiteral("14.12.26"));
  EXPECT_EQ(e.Source, QStringLiteral("N0CALL"));
  EXPECT_EQ(e.Net, QStringLiteral("local"));
  EXPECT_EQ(e.Band, QStringLiteral("20M"));
  EXPECT_EQ(e.Origin, QStringLiteral("EU"));
  EXPECT_EQ(e.SourceGrid, QStringLiteral("JO22ab"));
  EXPECT_EQ(e.SNR, -9999);
}

TEST_F(OutgoingSpotsTest, LocalSpotFrequencies) {
  QString captured;
  // Takes the place of the fixture's recorder, so `queued` stays empty here and drained() would
  // return a blank entry.
  store.record = [&](SpotQueueEntry& s) { captured = s.Freq + QLatin1Char(' ') + s.Band; };
  main.answer = QStringLiteral("21010");
  SpotLocal(true);
  DequeueSpot();
  EXPECT_EQ(captured, local("21010.0") + QStringLiteral(" 15M"));
  EXPECT_EQ(main.prompts, QStringList{QStringLiteral("Frequency in kHz?")});

  // Outside every band: refused from the panel with a box, from a sibling
  // where every spot is queued, with a log line.
  callsign = QStringLiteral("DL1ABC");
  panelFreq = QStringLiteral("5000");
  SpotLocal(false);
  EXPECT_EQ(boxes,
            QStringList{QStringLiteral("Harnwick: %1 kHz is not a valid spot frequency").arg(local("5,000.0"))});
  EXPECT_EQ(callsign, QStringLiteral("DL1ABC"));
  // Emptied first, so that a spot recorded by mistake would show up in the check after the
  // dequeue.
  captured.clear();
  SpotLocalServer(QStringLiteral("K1ABC"), QStringLiteral("5000"), QStringLiteral("CW"), {}, {});
  DequeueSpot();
  EXPECT_TRUE(captured.isEmpty());
  EXPECT_TRUE(log().contains(QStringLiteral("lies in no known band")));
  panelFreq = QStringLiteral("0");
  boxes.clear();
  SpotLocal(false);  // silently nothing
  EXPECT_TRUE(boxes.isEmpty());
}

// The callsign and notes arrive with spaces around them and must be queued without.
TEST_F(OutgoingSpotsTest, LocalSpotOfASibling) {
  SpotLocalServer(QStringLiteral(" K1ABC "), QStringLiteral("14025"), QStringLiteral("RTTY"), QStringLiteral("B"),
                  QStringLiteral(" CW UP 2 "));
  SpotQueueEntry e = drained();
  EXPECT_EQ(e.Callsign, QStringLiteral("K1ABC"));
  EXPECT_EQ(e.Freq, local("14025.0"));
  EXPECT_EQ(e.Band, QStringLiteral("20M"));
  EXPECT_EQ(e.Mode, QStringLiteral("CW"));  // the notes name one
  EXPECT_EQ(e.Submode, QStringLiteral("B"));
  // UP 2 is counted from the spot's own frequency: 14025.0 + 2 = 14027.0.
  EXPECT_EQ(e.QSX, local("14027.0"));
  EXPECT_EQ(e.Notes, QStringLiteral("CW UP 2"));
  // The station's grid goes with spots from the panel, not with those of a sibling.
  EXPECT_EQ(e.SourceGrid, QString());

  // Without notes the mode that was passed in stands, and there is nothing to derive a QSX from.
  SpotLocalServer(QStringLiteral("K2ABC"), QStringLiteral("14025"), QStringLiteral("RTTY"), {}, {});
  e = drained();
  EXPECT_EQ(e.Mode, QStringLiteral("RTTY"));
  EXPECT_EQ(e.QSX, QString());
  EXPECT_EQ(e.QSXCertain, 0);
}

}  // namespace
