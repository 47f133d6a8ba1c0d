/*
 * Drives the web server through real loopback sockets and judges it by the raw bytes it answers,
 * and by what the requests leave in the filter windows, the option controls, the log and the
 * stored settings. Each test loads its spot entries with OpenWith before the server comes up;
 * Start then stores a free port, initializes the module and waits until it listens. Get, Post and
 * Exchange return when the server closes the connection, so a finished answer means the command
 * has been handled. The fixture holds what the tests share: the port, the recorded main window
 * clicks and the option controls.
 */
#include "common/LocaleInfo.h"
#include "WebTesting.h"

#include "common/Settings.h"
#include "spotdb/SpotDatabaseMaintenance.h"

namespace {

using filter_testing::Entry;
using namespace web_testing;

// The 4 skips the CR LF CR LF that ends the header. For an answer without that blank line indexOf
// gives -1, and the result starts at the fourth byte instead of being empty.
QByteArray body(const QByteArray& response) { return response.mid(response.indexOf("\r\n\r\n") + 4); }

TEST_F(WebServerTest, BothPagesAndTheGonePageAnswerWhatIsAsked) {
  OpenWith({Entry(QStringLiteral("K1ABC")), Entry(QStringLiteral("DL1XYZ"))});
  Start();
  const QByteArray full = Get(port, "/spots");
  ASSERT_TRUE(full.startsWith("HTTP/1.1 200 OK\r\n")) << full.left(200).constData();
  const QByteArray page = body(full);
  // "Content-length: " is 16 characters long, and splitting at the CR leaves just the digits. The
  // header name is matched with exactly this case.
  const QByteArray length = full.mid(full.indexOf("Content-length: ") + 16).split('\r').first();
  EXPECT_EQ(length.toInt(), page.size() - 2);  // the closing CR LF is not counted
  EXPECT_TRUE(page.startsWith("<HTML>\r\n"));
  EXPECT_TRUE(page.contains("K1ABC")) << page.constData();
  EXPECT_TRUE(page.contains("DL1XYZ"));
  EXPECT_TRUE(page.contains("SFI = 150, A = 7, K = 2"));
  EXPECT_TRUE(page.contains("id=\"FilterConfigButton\""));

  // The path is matched in either case: /spots above and /SMALLSPOTS here both find their page.
  // The small page writes the solar values without blanks round the equals signs and has no filter
  // button.
  const QByteArray small = body(Get(port, "/SMALLSPOTS"));
  EXPECT_TRUE(small.contains("SFI=150, A=7, K=2"));
  EXPECT_FALSE(small.contains("FilterConfigButton"));

  // What the gone page names depends on the request. For a GET it is the path in upper case
  // without its slash, so "/" leaves "GET " and a query makes /SPOTS an unknown page; the favicon
  // is answered with nothing named. HEAD repeats the whole request as it was sent. In each case
  // markup must come out escaped.
  const struct {
    QByteArray request;
    const char* bold;
  } gone[] = {
      {"GET / HTTP/1.1\r\n\r\n", "<B>GET </B>"},
      {"GET /favicon.ico HTTP/1.1\r\n\r\n", "<B></B>"},
      {"GET /SPOTS?X=1 HTTP/1.1\r\n\r\n", "<B>GET SPOTS?X=1</B>"},
      {"GET /<script>alert(1)</script> HTTP/1.1\r\n\r\n", "<B>GET &lt;SCRIPT&gt;ALERT(1)&lt;/SCRIPT&gt;</B>"},
      {"SEARCH / HTTP/1.1\r\n\r\n", "<B>SEARCH (WebDAV)</B>"},
      {"HEAD /spots HTTP/1.1\r\nX: <i>\r\n\r\n", "<B>HEAD /spots HTTP/1.1\r\nX: &lt;i&gt;\r\n\r\n</B>"},
  };
  for (const auto& g : gone) {
    const QByteArray r = Exchange(port, g.request);
    EXPECT_TRUE(r.startsWith("HTTP/1.1 410 GONE\r\n")) << g.request.constData();
    EXPECT_TRUE(r.contains(g.bold)) << r.constData();
    EXPECT_FALSE(r.contains("<script>"));
  }
}

TEST_F(WebServerTest, ARequestInPiecesIsAnsweredOnceAndBadRequestsGetTheirStatus) {
  OpenWith({Entry(QStringLiteral("K1ABC"))});
  Start();
  // The first break falls inside the path and the last piece is only the blank line that completes
  // the header. An answer given before that piece, or one for each piece, would show in the status
  // or the count.
  const QByteArray split = Exchange(port, {"GET /spo", "ts HTTP/1.1\r\nHost: localhost\r\n", "\r\n"}, 50);
  EXPECT_TRUE(split.startsWith("HTTP/1.1 200 OK\r\n"));
  EXPECT_EQ(split.count("HTTP/1.1 "), 1);

  // Each request breaks one rule: a path of 1 MiB gives 431, a declared body of 100000 bytes gives
  // 413 though none of it is sent, a length that is no number gives 400, and so does a GET line
  // without its HTTP version.
  EXPECT_TRUE(Exchange(port, "GET /" + QByteArray(1024 * 1024, 'a') + " HTTP/1.1\r\n\r\n").startsWith("HTTP/1.1 431 "));
  EXPECT_TRUE(Exchange(port, "POST /x HTTP/1.1\r\nContent-Length: 100000\r\n\r\n").startsWith("HTTP/1.1 413 "));
  EXPECT_TRUE(Exchange(port, "POST /x HTTP/1.1\r\nContent-Length: many\r\n\r\n").startsWith("HTTP/1.1 400 "));
  EXPECT_TRUE(Exchange(port, "GET /SPOTS\r\n\r\n").startsWith("HTTP/1.1 400 "));
  // A sender that stops half-way is answered and closed when its time is up.
  WebServerModule::Form()->SetRequestTimeout(300);
  QElapsedTimer t;
  t.start();
  EXPECT_TRUE(Exchange(port, "GET /spots HTTP/1.1\r\n").startsWith("HTTP/1.1 408 "));
  // The bound lies between the 300 ms limit set above and the 5000 ms Exchange would wait by
  // itself, so it is the server that ended the connection.
  EXPECT_LT(t.elapsed(), 3000);
  // The server still serves.
  EXPECT_TRUE(Get(port, "/spots").startsWith("HTTP/1.1 200 OK\r\n"));
}

TEST_F(WebServerTest, PostedCommandsActOnTheFilterWindowsAndTheMainWindow) {
  OpenWith({Entry(QStringLiteral("K1ABC"))});
  Start();
  BandFilterUI& band = FilterWindows::Band();
  const int b20 = SpotDatabaseModule::BandFilterIndex(QStringLiteral("20M"));
  EXPECT_TRUE(Post(port, "/SpotFilter?button=bandnone").startsWith("HTTP/1.1 200 OK\r\n"));
  for (int i = 0; i < BandFilterUI::kBands; ++i) EXPECT_FALSE(band.SpotCheck(i));
  EXPECT_TRUE(Post(port, "/SpotFilter?band=20m&checked=true").startsWith("HTTP/1.1 200 OK\r\n"));
  EXPECT_TRUE(band.SpotCheck(b20));
  // A value such as "nope" clears the box. The check just above had set it, so the change is
  // visible.
  Post(port, "/SpotFilter?band=20m&checked=nope");
  EXPECT_FALSE(band.SpotCheck(b20));
  Post(port, "/SpotFilter?button=bandall");
  for (int i = 0; i < BandFilterUI::kBands; ++i) EXPECT_TRUE(band.SpotCheck(i));
  Post(port, "/SpotFilter?Cont=EU&checked=false");
  EXPECT_FALSE(FilterWindows::Cont().Check(SpotDatabaseModule::GetContIndex(QStringLiteral("EU"))));
  // The web name VARA stands for the mode stored as VARA HF, so the index is looked up under the
  // longer name.
  Post(port, "/SpotFilter?mode=VARA&checked=false");
  EXPECT_FALSE(FilterWindows::Mode().Check(SpotDatabaseModule::ModeFilterIndex(QStringLiteral("VARA HF"))));

  // The text is put in upper case but not percent-decoded: "%20" reaches the filter field as three
  // characters.
  Post(port, "/SpotFilter?text=ab%20c");
  EXPECT_EQ(FilterWindows::Panel().FilterField(), QStringLiteral("AB%20C"));
  Post(port, "/SpotFilter?button=need");
  Post(port, "/SpotFilter?button=freq");
  Post(port, "/SpotFilter?SQL=3");
  // The list is compared whole, so the band, continent, mode and text commands before must not
  // have clicked anything in the main window. SQL carries its number into the control's index: 3
  // becomes FilterSQLCmd(3).
  EXPECT_EQ(neighbours.clicked, QStringList({"FilterNeededCmd", "FilterFreqCmd", "FilterSQLCmd(3)"}));
  Post(port, "/SpotFilter?button=config");
  EXPECT_EQ(WebServerModule::SecondaryForm(), WebServerModule::SettingsPanel);

  // Refused are a band without its checked field, a missing query, unknown buttons and an unknown
  // path. The gone page names the target in upper case, without the slash.
  const struct {
    QByteArray target;
    const char* bold;
  } refused[] = {
      {"/SpotFilter?band=20m", "<B>POST SPOTFILTER?BAND=20M</B>"},
      {"/SpotFilter", "<B>POST SPOTFILTER</B>"},
      {"/SpotFilter?button=explode", "<B>POST SPOTFILTER?BUTTON=EXPLODE</B>"},
      {"/Other?a=1", "<B>POST OTHER?A=1</B>"},
      {"/SpotSetting?button=save", "<B>POST SPOTSETTING?BUTTON=SAVE</B>"},
  };
  for (const auto& r : refused) {
    const QByteArray answer = Post(port, r.target);
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 410 GONE")) << r.target.constData();
    EXPECT_TRUE(answer.contains(r.bold)) << answer.constData();
  }
  // Without a blank after POST no target is recognised, so nothing follows the method on the page.
  EXPECT_TRUE(Exchange(port, "POST/SpotFilter?a=1\r\n\r\n").contains("<B>POST </B>"));
  // Still the three clicks from before: no refused command reached the main window.
  EXPECT_EQ(neighbours.clicked.size(), 3);
}

TEST_F(WebServerTest, PostedPageSettingsWaitForUpdateAndAreSavedAtShutdown) {
  OpenWith({});
  Start();
  WebServerForm& form = *WebServerModule::Form();
  // "abc" is no number, so the count stays at the 25 the fixture defined. The interval is sent
  // with the locale's own decimal mark.
  Post(port, "/SpotSetting?SpotCount=abc");
  Post(port, "/SpotSetting?Interval=" + LocaleInfo::ConvertLocaleNumericString(QStringLiteral("2.5")).toUtf8());
  EXPECT_EQ(form.GetSpotCountSetting(), QStringLiteral("25"));
  EXPECT_EQ(form.GetIntervalSetting(), LocaleInfo::ConvertLocaleNumericString(QStringLiteral("2.5")));
  Post(port, "/SpotSetting?SpotCount=40");
  EXPECT_EQ(options.value(QStringLiteral("WebServerParam(1)")), QStringLiteral("25"));  // not yet applied
  EXPECT_TRUE(Post(port, "/SpotSetting?button=update").startsWith("HTTP/1.1 200 OK"));
  EXPECT_EQ(options.value(QStringLiteral("WebServerParam(1)")), QStringLiteral("40"));
  EXPECT_EQ(options.value(QStringLiteral("WebServerParam(2)")), LocaleInfo::ConvertLocaleNumericString(QStringLiteral("2.5")));
  EXPECT_TRUE(Post(port, "/SpotSetting?button=update").startsWith("HTTP/1.1 200 OK"));  // nothing pending
  EXPECT_EQ(options.value(QStringLiteral("WebServerParam(1)")), QStringLiteral("40"));

  // The stored values are read only after Terminate, which writes the pending page settings.
  // TearDown calls it a second time, so it must bear being called with no form left.
  WebServerModule::Terminate();
  EXPECT_EQ(WebServerModule::Form(), nullptr);
  const QString app = QStringLiteral("Harnwick"), section = QStringLiteral("WebServer");
  EXPECT_EQ(Common::GetStringSetting(app, section, QStringLiteral("WebSpotCount"), {}), QStringLiteral("40"));
  // Stored with a point whatever the locale, while the option's text box above holds the locale's
  // form.
  EXPECT_EQ(Common::GetStringSetting(app, section, QStringLiteral("WebRefreshInterval"), {}), QStringLiteral("2.5"));
  EXPECT_EQ(Common::GetStringSetting(app, section, QStringLiteral("WebServerEnable"), {}), QStringLiteral("1"));
  EXPECT_EQ(Common::GetStringSetting(app, section, QStringLiteral("WebServerPort"), {}), QString::number(port));
}

TEST_F(WebServerTest, CommandsFromAnotherSiteAndOverlongQueriesAreRefused) {
  OpenWith({});
  Start();
  // Post sends this same host and port in its Host header, so an Origin or Referer naming it
  // counts as the server's own page.
  const QByteArray host = "127.0.0.1:" + QByteArray::number(port);
  EXPECT_TRUE(Post(port, "/SpotFilter?button=bandnone", "Origin: http://evil.example\r\n").startsWith("HTTP/1.1 403 "));
  EXPECT_TRUE(Post(port, "/SpotFilter?button=bandnone", "Referer: http://evil.example/page\r\n").startsWith("HTTP/1.1 403 "));
  // A box still checked shows that neither refused "bandnone" was carried out before its 403.
  EXPECT_TRUE(FilterWindows::Band().SpotCheck(1));
  EXPECT_TRUE(Post(port, "/SpotFilter?button=bandnone", "Origin: http://" + host + "\r\n").startsWith("HTTP/1.1 200 "));
  EXPECT_TRUE(Post(port, "/SpotFilter?button=bandall", "Referer: http://" + host + "/spots\r\n").startsWith("HTTP/1.1 200 "));

  QByteArray query = "/SpotFilter?";
  // Seventeen pairs, k0=v& to k16=v&, are too many. The log line checked below quotes the query
  // with its case unchanged.
  for (int i = 0; i < 17; ++i) query += "k" + QByteArray::number(i) + "=v&";
  EXPECT_TRUE(Post(port, query).startsWith("HTTP/1.1 400 "));
  EXPECT_TRUE(log().contains(QStringLiteral("too many fields in \"POST ") + QString::fromLatin1(query)));
}

TEST_F(WebServerTest, ListensOnLoopbackUnlessTheNetworkIsLetInAndTakesHighPorts) {
  OpenWith({});
  Start();
  EXPECT_EQ(WebServerModule::Form()->Address(), QHostAddress(QHostAddress::LocalHost));
  options.setChecked(QStringLiteral("WebServerEnableCheck(2)"), true);
  WebServerModule::RestartWebCmd_Click();
  // Form() is asked for again at each poll, so no pointer is held across the restart.
  ASSERT_TRUE(QTest::qWaitFor([] { return WebServerModule::Form()->state() == WebServerForm::State::Listening; }, 10000));
  EXPECT_EQ(WebServerModule::Form()->Address(), QHostAddress(QHostAddress::Any));

  // 65535 is the highest port taken, and 40000 shows that values above the signed 16-bit limit of
  // 32767 pass. Zero, 65536, letters and an empty text fall back to 80.
  const struct {
    const char* text;
    quint16 port;
  } ports[] = {{"40000", 40000}, {"65535", 65535}, {"65536", 80}, {"0", 80}, {"abc", 80}, {"", 80}};
  for (const auto& p : ports) EXPECT_EQ(WebServerForm::PortFromText(QLatin1String(p.text)), p.port) << p.text;
}

TEST_F(WebServerTest, APortInUseIsToldWithTheReasonAndClearingEnableDropsConnections) {
  OpenWith({});
  QTcpServer taken;
  ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
  // Start can't be used here: it picks a free port and insists on Listening, while this test needs
  // the start to fail.
  Common::SaveSetting(QStringLiteral("Harnwick"), QStringLiteral("WebServer"), QStringLiteral("WebServerPort"),
                      QString::number(taken.serverPort()));
  Common::SaveSetting(QStringLiteral("Harnwick"), QStringLiteral("WebServer"), QStringLiteral("WebServerEnable"), QStringLiteral("1"));
  WebServerModule::Initialize();
  ASSERT_TRUE(QTest::qWaitFor([] { return WebServerModule::Form()->state() == WebServerForm::State::Failed; }, 3000));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("TCP/IP port %1 is already in use").arg(taken.serverPort())));

  // Read before close(), after which serverPort() would return 0.
  port = taken.serverPort();
  taken.close();
  WebServerModule::RestartWebCmd_Click();
  ASSERT_TRUE(QTest::qWaitFor([] { return WebServerModule::Form()->state() == WebServerForm::State::Listening; }, 10000));
  QTcpSocket idle;
  idle.connectToHost(QHostAddress::LocalHost, port);
  ASSERT_TRUE(idle.waitForConnected(2000));
  // waitForConnected can succeed while the connection still waits in the system's queue; the count
  // shows that the server has accepted it.
  ASSERT_TRUE(QTest::qWaitFor([] { return WebServerModule::Form()->OpenConnections() == 1; }, 2000));
  // Clearing the box takes effect within this call, with no restart click: the form is gone on the
  // next line.
  options.setChecked(QStringLiteral("WebServerEnableCheck(0)"), false);
  EXPECT_EQ(WebServerModule::Form(), nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return idle.state() == QAbstractSocket::UnconnectedState; }, 2000));
}

TEST_F(WebServerTest, PagesAskedForDuringMaintenanceAreEachAnsweredWhenItEnds) {
  OpenWith({Entry(QStringLiteral("K1ABC"))});
  Start();
  ConfigSpotDatabase::SetDatabaseClearInProgress(true);
  QTcpSocket first, second;
  QByteArray a, b;
  // Exchange would wait for one answer before sending the next request, so both sockets are
  // handled by hand. The lambda copies the two pointers, as it outlives the loop's pass.
  for (auto [s, out] : {std::pair{&first, &a}, std::pair{&second, &b}}) {
    s->connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(s->waitForConnected(2000));
    QObject::connect(s, &QTcpSocket::readyRead, [s = s, out = out] { *out += s->readAll(); });
    s->write("GET /spots HTTP/1.1\r\n\r\n");
  }
  // Runs the event loop long enough for both requests to arrive. They must wait unanswered,
  // without page generation being marked as in progress.
  QTest::qWait(400);
  EXPECT_TRUE(a.isEmpty());
  EXPECT_TRUE(b.isEmpty());
  EXPECT_FALSE(WebServerModule::GetGenerateSpotPageInProgress());
  ConfigSpotDatabase::SetDatabaseClearInProgress(false);
  EXPECT_TRUE(QTest::qWaitFor([&] { return a.contains("</HTML>") && b.contains("</HTML>"); }, 2000));
  EXPECT_TRUE(a.contains("K1ABC"));
  EXPECT_TRUE(b.contains("K1ABC"));
}

}  // namespace
