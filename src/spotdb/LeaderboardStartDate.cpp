/*
 * Turns the typed or saved leaderboard start date into a valid one, falling back to 1900-01-01
 * when the text is no date. The setter updates the configuration window and the saved setting in
 * separate guarded steps, so a failing control does not keep the date from being saved; the getter
 * reads the option anew at each call and keeps no copy.
 */
#include "spotdb/LeaderboardStartDate.h"

#include "common/ErrorLog.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/Settings.h"
#include "common/ValueTests.h"
#include "common/ConfigWindowView.h"
#include "common/ControlProperties.h"

#include <optional>

namespace SpotDatabaseModule {
namespace {

const QString kDefault = QStringLiteral("1900-01-01");

QString Product() { return Common::Program().productName; }

// Each step may fail on its own; the later ones still run.
template <class Step>
void Quietly(Step step) {
  try {
    step();
  } catch (...) {
  }
}

}  // namespace

void SetLeaderboardStartDate(const QString& text) {
  // With no date in text, value becomes 1900-01-01 while date stays empty, and it is date that
  // turns the box red and bold.
  const std::optional<QString> date = Common::IsoDateOf(text);
  const QString value = date.value_or(kDefault);
  const QString box = QStringLiteral("LeaderboardStartDate");
  Quietly([&] { Common::ConfigWindow().setControlProperty(box, Common::kForeColor, date ? "black" : "red"); });
  Quietly([&] { Common::ConfigWindow().setControlProperty(box, QStringLiteral("FontBold"), !date); });
  Quietly([&] {
    Common::ConfigWindow().setControlProperty(QStringLiteral("CurrentLeaderboardStartDate"), Common::kCaption,
                                              QStringLiteral("Start Date: ") + value);
  });
  Quietly([&] { Common::SaveSetting(Product(), QStringLiteral("Configuration"), box, value); });
}

QString GetLeaderboardStartDate() {
  try {
    return Common::IsoDateOf(Options::Read(OptionKeys::LeaderboardStartDate)).value_or(kDefault);
  } catch (...) {
    return kDefault;
  }
}

}  // namespace SpotDatabaseModule
