#include "awards/ui/AwardWindows.h"

#include "awards/AwardNeighbours.h"
#include "awards/ui/AwardProgress.h"
#include "awards/ui/NewLogUI.h"

namespace AwardWindows {

namespace {

// The window library's dialogs, as award status asks for them.
class Dialogs : public AwardDialogs {
 public:
  void showNewLogUI(const QString& vantrellLog, const QString& currentLog) override {
    NewLogUI::Show(vantrellLog, currentLog);
  }
  void adjustAwardLayout() override { AwardProgress::Get()->AdjustLayout(); }
};

}  // namespace

void Install() {
  static Dialogs dialogs;
  LogDatabaseModule::SetAwardDialogs(&dialogs);
}

}  // namespace AwardWindows
