/*
 * Runs the spots page in a real Chromium through the script drive.mjs and then checks in this
 * process what the clicks changed. Four spots are opened and a caption and colours set, the server
 * is started, and the script gets its address; this thread's event loop serves the page until the
 * script ends. The script's output and exit code tell whether the page looked right, while the
 * filter windows, options and recorded button clicks tell whether the panels worked.
 */
#include "WebTesting.h"

#include "common/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

using filter_testing::Entry;
using namespace web_testing;

// The page in a real browser: chromium loads it, and drive.mjs reads what it
// shows and works its panels as an operator would; the filter windows then
// hold what the clicks asked for.
class WebBrowserTest : public WebServerTest {};

TEST_F(WebBrowserTest, AnOperatorInChromiumSeesTheSpotsAndFiltersThemThroughThePanels) {
  const QString chromium = qEnvironmentVariable("CHROMIUM", QStringLiteral("/usr/bin/chromium"));
  const QString browserDir = QStringLiteral(WEB_BROWSER_DIR);
  if (!QFileInfo(chromium).isExecutable() || !QFileInfo::exists(browserDir + QStringLiteral("/node_modules/puppeteer-core")))
    GTEST_SKIP() << "chromium or the browser scripts' packages are missing (scripts/setup --tests installs them)";
  // The spots are chosen so that the final filters leave one: unchecking AS removes JA1XYZ and
  // BY1AA, unchecking FT8 removes VK2AB, and K1ABC stays. The notes carry an umlaut, emoji beyond
  // 16 bits and Chinese characters to try the page's encoding.
  OpenWith({Entry(QStringLiteral("K1ABC"), {{QStringLiteral("CountryProgress"), QStringLiteral("F")}}),
            Entry(QStringLiteral("JA1XYZ"), {{QStringLiteral("Band"), QStringLiteral("40M")},
                                             {QStringLiteral("Cont"), QStringLiteral("AS")},
                                             {QStringLiteral("Frequency"), 7010.0},
                                             {QStringLiteral("CountryProgress"), QStringLiteral("U")},
                                             {QStringLiteral("Notes"), QStringLiteral("Grüße")}}),
            Entry(QStringLiteral("VK2AB"), {{QStringLiteral("Band"), QStringLiteral("40M")},
                                            {QStringLiteral("Mode"), QStringLiteral("FT8")},
                                            {QStringLiteral("Cont"), QStringLiteral("OC")}}),
            Entry(QStringLiteral("BY1AA"), {{QStringLiteral("Cont"), QStringLiteral("AS")},
                                            {QStringLiteral("Notes"), QStringLiteral("73 \U0001F600\U0001F600 \u5317\u4EAC cu")}})});
  // Pane colours all of their own, so rows of another need show in another colour.
  for (int slot = 0; slot < 10; ++slot)
    Common::SaveSetting(QStringLiteral("Harnwick"), QStringLiteral("Spot"), QStringLiteral("PaneColor%1").arg(slot),
                        QString::number(0x102030 + slot * 0x0F0D0B));
  // Gives SQL button 3 a caption to be seen on the page; its click is expected further down as
  // FilterSQLCmd(3).
  FilterWindows::SQL().SetSQLCaption(3, QStringLiteral("Japan"));
  Start();

  const QString shots = QStringLiteral(WEB_SCREENSHOT_DIR);
  QDir().mkpath(shots);
  QProcess drive;
  drive.setWorkingDirectory(browserDir);
  // Merges the error stream into the output, so a failing check prints the script's errors as
  // well.
  drive.setProcessChannelMode(QProcess::MergedChannels);
  drive.start(QStringLiteral("node"), {QStringLiteral("drive.mjs"), QStringLiteral("http://127.0.0.1:%1").arg(port), shots});
  ASSERT_TRUE(drive.waitForStarted(10000));
  // The server answers from this thread's event loop while the browser runs.
  const bool ended = QTest::qWaitFor([&] { return drive.state() == QProcess::NotRunning; }, 180000);
  // Ends a script that overran the three minutes before its output is read, so that the failure
  // message can show how far it came.
  if (!ended) drive.kill();
  const QString output = QString::fromUtf8(drive.readAll());
  ASSERT_TRUE(ended) << output.toStdString();
  EXPECT_EQ(drive.exitCode(), 0) << output.toStdString();
  // Asked for besides the exit code: the summary line must have been printed, so a script that
  // stops early without it does not pass.
  EXPECT_TRUE(output.contains(QStringLiteral("checks_failed=0"))) << output.toStdString();

  EXPECT_TRUE(FilterWindows::Band().SpotCheck(SpotDatabaseModule::BandFilterIndex(QStringLiteral("40M"))));
  EXPECT_FALSE(FilterWindows::Mode().Check(SpotDatabaseModule::ModeFilterIndex(QStringLiteral("FT8"))));
  EXPECT_TRUE(FilterWindows::Mode().Check(SpotDatabaseModule::ModeFilterIndex(QStringLiteral("CW"))));
  EXPECT_FALSE(FilterWindows::Cont().Check(SpotDatabaseModule::GetContIndex(QStringLiteral("AS"))));
  EXPECT_TRUE(FilterWindows::Cont().Check(SpotDatabaseModule::GetContIndex(QStringLiteral("EU"))));
  for (int i = 0; i < 9; ++i) EXPECT_TRUE(FilterWindows::Origin().Check(i)) << i;
  // Compares the whole list, so a second click or a click on another button fails too.
  EXPECT_EQ(neighbours.clicked, QStringList{QStringLiteral("FilterSQLCmd(3)")});
  EXPECT_EQ(options.value(QStringLiteral("WebServerParam(1)")), QStringLiteral("10"));
  EXPECT_EQ(options.value(QStringLiteral("WebServerParam(2)")), QStringLiteral("2"));
  EXPECT_EQ(WebServerModule::SecondaryForm(), WebServerModule::NoPanel);
  // The end result of the filters: the one spot that is neither from AS nor FT8.
  EXPECT_EQ(Shown(), QStringList{QStringLiteral("K1ABC")});
}

}  // namespace
