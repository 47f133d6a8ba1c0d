/*
 * Answers two kinds of question about a WPX prefix. The three progress getters go through
 * answer(), which turns away unusable input, maps the band or mode to a column index and has
 * KeyedCellAnswer look up that column in the row keyed by the prefix. The three worked-before
 * functions go through prefixQuery, which describes the wanted QSOs by callsign, prefix and start
 * date and leaves the progress columns alone.
 */
#include "awards/LogDatabaseModule.h"
#include "awards/LogDatabaseModuleDetail.h"
#include "awards/WPXProgressTableDefinitions.h"

namespace LogDatabaseModule {

using namespace detail;
namespace Defs = WPXProgressTableDefinitions;

namespace {

// Selects the column group that answer() reads; with Mixed the bandOrMode argument is ignored.
enum class Cell { Mixed, Band, Mode };

// The order of the checks decides which reason is reported: a closed log is named before a missing
// table, and both before any fault in the arguments.
QString answer(const QString& name, const QString& prefix, Cell cell, const QString& bandOrMode) {
  if (!State().logOpen) return Undetermined(name, QStringLiteral("LogOpenFlag is false"));
  if (!GetWPXActive()) return Undetermined(name, QStringLiteral("no WPX progress table in log"));
  if (cell == Cell::Band && bandOrMode == QLatin1String("?")) return Undetermined(name, QStringLiteral("Band is ?"));
  if (cell == Cell::Mode && bandOrMode == QLatin1String("?")) return Undetermined(name, QStringLiteral("Mode is ?"));
  if (prefix.isEmpty())
    return Undetermined(name, cell == Cell::Band ? QStringLiteral("no WPX Prefix") : QStringLiteral("no WPX Prefix "));
  if (prefix == QLatin1String("?")) return Undetermined(name, QStringLiteral("WPX Prefix = ?"));
  int index = Defs::kMixedIndex;
  if (cell == Cell::Band) {
    index = Defs::WPXBandIndex(bandOrMode);
    // A band without a column of its own ends here with "?"; otherwise the lookup below would go
    // on with the column at kNoBandIndex.
    if (index == Defs::kNoBandIndex) return Complete(name, QStringLiteral("?"));
  } else if (cell == Cell::Mode) {
    index = Defs::FullWPXModeIndex(bandOrMode);
    if (index == Defs::kNoModeIndex) return Complete(name, QStringLiteral("?"));
  }
  return KeyedCellAnswer(name, Award::WPX, ColumnName(Defs::Columns(), Defs::kPrefixField), prefix,
                         ColumnName(Defs::Columns(), index));
}

QString entry(const QString& name, const QString& prefix) { return name + QStringLiteral(", State = ") + prefix; }

// The QSOs with a station under a prefix; the band and mode go by name.
bool prefixQuery(const KeyedQuery& k, const std::function<void(Criteria&)>& more) {
  // The callback returns false before it builds a criterion when there are no QSOs or when a
  // supplied band or mode is "?".
  return RunKeyedQuery(k, [&](WorkedBeforeQuestion& q) {
    if (NoQSOs()) return false;
    if ((k.band && *k.band == QLatin1String("?")) || (k.mode && *k.mode == QLatin1String("?"))) return false;
    Criteria criteria;
    criteria.Equals(QStringLiteral("Call"), k.callsign).Equals(QStringLiteral("PFX"), k.key);
    more(criteria);
    // The date limit is added after the caller's own condition, so it applies to all three
    // variants and QSOs before the WPX start date do not match.
    q.criterion = criteria.OnOrAfter(QStringLiteral("QSO_BEGIN"), Defs::StartDate()).Term();
    return true;
  });
}

}  // namespace

QString GetWPXProgress(const QString& prefix) {
  const QString name = QStringLiteral("LogDatabaseModule.GetWPXProgress");
  return Common::Trap(name, QString(), [&] {
    Debug([&] { return entry(name, prefix); });
    return answer(name, prefix, Cell::Mixed, {});
  });
}

QString GetWPXBandProgress(const QString& prefix, const QString& band) {
  const QString name = QStringLiteral("LogDatabaseModule.GetWPXBandProgress");
  return Common::Trap(name, QString(), [&] {
    Debug([&] { return entry(name, prefix) + QStringLiteral(", Band = ") + band; });
    return answer(name, prefix, Cell::Band, band);
  });
}

QString GetWPXModeProgress(const QString& prefix, const QString& mode) {
  const QString name = QStringLiteral("LogDatabaseModule.GetWPXModeProgress");
  return Common::Trap(name, QString(), [&] {
    Debug([&] { return entry(name, prefix) + QStringLiteral(", Mode = ") + mode; });
    return answer(name, prefix, Cell::Mode, mode);
  });
}

bool WPXWorkedBefore(const QString& callsign, const QString& prefix, bool requery) {
  return prefixQuery({QStringLiteral("LogDatabaseModule.WPXWorkedBefore"), callsign, QStringLiteral("theWPXPrefix"),
                      prefix, std::nullopt, std::nullopt, requery},
                     [](Criteria&) {});
}

bool WPXBandWorkedBefore(const QString& callsign, const QString& prefix, const QString& band, bool requery) {
  // The band is passed twice: in the query, where prefixQuery tests it for "?", and in the lambda,
  // which adds the condition. Without the lambda a QSO on another band would match.
  return prefixQuery({QStringLiteral("LogDatabaseModule.WPXBandWorkedBefore"), callsign, QStringLiteral("theWPXPrefix"),
                      prefix, band, std::nullopt, requery},
                     [&](Criteria& c) { c.Equals(QStringLiteral("Band"), band); });
}

bool WPXModeWorkedBefore(const QString& callsign, const QString& prefix, const QString& mode, bool requery) {
  // The mode is compared by name and does not pass through FullWPXModeIndex, so a mode without a
  // progress column can still be asked about.
  return prefixQuery({QStringLiteral("LogDatabaseModule.WPXModeWorkedBefore"), callsign, QStringLiteral("theWPXPrefix"),
                      prefix, std::nullopt, mode, requery},
                     [&](Criteria& c) { c.Equals(QStringLiteral("Mode"), mode); });
}

}  // namespace LogDatabaseModule
