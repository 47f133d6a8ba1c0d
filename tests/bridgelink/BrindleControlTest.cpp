/*
 * Runs BrindleControl against a recording view, settings kept under a temporary home, a
 * BridgeLinkServer and the session bus. Control builds the object on demand and covers starting,
 * the saved option and published items without a peer. LinkedControl adds the peer: it proves
 * itself over TCP, names client 0 as the local instance, then publishes its topic under the bus
 * prefix that make() gives to the control. Tests set stored options and view inputs first, then
 * read results from the view, the settings or the frames reaching the socket. The process id
 * enters both the bus prefix and the first port tried, which keeps parallel runs apart.
 */
#include "bridgelink/BridgeLinkHandshake.h"
#include "bridgelink/BridgeLinkServer.h"
#include "bridgelink/BrindleControl.h"
#include "bridgelink/TCPCommon.h"
#include "common/Settings.h"
#include "platform/LinkServer.h"
#include "support/TempHome.h"

#include <QDBusConnection>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Lamps, shown states and messages are kept as histories, so tests can check the first, the last
// or the number of calls. Items keep just the latest value per name. The priority and radio fields
// work the other way: a test sets them and the control reads them.
struct RecordingView : BrindleView {
  void setLamp(std::uint32_t c) override { lamps.push_back(c); }
  std::uint32_t connectedColour() const override { return 0x123456; }
  void informUser(const QString& m) override { messages << m; }
  void publish(const QString& item, const QString& value) override { items.insert(item, value); }
  void enableBrindleControls(bool) override {}
  void showEnabled(bool on) override { shown.push_back(on); }
  int processPriority() const override { return priority; }
  QString radioName() const override { return radio; }
  std::vector<std::uint32_t> lamps;
  std::vector<bool> shown;
  int priority = 0;
  QString radio;
  QStringList messages;
  QHash<QString, QString> items;
};

void Store(const char* key, const char* value) {
  Common::SaveSetting(QStringLiteral("Harnwick"), QStringLiteral("WSJTX"), QLatin1String(key), QLatin1String(value));
}

// The default is empty, so an option that was never saved differs from a stored "0".
QString Option() {
  return Common::GetStringSetting(QStringLiteral("Harnwick"), QStringLiteral("WSJTX"), QStringLiteral("WSJTXEnable"), {});
}

class Control : public ::testing::Test {
 protected:
  // Each test holds the result in a local variable, so the control is destroyed before the
  // fixture's server_ and view_.
  std::unique_ptr<BrindleControl> make(const QString& program) {
    BrindleControl::Setup s;
    s.program = program;
    s.busPrefix = prefix();
    return std::make_unique<BrindleControl>(s, server_, view_, QDBusConnection::sessionBus());
  }
  // Process 4242 gives "org.harnwick.c4242". The letter before the number is needed because an
  // element of a D-Bus name may not begin with a digit.
  static QString prefix() { return QStringLiteral("org.harnwick.c%1").arg(QCoreApplication::applicationPid()); }

  // Declared first, so it is set up before server_ and view_ and outlives them.
  testing_support::TempHome home_;
  BridgeLinkServer server_{QStringLiteral("token")};
  RecordingView view_;
};

TEST_F(Control, AStartThatCannotBeMadeIsReportedAndTurnsTheSourceOff) {
  auto control = make(home_.path() + QStringLiteral("/no-such-brindle"));
  QSignalSpy failed(control.get(), &BrindleControl::startFailed);
  control->Initialize();
  control->SetEnabled(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !failed.isEmpty(); }, 10000));
  EXPECT_EQ(view_.shown.back(), false);  // the Enable box is cleared with it
  EXPECT_FALSE(control->Enabled());
  // SetEnabled(true) by itself stores "1", as a later test shows, so this "0" comes from the
  // failed start.
  EXPECT_EQ(Option(), QStringLiteral("0"));
  ASSERT_EQ(view_.messages.size(), 1);
  EXPECT_TRUE(view_.messages[0].startsWith(QLatin1String("Brindle could not be started"))) << view_.messages[0].toStdString();
  EXPECT_EQ(view_.lamps.back(), BrindleControl::kRed);
}

TEST_F(Control, TheOptionDecidesAtStartUpAndOffIsSaved) {
  Common::SaveSetting(QStringLiteral("Harnwick"), QStringLiteral("WSJTX"), QStringLiteral("WSJTXEnable"), QStringLiteral("0"));
  auto control = make(home_.path() + QStringLiteral("/no-such-brindle"));
  QSignalSpy failed(control.get(), &BrindleControl::startFailed);
  control->Initialize();
  // An event that must not happen cannot be waited for, so the test allows a fixed time for a
  // wrong start to show itself.
  QTest::qWait(200);
  EXPECT_TRUE(failed.isEmpty());  // off: nothing started
  // Compares the whole history: start-up with the option off sets the lamp exactly once.
  EXPECT_EQ(view_.lamps, std::vector<std::uint32_t>{BrindleControl::kRed});
}

TEST_F(Control, AnEnableBeforeStartUpStartsBrindleOnceTheStartUpComes) {
  auto control = make(home_.path() + QStringLiteral("/no-such-brindle"));
  QSignalSpy failed(control.get(), &BrindleControl::startFailed);
  control->SetEnabled(true);  // the configuration window loads first
  QTest::qWait(200);
  EXPECT_TRUE(failed.isEmpty());
  EXPECT_EQ(Option(), QStringLiteral("1"));
  control->Initialize();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !failed.isEmpty(); }, 10000));
  // The extra wait gives a second start time to fail as well, so that the count of 1 proves there
  // was a single attempt.
  QTest::qWait(200);
  EXPECT_EQ(failed.size(), 1);
  // The first state is checked, not the last, because the failed start later clears the box.
  EXPECT_EQ(view_.shown.front(), true);
}

// Brindle as Harnwick meets it: its topic on the bus and its end of the link
// socket, which has named the WSJT-X instance on this computer.
class LinkedControl : public Control {
 protected:
  void SetUp() override {
    // Tries ports 17 apart until Listen accepts one. Process 1234 starts at 55100 + 234 = 55334
    // and goes on to 55351.
    for (quint16 base = 55100 + quint16(QCoreApplication::applicationPid() % 500); base < 63000 && !listening_; base += 17)
      listening_ = server_.Listen(base, nullptr);
    ASSERT_TRUE(listening_);
    brindle_.connectToHost(QHostAddress::LocalHost, server_.Port());
    ASSERT_TRUE(brindle_.waitForConnected(5000));
    proveItself();
    // These frames follow the proof. The wait below confirms that the server has processed them,
    // so a test never begins with the local instance still unknown.
    brindle_.write(TCPCommon::ComposeFrame(QStringLiteral("hnwcr"), TCPCommon::ComposeFields({{QStringLiteral("Client"), QStringLiteral("0")}})));
    brindle_.write(TCPCommon::ComposeFrame(QStringLiteral("hnwloc"), TCPCommon::ComposeFields({{QStringLiteral("Client"), QStringLiteral("0")}})));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server_.LocalInstanceClient() == 0; }, 5000));
    topic_ = bus_.topic(QStringLiteral("WSJTX_DDEClient"));
    // Set before the name is published, so a control that finds the topic can already read the
    // state.
    topic_->setItem(QStringLiteral("ConnectionState"), QStringLiteral("1"));
    QSignalSpy published(&bus_, &Link::Server::published);
    bus_.publish(prefix() + QStringLiteral(".Brindle"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !published.isEmpty(); }, 5000));
  }
  // Tests in one process share the same prefix, so the name has to be released before the next
  // test publishes it.
  void TearDown() override { bus_.unpublish(); }
  // Brindle's side of the handshake, with the server's token.
  void proveItself() {
    const QString nonce = BridgeLinkHandshake::NewNonce();
    brindle_.write(TCPCommon::ComposeFrame(QStringLiteral("hnwhello"), nonce));
    std::vector<TCPCommon::ParsedMessage> challenge;
    // The socket is polled in short steps because qWaitFor processes events between them, which
    // gives the server in this process its chance to answer.
    ASSERT_TRUE(QTest::qWaitFor([&] {
      brindle_.waitForReadyRead(10);
      for (TCPCommon::ParsedMessage& m : cutter_.Feed(brindle_.readAll())) challenge.push_back(std::move(m));
      return !challenge.empty();
    }, 5000));
    const QString harnwickNonce = TCPCommon::Field(TCPCommon::FieldValues(challenge.front().Parameters), 1);
    // The proof covers the token and both nonces, so it fits this one exchange only.
    brindle_.write(TCPCommon::ComposeFrame(QStringLiteral("hnwproof"),
                                           BridgeLinkHandshake::BrindleProof(QStringLiteral("token"), nonce, harnwickNonce)));
  }
  // The configuration names switched to, in the order Brindle was asked.
  QStringList switches() {
    // Reads until the socket has been quiet for 100 ms. The list grows over the fixture's life and
    // each call returns all of it, so callers compare sizes before and after. Frames with other
    // commands are dropped.
    while (brindle_.waitForReadyRead(100)) {
    }
    for (const TCPCommon::ParsedMessage& m : cutter_.Feed(brindle_.readAll())) {
      if (m.Command == QLatin1String("hnwswitchconfig")) switched_ << m.Parameters;
    }
    return switched_;
  }
  // Builds the expected parameters with the same composer that frames use, for client 0, the
  // instance named in SetUp.
  static QString switchTo(const char* name) {
    return TCPCommon::ComposeFields({{QStringLiteral("Client"), QStringLiteral("0")}, {QStringLiteral("ConfigurationName"), QLatin1String(name)}});
  }

  bool listening_ = false;
  QTcpSocket brindle_;
  TCPCommon::FrameCutter cutter_;
  QStringList switched_;
  // Has its own named connection, so the fake Brindle and the control, which uses sessionBus(),
  // meet as two separate peers on the bus.
  Link::Server bus_{QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-brindle"))};
  Link::Topic* topic_ = nullptr;
};

TEST_F(LinkedControl, ALinkSendsThePriorityAndSwitchesTheLocalInstanceToTheRadiosConfiguration) {
  Store("WSJTAutoConfig", "1");
  view_.priority = 2;
  view_.radio = QStringLiteral("IC-7300");
  auto control = make({});
  control->Initialize();
  control->SetEnabled(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return control->Connected(); }, 10000));
  EXPECT_EQ(view_.items.value(QStringLiteral("ProcessPriority")), QStringLiteral("above"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !switches().isEmpty(); }, 5000));
  EXPECT_EQ(switches(), QStringList{switchTo("IC-7300")});

  // Each condition holds the switch back.
  const struct {
    const char* autoConfig;
    const char* radio;
    bool sent;
  } cases[] = {{"1", "", false}, {"0", "FT-991", false}, {"1", "FT-991", true}};
  for (const auto& c : cases) {
    Store("WSJTAutoConfig", c.autoConfig);
    view_.radio = QLatin1String(c.radio);
    // This call also drains frames left from the previous step, so the difference counts only what
    // the update below causes.
    const qsizetype before = switches().size();
    control->UpdateWSJTXConfiguration();
    QTest::qWait(100);
    // With "1" and no radio, or "0" and FT-991, the count stays; with "1" and FT-991 it rises by
    // one. The last row repeats the radio of the second, so the stored option alone makes the
    // difference.
    EXPECT_EQ(switches().size(), before + (c.sent ? 1 : 0)) << c.autoConfig << ' ' << c.radio;
  }
  EXPECT_EQ(switches().last(), switchTo("FT-991"));
}

TEST_F(Control, ThePriorityItemNamesTheChosenButtonOnly) {
  auto control = make({});
  EXPECT_EQ(BrindleControl::ProcessPriorityItem(1), QStringLiteral("high"));
  EXPECT_EQ(BrindleControl::ProcessPriorityItem(2), QStringLiteral("above"));
  EXPECT_EQ(BrindleControl::ProcessPriorityItem(3), QStringLiteral("normal"));
  control->SendProcessPriority(3);
  // Neither -1 nor 0 stands for a button, so "normal" from the call with 3 must survive both.
  control->SendProcessPriority(-1);  // no button selected: the item stays
  control->SendProcessPriority(0);
  EXPECT_EQ(view_.items.value(QStringLiteral("ProcessPriority")), QStringLiteral("normal"));
}

TEST_F(Control, PublishedSettingsFollowTheStoredOptions) {
  for (auto [key, value] : {std::pair{"WSJTXCQEnabled", "1"}, {"WSJTXCQColor", "200"}, {"WSJTXLookup", "1"}})
    Common::SaveSetting(QStringLiteral("Harnwick"), QStringLiteral("WSJTX"), QLatin1String(key), QLatin1String(value));
  auto control = make({});
  control->ConveySettings();
  // The published names are shifted against the stored ones: WSJTXCQColor carries the stored
  // WSJTXCQEnabled flag, while the stored WSJTXCQColor, 200, goes out as WSJTXCQColorValue.
  EXPECT_EQ(view_.items.value(QStringLiteral("WSJTXCQColor")), QStringLiteral("1"));
  EXPECT_EQ(view_.items.value(QStringLiteral("WSJTXCQColorValue")), QStringLiteral("200"));
  // Nothing was stored for this one, so it shows the default.
  EXPECT_EQ(view_.items.value(QStringLiteral("WSJTXColorMyCall")), QStringLiteral("0"));
  // One default for the 73 colour on both sides of the link.
  EXPECT_EQ(view_.items.value(QStringLiteral("WSJTX73ColorValue")), QStringLiteral("65280"));
  EXPECT_EQ(view_.items.value(QStringLiteral("WSJTXLookup")), QStringLiteral("1"));
}

}  // namespace
