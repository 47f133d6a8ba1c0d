// The running program asks the propagation application on the test's session
// bus for the SNR forecasts of the entries it records, as spots arrive on a
// clock moved by hand.
#include "ClockedProgramFixture.h"

#include "grid/SuiteCommands.h"
#include "platform/Recordset.h"
#include "propagation/SNRForecast.h"
#include "spotdb/SpotDatabaseStore.h"
#include "suitelink/SiblingDoubles.h"  // tests/suitelink
#include "suitelink/SuiteNames.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// The propagation application: it keeps each request's mode and grid and
// answers at once with a result that stores nothing, so the next request
// goes out and the entry keeps what it holds.
class QuietPropagation : public Link::ExecuteHandler {
 public:
  QuietPropagation()
      : sibling(SuiteLink::ApplicationName(SuiteLink::kPropagation, {}), {{QStringLiteral("SNRForecast"), QString()}}) {
    sibling.topic->setExecuteHandler(this);
  }
  bool execute(const QString& command) override {
    if (!command.contains(QLatin1String("reqsnr"))) return true;
    static const QRegularExpression mode(QStringLiteral("<ReqSNRMode:\\d+>([^<]*)"));
    static const QRegularExpression grid(QStringLiteral("<ReqSNRGrid:\\d+>([^<]*)"));
    modes << mode.match(command).captured(1);
    grids << grid.match(command).captured(1);
    // Each answer another text, so that the item changes.
    const QString result = QStringLiteral("no path %1").arg(modes.size());
    sibling.set(QStringLiteral("SNRForecast"), QStringLiteral("<RESULT:%1>%2").arg(result.size()).arg(result));
    return true;
  }

  SuiteDoubles::Sibling sibling;
  QStringList modes, grids;
};

class ForecastRequestRunTest : public ClockedProgramFixture {
 protected:
  void SetUp() override {
    ClockedProgramFixture::SetUp();
    joinSuiteBus(SuiteDoubles::Prefix());
    Common::SaveSetting(QStringLiteral("Suvela"), QStringLiteral("General"), QStringLiteral("Version"), QStringLiteral("190"));
    setting("General", "EnableSNRPrediction", QStringLiteral("1"));
    setting("General", "EnableNeededSNRPrediction1", QStringLiteral("1"));
    setting("General", "LookupGrid", QStringLiteral("1"));  // each entry has its grid from the entity database
    setting("General", "DiagMode", QStringLiteral("1"));
    ASSERT_TRUE(propagation_.sibling.start());
    ASSERT_TRUE(start());
    ASSERT_TRUE(QTest::qWaitFor([] { return SpotDatabaseUI::Suite().serverConnected(SuiteLink::kPropagation); }, 10000));
  }

  // A spot of the callsign at the clock's minute, recorded: true once its
  // entry is written. Its frequency moves with the minute, so the queue does
  // not take it for a repeat of the one before.
  bool spot(int hour, int minute, const QString& call = QStringLiteral("DL1ABC"), const QString& notes = {},
            const QString& mode = QStringLiteral("CW"), int kHz = 14025) {
    at(hour, minute, 30);
    SpotQueueEntry s = recentSpot(call, QStringLiteral("%1.%2").arg(kHz).arg(minute % 10));
    s.Mode = mode;
    s.Notes = notes.isEmpty() ? QStringLiteral("at %1%2").arg(hour).arg(minute) : notes;
    const qsizetype before = written();
    SpotDatabaseModule::EnqueueSpot(s);
    return QTest::qWaitFor([&] { return written() > before; }, 15000);
  }
  qsizetype written() const {
    const QString log = home_->readLog();
    return log.count(QLatin1String("   existing entry updated")) + log.count(QLatin1String("AppendSpot: new entry created"));
  }
  // The requests the program made for the entry: sent at once or queued.
  qsizetype asked(int index) const {
    const QRegularExpression request(QStringLiteral("EnqueueSNRPrediction: (sending|queued) Index %1\\b").arg(index));
    return home_->readLog().count(request);
  }
  bool logged(const QString& line) const { return home_->readLog().contains(line); }

  static QVariant field(const char* name, int index = 1) {
    Jet::Recordset r = SpotDatabaseModule::SpotDatabase().OpenRecordset(
        QStringLiteral("SELECT %1 FROM Spots WHERE [Index] = %2").arg(QLatin1String(name)).arg(index));
    return r.Eof() ? QVariant() : r.Value(0);
  }
  static void storeForecast(const QString& text, int index = 1) {
    SpotDatabaseModule::SpotDatabase().Execute(QStringLiteral("UPDATE Spots SET SNRPred = ? WHERE [Index] = %1").arg(index),
                                               {text});
  }
  static QString fullForecast() {
    Propagation::SNRForecast f;
    for (int h = 0; h < 24; ++h) f.shortPathSNR[size_t(h)] = -h;
    return Propagation::ForecastText(f);
  }

  QuietPropagation propagation_;
};

}  // namespace

// The new entry is asked for and marked with the time of its request; a
// later spot asks again only once that request is more than 5 minutes old,
// and then on each spot, while the entry keeps the first request's mark.
TEST_F(ForecastRequestRunTest, APendingRequestIsAskedForAgainOnEachSpotOnceFiveMinutesHavePassed) {
  ASSERT_TRUE(spot(9, 3)) << logTail();
  ASSERT_EQ(asked(1), 1) << logTail();
  EXPECT_EQ(field("SNRPred").toString(), QStringLiteral("Requested"));
  const QVariant requestedAt = field("SNRDate");
  EXPECT_EQ(DateValue::ToText(requestedAt.toDouble()), DateValue::ToText(DateValue::FromParts({2025, 6, 15, 9, 3, 30})));
  const struct {
    int minute;
    qsizetype asked;
    const char* line;
  } spots[] = {
      {6, 1, "   forecast requested 3 minutes ago"},
      {9, 2, "   enqueueing SNR prediction for existing entry,  R_ImprovedDXGridFlag = False, R_TimeDiff (minutes) = 3"},
      {10, 3, "   forecast requested 7 minutes ago"},
  };
  for (const auto& s : spots) {
    SCOPED_TRACE(s.minute);
    ASSERT_TRUE(spot(9, s.minute)) << logTail();
    EXPECT_EQ(asked(1), s.asked) << logTail();
    EXPECT_TRUE(logged(QLatin1String(s.line))) << logTail();
    EXPECT_EQ(field("SNRPred").toString(), QStringLiteral("Requested"));
    EXPECT_EQ(field("SNRDate"), requestedAt);
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return propagation_.modes.size() == 3; }, 10000));
  EXPECT_EQ(propagation_.modes, QStringList(3, QStringLiteral("CW")));
}

// An entry holding a forecast: one of SNR values only is asked for on each
// spot, a full one only when the spot improves its grid; either stays
// stored until an answer replaces it.
TEST_F(ForecastRequestRunTest, AForecastIsAskedForAgainWhenItHoldsSNRValuesOnlyOrTheGridImproved) {
  const QString full = fullForecast();
  const struct {
    const char* call;
    QString forecast;
    const char* notes;  // of the later spots
    qsizetype askedAgain;
    const char* line;
  } cases[] = {
      {"DL1AA", full.left(240), "", 2, "   forecast is SNR-only"},
      {"DL2BB", full, "", 0, "   SNR and Prob forecast present"},
      {"DL3CC", full, "fm JO62QM", 1, "   SNR forecast present, R_ImprovedDXGridFlag = True"},  // the first improves it
  };
  int index = 0, minute = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    ++index;
    ASSERT_TRUE(spot(9, ++minute, QLatin1String(c.call))) << logTail();
    ASSERT_EQ(field("Callsign", index).toString(), QLatin1String(c.call));
    ASSERT_EQ(asked(index), 1) << logTail();
    storeForecast(c.forecast, index);
    const QString grid = field("DXGrid", index).toString();
    for (int n = 0; n < 2; ++n) ASSERT_TRUE(spot(9, ++minute, QLatin1String(c.call), QLatin1String(c.notes))) << logTail();
    EXPECT_EQ(asked(index), 1 + c.askedAgain) << logTail();
    EXPECT_TRUE(logged(QLatin1String(c.line))) << logTail();
    EXPECT_EQ(field("SNRPred", index).toString(), c.forecast);
    if (*c.notes) {
      EXPECT_NE(field("DXGrid", index).toString(), grid) << "the grid did not improve";
    }
  }
}

// A new entry's request names PSK and BPSK as "PSK31", other modes as they come.
TEST_F(ForecastRequestRunTest, ANewEntrysRequestNamesItsModeAsThePropagationApplicationKnowsIt) {
  const struct {
    const char* mode;
    const char* asked;
  } cases[] = {{"PSK31", "PSK31"}, {"BPSK", "PSK31"}, {"bpsk31", "PSK31"}, {"RTTY", "RTTY"}};
  int minute = 20;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    const qsizetype before = propagation_.modes.size();
    ++minute;
    ASSERT_TRUE(spot(9, minute, QStringLiteral("DL%1XX").arg(minute), {}, QLatin1String(c.mode), 14070))
        << logTail();
    ASSERT_TRUE(QTest::qWaitFor([&] { return propagation_.modes.size() > before; }, 10000)) << logTail();
    EXPECT_EQ(propagation_.modes.last(), QLatin1String(c.asked));
  }
}
