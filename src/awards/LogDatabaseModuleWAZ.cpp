/*
 * Answers questions about CQ zones for the WAZ award: the progress of a zone in total, by band, by
 * mode or by both together, and whether a station was worked in it before. Each progress getter
 * runs refuse, then zoneQuestion, adds the cell to read, and ends in Answer. The WorkedBefore
 * functions start from zoneCriteria and add a start date and, where asked, band and mode. Those
 * that take a mode let modeClassQuery decide whether the search names the mode or tests the modes
 * that were logged.
 */
#include "awards/LogDatabaseModule.h"
#include "awards/LogDatabaseModuleDetail.h"
#include "awards/WAZProgressTableDefinitions.h"
#include "awards/WAZStatusString.h"
#include "reference/ModeModule.h"

namespace LogDatabaseModule {

using namespace detail;
namespace Defs = WAZProgressTableDefinitions;

namespace {

constexpr std::int16_t kRTTYIndex = 17, kDigitalIndex = 20;

QString column(int index) { return ColumnName(Defs::Columns(), index); }

// The MIXED cell: C is confirmed, Q and R worked; other letters pass unchanged.
QString zoneLetter(const QString& cell) {
  if (cell == QLatin1String("C")) return QStringLiteral("F");
  if (cell == QLatin1String("Q") || cell == QLatin1String("R")) return QStringLiteral("W");
  // Without this line an empty cell would fall through and be returned as an answer with no
  // letter.
  if (cell.isEmpty()) return QStringLiteral("U");
  return cell;
}

// The refusals every WAZ getter shares; the empty text lets the search run.
std::optional<QString> refuse(const QString& name, const QString& zone, const QString& notOpen,
                              const QString* band = nullptr) {
  // The wording for a closed log differs between the getters, so the caller supplies it.
  if (!State().logOpen) return Undetermined(name, notOpen);
  if (!GetWAZActive()) return Undetermined(name, QStringLiteral("no WAZ progress table in log"));
  // The band is checked only when the caller passes its address, as GetCQZoneBandProgress does;
  // the other getters leave the pointer null.
  if (band && *band == QLatin1String("?")) return Undetermined(name, QStringLiteral("Band is ?"));
  if (zone.isEmpty()) return Undetermined(name, QStringLiteral("no CQ zone "));
  if (zone == QLatin1String("?")) return Undetermined(name, QStringLiteral("CQ zone = ?"));
  // A null optional, not an empty string, tells the getter to go on.
  return std::nullopt;
}

// The zone row's question; a zone that spells no whole number fails the search.
std::optional<StatusQuestion> zoneQuestion(const QString& name, const QString& zone, const QString& notFound) {
  bool ok = false;
  // Blanks around the number are allowed, so a padded 5 still gives 5, while 5A gives a null
  // result, which the getters turn into an Undetermined answer.
  const int number = zone.trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  StatusQuestion q;
  q.name = name;
  q.table = &Table(Award::WAZ).recordset;
  q.keyColumn = column(Defs::kZoneField);
  // The key is a number here, not text as in the IOTA, VUCC and Marathon questions, so 05 and 5
  // ask for the same row.
  q.key = number;
  q.notFound = notFound + zone;
  return q;
}

QString entry(const QString& name, const QString& zone) { return name + QStringLiteral(", Zone = ") + zone; }

// The QSOs of a station in a zone from a start date; the mode test of the
// RTTY and digital classes, which drop the Mode term.
struct ZoneQuery {
  // Gives an empty string for a logged mode that belongs to the class and null for one that does
  // not. When it is unset, the callers compare the mode by name instead.
  std::function<std::optional<QString>(const QString&)> modeTest;
  double startDate = 0;
};

// The RTTY class is asked first, so a mode that counted for both classes would be treated as RTTY.
ZoneQuery modeClassQuery(const QString& mode) {
  ZoneQuery z;
  if (WAZModule::CountsForWAZRTTY(mode)) {
    z.startDate = Defs::ModeStartDate(kRTTYIndex);
    // An equal-to term on the asked mode would miss QSOs logged under another mode of the same
    // class; putting the logged mode to the same class check lets them count.
    z.modeTest = [](const QString& logged) -> std::optional<QString> {
      if (WAZModule::CountsForWAZRTTY(logged)) return QString();
      return std::nullopt;
    };
  } else if (WAZModule::CountsForWAZDigital(mode)) {
    z.startDate = Defs::ModeStartDate(kDigitalIndex);
    z.modeTest = [](const QString& logged) -> std::optional<QString> {
      if (WAZModule::CountsForWAZDigital(logged)) return QString();
      return std::nullopt;
    };
  } else {
    // Any other mode leaves modeTest unset and takes the start date of its own WAZ field, as found
    // for the current time.
    z.startDate = Defs::ModeStartDate(Defs::WAZModeIndex(mode, CurrentTime()));
  }
  return z;
}

// The part shared by the four searches. The zone number is turned into text without leading zeros,
// so zone 5 is compared as 5, not 05.
Criteria zoneCriteria(const QString& callsign, std::int16_t zone) {
  Criteria criteria;
  criteria.Equals(QStringLiteral("Call"), callsign).Equals(QStringLiteral("CQZ"), QString::number(zone));
  return criteria;
}

QString queryEntry(const QString& name, const QString& callsign, std::int16_t zone) {
  return name + QStringLiteral(", Call = ") + callsign + QStringLiteral(", Zone = ") + QString::number(zone);
}

QString requeryText(bool requery) { return QStringLiteral(", Requery = ") + TrueFalse(requery); }

}  // namespace

QString GetCQZoneProgress(const QString& zone) {
  const QString name = QStringLiteral("LogDatabaseModule.GetCQZoneProgress");
  return Common::Trap(name, QString(), [&] {
    Debug([&] { return entry(name, zone); });
    if (const auto refused = refuse(name, zone, QStringLiteral("log not open"))) return *refused;
    auto q = zoneQuestion(name, zone, QStringLiteral("CQ zone not found: "));
    if (!q) return Undetermined(name, QStringLiteral("Bad Query"));
    // With no row for the zone the letter is U, the same as for an empty MIXED cell.
    q->notFoundLetter = QStringLiteral("U");
    const QString mixed = column(Defs::kMixedField);
    q->cell = [mixed](Jet::Recordset& row) { return zoneLetter(CellText(row.Value(mixed))); };
    return Answer(*q);
  });
}

QString GetCQZoneBandProgress(const QString& zone, const QString& band) {
  const QString name = QStringLiteral("LogDatabaseModule.GetCQZoneBandProgress");
  return Common::Trap(name, QString(), [&] {
    Debug([&] { return entry(name, zone) + QStringLiteral(", Band = ") + band; });
    if (const auto refused = refuse(name, zone, QStringLiteral("LogOpenFlag is false"), &band)) return *refused;
    const std::int16_t index = Defs::WAZBandIndex(band, CurrentTime());
    auto q = zoneQuestion(name, zone, QStringLiteral("CQ zone not found: "));
    if (!q) return Undetermined(name, QStringLiteral("Bad Query"));
    // A band without a WAZ column is judged by the MIXED cell. Here MIXED goes through CellLetter,
    // not through zoneLetter as in GetCQZoneProgress.
    const QString read = column(index == Defs::kNoBandIndex ? Defs::kMixedField : index);
    const QString probed = column(index);
    q->cell = [read](Jet::Recordset& row) { return CellLetter(CellText(row.Value(read))); };
    q->readFailure = QStringLiteral("unknown band exception");
    // Reads the column of the index itself, not of the fallback, and drops the value: the read is
    // made only to see whether it works.
    q->probe = [probed](Jet::Recordset& row) { row.Value(probed); };
    // Refers to this call's arguments, so it must be used before the getter returns. It goes
    // through the refusals and the index lookup again.
    q->repeat = [&] { return GetCQZoneBandProgress(zone, band); };
    return Answer(*q);
  });
}

QString GetCQZoneModeProgress(const QString& zone, const QString& mode) {
  const QString name = QStringLiteral("LogDatabaseModule.GetCQZoneModeProgress");
  return Common::Trap(name, QString(), [&] {
    Debug([&] { return entry(name, zone) + QStringLiteral(", Mode = ") + mode; });
    if (const auto refused = refuse(name, zone, QStringLiteral("Log not open"))) return *refused;
    const std::int16_t index = Defs::WAZModeIndex(mode, CurrentTime());
    auto q = zoneQuestion(name, zone, QStringLiteral("cq zone not found: "));
    if (!q) return Undetermined(name, QStringLiteral("bad query"));
    // As with bands, a mode without a column falls back to the MIXED cell.
    const QString read = column(index == Defs::kNoModeIndex ? Defs::kMixedField : index);
    const QString probed = column(index);
    q->badQuery = QStringLiteral("bad query");
    q->cell = [read](Jet::Recordset& row) { return CellLetter(CellText(row.Value(read))); };
    q->readFailure = QStringLiteral("unknown mode exception");
    q->probe = [probed](Jet::Recordset& row) { row.Value(probed); };
    q->repeat = [&] { return GetCQZoneModeProgress(zone, mode); };
    q->retryFailed = QStringLiteral("log inaccessible");
    return Answer(*q);
  });
}

QString CQZoneBandModeProgress(const QString& zone, const QString& band, const QString& mode) {
  const QString name = QStringLiteral("LogDatabaseModule.CQZoneBandModeProgress");
  return Common::Trap(name, QString(), [&] {
    Debug([&] { return entry(name, zone) + QStringLiteral(", Band = ") + band + QStringLiteral(", Mode = ") + mode; });
    if (const auto refused = refuse(name, zone, QStringLiteral("Log not open"))) return *refused;
    // Taken once, so that band and mode are both looked up for the same moment.
    const double now = CurrentTime();
    const std::int16_t bandIndex = Defs::WAZBandIndex(band, now);
    const std::int16_t modeIndex = Defs::WAZModeIndex(mode, now);
    auto q = zoneQuestion(name, zone, QStringLiteral("cq zone not found: "));
    if (!q) return Undetermined(name, QStringLiteral("bad query"));
    // The band and mode pairs of a zone share this one text cell; WAZStatusString::GetProgress
    // picks out the part for the two indexes.
    const QString bandModes = column(Defs::kBandModesField);
    q->badQuery = QStringLiteral("bad query");
    q->cell = [=](Jet::Recordset& row) {
      // A pair has no MIXED fallback: if either the band or the mode has no index, the row's cell
      // is not read and the result is empty text.
      if (bandIndex == Defs::kNoBandIndex || modeIndex == Defs::kNoModeIndex) return QString();
      return CellLetter(WAZStatusString::GetProgress(CellText(row.Value(bandModes)), bandIndex, modeIndex));
    };
    q->readFailure = QStringLiteral("bad query");
    q->probe = [bandModes](Jet::Recordset& row) { row.Value(bandModes); };
    q->repeat = [&] { return CQZoneBandModeProgress(zone, band, mode); };
    q->retryFailed = QStringLiteral("log inaccessible");
    return Answer(*q);
  });
}

bool CQZoneWorkedBefore(const QString& callsign, std::int16_t zone, bool requery) {
  return RunKeyedQuery({QStringLiteral("LogDatabaseModule.CQZoneWorkedBefore"), callsign, QStringLiteral("Zone"),
                        QString::number(zone), std::nullopt, std::nullopt, requery},
                       [&](WorkedBeforeQuestion& q) {
                         // Zone 0 is treated as no zone, so no criterion is built for it.
                         if (NoQSOs() || zone == 0) return false;
                         q.criterion = zoneCriteria(callsign, zone)
                                           .OnOrAfter(QStringLiteral("QSO_BEGIN"), Defs::MixedStartDate())
                                           .Term();
                         return true;
                       });
}

bool CQZoneBandWorkedBefore(const QString& callsign, std::int16_t zone, const QString& band, bool requery) {
  return RunKeyedQuery({QStringLiteral("LogDatabaseModule.CQZoneBandWorkedBefore"), callsign, QStringLiteral("Zone"),
                        QString::number(zone), band, std::nullopt, requery},
                       [&](WorkedBeforeQuestion& q) {
                         if (NoQSOs() || band == QLatin1String("?")) return false;
                         // The start date depends on the kind of search: here it is the band's, in
                         // CQZoneWorkedBefore it is MixedStartDate(), and in the searches by mode
                         // it is that of the mode or its class.
                         const double start = Defs::BandStartDate(Defs::WAZBandIndex(band, CurrentTime()));
                         q.criterion = zoneCriteria(callsign, zone)
                                           .Equals(QStringLiteral("Band"), band)
                                           .OnOrAfter(QStringLiteral("QSO_BEGIN"), start)
                                           .Term();
                         return true;
                       });
}

bool CQZoneModeWorkedBefore(const QString& callsign, std::int16_t zone, const QString& mode, bool requery) {
  const QString name = QStringLiteral("LogDatabaseModule.CQZoneModeWorkedBefore");
  const QString args = QStringLiteral("Callsign = ") + callsign + QStringLiteral(", Zone = ") + QString::number(zone) +
                       QStringLiteral(", Mode = ") + mode;
  return RunWorkedBefore(
      name, queryEntry(name, callsign, zone) + QStringLiteral(", Mode = ") + mode + requeryText(requery),
      name + QStringLiteral(" Query failure, ") + args, name + QStringLiteral(", ") + args, requery,
      [&](WorkedBeforeQuestion& q) {
        if (NoQSOs()) return false;
        const ZoneQuery z = modeClassQuery(mode);
        Criteria criteria = zoneCriteria(callsign, zone);
        // For a mode class the Mode term is left out and modeTest judges the logged modes. With
        // both in place, only QSOs in exactly the asked mode could pass.
        if (!z.modeTest) criteria.Equals(QStringLiteral("Mode"), mode);
        q.criterion = criteria.OnOrAfter(QStringLiteral("QSO_BEGIN"), z.startDate).Term();
        // Copied into the question, because z ends with this callback while the question lives on
        // in the caller.
        q.modeTest = z.modeTest;
        return true;
      });
}

bool CQZoneBandModeWorkedBefore(const QString& callsign, std::int16_t zone, const QString& band,
                                const QString& mode, bool requery) {
  const QString name = QStringLiteral("LogDatabaseModule.CQZoneBandModeWorkedBefore");
  const QString args = QStringLiteral("Callsign = ") + callsign + QStringLiteral(", Zone = ") + QString::number(zone) +
                       QStringLiteral(", Mode = ") + mode;
  return RunWorkedBefore(name,
                         queryEntry(name, callsign, zone) + QStringLiteral(", Band = ") + band +
                             QStringLiteral(", Mode = ") + mode + requeryText(requery),
                         name + QStringLiteral(" Query failure, ") + args, name + QStringLiteral(", ") + args,
                         requery, [&](WorkedBeforeQuestion& q) {
                           if (NoQSOs() || band == QLatin1String("?")) return false;
                           // Band and mode class work together: the band narrows the query itself,
                           // while the class is tested on the logged modes. The start date comes
                           // from the mode, not from the band.
                           const ZoneQuery z = modeClassQuery(mode);
                           Criteria criteria = zoneCriteria(callsign, zone);
                           criteria.Equals(QStringLiteral("Band"), band);
                           if (!z.modeTest) criteria.Equals(QStringLiteral("Mode"), mode);
                           q.criterion = criteria.OnOrAfter(QStringLiteral("QSO_BEGIN"), z.startDate).Term();
                           q.modeTest = z.modeTest;
                           return true;
                         });
}

}  // namespace LogDatabaseModule
