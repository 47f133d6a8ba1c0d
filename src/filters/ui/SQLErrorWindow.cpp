/*
 * Shows a caption and a message in one read-only, always-on-top window that does not block its
 * caller. Show creates the window if none is loaded and otherwise replaces the contents of the
 * open one, so a second error overwrites the first. Closing stores the position and deletes the
 * window, which empties the pointer returned by Loaded.
 */
#include "filters/ui/SQLErrorWindow.h"

#include "common/ErrorLog.h"
#include "common/ui/FixedBorder.h"
#include "common/ui/WidgetWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
QPointer<SQLErrorWindow>& loaded() {
  static QPointer<SQLErrorWindow> window;
  return window;
}
}  // namespace

SQLErrorWindow::SQLErrorWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("SQLError"));
  // Fixed in size, 9630 x 7575 twips, with neither a minimize nor a maximize button.
  const auto px = [this](int twips) { return int(std::lround(twips * logicalDpiX() / 1440.0)); };
  setFixedSize(px(9630), px(7575));
  Common::KeepFixedBorder(this);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(Common::Program().productName + QStringLiteral(": SQL filter error"));
  auto* layout = new QVBoxLayout(this);
  message_ = new QPlainTextEdit(this);
  message_->setReadOnly(true);
  message_->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont font = message_->font();
  font.setPointSizeF(13.5);
  message_->setFont(font);
  message_->installEventFilter(this);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setToolTip(QStringLiteral("click to close this window"));
  layout->addWidget(message_);
  layout->addWidget(ok, 0, Qt::AlignCenter);
  connect(ok, &QPushButton::clicked, this, &QWidget::close);
  // A failure to restore the place is swallowed, so the error message still appears, wherever the
  // system puts the window.
  try {
    Common::RestoreWindowPosition(this);
  } catch (...) {
  }
  message_->clear();
}

QString SQLErrorWindow::message() const { return message_->toPlainText(); }
void SQLErrorWindow::setMessage(const QString& text) { message_->setPlainText(text); }

SQLErrorWindow* SQLErrorWindow::Show(const QString& caption, const QString& text) {
  if (!loaded()) loaded() = new SQLErrorWindow();
  SQLErrorWindow* w = loaded();
  w->setWindowTitle(caption);
  w->setMessage(text);
  w->show();
  Common::MakeTopMostZOrder(w);
  return w;
}

SQLErrorWindow* SQLErrorWindow::Loaded() { return loaded(); }

bool SQLErrorWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == message_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Ctrl+A arrives as the control character with code 1. The event is then passed on as usual.
    if (key->text() == QString(QChar(1))) message_->selectAll();
  }
  return QWidget::eventFilter(watched, event);
}

void SQLErrorWindow::closeEvent(QCloseEvent* event) {
  // An exception must not escape from a Qt event handler, and a failed save should not keep the
  // window open.
  try {
    Common::SaveWindowPosition(this);
  } catch (...) {
  }
  QWidget::closeEvent(event);
}
