#include "awards/ui/AwardWindows.h"

#include "awards/AwardHooks.h"
#include "awards/ui/AwardProgress.h"
#include "awards/ui/NewLogUI.h"

namespace AwardWindows {

void Install() {
  AwardHooks& hooks = AwardHooks::Installed();
  hooks.showNewLogUI = [](const QString& vantrellLog, const QString& currentLog) {
    NewLogUI::Show(vantrellLog, currentLog);
  };
  hooks.adjustAwardLayout = [] { AwardProgress::Get()->AdjustLayout(); };
}

}  // namespace AwardWindows
