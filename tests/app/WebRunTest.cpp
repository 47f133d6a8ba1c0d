/*
 * Runs the whole program with its web server on and drives it over real HTTP requests to loopback,
 * comparing what the pages say with what the main window holds. The fixture takes a port, starts
 * the program with two spots and waits until the server listens, so each test can send requests at
 * once. Tests then post filter commands, read pages back, hold the display while a spot is queued,
 * or restart the server on another port. Whether the server is up is judged from outside, by
 * trying to connect a socket to its port.
 */
#include "ProgramRun.h"
#include "web/WebTesting.h"

#include "filters/FilterWindows.h"
#include "filters/SpotDisplayModel.h"
#include "intake/IntakeNeighbours.h"
#include "intake/SpotQueue.h"
#include "mainwindow/ui/MainWindow.h"
#include "spotdb/SpotPageGenerator.h"
#include "web/WebServerForm.h"
#include "web/WebServerModule.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>

namespace {

using web_testing::Get;
using web_testing::Post;

// The spot rows of a page.
QByteArray rows(const QByteArray& page) {
  // The slice begins at the opening tag and stops before the closing one, so a call that stands
  // elsewhere on the page, such as in the filter box, doesn't count as a row.
  const qsizetype start = page.indexOf("<pre>");
  return page.mid(start, page.indexOf("</pre>") - start);
}

class WebRunTest : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    // Comes before startShowing, so that the server is already set on when the program starts.
    port_ = web_testing::WebServerSetOn();
    ASSERT_TRUE(startShowing({"DL1ABC", "JA1XYZ"}));
    ASSERT_NE(WebServerModule::Form(), nullptr);
    // The form can exist before its socket is open; a request sent without this wait could be
    // refused.
    ASSERT_TRUE(QTest::qWaitFor([] { return WebServerModule::Form()->state() == WebServerForm::State::Listening; }, 5000));
  }

  // A failed ASSERT here returns only from this helper: the test is marked failed but carries on
  // with its next line.
  void post(const QByteArray& target) const {
    ASSERT_TRUE(Post(port_, target).startsWith("HTTP/1.1 200 OK\r\n")) << target.constData();
  }

  quint16 port_ = 0;
};

}  // namespace

TEST_F(WebRunTest, TheProgramServesItsDisplayAndPostedButtonsPressTheMainWindowsOwn) {
  const QStringList start = program_->StartupSteps();
  // Pins adjacent steps, not just their order: with the entity database at 4, the web server must
  // be at 5. If both names were missing the check would still fail, as -1 is not 0.
  EXPECT_EQ(start.indexOf(QStringLiteral("web server")), start.indexOf(QStringLiteral("entity database")) + 1);
  const QStringList stop = program_->ShutdownSteps();
  EXPECT_EQ(stop.indexOf(QStringLiteral("web server")), stop.indexOf(QStringLiteral("databases")) + 1);
  EXPECT_EQ(WebServerModule::Form()->Address(), QHostAddress(QHostAddress::LocalHost));

  // Typed after the start, so finding 123 on the page shows that the page reads the main window's
  // present contents.
  static_cast<QLineEdit*>(window()->control(QStringLiteral("SFI")))->setText(QStringLiteral("123"));
  const QByteArray page = Get(port_, "/spots");
  ASSERT_TRUE(page.startsWith("HTTP/1.1 200 OK\r\n")) << page.left(300).constData();
  EXPECT_TRUE(page.contains("DL1ABC"));
  EXPECT_TRUE(page.contains("JA1XYZ"));
  EXPECT_TRUE(page.contains("SFI = 123, A = "));
  // The document as its layout writes it (compared piece by piece in WebMarkupTest).
  const QByteArray body = page.mid(page.indexOf("\r\n\r\n") + 4);
  EXPECT_TRUE(body.startsWith("<HTML>\r\n<HEAD>\r\n<TITLE>Harnwick DX Spots</TITLE>\r\n")) << body.left(200).constData();
  EXPECT_TRUE(body.contains("</HEAD>\r\n\r\n<META HTTP-EQUIV=\"Pragma\" CONTENT=\"no-cache\">\r\n<META HTTP-EQUIV=\"Refresh\" "
                            "CONTENT=300>\r\n\r\n<body bgcolor=\"#FFFFFF\" onLoad =\"SpotsLoad()\"><left>\r\n"));
  EXPECT_TRUE(body.endsWith("</form>\r\n</div>\r\n</body></HTML>\r\n\r\n"));

  // The filter box and the Call button, as the operator types and clicks.
  post("/SpotFilter?text=dl1abc");
  // Posted in lower case and expected in capitals, as the field holds it. The text alone filters
  // nothing here; the Call button posted next does.
  EXPECT_EQ(static_cast<QLineEdit*>(window()->control(QStringLiteral("FilterField")))->text(), QStringLiteral("DL1ABC"));
  post("/SpotFilter?button=call");
  EXPECT_EQ(shownCalls(), QStringList{QStringLiteral("DL1ABC")});
  EXPECT_FALSE(rows(Get(port_, "/spots")).contains("JA1XYZ"));
  post("/SpotFilter?button=clear");
  EXPECT_EQ(shownCalls().size(), 2);
  // The Freq button is disabled until the transceiver controller reports a frequency: the post presses nothing.
  post("/SpotFilter?button=freq");
  EXPECT_EQ(shownCalls().size(), 2);

  // An SQL filter chosen by its index applies the expression behind that button.
  FilterWindows::SQL().SetSQLCaption(3, QStringLiteral("Japan"));
  // Caption and expression share index 3, the number the post names; the caption shows up in the
  // panel's frame, the expression decides the rows.
  FilterWindows::SQL().SetSQLFilter(3, QStringLiteral("Callsign = 'JA1XYZ'"));
  post("/SpotFilter?SQL=3");
  EXPECT_EQ(shownCalls(), QStringList{QStringLiteral("JA1XYZ")});
  EXPECT_TRUE(FilterWindows::Panel().FilterFrameCaption().contains(QStringLiteral("SQL [Japan]")))
      << FilterWindows::Panel().FilterFrameCaption().toStdString();
  const QByteArray filtered = rows(Get(port_, "/spots"));
  EXPECT_TRUE(filtered.contains("JA1XYZ"));
  EXPECT_FALSE(filtered.contains("DL1ABC"));  // the filter box still holds the call, the rows do not

  program_->Terminate();
  EXPECT_EQ(WebServerModule::Form(), nullptr);
  QTcpSocket probe;
  probe.connectToHost(QHostAddress::LocalHost, port_);
  EXPECT_FALSE(probe.waitForConnected(1000));
  // Shutting down closes the server but leaves its setting at 1.
  EXPECT_EQ(Common::GetStringSetting(QStringLiteral("Harnwick"), QStringLiteral("WebServer"), QStringLiteral("WebServerEnable"), {}),
            QStringLiteral("1"));
}

// With only this machine's browsers let in, the server is on both loopback
// addresses, so a page opened through [::1] loads; the Host check still holds there.
TEST_F(WebRunTest, APageOpenedThroughTheIPv6LoopbackLoadsAndAnotherHostIsStillRefused) {
  const QHostAddress ipv6(QHostAddress::LocalHostIPv6);
  const QByteArray p = QByteArray::number(port_);
  const QByteArray page = web_testing::Exchange(ipv6, port_, {"GET /spots HTTP/1.1\r\nHost: [::1]:" + p + "\r\n\r\n"});
  ASSERT_TRUE(page.startsWith("HTTP/1.1 200 OK\r\n")) << page.left(300).constData();
  EXPECT_TRUE(page.contains("DL1ABC"));
  // Same address and port as the accepted request; only the Host name differs, which is enough for
  // a 421.
  EXPECT_TRUE(web_testing::Exchange(ipv6, port_, {"GET /spots HTTP/1.1\r\nHost: rebind.example:" + p + "\r\n\r\n"})
                  .startsWith("HTTP/1.1 421 "));
  // The Host is the accepted one this time, so the 403 comes from the foreign Origin on the post.
  EXPECT_TRUE(web_testing::Exchange(ipv6, port_, {"POST /SpotFilter?button=call HTTP/1.1\r\nHost: [::1]:" + p +
                                                      "\r\nOrigin: http://evil.example\r\n\r\n"})
                  .startsWith("HTTP/1.1 403 "));
  // Closed with the server, on both addresses.
  program_->Terminate();
  for (const QHostAddress& a : {QHostAddress(QHostAddress::LocalHost), ipv6}) {
    QTcpSocket probe;
    probe.connectToHost(a, port_);
    EXPECT_FALSE(probe.waitForConnected(1000)) << a.toString().toStdString();
  }
}

TEST_F(WebRunTest, NoSpotIsRecordedWhileAPageReadsTheDisplayNorMaintenanceRunsWhileAPageIsBuilt) {
  {
    // The inner block sets how long the page lasts: both holds are up while this object lives and
    // are down after the closing brace, without a ReadingDisplay(false).
    WebServerModule::PageInProgress page;
    page.ReadingDisplay(true);
    EXPECT_TRUE(Intake::Holds().generatingSpotDisplay());
    EXPECT_TRUE(SpotDatabaseModule::SpotPages().generateSpotPageInProgress());
    enqueueSpot(QStringLiteral("VK2DEF"));
    QTest::qWait(1500);  // several dequeue runs
    EXPECT_EQ(DisplayModel().rowCount(), 2);
  }
  EXPECT_FALSE(Intake::Holds().generatingSpotDisplay());
  EXPECT_FALSE(SpotDatabaseModule::SpotPages().generateSpotPageInProgress());
  // The spot queued during the hold is not enqueued again, so reaching 2 + 1 = 3 rows shows it was
  // kept waiting and not dropped.
  EXPECT_TRUE(QTest::qWaitFor([] { return DisplayModel().rowCount() == 3; }, 15000));
  EXPECT_TRUE(Get(port_, "/spots").contains("VK2DEF"));
}

namespace {

// True once a connection to the IPv4 loopback completes within a second; the probe socket closes
// on return.
bool listensOn(quint16 port) {
  QTcpSocket probe;
  probe.connectToHost(QHostAddress::LocalHost, port);
  return probe.waitForConnected(1000);
}

}  // namespace

// The port typed into the Web Server frame is taken at Restart, but not when
// Ctrl and Alt were held as the button went down.
TEST_F(WebRunTest, RestartTakesThePortTypedUnlessCtrlAndAltWereHeld) {
  QWidget* config = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("Config")) config = w;
  ASSERT_NE(config, nullptr);
  auto* tabs = config->findChild<QTabWidget*>();
  auto* restart = config->findChild<QPushButton*>(QStringLiteral("RestartWebCmd"));
  ASSERT_TRUE(tabs && restart);
  config->resize(1356, 720);
  config->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(config));
  tabs->setCurrentIndex(3);
  // The simulated click goes to the middle of the button, so the button is scrolled into view and
  // pending layout events are run first.
  qobject_cast<QScrollArea*>(tabs->currentWidget())->ensureWidgetVisible(restart);
  QCoreApplication::processEvents();

  const quint16 moved = web_testing::FreePort();
  auto* port = config->findChild<QLineEdit*>(QStringLiteral("WebServerParam(0)"));
  ASSERT_NE(port, nullptr);
  port->clear();
  QTest::keyClicks(port, QString::number(moved));
  // Makes sure the field took each digit as typed, before the restarts rely on it.
  ASSERT_EQ(port->text(), QString::number(moved));

  QTest::mouseClick(restart, Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier);
  // Nothing should happen here, so there is no event to wait for; without the pause the checks
  // could pass before a restart had time to show.
  QTest::qWait(1500);
  EXPECT_TRUE(listensOn(port_));
  EXPECT_FALSE(listensOn(moved));

  // Ctrl alone does not hold the restart back. The port typed earlier is still in the field, so
  // this click moves the server there and the old port closes.
  QTest::mouseClick(restart, Qt::LeftButton, Qt::ControlModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return listensOn(moved); }, 10000));
  EXPECT_FALSE(listensOn(port_));
  config->hide();
}
