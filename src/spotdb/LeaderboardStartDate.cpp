#include "spotdb/LeaderboardStartDate.h"

#include "common/ErrorLog.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/Settings.h"
#include "common/ValueTests.h"
#include "platform/DateValue.h"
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

// The date of a text in the yyyy-mm-dd form; nothing for a text that is no date.
std::optional<QString> DateOf(const QString& text) {
  const std::optional<double> date = Common::DateFromText(text);
  if (!date) return std::nullopt;
  const DateValue::Parts p = DateValue::ToParts(*date);
  return QStringLiteral("%1-%2-%3")
      .arg(p.year, 4, 10, QLatin1Char('0'))
      .arg(p.month, 2, 10, QLatin1Char('0'))
      .arg(p.day, 2, 10, QLatin1Char('0'));
}

}  // namespace

void SetLeaderboardStartDate(const QString& text) {
  const std::optional<QString> date = DateOf(text);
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
    return DateOf(Options::Read(OptionKeys::LeaderboardStartDate)).value_or(kDefault);
  } catch (...) {
    return kDefault;
  }
}

}  // namespace SpotDatabaseModule
