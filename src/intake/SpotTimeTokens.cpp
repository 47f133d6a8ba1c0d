/*
 * Recognises the time and date tokens of cluster text, turns dates into date values, and keeps one
 * flag per outgoing-spot source. The two recognisers test form alone, while GetWWVDate and
 * ComposeSpotTime go on to check the values they convert. The parsing runs inside Common::Trap,
 * which is given false, an invalid result or 0 as its fallback.
 */
#include "intake/SpotTimeTokens.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/UTC.h"
#include "common/ValueTests.h"
#include "intake/SpotSource.h"
#include "platform/DateValue.h"

#include <QDate>

#include <array>

namespace {

// Six flags, indices 0 to 5; the bridge at index 6 has no hide box and so no flag.
constexpr int kSourceCount = SourceIndex::kOutgoingSources;
std::array<bool, kSourceCount> g_ignoreHiddenClick{};

// Narrower than QChar::isDigit, which also accepts the digits of other scripts.
bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

}  // namespace

namespace ClusterModule {

bool IsSpotTime(const QString& token) {
  return Common::Trap("ClusterModule.IsSpotTime", false, [&] {
    if (token.size() != 5 || token[4].toUpper() != QLatin1Char('Z')) return false;
    for (int i = 0; i < 4; ++i)
      if (!isAsciiDigit(token[i])) return false;
    return true;
  });
}

// Looks at length and dashes alone: "14-Dec-2026" has them at 2 and 6, "4-Dec-2026" at 1 and 5.
// "99-Xyz-abcd" passes as well, so a true result does not promise a real date.
bool IsSpotDate(const QString& token) {
  return Common::Trap("ClusterModule.IsSpotDate", false, [&] {
    const QChar dash = QLatin1Char('-');
    if (token.size() == 11) return token[2] == dash && token[6] == dash;
    if (token.size() == 10) return token[1] == dash && token[5] == dash;
    return false;
  });
}

WWVDateResult GetWWVDate(const QString& token) {
  return Common::Trap("ClusterModule.GetWWVDate", WWVDateResult{}, [&] {
    WWVDateResult result;
    const QChar dash = QLatin1Char('-');
    QString day, month, year;
    if (token.size() == 11 && token[2] == dash && token[6] == dash) {
      day = token.mid(0, 2);
      month = token.mid(3, 3);
      year = token.mid(7, 4);
    } else if (token.size() == 10 && token[1] == dash && token[5] == dash) {
      day = token.mid(0, 1);
      month = token.mid(2, 3);
      year = token.mid(6, 4);
    } else {
      return result;
    }
    bool dayOk = false, yearOk = false;
    const int d = day.toInt(&dayOk);
    const int y = year.toInt(&yearOk);
    if (!dayOk || !yearOk || d < 1 || d > 31) return result;
    const int thisYear = DateValue::ToParts(UTC::CurrentTime()).year;
    // Last year is accepted so that a December row still counts when it is read in January.
    if (y != thisYear && y != thisYear - 1) return result;
    int m = 0;
    for (int i = 1; i <= 12 && m == 0; ++i)
      if (Common::MonthName(i).toUpper() == month.toUpper()) m = i;
    if (m == 0) return result;
    // The range test above lets 31 through for whichever month; QDate turns down dates such as 31
    // June.
    const QDate date(y, m, d);
    if (!date.isValid()) return result;
    result.IsValid = true;
    result.WWVDate = DateValue::FromParts({y, m, d, 0, 0, 0});
    return result;
  });
}

void SetIgnoreHiddenClick(std::int16_t index, bool flag) {
  Common::Trap("ClusterModule.SetIgnoreHiddenClick", [&] {
    if (index == -1) {
      Common::DebugLog(QStringLiteral("ClusterModule.SetIgnoreHiddenClick: ClusterIndex = -1"));
      return;
    }
    if (index < 0 || index >= kSourceCount) Common::Raise(Common::kSubscriptOutOfRange);
    g_ignoreHiddenClick[std::size_t(index)] = flag;
  });
}

bool IgnoreSourceHiddenClick(int index) {
  return Common::Trap("ClusterModule.IgnoreSourceHiddenClick", false, [&] {
    // Unlike the setter, this raises for -1 too.
    if (index < 0 || index >= kSourceCount) Common::Raise(Common::kSubscriptOutOfRange);
    return g_ignoreHiddenClick[std::size_t(index)];
  });
}

void ClearIgnoreHiddenClicks() { g_ignoreHiddenClick.fill(false); }

}  // namespace ClusterModule

namespace SpotDatabaseModule {

double ComposeSpotTime(const QString& spotDate, const QString& spotTime) {
  return Common::Trap("SpotDatabaseModule.ComposeSpotTime", 0.0, [&] {
    if (spotDate.isEmpty() || spotTime.size() < 4) return 0.0;
    const QStringView time(spotTime);
    for (int i = 0; i < 4; ++i)
      if (!Common::IsInteger(time.mid(i, 1))) return 0.0;
    bool hoursOk = false, minutesOk = false;
    const int hours = time.mid(0, 2).toInt(&hoursOk);
    const int minutes = time.mid(2, 2).toInt(&minutesOk);
    if (!hoursOk || !minutesOk) return 0.0;  // a sign among the digits
    // One reading of the date both checks and converts it.
    const std::optional<double> day = Common::DateFromText(spotDate);
    // Minutes become a fraction of a day: "0600Z" adds 360 / 1440.0 = 0.25 to the date. The
    // divisor must stay floating point, since integer division would drop the time.
    return day ? *day + (hours * 60 + minutes) / 1440.0 : 0.0;
  });
}

}  // namespace SpotDatabaseModule
