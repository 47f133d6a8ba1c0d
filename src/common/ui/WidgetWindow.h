#pragma once

#include "common/WindowPlacement.h"

#include <QMargins>
#include <QString>

#include <optional>

class QWidget;

// Placement's view of a top-level QWidget: geometry in twips from the
// logical DPI of the widget's screen.
namespace Common {

class WidgetWindow final : public PlacedWindow {
 public:
  // Follows the widget's normal frame, and whether it shows, from now on
  // (see normalTwips and shownThisRun).
  explicit WidgetWindow(QWidget* widget);

  QString name() const override;
  QRect twips() const override;
  QRect normalTwips() const override;
  void setLeft(int twips) override;
  void setTop(int twips) override;
  void setWidth(int twips) override;
  void setHeight(int twips) override;
  WindowState state() const override;
  void setState(WindowState state) override;
  WindowState stateToKeep() const override;
  bool sizable() const override;
  bool visible() const override;
  double dpiX() const override;
  double dpiY() const override;
  void openWhereNew() override;
  bool waitingToOpen() const override;
  bool shownThisRun() const override;

 private:
  QRect toTwips(const QRect& pixels) const;
  int toPixelsX(int twips) const;
  int toPixelsY(int twips) const;
  QWidget* widget_;
};

// The frame the window system draws around the window: its own once it is
// framed, else the one last seen on any window (none before the first).
QMargins FrameMargins(const QWidget* widget);
// The window's frame in desktop pixels, where a placement still waiting for
// the window system puts it; and its client area inside that frame, a title
// bar's height below its top while no frame has been seen yet.
QRect IntendedFrame(const QWidget* widget);
QRect IntendedClientArea(const QWidget* widget);
// The frame the window had when it was last normal (neither minimized nor
// maximized), in desktop pixels; its intended frame when it has not been shown so.
QRect LastNormalFrame(const QWidget* widget);

// Puts the window's frame's top left corner at that desktop pixel, wherever
// the window system has it now; again once it has framed the window.
void PlaceFrameAt(QWidget* widget, const QPoint& at);
// The same with the frame's size as well.
void PlaceFrame(QWidget* widget, const QRect& frame);

// Puts the window's frame, at the size the window will show at, in the middle
// of its screen's free area: for a window that stands on its own, such as a
// first run's question, which a window it is asked over (hidden, say) would
// otherwise place.
void CentreOnScreen(QWidget* widget);

// The window opens where the program opens new windows (Common::Openings)
// as it first shows, or at once when it shows already, unless it is placed
// before; a window opened so before keeps the place it has.
void OpenWhereNew(QWidget* widget);
// Opened where new windows open, the window is made no narrower than this
// (its client area's width) to fit the room beside the main window, where
// the screen has room as wide clear of the other windows.
void SetLeastOpeningWidth(QWidget* widget, int width);
// The frame's least size: its controls'.
QSize LeastFrame(const QWidget* widget);
// The frame's least size for a window opened so: its controls' least size, or that width.
QSize LeastOpeningFrame(const QWidget* widget);
// Whether the window, shown, is being placed where the program opens new
// windows: it has no place of its own yet.
bool OpeningWhereNew(const QWidget* widget);
// A window the program never places where new windows open (its main window)
// keeps its designed place, shown or not, and stores it as its own.
void KeepOwnPlace(QWidget* widget);

void RestoreWindowPosition(QWidget* widget);
void SaveWindowPosition(QWidget* widget);

// Restores a minimised window, or raises and activates it.
void ActivateWindow(QWidget* widget);
void MakeTopMostZOrder(QWidget* widget);
void MakeNormalZOrder(QWidget* widget);

// Shows messages in modal boxes titled with the program's name, and notices
// in modal boxes that nothing waits for.
void InstallMessageBoxHandler();

// Asks the operator for one line of text in a modal box ("InputBox") over the
// parent; nothing when cancelled.
std::optional<QString> AskText(QWidget* parent, const QString& prompt, const QString& title);

}  // namespace Common
