#include "sources/ui/ReceivePaneView.h"

#include "sources/ReceivePane.h"
#include "common/MessageBox.h"
#include "platform/AnsiCodec.h"

#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

ReceivePaneView::ReceivePaneView(ReceivePane& pane, QTextEdit* display) : QObject(display), pane_(pane), display_(display) {
  connect(&pane, &ReceivePane::appended, this, &ReceivePaneView::append);
  connect(&pane, &ReceivePane::removedFront, this, [this](int n) { remove(n, true); });
  connect(&pane, &ReceivePane::removedBack, this, [this](int n) { remove(n, false); });
  connect(&pane, &ReceivePane::cleared, display, &QTextEdit::clear);
  display->viewport()->installEventFilter(this);
}

QColor ReceivePaneView::ColourOf(std::uint32_t bgr) {
  return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

void ReceivePaneView::append(const QString& text, std::uint32_t colour) {
  QTextCursor c(display_->document());
  c.movePosition(QTextCursor::End);
  QTextCharFormat f;
  f.setForeground(ColourOf(colour));
  QString t = text;
  t.remove(QLatin1Char('\r'));
  c.insertText(t, f);
  display_->verticalScrollBar()->setValue(display_->verticalScrollBar()->maximum());
}

void ReceivePaneView::remove(int count, bool front) {
  if (front) {
    // A cut happens once per 16000 characters or so: drawing what is left again is cheap.
    display_->clear();
    for (const ReceivePane::Run& r : pane_.Runs()) append(r.text, r.colour);
    return;
  }
  QTextCursor c(display_->document());
  c.movePosition(QTextCursor::End);
  c.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor, count);
  c.removeSelectedText();
}

bool ReceivePaneView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    // After the text box has put its caret under the click.
    QTimer::singleShot(0, this, [this] { Q_EMIT lineDoubleClicked(display_->textCursor().block().text()); });
  } else if (event->type() == QEvent::MouseButtonRelease && display_->textCursor().hasSelection() &&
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
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(AnsiCodec::ToAnsi(pane.Text())) < 0 || !f.commit()) {
    Common::ShowMessage(QStringLiteral("unable to save receive pane to ") + path);
    return false;
  }
  return true;
}
