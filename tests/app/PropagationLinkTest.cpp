#include "FilterTesting.h"  // tests/filters

#include "app/HarnwickPropagation.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/Settings.h"
#include "recording/RecordingNeighbours.h"
#include "suitelink/SiblingDoubles.h"  // tests/suitelink

#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using namespace filter_testing;

namespace {

// The propagation application on the test's session bus: its SNRForecast
// item, and an answer to each "reqsnr" as the test planned it (after a delay,
// or never).
class FakePropagation : public QObject, public Link::ExecuteHandler {
 public:
  static constexpr int kNever = -1;
  struct Answer {
    int delayMs;
    QString reply;
  };

  FakePropagation() : sibling(SuiteLink::ApplicationName(SuiteLink::kPropagation, {}), {{QStringLiteral("SNRForecast"), QString()}}) {
    sibling.topic->setExecuteHandler(this);
  }
  bool execute(const QString& command) override {
    const QRegularExpressionMatch grid = QRegularExpression(QStringLiteral("<ReqSNRGrid:\\d+>(\\w+)")).match(command);
    if (!command.contains(QLatin1String("reqsnr")) || !grid.hasMatch()) return true;
    grids << grid.captured(1);
    const Answer a = answers.isEmpty() ? Answer{kNever, {}} : answers.takeFirst();
    if (a.delayMs != kNever) QTimer::singleShot(a.delayMs, this, [this, reply = a.reply] { answer(reply); });
    return true;
  }
  void answer(const QString& reply) { sibling.set(QStringLiteral("SNRForecast"), reply); }

  SuiteDoubles::Sibling sibling;
  QList<Answer> answers;
  QStringList grids;  // of the requests received, in order
};

// A reply whose hour-0 short-path SNR is `snr`.
QString reply(int snr) {
  const QString v = QString::number(snr);
  return QStringLiteral("<REQUIREDSNR:2>15<SPS0:%1>%2").arg(v.size()).arg(v);
}

// The program's forecasts joined to the suite link of its own connection,
// with three entries in the spot database and forecasting on.
class PropagationLinkTest : public FilterTest {
 protected:
  void SetUp() override {
    FilterTest::SetUp();
    Common::SaveSetting(QStringLiteral("Suvela"), QStringLiteral("General"), QStringLiteral("Version"), QStringLiteral("190"));
    options.defineCheckBox(QStringLiteral("EnableSNRPredictionCheck"), true);
    options.defineCheckBox(QStringLiteral("AutostartSuvelaCheck"), false);
    options.defineTextBox(QStringLiteral("DefaultSNR"), QStringLiteral("20"));
    Options::Set(OptionKeys::EnableSNRPrediction, true);
    OpenWith({Entry("DL1AA"), Entry("DL2BB"), Entry("DL3CC")});
    Common::SetDebug(true);  // the dropped reply's line
  }
  void TearDown() override {
    propagation_.reset();
    program_.reset();
    Common::SetDebug(false);
    FilterTest::TearDown();
  }
  // The program linked to the fake, with a reply time-out of 60 × 50 ms.
  void link() {
    ASSERT_TRUE(fake.sibling.start());
    program_ = std::make_unique<SuiteDoubles::Program>();
    SuiteLink::DDEClient::Timings t;
    t.retryMs = 300;
    t.secondMs = 50;
    t.lookupWaitTickMs = 20;
    t.loggedQSOCheckMs = 300;
    program_->client().setTimings(t);
    propagation_ = std::make_unique<HarnwickPropagation>(program_->client(), options, SuiteDoubles::Prefix());
    ASSERT_TRUE(program_->start());
    ASSERT_TRUE(linked());
  }
  bool linked() {
    return SuiteDoubles::WaitFor([this] { return program_->client().ServerConnected(SuiteLink::kPropagation); }, 10000);
  }
  static bool ask(int index, const QString& grid) {
    return SpotRecording::Forecasts().enqueue({QStringLiteral("DL1AA"), QStringLiteral("14025.0"), QStringLiteral("CW"), grid, index});
  }
  // Hour 0's short-path SNR stored in the entry, or "none" while it holds no forecast.
  static QString stored(int index) {
    Jet::Recordset r = SpotDatabaseModule::SpotDatabase().OpenRecordset(
        QStringLiteral("SELECT SNRPred, SPSNR FROM Spots WHERE [Index] = %1").arg(index));
    const QString text = r.Value(0).toString();
    return text.size() == 432 ? text.left(5).trimmed() : QStringLiteral("none");
  }

  FakePropagation fake;
  std::unique_ptr<SuiteDoubles::Program> program_;
  std::unique_ptr<HarnwickPropagation> propagation_;
};

}  // namespace

// A slow reply holds the next request back until it has come, and each reply
// is written into the entry it was asked for.
TEST_F(PropagationLinkTest, RepliesComeOneAtATimeAndReachTheirOwnEntries) {
  link();
  fake.answers = {{800, reply(-11)}, {0, reply(-12)}, {50, reply(-13)}};
  ASSERT_TRUE(ask(1, QStringLiteral("JO31")));
  ASSERT_TRUE(ask(2, QStringLiteral("JO42")));
  ASSERT_TRUE(ask(3, QStringLiteral("JO53")));
  QTest::qWait(400);
  EXPECT_EQ(fake.grids, QStringList{"JO31"}) << "nothing goes while a reply is awaited";
  ASSERT_TRUE(SuiteDoubles::WaitFor([] { return stored(3) != QLatin1String("none"); }, 10000));
  EXPECT_EQ(fake.grids, (QStringList{"JO31", "JO42", "JO53"}));
  EXPECT_EQ((QStringList{stored(1), stored(2), stored(3)}), (QStringList{"-11", "-12", "-13"}));
}

// A reply that never comes takes the link down after its time-out and drops
// the waiting requests; the reply that comes after that belongs to no request
// and changes no entry; once linked again, forecasts flow as before.
TEST_F(PropagationLinkTest, ALostReplyEndsInTheTimeOutAndALateOneMatchesNoEntry) {
  link();
  fake.answers = {{FakePropagation::kNever, {}}, {0, reply(-13)}};
  ASSERT_TRUE(ask(1, QStringLiteral("JO31")));
  ASSERT_TRUE(ask(2, QStringLiteral("JO42")));
  ASSERT_TRUE(SuiteDoubles::WaitFor([this] { return !program_->client().ServerConnected(SuiteLink::kPropagation); }, 15000));
  fake.answer(reply(-11));  // the lost request's late reply
  ASSERT_TRUE(SuiteDoubles::WaitFor([this] { return log().contains(QLatin1String("no request in flight dropped")); }, 10000));
  ASSERT_TRUE(linked());
  EXPECT_EQ(fake.grids, QStringList{"JO31"}) << "the waiting request was dropped with the link";
  ASSERT_TRUE(ask(3, QStringLiteral("JO53")));
  ASSERT_TRUE(SuiteDoubles::WaitFor([] { return stored(3) != QLatin1String("none"); }, 10000));
  EXPECT_EQ((QStringList{stored(1), stored(2), stored(3)}), (QStringList{"none", "none", "-13"}));
}
