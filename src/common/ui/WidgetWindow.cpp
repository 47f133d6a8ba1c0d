#include "common/ui/WidgetWindow.h"

#include "common/MessageBox.h"

#include <QEvent>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <functional>
#include <optional>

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

std::optional<QMargins> knownMargins(const QWidget* w) {
  if (w->windowFlags() & Qt::FramelessWindowHint) return QMargins();
  const QRect f = w->frameGeometry(), c = w->geometry();
  if (f == c) return std::nullopt;
  const QMargins m(c.left() - f.left(), c.top() - f.top(), f.right() - c.right(), f.bottom() - c.bottom());
  lastSeenMargins() = m;
  return m;
}

QMargins marginsOf(const QWidget* w) { return knownMargins(w).value_or(lastSeenMargins()); }

// Edges and extents of a frame asked for; what is not asked for stays as it is.
struct FrameRequest {
  std::optional<int> x, y, width, height;

  QRect frame(const QWidget* w) const {
    const QRect now = w->frameGeometry();
    // A shown window without margins has no frame (no window manager).
    const QMargins m = knownMargins(w) || w->isVisible() ? QMargins() : lastSeenMargins();
    return {x.value_or(now.x()), y.value_or(now.y()), width.value_or(now.width() + m.left() + m.right()),
            height.value_or(now.height() + m.top() + m.bottom())};
  }

  void apply(QWidget* w) const {
    const QRect f = frame(w);
    const QMargins m = marginsOf(w);
    if (width || height)
      w->resize(std::max(1, f.width() - m.left() - m.right()), std::max(1, f.height() - m.top() - m.bottom()));
    if (!x && !y) return;
    // Until the window is framed a move places its client area, even before
    // the native window exists (the window system shows it where it was asked
    // and frames it around that), so an unknown frame is allowed for by the
    // guess; a window framed later than guessed is placed again then.
    const bool guessing = !knownMargins(w);
    w->move(f.topLeft() + (guessing ? QPoint(m.left(), m.top()) : QPoint()));
  }
};

// A request made before the window was framed, placed again once the frame
// is known. Removes itself when done, or a while after the window showed
// without a frame.
class PendingFrame final : public QObject {
 public:
  explicit PendingFrame(QWidget* w) : QObject(w), widget_(w) {
    setObjectName(QStringLiteral("PendingFrame"));
    w->installEventFilter(this);
  }
  static PendingFrame* of(const QWidget* w) {
    return w->findChild<PendingFrame*>(QStringLiteral("PendingFrame"), Qt::FindDirectChildrenOnly);
  }

  FrameRequest request;

  // Asks for the frame again, remembering where the client area went.
  void place() {
    request.apply(widget_);
    client_ = widget_->geometry();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != widget_ || done_) return false;
    const QEvent::Type t = event->type();
    if (t == QEvent::Show && !giveUp_.isActive()) {
      giveUp_.setSingleShot(true);
      giveUp_.callOnTimeout(this, [this] { finish(); });
      giveUp_.start(10000);
      // A window manager that frames the window around its client area, where
      // it was, sends no move: the frame is looked for until it is there.
      look_.callOnTimeout(this, [this] { placeIfFramed(); });
      look_.start(50);
    }
    if (t == QEvent::Show || t == QEvent::Move || t == QEvent::Resize) placeIfFramed();
    return false;
  }

 private:
  void placeIfFramed() {
    if (done_) return;
    if (widget_->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) {
      finish();
      return;
    }
    const std::optional<QMargins> m = knownMargins(widget_);
    if (!m) return;
    finish();
    // Moved or resized since by anyone but the window manager framing it:
    // that place or size stands.
    const QRect now = widget_->geometry();
    const QPoint shift = now.topLeft() - client_.topLeft();
    if (!shift.isNull() && shift != QPoint(m->left(), m->top())) request.x = request.y = std::nullopt;
    if (now.size() != client_.size()) request.width = request.height = std::nullopt;
    request.apply(widget_);
  }
  void finish() {
    done_ = true;
    look_.stop();
    giveUp_.stop();
    widget_->removeEventFilter(this);
    setObjectName({});
    deleteLater();
  }
  QWidget* widget_;
  QTimer giveUp_, look_;
  QRect client_;
  bool done_ = false;
};

// The frame asked for, in pixels: a placement still waiting for the frame counts as done.
QRect intendedFrame(const QWidget* w) {
  if (const PendingFrame* p = PendingFrame::of(w)) return p->request.frame(w);
  return FrameRequest{}.frame(w);
}

// Places an edge or extent of the frame: at once, with the margins known or
// guessed, and again once the window system has framed the window.
void placeFrame(QWidget* w, const std::function<void(FrameRequest&)>& set) {
  if (knownMargins(w) && !PendingFrame::of(w)) {
    FrameRequest r;
    set(r);
    r.apply(w);
    return;
  }
  PendingFrame* p = PendingFrame::of(w);
  if (!p) p = new PendingFrame(w);
  set(p->request);
  p->place();
}

}  // namespace

QString WidgetWindow::name() const { return widget_->objectName(); }

QRect WidgetWindow::twips() const {
  const QRect frame = intendedFrame(widget_);
  return {toTwips(frame.x(), dpiX()), toTwips(frame.y(), dpiY()), toTwips(frame.width(), dpiX()),
          toTwips(frame.height(), dpiY())};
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

void MakeTopMostZOrder(QWidget* widget) {
  if (!widget) return;
  widget->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  widget->show();
  widget->activateWindow();
}

void MakeNormalZOrder(QWidget* widget) {
  if (!widget) return;
  widget->setWindowFlag(Qt::WindowStaysOnTopHint, false);
  widget->show();
  widget->activateWindow();
}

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
    QMessageBox box(QMessageBox::NoIcon, title, text, b);
    switch (box.exec()) {
      case QMessageBox::Cancel: return MessageAnswer::Cancel;
      case QMessageBox::Yes: return MessageAnswer::Yes;
      case QMessageBox::No: return MessageAnswer::No;
      case QMessageBox::Retry: return MessageAnswer::Retry;
      default: return MessageAnswer::OK;
    }
  });
}

std::optional<QString> AskText(QWidget* parent, const QString& prompt, const QString& title) {
  QInputDialog box(parent);
  box.setObjectName(QStringLiteral("InputBox"));
  box.setWindowTitle(title);
  box.setLabelText(prompt);
  box.setInputMode(QInputDialog::TextInput);
  // Wide enough for the title beside the frame's buttons, which would cut it otherwise;
  // the dialog takes its width from its box (its layout sets its own minimum).
  QFont bold = box.font();
  bold.setBold(true);
  if (auto* edit = box.findChild<QLineEdit*>())
    edit->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(title) * 3 / 2 + 6 * box.fontMetrics().height());
  if (box.exec() != QDialog::Accepted) return std::nullopt;
  return box.textValue();
}

}  // namespace Common
