#include "bridgelink/ui/TCPServer.h"

#include "common/ErrorLog.h"
#include "common/ui/WidgetWindow.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TCPServer::TCPServer(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      message_(new QLabel(this)),
      dismiss_(new QPushButton(QStringLiteral("Dismiss"), this)) {
  setObjectName(QStringLiteral("TCPServer"));
  setWindowTitle(QStringLiteral("Harnwick Interoperation with WSJT-X"));
  message_->setObjectName(QStringLiteral("Message"));
  message_->setStyleSheet(QStringLiteral("color: red; font: bold 8.25pt \"MS Sans Serif\";"));
  // A notice of two lines wraps within the window instead of being cut.
  message_->setWordWrap(true);
  message_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  dismiss_->setObjectName(QStringLiteral("DismissCmd"));
  dismiss_->setToolTip(QStringLiteral("click to dismiss this window"));
  connect(dismiss_, &QPushButton::clicked, this, &TCPServer::DismissCmd_Click);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(message_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(dismiss_);
  layout->addLayout(buttons);
  setFixedSize(480, 120);
}

QString TCPServer::message() const { return message_->text(); }

void TCPServer::InformUser(const QString& message) {
  message_->setText(message);
  Common::RestoreWindowPosition(this);
  show();
  setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
  Common::MakeTopMostZOrder(this);
  raise();
  Common::DebugLog(QStringLiteral("BrindleModule.InformUser: ") + message);
}

void TCPServer::DismissCmd_Click() {
  Common::SaveWindowPosition(this);
  Common::MakeNormalZOrder(this);
  showMinimized();
}

// Without a close box only the window system asks to close it: the notice
// stays until dismissed. The program's own close at shutdown goes through.
void TCPServer::closeEvent(QCloseEvent* event) {
  if (event->spontaneous()) event->ignore();
  else QWidget::closeEvent(event);
}
