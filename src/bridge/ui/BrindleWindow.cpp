#include "bridge/ui/BrindleWindow.h"

#include "common/ErrorLog.h"
#include "common/ui/WidgetWindow.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

QLabel* Bold(const QString& text) {
  auto* label = new QLabel(text);
  QFont f = label->font();
  f.setBold(true);
  label->setFont(f);
  return label;
}

}  // namespace

BrindleWindow::BrindleWindow(const QString& version, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint),
      harnwick_(Bold({})),
      wsjtx_(Bold({})),
      version_(new QLabel(QStringLiteral("Brindle version ") + version)),
      errorLog_(Bold(QStringLiteral("see Brindle_Errorlog.txt"))),
      wsjtxVersion_(new QLabel),
      message_(new QPlainTextEdit),
      ok_(new QPushButton(QStringLiteral("Dismiss"))) {
  setObjectName(QStringLiteral("WSJTXUI"));
  setWindowTitle(QStringLiteral("Quorlan Brindle"));
  version_->setToolTip(QStringLiteral("Brindle version"));
  errorLog_->setStyleSheet(QStringLiteral("color: rgb(255,0,0)"));
  errorLog_->hide();
  wsjtxVersion_->setToolTip(QStringLiteral("WSJT-X version"));
  message_->setReadOnly(true);
  message_->setToolTip(QStringLiteral("error messages from Brindle"));
  message_->setLineWrapMode(QPlainTextEdit::NoWrap);
  ok_->setToolTip(QStringLiteral("click to dismiss this window"));
  connect(ok_, &QPushButton::clicked, this, &BrindleWindow::okClicked);

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("Harnwick:")), 0, 0);
  grid->addWidget(harnwick_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("WSJT-X:")), 1, 0);
  grid->addWidget(wsjtx_, 1, 1);
  grid->addWidget(version_, 0, 2);
  grid->addWidget(errorLog_, 0, 2);
  grid->addWidget(wsjtxVersion_, 1, 2);
  grid->addWidget(message_, 2, 0, 1, 3);
  grid->addWidget(ok_, 3, 2, Qt::AlignRight);
  SetHarnwickStatus(false);
  SetWSJTXStatus(false);
  // 9615 by 2625 twips at 96 dpi.
  setFixedSize(641, 175);
}

void BrindleWindow::setStatus(QLabel* label, bool connected) {
  label->setText(connected ? QStringLiteral("connected") : QStringLiteral("not connected"));
  label->setStyleSheet(connected ? QStringLiteral("color: rgb(0,191,0)") : QStringLiteral("color: rgb(255,0,0)"));
}

void BrindleWindow::SetHarnwickStatus(bool connected) { setStatus(harnwick_, connected); }
void BrindleWindow::SetWSJTXStatus(bool connected) { setStatus(wsjtx_, connected); }
void BrindleWindow::SetWSJTXVersion(const QString& version) {
  wsjtxVersion_->setText(QStringLiteral("WSJT-X Version ") + (version.isEmpty() ? QStringLiteral("?") : version));
}

QString BrindleWindow::HarnwickStatusText() const { return harnwick_->text(); }
QString BrindleWindow::WSJTXStatusText() const { return wsjtx_->text(); }
QString BrindleWindow::Notices() const { return message_->toPlainText(); }

void BrindleWindow::InformUser(const QString& caption, const QString& text) {
  ok_->setText(caption);
  message_->appendPlainText(QDateTime::currentDateTimeUtc().toString(QStringLiteral("hh:mm:ss ")) + text);
  message_->moveCursor(QTextCursor::End);
  Common::DebugLog(QStringLiteral("WSJTXModule.InformUser: ") + text);
  showNormal();
  Common::MakeTopMostZOrder(this);
  ok_->show();
}

void BrindleWindow::ErrorLogExists() {
  version_->hide();
  errorLog_->show();
  ok_->setText(QStringLiteral("Dismiss"));
  showNormal();
  Common::MakeTopMostZOrder(this);
}

void BrindleWindow::okClicked() {
  if (ok_->text() == QLatin1String("Abort")) {
    Q_EMIT abortRequested();
    ok_->setText(QStringLiteral("Dismiss"));
    return;
  }
  Common::MakeNormalZOrder(this);
  showMinimized();
}

// Only the program ends the window; the operator's close leaves it open.
void BrindleWindow::closeEvent(QCloseEvent* event) {
  Common::DebugLog(QStringLiteral("WSJTXUI.Form_UnLoad"));
  event->ignore();
}
