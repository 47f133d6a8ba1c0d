#include "common/ui/OwnedWindows.h"

#include <QApplication>
#include <QEvent>
#include <QWindowStateChangeEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

namespace Common {

namespace {

const char* const kInTaskBar = "inTaskBar";
OwnedWindows* current = nullptr;

// A panel of the desktop (a task bar among them) keeps room of the screen
// that windows are not maximized over.
bool desktopHasTaskBar(const QWidget* w) {
  const QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  return s && s->availableGeometry() != s->geometry();
}

bool ordinary(const QWidget* w) { return w->property(kInTaskBar).toBool() && desktopHasTaskBar(w); }

// The windows the program owns this way: its own top-level windows made
// without a parent, which the window system would otherwise take for
// applications of their own.
bool ownable(const QWidget* w, const QWidget* main) {
  const Qt::WindowType type = w->windowType();
  return w != main && w->isWindow() && !w->parentWidget() && (type == Qt::Window || type == Qt::Tool || type == Qt::Dialog);
}

// A dialog keeps its type, and has no button in the task bar.
Qt::WindowFlags wantedFlags(const QWidget* w) {
  if (w->windowType() == Qt::Dialog) return w->windowFlags();
  return (w->windowFlags() & ~Qt::WindowType_Mask) | (ordinary(w) ? Qt::Window : Qt::Tool);
}

// The mapped window is made transient for the root window, which window
// managers take as transient for the program's whole group (every window of
// the program, the main window among them): it stays above them and is
// minimized with the main window, yet minimized alone it takes none of them
// along, as one transient for the main window itself would. Qt names no such
// owner, so the X server is told it directly, after Qt's own mapping.
void belongToTheProgram(QWindow* window) {
#if QT_CONFIG(xcb)
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return;
  const xcb_screen_iterator_t first = xcb_setup_roots_iterator(xcb_get_setup(connection));
  if (!first.data) return;
  const xcb_window_t root = first.data->root;
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), XCB_ATOM_WM_TRANSIENT_FOR,
                      XCB_ATOM_WINDOW, 32, 1, &root);
  xcb_flush(connection);
#else
  (void)window;
#endif
}

}  // namespace

OwnedWindows::OwnedWindows(QWidget& main) : main_(main) {
  current = this;
  qApp->installEventFilter(this);
  // A panel that comes or goes: the windows that ask for the task bar follow.
  const auto follow = [this](QScreen* s) {
    connect(s, &QScreen::availableGeometryChanged, this, [this] { ownAgain(); });
  };
  for (QScreen* s : QGuiApplication::screens()) follow(s);
  connect(qApp, &QGuiApplication::screenAdded, this, follow);
}

OwnedWindows::~OwnedWindows() {
  qApp->removeEventFilter(this);
  if (current == this) current = nullptr;
}

void OwnedWindows::InTaskBar(QWidget* window, bool on) {
  window->setProperty(kInTaskBar, on);
  // A hidden window takes its type at once, and its owner as it shows.
  if (!window->isVisible() && !window->parentWidget() && window->windowType() != Qt::Dialog &&
      wantedFlags(window) != window->windowFlags())
    window->setWindowFlags(wantedFlags(window));
  if (current) current->ownAgain();
}

bool OwnedWindows::eventFilter(QObject* watched, QEvent* event) {
  // The main window mapped after windows of the program that belong to it (a
  // source window at the start): the window manager stacks the new window
  // on top, they go above it again.
  if (!mainMapped_ && event->type() == QEvent::Expose && watched == main_.windowHandle() && main_.windowHandle()->isExposed()) {
    mainMapped_ = true;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed() && ownable(w, &main_) &&
          (w->windowType() == Qt::Dialog || !ordinary(w)))
        w->raise();  // a minimized one stays as it is
  }
  // A window shown minimized takes its owner once restored: the window
  // manager restores a window of the program's group with the main window.
  if (event->type() == QEvent::WindowStateChange && watched->isWidgetType()) {
    auto* w = static_cast<QWidget*>(watched);
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    if ((change->oldState() & Qt::WindowMinimized) && !w->isMinimized() && ownable(w, &main_)) own(w);
  }
  if (event->type() != QEvent::Show || event->spontaneous() || !watched->isWidgetType()) return false;
  auto* w = static_cast<QWidget*>(watched);
  if (ownable(w, &main_)) own(w);
  return false;
}

// As the window shows, before the window system maps it, its type; once Qt
// has mapped it, its owner.
void OwnedWindows::own(QWidget* w) const {
  QWindow* native = w->windowHandle();
  if (!native) return;
  const Qt::WindowFlags flags = wantedFlags(w);
  if (flags != w->windowFlags()) {
    w->overrideWindowFlags(flags);
    native->setFlags(flags);
  }
  if (w->windowType() == Qt::Dialog || !ordinary(w))
    QTimer::singleShot(0, native, [native] {
      if (native->isVisible() && !(native->windowStates() & Qt::WindowMinimized)) belongToTheProgram(native);
    });
}

// A window shown already takes a change of type as it maps again; a dialog
// stays as it was shown, as hiding one would end it.
void OwnedWindows::ownAgain() const {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || !ownable(w, &main_) || w->windowType() == Qt::Dialog || wantedFlags(w) == w->windowFlags()) continue;
    const bool minimized = w->isMinimized();
    w->hide();
    w->show();  // owned again as it shows
    if (minimized) w->showMinimized();
  }
}

}  // namespace Common
