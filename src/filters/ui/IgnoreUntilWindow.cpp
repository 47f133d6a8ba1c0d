/*
 * Shows a single window in which an expiration date is set for a callsign. Open either passes a
 * listed callsign to the caller's function or creates or reuses the window, gives it the callsign
 * and shows it. Unlike the filter windows, it owns its state object, which handles the buttons and
 * decides whether a close unloads or only hides. Changes in the state come back through refresh.
 */
#include "filters/ui/IgnoreUntilWindow.h"

#include "common/MainWindowView.h"
#include "common/ui/WidgetWindow.h"
#include "spotdb/SpecialCallDatabase.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {
// Holds the one window. The pointer becomes null when the window deletes itself, which tells Open
// to create a new one.
QPointer<IgnoreUntilWindow>& current() {
  static QPointer<IgnoreUntilWindow> window;
  return window;
}
}  // namespace

IgnoreUntilWindow::IgnoreUntilWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("IgnoreUntilUI"));
  // Deletion follows an accepted close only. A refused close leaves the window hidden, and Open
  // can reuse it.
  setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(this);
  auto* dateRow = new QHBoxLayout;
  dateRow->addWidget(new QLabel(QStringLiteral("Expiration Date"), this));
  date_ = new QLineEdit(this);
  dateRow->addWidget(date_);
  layout->addLayout(dateRow);
  auto* frame = new QGroupBox(QStringLiteral("Set Expiration Date"), this);
  frame->setStyleSheet(QStringLiteral("QGroupBox { color: magenta; font-weight: bold; }"));
  auto* frameLayout = new QHBoxLayout(frame);
  for (int i = 0; i < 4; ++i) {
    auto* b = new QPushButton(IgnoreUntilUI::SetExpirationCmdCaption(i), frame);
    b->setToolTip(IgnoreUntilUI::SetExpirationCmdToolTip(i));
    frameLayout->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, i] { state_.SetExpirationCmd_Click(i); });
  }
  layout->addWidget(frame);
  auto* buttons = new QHBoxLayout;
  add_ = new QPushButton(this);
  add_->setObjectName(QStringLiteral("AddCmd"));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setToolTip(QStringLiteral("cancel this operation"));
  auto* help = new QPushButton(QStringLiteral("Help"), this);
  help->setToolTip(QStringLiteral("display reference documentation"));
  buttons->addWidget(add_);
  buttons->addWidget(cancel);
  buttons->addWidget(help);
  layout->addLayout(buttons);
  connect(date_, &QLineEdit::textEdited, this, [this](const QString& t) { state_.SetExpirationDate(t); });
  connect(add_, &QPushButton::clicked, this, [this] { state_.AddCmd_Click(); });
  connect(cancel, &QPushButton::clicked, this, [this] { state_.CancelCmd_Click(); });
  connect(help, &QPushButton::clicked, this, [this] { state_.HelpCmd_Click(); });
  connect(&state_, &IgnoreUntilUI::changed, this, &IgnoreUntilWindow::refresh);
  connect(&state_, &IgnoreUntilUI::unloadRequested, this, [this] {
    // Set before close() so that closeEvent passes unload mode 1 instead of 0 to the state.
    unloading_ = true;
    close();
  });
  connect(&state_, &IgnoreUntilUI::hideRequested, this, &QWidget::hide);
  Common::RestoreWindowPosition(this);
  // Comes after the connections, so signals raised while loading reach this window. The refresh
  // that follows fills in the title and the add button's text, which have no value until then.
  state_.Form_Load();
  refresh();
}

IgnoreUntilWindow* IgnoreUntilWindow::Open(const QString& callsign, const std::function<void(const QString&)>& showListed) {
  // A callsign that is already listed opens no window: the caller's function is run if there is
  // one, and the result is nullptr.
  if (SpotDatabaseModule::SpecialCallPresent(callsign)) {
    if (showListed) showListed(callsign);
    return nullptr;
  }
  Common::MainWindow().enableIgnoreUntilMenuItem(false);
  if (!current()) current() = new IgnoreUntilWindow();
  // The callsign is set before show(), because showEvent runs Form_Activate, which should find the
  // new callsign in place.
  current()->state_.SetCallsign(callsign);
  current()->show();
  current()->activateWindow();
  return current();
}

IgnoreUntilWindow* IgnoreUntilWindow::Current() { return current(); }

void IgnoreUntilWindow::Unload() {
  // Empties the slot before closing, so Current() returns nullptr at once even though the window's
  // own deletion is deferred.
  IgnoreUntilWindow* w = std::exchange(current(), nullptr);
  if (!w) return;
  w->unloading_ = true;
  w->close();
}

void IgnoreUntilWindow::changeEvent(QEvent* event) {
  // Qt sends ActivationChange on both gaining and losing activation; the second test keeps only
  // the gain.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) state_.Form_Activate();
  QWidget::changeEvent(event);
}

void IgnoreUntilWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Showing and then activating the window can run Form_Activate twice for one opening, so that
  // handler has to tolerate repeats.
  state_.Form_Activate();
}

void IgnoreUntilWindow::closeEvent(QCloseEvent* event) {
  // Saved before the state is asked, so the place is stored even when the close turns into a hide.
  Common::SaveWindowPosition(this);
  int cancel = 0;
  state_.Form_QueryUnload(cancel, unloading_ ? 1 : 0);
  if (cancel) {
    event->ignore();
    hide();
  } else {
    event->accept();
  }
}

void IgnoreUntilWindow::refresh() {
  setWindowTitle(state_.Title());
  // Rewriting an equal text would move the cursor while the user is typing the date.
  if (date_->text() != state_.ExpirationDate()) date_->setText(state_.ExpirationDate());
  date_->setToolTip(state_.ExpirationDateToolTip());
  add_->setText(state_.AddCmdCaption());
  add_->setToolTip(state_.AddCmdToolTip());
}
