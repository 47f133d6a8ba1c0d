#include "ProgramRun.h"
#include "bridge/WSJTXDouble.h"

#include "app/HarnwickBridge.h"
#include "bridgelink/BridgeLinkServer.h"
#include "bridgelink/BrindleControl.h"
#include "bridgelink/ui/TCPServer.h"
#include "common/MessageBox.h"
#include "common/Options.h"
#include "common/ui/WidgetWindow.h"
#include "platform/SettingsStore.h"
#include "config/ui/ConfigWindow.h"
#include "grid/DecoderBridge.h"
#include "reference/BandTables.h"
#include "mainwindow/ui/MainWindow.h"
#include "platform/Recordset.h"
#include "intake/SpotQueue.h"
#include "spotdb/SpotDatabaseStore.h"
#include "platform/LinkServer.h"
#include "suitelink/SiblingDoubles.h"  // tests/suitelink
#include "suitelink/SuiteNames.h"
#include "bridgelink/ui/BrindleUI.h"
#include "app/HarnwickSuiteLink.h"
#include "suitelink/Suite.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUdpSocket>

namespace {

quint16 FreeUdpPort() {
  QUdpSocket s;
  s.bind(QHostAddress(QHostAddress::LocalHost), 0);
  return s.localPort();
}

// Harnwick run in this process with the WSJT-X source on, so it starts the
// real brindle binary beside it; a WSJT-X double sends to Brindle's UDP port.
class BridgeRunTest : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    ASSERT_TRUE(runtime_.isValid());
    QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
    qputenv("BRINDLE_HOME", (home_->path() + QStringLiteral("/Brindle")).toLocal8Bit());
    joinSuiteBus(prefix());
    qputenv("HARNWICK_BRINDLE_PROGRAM", BRINDLE_BINARY);
    udpPort_ = FreeUdpPort();
    setting("WSJTX", "WSJTXEnable", QStringLiteral("1"));
    setting("WSJTX", "WSJTXUDPPort", QString::number(udpPort_));
  }
  void TearDown() override {
    stop();
    for (const char* name : {"XDG_RUNTIME_DIR", "BRINDLE_HOME", "HARNWICK_BRINDLE_PROGRAM"}) qunsetenv(name);
    ProgramRun::TearDown();
  }
  // Where the suite's sibling doubles publish too.
  static QString prefix() { return SuiteDoubles::Prefix(); }
  static bool brindleOnTheBus() {
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(prefix() + QStringLiteral(".Brindle"));
  }
  static qint64 wsjtxEntries() {
    Jet::Recordset& rs = SpotDatabaseModule::SpotRecordset();
    rs.Requery();
    qint64 n = 0;
    for (bool found = rs.FindFirst(QStringLiteral("Network = ?"), {QStringLiteral("WSJTX")}); found;
         found = rs.FindNext(QStringLiteral("Network = ?"), {QStringLiteral("WSJTX")}))
      ++n;
    return n;
  }
  QTemporaryDir runtime_;
  quint16 udpPort_ = 0;
};

}  // namespace

TEST_F(BridgeRunTest, DecodesBecomeWSJTXEntriesAndTheirNeedColoursReachTheDecoder) {
  setting("General", "DiagMode", QStringLiteral("1"));
  ASSERT_TRUE(start());
  BrindleControl& control = program_->Bridge().Control();
  ASSERT_TRUE(QTest::qWaitFor([&] { return control.Connected(); }, 20000)) << logTail();
  EXPECT_EQ(window()->lampColour(6), BrindleControl::kYellow);

  WSJTXDouble decoder(udpPort_);
  decoder.heartbeat();
  decoder.status(14074000, QStringLiteral("FT8"), true, QStringLiteral("K1ABC"));
  decoder.status(14074000, QStringLiteral("FT8"), true, QStringLiteral("K1ABC"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return program_->Bridge().Server().Clients()[0].DecodeBand == QLatin1String("20M"); }, 10000));
  EXPECT_EQ(window()->lampColour(6), BrindleControl::kGreen);
  // Weak-signal activation hears of the instance's new dial frequency.
  EXPECT_TRUE(home_->readLog().contains(QStringLiteral("SpotDatabaseUI.WSJTXClientFreqChange IssueDeferred = False")));
  // Decoded now: older spots would be too old to be recorded.
  const quint32 now = quint32(QDateTime::currentDateTimeUtc().time().msecsSinceStartOfDay());
  decoder.decode(QStringLiteral("CQ JA1XYZ PM95"), -8, 1200, now);
  decoder.decode(QStringLiteral("K1ABC DL1ABC JO31"), -8, 1500, now);
  ASSERT_TRUE(QTest::qWaitFor([&] { return wsjtxEntries() == 2; }, 20000)) << logTail();
  Jet::Recordset& rs = SpotDatabaseModule::SpotRecordset();
  ASSERT_TRUE(rs.FindFirst(QStringLiteral("Callsign = ?"), {QStringLiteral("JA1XYZ")}));
  EXPECT_EQ(rs.Value(QStringLiteral("Band")).toString(), QStringLiteral("20M"));
  EXPECT_EQ(rs.Value(QStringLiteral("Mode")).toString(), QStringLiteral("FT8"));
  EXPECT_EQ(rs.Value(QStringLiteral("DXCCPrefix")).toString(), QStringLiteral("JA"));

  // Recording coloured each new entry in the decoder by its need.
  auto highlighted = [&](const QString& call) {
    for (const QByteArray& b : decoder.ofType(WSJTXDatagram::kHighlightCallsign)) {
      const HighlightSeen h = readHighlight(b);
      if (h.text == call && h.foregroundSpec == 1) return true;
    }
    return false;
  };
  EXPECT_TRUE(QTest::qWaitFor([&] { return highlighted(QStringLiteral("JA1XYZ")) && highlighted(QStringLiteral("DL1ABC")); }, 10000));

  program_->Terminate();
  EXPECT_TRUE(QTest::qWaitFor([] { return !brindleOnTheBus(); }, 10000));
}

// Two instances decoding on one band and mode: each callsign's first decode
// is coloured by its need in both, not only in the lower-numbered one.
TEST_F(BridgeRunTest, EveryInstanceOnABandHighlightsTheFirstDecodeOfACallsign) {
  constexpr int kCalls = 12;
  ASSERT_TRUE(start());
  ASSERT_TRUE(QTest::qWaitFor([&] { return program_->Bridge().Control().Connected(); }, 20000)) << logTail();
  WSJTXDouble first(udpPort_, QByteArrayLiteral("WSJT-X - A")), second(udpPort_, QByteArrayLiteral("WSJT-X - B"));
  for (WSJTXDouble* d : {&first, &second}) {
    d->heartbeat();
    d->status(14074000, QStringLiteral("FT8"), true, QStringLiteral("K1ABC"));
  }
  const auto onTwenty = [&] {
    const auto& clients = program_->Bridge().Server().Clients();
    return clients[0].DecodeBand == QLatin1String("20M") && clients[1].DecodeBand == QLatin1String("20M");
  };
  ASSERT_TRUE(QTest::qWaitFor(onTwenty, 10000));
  for (WSJTXDouble* d : {&first, &second}) d->status(14074000, QStringLiteral("FT8"), true, QStringLiteral("K1ABC"));
  QTest::qWait(300);
  QStringList calls;
  for (int i = 0; i < kCalls; ++i) calls << QStringLiteral("JA%1X%2").arg(i % 10).arg(QChar('A' + i));
  const quint32 now = quint32(QDateTime::currentDateTimeUtc().time().msecsSinceStartOfDay());
  for (int i = 0; i < kCalls; ++i)
    for (WSJTXDouble* d : {&first, &second})
      d->decode(QStringLiteral("CQ ") + calls[i] + QStringLiteral(" PM95"), -8, quint32(300 + 100 * i), now);
  const auto highlighted = [&](const WSJTXDouble& d) {
    QStringList seen;
    for (const QByteArray& b : d.ofType(WSJTXDatagram::kHighlightCallsign)) {
      const HighlightSeen h = readHighlight(b);
      if (h.foregroundSpec == 1 && calls.contains(h.text) && !seen.contains(h.text)) seen << h.text;
    }
    return seen.size();
  };
  EXPECT_TRUE(QTest::qWaitFor([&] { return highlighted(first) == kCalls && highlighted(second) == kCalls; }, 20000))
      << "first " << highlighted(first) << ", second " << highlighted(second) << " of " << kCalls << "\n" << logTail();
  program_->Terminate();
  EXPECT_TRUE(QTest::qWaitFor([] { return !brindleOnTheBus(); }, 10000));
}

namespace {

// A QSO logged in WSJT-X that cannot reach the logger is told in the bridge
// link's own message window; once the logger is linked, the QSO reaches it
// with the solar values the main window shows.
TEST_F(BridgeRunTest, ADecoderQSOReachesTheLoggerWithTheShownSolarValuesAndItsProblemsShowInTheBridgesWindow) {
  setting("Spot", "WWVSFI", QStringLiteral("160"));
  setting("Spot", "WWVA", QStringLiteral("9"));
  setting("Spot", "WWVK", QStringLiteral("3"));
  ASSERT_TRUE(start());
  EXPECT_EQ(qobject_cast<QLineEdit*>(window()->control(QStringLiteral("SFI")))->text(), QStringLiteral("160"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return program_->Bridge().Control().Connected(); }, 20000)) << logTail();
  WSJTXDouble decoder(udpPort_);
  decoder.heartbeat();
  decoder.status(14074000, QStringLiteral("FT8"), true, QStringLiteral("K1ABC"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return program_->Bridge().Server().Clients()[0].DecodeBand == QLatin1String("20M"); }, 10000));
  const auto logged = [&](const char* call) {
    decoder.send(WSJTXDatagram::WriteLoggedADIF(decoder.id(), QStringLiteral("<adif_ver:5>3.1.0<programid:6>WSJT-X<EOH>"
                                                                             "<call:6>%1<gridsquare:4>PM95<mode:3>FT8<band:3>20m"
                                                                             "<my_gridsquare:4>FN42<eor>")
                                                                  .arg(QLatin1String(call))));
  };

  logged("JA1XYZ");
  BrindleUI& messages = program_->Bridge().Messages();
  ASSERT_TRUE(QTest::qWaitFor([&] { return messages.isVisible(); }, 10000)) << logTail();
  EXPECT_EQ(messages.windowTitle(), QStringLiteral("Harnwick- WSJT-X Interoperation"));
  EXPECT_EQ(messages.message(), QStringLiteral("Can't log QSO because Vantrell is not connected"));
  EXPECT_TRUE(messages.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(messages.windowFlags() & Qt::WindowMaximizeButtonHint);
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_FALSE(w->objectName() == QLatin1String("MessageUI") && w->isVisible()) << "the general message window stays out of it";
  // Its close box hides it; the next message shows it again.
  messages.close();
  EXPECT_FALSE(messages.isVisible());
  decoder.send(WSJTXDatagram::WriteLoggedADIF(decoder.id(), QStringLiteral("<call:6>JA3XYZ<band:3>20m")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return messages.isVisible(); }, 10000)) << logTail();
  EXPECT_EQ(messages.message(), QStringLiteral("Can't log QSO because ADIF received from WSJT-X is invalid; see errorlog.txt file"));
  messages.close();

  SuiteDoubles::Sibling logger(QStringLiteral("Vantrell"), SuiteDoubles::LoggerItems());
  ASSERT_TRUE(logger.start());
  logger.announceStart(1);
  SuiteLink::DDEClient& client = program_->SuiteLink().Suite().client();
  ASSERT_TRUE(QTest::qWaitFor([&] { return client.ServerConnected(SuiteLink::kLogger); }, 10000)) << logTail();
  logged("JA2XYZ");
  const auto externalLog = [&] {
    for (const QString& c : logger.commands.commands)
      if (c.startsWith(QLatin1String("001externallog"))) return c;
    return QString();
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return !externalLog().isEmpty(); }, 10000)) << logTail();
  EXPECT_FALSE(messages.isVisible());
  EXPECT_TRUE(externalLog().contains(QLatin1String("<call:6>JA2XYZ"))) << externalLog().toStdString();
  EXPECT_TRUE(externalLog().contains(QLatin1String("<sfi:3>160 <a_index:1>9 <k_index:1>3 "))) << externalLog().toStdString();
  stop();
}

// The configuration window's Enable box is the one way Brindle is started and stopped.
TEST_F(BridgeRunTest, TheConfigurationsEnableBoxStartsAndStopsBrindleThroughTheBridgeControl) {
  setting("WSJTX", "WSJTXEnable", QStringLiteral("0"));
  setting("General", "DiagMode", QStringLiteral("1"));
  ASSERT_TRUE(start());
  BrindleControl& control = program_->Bridge().Control();
  OptionsModel& options = *Options::Current();
  QTest::qWait(300);
  EXPECT_FALSE(brindleOnTheBus());
  EXPECT_FALSE(options.checked(QStringLiteral("WSJTXEnabled")));

  options.setChecked(QStringLiteral("WSJTXEnabled"), true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return control.Connected(); }, 20000)) << logTail();
  EXPECT_TRUE(brindleOnTheBus());
  // Held until Brindle reports a decoder.
  EXPECT_FALSE(options.enabled(QStringLiteral("WSJTUDPServerPort")));

  ASSERT_TRUE(QTest::qWaitFor([&] { return program_->Bridge().Server().Connected(); }, 20000)) << logTail();
  options.setChecked(QStringLiteral("WSJTXEnabled"), false);
  EXPECT_TRUE(QTest::qWaitFor([] { return !brindleOnTheBus(); }, 10000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !program_->Bridge().Server().Connected(); }, 10000));
  EXPECT_FALSE(control.Connected());
  EXPECT_EQ(window()->lampColour(6), BrindleControl::kRed);
  EXPECT_TRUE(options.enabled(QStringLiteral("WSJTUDPServerPort")));
  // A link the operator ended is no loss: nothing of it reaches the error log.
  QTest::qWait(300);
  EXPECT_FALSE(home_->readLog().contains(QStringLiteral("lost TCP connection"))) << logTail();
  EXPECT_TRUE(home_->readLog().contains(QStringLiteral("closed as Brindle was told to stop"))) << logTail();
  stop();
}

// A notice at start (a hand-edited line of the settings file) holds back
// neither Brindle nor its link: with the WSJT-X source enabled, Brindle is
// started and linked while the box stands.
TEST_F(BridgeRunTest, ANoticeAtStartHoldsBackNeitherBrindleNorItsLink) {
  SettingsStore::Flush();
  QFile file(settingsFile());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = "# edited by hand\n" + file.readAll();
  file.close();
  SettingsStore::Reset();
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
  file.close();
  Common::InstallMessageBoxHandler();
  const auto uninstall = qScopeGuard([] { Common::SetMessageHandler({}); });
  const auto noticeStands = [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    return box && box->isVisible() && box->objectName() == QLatin1String("Notice");
  };
  ASSERT_TRUE(start());
  ASSERT_TRUE(QTest::qWaitFor(noticeStands, 5000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return program_->Bridge().Control().Connected(); }, 20000)) << logTail();
  EXPECT_TRUE(brindleOnTheBus());
  EXPECT_TRUE(noticeStands()) << "the box went by itself";
  while (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
    QTest::keyClick(box, Qt::Key_Return);
    QTest::qWait(50);
  }
  stop();
}

// Restarting the service drops Brindle's connection: the source turns itself off, and its box with it.
TEST_F(BridgeRunTest, ALostLinkClearsTheEnableBoxAndTheSubBandsReachWeakSignalActivation) {
  ASSERT_TRUE(start());
  BrindleControl& control = program_->Bridge().Control();
  OptionsModel& options = *Options::Current();
  EXPECT_TRUE(options.checked(QStringLiteral("WSJTXEnabled")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return control.Connected(); }, 20000)) << logTail();
  ASSERT_TRUE(QTest::qWaitFor([&] { return program_->Bridge().Server().Connected(); }, 20000)) << logTail();  // Brindle's link

  const auto& table = SpotDatabaseUI::Bridge().baseFreq();
  const int twenty = SpotDatabaseModule::BandNameFilterIndex(QStringLiteral("20m"));
  EXPECT_EQ(table.slot(0, twenty, 0).lower, 14074);   // FT8
  EXPECT_EQ(table.slot(0, twenty, 0).upper, 14076);
  EXPECT_EQ(table.slot(8, twenty, 0).lower, 14080);   // FT4
  EXPECT_EQ(table.slot(0, twenty, 1).lower, -1);

  program_->Bridge().RestartService();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !options.checked(QStringLiteral("WSJTXEnabled")); }, 10000));
  EXPECT_FALSE(control.Enabled());
  EXPECT_EQ(Common::GetStringSetting(QStringLiteral("Harnwick"), QStringLiteral("WSJTX"), QStringLiteral("WSJTXEnable"), {}),
            QStringLiteral("0"));
  EXPECT_TRUE(QTest::qWaitFor([] { return !brindleOnTheBus(); }, 10000));

  // The link's own window tells the operator, on top, and keeps the notice until it is dismissed.
  TCPServer& notices = program_->Bridge().Notices();
  EXPECT_TRUE(notices.isVisible());
  EXPECT_TRUE(notices.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(notices.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint));
  EXPECT_EQ(notices.windowTitle(), QStringLiteral("Harnwick Interoperation with WSJT-X"));
  auto* message = notices.findChild<QLabel*>(QStringLiteral("Message"));
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->text(), QStringLiteral("lost TCP connection to Brindle; the WSJT-X spot source has been disabled"));
  EXPECT_LE(message->heightForWidth(message->width()), message->height()) << "the notice shows whole";
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_FALSE(w->objectName() == QLatin1String("MessageUI") && w->isVisible()) << "the general message window stays out of it";
  auto* dismiss = notices.findChild<QPushButton*>(QStringLiteral("DismissCmd"));
  ASSERT_NE(dismiss, nullptr);
  EXPECT_EQ(dismiss->text(), QStringLiteral("Dismiss"));
  dismiss->click();
  EXPECT_TRUE(QTest::qWaitFor([&] { return notices.isMinimized(); }, 2000));
  EXPECT_FALSE(notices.windowFlags() & Qt::WindowStaysOnTopHint);
  stop();
}

// Both programs shut down twice with a decoder reporting: neither stores
// anything the next start would read otherwise (the source stays on).
TEST_F(BridgeRunTest, ANormalShutdownChangesNoOptionOfEitherProgram) {
  const QMap<QString, QString> given = storedOptions();
  QMap<QString, QString> after[2];
  for (QMap<QString, QString>& options : after) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return program_->Bridge().Control().Connected(); }, 20000))
        << logTail();
    WSJTXDouble decoder(udpPort_);
    decoder.heartbeat();
    decoder.status(14074000, QStringLiteral("FT8"), true, QStringLiteral("K1ABC"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return program_->Bridge().Server().Clients()[0].DecodeBand == QLatin1String("20M"); },
                                10000));
    window()->close();
    // The shutdown waits for Brindle to go, or for the time it is given.
    EXPECT_FALSE(program_->Finished());
    ASSERT_TRUE(QTest::qWaitFor([&] { return program_->Finished(); }, 15000));
    ASSERT_TRUE(QTest::qWaitFor([] { return !brindleOnTheBus(); }, 10000));
    options = storedOptions();
  }
  expectSameOptions(given, after[0], after[1]);
  EXPECT_EQ(after[1].value(QStringLiteral("Harnwick.ini:WSJTX/WSJTXEnable")), QStringLiteral("1"));
  // The link that ends with the shutdown is no loss: nothing for the next start to call an error.
  EXPECT_FALSE(home_->readLog().contains(QStringLiteral("lost TCP connection"))) << logTail();
}

// A local process that connects again as soon as it is refused fills no
// log: its refusal is told once, then counted.
TEST_F(BridgeRunTest, AClientReconnectingWhileBrindleIsLinkedIsRefusedWithOneLineAndCounted) {
  ASSERT_TRUE(start());
  BridgeLinkServer& server = program_->Bridge().Server();
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.Connected(); }, 20000)) << logTail();
  QSignalSpy refused(&server, &BridgeLinkServer::peerRefused);
  constexpr int kConnections = 120;
  for (int i = 0; i < kConnections; ++i) {
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, server.Port());
    ASSERT_TRUE(s.waitForConnected(3000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.state() == QAbstractSocket::UnconnectedState; }, 3000)) << i;
  }
  EXPECT_EQ(refused.size(), kConnections);
  const QString log = home_->readLog();
  EXPECT_EQ(log.count(QStringLiteral("connection from 127.0.0.1 refused: Brindle is already connected")), 1) << logTail();
  EXPECT_TRUE(log.contains(QStringLiteral("100 connections from 127.0.0.1 refused: Brindle is already connected")));
  EXPECT_FALSE(log.contains(QStringLiteral("120 connections")));
  EXPECT_TRUE(server.Connected());
}

// Fourteen decoder instances decoding 100 stations each at once, more than
// the spot queue holds: the bridge link carries its commands out only while
// the queue has room, and the rest waits in the link and in Brindle, so every
// decode becomes an entry.
TEST_F(BridgeRunTest, ABurstOfDecodesFromFourteenInstancesIsRecordedWhole) {
  constexpr int kInstances = 14, kDecodes = 100;
  ASSERT_TRUE(start());
  BrindleControl& control = program_->Bridge().Control();
  ASSERT_TRUE(QTest::qWaitFor([&] { return control.Connected(); }, 20000)) << logTail();
  std::vector<std::unique_ptr<WSJTXDouble>> decoders;
  for (int n = 0; n < kInstances; ++n) {
    decoders.push_back(std::make_unique<WSJTXDouble>(udpPort_, QByteArray("WSJT-X - ") + QByteArray::number(n)));
    decoders.back()->heartbeat();
    decoders.back()->status(14074000, QStringLiteral("FT8"), true, QStringLiteral("K1ABC"));
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return program_->Bridge().Server().ActiveClientCount() == kInstances; }, 20000));
  for (auto& d : decoders) d->status(14074000, QStringLiteral("FT8"), true, QStringLiteral("K1ABC"));
  QTest::qWait(500);
  const quint32 now = quint32(QDateTime::currentDateTimeUtc().time().msecsSinceStartOfDay());
  for (int n = 0; n < kInstances; ++n) {
    for (int i = 0; i < kDecodes; ++i) {
      const int k = n * kDecodes + i;
      const QString call = QStringLiteral("JA%1%2%3%4").arg(k % 10).arg(QChar('A' + k / 10 % 26)).arg(QChar('A' + k / 260 % 26)).arg(QChar('A' + n));
      decoders[size_t(n)]->decode(QStringLiteral("CQ ") + call + QStringLiteral(" PM95"), -8, quint32(200 + i * 25), now);
    }
  }
  QElapsedTimer clock;
  clock.start();
  while (wsjtxEntries() < kInstances * kDecodes && clock.elapsed() < 300000) QTest::qWait(500);
  EXPECT_EQ(wsjtxEntries(), kInstances * kDecodes) << logTail();
  EXPECT_EQ(SpotDatabaseModule::GetDroppedSpotCount(), 0);
  // Nothing was lost, so a queue that waits on the socket is no error.
  EXPECT_FALSE(home_->readLog().contains(QStringLiteral("commands wait"))) << logTail();
  program_->Terminate();
  EXPECT_TRUE(QTest::qWaitFor([] { return !brindleOnTheBus(); }, 10000));
}

// The network service's status line names the link port; a port that
// cannot be had is told once in a message box, and a connected Brindle shows.
TEST_F(BridgeRunTest, TheServiceStatusLineNamesTheLinkPortAndAPortThatCannotBeHadIsTold) {
  QStringList messages;
  Common::SetMessageHandler([&messages](const QString& text, Common::MessageButtons, const QString& title) {
    messages << title + QStringLiteral(": ") + text;
    return Common::MessageAnswer::OK;
  });
  setting("TCPServer", "ServiceBasePort", QStringLiteral("abc"));
  setting("WSJTX", "WSJTXEnable", QStringLiteral("0"));
  ASSERT_TRUE(start());
  ConfigWindow* window = configWindow();
  ASSERT_NE(window, nullptr);
  auto* line = qobject_cast<QLabel*>(window->widget(QStringLiteral("TCPPort")));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->text(), QStringLiteral("Port 0: Not running, bad port = abc"));
  EXPECT_FALSE(messages.join(u'|').contains(QStringLiteral("TCP/IP"))) << messages.join(u'|').toStdString();

  const quint16 taken = FreeBasePort();
  QTcpServer other;
  ASSERT_TRUE(other.listen(QHostAddress(QHostAddress::LocalHost), quint16(taken + 3)));
  const quint16 free = FreeBasePort();
  struct Case {
    QString base, line, message;
  };
  const QString in = QString::number(taken + 3), at = QString::number(free + 3);
  const Case cases[] = {
      {QString::number(taken), QStringLiteral("Port %1: closed because specified port is in use").arg(in),
       QStringLiteral("Harnwick: TCP/IP port %1 is already in use; choose another port and restart the Network Server").arg(in)},
      {QString(), QStringLiteral("Port %1: Disabled").arg(in), {}},
      {QString::number(free), QStringLiteral("Port %1: Listening").arg(at), {}},
  };
  OptionsModel& options = *Options::Current();
  for (const Case& c : cases) {
    messages.clear();
    options.setValue(QStringLiteral("TCPServiceBasePort"), c.base);
    program_->Bridge().RestartService();
    EXPECT_EQ(line->text(), c.line) << c.base.toStdString();
    EXPECT_EQ(messages, c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.base.toStdString();
  }
  // Brindle started by the Enable box connects: the line says so.
  options.setChecked(QStringLiteral("WSJTXEnabled"), true);
  EXPECT_TRUE(QTest::qWaitFor([&] { return line->text() == QStringLiteral("Port %1: Connected").arg(at); }, 20000))
      << line->text().toStdString();
  program_->Terminate();
  Common::SetMessageHandler({});
}

namespace {

// Brindle's topic held by a program that takes the commands and never ends.
class StayingBrindle : public Link::ExecuteHandler {
 public:
  explicit StayingBrindle(const QString& prefix) {
    Link::Topic* topic = server_.topic(QStringLiteral("WSJTX_DDEClient"));
    topic->setItem(QStringLiteral("ConnectionState"), QStringLiteral("1"));
    topic->setExecuteHandler(this);
    server_.setTrustedNames({SuiteLink::BusName(prefix, SuiteLink::kProgramApplication)});
    server_.publish(prefix + QStringLiteral(".Brindle"));
  }
  ~StayingBrindle() override { server_.unpublish(); }
  bool execute(const QString& command) override {
    commands << command;
    return true;
  }
  QStringList commands;

 private:
  Link::Server server_{QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("staying-brindle"))};
};

}  // namespace

// A Brindle that does not end on the stop holds the shutdown for its wait,
// while the program's events go on; then the shutdown goes on without it. A
// second Terminate and a close during the wait run none of its steps again.
TEST_F(BridgeRunTest, AShutdownWaitsForABrindleThatStaysWithoutHoldingTheEvents) {
  setting("General", "DiagMode", QStringLiteral("1"));
  StayingBrindle brindle(prefix());
  ASSERT_TRUE(QTest::qWaitFor([] { return brindleOnTheBus(); }, 5000));
  ASSERT_TRUE(start());
  ASSERT_TRUE(QTest::qWaitFor([&] { return program_->Bridge().Control().Connected(); }, 20000))
      << logTail();
  ASSERT_TRUE(QTest::qWaitFor([&] { return brindle.commands.contains(QStringLiteral("004start")); }, 5000));

  int ticks = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
  tick.start(100);
  QElapsedTimer shutdown;
  shutdown.start();
  QFile::remove(home_->logPath());
  program_->Terminate();
  EXPECT_FALSE(program_->Finished());
  QTest::qWait(500);
  program_->Terminate();
  window()->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return program_->Finished(); }, 15000));
  EXPECT_GE(shutdown.elapsed(), 4500);  // the five seconds' wait, its timer started as the shutdown began
  EXPECT_GE(ticks, 20);  // the events ran meanwhile
  EXPECT_TRUE(brindle.commands.contains(QStringLiteral("004stop")));
  const QString log = home_->readLog();
  EXPECT_TRUE(log.contains(QStringLiteral("BrindleModule.Terminate gave up"))) << log.toStdString();
  for (const char* line : {"SpotDatabaseUI.Terminate\r\n", "SpotDatabaseUI.Form_Unload: startup", "BrindleModule.Terminate: stopping Brindle",
                           "SpotDatabaseUI.Form_Unload: Config Unloaded", "Common.Terminate: Harnwick shutdown"})
    EXPECT_EQ(log.count(QLatin1String(line)), 1) << line << "\n" << log.toStdString();
}

}  // namespace
