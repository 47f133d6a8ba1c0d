#include "common/ui/WidgetWindow.h"

#include "common/MessageBox.h"
#include "common/UnbrokenPaths.h"
#include "common/WindowOpenings.h"
#include "common/ui/OwnedWindows.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QGridLayout>
#include <QInputDialog>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace Common {

namespace {

int toTwips(int pixels, double dpi) { return int(std::nearbyint(pixels * 1440.0 / dpi)); }

// The frame the window system draws around a top-level window is known only
// once the window is shown; until then a frame size cannot be split into the
// frame and the client area. The margins last seen on any window stand in
// until the window's own are known.
QMargins& lastSeenMargins() {
  static QMargins m;
  return m;
}

// The window as the window system has it now. On X11 a widget keeps the
// frame it learnt at its last move or resize, which may be one the window
// manager was still building when the window was mapped; its native window
// asks again once the window manager has said what the frame is.
const QWindow* shownNative(const QWidget* w) {
  static const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
  return x11 && w->isVisible() ? w->windowHandle() : nullptr;
}
QRect frameOf(const QWidget* w) {
  const QWindow* native = shownNative(w);
  return native ? native->frameGeometry() : w->frameGeometry();
}
QRect clientOf(const QWidget* w) {
  const QWindow* native = shownNative(w);
  return native ? native->geometry() : w->geometry();
}

// A frame being built (the window manager's frame still smaller than the
// window, say) is not yet the window's frame.
std::optional<QMargins> knownMargins(const QWidget* w) {
  if (w->windowFlags() & Qt::FramelessWindowHint) return QMargins();
  const QRect f = frameOf(w), c = clientOf(w);
  if (f == c || !f.contains(c)) return std::nullopt;
  const QMargins m(c.left() - f.left(), c.top() - f.top(), f.right() - c.right(), f.bottom() - c.bottom());
  constexpr int kLargestEdge = 100;
  if (std::max({m.left(), m.top(), m.right(), m.bottom()}) > kLargestEdge) return std::nullopt;
  lastSeenMargins() = m;
  return m;
}

QMargins marginsOf(const QWidget* w) { return knownMargins(w).value_or(lastSeenMargins()); }

// Edges and extents of a frame asked for; what is not asked for stays as it is.
struct FrameRequest {
  std::optional<int> x, y, width, height;
  // In the middle of that area instead, at whatever size the frame turns out to have.
  std::optional<QRect> centredIn;

  QRect frame(const QWidget* w) const {
    const QRect now = frameOf(w);
    // A shown window without margins has no frame (no window manager).
    const QMargins m = knownMargins(w) || w->isVisible() ? QMargins() : lastSeenMargins();
    QRect f(x.value_or(now.x()), y.value_or(now.y()), width.value_or(now.width() + m.left() + m.right()),
            height.value_or(now.height() + m.top() + m.bottom()));
    if (centredIn)
      f.moveTopLeft(centredIn->topLeft() + QPoint((centredIn->width() - f.width()) / 2, (centredIn->height() - f.height()) / 2));
    return f;
  }

  void apply(QWidget* w) const {
    const QRect f = frame(w);
    const QMargins m = marginsOf(w);
    if (width || height)
      w->resize(std::max(1, f.width() - m.left() - m.right()), std::max(1, f.height() - m.top() - m.bottom()));
    if (!x && !y && !centredIn) return;
    // A move places the frame: before the native window exists the window
    // system is asked to put the frame there, and once the frame is known Qt
    // allows for it. Only a window made but not yet framed is placed by its
    // client area, which the guessed frame allows for. A window about to be
    // mapped (as it shows) is moved as a widget, whose place the mapping takes.
    const bool framed = knownMargins(w).has_value();
    if (QWindow* native = const_cast<QWindow*>(shownNative(w)); native && native->isVisible() && framed) {
      // The client area moved by as much as the frame stands off: a window
      // manager keeps the frame around the client area wherever it goes.
      const QPoint off = f.topLeft() - frameOf(w).topLeft();
      if (!off.isNull()) native->setPosition(native->position() + off);
    } else {
      const bool clientPlaced = !framed && w->testAttribute(Qt::WA_WState_Created);
      w->move(f.topLeft() + (clientPlaced ? QPoint(m.left(), m.top()) : QPoint()));
    }
  }
};

// Whether the program itself took the shown window over while a placement
// waited for the window system: moved it (a move the window system reports
// is spontaneous), or minimized or maximized it; the window is then theirs.
bool takenOver(const QWidget* w, const QEvent* event) {
  if (!w->isVisible()) return false;
  if (event->type() == QEvent::Move) return !event->spontaneous();
  return event->type() == QEvent::WindowStateChange && (w->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized));
}

// Tells the window's normal frame that a placement is done (below).
void placed(QWidget* w, const FrameRequest& asked);
// Places an edge or extent of the frame (below).
void placeFrame(QWidget* w, const std::function<void(FrameRequest&)>& set);

// A request made before the window was framed, placed again once the frame
// is known, until the frame stands where it was asked. Removes itself when
// done, or a while after the window showed, or once the program moves the
// window or changes its state.
class PendingFrame final : public QObject {
 public:
  explicit PendingFrame(QWidget* w) : QObject(w), widget_(w) {
    setObjectName(QStringLiteral("PendingFrame"));
    w->installEventFilter(this);
    giveUp_.setSingleShot(true);
    giveUp_.callOnTimeout(this, [this] { finish(); });
    look_.callOnTimeout(this, [this] { placeIfFramed(); });
    if (w->isVisible()) startLooking();
  }
  static PendingFrame* of(const QWidget* w) {
    return w->findChild<PendingFrame*>(QStringLiteral("PendingFrame"), Qt::FindDirectChildrenOnly);
  }

  FrameRequest request;

  void place() {
    held_ = 0;
    apply();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != widget_ || done_) return false;
    if (!applying_ && takenOver(widget_, event)) {
      finish();
      return false;
    }
    const QEvent::Type t = event->type();
    if (t == QEvent::Show) startLooking();
    if (t == QEvent::Show || t == QEvent::Move || t == QEvent::Resize) placeIfFramed();
    return false;
  }

 private:
  // A window manager that frames the window around its client area, where it
  // was, sends no move: the frame is looked for until it is there.
  void startLooking() {
    if (giveUp_.isActive()) return;
    giveUp_.start(kGiveUpMs);
    look_.start(50);
  }
  // Once the window manager has framed the window, the frame is placed as
  // asked; as long as it still stands elsewhere (a window manager may place
  // a window it is still mapping where it likes), it is asked again.
  void placeIfFramed() {
    if (done_) return;
    if (widget_->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) {
      finish();
      return;
    }
    const std::optional<QMargins> m = knownMargins(widget_);
    if (!m) return;
    const QRect frame = frameOf(widget_), client = clientOf(widget_);
    if (frame == request.frame(widget_)) {
      placedClient_ = client;
      applied_ = true;
      if (++held_ >= kHeld) finish();
      return;
    }
    held_ = 0;
    // Moved by anyone but the window manager framing it (which keeps the
    // client area or moves it by the frame's edges), the window stays there;
    // and a frame that the last request did not change is what the window
    // manager allows.
    const QPoint shift = client.topLeft() - placedClient_.topLeft();
    const bool movedByOthers = applied_ && !shift.isNull() && shift != QPoint(m->left(), m->top());
    if (movedByOthers || (applied_ && frame == placedFrame_)) {
      finish();
      return;
    }
    placedFrame_ = frame;
    apply();
    placedClient_ = clientOf(widget_);
    applied_ = true;
  }
  void apply() {
    applying_ = true;
    request.apply(widget_);
    applying_ = false;
  }
  void finish() {
    done_ = true;
    look_.stop();
    giveUp_.stop();
    widget_->removeEventFilter(this);
    setObjectName({});
    deleteLater();
    placed(widget_, request);
  }
  static constexpr int kGiveUpMs = 3000;  // after the window shows: a placement the window manager refuses stands as it placed it
  static constexpr int kHeld = 3;  // looks at the frame where asked before it counts as placed
  QWidget* widget_;
  QTimer giveUp_, look_;
  int held_ = 0;
  bool applied_ = false;
  bool applying_ = false;
  QRect placedFrame_, placedClient_;  // the frame before the last request, the client area after it
  bool done_ = false;
};

// The frame a window had when it was last shown normal (neither minimized nor
// maximized) and placed as asked: what is stored for a window closed while
// minimized or maximized, read without restoring it. A window placed while
// minimized or maximized has the frame asked for; a minimized one is put
// there once it becomes normal (a maximized one is the window manager's to
// give back, or its own to un-maximize where it goes); a window the window manager maximizes is resized before its
// state says so, so the frame it had before stands.
class NormalFrame final : public QObject {
 public:
  explicit NormalFrame(QWidget* w) : QObject(w), widget_(w) {
    setObjectName(QStringLiteral("NormalFrame"));
    w->installEventFilter(this);
    note();
  }
  static NormalFrame* of(const QWidget* w) {
    return w->findChild<NormalFrame*>(QStringLiteral("NormalFrame"), Qt::FindDirectChildrenOnly);
  }
  std::optional<QRect> frame;

  // A placement of the window is done: asked is what it asked for, the rest
  // as the window was when it was last normal.
  void placed(const FrameRequest& asked) {
    if (note()) return;
    QRect was = frameOf(widget_);
    if (notNormal(widget_) && widget_->normalGeometry().isValid())
      was = widget_->normalGeometry().marginsAdded(marginsOf(widget_));
    before_ = frame;
    frame = QRect(asked.x.value_or(was.x()), asked.y.value_or(was.y()), asked.width.value_or(was.width()),
                  asked.height.value_or(was.height()));
    placeWhenNormal_ = widget_->isMinimized();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != widget_) return false;
    const QEvent::Type t = event->type();
    if (t == QEvent::Move || t == QEvent::Resize || t == QEvent::Show) note();
    if (t == QEvent::WindowStateChange) stateChanged();
    return false;
  }

 private:
  // A frame over the whole of its screen's free area, as a maximized one is.
  bool fillsItsScreen(const QRect& f) const {
    const QScreen* s = widget_->screen() ? widget_->screen() : QGuiApplication::primaryScreen();
    return s && f.contains(s->availableGeometry().adjusted(2, 2, -2, -2));
  }
  static bool notNormal(const QWidget* w) {
    return w->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen);
  }
  bool note() {
    if (!widget_->isVisible() || PendingFrame::of(widget_) || notNormal(widget_)) return false;
    if (placeWhenNormal_) return false;
    // Mapped again after a hide, the window is its client area until the
    // window manager has framed it anew: that is not its frame.
    if (!knownMargins(widget_) && !lastSeenMargins().isNull()) return false;
    const QRect now = frameOf(widget_);
    if (frame != now) before_ = frame;
    frame = now;
    return true;
  }
  void stateChanged() {
    if (widget_->isMaximized() && frame && *frame == frameOf(widget_) && fillsItsScreen(*frame) && before_) frame = before_;
    if (!placeWhenNormal_ || notNormal(widget_) || !frame) return;
    placeWhenNormal_ = false;
    // After the state change has run its course: the window system maps the window again.
    QTimer::singleShot(0, widget_, [w = widget_, at = *frame] {
      if (!notNormal(w)) placeFrame(w, [at](FrameRequest& r) {
        r.x = at.x();
        r.y = at.y();
        r.width = at.width();
        r.height = at.height();
      });
    });
  }
  QWidget* widget_;
  std::optional<QRect> before_;
  bool placeWhenNormal_ = false;
};

void placed(QWidget* w, const FrameRequest& asked) {
  if (NormalFrame* normal = NormalFrame::of(w)) normal->placed(asked);
}

// Whether the window has been shown in this run, followed from the time
// placement first sees it (before its first showing, as a window is placed
// before it shows): one never shown has no place of its own to keep.
class Showings final : public QObject {
 public:
  explicit Showings(QWidget* w) : QObject(w), shown_(w->isVisible()) {
    setObjectName(QStringLiteral("Showings"));
    if (!shown_) w->installEventFilter(this);
  }
  static const Showings* of(const QWidget* w) {
    return w->findChild<Showings*>(QStringLiteral("Showings"), Qt::FindDirectChildrenOnly);
  }
  bool shown() const { return shown_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched == parent()) {
      shown_ = true;
      watched->removeEventFilter(this);
    }
    return false;
  }

 private:
  bool shown_;
};

// The frame asked for, in pixels: a placement still waiting for the frame counts as done.
QRect intendedFrame(const QWidget* w) {
  if (const PendingFrame* p = PendingFrame::of(w)) return p->request.frame(w);
  return FrameRequest{}.frame(w);
}

// The frames of the program's windows on the screen other than this one.
std::vector<QRect> othersShown(const QWidget* self) {
  std::vector<QRect> frames;
  for (const QWidget* w : QApplication::topLevelWidgets()) {
    const Qt::WindowType type = w->windowType();
    if (w == self || !w->isVisible() || w->isMinimized() || (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool))
      continue;
    frames.push_back(intendedFrame(w));
  }
  return frames;
}

const char* const kLeastOpeningWidth = "leastOpeningWidth";  // Common::SetLeastOpeningWidth

// A window that opens where new windows do: placed as it first shows (or at
// once when it shows already), before the window system maps it, at the
// frame it is guessed to have, and placed again once framed where the frame
// turned out otherwise. A place given before stands instead. It stays with
// the window, so that the window opens so once.
class Opening final : public QObject {
 public:
  explicit Opening(QWidget* w) : QObject(w), widget_(w) {
    setObjectName(QStringLiteral("Opening"));
    w->installEventFilter(this);
    giveUp_.setSingleShot(true);
    giveUp_.callOnTimeout(this, [this] { finish(); });
    look_.callOnTimeout(this, [this] { placeAgainIfFramed(); });
    if (w->isVisible()) open();
  }
  static Opening* of(const QWidget* w) {
    return w->findChild<Opening*>(QStringLiteral("Opening"), Qt::FindDirectChildrenOnly);
  }
  // A place given by others.
  void cancel() {
    if (!placing_) finish();
  }
  // Not shown yet, the window has no place of its own.
  bool waiting() const { return state_ == State::Waiting; }
  // Shown, and placed where new windows open, until framed there.
  bool placing() const { return state_ == State::Framing; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != widget_) return false;
    const QEvent::Type t = event->type();
    if (state_ == State::Waiting && t == QEvent::Show) open();
    else if (state_ == State::Framing && !placing_ && takenOver(widget_, event)) finish();
    else if (state_ == State::Framing && (t == QEvent::Move || t == QEvent::Resize)) placeAgainIfFramed();
    return false;
  }

 private:
  enum class State { Waiting, Framing, Done };
  static constexpr int kGiveUpMs = 3000;  // after the window opened: a frame not placed by then stays as it is

  void open() {
    const QMargins margins = marginsOf(widget_);
    guessed_ = widget_->size().grownBy(margins);
    step_ = Common::OpeningsSoFar();
    if (widget_->minimumSize() != widget_->maximumSize()) {
      const QSize smallest = LeastOpeningFrame(widget_);
      const QSize fits = Openings().openingSize(widget_->objectName(), guessed_, smallest, othersShown(widget_));
      // Asked as the frame's size: a placement still waiting for the window
      // system (the stored or designed one) would otherwise give the window
      // its former size back as it places the frame.
      if (fits != guessed_) {
        placeFrame(widget_, [fits](FrameRequest& r) {
          r.width = fits.width();
          r.height = fits.height();
        });
        guessed_ = fits;
      }
    }
    const std::optional<QPoint> at = Openings().openingPlace(widget_->objectName(), guessed_, step_, othersShown(widget_));
    if (!at) return finish();
    Common::CountOpening();
    state_ = State::Framing;
    place(*at);
    giveUp_.start(kGiveUpMs);
    look_.start(50);
  }
  // Once the window system has framed the window and its placement is done,
  // a frame standing where it was placed but of another size than guessed
  // is placed again for its size; one moved meanwhile stays where it is.
  void placeAgainIfFramed() {
    if (!knownMargins(widget_) || PendingFrame::of(widget_)) return;
    const QRect frame = frameOf(widget_);
    const bool normal = !widget_->isMaximized() && !widget_->isMinimized();
    if (normal && frame.topLeft() == at_ && frame.size() != guessed_)
      if (const std::optional<QPoint> at =
              Openings().openingPlace(widget_->objectName(), frame.size(), step_, othersShown(widget_)))
        place(*at);
    finish();
  }
  void place(const QPoint& at) {
    at_ = at;
    placing_ = true;
    PlaceFrameAt(widget_, at);
    placing_ = false;
  }
  void finish() {
    state_ = State::Done;
    look_.stop();
    giveUp_.stop();
    widget_->removeEventFilter(this);
  }

  QWidget* widget_;
  State state_ = State::Waiting;
  QTimer giveUp_, look_;
  QSize guessed_;
  QPoint at_;
  int step_ = 0;
  bool placing_ = false;
};

// Places an edge or extent of the frame: at once, with the margins known or
// guessed, and again once the window system has framed the window. A place
// given stands instead of a new window's opening.
void placeFrame(QWidget* w, const std::function<void(FrameRequest&)>& set) {
  FrameRequest asked;
  set(asked);
  if (Opening* opening = Opening::of(w); opening && (asked.x || asked.y || asked.centredIn)) opening->cancel();
  if (knownMargins(w) && !PendingFrame::of(w)) {
    asked.apply(w);
    return;
  }
  PendingFrame* p = PendingFrame::of(w);
  if (!p) p = new PendingFrame(w);
  set(p->request);
  p->place();
}

}  // namespace

void PlaceFrameAt(QWidget* widget, const QPoint& at) {
  placeFrame(widget, [at](FrameRequest& r) {
    r.x = at.x();
    r.y = at.y();
    r.centredIn.reset();
  });
}

void PlaceFrame(QWidget* widget, const QRect& frame) {
  placeFrame(widget, [frame](FrameRequest& r) {
    r.x = frame.x();
    r.y = frame.y();
    r.width = frame.width();
    r.height = frame.height();
    r.centredIn.reset();
  });
}

void CentreOnScreen(QWidget* widget) {
  widget->adjustSize();
  const QScreen* s = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
  if (!s) return;
  // Centred again once framed, should its frame be other than the one guessed.
  placeFrame(widget, [area = s->availableGeometry()](FrameRequest& r) {
    r.x.reset();
    r.y.reset();
    r.centredIn = area;
  });
}

WidgetWindow::WidgetWindow(QWidget* widget) : widget_(widget) {
  if (!NormalFrame::of(widget)) new NormalFrame(widget);
  if (!Showings::of(widget)) new Showings(widget);
}

QString WidgetWindow::name() const { return widget_->objectName(); }

QRect WidgetWindow::toTwips(const QRect& frame) const {
  return {Common::toTwips(frame.x(), dpiX()), Common::toTwips(frame.y(), dpiY()), Common::toTwips(frame.width(), dpiX()),
          Common::toTwips(frame.height(), dpiY())};
}

QRect WidgetWindow::twips() const { return toTwips(intendedFrame(widget_)); }

QRect WidgetWindow::normalTwips() const {
  if (state() == WindowState::Normal) return twips();
  return toTwips(LastNormalFrame(widget_));
}

int WidgetWindow::toPixelsX(int twips) const { return int(std::nearbyint(twips / 1440.0 * dpiX())); }
int WidgetWindow::toPixelsY(int twips) const { return int(std::nearbyint(twips / 1440.0 * dpiY())); }

void WidgetWindow::setLeft(int twips) {
  placeFrame(widget_, [v = toPixelsX(twips)](FrameRequest& r) { r.x = v; });
}
void WidgetWindow::setTop(int twips) {
  placeFrame(widget_, [v = toPixelsY(twips)](FrameRequest& r) { r.y = v; });
}
void WidgetWindow::setWidth(int twips) {
  placeFrame(widget_, [v = toPixelsX(twips)](FrameRequest& r) { r.width = v; });
}
void WidgetWindow::setHeight(int twips) {
  placeFrame(widget_, [v = toPixelsY(twips)](FrameRequest& r) { r.height = v; });
}

WindowState WidgetWindow::state() const {
  if (widget_->isMinimized()) return WindowState::Minimized;
  if (widget_->isMaximized()) return WindowState::Maximized;
  return WindowState::Normal;
}

void WidgetWindow::setState(WindowState state) {
  Qt::WindowStates s = widget_->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
  if (state == WindowState::Minimized) s |= Qt::WindowMinimized;
  if (state == WindowState::Maximized) s |= Qt::WindowMaximized;
  widget_->setWindowState(s);
}

WindowState WidgetWindow::stateToKeep() const {
  if (!OwnedWindows::MinimizedWithTheMainWindow(widget_)) return state();
  return widget_->isMaximized() ? WindowState::Maximized : WindowState::Normal;
}

bool WidgetWindow::sizable() const {
  return widget_->minimumSize() != widget_->maximumSize() &&
         !(widget_->windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
}

bool WidgetWindow::visible() const { return widget_->isVisible(); }

double WidgetWindow::dpiX() const {
  const QScreen* s = widget_->screen();
  return s ? s->logicalDotsPerInchX() : 96.0;
}

double WidgetWindow::dpiY() const {
  const QScreen* s = widget_->screen();
  return s ? s->logicalDotsPerInchY() : 96.0;
}

void WidgetWindow::openWhereNew() { OpenWhereNew(widget_); }

bool WidgetWindow::shownThisRun() const {
  const Showings* showings = Showings::of(widget_);
  return widget_->isVisible() || (showings && showings->shown());
}

bool WidgetWindow::waitingToOpen() const {
  const Opening* opening = Opening::of(widget_);
  return opening && opening->waiting();
}

QMargins FrameMargins(const QWidget* widget) { return marginsOf(widget); }

QRect IntendedFrame(const QWidget* widget) { return intendedFrame(widget); }

QRect LastNormalFrame(const QWidget* widget) {
  const NormalFrame* normal = NormalFrame::of(widget);
  return normal && normal->frame ? *normal->frame : intendedFrame(widget);
}

QRect IntendedClientArea(const QWidget* widget) {
  if (widget->isVisible() && !PendingFrame::of(widget)) return clientOf(widget);
  QMargins m = marginsOf(widget);
  constexpr int kTitleBar = 24;
  if (m.isNull() && !(widget->windowFlags() & Qt::FramelessWindowHint)) m.setTop(kTitleBar);
  return intendedFrame(widget).marginsRemoved(m);
}

void SetLeastOpeningWidth(QWidget* widget, int width) { widget->setProperty(kLeastOpeningWidth, width); }

QSize LeastFrame(const QWidget* widget) {
  return widget->minimumSizeHint().expandedTo(widget->minimumSize()).grownBy(marginsOf(widget));
}

QSize LeastOpeningFrame(const QWidget* widget) {
  const QMargins margins = marginsOf(widget);
  const int width = widget->property(kLeastOpeningWidth).toInt() + margins.left() + margins.right();
  const QSize least = LeastFrame(widget);
  return {std::max(least.width(), width), least.height()};
}

void OpenWhereNew(QWidget* widget) {
  if (!Opening::of(widget)) new Opening(widget);
}

bool OpeningWhereNew(const QWidget* widget) {
  const Opening* opening = Opening::of(widget);
  return opening && opening->placing();
}

void KeepOwnPlace(QWidget* widget) {
  if (Opening* opening = Opening::of(widget)) opening->cancel();
}

void RestoreWindowPosition(QWidget* widget) {
  WidgetWindow w(widget);
  RestoreWindowPosition(static_cast<PlacedWindow&>(w));
}

void SaveWindowPosition(QWidget* widget) {
  WidgetWindow w(widget);
  SaveWindowPosition(static_cast<PlacedWindow&>(w));
}

void ActivateWindow(QWidget* widget) {
  if (!widget) return;
  if (widget->isMinimized()) {
    widget->setWindowState(widget->windowState() & ~Qt::WindowMinimized);
    widget->show();
    return;
  }
  widget->raise();
  widget->activateWindow();
}

namespace {

// A window the window system has is told the change as it stands: a new
// native window, as setting the widget's flags would make, would be mapped
// anew by its client area where its frame was, and lower by the frame.
void stayOnTop(QWidget* widget, bool on) {
  if (!widget) return;
  const Qt::WindowFlags flags = widget->windowFlags().setFlag(Qt::WindowStaysOnTopHint, on);
  if (QWindow* native = widget->windowHandle(); native && widget->testAttribute(Qt::WA_WState_Created)) {
    widget->overrideWindowFlags(flags);
    native->setFlags(flags);
  } else {
    widget->setWindowFlags(flags);
  }
  widget->show();
  widget->activateWindow();
}

}  // namespace

void MakeTopMostZOrder(QWidget* widget) { stayOnTop(widget, true); }

void MakeNormalZOrder(QWidget* widget) { stayOnTop(widget, false); }

namespace {

// Raises and activates the window once the window system has mapped it (its
// first expose): asked any earlier, the window manager, still mapping it,
// may leave the keyboard with the window that had it.
class ActivateWhenMapped final : public QObject {
 public:
  explicit ActivateWhenMapped(QWidget* w) : QObject(w), widget_(w) { w->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    QWindow* native = widget_->windowHandle();
    if (watched == widget_ && event->type() == QEvent::Show && native) native->installEventFilter(this);
    if (watched == native && event->type() == QEvent::Expose && native->isExposed()) {
      native->removeEventFilter(this);
      widget_->raise();
      widget_->activateWindow();
    }
    return false;
  }

 private:
  QWidget* widget_;
};

// A box stays in front of the program's windows while it stands: a window
// the program maps after it (one the start-up restores, one a command opens)
// lies over it as the window manager stacks each new window on top, and the
// box goes above it again once that window is mapped, with the keyboard
// where the box is modal. Other dialogs (another box, a file chooser) are
// left above it: two boxes raising each other would never end.
class BoxInFront final : public QObject {
 public:
  explicit BoxInFront(QWidget* box) : QObject(box), box_(box) { qApp->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched == box_) belongToTheActiveWindow();
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      auto* w = static_cast<QWidget*>(watched);
      if (w != box_ && w->isWindow() && !qobject_cast<QDialog*>(w) && w->windowType() != Qt::ToolTip &&
          w->windowType() != Qt::Popup && w->windowHandle())
        mapping_.emplace_back(w->windowHandle());
    }
    if (event->type() == QEvent::Expose) {
      const auto found =
          std::find_if(mapping_.begin(), mapping_.end(), [watched](const QPointer<QWindow>& w) { return w.data() == watched; });
      if (found != mapping_.end() && static_cast<QWindow*>(watched)->isExposed()) {
        mapping_.erase(found);
        QTimer::singleShot(0, this, [this] { toTheFront(); });
      }
    }
    return false;
  }

 private:
  // Shown while the operator works in a window of the program other than the
  // main window (whose windows all stand above it), the box belongs to that
  // window: the window manager keeps it above it, whatever raises that window.
  void belongToTheActiveWindow() {
    QWidget* from = QApplication::activeWindow();
    QWindow* native = box_->windowHandle();
    if (!from || from == box_ || !from->isVisible() || from->inherits("QMainWindow") || !native || native->transientParent())
      return;
    native->setTransientParent(from->windowHandle());
  }
  void toTheFront() {
    if (!box_->isVisible()) return;
    box_->raise();
    if (box_->isModal()) box_->activateWindow();
  }
  QWidget* box_;
  std::vector<QPointer<QWindow>> mapping_;  // shown, not yet mapped
};

// The width a box needs for its title in the window manager's (bold) title bar
// beside the frame's buttons, which would cut it otherwise.
int titleRoom(const QWidget& box, const QString& title) {
  QFont bold = box.font();
  bold.setBold(true);
  return QFontMetrics(bold).horizontalAdvance(title) * 3 / 2 + 6 * box.fontMetrics().height();
}

}  // namespace

namespace {

// A box titled and sized as the program's boxes are: a path is kept on one line
// where half a screen holds it, rather than broken at a folder, and the box is
// wide enough for the title beside the frame's buttons, as an input box is.
// It takes the keyboard once shown, even when another window of the program
// was just activated.
void dressBox(QMessageBox& box, const QString& text, const QString& title) {
  const QFontMetrics metrics(QApplication::font("QMessageBox"));
  const QScreen* screen = QGuiApplication::primaryScreen();
  box.setWindowTitle(title);
  box.setText(UnbrokenPaths(text, screen ? screen->availableGeometry().width() / 2 : 500,
                            [&metrics](const QString& word) { return metrics.horizontalAdvance(word); }));
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
    grid->addItem(new QSpacerItem(titleRoom(box, title), 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0,
                  1, grid->columnCount());
  new ActivateWhenMapped(&box);
  new BoxInFront(&box);
}

// The notices told and not yet closed, the one shown first.
std::vector<QPointer<QMessageBox>>& notices() {
  static std::vector<QPointer<QMessageBox>> standing;
  return standing;
}

// A box shown while a window of the program is kept on top (Brindle's while
// it tells something) is kept on top too: it stands in front of that window.
void keepInFrontOfTopMost(QMessageBox& box) {
  const QWidgetList windows = QApplication::topLevelWidgets();
  box.setWindowFlag(Qt::WindowStaysOnTopHint, std::any_of(windows.begin(), windows.end(), [&box](const QWidget* w) {
                      return w != &box && w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
                    }));
}

// The first notice still there is shown; the others wait for it to close,
// each a modal box that would keep the operator from closing the one below.
void showFirstNotice() {
  std::vector<QPointer<QMessageBox>>& standing = notices();
  standing.erase(std::remove_if(standing.begin(), standing.end(), [](const QPointer<QMessageBox>& b) { return !b; }),
                 standing.end());
  if (standing.empty() || standing.front()->isVisible()) return;
  keepInFrontOfTopMost(*standing.front());
  standing.front()->show();
}

// A notice's box is shown once the events run again, so that a window shown
// by the code that told it (the main window at the end of the start-up) is
// below it, and goes when closed. A notice that says what one still standing
// says is not shown again.
void showNotice(const QString& text, const QString& title) {
  for (const QPointer<QMessageBox>& b : notices())
    if (b && b->property("notice").toString() == title + u'\n' + text) return;
  auto* box = new QMessageBox(QMessageBox::NoIcon, QString(), QString(), QMessageBox::Ok);
  box->setObjectName(QStringLiteral("Notice"));
  box->setProperty("notice", title + u'\n' + text);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::ApplicationModal);
  dressBox(*box, text, title);
  QObject::connect(box, &QObject::destroyed, qApp, [] { QTimer::singleShot(0, qApp, showFirstNotice); });
  notices().emplace_back(box);
  QTimer::singleShot(0, box, showFirstNotice);
}

}  // namespace

void InstallMessageBoxHandler() {
  SetMessageHandler([](const QString& text, MessageButtons buttons, const QString& title) {
    QMessageBox::StandardButtons b = QMessageBox::Ok;
    switch (buttons) {
      case MessageButtons::OK: b = QMessageBox::Ok; break;
      case MessageButtons::OKCancel: b = QMessageBox::Ok | QMessageBox::Cancel; break;
      case MessageButtons::YesNo: b = QMessageBox::Yes | QMessageBox::No; break;
      case MessageButtons::YesNoCancel: b = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
      case MessageButtons::RetryCancel: b = QMessageBox::Retry | QMessageBox::Cancel; break;
    }
    QMessageBox box(QMessageBox::NoIcon, QString(), QString(), b);
    dressBox(box, text, title);
    switch (box.exec()) {
      case QMessageBox::Cancel: return MessageAnswer::Cancel;
      case QMessageBox::Yes: return MessageAnswer::Yes;
      case QMessageBox::No: return MessageAnswer::No;
      case QMessageBox::Retry: return MessageAnswer::Retry;
      default: return MessageAnswer::OK;
    }
  });
  SetNoticeHandler(showNotice);
}

std::optional<QString> AskText(QWidget* parent, const QString& prompt, const QString& title) {
  QInputDialog box(parent);
  box.setObjectName(QStringLiteral("InputBox"));
  box.setWindowTitle(title);
  box.setLabelText(prompt);
  box.setInputMode(QInputDialog::TextInput);
  // Wide enough for the title beside the frame's buttons, which would cut it otherwise;
  // the dialog takes its width from its box (its layout sets its own minimum).
  if (auto* edit = box.findChild<QLineEdit*>()) edit->setMinimumWidth(titleRoom(box, title));
  // One line to type has nothing to gain from a larger box: at its own size the
  // window manager draws no resize handle, a strip that read as a control cut
  // off below the buttons. The dialog builds its layout when first asked its size.
  (void)box.sizeHint();
  if (QLayout* layout = box.layout()) layout->setSizeConstraint(QLayout::SetFixedSize);
  // Over a window not shown (the main window before the start-up shows it) the box stands on its own.
  if (!parent || !parent->isVisible()) CentreOnScreen(&box);
  if (box.exec() != QDialog::Accepted) return std::nullopt;
  return box.textValue();
}

}  // namespace Common
