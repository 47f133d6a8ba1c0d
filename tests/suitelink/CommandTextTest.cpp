/*
 * Checks the exact command texts that DDEClient sends to the sibling applications, and what it
 * does when one refuses or does not answer. The siblings are doubles that record the commands they
 * receive; the program under test connects to them as servers. The three digits in front of a
 * command are the server number, as in ServerConnected: 000 is the transceiver application, 001
 * the logger, 003 the lookup, 005 the propagation application. Commands travel through the event
 * loop, so tests wait for an expected count before comparing, or for a while to show that nothing
 * more comes.
 */
#include "SiblingDoubles.h"
#include "support/standins/UnlinkedSuiteNeighbours.h"

#include "common/MainWindowView.h"
#include "common/Options.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QElapsedTimer>
#include <QSignalSpy>

#include "common/DDECommon.h"

namespace {

using namespace SuiteDoubles;
using SuiteLink::DDEClient;

// The siblings report newer versions: the logger takes "<NC>", the entity
// lookup the pota and sota fields, the propagation application SNR requests.
struct NewSiblings : UnlinkedSuiteNeighbours {
  QString siblingVersion(const QString& app) const override {
    if (app == QLatin1String("Vantrell")) return QStringLiteral("1804");
    if (app == QLatin1String("Orlisk")) return QStringLiteral("503.1");
    if (app == QLatin1String("Suvela")) return QStringLiteral("187");
    return QStringLiteral("0");
  }
  // Any callsign belongs to K here, which is where the filter DXCCPrefix='K' and the prefix in the
  // new log entry come from.
  QString entityPrefix(const QString&) const override { return QStringLiteral("K"); }
};

class SuiteCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    options.defineTextBox(QStringLiteral("PostQSYCommand"));
    // With a delay of 0 the sequence follows its frequency command directly; the test of the
    // delayed sequence sets its own value.
    options.defineTextBox(QStringLiteral("PostQSYDelay"), QStringLiteral("0"));
    options.defineOptionGroup(QStringLiteral("LogFilterButton"), {0, 1}, 0);
    options.defineTextBox(QStringLiteral("DefaultSNR"), QStringLiteral("20"));
    Options::SetCurrent(&options);
    program.client().setNeighbours(&neighbours);
    // The siblings have to be running before the program starts, so that it finds them when it
    // connects.
    ASSERT_TRUE(xcvr.start() && logger.start() && lookup.start() && qsl.start() && propagation.start() && keyboard.start());
    ASSERT_TRUE(program.start());
    // Connecting needs the event loop. Commands for a server that is not connected are not sent,
    // so no test may begin before these six are up.
    ASSERT_TRUE(WaitFor([&] {
      for (int s : {0, 1, 2, 3, 5, 6})
        if (!program.client().ServerConnected(s)) return false;
      return true;
    }));
  }
  // The options are a member of this fixture, so the global pointer is cleared before they are
  // destroyed.
  void TearDown() override { Options::SetCurrent(nullptr); }

  // Waits until the sibling has taken `count` commands.
  QStringList taken(Sibling& sibling, int count) {
    // A timeout is not reported here: the list is returned as it stands, possibly shorter or
    // longer than count, and the caller's comparison shows the difference.
    WaitFor([&] { return sibling.commands.commands.size() >= count; });
    return sibling.commands.commands;
  }

  // Members are destroyed in reverse order. The program comes last in this list and so goes first,
  // while the options, neighbours and siblings it uses still exist.
  OptionsModel options;
  NewSiblings neighbours;
  Sibling xcvr{QStringLiteral("Maltren"), TransceiverItems(), QStringLiteral("MaltrenUI"), TransceiverWindowItems()};
  Sibling logger{QStringLiteral("Vantrell"), LoggerItems()};
  Sibling lookup{QStringLiteral("Orlisk"), LookupItems(), QStringLiteral("OrliskMain"), {}};
  Sibling qsl{QStringLiteral("Wistmark"), {}};
  Sibling propagation{QStringLiteral("Suvela"), {{QStringLiteral("SNRForecast"), QString()}}};
  Sibling keyboard{QStringLiteral("Fennick"), LoggerItems()};
  Program program;
};

TEST_F(SuiteCommands, ActivationSendsFrequencyAndModeThenTheSequenceThenTheSplit) {
  options.setValue(QStringLiteral("PostQSYCommand"), QStringLiteral(" Tune "));
  program.client().XCVRFreqMode(QStringLiteral("14025.0"), QStringLiteral("CW"));
  program.client().XCVRSplit(QStringLiteral("14027.0"));
  program.client().XCVRFreqMode(QStringLiteral("7005"), QString());
  // Fields are written as <name:length>value: 14025.0 has seven characters, and an empty mode
  // gives length 0. The sequence name is sent without its blanks, after both frequency commands
  // but not after the split.
  EXPECT_EQ(taken(xcvr, 5), (QStringList{"000xcvrfreqmode<xcvrfreq:7>14025.0<xcvrmode:2>CW", "000seqnameTune",
                                          "000split14027.0", "000xcvrfreqmode<xcvrfreq:4>7005<xcvrmode:0>",
                                          "000seqnameTune"}));
}

TEST_F(SuiteCommands, QSYWritesTheFrequencyInTheLocaleAndADelayedSequenceRunsOnce) {
  options.setValue(QStringLiteral("PostQSYCommand"), QStringLiteral("Tune"));
  options.setValue(QStringLiteral("PostQSYDelay"), QStringLiteral("300"));
  QLocale::setDefault(QLocale(QLocale::German));
  program.client().XCVRQSY(14025.5);
  // The default locale belongs to the whole process, so German must not stay in force. The second
  // command, sent under the C locale, has no fraction and thus no separator.
  QLocale::setDefault(QLocale::c());
  program.client().XCVRQSY(14025);
  EXPECT_EQ(taken(xcvr, 3), (QStringList{"000qsy14025,5", "000qsy14025", "000seqnameTune"}));
  // The condition is never met, so this simply runs the event loop for the given time, long enough
  // for a second sequence to turn up if each QSY had started its own.
  WaitFor([] { return false; }, 500);
  EXPECT_EQ(xcvr.commands.commands.size(), 3);
}

TEST_F(SuiteCommands, ARefusedTransceiverCommandMarksTheControllerDownAndSendsNothingMore) {
  xcvr.commands.refuse = [](const QString& c) { return c.contains(QLatin1String("split")); };
  program.client().XCVRSplit(QStringLiteral("14027.0"));
  ASSERT_TRUE(WaitFor([&] { return !program.client().ServerConnected(0); }));
  // The controller is marked down by now, so this command is dropped. The double records refused
  // commands as well, which is why the split is still in its list.
  program.client().XCVRQSY(14000);
  WaitFor([] { return false; }, 100);
  EXPECT_EQ(xcvr.commands.commands, QStringList{"000split14027.0"});
}

TEST_F(SuiteCommands, BandspreadEntryMapsTheNeedCategoryButKeepsItsColour) {
  SuiteLink::BandspreadEntry e;
  e.kind = QStringLiteral("New");
  e.call = QStringLiteral("K1ABC");
  e.needCategory = 3;
  program.client().doUpdateBandSpread(e);
  // value(0) gives an empty string if nothing has arrived, so the checks below fail instead of
  // reading outside the list.
  const QString sent = taken(xcvr, 1).value(0);
  EXPECT_TRUE(sent.startsWith(QLatin1String("000updatespots<prefix:0><band:0>")));
  // Need category 3 goes out as 2, with the colour as a field of its own. The entry names no
  // country, and a question mark is sent for it.
  EXPECT_TRUE(sent.contains(QLatin1String("<country:1>?<need:1>2<color:1>0")));
  EXPECT_TRUE(sent.endsWith(QLatin1String("<localspot:5>False")));
}

TEST_F(SuiteCommands, LookupsCarryPlainCallsAndTheirFieldsByVersion) {
  // Angle brackets delimit the fields of a command, so they are taken off the callsign.
  program.client().Lookup(QStringLiteral("<K1ABC>"));
  program.client().AsyncPrefixLookup(QStringLiteral("K1ABC"), QStringLiteral("K"), QStringLiteral("FN42"), {}, {}, true);
  // The grid is what goes out here; the other values passed along do not appear in the command.
  program.client().UpdateOrliskBestPosition(QStringLiteral("FN42"), QStringLiteral("K-123456"), {}, QStringLiteral("y"));
  program.client().Rotate(false);
  EXPECT_EQ(taken(lookup, 4), (QStringList{"003lookupK1ABC",
                                            "003asyncprefixlookup<prefix:1>K<call:5>K1ABC<ignorable:1>Y<grid:4>FN42<pota:0><sota:0>",
                                            "003updatewithgridFN42", "003rotatelp"}));
}

TEST_F(SuiteCommands, ARefusedAsynchronousLookupFallsBackToThePrefixLookupAndTheGrid) {
  lookup.commands.refuse = [](const QString& c) { return c.startsWith(QLatin1String("003async")); };
  program.client().AsyncPrefixLookup(QStringLiteral("K1ABC"), QStringLiteral("K"), QStringLiteral("FN42"), {}, {}, false);
  program.client().Rotate(true);
  // The refused command is recorded first, hence four commands and mid(1). The prefix lookup has
  // no grid field, so the grid follows in a command of its own.
  EXPECT_EQ(taken(lookup, 4).mid(1), (QStringList{"003prefixlookup<prefix:1>K<call:5>K1ABC<ignorable:1>N",
                                                   "003updatewithgridFN42", "003rotatesp"}));
  // Unlike a refused transceiver command, a refused lookup leaves the connection up.
  EXPECT_TRUE(program.client().ServerConnected(3));
}

TEST_F(SuiteCommands, ARefusedPlotIsRetriedTenTimesWithoutHoldingTheLoopAndTheLinkStays) {
  struct Case {
    int refusals;
    int attempts;
  };
  // One refusal takes 2 attempts, the failed one and its repeat. With 50 refusals it ends after
  // the first attempt and ten repeats, 11 in all.
  for (const Case& c : {Case{1, 2}, Case{50, 11}}) {
    SCOPED_TRACE(c.refusals);
    lookup.commands.commands.clear();
    int refused = 0;
    // The counter moves only for plot commands, since the right side of the && is not evaluated
    // for others.
    lookup.commands.refuse = [&](const QString& cmd) { return cmd.contains(QLatin1String("plotfullcall")) && refused++ < c.refusals; };
    SuiteLink::PlotEntry e;
    e.call = QStringLiteral("K1ABC");
    program.client().PlotFullCall(e);
    taken(lookup, c.attempts);
    // Leaves time for a further attempt to show up, so the count below is final.
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(lookup.commands.commands.size(), c.attempts);
    EXPECT_TRUE(program.client().ServerConnected(3));
  }
}

TEST_F(SuiteCommands, TheLoggerIsAskedToCheckFilterAndOpenAnEntry) {
  QString prefix;
  program.client().CheckCallsign(QStringLiteral("K1ABC"), true);
  program.client().SendLogCheck(QString());
  program.client().FilterLog(QStringLiteral("o'k1"));
  // Option 1 filters by entity instead of by callsign. It also decides the log filter named in the
  // new entry.
  options.select(QStringLiteral("LogFilterButton"), 1);
  program.client().FilterLogCallorPrefix(QStringLiteral("K1ABC"), prefix);
  SuiteLink::LogEntry entry;
  entry.callsign = QStringLiteral("K1ABC");
  program.client().SendLogNewEntry(entry);
  const QStringList sent = taken(logger, 5);
  // Stops here if a command is missing, because at() must not be called with an index past the
  // end.
  ASSERT_EQ(sent.size(), 5);
  EXPECT_EQ(sent.at(0), QStringLiteral("001checkK1ABC<NC>"));
  EXPECT_EQ(sent.at(1), QStringLiteral("001check"));
  // The apostrophe is doubled inside the quoted texts of the filter expression, where a single one
  // would end the text. The text box field further on keeps it single, and its length 4 counts the
  // characters of o'k1.
  EXPECT_TRUE(sent.at(2).contains(QLatin1String("(Call='o''k1') or (Call like '*/o''k1')")));
  EXPECT_TRUE(sent.at(2).contains(QLatin1String("Previous QSOs with O'K1<filtertextbox:4>o'k1")));
  EXPECT_TRUE(sent.at(3).contains(QLatin1String("<filterexpression:14>DXCCPrefix='K'")));
  EXPECT_EQ(prefix, QStringLiteral("K"));
  // The first eleven characters, server number and command word, are cut off so that only the
  // fields are parsed.
  EXPECT_EQ(DDECommon::ParseFields(sent.at(4).mid(11)).tokens.size(), 21u);
  EXPECT_TRUE(sent.at(4).contains(QLatin1String("<logfilter:6>entity<prefix:1>K")));
}

TEST_F(SuiteCommands, AQSOTheLoggerDoesNotAddWithinTheWaitIsToldToTheOperator) {
  struct OpenLog : NewSiblings {
    // The count stays at 10 however long the client waits, so the QSO never seems to be added.
    std::optional<std::int32_t> logRecordCount() const override { return 10; }
  } open;
  program.client().setNeighbours(&open);
  QSignalSpy messages(&program.client(), &DDEClient::bridgeMessage);
  SuiteLink::LoggedQSO qso;
  qso.description = QStringLiteral("K1ABC on 20M in FT8");
  qso.adif = QStringLiteral("<call:5>K1ABC<eor>");
  program.client().SendLogNewQSO(qso);
  ASSERT_TRUE(WaitFor([&] { return !messages.isEmpty(); }));
  EXPECT_TRUE(messages.first().at(0).toString().startsWith(
      QLatin1String("Unable to log QSO with K1ABC on 20M in FT8: Vantrell did not execute the Log directive within")));
  // The ADIF text contains angle brackets of its own. Its length, 8 + 5 + 5 = 18, tells where the
  // value ends and the next field begins.
  EXPECT_TRUE(taken(logger, 1).value(0).contains(QLatin1String("<ExternalLogADIF:18><call:5>K1ABC<eor><UploadeQSL:0>")));
}

TEST_F(SuiteCommands, KeyboardAndPropagationCommands) {
  program.client().InvokeDigiModeMacro(-1);
  SuiteLink::KeyboardEntry entry;
  program.client().SendSoundcardNewEntry(entry);  // no frequency: nothing
  entry.frequency = QStringLiteral("14074");
  program.client().SendSoundcardNewEntry(entry);
  program.client().IconifyDigiModeServer();
  // Four calls but three commands, as the entry without a frequency sends nothing.
  const QStringList sent = taken(keyboard, 3);
  ASSERT_EQ(sent.size(), 3);
  EXPECT_EQ(sent.at(0), QStringLiteral("006invokemacro-1"));
  EXPECT_EQ(DDECommon::ParseFields(sent.at(1).mid(16)).tokens.size(), 22u);
  EXPECT_EQ(sent.at(2), QStringLiteral("006Iconify"));

  // Sends two commands, the activation and then the prediction, so the three calls here make four
  // commands.
  program.client().RequestSuvelaForecast(QStringLiteral("14025"), QStringLiteral("CW"), true);
  program.client().SendSuvelaNewWWV(QStringLiteral("14.12.26"), 150, 8, 2);
  program.client().RequestSuvelaSNRForecast(QStringLiteral("14025"), QStringLiteral("CW"), QStringLiteral("FN42"));
  const QStringList forecasts = taken(propagation, 4);
  EXPECT_EQ(forecasts.value(0), QStringLiteral("005activate"));
  EXPECT_TRUE(forecasts.value(1).startsWith(QLatin1String("005predfmp<PredictFreq:5>14025<PredictMode:2>CW<PredictPath:1>S")));
  EXPECT_EQ(forecasts.value(2), QStringLiteral("005newwwv<NewDate:8>14.12.26<NewSFI:3>150<NewA:1>8<NewK:1>2"));
  EXPECT_TRUE(forecasts.value(3).startsWith(QLatin1String("005reqsnr<ReqSNRFreq:5>14025")));
}

TEST_F(SuiteCommands, AnUnansweredSNRRequestTakesThePropagationApplicationDown) {
  program.client().RequestSuvelaSNRForecast(QStringLiteral("14025"), QStringLiteral("CW"), QStringLiteral("FN42"));
  // Sixty ticks of the response timer (200 ms each here).
  ASSERT_TRUE(WaitFor([&] { return !program.client().ServerConnected(5); }, 20000));
}

TEST_F(SuiteCommands, TheNewEntryWaitsForTheEntityLookupsInHandAtMostTwentyOneTicks) {
  lookup.set(QStringLiteral("AsyncLookupQueueCount"), QStringLiteral("2"));
  // The client must have seen the count of 2 first; otherwise it would find no lookups in hand and
  // send the entry at once.
  ASSERT_TRUE(WaitFor([&] { return program.client().text(QStringLiteral("OrliskAsyncLookupQueueCount")) == "2"; }));
  QElapsedTimer clock;
  clock.start();
  program.client().SendLogNewEntry({});
  taken(logger, 1);
  // The count never falls, so the wait runs to its limit of 21 ticks of 20 ms, 420 ms, and the
  // entry is then sent all the same.
  EXPECT_GE(clock.elapsed(), 21 * 20);
  EXPECT_EQ(logger.commands.commands.size(), 1);
}

}  // namespace
