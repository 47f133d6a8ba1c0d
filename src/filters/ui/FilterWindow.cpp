/*
 * Provides the shared behaviour of the filter windows: placement, visibility reports, closing and
 * key filtering. The first showing restores the stored place, and each show or hide is passed to
 * the visible callback. An ordinary close asks the queryUnload handler whether to hide instead,
 * while Unload sets a flag that skips the question.
 */
#include "filters/ui/FilterWindow.h"

#include "common/ui/FixedBorder.h"
#include "common/ui/WidgetWindow.h"

#include <QCloseEvent>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// Translates Qt key events into a character code that the handler may change or clear. It is a
// child of the text box, so it is destroyed with it.
class KeyFilter : public QObject {
 public:
  KeyFilter(QLineEdit* box, std::function<void(int&)> filter, std::function<void()> keyUp)
      : QObject(box), box_(box), filter_(std::move(filter)), keyUp_(std::move(keyUp)) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyRelease) {
      if (keyUp_) keyUp_();
      return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    int ascii = 0;
    // Backspace is offered as code 8 and printable ASCII, 32 to 126, as its own code. Everything
    // else skips the filter.
    if (key->key() == Qt::Key_Backspace)
      ascii = 8;
    else if (key->text().size() == 1 && key->text().at(0).unicode() >= 32 && key->text().at(0).unicode() < 127)
      ascii = key->text().at(0).unicode();
    else
      return false;  // navigation and editing keys pass untouched
    const int original = ascii;
    filter_(ascii);
    if (ascii == 0) return true;
    // If the handler turns "a" (97) into "A" (65), the "A" is inserted here and the original key
    // press is swallowed, so that "a" is not typed as well.
    if (ascii != original) {
      box_->insert(QString(QChar(ascii)));
      Q_EMIT box_->textEdited(box_->text());
      return true;
    }
    return false;
  }

 private:
  QLineEdit* box_;
  std::function<void(int&)> filter_;
  std::function<void()> keyUp_;
};

}  // namespace

FilterWindow::FilterWindow(const QString& name, std::function<void(int&, int)> queryUnload, std::function<void(bool)> visible,
                           QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint |
                          Qt::WindowMinimizeButtonHint),
      queryUnload_(std::move(queryUnload)),
      visible_(std::move(visible)) {
  setObjectName(name);
  Common::KeepFixedBorder(this);
}

void FilterWindow::Unload() {
  // Must be set before close(), because closeEvent reads it to bypass the handler.
  unloading_ = true;
  savePlace();
  close();
}

// A window not shown in this run keeps what was stored, or nothing, so that it opens where new windows do.
void FilterWindow::savePlace() {
  if (placed_) Common::SaveWindowPosition(this);
}

void FilterWindow::FilterKeys(QLineEdit* box, std::function<void(int&)> filter, std::function<void()> keyUp) {
  box->installEventFilter(new KeyFilter(box, std::move(filter), std::move(keyUp)));
}

void FilterWindow::setVisible(bool visible) {
  // Only the first showing restores the stored place; later ones leave the window where it is.
  if (visible && !placed_) {
    placed_ = true;
    Common::RestoreWindowPosition(this);
  }
  QWidget::setVisible(visible);
}

void FilterWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (visible_) visible_(true);
}

void FilterWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // A spontaneous hide comes from the window system, for example on minimizing, and does not count
  // as the filter window being hidden.
  if (visible_ && !event->spontaneous()) visible_(false);
}

void FilterWindow::closeEvent(QCloseEvent* event) {
  savePlace();
  if (unloading_) {
    event->accept();
    return;
  }
  int cancel = 0;
  if (queryUnload_) queryUnload_(cancel, 0);
  // A set cancel refuses the close but still hides the window, so its widgets survive for the next
  // showing.
  if (cancel) {
    event->ignore();
    hide();
  } else {
    event->accept();
  }
}

QString Ampersands(const QString& caption) { return QString(caption).replace(QStringLiteral("&&"), QStringLiteral("&")); }
