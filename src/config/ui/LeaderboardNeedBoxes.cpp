/*
 * Watches the mouse on the Leaderboard need boxes and, after a left-button release, asks whether
 * to recompute; only a Yes emits recomputeRequested.
 */
#include "config/ui/LeaderboardNeedBoxes.h"

#include "common/ErrorNumbers.h"
#include "common/MessageBox.h"
#include "common/OptionKeys.h"
#include "config/ui/ConfigWindow.h"

#include <QEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

LeaderboardNeedBoxes::LeaderboardNeedBoxes(ConfigWindow& window) : QObject(&window) {
  // A box the window does not have is skipped, and the others are still watched.
  for (const CheckOption& box : OptionKeys::LeaderboardNeed)
    if (QWidget* w = window.widget(box.control)) w->installEventFilter(this);
}

bool LeaderboardNeedBoxes::eventFilter(QObject*, QEvent* event) {
  // After the release has done its click (and the box's saving), not before.
  if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
    QTimer::singleShot(0, this, &LeaderboardNeedBoxes::ask);
  // The release is passed on, since the box needs it to toggle.
  return false;
}

void LeaderboardNeedBoxes::ask() {
  Common::Trap("Config.LeaderboardNeedChk_MouseUp", [this] {
    if (Common::ShowMessage(QStringLiteral("Recompute the spot database to reflect the change in Leaderboard need?"),
                            Common::MessageButtons::YesNo) == Common::MessageAnswer::Yes)
      Q_EMIT recomputeRequested();
  });
}
