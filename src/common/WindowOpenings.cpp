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

}  // namespace

WindowOpenings& Openings() { return seam(); }
void SetWindowOpenings(WindowOpenings* given) { seam.set(given); }

QPoint OpeningPlace(const QRect& mainFrame, const QRect& controls, const QSize& frame, const std::vector<QRect>& screens,
                    int step) {
  if (screens.empty()) return controls.bottomLeft() + QPoint(0, 1);
  const QRect* screen = &screens.front();
  for (const QRect& s : screens)
    if (overlap(s, mainFrame) > overlap(*screen, mainFrame)) screen = &s;
  const QRect& s = *screen;
  const int down = (step % kStepsToARound) * kStep;
  const int across = down + (step / kStepsToARound % kRounds) * 2 * kStep;
  const auto onScreen = [&](int x, int y) {
    return QPoint(std::clamp(x, s.left(), std::max(s.left(), s.right() + 1 - frame.width())),
                  std::clamp(y, s.top(), std::max(s.top(), s.bottom() + 1 - frame.height())));
  };
  // Beside the main window, no nearer to it than its edge however far the steps go.
  const int right = s.right() - mainFrame.right() - frame.width();
  if (right >= 0) return onScreen(mainFrame.right() + 1 + std::min(across, right), mainFrame.top() + down);
  const int left = mainFrame.left() - s.left() - frame.width();
  if (left >= 0) return onScreen(mainFrame.left() - frame.width() - std::min(across, left), mainFrame.top() + down);
  return onScreen(controls.left() + across, controls.bottom() + 1 + down);
}

}  // namespace Common
