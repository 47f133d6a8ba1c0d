/*
 * Shows one window with two log pathnames and carries out the operator's choice between them. Show
 * creates or reuses the window and writes the pathnames into the labels; the two click handlers
 * read them back from there, so the labels are the window's state. A choice updates
 * LogDatabaseModule and closes the window, which then deletes itself.
 */
#include "awards/ui/NewLogUI.h"

#include "awards/LogDatabaseModule.h"
#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/ui/WidgetWindow.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

// Becomes null once the closed window is deleted, so the next Show makes a fresh one.
QPointer<NewLogUI>& instance() {
  static QPointer<NewLogUI> window;
  return window;
}

// No parent yet: the grid layout gives the label to the window when it is added, and the window
// then owns it.
QLabel* pathLabel(const char* name) {
  auto* label = new QLabel;
  label->setObjectName(QLatin1String(name));
  label->setStyleSheet(QStringLiteral("color: blue"));
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

}  // namespace

NewLogUI::NewLogUI() {
  setObjectName(QStringLiteral("NewLogUI"));
  // Deletion waits for the event loop, so a click handler can still use its members after close().
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
  const QString product = Common::Program().productName;
  setWindowTitle(product + QStringLiteral(": new log selected in Vantrell"));

  harnwickLog_ = pathLabel("HarnwickLogPathname");
  vantrellLog_ = pathLabel("VantrellLogPathname");
  currentCmd_ = new QPushButton(QStringLiteral("Current"));
  currentCmd_->setObjectName(QStringLiteral("CurrentLogCmd"));
  newCmd_ = new QPushButton(QStringLiteral("Vantrell"));
  newCmd_->setObjectName(QStringLiteral("NewLogCmd"));

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("choose the log referenced by ") + product +
                             QStringLiteral(" to determine award status:")),
                  0, 0, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Current:")), 1, 0, Qt::AlignRight);
  grid->addWidget(harnwickLog_, 1, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Vantrell:")), 2, 0, Qt::AlignRight);
  grid->addWidget(vantrellLog_, 2, 1, 1, 2);
  grid->addWidget(currentCmd_, 3, 0);
  grid->addWidget(newCmd_, 3, 2, Qt::AlignRight);
  grid->setColumnStretch(1, 1);
  // About 7,485 by 2,355 twips at the usual 96 dots per inch.
  resize(499, 157);
  // No place is kept: it opens where new windows do.
  Common::OpenWhereNew(this);

  connect(currentCmd_, &QPushButton::clicked, this, &NewLogUI::CurrentLogCmd_Click);
  connect(newCmd_, &QPushButton::clicked, this, &NewLogUI::NewLogCmd_Click);
}

NewLogUI::~NewLogUI() = default;

NewLogUI* NewLogUI::Show(const QString& vantrellLog, const QString& currentLog) {
  QPointer<NewLogUI>& window = instance();
  // A window already open is kept and takes the newer pathnames, so its buttons act on the latest
  // report.
  if (!window) window = new NewLogUI;
  window->vantrellLog_->setText(vantrellLog);
  window->harnwickLog_->setText(currentLog);
  window->show();
  window->raise();
  return window;
}

NewLogUI* NewLogUI::Instance() { return instance(); }

void NewLogUI::CurrentLogCmd_Click() {
  Common::Trap("NewLogUI.CurrentLogCmd_Click", [this] {
    const bool same = LogDatabaseModule::SameFile(harnwickLog_->text(), vantrellLog_->text());
    LogDatabaseModule::SetUsingVantrellLog(same);
    Common::DebugLog(QStringLiteral("NewLogUI.CurrentLogCmd_Click), VantrellLog = ") +
                     (same ? QStringLiteral("True") : QStringLiteral("False")));
    close();
  });
}

void NewLogUI::NewLogCmd_Click() {
  Common::Trap("NewLogUI.NewLogCmd_Click", [this] {
    Common::DebugLog(QStringLiteral("NewLogUI.NewLogCmd_Click"));
    // Copied before close(), which schedules the label's deletion together with the window's.
    const QString pathname = vantrellLog_->text();
    // The window goes before the open, which may show a message of its own.
    close();
    LogDatabaseModule::OpenLog(pathname);
    // Comes after the open, so an exception thrown by OpenLog skips this line.
    LogDatabaseModule::SetUsingVantrellLog(true);
  });
}
