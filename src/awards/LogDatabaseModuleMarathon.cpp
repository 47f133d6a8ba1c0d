/*
 * Tells the progress of the Marathon award for a country or a zone, in total, on one band or in
 * one mode. The six public getters differ in the Getter they fill, their debug line and their
 * repeat callback; answer does the work for all of them. It refuses what cannot be answered, picks
 * the row key and the cell to read, and passes a StatusQuestion to Answer. Countries and zones are
 * rows of the same table, told apart by their code.
 */
#include "awards/LogDatabaseModule.h"
#include "awards/LogDatabaseModuleDetail.h"
#include "awards/MarathonProgressTableDefinitions.h"

namespace LogDatabaseModule {

using namespace detail;
namespace Defs = MarathonProgressTableDefinitions;

namespace {

QString column(int index) { return ColumnName(Defs::Columns(), index); }

// The MIXED cell holds a status letter of its own; empty is unworked.
QString totalLetter(const QString& cell) { return cell.isEmpty() ? QStringLiteral("U") : cell; }

// A band or mode cell is worked ("W") or not.
QString workedLetter(const QString& cell) {
  // The comparison is exact, so an empty cell and any other letter both give U.
  return cell == QLatin1String("W") ? QStringLiteral("W") : QStringLiteral("U");
}

enum class Row { Country, Zone };
enum class Cell { Total, Band, Mode };

// Filled by position in the public getters. Four of the members are strings, so the compiler would
// not notice two of them swapped.
struct Getter {
  QString name;
  Row row;
  Cell cell;
  QString theDXCCID, second;  // the region (country rows) or the zone (zone rows)
  QString bandOrMode;
};

// The order of the checks decides which reason is given when several apply; null means go on.
std::optional<QString> refuse(const Getter& g) {
  // The same reason in three spellings, one for each kind of cell.
  const QString notOpen = g.cell == Cell::Total  ? QStringLiteral("log not open")
                          : g.cell == Cell::Band ? QStringLiteral("LogOpenFlag is false")
                                                 : QStringLiteral("Log not open");
  if (!State().logOpen) return Undetermined(g.name, notOpen);
  if (!GetMarathonActive()) return Undetermined(g.name, QStringLiteral("no Marathon progress table in log"));
  if (g.cell == Cell::Band && g.bandOrMode == QLatin1String("?")) return Undetermined(g.name, QStringLiteral("Band is ?"));
  if (g.row == Row::Country && g.theDXCCID.isEmpty())
    return Undetermined(g.name, QStringLiteral("no Marathon country "));
  if (g.row == Row::Zone && g.second.isEmpty()) return Undetermined(g.name, QStringLiteral("no Marathon zone "));
  // Applies to zone rows as well: a zone question is refused when the entity number is 0, though
  // the entity plays no part in the zone's row key.
  if (Defs::EntityNumber(g.theDXCCID) == 0) return Undetermined(g.name, QStringLiteral("Marathon country 0 "));
  if (g.row == Row::Zone && g.second == QLatin1String("?"))
    return Undetermined(g.name, QStringLiteral("Marathon zone = ?"));
  return std::nullopt;
}

QString answer(const Getter& g, const std::function<QString()>& repeat) {
  if (const auto refused = refuse(g)) return *refused;
  StatusQuestion q;
  q.name = g.name;
  q.table = &Table(Award::Marathon).recordset;
  q.keyColumn = column(Defs::kCodeField);
  if (g.row == Row::Country) {
    // Entity and region go into the code together, so a country row cannot be looked up by the
    // entity alone.
    const QString code = Defs::GetMarathonCode(g.theDXCCID, g.second);
    q.key = code;
    q.notFound = QStringLiteral("Marathon country not found: ") + code;
  } else {
    // Zone 14 is looked up as Z14, in the same code column that holds the country codes.
    q.key = QLatin1Char('Z') + g.second;
    q.notFound = QStringLiteral("Marathon zone not found: ") + g.second;
  }
  const QString mixed = column(Defs::kMixedField);
  // Totals leave here, before the probe, the repeat and the failure texts are set; that is why the
  // total getters pass an empty repeat.
  if (g.cell == Cell::Total) {
    q.notFoundLetter = QStringLiteral("U");
    q.cell = [mixed](Jet::Recordset& row) { return totalLetter(CellText(row.Value(mixed))); };
    return Answer(q);
  }
  // The index functions take the time as well as the name, so the column chosen for a band or mode
  // can depend on when the question is asked.
  const double now = CurrentTime();
  const bool band = g.cell == Cell::Band;
  const std::int16_t index = band ? Defs::MarathonBandIndex(g.bandOrMode, now) : Defs::MarathonModeIndex(g.bandOrMode, now);
  const bool counts = index != (band ? Defs::kNoBandIndex : Defs::kNoModeIndex);
  // A band or mode without a column of its own is judged by the MIXED cell, still through
  // workedLetter: the answer is W only if MIXED holds exactly W.
  const QString read = counts ? column(index) : mixed;
  const QString probed = column(index);
  q.cell = [read](Jet::Recordset& row) { return workedLetter(CellText(row.Value(read))); };
  q.probe = [probed](Jet::Recordset& row) { row.Value(probed); };
  // Runs the public getter again from the start, so refusals, time and index are worked out anew.
  // The callback refers to that getter's arguments and must be used before the getter returns.
  q.repeat = repeat;
  if (band) {
    q.readFailure = QStringLiteral("unknown band exception");
  } else {
    q.badQuery = QStringLiteral("bad query");
    q.readFailure = QStringLiteral("unknown mode exception");
    q.retryFailed = QStringLiteral("log inaccessible");
  }
  return Answer(q);
}

QString countryEntry(const QString& theDXCCID, const QString& theRegion) {
  return QStringLiteral("theDXCCID = ") + theDXCCID + QStringLiteral(", theRegion = ") + theRegion;
}

}  // namespace

QString GetMarathonCountryProgress(const QString& theDXCCID, const QString& theRegion) {
  const QString name = QStringLiteral("LogDatabaseModule.GetMarathonCountryProgress");
  return Common::Trap(name, QString(), [&] {
    Debug([&] { return name + QStringLiteral(", ") + countryEntry(theDXCCID, theRegion); });
    return answer({name, Row::Country, Cell::Total, theDXCCID, theRegion, {}}, {});
  });
}

QString GetMarathonCountryBandProgress(const QString& theDXCCID, const QString& theRegion, const QString& band) {
  const QString name = QStringLiteral("LogDatabaseModule.GetMarathonCountryBandProgress");
  return Common::Trap(name, QString(), [&] {
    Debug([&] {
      return name + QStringLiteral(", Marathon country, ") + countryEntry(theDXCCID, theRegion) +
             QStringLiteral(", Band = ") + band;
    });
    return answer({name, Row::Country, Cell::Band, theDXCCID, theRegion, band},
                  [&] { return GetMarathonCountryBandProgress(theDXCCID, theRegion, band); });
  });
}

QString GetMarathonCountryModeProgress(const QString& theDXCCID, const QString& theRegion, const QString& mode) {
  const QString name = QStringLiteral("LogDatabaseModule.GetMarathonCountryModeProgress");
  return Common::Trap(name, QString(), [&] {
    Debug([&] { return name + QStringLiteral(", ") + countryEntry(theDXCCID, theRegion) + QStringLiteral(", Mode = ") + mode; });
    return answer({name, Row::Country, Cell::Mode, theDXCCID, theRegion, mode},
                  [&] { return GetMarathonCountryModeProgress(theDXCCID, theRegion, mode); });
  });
}

QString GetMarathonZoneProgress(const QString& theDXCCID, const QString& zone) {
  const QString name = QStringLiteral("LogDatabaseModule.GetMarathonZoneProgress");
  return Common::Trap(name, QString(), [&] {
    Debug([&] { return name + QStringLiteral(": ") + zone; });
    return answer({name, Row::Zone, Cell::Total, theDXCCID, zone, {}}, {});
  });
}

QString GetMarathonZoneBandProgress(const QString& theDXCCID, const QString& zone, const QString& band) {
  const QString name = QStringLiteral("LogDatabaseModule.GetMarathonZoneBandProgress");
  return Common::Trap(name, QString(), [&] {
    Debug([&] { return name + QStringLiteral(", Marathon zone = ") + zone + QStringLiteral(", Band = ") + band; });
    return answer({name, Row::Zone, Cell::Band, theDXCCID, zone, band},
                  [&] { return GetMarathonZoneBandProgress(theDXCCID, zone, band); });
  });
}

QString GetMarathonZoneModeProgress(const QString& theDXCCID, const QString& zone, const QString& mode) {
  const QString name = QStringLiteral("LogDatabaseModule.GetMarathonZoneModeProgress");
  return Common::Trap(name, QString(), [&] {
    Debug([&] { return name + QStringLiteral(", Marathon zone = ") + zone + QStringLiteral(", Mode = ") + mode; });
    return answer({name, Row::Zone, Cell::Mode, theDXCCID, zone, mode},
                  [&] { return GetMarathonZoneModeProgress(theDXCCID, zone, mode); });
  });
}

}  // namespace LogDatabaseModule
