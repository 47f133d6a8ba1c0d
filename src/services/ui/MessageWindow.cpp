#include "services/ui/MessageWindow.h"

#include "common/UnbrokenPaths.h"
#include "common/WindowOpenings.h"
#include "common/WindowPlacement.h"
#include "common/ui/WidgetWindow.h"
#include "services/Messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QMainWindow>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {

constexpr int kFramedMs = 300;  // after it shows: the window manager's frame drawn

// A control the operator works with (not a frame or a pane that holds them).
bool isControl(const QWidget* w) {
  for (const char* kind : {"QAbstractButton", "QLineEdit", "QComboBox", "QAbstractSpinBox", "QAbstractSlider", "QTabBar",
                           "QTextEdit", "QPlainTextEdit", "QAbstractItemView"})
    if (w->inherits(kind)) return true;
  return false;
}

}  // namespace

MessageWindow::MessageWindow(Messages& messages, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      label_(new QLabel(this)) {
  setObjectName(QStringLiteral("MessageUI"));
  setWindowTitle(QStringLiteral("Harnwick"));
  setStyleSheet(QStringLiteral("MessageWindow { background: black; }"));
  label_->setObjectName(QStringLiteral("Message"));
  label_->setStyleSheet(QStringLiteral("background: white; color: red; font: bold 12pt \"MS Sans Serif\";"));
  label_->setAlignment(Qt::AlignCenter);
  // A long message wraps within the window's width instead of widening it past the screen.
  label_->setWordWrap(true);
  label_->setMinimumWidth(620);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label_);
  resize(650, 60);  // 9750 by 900 twips
  connect(&messages, &Messages::messageShown, this, &MessageWindow::show);
}

void MessageWindow::show(const QString& text) {
  text_ = text;
  label_->ensurePolished();  // its style sheet's font, which a first message would not have yet
  const QFontMetrics metrics(label_->font());
  label_->setText(Common::UnbrokenPaths(text, std::max(label_->width(), label_->minimumWidth()),
                                        [&metrics](const QString& word) { return metrics.horizontalAdvance(word); }));
  fitText();
  setWindowState(windowState() & ~Qt::WindowMinimized);
  QWidget* from = QApplication::activeWindow();
  belongTo(from);
  QWidget::show();
  // Where it opens for the first time, off that window; again once framed, its frame's height known.
  if (Common::OpeningWhereNew(this)) {
    keepOff(from);
    QTimer::singleShot(kFramedMs, this, [this, from = QPointer<QWidget>(from)] { keepOff(from); });
  }
  raise();
}

// The window the operator works in as the notice comes: the notice stands
// above it, as its window system's transient. Without one it belongs to the
// program's windows as a whole.
void MessageWindow::belongTo(QWidget* from) {
  if (from == this) return;
  (void)winId();  // the native window, to be told its owner
  // The main window's windows all stand above it: a notice of its own is one of them.
  const bool main = qobject_cast<QMainWindow*>(from);
  QWindow* owner = from && from->isVisible() && !main ? from->windowHandle() : nullptr;
  if (windowHandle() && windowHandle()->transientParent() != owner) windowHandle()->setTransientParent(owner);
}

// The notice off the window it came from, which it would cover.
void MessageWindow::keepOff(QWidget* from) {
  if (!from || from == this || !isVisible() || !windowHandle() || windowHandle()->transientParent() != from->windowHandle()) return;
  const QRect over = Common::IntendedFrame(from), placed = Common::IntendedFrame(this);
  if (!placed.intersects(over)) return;
  // Where a new window of that size opens with that window taken, which keeps
  // clear of the main window's controls too; where it stays off that window.
  std::vector<QRect> taken = {over};
  for (const QWidget* w : QApplication::topLevelWidgets())
    if (w != this && w != from && w->isVisible() && !w->isMinimized()) taken.push_back(Common::IntendedFrame(w));
  const std::optional<QPoint> at = Common::Openings().openingPlace(objectName(), placed.size(), 0, taken);
  if (at && !QRect(*at, placed.size()).intersects(over)) return Common::PlaceFrameAt(this, *at);
  // With no such room left, over the program's other windows rather than
  // that one: the notice is in front of them and short-lived.
  const std::optional<QPoint> overOthers = Common::Openings().openingPlace(objectName(), placed.size(), 0, {over});
  if (overOthers && !QRect(*overOthers, placed.size()).intersects(over)) return Common::PlaceFrameAt(this, *overOthers);
  // A window that fills the screen leaves no room beside it: the notice
  // stands over the part of it that holds the fewest of the controls the
  // operator works with there, which the notice speaks of.
  const Common::ScreenLayout layout = Common::CurrentScreenLayout();
  const std::vector<QRect>& screens = layout.available.empty() ? layout.monitors : layout.available;
  const auto room = [&](const QRect& s) {
    return over.top() - s.top() >= placed.height() || s.bottom() - over.bottom() >= placed.height() ||
           over.left() - s.left() >= placed.width() || s.right() - over.right() >= placed.width();
  };
  if (std::any_of(screens.begin(), screens.end(), room)) return;
  std::vector<Common::CoveredPart> controls;
  for (const QWidget* c : from->findChildren<QWidget*>())
    if (c->isVisible() && isControl(c)) controls.push_back({QRect(c->mapToGlobal(QPoint(0, 0)), c->size()), 1});
  Common::PlaceFrameAt(this, Common::LeastCoveringPlace(over, over, placed.size(), screens, controls, 0));
}

// As high as the text needs at the window's width, so that no line of a
// message is cut, whatever height was stored or designed.
void MessageWindow::fitText() {
  const int needed = layout()->totalHeightForWidth(width());
  if (needed <= 0) return;
  setMinimumHeight(needed);
  resize(width(), needed);
}

void MessageWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A narrower window wraps the text to more lines.
  if (event->oldSize().width() != width()) {
    const int needed = layout()->totalHeightForWidth(width());
    if (needed > 0 && needed != minimumHeight()) setMinimumHeight(needed);
  }
}

void MessageWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  hide();
}
