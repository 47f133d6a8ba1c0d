#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>

#include <vector>

class QEvent;
class QWidget;

namespace Common {

// The program's windows follow the desktop's convention for the windows of an
// application: one kept out of the task bar belongs to the program (a
// utility window transient for the program's windows as a whole), so that it
// stays above the main window, whatever the operator clicks, and is
// minimized with it; one with a button in the task bar (a source window, as
// the operator chooses) is an ordinary window, which may go behind the main
// window and is found in the task bar. Where the desktop has no task bar (no
// panel takes room of the screen) a window that asks for a button belongs to
// the program too, as nothing else would find it again. A dialog made
// without a parent belongs to the program as well; windows made with a
// parent belong to that. The windows that belong to the program are
// minimized with the main window, or open so with one that opens minimized,
// and come back with it.
class OwnedWindows final : public QObject, public QAbstractNativeEventFilter {
 public:
  explicit OwnedWindows(QWidget& main);
  ~OwnedWindows() override;

  // The window asks for a button of its own in the task bar, or not; one
  // shown takes the change at once and stays shown.
  static void InTaskBar(QWidget* window, bool on);
  // The window is minimized only as it went with the main window: the state
  // it keeps is the one it had, and comes back in with the main window.
  static bool MinimizedWithTheMainWindow(const QWidget* window);
  // The window would go with the main window, were that minimized now.
  static bool GoesWithTheMainWindow(const QWidget* window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 private:
  void own(QWidget* window) const;
  void ownAgain() const;
  void followTheMainWindow();
  void followTheMainWindowSoon();
  void takeAlong(QWidget* window);
  void restackOnceBack();
  QWidget& main_;
  bool mainMapped_ = false;
  bool openedMinimized_ = false;  // the main window shown minimized, not yet restored
  std::vector<QPointer<QWidget>> withTheMainWindow_;  // minimized with it, to come back with it, lowest first
  std::vector<QPointer<QWidget>> untaken_;  // minimized before the window manager took them on
  std::vector<QPointer<QWidget>> restack_;  // brought back with it, to be stacked again as they were
};

}  // namespace Common
