/*
 * Shows one read-only message in a small window of fixed size and remembers where the user left
 * it. ShowMessage puts the window in its saved place the first time, and Unload saves the place
 * and hides it. The close box takes the same path through closeEvent, so the object lives on for
 * the next message.
 */
#include "bridgelink/ui/BrindleUI.h"

#include "common/ErrorLog.h"
#include "common/ui/WidgetWindow.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// 6480 by 1890 twips, the message box 120 twips in from each side.
const QSize kWindow(432, 126);
// At 15 twips to the pixel, 120 twips make 8, just as 6480 by 1890 make 432 by 126.
constexpr int kMargin = 8;

}  // namespace

BrindleUI::BrindleUI(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      message_(new QPlainTextEdit) {
  setObjectName(QStringLiteral("BrindleUI"));
  setWindowTitle(Common::Program().productName + QStringLiteral("- WSJT-X Interoperation"));
  message_->setObjectName(QStringLiteral("Message"));
  message_->setReadOnly(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  layout->addWidget(message_);
  setFixedSize(kWindow);
}

QString BrindleUI::message() const { return message_->toPlainText(); }

void BrindleUI::ShowMessage(const QString& text) {
  message_->setPlainText(text);
  // Later messages leave the window where the user has moved it.
  if (!placed_) {
    Common::RestoreWindowPosition(this);
    placed_ = true;
  }
  show();
  // Only the minimized bit is cleared; other state bits stay.
  setWindowState(windowState() & ~Qt::WindowMinimized);
  Common::MakeTopMostZOrder(this);
  raise();
}

// A window never shown has no place of its own to keep.
void BrindleUI::Unload() {
  if (placed_) Common::SaveWindowPosition(this);
  hide();
}

void BrindleUI::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps Qt from closing the window itself; Unload hides it instead.
  event->ignore();
  Unload();
}
