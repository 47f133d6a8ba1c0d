#include "common/ui/DDECommonWindows.h"

#include "common/ErrorNumbers.h"
#include "common/ui/OwnedWindows.h"

#include <QApplication>
#include <QWidget>

namespace DDECommon {

void Activate(QWidget* window) {
  Common::Trap("DDECommon.Activate", [&] {
    if (!window) Common::Raise(Common::kObjectVariableNotSet);
    window->setWindowState(window->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    window->raise();
    if (window->isVisible()) window->activateWindow();
  });
}

void Iconify() {
  Common::Trap("DDECommon.Iconify", [] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      // The program's windows and dialogs; menus, tool tips and the like are no windows of their own.
      const Qt::WindowType type = w->windowType();
      // Tool: a source window kept out of the task bar.
      if ((type != Qt::Window && type != Qt::Dialog && type != Qt::Tool) || !w->isVisible()) continue;
      // A window that belongs to the program goes with the main window, and
      // so comes back with it, rather than as one minimized on its own.
      if (Common::OwnedWindows::GoesWithTheMainWindow(w)) continue;
      w->setWindowState(w->windowState() | Qt::WindowMinimized);
    }
  });
}

}  // namespace DDECommon
