/*
 * Answers how a state stands for the WAS award, in total, by band or by mode, and whether a
 * station was worked in that state before. The progress getters meet in answer, which turns the
 * question into one cell of the WAS table. The WorkedBefore functions meet in stateQuery, which
 * builds the common search and lets each caller add its band or mode term.
 */
#include "awards/LogDatabaseModule.h"
#include "awards/LogDatabaseModuleDetail.h"
#include "awards/WASProgressTableDefinitions.h"

namespace LogDatabaseModule {

using namespace detail;
namespace Defs = WASProgressTableDefinitions;

namespace {

enum class Cell { Mixed, Band, Mode };

// The three kinds of question differ in the column read; for Cell::Mixed the last argument is
// ignored and the caller passes an empty string.
QString answer(const QString& name, const QString& state, Cell cell, const QString& bandOrMode) {
  if (!State().logOpen) return Undetermined(name, QStringLiteral("LogOpenFlag is false"));
  if (!GetWASActive()) return Undetermined(name, QStringLiteral("no WAS progress table in log"));
  if (cell == Cell::Band && bandOrMode == QLatin1String("?")) return Undetermined(name, QStringLiteral("Band is ?"));
  if (cell == Cell::Mode && bandOrMode == QLatin1String("?")) return Undetermined(name, QStringLiteral("Mode is ?"));
  if (state.isEmpty()) return Undetermined(name, QStringLiteral("no State "));
  if (state == QLatin1String("?")) return Undetermined(name, QStringLiteral("State = ?"));
  // Stays at MIXED unless a band or mode replaces it below.
  int index = Defs::kMixedField;
  if (cell == Cell::Band) {
    index = Defs::WASBandIndex(bandOrMode);
    // A band or mode without a WAS column ends with ? and the table is not read; unlike in the
    // Marathon getters, there is no falling back to the MIXED cell.
    if (index == Defs::kNoBandIndex) return Complete(name, QStringLiteral("?"));
  } else if (cell == Cell::Mode) {
    index = Defs::WASModeIndex(bandOrMode);
    if (index == Defs::kNoModeIndex) return Complete(name, QStringLiteral("?"));
  }
  return KeyedCellAnswer(name, Award::WAS, ColumnName(Defs::Columns(), Defs::kStateField), state,
                         ColumnName(Defs::Columns(), index));
}

QString entry(const QString& name, const QString& state) { return name + QStringLiteral(", State = ") + state; }

// The QSOs with a station in a state from the state's start date; Maryland
// and the District of Columbia are one state.
bool stateQuery(const KeyedQuery& k, const std::function<void(Criteria&)>& more) {
  return RunKeyedQuery(k, [&](WorkedBeforeQuestion& q) {
    // Each optional is tested before it is read; a null one means that the search is not limited
    // in that respect.
    if ((k.band && *k.band == QLatin1String("?")) || (k.mode && *k.mode == QLatin1String("?"))) return false;
    const std::int16_t index = Defs::GetStateIndex(k.key);
    // Index 0 is treated as no usable state, so the callback stops before a start date is looked
    // up for it.
    if (index == 0 || NoQSOs()) return false;
    const QString column = QStringLiteral("STATE");
    Criteria criteria;
    criteria.Equals(QStringLiteral("Call"), k.callsign);
    // With this index the search takes QSOs logged as either DC or MD; other states match only the
    // text that was asked for.
    if (index == Defs::kMarylandIndex)
      criteria.Add(AnyOf(EqualsTerm(column, QStringLiteral("DC")), EqualsTerm(column, QStringLiteral("MD"))));
    else
      criteria.Equals(column, k.key);
    // The caller's term has to go in before Term() turns the criteria into the finished criterion.
    more(criteria);
    q.criterion = criteria.OnOrAfter(QStringLiteral("QSO_BEGIN"), Defs::StateStartDate(index)).Term();
    return true;
  });
}

}  // namespace

QString GetWASProgress(const QString& state) {
  const QString name = QStringLiteral("LogDatabaseModule.GetWASProgress");
  return Common::Trap(name, QString(), [&] {
    Debug([&] { return entry(name, state); });
    return answer(name, state, Cell::Mixed, {});
  });
}

QString GetWASBandProgress(const QString& state, const QString& band) {
  const QString name = QStringLiteral("LogDatabaseModule.GetWASBandProgress");
  return Common::Trap(name, QString(), [&] {
    Debug([&] { return entry(name, state) + QStringLiteral(", Band = ") + band; });
    return answer(name, state, Cell::Band, band);
  });
}

QString GetWASModeProgress(const QString& state, const QString& mode) {
  const QString name = QStringLiteral("LogDatabaseModule.GetWASModeProgress");
  return Common::Trap(name, QString(), [&] {
    Debug([&] { return entry(name, state) + QStringLiteral(", Mode = ") + mode; });
    return answer(name, state, Cell::Mode, mode);
  });
}

bool WASWorkedBefore(const QString& callsign, const QString& theState, bool requery) {
  return stateQuery({QStringLiteral("LogDatabaseModule.WASWorkedBefore"), callsign, QStringLiteral("theState"), theState,
                     std::nullopt, std::nullopt, requery},
                    [](Criteria&) {});
}

bool WASBandWorkedBefore(const QString& callsign, const QString& theState, const QString& band, bool requery) {
  // The band is given twice: in the KeyedQuery for the check on ?, and in the callback for the
  // search term. Without the second, QSOs on any band would match.
  return stateQuery({QStringLiteral("LogDatabaseModule.WASBandWorkedBefore"), callsign, QStringLiteral("theState"),
                     theState, band, std::nullopt, requery},
                    [&](Criteria& c) { c.Equals(QStringLiteral("Band"), band); });
}

bool WASModeWorkedBefore(const QString& callsign, const QString& theState, const QString& mode, bool requery) {
  return stateQuery({QStringLiteral("LogDatabaseModule.WASModeWorkedBefore"), callsign, QStringLiteral("theState"),
                     theState, std::nullopt, mode, requery},
                    [&](Criteria& c) { c.Equals(QStringLiteral("Mode"), mode); });
}

}  // namespace LogDatabaseModule
