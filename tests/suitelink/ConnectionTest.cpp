/*
 * Starts a Program beside sibling doubles on the bus and checks how its DDEClient links them,
 * marks them down, retries them and turns their items into signals. A test usually starts its
 * siblings, attaches its spies and then starts the program, because a spy attached later would
 * miss the start-up reports. Servers go by number: 0 is Maltren, 1 Vantrell, 3 Orlisk, 5 Suvela
 * and 6 Fennick. Results arrive asynchronously, so tests wait on a condition with WaitFor, or on
 * one that stays false for a plain pause. The current Options and the LocaleInfo facts are shared
 * state, which the test changing them resets at its end.
 */
#include "SiblingDoubles.h"
#include "support/TempHome.h"
#include "support/standins/UnlinkedSuiteNeighbours.h"

#include "common/LocaleInfo.h"
#include "common/Options.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QSignalSpy>

namespace {

using namespace SuiteDoubles;
using SuiteLink::DDEClient;

// Listens from construction on, so it has to exist before the program starts or the first reports
// are lost. seen() rebuilds its list from the spy at each call, in order of arrival and with
// repeats kept, so a list taken earlier does not grow.
struct Changes {
  explicit Changes(DDEClient& client) : spy(&client, &DDEClient::serverConnectionChanged) {}
  QStringList seen() const {
    QStringList out;
    // The signal's two arguments, server number and link state, become one short string: 3 with
    // false reads "3-".
    for (const auto& args : spy) out << QStringLiteral("%1%2").arg(args.at(0).toInt()).arg(args.at(1).toBool() ? "+" : "-");
    return out;
  }
  bool has(const QString& change) const { return seen().contains(change); }
  QSignalSpy spy;
};

// Three siblings run and the others are absent, so one start-up shows both outcomes. The order of
// the reports is 0, 3, 1, 2, 5, 6 and not numeric; servers 4 and 7 are not among these six and
// must read as not connected.
TEST(SuiteConnection, ConnectsInTheFixedOrderAndNamesTheLinkedOnesInTheCaption) {
  Sibling xcvr(QStringLiteral("Maltren"), TransceiverItems(), QStringLiteral("MaltrenUI"), TransceiverWindowItems());
  Sibling logger(QStringLiteral("Vantrell"), LoggerItems());
  // This double serves a second topic, OrliskMain, as well; its AntPath of "2" is what the client
  // later gives back as the text "L".
  Sibling lookup(QStringLiteral("Orlisk"), LookupItems(), QStringLiteral("OrliskMain"),
                 {{QStringLiteral("AntPath"), QStringLiteral("2")}, {QStringLiteral("RotorHeading"), QStringLiteral("45")}});
  ASSERT_TRUE(xcvr.start() && logger.start() && lookup.start());
  Program program;
  Changes changes(program.client());
  QSignalSpy caption(&program.client(), &DDEClient::interopCaptionChanged);
  QSignalSpy sunrise(&program.client(), &DDEClient::sunriseChanged);
  ASSERT_TRUE(program.start());

  ASSERT_TRUE(WaitFor([&] { return changes.spy.size() >= 6; }));
  // Just the first six reports are compared, since retries of the three absent siblings may add
  // more by the time the list is read.
  EXPECT_EQ(changes.seen().mid(0, 6), (QStringList{"0+", "3+", "1+", "2-", "5-", "6-"}));
  // The last caption is the one that counts: it names the linked siblings in the order they were
  // linked, 0, 3, 1.
  EXPECT_EQ(caption.last().at(0).toString(), QStringLiteral("ML,VTL,OLK"));
  EXPECT_TRUE(program.client().GetRcvFreqAvailable());
  EXPECT_DOUBLE_EQ(program.client().GetXcvrFreq(), 14025.0);
  EXPECT_EQ(program.client().text(QStringLiteral("AntPathString")), QStringLiteral("L"));
  ASSERT_FALSE(sunrise.isEmpty());
  EXPECT_EQ(sunrise.last().at(0).toString(), QStringLiteral("0545"));
  EXPECT_FALSE(program.client().ServerConnected(4));
  EXPECT_FALSE(program.client().ServerConnected(7));
}

TEST(SuiteConnection, RequiredItemsDecideTheLinkAndTheMissingReceiveFrequencyFallsBackToTheDisplay) {
  struct Case {
    const char* missing;
    bool up;
    double freq;
  };
  // Taking away RcvFreq leaves the link up, with 14025.0 still known though no receive frequency
  // is available. Taking away RadioName makes the first report of server 0 a down, so there is no
  // frequency to check.
  for (const Case& c : {Case{"RcvFreq", true, 14025.0}, Case{"RadioName", false, 0}}) {
    SCOPED_TRACE(c.missing);
    QVariantMap items = TransceiverItems();
    items.remove(QLatin1String(c.missing));
    Sibling xcvr(QStringLiteral("Maltren"), items, QStringLiteral("MaltrenUI"), TransceiverWindowItems());
    ASSERT_TRUE(xcvr.start());
    Program program;
    Changes changes(program.client());
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(WaitFor([&] { return !changes.spy.isEmpty(); }));
    // The first report is the verdict of the start-up attempt; a later one could come from a
    // retry.
    EXPECT_EQ(changes.seen().first(), c.up ? QStringLiteral("0+") : QStringLiteral("0-"));
    if (c.up) {
      EXPECT_FALSE(program.client().GetRcvFreqAvailable());
      EXPECT_DOUBLE_EQ(program.client().GetXcvrFreq(), c.freq);
    }
  }
}

TEST(SuiteConnection, ASiblingThatStartsLaterAnnouncesItselfAndIsLinked) {
  Program program;
  Changes changes(program.client());
  ASSERT_TRUE(program.start());
  // Server 6 is the last in the start-up order, so its failure shows that the attempt on server 1
  // is already over. The logger started below therefore cannot be linked by that first attempt.
  ASSERT_TRUE(WaitFor([&] { return changes.has(QStringLiteral("6-")); }));
  EXPECT_FALSE(program.client().ServerConnected(1));

  Sibling logger(QStringLiteral("Vantrell"), LoggerItems());
  ASSERT_TRUE(logger.start());
  logger.announceStart(1);
  ASSERT_TRUE(WaitFor([&] { return program.client().ServerConnected(1); }));
}

TEST(SuiteConnection, ASiblingThatDiesIsMarkedDownRetriedOnceAndLinkedAgainWhenBack) {
  auto logger = std::make_unique<Sibling>(QStringLiteral("Vantrell"), LoggerItems());
  ASSERT_TRUE(logger->start());
  Program program;
  ASSERT_TRUE(program.start());
  ASSERT_TRUE(WaitFor([&] { return program.client().ServerConnected(1); }));

  // Destroying the double takes its name off the bus, and the client has to notice this without
  // being told by a command.
  logger.reset();  // gone from the bus
  // The down state must be seen before the logger is made again; otherwise the final wait could be
  // met by the old link and prove nothing.
  ASSERT_TRUE(WaitFor([&] { return !program.client().ServerConnected(1); }));
  logger = std::make_unique<Sibling>(QStringLiteral("Vantrell"), LoggerItems());
  ASSERT_TRUE(logger->start());
  // The one retry, a retry interval after the down report, finds it back.
  ASSERT_TRUE(WaitFor([&] { return program.client().ServerConnected(1); }, 3000));
}

TEST(SuiteConnection, AFailedRetryLeavesTheSiblingDownUntilItAnnouncesItself) {
  Program program;
  Changes changes(program.client());
  ASSERT_TRUE(program.start());
  // Six start-up failures, then one retry of each, then nothing. The retry
  // tick counts from the first failure, so on a slow machine it may come
  // while the start-up is still failing the later siblings: those then have
  // their retry on a second tick. Only each sibling's own history is fixed.
  ASSERT_TRUE(WaitFor([&] { return changes.spy.size() >= 12; }, 15000));
  // The condition is never true, so this lasts the full 1500 ms. A third attempt at any sibling
  // would add a report and break the count of 12 below.
  WaitFor([] { return false; }, 1500);  // five retry intervals: no further retry
  const QStringList seen = changes.seen();
  EXPECT_EQ(seen.size(), 12) << seen.join(' ').toStdString();
  QStringList firsts;
  // Keeps the first appearance of each change, which removes the retries wherever they fell
  // between the start-up failures.
  for (const QString& change : seen)
    if (!firsts.contains(change)) firsts << change;
  EXPECT_EQ(firsts, (QStringList{"0-", "3-", "1-", "2-", "5-", "6-"}));  // the start-up order
  // Two reports per server, one from the start-up and one from the retry, make up the 12; the
  // total alone would not show one server tried three times and another once.
  for (const QString& server : firsts) EXPECT_EQ(seen.count(server), 2) << server.toStdString();
}

TEST(SuiteConnection, StartAnnouncementsAreReadByNumberAndVerb) {
  Program program;
  struct Case {
    const char* command;
    bool accepted;
  };
  // Three digits and then the verb, in either case: "009START" passes. A trailing space, letters
  // for the number, a text shorter than three characters and another verb are refused. LinkExecute
  // is called directly, so the program need not be started.
  for (const Case& c : {Case{"004start", true}, Case{"009START", true}, Case{"001start ", false},
                        Case{"abcstart", false}, Case{"00", false}, Case{"001stop", false}}) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(program.client().LinkExecute(QLatin1String(c.command)), c.accepted);
  }
}

TEST(SuiteConnection, TheTransceiverStateIsFollowedAndSpokenThroughItsSignals) {
  Sibling xcvr(QStringLiteral("Maltren"), TransceiverItems(), QStringLiteral("MaltrenUI"), TransceiverWindowItems());
  ASSERT_TRUE(xcvr.start());
  Program program;
  QSignalSpy freq(&program.client(), &DDEClient::transceiverFrequencyChanged);
  QSignalSpy resend(&program.client(), &DDEClient::bandspreadResendDue);
  ASSERT_TRUE(program.start());
  // The link has to be up before items are changed, so that the new values reach the client as
  // changes and not as part of its first reading.
  ASSERT_TRUE(WaitFor([&] { return program.client().ServerConnected(0); }));

  xcvr.set(QStringLiteral("RcvFreq"), QStringLiteral("7005.5"));
  ASSERT_TRUE(WaitFor([&] { return !freq.isEmpty() && freq.last().at(0).toDouble() == 7005.5; }));
  xcvr.set(QStringLiteral("BandSpreadFilter"), QStringLiteral("0"));
  ASSERT_TRUE(WaitFor([&] { return !resend.isEmpty(); }));
  EXPECT_FALSE(resend.last().at(0).toBool());  // widening sends without clearing
  // A value that does not parse must not be passed on as 0: after the pause the last frequency
  // signalled is still 7005.5.
  xcvr.set(QStringLiteral("RcvFreq"), QStringLiteral("not a number"));
  WaitFor([] { return false; }, 200);
  EXPECT_EQ(freq.last().at(0).toDouble(), 7005.5);
}

// A new frequency on the controller's display is spoken digit by digit, its
// decimal separator as the point and its grouping not at all, in the
// operator's locale as the display shows it.
TEST(SuiteConnection, TheDisplayedFrequencyIsSpokenWithTheLocalesDecimalSeparatorAsThePoint) {
  OptionsModel options;
  options.defineCheckBox(QStringLiteral("AnnounceFreqChangesCheck"), true);
  options.defineTextBox(QStringLiteral("SoundPathname(2)"), QStringLiteral("W"));
  options.defineTextBox(QStringLiteral("SoundPathname(3)"), QStringLiteral("D"));
  Options::SetCurrent(&options);
  const struct {
    QLocale locale;
    const char* display;  // in the standard form, put into the locale's
  } cases[] = {
      {QLocale(QLocale::English, QLocale::UnitedStates), "14,025.50"},
      {QLocale(QLocale::German, QLocale::Germany), "14,025.50"},
      {QLocale(QLocale::French, QLocale::France), "14,025.50"},
      {QLocale(QLocale::German, QLocale::Germany), "7,001.9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale.name().toStdString() + " " + c.display);
    // The locale has to be set before the display text is converted and before the client reads
    // it, as both depend on it. In the German locale "14,025.50" is shown as "14.025,50", where
    // the point is the grouping and must stay silent.
    LocaleInfo::Initialize(LocaleInfo::FactsOf(c.locale));
    Sibling xcvr(QStringLiteral("Maltren"), TransceiverItems(), QStringLiteral("MaltrenUI"), TransceiverWindowItems());
    ASSERT_TRUE(xcvr.start());
    Program program;
    QSignalSpy spoken(&program.client(), &DDEClient::announcementDue);
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(WaitFor([&] { return program.client().ServerConnected(0); }));
    WaitFor([] { return false; }, 400);  // what the link's start said is spoken
    // Linking already speaks the frequency the double starts with; clearing the spy leaves just
    // the files caused by the new display text.
    spoken.clear();
    const QString display = LocaleInfo::ConvertLocaleNumericString(QLatin1String(c.display));
    xcvr.window->setItem(QStringLiteral("FreqDisplay"), display);
    QStringList expected;
    // Builds the files from the standard form, so the expectation is the same for every locale:
    // "14,025.50" gives 1, 4, 0, 2, 5, Point, 5, 0, which is eight files, and "7,001.9" gives six.
    for (const char ch : std::string(c.display))
      if (ch == '.') expected << QStringLiteral("W/Point.wav");
      else if (ch != ',') expected << QStringLiteral("D/%1.wav").arg(ch);
    ASSERT_TRUE(WaitFor([&] { return spoken.size() >= expected.size(); })) << display.toStdString();
    QStringList files;
    for (const auto& args : spoken) files << args.at(0).toString();
    EXPECT_EQ(files.join(u' ').toStdString(), expected.join(u' ').toStdString()) << display.toStdString();
  }
  // The options model is a local, so the shared pointer to it is cleared before it goes out of
  // scope.
  Options::SetCurrent(nullptr);
  LocaleInfo::Initialize(LocaleInfo::FactsOf(QLocale::system()));
}

TEST(SuiteConnection, SpotRequestsFromTheLoggerAndTheKeyboardApplication) {
  Sibling logger(QStringLiteral("Vantrell"), LoggerItems());
  Sibling keyboard(QStringLiteral("Fennick"), LoggerItems());
  ASSERT_TRUE(logger.start() && keyboard.start());
  Program program;
  QSignalSpy requests(&program.client(), &DDEClient::spotRequested);
  ASSERT_TRUE(program.start());
  ASSERT_TRUE(WaitFor([&] { return program.client().ServerConnected(1) && program.client().ServerConnected(6); }));

  struct Case {
    Sibling* sibling;
    const char* mode;
    const char* kind;
    int requested;  // -1: none
    const char* modeArrived;
  };
  // Kinds 1 and 0 give a request, while 2 and an empty kind give none. The logger's "PSK31"
  // arrives unchanged, but the keyboard application's "psk31" arrives as "PSK".
  for (const Case& c : {Case{&logger, "PSK31", "1", 1, "PSK31"}, Case{&keyboard, "psk31", "0", 0, "PSK"},
                        Case{&logger, "CW", "2", -1, ""}, Case{&keyboard, "CW", "", -1, ""}}) {
    SCOPED_TRACE(std::string(c.mode) + "/" + c.kind);
    requests.clear();
    c.sibling->set(QStringLiteral("SpotCall"), QStringLiteral("k1abc"));
    c.sibling->set(QStringLiteral("SpotFreq"), QStringLiteral("14070.0"));
    c.sibling->set(QStringLiteral("SpotMode"), QLatin1String(c.mode));
    c.sibling->set(QStringLiteral("SpotKind"), QLatin1String(c.kind));
    // SpotCmd triggers the request, so it is set after the fields the request is made from. The
    // clock gives it a new value for each case.
    c.sibling->set(QStringLiteral("SpotCmd"), QString::number(QDateTime::currentMSecsSinceEpoch()));
    // Absence can only be shown by waiting a while, so those cases pause 300 ms; the others go on
    // as soon as a request arrives, within 5000 ms.
    WaitFor([&] { return !requests.isEmpty(); }, c.requested < 0 ? 300 : 5000);
    if (c.requested < 0) {
      EXPECT_TRUE(requests.isEmpty());
      continue;
    }
    ASSERT_EQ(requests.size(), 1);
    const auto r = requests.first().at(0).value<SuiteLink::SpotRequest>();
    EXPECT_EQ(r.kind, c.requested);
    EXPECT_EQ(r.callsign, QStringLiteral("k1abc"));  // as sent
    EXPECT_EQ(r.mode, QLatin1String(c.modeArrived));
  }
}

// A logger whose spot kind is no number, spotting again and again: nothing
// is spotted, and the log tells it once with the kind, cut short, then counts.
TEST(SuiteConnection, RepeatedSpotsOfAKindThatIsNoNumberAreToldOnceThenCounted) {
  testing_support::TempHome home;
  Sibling logger(QStringLiteral("Vantrell"), LoggerItems());
  ASSERT_TRUE(logger.start());
  Program program;
  QSignalSpy requests(&program.client(), &DDEClient::spotRequested);
  ASSERT_TRUE(program.start());
  ASSERT_TRUE(WaitFor([&] { return program.client().ServerConnected(1); }));
  logger.set(QStringLiteral("SpotCall"), QStringLiteral("K1ABC"));
  // 5001 characters that are no number: written out even once, they would break the limit of 2000
  // on the log's size below.
  logger.set(QStringLiteral("SpotKind"), QStringLiteral("x") + QString(5000, QLatin1Char('y')));
  // A different value each time makes a hundred separate spot commands, while call and kind stay
  // as set before the loop.
  for (int i = 1; i <= 100; ++i) logger.set(QStringLiteral("SpotCmd"), QString::number(i));
  const QString counted = QStringLiteral("DDEClient.VantrellSpotCmd_LinkNotify: 100 spots not made, their kind no number");
  ASSERT_TRUE(WaitFor([&] { return home.readLog().contains(counted); })) << home.readLog().toStdString();
  const QString written = home.readLog();
  EXPECT_LT(written.size(), 2000);
  EXPECT_EQ(written.count(QStringLiteral("the spot kind \"xyyy")), 1) << written.toStdString();
  EXPECT_EQ(written.count(QStringLiteral("VantrellSpotCmd_LinkNotify")), 3) << written.toStdString();  // the first, 10, 100
  EXPECT_TRUE(requests.isEmpty());
}

}  // namespace

namespace {

// A propagation application whose version no longer fits 16 bits.
struct LargeVersion : UnlinkedSuiteNeighbours {
  // Gives the same version whichever sibling is asked about; this test runs just the one.
  QString siblingVersion(const QString&) const override { return QStringLiteral("70000"); }
};

TEST(SuiteConnection, APropagationVersionAboveSixteenBitsIsKeptWhole) {
  using namespace SuiteDoubles;
  Sibling propagation(QStringLiteral("Suvela"), {{QStringLiteral("SNRForecast"), QString()}});
  ASSERT_TRUE(propagation.start());
  Program program;
  LargeVersion versions;
  // Set before the start, so that this version is the one found when server 5 is linked.
  program.client().setNeighbours(&versions);
  ASSERT_TRUE(program.start());
  ASSERT_TRUE(WaitFor([&] { return program.client().ServerConnected(5); }));
  // Cut to 16 bits, 70000 would become 70000 - 65536 = 4464.
  EXPECT_EQ(program.client().SuvelaVersion(), 70000);
  EXPECT_TRUE(program.client().SuvelaPredictsSNR());
}

}  // namespace
