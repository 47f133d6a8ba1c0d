#include "common/WindowOpenings.h"

#include "common/Seam.h"

#include <algorithm>

namespace Common {

namespace {

Seam<WindowOpenings> seam("Common::SetWindowOpenings");

constexpr int kStep = 24;  // a title bar's height: each window's title shows below the last one's
constexpr int kStepsToARound = 8;
constexpr int kRounds = 4;  // each round starts two steps right of the last

int overlap(const QRect& a, const QRect& b) {
  const QRect both = a & b;
  return both.isEmpty() ? 0 : both.width() * both.height();
}

const QRect& screenOf(const QRect& mainFrame, const std::vector<QRect>& screens) {
  const QRect* screen = &screens.front();
  for (const QRect& s : screens)
    if (overlap(s, mainFrame) > overlap(*screen, mainFrame)) screen = &s;
  return *screen;
}

// The side of the main window a frame lies on, nearest first; 4 for one that overlaps it.
int sideOf(const QRect& frame, const QRect& main) {
  if (frame.left() > main.right()) return 0;
  if (frame.right() < main.left()) return 1;
  if (frame.top() > main.bottom()) return 2;
  if (frame.bottom() < main.top()) return 3;
  return 4;
}

// How far the step-th window lies down and across from the first.
struct Step {
  int down, across;
};
Step stepOf(int step) {
  const int down = (step % kStepsToARound) * kStep;
  return {down, down + (step / kStepsToARound % kRounds) * 2 * kStep};
}

// The nearest top left corner that keeps the frame on the screen.
QPoint onScreen(const QRect& s, const QSize& frame, int x, int y) {
  return QPoint(std::clamp(x, s.left(), std::max(s.left(), s.right() + 1 - frame.width())),
                std::clamp(y, s.top(), std::max(s.top(), s.bottom() + 1 - frame.height())));
}

}  // namespace

WindowOpenings& Openings() { return seam(); }
void SetWindowOpenings(WindowOpenings* given) { seam.set(given); }

QPoint OpeningPlace(const QRect& mainFrame, const QRect& controls, const QSize& frame, const std::vector<QRect>& screens,
                    int step) {
  if (screens.empty()) return controls.bottomLeft() + QPoint(0, 1);
  const QRect& s = screenOf(mainFrame, screens);
  const auto [down, across] = stepOf(step);
  // Beside the main window, no nearer to it than its edge however far the steps go.
  const int right = s.right() - mainFrame.right() - frame.width();
  if (right >= 0) return onScreen(s, frame, mainFrame.right() + 1 + std::min(across, right), mainFrame.top() + down);
  const int left = mainFrame.left() - s.left() - frame.width();
  if (left >= 0) return onScreen(s, frame, mainFrame.left() - frame.width() - std::min(across, left), mainFrame.top() + down);
  return CascadeOverGrid(mainFrame, controls, frame, screens, step);
}

QPoint CascadeOverGrid(const QRect& mainFrame, const QRect& controls, const QSize& frame, const std::vector<QRect>& screens,
                       int step) {
  if (screens.empty()) return controls.bottomLeft() + QPoint(0, 1);
  const auto [down, across] = stepOf(step);
  return onScreen(screenOf(mainFrame, screens), frame, controls.left() + across, controls.bottom() + 1 + down);
}

std::optional<QPoint> FreePlace(const QRect& mainFrame, const QRect& controls, const QSize& frame,
                                const std::vector<QRect>& screens, const std::vector<QRect>& taken) {
  if (screens.empty() || frame.isEmpty()) return std::nullopt;
  const QRect& s = screenOf(mainFrame, screens);
  // A free place starts at an edge: the screen's, the main window's, its controls' or a window's.
  std::vector<int> xs = {s.left(), s.right() + 1 - frame.width(), mainFrame.right() + 1,
                         mainFrame.left() - frame.width(), controls.left()};
  std::vector<int> ys = {s.top(), s.bottom() + 1 - frame.height(), mainFrame.top(), mainFrame.bottom() + 1,
                         mainFrame.top() - frame.height(), controls.bottom() + 1};
  for (const QRect& t : taken) {
    xs.insert(xs.end(), {t.right() + 1, t.left() - frame.width(), t.left()});
    ys.insert(ys.end(), {t.bottom() + 1, t.top() - frame.height(), t.top()});
  }
  std::optional<QRect> best;
  const auto better = [&](const QRect& a, const QRect& b) {
    const int sa = sideOf(a, mainFrame), sb = sideOf(b, mainFrame);
    if (sa != sb) return sa < sb;
    if (a.top() != b.top()) return a.top() < b.top();
    return sa == 1 ? a.left() > b.left() : a.left() < b.left();  // on the left, nearest the main window
  };
  for (int x : xs)
    for (int y : ys) {
      const QRect r(QPoint(x, y), frame);
      if (!s.contains(r) || r.intersects(controls)) continue;
      if (std::any_of(taken.begin(), taken.end(), [&](const QRect& t) { return t.intersects(r); })) continue;
      if (!best || better(r, *best)) best = r;
    }
  if (!best) return std::nullopt;
  return best->topLeft();
}

QPoint ClearOf(const QRect& opener, const QRect& placed, const QRect& mainFrame, const std::vector<QRect>& screens) {
  if (screens.empty() || !placed.intersects(opener)) return placed.topLeft();
  const QRect& s = screenOf(mainFrame, screens);
  const QSize size = placed.size();
  const QPoint candidates[] = {
      {opener.right() + 1, placed.y()},
      {opener.left() - size.width(), placed.y()},
      {placed.x(), opener.top() - size.height()},
      {placed.x(), opener.bottom() + 1},
  };
  for (const QPoint& c : candidates) {
    const QRect r(onScreen(s, size, c.x(), c.y()), size);
    if (s.contains(r) && !r.intersects(opener)) return r.topLeft();
  }
  return placed.topLeft();
}

QSize FittingSize(const QRect& mainFrame, const QRect& controls, const QSize& frame, const QSize& smallest,
                  const std::vector<QRect>& screens, const std::vector<QRect>& taken) {
  if (screens.empty()) return frame;
  const auto beside = [&](const QSize& size) {
    const std::optional<QPoint> at = FreePlace(mainFrame, controls, size, screens, taken);
    return at && sideOf(QRect(*at, size), mainFrame) < 4;
  };
  if (beside(frame)) return frame;
  const QRect& s = screenOf(mainFrame, screens);
  const QSize sides[] = {
      {s.right() - mainFrame.right(), frame.height()},
      {mainFrame.left() - s.left(), frame.height()},
      {frame.width(), s.bottom() - mainFrame.bottom()},
      {frame.width(), mainFrame.top() - s.top()},
  };
  for (const QSize& side : sides) {
    const QSize size = side.boundedTo(frame).boundedTo(s.size());
    if (size.width() >= smallest.width() && size.height() >= smallest.height() && beside(size)) return size;
  }
  // Over the grid, below the controls rather than over them.
  const int below = s.bottom() - controls.bottom();
  if (frame.height() > below && below >= smallest.height()) return {frame.width(), below};
  return frame;
}

}  // namespace Common
