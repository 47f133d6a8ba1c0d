/*
 * Builds a fixed-size status window and turns clicks on its button into signals; the window itself
 * carries out nothing beyond its own display. The setters write into labels, while InformUser and
 * ErrorLogExists also bring the window to the front. What a click does depends on two pieces of
 * state: the modifier keys that eventFilter noted at the last mouse press, and the button's own
 * caption. okClicked reads both, so whoever changes the caption also changes what the button does.
 */
#include "bridge/ui/BrindleWindow.h"

#include "common/ErrorLog.h"
#include "common/ui/HelpButton.h"
#include "common/ui/WidgetWindow.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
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

// The window flags ask for a title bar with a minimise button but no close button. The widgets are
// made without a parent here; the layouts below give them one when they take them in.
BrindleWindow::BrindleWindow(const QString& version, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint),
      harnwick_(Bold({})),
      wsjtx_(Bold({})),
      version_(new QLabel(QStringLiteral("Brindle version ") + version)),
      errorLog_(Bold(QStringLiteral("see Brindle_Errorlog.txt"))),
      wsjtxVersion_(new QLabel),
      message_(new QPlainTextEdit),
      ok_(new QPushButton(QStringLiteral("Dismiss"))),
      cacheStatus_(new QLabel),
      testPanel_(new QWidget) {
  setObjectName(QStringLiteral("WSJTXUI"));
  setWindowTitle(QStringLiteral("Quorlan Brindle"));
  version_->setToolTip(QStringLiteral("Brindle version"));
  errorLog_->setStyleSheet(QStringLiteral("color: rgb(255,0,0)"));
  errorLog_->hide();
  wsjtxVersion_->setToolTip(QStringLiteral("WSJT-X version"));
  message_->setReadOnly(true);
  message_->setToolTip(QStringLiteral("error messages from Brindle"));
  message_->setLineWrapMode(QPlainTextEdit::NoWrap);
  ok_->setObjectName(QStringLiteral("OKCmd"));
  ok_->setToolTip(QStringLiteral("click to dismiss this window"));
  // The clicked signal tells nothing of the modifier keys, so the filter notes them at the press,
  // which comes before the click.
  ok_->installEventFilter(this);
  connect(ok_, &QPushButton::clicked, this, &BrindleWindow::okClicked);
  cacheStatus_->setObjectName(QStringLiteral("CacheStatus"));
  cacheStatus_->setToolTip(QStringLiteral("#clients, cache hit rate and number of ejections"));
  cacheStatus_->hide();

  auto* tokens = new QHBoxLayout(testPanel_);
  tokens->setContentsMargins(0, 0, 0, 0);
  for (int i = 0; i < 3; ++i) {
    testTokens_[i] = new QLineEdit;
    testTokens_[i]->setObjectName(QStringLiteral("TestToken%1").arg(i));
    testTokens_[i]->setToolTip(QStringLiteral("TestToken"));
    tokens->addWidget(testTokens_[i]);
  }
  auto* send = new QPushButton(QStringLiteral("Send"));
  send->setObjectName(QStringLiteral("SentTestTokensCmd"));
  send->setToolTip(QStringLiteral("send test tokens"));
  tokens->addWidget(send);
  connect(send, &QPushButton::clicked, this, [this] {
    // The three fields go out by position: callsign, source, notes.
    Q_EMIT testSpotRequested(testTokens_[0]->text(), testTokens_[1]->text(), testTokens_[2]->text());
  });
  testPanel_->hide();

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("Harnwick:")), 0, 0);
  grid->addWidget(harnwick_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("WSJT-X:")), 1, 0);
  grid->addWidget(wsjtx_, 1, 1);
  grid->addWidget(version_, 0, 2);
  // Shares its cell with the version label. Only one of the two is visible at a time: this one
  // starts hidden, and ErrorLogExists swaps them.
  grid->addWidget(errorLog_, 0, 2);
  grid->addWidget(wsjtxVersion_, 1, 2);
  grid->addWidget(message_, 2, 0, 1, 3);
  // Lies over the notice box in the same cells; toggleTestPanel shows the one and hides the other.
  grid->addWidget(testPanel_, 2, 0, 1, 3, Qt::AlignTop);
  grid->addWidget(cacheStatus_, 3, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Common::HelpButton(QStringLiteral("Brindle.htm")));
  buttons->addWidget(ok_);
  grid->addLayout(buttons, 3, 2);
  // The two status labels were created empty; these calls give them their first text and colour.
  SetHarnwickStatus(false);
  SetWSJTXStatus(false);
  // 9615 by 2625 twips at 96 dpi.
  setFixedSize(641, 175);
}

// The text set here is also what HarnwickStatusText and WSJTXStatusText give back, so a change of
// wording reaches their callers.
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

// Earlier notices stay in the box, and the new one goes below them with the UTC time. The caption
// decides what the next plain click does: "Abort" makes it emit abortRequested, other captions
// make it minimise the window. A minimised window is restored first, then put on top.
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

// Only notes the keys and hands the event on, so the button still gets its press. The bits add up:
// Ctrl and Alt give 2 + 4 = 6, Shift and Ctrl give 1 + 2 = 3.
bool BrindleWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ok_ && event->type() == QEvent::MouseButtonPress) {
    const Qt::KeyboardModifiers m = static_cast<QMouseEvent*>(event)->modifiers();
    okShift_ = (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
  }
  return QWidget::eventFilter(watched, event);
}

void BrindleWindow::okClicked() {
  if (okShift_ == 6) return toggleTestPanel();
  if (okShift_ == 3) {
    cacheStatus_->setVisible(!cacheStatus_->isVisible());
    // Read back after the change, so the signal carries the new state.
    Q_EMIT cacheStatusDisplayToggled(cacheStatus_->isVisible());
    return;
  }
  // Other combinations do nothing: Shift alone, 1, neither aborts nor dismisses.
  if (okShift_ != 0) return;
  // The caption is the only record that an abort is on offer. One click sends the request and
  // turns the button into "Dismiss"; the next one minimises the window.
  if (ok_->text() == QLatin1String("Abort")) {
    Q_EMIT abortRequested();
    ok_->setText(QStringLiteral("Dismiss"));
    return;
  }
  // Takes back the topmost placement from InformUser or ErrorLogExists before the window is
  // minimised.
  Common::MakeNormalZOrder(this);
  showMinimized();
}

void BrindleWindow::toggleTestPanel() {
  // isHidden tells whether the panel itself was hidden, whatever the state of the window around
  // it; isVisible would also be false while the window is not shown.
  const bool showTest = testPanel_->isHidden();
  testPanel_->setVisible(showTest);
  message_->setVisible(!showTest);
}

void BrindleWindow::SetCacheStatus(const QString& text) { cacheStatus_->setText(text); }

// Only the program ends the window; the operator's close leaves it open.
void BrindleWindow::closeEvent(QCloseEvent* event) {
  Common::DebugLog(QStringLiteral("WSJTXUI.Form_UnLoad"));
  event->ignore();
}
