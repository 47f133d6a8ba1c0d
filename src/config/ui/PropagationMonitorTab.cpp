/*
 * Guards the monitor's setup boxes and runs its Stats button. While the monitoring option is
 * checked, the event filter swallows keys that would edit a guarded box and shows a message
 * instead. A Stats click moves the focus away, asks the monitor for its report, and then opens the
 * report file or shows the monitor's message.
 */
#include "config/ui/PropagationMonitorTab.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/MessageBox.h"
#include "common/Shell.h"
#include "config/ui/ConfigWindow.h"
#include "services/DXPeditionMonitor.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

const char* const kLocked[] = {"DXpeditionMonitorCallsign", "DXpeditioneMailParam(0)", "DXpeditioneMailParam(1)"};

QString title() { return Common::Program().productName + QStringLiteral(" DXPedition Propagation Monitor"); }

// Keys that would change a box's text.
bool edits(const QKeyEvent& key) {
  // These two are tested by key code, since their text may be empty or a control character, which
  // the test below lets through.
  if (key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Delete) return true;
  // Typing "a" counts as an edit. Arrow keys have no text and Tab's is a control character, so
  // moving about still works in a locked box.
  return key.matches(QKeySequence::Paste) || key.matches(QKeySequence::Cut) ||
         (!key.text().isEmpty() && !key.text()[0].isNonCharacter() && key.text()[0].category() != QChar::Other_Control);
}

}  // namespace

PropagationMonitorTab::PropagationMonitorTab(ConfigWindow& window, DXPeditionMonitor& monitor)
    : QObject(&window), window_(window), monitor_(monitor) {
  for (const char* control : kLocked)
    if (QWidget* box = window.widget(QString::fromLatin1(control))) box->installEventFilter(this);
  QWidget* stats = window.widget(QStringLiteral("DXPeditionStatsCmd"));
  // The window itself is the parent when the Stats button is absent or has none.
  focusTrap_ = new QLineEdit(stats && stats->parentWidget() ? stats->parentWidget() : &window);
  focusTrap_->setObjectName(QStringLiteral("FocusTrap"));
  // setFocus() still works on it, because the policy limits only the keyboard and the mouse.
  focusTrap_->setFocusPolicy(Qt::NoFocus);  // neither Tab nor a click reaches it
  focusTrap_->setGeometry(-100, -100, 10, 10);
  focusTrap_->lower();
  if (auto* b = qobject_cast<QAbstractButton*>(stats))
    connect(b, &QAbstractButton::clicked, this, &PropagationMonitorTab::DXPeditionStatsCmd_Click);
}

bool PropagationMonitorTab::eventFilter(QObject*, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !window_.config().model().checked(QStringLiteral("DXpeditionMonitorEnabledCheck")))
    return false;
  // The cast relies on the KeyPress test above.
  if (!edits(*static_cast<QKeyEvent*>(event))) return false;
  Common::ShowMessage(QStringLiteral("You must disable DXPedition Propagation Monitoring in order to change this setting"),
                      Common::MessageButtons::OK, title());
  return true;
}

// Its own failures are ignored; the report's display reports its own.
void PropagationMonitorTab::DXPeditionStatsCmd_Click() {
  try {
    focusTrap_->setFocus();
    const DXPeditionMonitor::Display shown = monitor_.DisplayDXPeditionStats();
    // An empty file name means there is no report to open, and the message is shown in its place.
    if (!shown.file.isEmpty())
      Common::RunShellExecute(QStringLiteral("Open"), shown.file);
    else
      Common::ShowMessage(shown.message, Common::MessageButtons::OK, title());
  } catch (...) {
  }
}
