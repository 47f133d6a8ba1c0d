#include "bridgelink/ui/TCPServer.h"

#include "common/ErrorLog.h"
#include "common/ui/WidgetWindow.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

namespace {

const QSize kNoticeArea(480, 120);
constexpr int kBorder = 1;

}  // namespace

TCPServer::TCPServer(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::MSWindowsFixedSizeDialogHint),
      caption_(new QLabel(this)),
      message_(new QLabel),
      dismiss_(new QPushButton(QStringLiteral("Dismiss"))) {
  setObjectName(QStringLiteral("TCPServer"));
  setWindowTitle(QStringLiteral("Harnwick Interoperation with WSJT-X"));
  // The title bar: the title, bold and centred, in the colours of a selection.
  caption_->setObjectName(QStringLiteral("Caption"));
  caption_->setText(windowTitle());
  caption_->setAlignment(Qt::AlignCenter);
  caption_->setForegroundRole(QPalette::HighlightedText);
  caption_->setBackgroundRole(QPalette::Highlight);
  caption_->setAutoFillBackground(true);
  QFont bold = caption_->font();
  bold.setBold(true);
  caption_->setFont(bold);
  caption_->setFixedHeight(caption_->fontMetrics().height() + 6);
  caption_->installEventFilter(this);
  message_->setObjectName(QStringLiteral("Message"));
  message_->setStyleSheet(QStringLiteral("color: red; font: bold 8.25pt \"MS Sans Serif\";"));
  // A notice of two lines wraps within the window instead of being cut.
  message_->setWordWrap(true);
  message_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  dismiss_->setObjectName(QStringLiteral("DismissCmd"));
  dismiss_->setToolTip(QStringLiteral("click to dismiss this window"));
  connect(dismiss_, &QPushButton::clicked, this, &TCPServer::DismissCmd_Click);
  auto* window = new QVBoxLayout(this);
  window->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
  window->setSpacing(0);
  window->addWidget(caption_);
  auto* body = new QWidget(this);
  auto* notice = new QVBoxLayout(body);
  notice->addWidget(message_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(dismiss_);
  notice->addLayout(buttons);
  window->addWidget(body, 1);
  setFixedSize(kNoticeArea + QSize(2 * kBorder, 2 * kBorder + caption_->height()));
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

// A drag of the title bar moves the window: the window system's own move
// where it has one, else the window follows the pointer.
bool TCPServer::eventFilter(QObject* watched, QEvent* event) {
  if (watched != caption_) return QWidget::eventFilter(watched, event);
  const auto* mouse = static_cast<QMouseEvent*>(event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (mouse->button() != Qt::LeftButton) break;
      if (windowHandle() && windowHandle()->startSystemMove()) return true;
      heldAt_ = mouse->globalPosition().toPoint() - pos();
      return true;
    case QEvent::MouseMove:
      if (!heldAt_ || !(mouse->buttons() & Qt::LeftButton)) break;
      move(mouse->globalPosition().toPoint() - *heldAt_);
      return true;
    case QEvent::MouseButtonRelease:
      if (mouse->button() == Qt::LeftButton) heldAt_.reset();
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

// The window's edge, which no window manager's frame draws.
void TCPServer::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(palette().color(QPalette::Shadow));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}
