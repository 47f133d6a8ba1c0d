#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

// Window placement: windows reopen where the operator left them, kept on the
// visible screen. Positions and sizes are stored in twips (1440 to the inch).
namespace Common {

enum class WindowState : int { Normal = 0, Minimized = 1, Maximized = 2 };

// What placement needs of a window; the windows' adapter implements it over a QWidget.
class PlacedWindow {
 public:
  virtual ~PlacedWindow() = default;
  virtual QString name() const = 0;
  virtual QRect twips() const = 0;  // left, top, width, height
  // While minimized or maximized, the rectangle the window had when it was last
  // normal, read without restoring it; otherwise twips().
  virtual QRect normalTwips() const = 0;
  virtual void setLeft(int twips) = 0;
  virtual void setTop(int twips) = 0;
  virtual void setWidth(int twips) = 0;
  virtual void setHeight(int twips) = 0;
  virtual WindowState state() const = 0;
  virtual void setState(WindowState state) = 0;
  // The state stored for it: a window minimized only as it went with the
  // main window keeps the one it had, and opens so at the next start.
  virtual WindowState stateToKeep() const = 0;
  virtual bool sizable() const = 0;
  virtual bool visible() const = 0;
  virtual double dpiX() const = 0;  // logical pixels per inch of the window's display
  virtual double dpiY() const = 0;
  // The window has no stored place: it opens where the program opens new
  // windows (WindowOpenings) as it first shows, or at once when it shows
  // already, unless it is placed again before; once opened so it keeps its
  // place for the rest of the run.
  virtual void openWhereNew() = 0;
  // It has no place of its own yet: it opens where new windows do once it shows.
  virtual bool waitingToOpen() const = 0;
  // It has been shown in this run (it may be hidden again now). One that was
  // not keeps the place stored for it: where it stands unshown is no place
  // the operator gave it.
  virtual bool shownThisRun() const = 0;
};

// The desktop as placement sees it: the primary display's size in twips and
// every monitor's rectangle in desktop pixels.
struct ScreenLayout {
  int widthTwips = 0;
  int heightTwips = 0;
  std::vector<QRect> monitors;
  std::vector<QRect> available = {};  // each monitor less its panels; the monitors when empty
};

// By default the screens of the running GUI application.
void SetScreenLayoutSource(std::function<ScreenLayout()> source);
ScreenLayout CurrentScreenLayout();

void LoadDualMonitorSetting();
void SetDualMonitor(bool on);
bool GetDualMonitor();

std::int32_t ReasonableLeft(std::int32_t left);
std::int32_t ReasonableTop(std::int32_t top);
std::int32_t ReasonableWidth(std::int32_t width);
std::int32_t ReasonableHeight(std::int32_t height);

void ResetRestorePoint();
QPoint GetRestorePoint();

// A window with neither edge stored keeps its size and state rules and opens where new windows do.
void RestoreWindowPosition(PlacedWindow& window);

// Where a window's frame (in desktop pixels) goes so that its title bar can be
// grabbed: where it is when a screen holds the frame's top edge and enough of
// its width, else moved onto the nearest screen, the whole frame on it where it fits.
QPoint TitleBarOnScreen(const QRect& frame, const std::vector<QRect>& screens);
// Moves the window so, on the screens there are now; one that can be resized is
// made no larger than the largest screen unless several monitors are in use.
void KeepTitleBarOnScreen(PlacedWindow& window);
void SaveWindowPosition(PlacedWindow& window);
void SaveTooltipSetting(bool show);

void SetGlobalMemoryUsageCheckpoint();
QString GetGlobalMemoryUsageIncrement();

}  // namespace Common
