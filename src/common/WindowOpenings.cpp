#include "common/WindowOpenings.h"

#include "common/Seam.h"

#include <QStringList>

#include <algorithm>

namespace Common {

namespace {

Seam<WindowOpenings> seam("Common::SetWindowOpenings");
int openedSoFar = 0;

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

// The lengths of the stretches of the strip, across it or down it, that no
// window taken reaches into.
std::vector<int> freeRuns(const QRect& strip, const std::vector<QRect>& taken, bool across) {
  if (strip.isEmpty()) return {};
  std::vector<std::pair<int, int>> blocked;
  for (const QRect& t : taken)
    if (const QRect in = t & strip; !in.isEmpty())
      blocked.push_back(across ? std::pair{in.left(), in.right()} : std::pair{in.top(), in.bottom()});
  std::sort(blocked.begin(), blocked.end());
  std::vector<int> runs;
  int from = across ? strip.left() : strip.top();
  for (const auto& [first, last] : blocked) {
    if (first > from) runs.push_back(first - from);
    from = std::max(from, last + 1);
  }
  const int end = across ? strip.right() : strip.bottom();
  if (end >= from) runs.push_back(end + 1 - from);
  return runs;
}

// What a frame covers of the main window's parts that weigh more than a
// window open (its controls), each pixel by its weight; with no window open
// the cost of all it covers holds them already.
long long controlsCost(const QRect& r, const std::vector<CoveredPart>& parts) {
  int window = 0;
  for (const CoveredPart& p : parts)
    if (p.window) window = std::max(window, p.weight);
  if (window == 0) return 0;
  long long sum = 0;
  for (const CoveredPart& p : parts)
    if (!p.window && p.weight > window) sum += (long long)p.weight * overlap(r, p.rect);
  return sum;
}

}  // namespace

WindowOpenings& Openings() { return seam(); }
void SetWindowOpenings(WindowOpenings* given) {
  seam.set(given);
  openedSoFar = 0;
}
int OpeningsSoFar() { return openedSoFar; }
void CountOpening() { ++openedSoFar; }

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
                                const std::vector<QRect>& screens, const std::vector<QRect>& taken,
                                const std::vector<QRect>& keepClear) {
  if (screens.empty() || frame.isEmpty()) return std::nullopt;
  const QRect& s = screenOf(mainFrame, screens);
  // A free place starts at an edge: the screen's, the main window's, its controls' or a window's.
  std::vector<int> xs = {s.left(), s.right() + 1 - frame.width(), mainFrame.right() + 1,
                         mainFrame.left() - frame.width(), mainFrame.right() + 1 - frame.width(), controls.left()};
  std::vector<int> ys = {s.top(), s.bottom() + 1 - frame.height(), mainFrame.top(), mainFrame.bottom() + 1,
                         mainFrame.top() - frame.height(), controls.bottom() + 1};
  for (const QRect& k : keepClear) {
    xs.insert(xs.end(), {k.right() + 1, k.left() - frame.width()});
    ys.insert(ys.end(), {k.bottom() + 1, k.top() - frame.height()});
  }
  for (const QRect& t : taken) {
    xs.insert(xs.end(), {t.right() + 1, t.left() - frame.width(), t.left()});
    ys.insert(ys.end(), {t.bottom() + 1, t.top() - frame.height(), t.top()});
  }
  std::optional<QRect> best;
  const auto better = [&](const QRect& a, const QRect& b) {
    const int sa = sideOf(a, mainFrame), sb = sideOf(b, mainFrame);
    if (sa != sb) return sa < sb;
    if (a.top() != b.top()) return a.top() < b.top();
    // On the left nearest the main window; over the grid over its right-hand columns.
    return sa == 1 || sa == 4 ? a.left() > b.left() : a.left() < b.left();
  };
  for (int x : xs)
    for (int y : ys) {
      const QRect r(QPoint(x, y), frame);
      const auto covers = [&r](const QRect& t) { return t.intersects(r); };
      if (!s.contains(r) || r.intersects(controls) || std::any_of(keepClear.begin(), keepClear.end(), covers)) continue;
      if (std::any_of(taken.begin(), taken.end(), covers)) continue;
      if (!best || better(r, *best)) best = r;
    }
  if (!best) return std::nullopt;
  return best->topLeft();
}

QPoint ClearOf(const QRect& opener, const QRect& placed, const QRect& mainFrame, const std::vector<QRect>& screens,
               const std::vector<QRect>& taken) {
  if (screens.empty() || !placed.intersects(opener)) return placed.topLeft();
  const QRect& s = screenOf(mainFrame, screens);
  const QSize size = placed.size();
  const QPoint candidates[] = {
      {opener.right() + 1, placed.y()},
      {opener.left() - size.width(), placed.y()},
      {placed.x(), opener.top() - size.height()},
      {placed.x(), opener.bottom() + 1},
  };
  std::optional<QPoint> overOthers;
  for (const QPoint& c : candidates) {
    const QRect r(onScreen(s, size, c.x(), c.y()), size);
    if (!s.contains(r) || r.intersects(opener)) continue;
    if (std::none_of(taken.begin(), taken.end(), [&](const QRect& t) { return t.intersects(r); })) return r.topLeft();
    if (!overOthers) overOthers = r.topLeft();
  }
  return overOthers.value_or(placed.topLeft());
}

QPoint LeastCoveringPlace(const QRect& mainFrame, const QRect& room, const QSize& frame, const std::vector<QRect>& screens,
                          const std::vector<CoveredPart>& parts, int step) {
  if (screens.empty()) return room.topLeft();
  const QRect& s = screenOf(mainFrame, screens);
  const QPoint wanted = onScreen(s, frame, room.right() + 1 - frame.width(), room.top());
  const auto cost = [&](const QRect& r) {
    long long sum = 0;
    for (const CoveredPart& p : parts) sum += (long long)p.weight * overlap(r, p.rect);
    return sum;
  };
  // The least covering place starts at an edge: the screen's or a part's.
  std::vector<int> xs = {wanted.x(), s.left(), s.right() + 1 - frame.width()};
  std::vector<int> ys = {wanted.y(), s.top(), s.bottom() + 1 - frame.height()};
  for (const CoveredPart& p : parts) {
    xs.insert(xs.end(), {p.rect.left() - frame.width(), p.rect.right() + 1});
    ys.insert(ys.end(), {p.rect.top() - frame.height(), p.rect.bottom() + 1});
  }
  QPoint best = wanted;
  long long least = cost(QRect(wanted, frame));
  int nearest = 0;
  for (int x : xs)
    for (int y : ys) {
      const QPoint at = onScreen(s, frame, x, y);
      // Beside the main window there was no free place: a place there covers other windows.
      if (!QRect(at, frame).intersects(room)) continue;
      const long long c = cost(QRect(at, frame));
      const int away = (at - wanted).manhattanLength();
      if (c < least || (c == least && away < nearest)) {
        best = at;
        least = c;
        nearest = away;
      }
    }
  // The steps go down as far as the room lets them, and to the left, or to
  // the right where that covers less.
  const auto [down, across] = stepOf(step);
  const int y = best.y() + std::min(down, std::max(0, room.bottom() - (best.y() + frame.height() - 1)));
  const QPoint left = onScreen(s, frame, best.x() - across, y), right = onScreen(s, frame, best.x() + across, y);
  // To the right only the whole step, and over the main window still: one
  // held back by the screen's edge would lie on the last.
  const bool rightWhole = right.x() == best.x() + across && QRect(right, frame).intersects(room);
  const QPoint stepped = rightWhole && cost(QRect(right, frame)) < cost(QRect(left, frame)) ? right : left;
  // Of the step and the least covering place the one that covers less (the
  // windows open already among what it covers), but never where another
  // window lies, whose title bar it would hide, nor over more of the main
  // window's controls than that place: another window's title bar shown is
  // no reason to hide them.
  const auto onAnother = [&](const QPoint& at) {
    return std::any_of(parts.begin(), parts.end(), [&](const CoveredPart& p) { return p.window && p.rect.topLeft() == at; });
  };
  const long long controlsCovered = controlsCost(QRect(best, frame), parts);
  std::vector<QPoint> choices = {stepped, best};
  if (rightWhole && right != stepped) choices.push_back(right);
  std::optional<QPoint> chosen;
  for (const QPoint& c : choices)
    if (!onAnother(c) && controlsCost(QRect(c, frame), parts) <= controlsCovered &&
        (!chosen || cost(QRect(c, frame)) < cost(QRect(*chosen, frame))))
      chosen = c;
  if (chosen) return *chosen;
  // Else straight down, beyond the room if need be, where that shows the
  // title bar below and covers no more of the controls; else the step, on
  // another window too, where it covers no more of them; else that place.
  const QPoint lower = onScreen(s, frame, best.x(), best.y() + down);
  if (!onAnother(lower) && controlsCost(QRect(lower, frame), parts) <= controlsCovered) return lower;
  return controlsCost(QRect(stepped, frame), parts) <= controlsCovered ? stepped : best;
}

QSize FittingSize(const QRect& mainFrame, const QRect& controls, const QSize& frame, const QSize& smallest,
                  const std::vector<QRect>& screens, const std::vector<QRect>& taken, const QRect& room) {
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
  const auto fits = [&](const QSize& size) {
    return size.width() >= smallest.width() && size.height() >= smallest.height() && beside(size);
  };
  for (const QSize& side : sides)
    if (const QSize size = side.boundedTo(frame).boundedTo(s.size()); fits(size)) return size;
  // Windows there already leave room between them: as long along the side as
  // the widest such room, largest first.
  const QRect strips[] = {
      {QPoint(mainFrame.right() + 1, s.top()), s.bottomRight()},
      {s.topLeft(), QPoint(mainFrame.left() - 1, s.bottom())},
      {QPoint(s.left(), mainFrame.bottom() + 1), s.bottomRight()},
      {s.topLeft(), QPoint(s.right(), mainFrame.top() - 1)},
  };
  for (int side = 0; side < 4; ++side) {
    const bool across = side >= 2;  // the room runs along the main window's bottom or top edge
    std::vector<int> runs = freeRuns(strips[side], taken, across);
    std::sort(runs.rbegin(), runs.rend());
    for (int run : runs) {
      const QSize size = (across ? QSize(run, sides[side].height()) : QSize(sides[side].width(), run)).boundedTo(frame).boundedTo(s.size());
      if (fits(size)) return size;
    }
  }
  // Over the grid, below the controls rather than over them, and above those below it.
  const QSize over = room.isValid() ? room.size() : QSize(frame.width(), s.bottom() - controls.bottom());
  QSize size = frame;
  if (frame.height() > over.height() && over.height() >= smallest.height()) size.setHeight(over.height());
  if (frame.width() > over.width() && over.width() >= smallest.width()) size.setWidth(over.width());
  return size;
}

QPoint PlaceInRoom(const NewWindowRoom& room, const QSize& frame, const std::vector<QRect>& screens, int step) {
  if (const std::optional<QPoint> at = FreePlace(room.main, room.controls, frame, screens, room.others, room.keepClear))
    return *at;
  return LeastCoveringPlace(room.main, room.overGrid, frame, screens, room.parts, step);
}

namespace {

// "kind x y width height" and what follows, one to each ';'.
QString rectText(const char* kind, const QRect& r) {
  return QStringLiteral("%1 %2 %3 %4 %5").arg(QLatin1String(kind)).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

}  // namespace

QString RoomText(const NewWindowRoom& room) {
  QStringList items = {rectText("main", room.main), rectText("controls", room.controls), rectText("overgrid", room.overGrid)};
  for (const QRect& k : room.keepClear) items << rectText("clear", k);
  for (const CoveredPart& p : room.parts)
    items << rectText(p.window ? "window" : "part", p.rect) + QStringLiteral(" %1").arg(p.weight);
  for (const QRect& o : room.others) items << rectText("other", o);
  return items.join(u';');
}

std::optional<NewWindowRoom> RoomFromText(const QString& text) {
  NewWindowRoom room;
  int seen = 0;
  for (const QString& item : text.split(u';', Qt::SkipEmptyParts)) {
    const QStringList f = item.split(u' ', Qt::SkipEmptyParts);
    if (f.size() < 5) return std::nullopt;
    int n[6] = {};
    for (int i = 1; i < f.size() && i < 7; ++i) {
      bool ok = false;
      n[i - 1] = f[i].toInt(&ok);
      if (!ok) return std::nullopt;
    }
    const QRect r(n[0], n[1], n[2], n[3]);
    const QString& kind = f[0];
    const bool weighed = kind == QLatin1String("part") || kind == QLatin1String("window");
    if (f.size() != (weighed ? 6 : 5)) return std::nullopt;
    if (kind == QLatin1String("main")) room.main = r, seen |= 1;
    else if (kind == QLatin1String("controls")) room.controls = r, seen |= 2;
    else if (kind == QLatin1String("overgrid")) room.overGrid = r, seen |= 4;
    else if (kind == QLatin1String("clear")) room.keepClear.push_back(r);
    else if (kind == QLatin1String("other")) room.others.push_back(r);
    else if (weighed) room.parts.push_back({r, n[4], kind == QLatin1String("window")});
    else return std::nullopt;
  }
  if (seen != 7 || room.main.isEmpty()) return std::nullopt;
  return room;
}

}  // namespace Common
