#include "services/ui/MessageWindow.h"

#include "common/UnbrokenPaths.h"
#include "services/Messages.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

MessageWindow::MessageWindow(Messages& messages, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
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
  QWidget::show();
  raise();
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
