/*
 * Checks which requests the web server answers and what a refused one leaves behind. The first
 * tests hand raw request text to the WebAccess checks and numbers to the row limit; the later ones
 * open spots, start the server and send requests through its port, sharing the fixture's port,
 * options and log and the filter windows. Options are set before the page they govern is fetched.
 * The last tests hold a socket that does not read and drive Chromium, with this thread's event
 * loop running meanwhile so that the server can answer.
 */
#include "WebTesting.h"

#include "web/WebAccess.h"
#include "web/WebSpotsPage.h"

#include <QFileInfo>
#include <QProcess>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using filter_testing::Entry;
using namespace web_testing;
using WebAccess::Verdict;

struct AccessCase {
  // Header lines as sent, with CR LF after each; an empty string makes a request without headers.
  const char* headers;
  // The verdict of CheckHost, then that of CheckCommand; the second also weighs Origin and
  // Referer, so it can refuse what the first allows.
  Verdict host, command;
};

// The server is on port 8080 of this machine, reached by loopback names only.
TEST(WebAccess, HostOriginAndRefererMustNameThisMachineAndThePagesOwnPort) {
  // An Origin is held against the port in Host: localhost without a port goes with an Origin on
  // port 80, although the server's port is given as 8080. An Origin on 9090 beside Host port 8080
  // still passes CheckHost but is OtherSite as a command, and a wrong Referer spoils a right
  // Origin.
  const AccessCase cases[] = {
      {"", Verdict::Allowed, Verdict::Allowed},
      {"Host: 127.0.0.1:8080\r\n", Verdict::Allowed, Verdict::Allowed},
      {"Host: LocalHost.:8080\r\n", Verdict::Allowed, Verdict::Allowed},
      {"Host: [::1]:8080\r\nOrigin: http://[::1]:8080\r\n", Verdict::Allowed, Verdict::Allowed},
      {"Host: [0:0::1]:8080\r\nReferer: http://[::1]:8080/spots\r\n", Verdict::Allowed, Verdict::Allowed},
      {"Host: localhost\r\nOrigin: http://localhost:80\r\n", Verdict::Allowed, Verdict::Allowed},
      {"Host: rebind.example:8080\r\n", Verdict::WrongHost, Verdict::WrongHost},
      {"Host: 127.0.0.1.rebind.example:8080\r\n", Verdict::WrongHost, Verdict::WrongHost},
      {"Host: ::1\r\n", Verdict::WrongHost, Verdict::WrongHost},
      {"Host: [::2]:8080\r\n", Verdict::WrongHost, Verdict::WrongHost},
      {"Host: 127.0.0.1:8080\r\nOrigin: http://evil.example\r\n", Verdict::Allowed, Verdict::OtherSite},
      {"Host: 127.0.0.1:8080\r\nOrigin: http://127.0.0.1:9090\r\n", Verdict::Allowed, Verdict::OtherSite},
      {"Host: 127.0.0.1:8080\r\nOrigin: null\r\n", Verdict::Allowed, Verdict::OtherSite},
      {"Host: 127.0.0.1:8080\r\nOrigin: http://127.0.0.1:8080\r\nReferer: http://evil.example/\r\n", Verdict::Allowed,
       Verdict::OtherSite},
      // HTTP/1.0 sends no Host: the Origin must then name this machine and the server's port.
      {"Origin: http://127.0.0.1:8080\r\n", Verdict::Allowed, Verdict::Allowed},
      {"Origin: http://[::1]:8080\r\n", Verdict::Allowed, Verdict::Allowed},
      {"Origin: http://127.0.0.1:9090\r\n", Verdict::Allowed, Verdict::OtherSite},
      {"Origin: http://rebind.example:8080\r\n", Verdict::Allowed, Verdict::OtherSite},
  };
  const QStringList names = WebAccess::LoopbackNames();
  for (const AccessCase& c : cases) {
    // The row's own CR LF ends its header line, and the one added here makes the blank line that
    // closes the head.
    const QByteArray request = QByteArray("POST /SpotFilter?button=clear HTTP/1.1\r\n") + c.headers + "\r\n";
    EXPECT_EQ(WebAccess::CheckHost(request, names), c.host) << c.headers;
    EXPECT_EQ(WebAccess::CheckCommand(request, names, 8080), c.command) << c.headers;
  }
  // With the network let in, the machine's own addresses and name count too.
  const QStringList machine = WebAccess::MachineNames();
  for (const QString& name : machine) {
    const QByteArray request = "GET /spots HTTP/1.1\r\nHost: " + name.toLatin1() + ":8080\r\n\r\n";
    EXPECT_EQ(WebAccess::CheckHost(request, machine), Verdict::Allowed) << name.toStdString();
  }
}

// Zero and negative numbers ask for no limit and get the cap, as does 30000. Text that is no
// number falls back to 25, and so does 40000, so a larger number does not always mean the cap.
TEST(WebAccess, AnEmptyOrNoLimitPageIsBounded) {
  const struct {
    const char* text;
    int rows;
  } cases[] = {{"25", 25}, {"0", WebServerModule::kMaxPageRows}, {"-3", WebServerModule::kMaxPageRows},
               {"30000", WebServerModule::kMaxPageRows}, {"abc", 25}, {"40000", 25}};
  for (const auto& c : cases) EXPECT_EQ(WebServerModule::RowLimit(QLatin1String(c.text)), c.rows) << c.text;
}

class WebAccessServerTest : public WebServerTest {
 protected:
  // Adds the HTTP version and the closing blank line, so the first argument must hold method and
  // path, and the headers must end in CR LF.
  QByteArray request(const QByteArray& method, const QByteArray& headers) {
    return Exchange(port, method + " HTTP/1.1\r\n" + headers + "\r\n");
  }
  QByteArray hostHeader() const { return "Host: 127.0.0.1:" + QByteArray::number(port) + "\r\n"; }
  // Lines in the log, once its header has been written.
  int logLines() const {
    // Writing first makes sure there is a log to count, but this line is counted too: of two calls
    // with nothing logged in between, the second returns one more.
    Common::WriteErrorLog(QStringLiteral("counting"));
    return int(log().count(QLatin1Char('\n'))) - 1;
  }
};

TEST_F(WebAccessServerTest, ARequestForAnotherHostIsRefusedWithOneLogLineAndChangesNothing) {
  OpenWith({Entry(QStringLiteral("K1ABC"))});
  Start();
  const QByteArray p = QByteArray::number(port);
  EXPECT_TRUE(request("GET /spots", "Host: localhost:" + p + "\r\n").startsWith("HTTP/1.1 200 "));
  EXPECT_TRUE(request("GET /spots", "Host: [::1]:" + p + "\r\n").startsWith("HTTP/1.1 200 "));
  // Taken after the two answered requests, so whatever they log stays out of the difference.
  const int before = logLines();
  const QByteArray page = request("GET /spots", "Host: rebind.example:" + p + "\r\n");
  EXPECT_TRUE(page.startsWith("HTTP/1.1 421 ")) << page.left(40).constData();
  EXPECT_FALSE(page.contains("K1ABC"));
  EXPECT_EQ(logLines(), before + 2);  // the refusal and the count's own line
  EXPECT_TRUE(log().contains(QStringLiteral("request for another host refused, Host = rebind.example:") + QString::number(port)));
  // Host and Origin agree with each other here, so comparing just those two would let the command
  // through; it is the foreign host name that gets it refused.
  EXPECT_TRUE(request("POST /SpotFilter?button=bandnone", "Host: rebind.example:" + p + "\r\nOrigin: http://rebind.example:" +
                                                               p + "\r\n")
                  .startsWith("HTTP/1.1 421 "));
  // The command would have unchecked the bands, so these two still being checked shows it was not
  // carried out.
  EXPECT_TRUE(FilterWindows::Band().SpotCheck(1));
  EXPECT_TRUE(FilterWindows::Band().SpotCheck(5));
}

TEST_F(WebAccessServerTest, CrossSitePostsLogNothingButOneBoundedLineAndLinesCannotBeForged) {
  OpenWith({});
  Start();
  QByteArray flood = "/SpotFilter?";
  for (int i = 0; i < 40; ++i) flood += "k" + QByteArray::number(i) + "=v&";
  // Makes the target longer than 8000 characters, so that copying it into the log would show in
  // the log's size.
  flood += QByteArray(8000, 'x');
  const int before = logLines();
  for (int i = 0; i < 20; ++i)
    EXPECT_TRUE(request("POST " + flood, hostHeader() + "Origin: http://evil.example\r\n").startsWith("HTTP/1.1 403 "));
  EXPECT_EQ(logLines(), before + 3);  // the first refusal, the count at the 10th and the count's own line
  // The twenty requests carry over 160,000 characters and the log must stay below 25,000, so
  // writing out just four of the targets would already break the limit.
  EXPECT_LT(log().size(), 20 * 1000 + 5000) << "each refusal is one short line";
  EXPECT_FALSE(log().contains(QStringLiteral("Request =")));

  // A request of this site's page with a 17th pair is logged, but as one line: its CR LF are escapes.
  QByteArray forging = "/SpotFilter?";
  for (int i = 0; i < 17; ++i) forging += "k" + QByteArray::number(i) + "=v&";
  forging += "x=\r\n2026-01-01 00:00:00.000 > forged";
  Common::SetDebug(true);
  // The Host is right and no Origin is sent, so the request gets past the access check and is
  // answered 400 instead of 403.
  EXPECT_TRUE(request("POST " + forging, hostHeader()).startsWith("HTTP/1.1 400 "));
  const QStringList lines = log().split(QStringLiteral("\r\n"));
  // After the split a raw CR LF from the request would put the forged text at the start of a line;
  // escaped, it stays inside the request's own line.
  for (const QString& l : lines) EXPECT_FALSE(l.startsWith(QStringLiteral("2026-01-01 00:00:00.000 > forged"))) << l.toStdString();
  EXPECT_TRUE(log().contains(QStringLiteral("v&x=\\r\\n2026-01-01 00:00:00.000 > forged")));
}

TEST_F(WebAccessServerTest, PagesOpenedThroughIPv6OrHttp10SendTheirOwnCommands) {
  OpenWith({});
  Start();
  const QByteArray p = QByteArray::number(port);
  EXPECT_TRUE(request("POST /SpotFilter?button=bandnone", "Host: [::1]:" + p + "\r\nOrigin: http://[::1]:" + p + "\r\n")
                  .startsWith("HTTP/1.1 200 "));
  EXPECT_FALSE(FilterWindows::Band().SpotCheck(1));
  // Sent with Exchange because request() puts HTTP/1.1 on its request line. The bands were
  // unchecked just above, so band 1 being checked afterwards proves that this command took effect.
  const QByteArray http10 = Exchange(port, "POST /SpotFilter?button=bandall HTTP/1.0\r\nOrigin: http://127.0.0.1:" + p + "\r\n\r\n");
  EXPECT_TRUE(http10.startsWith("HTTP/1.1 200 ")) << http10.left(40).constData();
  EXPECT_TRUE(FilterWindows::Band().SpotCheck(1));
  // Without a Host there is no host name to refuse, so the foreign Origin gives 403 and not 421;
  // band 1 keeps the check that the command before gave it.
  EXPECT_TRUE(Exchange(port, "POST /SpotFilter?button=bandnone HTTP/1.0\r\nOrigin: http://evil.example:" + p + "\r\n\r\n")
                  .startsWith("HTTP/1.1 403 "));
  EXPECT_TRUE(FilterWindows::Band().SpotCheck(1));
}

TEST_F(WebAccessServerTest, NoOtherSiteMayFrameThePages) {
  OpenWith({});
  Start();
  for (const QByteArray& answer : {Get(port, "/spots"), Get(port, "/gone"), Post(port, "/SpotFilter?button=clear")}) {
    // Cutting at the blank line keeps the body out of the search. It also drops the CR LF of the
    // last header line, so both headers looked for must have another header after them.
    const QByteArray header = answer.left(answer.indexOf("\r\n\r\n"));
    EXPECT_TRUE(header.contains("\r\nContent-Security-Policy: frame-ancestors 'self'\r\n")) << header.constData();
    EXPECT_TRUE(header.contains("\r\nX-Frame-Options: SAMEORIGIN\r\n")) << header.constData();
  }
}

std::vector<QVariantMap> manyEntries(int n) {
  std::vector<QVariantMap> entries;
  // Numbers the call signs from K0AA on, so they differ, and gives each spot a 30 character note
  // to make the page heavier.
  for (int i = 0; i < n; ++i)
    entries.push_back(Entry(QStringLiteral("K%1AA").arg(i), {{QStringLiteral("Notes"), QString(30, QLatin1Char('n'))}}));
  return entries;
}

TEST_F(WebAccessServerTest, APageWithoutALimitIsBoundedAndBuiltWhileTheEventLoopRuns) {
  // Opens 300 spots more than the cap, so the page can reach the cap only by being cut.
  OpenWith(manyEntries(WebServerModule::kMaxPageRows + 300));
  Start();
  options.setValue(QStringLiteral("WebServerParam(1)"), QStringLiteral("0"));
  int turns = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++turns; });
  // With an interval of 0 the timer fires whenever the event loop gets a turn, so the counter
  // shows how often the loop ran while the page was fetched.
  ticker.start(0);
  const QByteArray page = Get(port, "/spots");
  ticker.stop();
  EXPECT_TRUE(page.startsWith("HTTP/1.1 200 "));
  EXPECT_EQ(page.count("<span style=\"background-color: #"), WebServerModule::kMaxPageRows);
  // If the loop gets a turn between slices of kPageSliceRows rows, there are at least about as
  // many turns as slices; a page built in one go would leave far fewer.
  EXPECT_GT(turns, WebServerModule::kMaxPageRows / WebServerForm::kPageSliceRows) << "the page was built in one piece";
}

// A client with a small receive window that never reads: the page stays in the server.
int idleReader(quint16 port, const QByteArray& request) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // The buffer is set before connect because the window offered to the server is settled when the
  // connection is made.
  const int small = 2048;
  ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The kernel completes a loopback connect from the listening queue, so this blocking call does
  // not wait for the server to accept, which its event loop does later on the same thread.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 || ::write(fd, request.data(), size_t(request.size())) < 0) {
    ::close(fd);
    return -1;
  }
  // The caller owns the open descriptor and must close it; on failure it is closed here and -1 is
  // returned.
  return fd;
}

TEST_F(WebAccessServerTest, ABrowserThatDoesNotReadItsPageIsDroppedAfterTheTimeOut) {
  OpenWith(manyEntries(WebServerModule::kMaxPageRows));
  Start();
  options.setValue(QStringLiteral("WebServerParam(1)"), QStringLiteral("0"));
  WebServerModule::Form()->SetWriteTimeout(1500);
  const int fd = idleReader(port, "GET /spots HTTP/1.1\r\n" + hostHeader() + "\r\n");
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(QTest::qWaitFor([] { return WebServerModule::Form()->OpenConnections() == 1; }, 5000));
  // The page waits in the server for the reader, until the time-out drops it.
  QTest::qWait(700);
  // After 700 ms, less than half the time-out of 1500, the connection must still be there;
  // otherwise the drop awaited below would prove nothing about the time-out.
  EXPECT_EQ(WebServerModule::Form()->OpenConnections(), 1);
  EXPECT_TRUE(QTest::qWaitFor([] { return WebServerModule::Form()->OpenConnections() == 0; }, 10000));
  ::close(fd);
  // Dropping the idle browser must not stop the server, so another page is fetched afterwards.
  EXPECT_TRUE(Get(port, "/smallspots").startsWith("HTTP/1.1 200 "));
}

// Chromium on a page of another name that resolves to this machine: its
// command and its read of the spots are both refused.
TEST_F(WebAccessServerTest, ARebindingPageInChromiumNeitherCommandsNorReads) {
  const QString chromium = qEnvironmentVariable("CHROMIUM", QStringLiteral("/usr/bin/chromium"));
  const QString browserDir = QStringLiteral(WEB_BROWSER_DIR);
  if (!QFileInfo(chromium).isExecutable() || !QFileInfo::exists(browserDir + QStringLiteral("/node_modules/puppeteer-core")))
    GTEST_SKIP() << "chromium or the browser scripts' packages are missing (scripts/setup --tests installs them)";
  OpenWith({Entry(QStringLiteral("K1ABC"))});
  Start();
  QProcess drive;
  drive.setWorkingDirectory(browserDir);
  drive.setProcessChannelMode(QProcess::MergedChannels);
  drive.start(QStringLiteral("node"), {QStringLiteral("rebind.mjs"), QString::number(port)});
  ASSERT_TRUE(drive.waitForStarted(10000));
  // Waits by running the event loop, since the server has to answer the browser from this thread;
  // a blocking wait on the process would starve it.
  const bool ended = QTest::qWaitFor([&] { return drive.state() == QProcess::NotRunning; }, 120000);
  if (!ended) drive.kill();
  const QString output = QString::fromUtf8(drive.readAll());
  ASSERT_TRUE(ended) << output.toStdString();
  // The script reports the status of its command and of its read, and 421 for both means the host
  // name was refused before either was served.
  EXPECT_TRUE(output.contains(QStringLiteral("result={\"post\":421,\"read\":421}"))) << output.toStdString();
  for (int band = 1; band < 5; ++band) EXPECT_TRUE(FilterWindows::Band().SpotCheck(band)) << band;
  EXPECT_TRUE(log().contains(QStringLiteral("request for another host refused, Host = rebind.example:")));
}

}  // namespace
