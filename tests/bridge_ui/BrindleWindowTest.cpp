/*
 * Shows a real BrindleWindow and checks it from the outside, through mouse clicks, widget
 * visibility, emitted signals and the pixels of a grabbed picture. The fixture waits until the
 * window is exposed before each test body runs, because isVisible() and simulated clicks depend on
 * it being on screen. Widgets are looked up by object name, so renaming one in the window breaks
 * these tests. Most of the behaviour hangs on one button, OKCmd, whose effect depends on the
 * modifier keys held at the press. The help test also swaps process-wide program data and the
 * desktop launcher, and puts both back.
 */
#include "bridge/ui/BrindleWindow.h"
#include "common/ErrorLog.h"
#include "common/ProgramFolder.h"
#include "common/Shell.h"
#include "support/HelpPages.h"

#include <QFileInfo>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

class BrindleWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  }
  // A missing widget is recorded as a failure with its name and the null pointer is still
  // returned. ASSERT_NE cannot be used here, because it returns without a value.
  template <class T>
  T* child(const char* name) {
    T* w = window_.findChild<T*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QPushButton* ok() { return child<QPushButton>("OKCmd"); }
  void click(Qt::KeyboardModifiers modifiers) { QTest::mouseClick(ok(), Qt::LeftButton, modifiers); }
  bool testPanelShown() { return child<QLineEdit>("TestToken0")->isVisible(); }
  // Searches by type alone, so the result depends on the notice box being the first QPlainTextEdit
  // that findChild meets.
  bool noticesShown() { return window_.findChild<QPlainTextEdit*>()->isVisible(); }

  BrindleWindow window_{QStringLiteral("1.2.3")};
};

// Counts exact matches, alpha included. qRgb() yields an opaque colour, which is why callers
// convert the grab to Format_RGB32 first. Blended pixels at the edges of smoothed text are not
// counted.
int PixelsOf(const QImage& image, QRgb colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
  return n;
}

TEST_F(BrindleWindowTest, CtrlAltSwapsTheNoticeBoxForTheTestPanelAndBack) {
  EXPECT_FALSE(testPanelShown());
  click(Qt::ControlModifier | Qt::AltModifier);
  EXPECT_TRUE(testPanelShown());
  EXPECT_FALSE(noticesShown());
  EXPECT_TRUE(child<QPushButton>("SentTestTokensCmd")->isVisible());
  // A click from the keyboard acts on the keys held at the last press.
  ok()->click();
  EXPECT_FALSE(testPanelShown());
  EXPECT_TRUE(noticesShown());
  // A click taken as one without modifiers would have dismissed the window instead of swapping the
  // panels.
  EXPECT_FALSE(window_.isMinimized());
}

TEST_F(BrindleWindowTest, SendTakesTheThreeTestTokens) {
  click(Qt::ControlModifier | Qt::AltModifier);
  // The spy is created before the click, since it records only what is emitted after it exists.
  // The signal's arguments must follow the field numbers: TestToken0 gives argument 0, and so on.
  QSignalSpy sent(&window_, &BrindleWindow::testSpotRequested);
  const char* texts[] = {"K9TST", "N0SRC", "a note"};
  for (int i = 0; i < 3; ++i) QTest::keyClicks(child<QLineEdit>(qPrintable(QStringLiteral("TestToken%1").arg(i))), texts[i]);
  QTest::mouseClick(child<QPushButton>("SentTestTokensCmd"), Qt::LeftButton);
  ASSERT_EQ(sent.size(), 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(sent[0][i].toString(), QLatin1String(texts[i]));
}

TEST_F(BrindleWindowTest, ShiftCtrlShowsAndHidesTheCacheFigures) {
  QSignalSpy toggled(&window_, &BrindleWindow::cacheStatusDisplayToggled);
  QLabel* figures = child<QLabel>("CacheStatus");
  EXPECT_FALSE(figures->isVisible());
  click(Qt::ShiftModifier | Qt::ControlModifier);
  window_.SetCacheStatus(QStringLiteral("2  87%  15"));
  EXPECT_TRUE(figures->isVisible());
  EXPECT_EQ(figures->text(), QStringLiteral("2  87%  15"));
  click(Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_FALSE(figures->isVisible());
  ASSERT_EQ(toggled.size(), 2);
  EXPECT_TRUE(toggled[0][0].toBool());
  EXPECT_FALSE(toggled[1][0].toBool());
}

TEST_F(BrindleWindowTest, APlainClickAbortsAHeldQSOOrDismissesTheWindow) {
  QSignalSpy aborted(&window_, &BrindleWindow::abortRequested);
  window_.InformUser(QStringLiteral("Abort"), QStringLiteral("held"));
  click(Qt::AltModifier);  // other keys: nothing
  EXPECT_TRUE(aborted.isEmpty());
  click(Qt::NoModifier);
  EXPECT_EQ(aborted.size(), 1);
  EXPECT_FALSE(window_.isMinimized());
  // The abort also resets the caption, so the next plain click dismisses and the abort count stays
  // at 1.
  EXPECT_EQ(ok()->text(), QStringLiteral("Dismiss"));
  click(Qt::NoModifier);
  EXPECT_EQ(aborted.size(), 1);
  // Window managers differ in how they treat a minimize request, so losing the active state counts
  // too. The change arrives asynchronously, hence the wait of up to two seconds.
  EXPECT_TRUE(QTest::qWaitFor([&] { return window_.isMinimized() || !window_.isActiveWindow(); }, 2000));
}

TEST_F(BrindleWindowTest, TheWindowShowsBothConnectionsInTheirColours) {
  window_.InformUser(QStringLiteral("Dismiss"), QStringLiteral("first notice"));
  window_.InformUser(QStringLiteral("Dismiss"), QStringLiteral("second notice"));
  const QImage down = window_.grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_GT(PixelsOf(down, qRgb(255, 0, 0)), 40) << "both labels read \"not connected\" in red";
  window_.SetHarnwickStatus(true);
  window_.SetWSJTXVersion(QStringLiteral("2.7.0"));
  const QImage up = window_.grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_GT(PixelsOf(up, qRgb(0, 191, 0)), 20) << "Harnwick's label reads \"connected\" in green";
  // The limits are loose because glyph shapes vary with the font. Red has to shrink against the
  // first picture, not disappear.
  EXPECT_LT(PixelsOf(up, qRgb(255, 0, 0)), PixelsOf(down, qRgb(255, 0, 0)));
  const QStringList lines = window_.Notices().split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d second notice$")).match(lines[1]).hasMatch());
  // The picture is written only when the variable is set, and the test result does not depend on
  // it.
  if (const QByteArray dir = qgetenv("HARNWICK_SCREENSHOT_DIR"); !dir.isEmpty())
    up.save(QString::fromLocal8Bit(dir) + QStringLiteral("/brindle-window.png"));
}

}  // namespace

// Help opens Brindle's page from the shipped help folder, and the page names
// every caption the window shows; the version line is data.
TEST_F(BrindleWindowTest, HelpOpensThePageThatNamesTheWindowsCaptions) {
  const Common::ProgramInfo kept = Common::Program();
  Common::ProgramInfo shipped = kept;
  shipped.programFolder = Common::ShareFolder();
  Common::SetProgram(shipped);
  QStringList opened;
  Common::DesktopLauncher launcher = Common::DefaultDesktopLauncher();
  // The lambda holds a reference to the local list, so this launcher must be replaced before the
  // test returns. It records the path and opens nothing.
  launcher.openUrl = [&opened](const QUrl& url) {
    opened << url.toLocalFile();
    return true;
  };
  Common::SetDesktopLauncher(launcher);
  QTest::mouseClick(child<QPushButton>("HelpCmd"), Qt::LeftButton);
  // Both globals are restored ahead of the first ASSERT, which returns at once on failure and
  // would otherwise leave them changed for later tests.
  Common::SetDesktopLauncher(Common::DefaultDesktopLauncher());
  Common::SetProgram(kept);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(QFileInfo(opened[0]).fileName(), QStringLiteral("Brindle.htm"));
  const auto isVersion = [](const QWidget* w) {
    const auto* l = qobject_cast<const QLabel*>(w);
    return l && l->text().startsWith(QStringLiteral("Brindle version "));
  };
  EXPECT_EQ(help_pages::Unnamed(help_pages::Captions(&window_, isVersion), opened[0]), QStringList{});
}
