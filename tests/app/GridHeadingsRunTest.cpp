// The grid's column headings in the running program: a default caption longer
// than its field's name fits its column, a column cut by the grid's edge
// keeps its caption in the part still shown, and a scroll leaves every
// caption whole on the screen.
#include "ProgramRun.h"

#include "mainwindow/ui/MainWindow.h"
#include "spotdb/SpotFields.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTest>

namespace {

class GridHeadingsRunTest : public ProgramRun {
 protected:
  QHeaderView* heading() const { return window()->grid()->horizontalHeader(); }
};

}  // namespace

TEST_F(GridHeadingsRunTest, ADefaultCaptionLongerThanItsFieldsNameFitsItsColumn) {
  ASSERT_TRUE(startShowing({"JA1XYZ"}, Window::Exposed));
  QHeaderView* header = heading();
  const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  const struct {
    const char* field;
    const char* caption;
  } cases[] = {{"Origin", "LastOrigin"}, {"NoteSource", "NotesSource"}, {"SpotTime", "RcvdTime"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    const int f = SpotDatabaseModule::SpotFieldIndex(QLatin1String(c.field));
    ASSERT_GE(f, 0);
    EXPECT_EQ(header->model()->headerData(f, Qt::Horizontal).toString(), QLatin1String(c.caption));
    EXPECT_GE(header->sectionSize(f), header->fontMetrics().horizontalAdvance(QLatin1String(c.caption)) + margins);
  }
}

// The Mode column widened and placed so that only its first quarter is in
// sight at the grid's right edge: the caption is drawn in that quarter.
TEST_F(GridHeadingsRunTest, AColumnCutByTheGridsEdgeKeepsItsCaptionInThePartShown) {
  ASSERT_TRUE(startShowing({"JA1XYZ"}, Window::Exposed));
  QHeaderView* header = heading();
  const int mode = SpotDatabaseModule::SpotFieldIndex(QLatin1String("Mode"));
  ASSERT_GE(mode, 0);
  ASSERT_FALSE(header->isSectionHidden(mode));
  constexpr int kWidth = 240, kShown = kWidth / 4;
  header->resizeSection(mode, kWidth);
  int before = -1;
  for (int v = header->visualIndex(mode) - 1; v >= 0 && before < 0; --v)
    if (!header->isSectionHidden(header->logicalIndex(v))) before = header->logicalIndex(v);
  ASSERT_GE(before, 0) << "Mode is the first column";
  const int edge = header->viewport()->width();
  const int widened = header->sectionSize(before) + edge - kShown - header->sectionViewportPosition(mode);
  ASSERT_GT(widened, 0);
  header->resizeSection(before, widened);
  ASSERT_EQ(header->sectionViewportPosition(mode), edge - kShown);
  const QImage drawn = header->viewport()->grab().toImage();
  int ink = 0;
  for (int y = 2; y < drawn.height() - 2; ++y)
    for (int x = edge - kShown + 4; x < edge - 4; ++x)
      if (qGray(drawn.pixel(x, y)) < 110) ++ink;
  EXPECT_GT(ink, 0) << "no caption in the part of Mode shown";
}

// Scrolled a column at a time right across the grid and back, the headings on
// the screen are at each step what they are when drawn anew: no caption is
// left half moved with the pixels the scroll shifted, or blank.
TEST_F(GridHeadingsRunTest, TheHeadingsOnTheScreenAreWholeAfterEachScroll) {
  // The screen read back is the window's own store of pixels, which the
  // scroll moves, only where the display is the program's alone.
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) GTEST_SKIP() << "needs the offscreen display";
  ASSERT_TRUE(startShowing({"JA1XYZ"}, Window::Exposed));
  QTableView* grid = window()->grid();
  QHeaderView* header = heading();
  QScrollBar* bar = grid->horizontalScrollBar();
  ASSERT_GT(bar->maximum(), 2) << "the grid has columns out of sight";
  const auto onScreen = [&] {
    const QPoint at = header->viewport()->mapTo(window(), QPoint(0, 0));
    return window()->screen()->grabWindow(window()->winId(), at.x(), at.y(), header->viewport()->width(),
                                          header->viewport()->height()).toImage().convertToFormat(QImage::Format_RGB32);
  };
  const auto drawnAnew = [&] { return header->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); };
  QList<int> steps;
  for (int v = 1; v <= bar->maximum(); ++v) steps << v;
  for (int v = bar->maximum() - 1; v >= 0; --v) steps << v;
  int spoiled = 0;
  for (const int v : steps) {
    bar->setValue(v);
    QTest::qWait(30);
    if (onScreen() != drawnAnew()) ++spoiled;
  }
  EXPECT_EQ(spoiled, 0) << "of " << steps.size() << " scroll steps";
}
