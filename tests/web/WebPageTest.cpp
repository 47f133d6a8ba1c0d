/*
 * Starts the spots web server, sends it HTTP requests and checks the pages, the display filter and
 * the saved settings that result. The fixture opens three spots that differ in band, mode or
 * continent, so each filter change leaves a known subset. Tests that use port call Start() first,
 * post a change and then fetch the page again to see its effect. The server shares the test's
 * thread, so waiting must keep the event loop running. Initialize fills the boxes in options from
 * the settings, and Terminate writes them back.
 */
#include "WebTesting.h"

#include "common/Settings.h"

#include "common/LocaleInfo.h"

#include <QNetworkInterface>

namespace {

using filter_testing::Entry;
using namespace web_testing;

// Cuts just past the first blank line, so the header keeps its closing CR LF pair. Both helpers
// need that line: without it indexOf gives -1 and the cut falls after the third byte.
QByteArray headerOf(const QByteArray& response) { return response.left(response.indexOf("\r\n\r\n") + 4); }
QByteArray bodyOf(const QByteArray& response) { return response.mid(response.indexOf("\r\n\r\n") + 4); }

class WebPageTest : public WebServerTest {
 protected:
  void SetUp() override {
    WebServerTest::SetUp();
    // K1ABC is given no fields and keeps Entry's defaults, on which the filter steps rely: it must
    // vanish when Cont=EU is unticked and appear when band=20M is ticked. The other two share 40M
    // and lie outside EU, but unticking FT8 separates them.
    OpenWith({Entry(QStringLiteral("K1ABC")),
              Entry(QStringLiteral("JA1XYZ"), {{QStringLiteral("Band"), QStringLiteral("40M")},
                                               {QStringLiteral("Cont"), QStringLiteral("AS")},
                                               {QStringLiteral("EU"), QStringLiteral("N")},
                                               {QStringLiteral("Frequency"), 7010.0},
                                               {QStringLiteral("Notes"), QStringLiteral("Grüße ü")}}),
              Entry(QStringLiteral("VK2AB"), {{QStringLiteral("Band"), QStringLiteral("40M")},
                                              {QStringLiteral("Mode"), QStringLiteral("FT8")},
                                              {QStringLiteral("Cont"), QStringLiteral("OC")},
                                              {QStringLiteral("EU"), QStringLiteral("N")}})});
  }

  // The callsigns the spots page shows, in its order.
  QStringList onPage() {
    // The result follows the order of the array, not of the page, so it compares directly with a
    // fixed list. A callsign added in SetUp must be added here to be seen.
    const QByteArray page = bodyOf(Get(port, "/spots"));
    QStringList calls;
    for (const char* call : {"K1ABC", "JA1XYZ", "VK2AB"})
      if (page.contains(call)) calls << QLatin1String(call);
    return calls;
  }
  // A fatal assertion leaves only this function, so after a failed post the calling test carries
  // on with its next line.
  void post(const QByteArray& target) { ASSERT_TRUE(Post(port, target).startsWith("HTTP/1.1 200 OK\r\n")) << target.constData(); }
};

// The document's own markup is compared piece by piece in WebMarkupTest; the
// response's header names the character set the document does not.
TEST_F(WebPageTest, TheFullPageIsOneDocumentInUtf8WithAnExactHeader) {
  Start();
  const QByteArray response = Get(port, "/spots");
  const QByteArray header = headerOf(response);
  const QByteArray body = bodyOf(response);
  EXPECT_TRUE(header.startsWith("HTTP/1.1 200 OK\r\nDate: "));
  EXPECT_TRUE(header.contains("\r\nContent-type: text/html; charset=utf-8\r\n"));
  EXPECT_TRUE(header.endsWith("\r\nConnection: close\r\n\r\n"));
  const QByteArray length = header.mid(header.indexOf("Content-length: ") + 16).split('\r').first();
  // The notes show why bytes matter: their 7 characters take 10 bytes in UTF-8, as ü, ß and ü need
  // two each.
  EXPECT_EQ(length.toInt(), body.size() - 2);  // bytes, the UTF-8 notes included; the closing CR LF not counted
  EXPECT_TRUE(body.startsWith("<HTML>\r\n<HEAD>\r\n"));
  EXPECT_TRUE(body.contains(QStringLiteral("Grüße ü").toUtf8()));
  EXPECT_TRUE(body.endsWith("</body></HTML>\r\n\r\n"));
  EXPECT_EQ(body.count("<HTML>"), 1);
  EXPECT_EQ(body.count("<body"), 1);
  EXPECT_EQ(body.count("<script"), body.count("</script>"));

  const QByteArray small = Get(port, "/smallspots");
  EXPECT_TRUE(headerOf(small).contains("\r\nContent-type: text/html; charset=utf-8\r\n"));
  EXPECT_TRUE(headerOf(small).endsWith("\r\nConnection: close\r\n\r\n"));
  EXPECT_TRUE(bodyOf(small).startsWith("<HTML>\r\n"));
}

TEST_F(WebPageTest, PostedBoxesChangeTheDisplayFilterThatThePageShows) {
  Start();
  EXPECT_EQ(onPage(), QStringList({"K1ABC", "JA1XYZ", "VK2AB"}));
  // The steps build on one another, so no row can be moved or run alone. With EU unticked, origall
  // brings back only JA1XYZ and VK2AB. FT8 is unticked next, so contall returns K1ABC and JA1XYZ,
  // and VK2AB waits for modeall. The spellings 40m and 20M, false and TRUE must work alike.
  const struct {
    QByteArray target;
    QStringList shown;
  } steps[] = {
      {"/SpotFilter?band=40m&checked=false", {"K1ABC"}},
      {"/SpotFilter?button=bandall", {"K1ABC", "JA1XYZ", "VK2AB"}},
      {"/SpotFilter?Cont=EU&checked=false", {"JA1XYZ", "VK2AB"}},
      {"/SpotFilter?button=orignone", {}},
      {"/SpotFilter?button=origall", {"JA1XYZ", "VK2AB"}},
      {"/SpotFilter?mode=FT8&checked=false", {"JA1XYZ"}},
      {"/SpotFilter?button=contnone", {}},
      {"/SpotFilter?button=contall", {"K1ABC", "JA1XYZ"}},
      {"/SpotFilter?button=modenone", {}},
      {"/SpotFilter?button=modeall", {"K1ABC", "JA1XYZ", "VK2AB"}},
      {"/SpotFilter?button=bandnone", {}},
      {"/SpotFilter?band=20M&checked=TRUE", {"K1ABC"}},
  };
  for (const auto& s : steps) {
    post(s.target);
    EXPECT_EQ(Shown(), s.shown) << s.target.constData();  // the main window's display
    EXPECT_EQ(onPage(), s.shown) << s.target.constData();
  }
}

TEST_F(WebPageTest, TheChosenPanelAndThePendingSettingsShowOnTheNextPage) {
  Start();
  // Each button replaces the panel before it, so the form count stays at two. The config row must
  // stay last, because the checks after the loop need SettingForm open.
  const struct {
    const char* button;
    const char* form;
  } panels[] = {{"band", "name=\"BandFilterForm\""}, {"mode", "name=\"ModeFilterForm\""}, {"cont", "name=\"ContFilterForm\""},
                {"orig", "name=\"OrigFilterForm\""}, {"sql", "name=\"SQLFilterForm\""},   {"config", "name=\"SettingForm\""}};
  for (const auto& p : panels) {
    post(QByteArray("/SpotFilter?button=") + p.button);
    const QByteArray page = bodyOf(Get(port, "/spots"));
    EXPECT_TRUE(page.contains(p.form)) << p.button;
    EXPECT_EQ(page.count("Form\">"), 2) << p.button;  // the quick-filter bar's form and this panel's
  }
  // This post and the next leave the page's refresh alone. The interval is in minutes and the
  // refresh in seconds, so 0.5 becomes 30 after button=update; the 300 seen until then is 5
  // minutes.
  post("/SpotSetting?SpotCount=7");
  // The browser posts the interval as the operator typed it, in the locale's form.
  const QByteArray half = LocaleInfo::ConvertLocaleNumericString(QStringLiteral("0.5")).toUtf8();
  post("/SpotSetting?Interval=" + half);
  const QByteArray page = bodyOf(Get(port, "/spots"));
  EXPECT_TRUE(page.contains("document.SettingForm.SettingSpotCount.value='7';"));
  EXPECT_TRUE(page.contains("document.SettingForm.SettingInterval.value='" + half + "';"));
  EXPECT_TRUE(page.contains("CONTENT=300>")) << "the boxes, not the pending values, set the refresh until Update";
  post("/SpotSetting?button=update");
  EXPECT_TRUE(bodyOf(Get(port, "/spots")).contains("CONTENT=30>"));
  post("/SpotFilter?button=hidefilter");
  EXPECT_FALSE(bodyOf(Get(port, "/spots")).contains("name=\"SettingForm\""));
}

TEST_F(WebPageTest, OptionsLoadIntoTheBoxesStartTheServerAndAreSavedBack) {
  WebServerModule::Initialize();
  EXPECT_EQ(options.value(QStringLiteral("WebServerParam(0)")), QStringLiteral("80"));
  EXPECT_EQ(options.value(QStringLiteral("WebServerParam(1)")), QStringLiteral("25"));
  EXPECT_EQ(options.value(QStringLiteral("WebServerParam(2)")), QStringLiteral("5"));
  for (const char* c : {"WebServerEnableCheck(0)", "WebServerEnableCheck(1)", "WebServerEnableCheck(2)"})
    EXPECT_FALSE(options.checked(QLatin1String(c))) << c;
  EXPECT_EQ(WebServerModule::Form(), nullptr);  // nothing listens
  WebServerModule::Terminate();

  const QString app = QStringLiteral("Harnwick"), section = QStringLiteral("WebServer");
  const QString freePort = QString::number(FreePort());
  const struct {
    const char* key;
    const char* control;
    QString stored, changed;
  } keys[] = {
      {"WebServerPort", "WebServerParam(0)", freePort, QStringLiteral("8081")},
      {"WebSpotCount", "WebServerParam(1)", QStringLiteral("40"), QStringLiteral("12")},
      {"WebRefreshInterval", "WebServerParam(2)", QStringLiteral("2.5"), QStringLiteral("1")},
      {"WebServerPredictionProbabilities", "WebServerEnableCheck(1)", QStringLiteral("1"), QStringLiteral("0")},
      {"WebServerNetworkAccess", "WebServerEnableCheck(2)", QStringLiteral("1"), QStringLiteral("0")},
      {"WebServerEnable", "WebServerEnableCheck(0)", QStringLiteral("1"), QStringLiteral("1")},
  };
  // These writes must follow the first Terminate, which saves the boxes and would overwrite them,
  // and precede the second Initialize, which reads them.
  for (const auto& k : keys) Common::SaveSetting(app, section, QLatin1String(k.key), k.stored);
  WebServerModule::Initialize();
  // The interval's box shows it in the locale's form.
  for (const auto& k : keys)
    EXPECT_EQ(options.value(QLatin1String(k.control)),
              QLatin1String(k.control) == QLatin1String("WebServerParam(2)") ? LocaleInfo::ConvertLocaleNumericString(k.stored) : k.stored)
        << k.key;
  ASSERT_NE(WebServerModule::Form(), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([] { return WebServerModule::Form()->state() == WebServerForm::State::Listening; }, 10000));
  EXPECT_EQ(WebServerModule::Form()->Port(), freePort.toUInt());
  EXPECT_EQ(WebServerModule::Form()->Address(), QHostAddress(QHostAddress::Any));

  // Terminate saves what the boxes hold at that moment, not what the server was started with: it
  // came up on freePort, yet 8081 is stored.
  for (const auto& k : keys) options.setValue(QLatin1String(k.control), k.changed);
  WebServerModule::Terminate();
  for (const auto& k : keys) EXPECT_EQ(Common::GetStringSetting(app, section, QLatin1String(k.key), {}), k.changed) << k.key;
}

// An address of this machine that is not loopback, where browsers on the network reach it.
std::optional<QHostAddress> networkAddress() {
  // Takes the first match in the order the system lists its addresses. With loopback alone there
  // is no value, and the caller skips its test.
  for (const QHostAddress& a : QNetworkInterface::allAddresses())
    if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) return a;
  return std::nullopt;
}

bool answersOn(const QHostAddress& address, quint16 port) {
  QTcpSocket s;
  QByteArray answer;
  QObject::connect(&s, &QTcpSocket::connected, [&] { s.write("GET /spots HTTP/1.1\r\n\r\n"); });
  QObject::connect(&s, &QTcpSocket::readyRead, [&] { answer += s.readAll(); });
  bool refused = false;
  // A server that closes after its reply raises errorOccurred too, so an error counts as a refusal
  // only while nothing has arrived. A refusal ends the wait at once instead of after 5 seconds.
  QObject::connect(&s, &QTcpSocket::errorOccurred, [&] { refused = answer.isEmpty(); });
  s.connectToHost(address, port);
  // The server runs on this thread: wait with the event loop running. A
  // time-out leaves the answer short, which the check below reports.
  (void)QTest::qWaitFor([&] { return refused || answer.contains("</HTML>"); }, 5000);
  return answer.startsWith("HTTP/1.1 200 OK\r\n");
}

TEST_F(WebPageTest, OnlyThisComputerReachesTheServerUntilTheNetworkBoxIsTicked) {
  const std::optional<QHostAddress> lan = networkAddress();
  if (!lan) GTEST_SKIP() << "this machine has no network address besides loopback";
  Start();
  // Loopback is tried first to prove that the server is up; only then does silence on the network
  // address say something about the binding.
  EXPECT_TRUE(answersOn(QHostAddress::LocalHost, port));
  EXPECT_FALSE(answersOn(*lan, port));
  options.setChecked(QStringLiteral("WebServerEnableCheck(2)"), true);
  EXPECT_FALSE(answersOn(*lan, port)) << "the box takes effect at the next restart";
  // The restart applies the box as it now stands, so the listening state is awaited again before
  // either address is tried.
  WebServerModule::RestartWebCmd_Click();
  ASSERT_TRUE(QTest::qWaitFor([] { return WebServerModule::Form()->state() == WebServerForm::State::Listening; }, 10000));
  EXPECT_TRUE(answersOn(*lan, port));
  EXPECT_TRUE(answersOn(QHostAddress::LocalHost, port));
}

}  // namespace
