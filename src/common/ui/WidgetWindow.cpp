#include "common/ui/WidgetWindow.h"

#include "common/MessageBox.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace Common {

namespace {
int toTwips(int pixels, double dpi) { return int(std::nearbyint(pixels * 1440.0 / dpi)); }
}  // namespace

QString WidgetWindow::name() const { return widget_->objectName(); }

QRect WidgetWindow::twips() const {
  const QRect frame = widget_->frameGeometry();
  return {toTwips(frame.x(), dpiX()), toTwips(frame.y(), dpiY()), toTwips(frame.width(), dpiX()),
          toTwips(frame.height(), dpiY())};
}

int WidgetWindow::toPixelsX(int twips) const { return int(std::nearbyint(twips / 1440.0 * dpiX())); }
int WidgetWindow::toPixelsY(int twips) const { return int(std::nearbyint(twips / 1440.0 * dpiY())); }

void WidgetWindow::setLeft(int twips) { widget_->move(toPixelsX(twips), widget_->frameGeometry().y()); }
void WidgetWindow::setTop(int twips) { widget_->move(widget_->frameGeometry().x(), toPixelsY(twips)); }

void WidgetWindow::setWidth(int twips) {
  const int frameExtra = widget_->frameGeometry().width() - widget_->width();
  widget_->resize(std::max(1, toPixelsX(twips) - frameExtra), widget_->height());
}

void WidgetWindow::setHeight(int twips) {
  const int frameExtra = widget_->frameGeometry().height() - widget_->height();
  widget_->resize(widget_->width(), std::max(1, toPixelsY(twips) - frameExtra));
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
  if (box.exec() != QDialog::Accepted) return std::nullopt;
  return box.textValue();
}

}  // namespace Common
