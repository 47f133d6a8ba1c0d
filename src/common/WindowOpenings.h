#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>
#include <vector>

// Where a window that has no stored place opens (a first run, or a window
// never closed before): each program says where, so that a new window does
// not cover the controls of its main window. Desktop pixels throughout.
class WindowOpenings {
 public:
  virtual ~WindowOpenings() = default;
  // The top left corner of the frame of the window of that name and frame
  // size, the step-th window of the run so opened (from 0), asked as the
  // window first shows, and again with the same step once the window system
  // has framed it where the frame turned out other than it was guessed; none
  // keeps it where it was designed (the main window itself). Taken holds the
  // frames of the program's other windows shown (neither minimized nor hidden).
  virtual std::optional<QPoint> openingPlace(const QString& window, const QSize& frame, int step,
                                             const std::vector<QRect>& taken) = 0;
  // The frame size a window that can be made smaller, to no less than
  // smallest, opens with, asked before its place: its own by default.
  virtual QSize openingSize(const QString& window, const QSize& frame, const QSize& smallest,
                            const std::vector<QRect>& taken) {
    (void)window, (void)smallest, (void)taken;
    return frame;
  }
};

namespace Common {

// The openings given (common/Seam.h).
WindowOpenings& Openings();
void SetWindowOpenings(WindowOpenings* openings);

// Where the step-th window of a run with that frame size opens by a main
// window (its frame, and the rectangle of the controls above its grid): to
// the right or the left of it where its screen has room for the whole frame,
// else over it, below its controls. Each step lies a title bar's height on
// from the last, eight steps to a round, each round starting two steps right
// of the last (four rounds, then again); the frame lies wholly on the
// screen holding most of the main window, or at its top left corner where
// it is larger, its title bar in reach.
QPoint OpeningPlace(const QRect& mainFrame, const QRect& controls, const QSize& frame, const std::vector<QRect>& screens,
                    int step);

// OpeningPlace's steps over the main window below its controls, whatever room
// the screen has beside it: for a window that found no free place, which a
// cascade beside the main window would put over the windows there.
QPoint CascadeOverGrid(const QRect& mainFrame, const QRect& controls, const QSize& frame, const std::vector<QRect>& screens,
                       int step);

// Where a window with that frame size opens beside the windows open already
// (their frames, taken), covering none of them: beside or below the main
// window where its screen has room for the whole frame (to its right first,
// then to its left, below, above), else over its grid below its controls,
// side by side; none where there is no such room (CascadeOverGrid then
// places it). Each place is as near the top, and then the left, of its
// side as there is room.
std::optional<QPoint> FreePlace(const QRect& mainFrame, const QRect& controls, const QSize& frame,
                                const std::vector<QRect>& screens, const std::vector<QRect>& taken);

// Where a window opened from controls (their frame, opener) opens when the
// place found for it (placed, its frame there) would cover them: at the same
// height to their right or left, else above or below them, wholly on the
// screen holding most of the main window; where it was placed when it covers
// none of them, or no place is clear of them.
QPoint ClearOf(const QRect& opener, const QRect& placed, const QRect& mainFrame, const std::vector<QRect>& screens);

// The frame size, no larger than its own and no smaller than smallest, that
// a window which finds no free place beside the main window at its own size
// (FreePlace) opens with beside or below it, where a side has room for it at
// that size: as much of the room there as the frame would take (to its right
// first, then its left, below, above). Where no side has room, one too high
// for the room below the controls is as high as that room; any other keeps
// its own size, as does one that fits beside as it is.
QSize FittingSize(const QRect& mainFrame, const QRect& controls, const QSize& frame, const QSize& smallest,
                  const std::vector<QRect>& screens, const std::vector<QRect>& taken);

}  // namespace Common
