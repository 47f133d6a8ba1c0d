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
  // Where the program's new windows open now, as text (RoomText), for a
  // program it starts whose window opens as one of them; empty for none.
  virtual QString roomText() { return {}; }
};

namespace Common {

// The openings given (common/Seam.h).
WindowOpenings& Openings();
// Given anew, the count of the windows opened so far starts again, as each
// main window begins its run's cascade at its first step.
void SetWindowOpenings(WindowOpenings* openings);
// The windows opened where new windows do so far in the run, and one more.
int OpeningsSoFar();
void CountOpening();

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
// clear of the other parts it keeps clear (the controls below the grid, the
// grid's key columns), side by side; none where there is no such room
// (LeastCoveringPlace or CascadeOverGrid then places it). Each place is as
// near the top of its side as there is room, and then as near the main
// window, or over the grid as far right as there is room.
std::optional<QPoint> FreePlace(const QRect& mainFrame, const QRect& controls, const QSize& frame,
                                const std::vector<QRect>& screens, const std::vector<QRect>& taken,
                                const std::vector<QRect>& keepClear = {});

// A part of the main window that a window opened over it would cover, and how
// much the operator would miss each of its pixels covered; or a window open
// already, each counted, so that a new window lands on as few of them as it
// can.
struct CoveredPart {
  QRect rect;
  int weight;
  bool window = false;
};

// Where the step-th window of a run that finds no free place opens: over the
// grid, where its frame covers the least of the main window's parts (and of
// the windows open, which took the room beside it), as near as it can be to
// the top right corner of the room over the grid's right-hand columns (room:
// between the controls above and below the grid), which covers none of the
// controls where the frame is no larger than the room; each step on from
// there a title bar's height lower, as far as the room lets it, and as far
// again to the left, or to the right where that covers less (OpeningPlace's
// steps), where the step covers no more than that place (the windows open
// among what it covers) or that place is another window's, and never where
// it covers more of the main window's controls than that place does. Wholly
// on the screen holding most of the main window where it is no larger.
QPoint LeastCoveringPlace(const QRect& mainFrame, const QRect& room, const QSize& frame, const std::vector<QRect>& screens,
                          const std::vector<CoveredPart>& parts, int step);

// Where the main window's program opens new windows: its main window's
// frame, the controls above its grid, the parts a window beside it keeps
// clear of (the controls below the grid, the grid's key columns), the room
// over the grid's right-hand columns, what a window over it covers, and the
// frames of the program's other windows open.
struct NewWindowRoom {
  QRect main, controls, overGrid;
  std::vector<QRect> keepClear;
  std::vector<CoveredPart> parts;
  std::vector<QRect> others;
};

// The step-th window of that frame size opens at the free place the room
// leaves (FreePlace), else where it covers the least (LeastCoveringPlace).
QPoint PlaceInRoom(const NewWindowRoom& room, const QSize& frame, const std::vector<QRect>& screens, int step);

// The environment variable that carries the room's text to a program started
// by the main window's program.
inline constexpr char kNewWindowRoomVariable[] = "HARNWICK_NEW_WINDOW_ROOM";

// The room as one line of text, and read back: none from text of another form.
QString RoomText(const NewWindowRoom& room);
std::optional<NewWindowRoom> RoomFromText(const QString& text);

// Where a window opened from controls (their frame, opener) opens when the
// place found for it (placed, its frame there) would cover them: at the same
// height to their right or left, else above or below them, wholly on the
// screen holding most of the main window and over none of the other windows
// open (taken) where there is such a place; where it was placed when it
// covers none of them, or no place is clear of them.
QPoint ClearOf(const QRect& opener, const QRect& placed, const QRect& mainFrame, const std::vector<QRect>& screens,
               const std::vector<QRect>& taken = {});

// The frame size, no larger than its own and no smaller than smallest, that
// a window which finds no free place beside the main window at its own size
// (FreePlace) opens with beside or below it, where a side has room for it at
// that size: as much of the room there as the frame would take (to its right
// first, then its left, below, above), or of the widest room the windows
// there leave between them along that side. Where no side has room, one too high
// or too wide for the room over the grid (room; without one, the room below
// the controls) is as high or as wide as that room, where it can be made so
// small; any other keeps its own size, as does one that fits beside as it is.
QSize FittingSize(const QRect& mainFrame, const QRect& controls, const QSize& frame, const QSize& smallest,
                  const std::vector<QRect>& screens, const std::vector<QRect>& taken, const QRect& room = {});

}  // namespace Common
