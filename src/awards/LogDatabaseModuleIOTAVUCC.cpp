/*
 * Answers, for IOTA groups and VUCC grids, how far the award has come and whether a station was
 * worked there before. The progress getters refuse questions that cannot be answered, then
 * describe one row and one cell of the award's progress table in a StatusQuestion and hand it to
 * Answer. The WorkedBefore functions instead search the logged QSOs through a callback that fills
 * in the criterion. That callback returns false, with no criterion set, when there is nothing to
 * search.
 */
#include "awards/IOTAProgressTableDefinitions.h"
#include "awards/LogDatabaseModule.h"
#include "awards/LogDatabaseModuleDetail.h"
#include "awards/VUCCProgressTableDefinitions.h"

namespace LogDatabaseModule {

using namespace detail;
namespace IOTA = IOTAProgressTableDefinitions;
namespace VUCC = VUCCProgressTableDefinitions;

namespace {

// The first check that fails gives the reason; a null result means that the getter may go on. The
// group comes last, so a closed log is reported even when the group is empty too.
std::optional<QString> refuseIOTA(const QString& name, const QString& group) {
  if (!State().logOpen) return Undetermined(name, QStringLiteral("log not open"));
  if (!GetIOTAActive()) return Undetermined(name, QStringLiteral("no IOTA progress table in log"));
  if (group.isEmpty()) return Undetermined(name, QStringLiteral("no IOTA group "));
  if (group == QLatin1String("?")) return Undetermined(name, QStringLiteral("IOTA group = ?"));
  return std::nullopt;
}

// The group's row; `column` names the cell, none for a category that reads no cell.
QString iotaAnswer(const QString& name, const QString& group, const QString& column) {
  StatusQuestion q;
  q.name = name;
  q.table = &Table(Award::IOTA).recordset;
  q.keyColumn = ColumnName(IOTA::Columns(), IOTA::kGroupField);
  q.key = group;
  q.notFound = QStringLiteral("IOTA GROUP progress not found: ") + group;
  // The lambda keeps its own copy of the column name. With an empty name a found row gives U and
  // no cell is read.
  q.cell = [column](Jet::Recordset& row) {
    return column.isEmpty() ? QStringLiteral("U") : CellLetter(CellText(row.Value(column)));
  };
  return Answer(q);
}

// Shared by both IOTA searches so that they agree on station, group and start date; a QSO begun
// before IOTA::StartDate() does not count.
Criteria iotaCriteria(const QString& callsign, const QString& group) {
  Criteria criteria;
  criteria.Equals(QStringLiteral("Call"), callsign)
      .Equals(QStringLiteral("IOTA"), group)
      .OnOrAfter(QStringLiteral("QSO_BEGIN"), IOTA::StartDate());
  return criteria;
}

QString iotaArgs(const QString& callsign, const QString& group) {
  return QStringLiteral("Callsign = ") + callsign + QStringLiteral(", theIOTA = ") + group;
}

}  // namespace

QString GetIOTAProgress(const QString& group) {
  const QString name = QStringLiteral("LogDatabaseModule.GetIOTAProgress");
  return Common::Trap(name, QString(), [&] {
    Debug([&] { return name + QStringLiteral(": ") + group; });
    if (const auto refused = refuseIOTA(name, group)) return *refused;
    return iotaAnswer(name, group, ColumnName(IOTA::Columns(), IOTA::kMixedField));
  });
}

QString GetIOTACategoryProgress(const QString& group, const QString& category) {
  const QString name = QStringLiteral("LogDatabaseModule.GetIOTACategoryProgress");
  return Common::Trap(name, QString(), [&] {
    Debug([&] { return name + QStringLiteral(": ") + group; });
    if (const auto refused = refuseIOTA(name, group)) return *refused;
    // Stays empty for a category other than HF and VHF, which makes iotaAnswer give U for the
    // group's row. The comparison is exact, so hf in small letters is such a category.
    QString column;
    if (category == QLatin1String("HF"))
      column = ColumnName(IOTA::Columns(), IOTA::kHFField);
    else if (category == QLatin1String("VHF"))
      column = ColumnName(IOTA::Columns(), IOTA::kVHFField);
    return iotaAnswer(name, group, column);
  });
}

bool IOTAWorkedBefore(const QString& callsign, const QString& group, bool requery) {
  // The fields are filled by position: name, callsign, key label, key, band, mode, requery. The
  // two null values say that neither band nor mode takes part.
  return RunKeyedQuery({QStringLiteral("LogDatabaseModule.IOTAWorkedBefore"), callsign, QStringLiteral("theIOTA"), group,
                        std::nullopt, std::nullopt, requery},
                       [&](WorkedBeforeQuestion& q) {
                         if (NoQSOs()) return false;
                         q.criterion = iotaCriteria(callsign, group).Term();
                         return true;
                       });
}

bool IOTACategoryWorkedBefore(const QString& callsign, const QString& group, const QString& category, bool requery) {
  const QString name = QStringLiteral("LogDatabaseModule.IOTACategoryWorkedBefore");
  const QString args = iotaArgs(callsign, group);
  // Calls RunWorkedBefore directly, with texts made here, because they name a category, for which
  // the KeyedQuery fields used by IOTAWorkedBefore have no place.
  return RunWorkedBefore(name,
                         name + QStringLiteral(", Call = ") + callsign + QStringLiteral(", theIOTA = ") + group +
                             QStringLiteral(", Category = ") + category + QStringLiteral(" Requery = ") +
                             TrueFalse(requery),
                         name + QStringLiteral(" Query failure, ") + args,
                         name + QStringLiteral(", ") + args + QStringLiteral(", Category = ") + category, requery,
                         [&](WorkedBeforeQuestion& q) {
                           if (NoQSOs()) return false;
                           Criteria criteria = iotaCriteria(callsign, group);
                           // The categories divide by the band table, as the log's IOTA
                           // progress cells and the spot entries' categories do.
                           const std::int16_t number = category == QLatin1String("HF")    ? 1
                                                       : category == QLatin1String("VHF") ? 2
                                                                                          : 0;
                           // Number 0 stands for any other category: no band term is added, and a
                           // QSO on any band can match.
                           if (number > 0) {
                             // The bands are joined into one either-or term before they are added,
                             // so that callsign, group and start date still apply to each of them.
                             // For three bands A, B and C the loop builds A, then A or B, then (A
                             // or B) or C; the empty check starts the chain.
                             QueryTerm bands;
                             for (const QString& band : IOTA::IOTACategoryBands(number))
                               bands = bands.criteria.isEmpty() ? EqualsTerm(QStringLiteral("Band"), band)
                                                                : AnyOf(bands, EqualsTerm(QStringLiteral("Band"), band));
                             criteria.Add(bands);
                           }
                           q.criterion = criteria.Term();
                           return true;
                         });
}

QString GetVUCCBandProgress(const QString& grid, const QString& band) {
  const QString name = QStringLiteral("LogDatabaseModule.GetVUCCBandProgress");
  return Common::Trap(name, QString(), [&] {
    Debug([&] { return name + QStringLiteral(", Grid = ") + grid + QStringLiteral(", Band = ") + band; });
    if (!State().logOpen) return Undetermined(name, QStringLiteral("LogOpenFlag is false"));
    if (!GetVUCCActive()) return Undetermined(name, QStringLiteral("no VUCC progress table in log"));
    if (band == QLatin1String("?")) return Undetermined(name, QStringLiteral("Band is ?"));
    if (grid.isEmpty()) return Undetermined(name, QStringLiteral("no Grid "));
    if (grid == QLatin1String("?")) return Undetermined(name, QStringLiteral("Grid = ?"));
    const std::int16_t index = VUCC::VUCCBandIndex(band);
    // A band with no VUCC column is answered with a completed ?, not with a refusal, and the table
    // is not read.
    if (index < 0) return Complete(name, QStringLiteral("?"));
    const QString column = ColumnName(VUCC::Columns(), index);
    StatusQuestion q;
    q.name = name;
    q.table = &Table(Award::VUCC).recordset;
    q.keyColumn = ColumnName(VUCC::Columns(), VUCC::kGridField);
    // Progress is kept by four-character grid: FN42ab is looked up as FN42.
    q.key = grid.left(4);
    q.notFoundLetter = QStringLiteral("U");
    q.cell = [column](Jet::Recordset& row) { return CellLetter(CellText(row.Value(column))); };
    // Gives a failed cell read the same text that the question already holds for a bad query.
    q.readFailure = q.badQuery;
    return Answer(q);
  });
}

bool VUCCBandWorkedBefore(const QString& callsign, const QString& grid, const QString& band, bool requery) {
  return RunKeyedQuery({QStringLiteral("LogDatabaseModule.VUCCBandWorkedBefore"), callsign, QStringLiteral("Grid"), grid,
                        band, std::nullopt, requery},
                       [&](WorkedBeforeQuestion& q) {
                         if (NoQSOs() || band == QLatin1String("?")) return false;
                         q.criterion = Criteria()
                                           .Equals(QStringLiteral("Call"), callsign)
                                           .Equals(QStringLiteral("LEFT(GRIDSQUARE, 4)"), grid.left(4))
                                           .Equals(QStringLiteral("Band"), band)
                                           .OnOrAfter(QStringLiteral("QSO_BEGIN"), VUCC::StartDate())
                                           .Term();
                         return true;
                       });
}

}  // namespace LogDatabaseModule
