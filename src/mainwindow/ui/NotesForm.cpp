#include "mainwindow/ui/NotesForm.h"

#include "common/ErrorNumbers.h"
#include "common/ui/WidgetWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

NotesForm::NotesForm(QWidget* parent) : QWidget(parent, Qt::Window), pane_(new QPlainTextEdit(this)) {
  setObjectName(QStringLiteral("NotesForm"));
  setWindowTitle(QStringLiteral("Spot Notes"));
  pane_->setObjectName(QStringLiteral("NotesDisplay"));
  QFont fixed(QStringLiteral("Courier New"), 10);
  fixed.setStyleHint(QFont::Monospace);
  pane_->setFont(fixed);
  pane_->setLineWrapMode(QPlainTextEdit::NoWrap);
  pane_->setUndoRedoEnabled(false);
  // The pane stays editable to Qt (so it keeps a caret and drags text out),
  // but every key reaches the filter first.
  pane_->installEventFilter(this);
  pane_->setContextMenuPolicy(Qt::NoContextMenu);
  pane_->setAcceptDrops(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pane_);
  resize(312, 206);  // 4680 by 3090 twips
  Common::Trap("NotesForm.Form_Load", [this] {
    // 40 letters by 10 lines of the pane's own font, inside its frame and
    // margins; the window system keeps the window at least that size, so a
    // stored or first size never cuts the text.
    const QFontMetrics m(pane_->font());
    const int edges = 2 * (pane_->frameWidth() + int(pane_->document()->documentMargin()));
    minWidth_ = 40 * m.horizontalAdvance(QLatin1Char('A')) + edges;
    minHeight_ = 10 * m.height() + edges;
    setMinimumSize(minWidth_, minHeight_);
  });
}

void NotesForm::RestorePlace() { Common::Trap("NotesForm.Form_Load", [this] { Common::RestoreWindowPosition(this); }); }

NotesForm::~NotesForm() = default;

void NotesForm::display(const QString& caption, const QString& notes) {
  pane_->setStyleSheet(QStringLiteral("color: black;"));
  pane_->setVisible(true);
  pane_->setPlainText(notes);
  // Each line starts with its date and spotter: the lines show from their start.
  pane_->moveCursor(QTextCursor::Start);
  setWindowTitle(caption);
  if (Common::WidgetWindow(this).waitingToOpen()) fitWidthTo(notes);
  show();
  if (isMinimized()) showNormal();
  raise();
}

void NotesForm::replaceNotes(const QString& notes) {
  pane_->setPlainText(notes);
  // The newest line in view, from its start.
  pane_->moveCursor(QTextCursor::End);
  pane_->moveCursor(QTextCursor::StartOfLine);
  pane_->ensureCursorVisible();
}

// A window with no size of its own opens wide enough for its longest line, as far as the screen allows.
void NotesForm::fitWidthTo(const QString& notes) {
  const QFontMetrics m(pane_->font());
  int longest = 0;
  for (const QString& line : QString(notes).remove(QLatin1Char('\r')).split(QLatin1Char('\n'))) longest = std::max(longest, m.horizontalAdvance(line));
  const int edges = 2 * (pane_->frameWidth() + int(pane_->document()->documentMargin()));
  const int scrollBar = pane_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, pane_);
  const QRect screen = (this->screen() ? this->screen() : QGuiApplication::primaryScreen())->availableGeometry();
  const int wide = std::min(longest + edges + scrollBar + m.horizontalAdvance(QLatin1Char('A')), screen.width() * 9 / 10);
  if (wide <= width()) return;
  // Through the window's placement, whose size restored from the settings would otherwise stand once it shows.
  Common::WidgetWindow placed(this);
  const QMargins frame = Common::FrameMargins(this);
  placed.setWidth(qRound((wide + frame.left() + frame.right()) * 1440.0 / placed.dpiX()));
}

QString NotesForm::notes() const { return pane_->toPlainText(); }

void NotesForm::unload() {
  unloading_ = true;
  close();
}

void NotesForm::closeEvent(QCloseEvent* event) {
  Common::Trap("NotesForm.Form_QueryUnload", [this] { Common::SaveWindowPosition(this); });
  if (!unloading_) {
    // The operator's close hides it, so it keeps its place and content.
    event->ignore();
    hide();
    return;
  }
  Common::Trap("NotesForm.Form_Unload", [this] { Common::SaveWindowPosition(this); });
  event->accept();
}

void NotesForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && isMaximized())
    QTimer::singleShot(0, this, [this] { Common::Trap("NotesForm.Form_Resize", [this] { keepNormalAndLargeEnough(); }); });
}

void NotesForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Common::Trap("NotesForm.Form_Resize", [this] { keepNormalAndLargeEnough(); });
}

// Maximized becomes normal at the screen's top left, 90 % of its size, its
// frame at the corner (a client area put there would leave the title bar
// above the screen), even where the window system still has the window where
// it stood before; smaller than 40 letters by 10 lines snaps back to that.
void NotesForm::keepNormalAndLargeEnough() {
  if (adjusting_ || isMinimized()) return;
  adjusting_ = true;
  if (isMaximized()) {
    const QRect screen = (this->screen() ? this->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    setWindowState(windowState() & ~Qt::WindowMaximized);
    resize(screen.width() * 9 / 10, screen.height() * 9 / 10);
    Common::PlaceFrameAt(this, screen.topLeft());
  }
  if (height() < minHeight_) resize(width(), minHeight_);
  if (width() < minWidth_) resize(minWidth_, height());
  adjusting_ = false;
}

bool NotesForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched != pane_) return QWidget::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::KeyPress && key->matches(QKeySequence::Copy)) {
      Common::Trap("NotesForm.NotesDisplay_KeyPress", [this] {
        QClipboard* clip = QApplication::clipboard();
        clip->clear();
        clip->setText(pane_->toPlainText());
      });
    }
    event->accept();
    return true;  // no key edits the text or moves the caret
  }
  if (event->type() == QEvent::KeyRelease || event->type() == QEvent::InputMethod) return true;
  return QWidget::eventFilter(watched, event);
}
