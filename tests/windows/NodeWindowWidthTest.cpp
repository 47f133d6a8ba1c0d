#include "ProgramRun.h"
#include "WindowFrames.h"

#include <QApplication>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

namespace {

class NodeWindowWidthTest : public ProgramRun {};

}  // namespace

// At the first start, with no place stored for it, the node window opens
// wide enough for one node line ("DX de " and 69 characters) in its pane's
// font where the screen has the room, wholly on the screen.
TEST_F(NodeWindowWidthTest, TheFirstNodeWindowShowsANodeLineOnOneLine) {
  if (!onX11()) GTEST_SKIP() << "no window manager to frame the windows";
  setting("Cluster", "ClusterEnabled0", QStringLiteral("1"));
  ASSERT_TRUE(start(Window::Exposed));
  QWidget* node = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->inherits("ClusterUI")) node = w;
    return node != nullptr;
  }, 5000));
  const QRect frame = settledFrame(node);
  auto* pane = node->findChild<QTextEdit*>(QStringLiteral("Display"));
  ASSERT_NE(pane, nullptr);
  const int line = 75 * QFontMetrics(pane->font()).horizontalAdvance(QLatin1Char('0'));
  const QRect screen = node->screen()->availableGeometry();
  EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
  if (screen.width() >= 2 * line) {
    EXPECT_GE(pane->viewport()->width(), line) << "the window " << frame.width() << " px wide";
    // As the pane lays a node's spot line out, its time on that line too.
    pane->append(QStringLiteral("DX de K1ABC:     14025.0  JA1XYZ       CQ up 2                        1234Z"));
    QTest::qWait(50);  // laid out
    const QTextBlock spot = pane->document()->lastBlock();
    ASSERT_EQ(spot.length() - 1, 75);
    EXPECT_EQ(spot.layout()->lineCount(), 1) << "the window " << frame.width() << " px wide";
  }
}
