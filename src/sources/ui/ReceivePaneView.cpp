#include "sources/ui/ReceivePaneView.h"

#include "sources/ReceivePane.h"
#include "common/MessageBox.h"
#include "platform/AnsiCodec.h"
#include "platform/WholeFile.h"

#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

ReceivePaneView::ReceivePaneView(ReceivePane& pane, QTextEdit* display) : QObject(display), pane_(pane), display_(display) {
  // The pane is cut back as it grows: an undo history would keep every line ever shown.
  display->document()->setUndoRedoEnabled(false);
  connect(&pane, &ReceivePane::appended, this, &ReceivePaneView::append);
  connect(&pane, &ReceivePane::editBegan, this, &ReceivePaneView::beginEdit);
  connect(&pane, &ReceivePane::editEnded, this, &ReceivePaneView::endEdit);
  connect(&pane, &ReceivePane::removedFront, this, &ReceivePaneView::removeFront);
  connect(&pane, &ReceivePane::removedBack, this, &ReceivePaneView::redraw);
  connect(&pane, &ReceivePane::cleared, this, &ReceivePaneView::redraw);
  display->viewport()->installEventFilter(this);
}

QColor ReceivePaneView::ColourOf(std::uint32_t bgr) {
  return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// The pane's lines end in CR LF, and a CR of its own (a transmitted text's
// inner line end) ends a line too: each is one line break of the box, also
// where the CR and its LF arrive in two appends.
namespace {

// Whether the box draws the character: the LF of a CR LF is not drawn, the CR
// standing for both.
bool Drawn(QChar ch, bool& afterCR) {
  const bool drawn = !(ch == QLatin1Char('\n') && afterCR);
  afterCR = ch == QLatin1Char('\r');
  return drawn;
}

}  // namespace

QString ReceivePaneView::lines(const QString& text) {
  QString t;
  t.reserve(text.size());
  for (QChar ch : text)
    if (Drawn(ch, afterCR_)) t += ch == QLatin1Char('\r') ? QChar(QLatin1Char('\n')) : ch;
  return t;
}

void ReceivePaneView::beginEdit() {
  if (edit_) return;
  edit_.emplace(display_->document());
  edit_->beginEditBlock();
}

void ReceivePaneView::endEdit() {
  if (!edit_) return;
  edit_->endEditBlock();
  edit_.reset();
  scrollToEnd();
}

void ReceivePaneView::scrollToEnd() {
  if (!edit_) display_->verticalScrollBar()->setValue(display_->verticalScrollBar()->maximum());
}

void ReceivePaneView::append(const QString& text, std::uint32_t colour) {
  QTextCursor c(display_->document());
  c.movePosition(QTextCursor::End);
  QTextCharFormat f;
  f.setForeground(ColourOf(colour));
  c.insertText(lines(text), f);
  scrollToEnd();
}

namespace {

// The characters the box shows for text: a CR LF is one line break.
int DrawnLength(const std::deque<ReceivePane::Run>& runs) {
  int n = 0;
  bool afterCR = false;
  for (const ReceivePane::Run& r : runs)
    for (QChar ch : r.text) n += Drawn(ch, afterCR);
  return n;
}

}  // namespace

// The pane cuts just after a line end, so what is left is drawn as the box
// already has it: the box loses as many characters from its front as it
// holds beyond that.
void ReceivePaneView::removeFront() {
  const int cut = display_->document()->characterCount() - 1 - DrawnLength(pane_.Runs());
  if (cut < 0) return redraw();
  QTextCursor c(display_->document());
  c.setPosition(cut, QTextCursor::KeepAnchor);
  c.removeSelectedText();
  scrollToEnd();
}

// A backspace is echoed only for a transmitted one, a clear is the
// operator's: drawing what is left again is cheap, and keeps the box's line
// breaks those of the pane's text.
void ReceivePaneView::redraw() {
  QTextCursor all(display_->document());
  all.select(QTextCursor::Document);
  all.removeSelectedText();
  afterCR_ = false;
  for (const ReceivePane::Run& r : pane_.Runs()) append(r.text, r.colour);
  scrollToEnd();
}

bool ReceivePaneView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    // The line under the pointer is named; the box selects no word of it,
    // and its caret stays where the first click put it.
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    Q_EMIT lineDoubleClicked(display_->cursorForPosition(at).block().text());
    return true;
  }
  if (event->type() == QEvent::MouseButtonRelease && display_->textCursor().hasSelection() &&
      !(QApplication::keyboardModifiers() & Qt::AltModifier)) {
    QGuiApplication::clipboard()->setText(ReceivePane::DeSlash(display_->textCursor().selectedText()));
  }
  return QObject::eventFilter(watched, event);
}

PaneFreezeSwitch::PaneFreezeSwitch(ReceivePane& pane, QWidget* parent)
    : QWidget(parent), pane_(pane), button_(new QPushButton(QStringLiteral("Disable Autoscroll"))),
      label_(new QLabel(QStringLiteral("Autoscroll Disabled"))), blink_(new QTimer(this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(button_);
  layout->addWidget(label_);
  button_->setObjectName(QStringLiteral("DisableAutoscrollCmd"));
  label_->setObjectName(QStringLiteral("AutoscrollDisabledLabel"));
  button_->setToolTip(QStringLiteral("click to disable automatic scrolling"));
  label_->setStyleSheet(QStringLiteral("color: red"));
  label_->setAlignment(Qt::AlignCenter);
  // The blink blanks the text; the label keeps its place, so a click then still releases.
  label_->setMinimumSize(label_->sizeHint().expandedTo(button_->sizeHint()));
  label_->hide();
  label_->installEventFilter(this);
  blink_->setInterval(250);
  connect(button_, &QPushButton::clicked, this, &PaneFreezeSwitch::DisableAutoscrollCmd_Click);
  connect(blink_, &QTimer::timeout, this, [this] {
    label_->setText(label_->text().isEmpty() ? QStringLiteral("Autoscroll Disabled") : QString());
  });
}

void PaneFreezeSwitch::DisableAutoscrollCmd_Click() {
  pane_.Freeze();
  label_->setText(QStringLiteral("Autoscroll Disabled"));
  button_->hide();
  label_->show();
  blink_->start();
}

void PaneFreezeSwitch::AutoscrollDisabledLabel_Click() {
  pane_.Unfreeze();
  blink_->stop();
  label_->hide();
  button_->show();
}

bool PaneFreezeSwitch::eventFilter(QObject* watched, QEvent* event) {
  if (watched == label_ && event->type() == QEvent::MouseButtonPress) {
    AutoscrollDisabledLabel_Click();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

bool ReceivePaneView::SaveToFile(const ReceivePane& pane, const QString& path) {
  if (!WholeFile::Write(path, AnsiCodec::ToAnsi(pane.Text()))) {
    Common::ShowMessage(QStringLiteral("unable to save receive pane to ") + path);
    return false;
  }
  return true;
}
