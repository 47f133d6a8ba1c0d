#include "common/ui/OwnedWindows.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWindowStateChangeEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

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

// One of the windows that stay with the program: every dialog, and each window kept out of the task bar.
bool belongs(const QWidget* w) { return w->windowType() == Qt::Dialog || !ordinary(w); }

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

#if QT_CONFIG(xcb)
xcb_connection_t* xConnection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

std::optional<xcb_window_t> rootWindow(xcb_connection_t* connection) {
  const xcb_screen_iterator_t first = xcb_setup_roots_iterator(xcb_get_setup(connection));
  if (!first.data) return std::nullopt;
  return first.data->root;
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* r =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name), nullptr);
  const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(r);
  return a;
}

xcb_atom_t wmStateAtom(xcb_connection_t* connection) {
  static const xcb_atom_t a = atom(connection, "WM_STATE");
  return a;
}

// The state the window manager gives the window in its WM_STATE (1 normal,
// 3 iconic); none while it does not manage the window.
std::optional<std::uint32_t> wmState(xcb_connection_t* connection, xcb_window_t window) {
  const xcb_atom_t state = wmStateAtom(connection);
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, state, state, 0, 2), nullptr);
  std::optional<std::uint32_t> found;
  if (reply && xcb_get_property_value_length(reply) >= 4) found = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
  std::free(reply);
  return found;
}

// The window asks to start iconic in its window manager hints, which the
// window manager reads as it takes the window on.
void startIconic(xcb_connection_t* connection, xcb_window_t window) {
  constexpr std::uint32_t kStateHint = 1u << 1;
  constexpr std::uint32_t kIconicState = 3;
  constexpr int kFields = 9;
  std::array<std::uint32_t, kFields> hints{};
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, kFields), nullptr);
  if (reply) {
    const int fields = std::min(kFields, xcb_get_property_value_length(reply) / 4);
    std::memcpy(hints.data(), xcb_get_property_value(reply), std::size_t(std::max(0, fields)) * 4);
    std::free(reply);
  }
  hints[0] |= kStateHint;
  hints[2] = kIconicState;
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, kFields,
                      hints.data());
}

// The windows the window manager manages, lowest first.
std::vector<xcb_window_t> stackingOrder(xcb_connection_t* connection, xcb_window_t root) {
  static const xcb_atom_t list = atom(connection, "_NET_CLIENT_LIST_STACKING");
  std::vector<xcb_window_t> order;
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(connection, xcb_get_property(connection, 0, root, list, XCB_ATOM_WINDOW, 0, 4096), nullptr);
  if (!reply) return order;
  const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
  order.assign(ids, ids + xcb_get_property_value_length(reply) / 4);
  std::free(reply);
  return order;
}

// The window's group in its window manager hints, given the new one; the
// group it had, none where it had no hints.
const char* const kProgramGroup = "programGroup";
std::optional<xcb_window_t> regroup(xcb_connection_t* connection, xcb_window_t window, xcb_window_t group) {
  constexpr std::uint32_t kWindowGroupHint = 1u << 6;
  constexpr int kFields = 9, kGroup = 8;
  std::array<std::uint32_t, kFields> hints{};
  const xcb_get_property_cookie_t asked =
      xcb_get_property(connection, 0, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, kFields);
  xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, asked, nullptr);
  if (!reply) return std::nullopt;
  const int fields = std::min(kFields, xcb_get_property_value_length(reply) / 4);
  std::memcpy(hints.data(), xcb_get_property_value(reply), std::size_t(std::max(0, fields)) * 4);
  std::free(reply);
  if (fields < kFields || !(hints[0] & kWindowGroupHint)) return std::nullopt;
  const xcb_window_t was = hints[kGroup];
  hints[kGroup] = group;
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, kFields,
                      hints.data());
  return was;
}
#endif

// The mapped window is made transient for the root window, which window
// managers take as transient for the program's whole group (every window of
// the program, the main window among them): it stays above them, yet
// minimized alone it takes none of them along, as one transient for the main
// window itself would. Qt names no such owner, so the X server is told it
// directly, after Qt's own mapping. A window that left the group as it was
// minimized is back in it.
void belongToTheProgram(QWindow* window) {
#if QT_CONFIG(xcb)
  xcb_connection_t* connection = xConnection();
  const std::optional<xcb_window_t> root = connection ? rootWindow(connection) : std::nullopt;
  if (!root) return;
  const xcb_window_t id = xcb_window_t(window->winId());
  if (const QVariant group = window->property(kProgramGroup); group.isValid()) {
    regroup(connection, id, group.toUInt());
    window->setProperty(kProgramGroup, QVariant());
  }
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &*root);
  xcb_flush(connection);
#else
  (void)window;
#endif
}

// Minimized, the window leaves the program's group, a group of its own,
// until it is restored: the window manager restores the whole group with the
// main window, which would bring back a window the operator minimized on its
// own, and takes a utility window in a group for one of the group's even
// without an owner named.
void leaveTheProgram(QWindow* window) {
#if QT_CONFIG(xcb)
  xcb_connection_t* connection = xConnection();
  if (!connection || !window) return;
  const xcb_window_t id = xcb_window_t(window->winId());
  xcb_delete_property(connection, id, XCB_ATOM_WM_TRANSIENT_FOR);
  if (const std::optional<xcb_window_t> group = regroup(connection, id, id); group && *group != id)
    window->setProperty(kProgramGroup, uint(*group));
  xcb_flush(connection);
#else
  (void)window;
#endif
}

// Minimized or restored as the window manager does it for the operator, who
// finds it so: the window manager keeps a maximized window's state, which
// Qt would take off and put back around the change. A window about to be
// mapped (one Qt has not shown yet) is mapped minimized. True where the
// window manager has not taken the window on yet: one mapped a moment ago
// asks in its hints to start minimized, but the window manager may have read
// them already and drops the change of state of a window it does not manage.
bool minimize(QWidget* w, bool on) {
#if QT_CONFIG(xcb)
  xcb_connection_t* connection = xConnection();
  const std::optional<xcb_window_t> root = connection ? rootWindow(connection) : std::nullopt;
  if (root && w->windowHandle() && w->windowHandle()->isVisible()) {
    const xcb_window_t id = xcb_window_t(w->winId());
    bool untaken = false;
    if (!on) {
      xcb_map_window(connection, id);
    } else {
      untaken = !wmState(connection, id);
      if (untaken) startIconic(connection, id);
      static const xcb_atom_t changeState = atom(connection, "WM_CHANGE_STATE");
      xcb_client_message_event_t message{};
      message.response_type = XCB_CLIENT_MESSAGE;
      message.format = 32;
      message.window = id;
      message.type = changeState;
      message.data.data32[0] = 3;  // IconicState
      xcb_send_event(connection, 0, *root,
                     XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                     reinterpret_cast<const char*>(&message));
    }
    xcb_flush(connection);
    return untaken;
  }
  w->setWindowState(w->windowState().setFlag(Qt::WindowMinimized, on));
  return on && root;  // mapped minimized: the window manager's answer is still to come
#else
  w->setWindowState(w->windowState().setFlag(Qt::WindowMinimized, on));
  return false;
#endif
}

// Raised above the windows of its layer, as the operator's pager would ask:
// a window manager keeps a program from raising its own windows on its own.
void raiseAsTheOperator(QWidget* w) {
#if QT_CONFIG(xcb)
  xcb_connection_t* connection = xConnection();
  const std::optional<xcb_window_t> root = connection ? rootWindow(connection) : std::nullopt;
  if (!root || !w->windowHandle()) return w->raise();
  static const xcb_atom_t restack = atom(connection, "_NET_RESTACK_WINDOW");
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = xcb_window_t(w->winId());
  message.type = restack;
  message.data.data32[0] = 2;  // asked by a pager: the operator
  message.data.data32[1] = XCB_NONE;
  message.data.data32[2] = XCB_STACK_MODE_ABOVE;
  xcb_send_event(connection, 0, *root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection);
#else
  w->raise();
#endif
}

// Lowest first, as the window manager stacks them; those it does not list keep their order, lowest.
void sortByStacking(std::vector<QPointer<QWidget>>& windows) {
#if QT_CONFIG(xcb)
  xcb_connection_t* connection = xConnection();
  const std::optional<xcb_window_t> root = connection ? rootWindow(connection) : std::nullopt;
  if (!root) return;
  const std::vector<xcb_window_t> order = stackingOrder(connection, *root);
  const auto rank = [&order](const QPointer<QWidget>& w) {
    const auto at = w && w->windowHandle() ? std::find(order.begin(), order.end(), xcb_window_t(w->winId())) : order.end();
    return at == order.end() ? -1 : int(at - order.begin());
  };
  std::stable_sort(windows.begin(), windows.end(), [&](const auto& a, const auto& b) { return rank(a) < rank(b); });
#else
  (void)windows;
#endif
}

}  // namespace

OwnedWindows::OwnedWindows(QWidget& main) : main_(main) {
  current = this;
  qApp->installEventFilter(this);
  qApp->installNativeEventFilter(this);
  // A panel that comes or goes: the windows that ask for the task bar follow.
  const auto follow = [this](QScreen* s) {
    connect(s, &QScreen::availableGeometryChanged, this, [this] { ownAgain(); });
  };
  for (QScreen* s : QGuiApplication::screens()) follow(s);
  connect(qApp, &QGuiApplication::screenAdded, this, follow);
}

OwnedWindows::~OwnedWindows() {
  qApp->removeNativeEventFilter(this);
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
          belongs(w))
        w->raise();  // a minimized one stays as it is
  }
  if (event->type() == QEvent::WindowStateChange && watched->isWidgetType()) {
    auto* w = static_cast<QWidget*>(watched);
    const bool was = static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized;
    if (w == &main_ && was != w->isMinimized()) {
      if (!w->isMinimized()) openedMinimized_ = false;
      followTheMainWindowSoon();
    }
    // A window shown minimized takes its owner once restored: the window
    // manager restores a window of the program's group with the main window.
    else if (ownable(w, &main_) && was != w->isMinimized()) {
      if (!was) leaveTheProgram(w->windowHandle());
      else own(w);
      if (was) restackOnceBack();
    }
  }
  if (event->type() != QEvent::Show || event->spontaneous() || !watched->isWidgetType()) return false;
  auto* w = static_cast<QWidget*>(watched);
  // Shown minimized (at a start that restores it so), the main window takes
  // the windows shown before it along, and those its start shows after it.
  // One shown once the operator has had the main window back, as a command
  // asks, shows.
  if (w == &main_ && main_.isMinimized()) {
    openedMinimized_ = true;
    followTheMainWindowSoon();
  }
  if (!ownable(w, &main_)) return false;
  own(w);
  // Until the operator first restores a main window that opened minimized,
  // the windows its start opens go with it; those shown before it, while it
  // is to open minimized, are mapped minimized from the start.
  const bool toOpenMinimized = !main_.isVisible() && main_.isMinimized();
  if ((openedMinimized_ || toOpenMinimized) && main_.isMinimized() && belongs(w)) {
    withTheMainWindow_.push_back(w);
    takeAlong(w);
  }
  return false;
}

void OwnedWindows::takeAlong(QWidget* w) {
  if (minimize(w, true) && std::find(untaken_.begin(), untaken_.end(), w) == untaken_.end()) untaken_.push_back(w);
}

// The window manager tells in WM_STATE that it has taken a window on: one
// whose minimize it may have dropped before is asked again, once, if it
// mapped it normal while the main window is still minimized.
bool OwnedWindows::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
#if QT_CONFIG(xcb)
  if (untaken_.empty() || type != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
  const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
  xcb_connection_t* connection = xConnection();
  if (!connection || notify->atom != wmStateAtom(connection) || notify->state != XCB_PROPERTY_NEW_VALUE) return false;
  const auto found = std::find_if(untaken_.begin(), untaken_.end(), [notify](const QPointer<QWidget>& w) {
    return w && w->windowHandle() && xcb_window_t(w->winId()) == notify->window;
  });
  if (found == untaken_.end()) return false;
  const QPointer<QWidget> w = *found;
  untaken_.erase(found);
  // Once Qt has handled the change itself.
  QTimer::singleShot(0, this, [this, w] {
    if (!w || !w->isVisible() || !main_.isMinimized()) return;
    const bool taken = std::find(withTheMainWindow_.begin(), withTheMainWindow_.end(), w) != withTheMainWindow_.end();
    if (taken && wmState(xConnection(), xcb_window_t(w->winId())) == std::optional<std::uint32_t>(1)) minimize(w, true);
  });
#else
  (void)type;
  (void)message;
#endif
  return false;
}

// Once every window the main window brought back is back, they are stacked
// again as they were when it went: the window manager raises each it maps.
void OwnedWindows::restackOnceBack() {
  if (restack_.empty()) return;
  for (const QPointer<QWidget>& w : restack_)
    if (w && w->isVisible() && w->isMinimized()) return;
  QTimer::singleShot(0, this, [this] {
    for (const QPointer<QWidget>& w : std::exchange(restack_, {}))
      if (w && w->isVisible() && !w->isMinimized()) raiseAsTheOperator(w);
  });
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
  // One that belongs to one window of the program (a notice to the window it came from) stays with that.
  if (native->transientParent()) return;
  if (belongs(w))
    QTimer::singleShot(0, native, [native] {
      if (native->isVisible() && !(native->windowStates() & Qt::WindowMinimized) && !native->transientParent())
        belongToTheProgram(native);
    });
}

// Minimized, the main window takes the windows that belong to the program
// along; restored, it brings back those it took, each in the state it had.
// One the operator minimized before stays so.
void OwnedWindows::followTheMainWindow() {
  if (main_.isMinimized()) {
    std::vector<QPointer<QWidget>> going;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && !w->isMinimized() && ownable(w, &main_) && belongs(w)) going.push_back(w);
    // In the order they stand, so that they come back in it.
    sortByStacking(going);
    restack_.clear();
    for (const QPointer<QWidget>& w : going) {
      withTheMainWindow_.push_back(w);
      takeAlong(w);
    }
    return;
  }
  untaken_.clear();
  const std::vector<QPointer<QWidget>> taken = std::exchange(withTheMainWindow_, {});
  restack_.clear();
  for (const QPointer<QWidget>& w : taken)
    if (w && w->isVisible()) {
      restack_.push_back(w);
      minimize(w, false);
    }
  restackOnceBack();
}

// Once the main window's change has run its course: the window system
// would otherwise tell Qt nothing of the other windows' changes made within
// it, nor of the main window's next.
void OwnedWindows::followTheMainWindowSoon() {
  QTimer::singleShot(0, this, [this] { followTheMainWindow(); });
}

bool OwnedWindows::GoesWithTheMainWindow(const QWidget* window) {
  return current && current->main_.isVisible() && ownable(window, &current->main_) && belongs(window);
}

bool OwnedWindows::MinimizedWithTheMainWindow(const QWidget* window) {
  if (!current || !window->isMinimized()) return false;
  const std::vector<QPointer<QWidget>>& taken = current->withTheMainWindow_;
  return std::any_of(taken.begin(), taken.end(), [window](const QPointer<QWidget>& w) { return w == window; });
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
