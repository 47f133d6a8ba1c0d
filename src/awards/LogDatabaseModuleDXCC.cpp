/*
 * Answers DXCC questions about the open log in two ways. The status getters build a StatusQuestion
 * on the Progress recordset, with a callback that turns the row's cells into a letter, and pass it
 * to Answer. The worked-before queries fill a DXCCQuery that askDXCC and runDXCCQuery turn into
 * bound criteria and a Search of the QSOs. Both ways read the shared State(): its recordsets, the
 * digital mode family and, for the queries, the retry flag. That flag keeps a failing recordset
 * from being reopened over and over, because the repeated call goes back through the same public
 * function.
 */
#include "awards/LogDatabaseModule.h"
#include "awards/LogDatabaseModuleDetail.h"
#include "awards/ProgressTableDefinitions.h"
#include "awards/StatusString.h"
#include "common/ErrorNumbers.h"
#include "platform/JetSql.h"
#include "reference/ModeModule.h"

#include <array>

namespace LogDatabaseModule {

using namespace detail;

namespace {

// The order is part of the data: a caption's position plus kFirstBandField is its progress index,
// which GetBandProgress also uses as the column number. Inserting or reordering captions would
// move every later band to another column.
constexpr std::array<const char*, 11> kBandCaptions{{"160M", "80M", "40M", "30M", "20M", "17M", "15M", "12M", "10M",
                                                     "6M", "2M"}};
// Position 0 to 3 stands for progress index 14 to 17, so index 16 gives "RTTY". The last caption
// is fixed text and does not follow the log's own digital mode family.
constexpr std::array<const char*, 4> kModeCaptions{{"Phone", "CW", "RTTY", "PSK31"}};
// Used only for membership, since all five share progress index 14; the order here does not
// matter.
constexpr std::array<const char*, 5> kPhoneModes{{"USB", "LSB", "SSB", "AM", "FM"}};

QString prefixColumn() {
  return QString::fromLatin1(ProgressTableDefinitions::Columns()[ProgressTableDefinitions::kPrefixField].name);
}

// A band or mode cell: confirmed and verified as written, empty unworked,
// anything else worked.
QString bandOrModeLetter(const QString& cell) {
  // The comparison is case sensitive, and a cell holding "E", "B" or "M" comes out as "W" here,
  // while the band-mode string counts those letters as "F".
  if (cell == QLatin1String("V") || cell == QLatin1String("F")) return cell;
  return cell.isEmpty() ? QStringLiteral("U") : QStringLiteral("W");
}

// A character of the band-mode string: E, B and M count as confirmed there.
QString bandModeStringLetter(const QString& cell) {
  if (cell == QLatin1String("V")) return cell;
  if (cell == QLatin1String("F") || cell == QLatin1String("E") || cell == QLatin1String("B") ||
      cell == QLatin1String("M"))
    return QStringLiteral("F");
  if (cell == QLatin1String("W") || cell == QLatin1String("R")) return QStringLiteral("W");
  // Unlike a band or mode cell, an unknown or empty character here is unworked, not worked.
  return QStringLiteral("U");
}

// The entity's status from its band cells alone.
QString entityLetter(const Jet::Recordset& row) {
  // The strongest band decides: cells W, F and null give "F", and a single "V" ends the loop at
  // once because nothing outranks it. Letters outside V, F, Q, R and W leave both flags alone, so
  // a row holding only such letters is "U".
  bool confirmed = false, worked = false;
  for (int band = ProgressTableDefinitions::kFirstBandField; band <= ProgressTableDefinitions::kLastBandField; ++band) {
    const QVariant value = row.Value(band);
    if (value.isNull()) continue;
    const QString cell = value.toString();
    if (cell == QLatin1String("V")) return cell;
    if (cell == QLatin1String("F")) confirmed = true;
    if (cell == QLatin1String("Q") || cell == QLatin1String("R") || cell == QLatin1String("W")) worked = true;
  }
  return confirmed ? QStringLiteral("F") : worked ? QStringLiteral("W") : QStringLiteral("U");
}

// The part shared by the four status getters: find the Progress row whose prefix column equals the
// key. The caller must still set the cell callback, which makes the letter from that row.
StatusQuestion progressQuestion(const QString& name, const QString& prefix) {
  StatusQuestion q;
  q.name = name;
  q.table = &State().progress;
  q.keyColumn = prefixColumn();
  q.key = prefix;
  q.notFound = QStringLiteral("prefix not found");
  return q;
}

// The column of a mode in Progress: PHONE, CW, RTTY, or the one named after
// the log's digital mode family; "" for none.
QString modeColumn(const QString& mode) {
  // The mode is upper-cased first, so "ssb" finds PHONE too. The fixed names are tested before the
  // digital family, whose column name varies with the log and is therefore returned from the
  // state. Callers must check for the empty result before reading a cell by this name.
  const QString upper = mode.toUpper();
  if (upper == QLatin1String("SSB") || upper == QLatin1String("USB") || upper == QLatin1String("LSB") ||
      upper == QLatin1String("AM") || upper == QLatin1String("FM"))
    return QStringLiteral("PHONE");
  if (upper == QLatin1String("RTTY")) return QStringLiteral("RTTY");
  if (upper == QLatin1String("CW")) return QStringLiteral("CW");
  if (UserDigiModeModule::IsUserDigiMode(mode, State().userDigiMode)) return State().userDigiMode;
  return {};
}

QString bandModesColumn() {
  return QString::fromLatin1(ProgressTableDefinitions::Columns()[ProgressTableDefinitions::kBandModesField].name);
}

// Chooses where the mode is matched. None puts the mode into the search criterion as plain
// equality; RTTY and Digital leave it out and test each candidate's logged mode, because several
// logged names can count for the one asked.
enum class ModeClass { None, RTTY, Digital };

// Only the first four characters count, in either case: "RTTYM" and "rtty" belong to the class,
// "RTT" does not.
bool isRTTYClass(const QString& mode) { return mode.left(4).toUpper() == QLatin1String("RTTY"); }
bool isDigitalClass(const QString& mode) { return UserDigiModeModule::IsUserDigiMode(mode, State().userDigiMode); }

// A DXCC worked-before query: the common refusals, the record count with its
// retry through RequeryLog, and the search.
struct DXCCQuery {
  QString name;
  QString dxccPrefix, callsign, band, mode;
  bool hasBand = false, hasMode = false;
  bool requery = false;
  QString startDate;
  bool strictlyAfter = false;  // the mode query takes QSOs after the start date
  ModeClass modeClass = ModeClass::None;
  QString exactText;           // "   exact call/mode match"
  // These texts, like exactText in the row test, are handed to the search only for the RTTY and
  // Digital classes.
  QString noRecordText, inspectText, bofText;
  QString failureArgs;         // after " Query failure, Callsign = " and the callsign
  bool showCriteria = false;   // the failure text ends with the criterion
  // Calls the public query again with the same arguments after the log has been reopened. The
  // closures hold the caller's arguments by reference, so the struct must not outlive that call.
  std::function<bool()> repeat;
};

// Runs in a fixed order: refuse unknown values, check that the QSOs can be read, build the
// criterion, search. Refusals come first so that they touch neither the recordset nor the retry
// flag.
bool runDXCCQuery(const DXCCQuery& d) {
  LogState& s = State();
  if (d.dxccPrefix == QLatin1String("?")) {
    Debug([&] { return d.name + QStringLiteral(": DXCCPrefix = ?"); });
    return false;
  }
  if (d.hasBand && d.band == QLatin1String("?")) return false;
  // An empty mode is refused as well as "?", so neither reaches the mode comparison.
  if (d.hasMode && (d.mode == QLatin1String("?") || d.mode.isEmpty())) return false;
  qint64 count = 0;
  try {
    // The count serves two ends: it shows whether the recordset can still be read, before any
    // criterion is built, and zero lets the query end without a search.
    count = s.qsos.RecordCount();
  } catch (...) {
    // Taken while the exception is still current and kept as text, because the reopening below
    // comes before the function returns.
    const QString description = CurrentErrorDescription();
    Debug([&] { return d.name + QStringLiteral(": retrying after ") + description; });
    // A set flag means this call is already the repeat. Clearing it and answering false ends the
    // recursion after one reopening and leaves the flag ready for the next question.
    if (s.retry) {
      s.retry = false;
      Common::WriteErrorLog(d.name + QStringLiteral(": retry failed"));
      return false;
    }
    // The scope object has to stay alive across both the reopening and the repeated query, so it
    // is a named local; an unnamed temporary would be destroyed before RequeryLog runs.
    const RetryScope scope;
    RequeryLog();
    return d.repeat();
  }
  // Reached with the flag set only when the repeated call could read the count. It is cleared here
  // so that a later failure gets its own retry.
  if (s.retry) {
    Debug([&] { return d.name + QStringLiteral(": retry succeeded"); });
    s.retry = false;
  }
  if (count == 0) return false;

  const QString failureText =
      d.name + QStringLiteral(" Query failure, Callsign = ") + d.callsign + d.failureArgs;
  Criteria criteria;
  // Every query is limited to the entity and the callsign, with a callsign of two parts matched in
  // either order. Band, date and mode only narrow this further.
  criteria.Equals(QStringLiteral("DXCCPrefix"), d.dxccPrefix).Add(CallsignQuery(d.callsign));
  if (d.hasBand) criteria.Equals(QStringLiteral("Band"), d.band);
  if (!d.startDate.isEmpty()) {
    // An empty start date adds no bound. Text that does not parse is reported as a type mismatch
    // and answers false, so the search never runs with the date limit silently dropped.
    const auto date = JetSql::ParseDateLiteral(d.startDate);
    if (!date) {
      Common::ReportError(Common::kTypeMismatch, failureText);
      return false;
    }
    // The two bounds differ at the edge: a QSO whose QSO_BEGIN equals the date counts for the band
    // and band-mode queries but not for the mode query.
    if (d.strictlyAfter)
      criteria.After(QStringLiteral("QSO_BEGIN"), *date);
    else
      criteria.OnOrAfter(QStringLiteral("QSO_BEGIN"), *date);
  }
  // For the RTTY and Digital classes the mode must stay out of the criterion, or the search would
  // drop QSOs logged under a related name before the row test could accept them.
  if (d.hasMode && d.modeClass == ModeClass::None) criteria.Equals(QStringLiteral("Mode"), d.mode);

  WorkedBeforeQuestion q;
  q.name = d.name;
  q.requery = d.requery;
  q.criterion = criteria.Term();
  q.failureText = failureText;
  if (d.showCriteria) q.failureText += QStringLiteral(", Criteria = ") + ShownTerm(q.criterion);
  if (d.modeClass != ModeClass::None) {
    const ModeClass modeClass = d.modeClass;
    const QString mode = d.mode, exact = d.exactText;
    // Returns the log text for a match and nullopt for none. Equality is tried first, so a QSO
    // logged in exactly the asked mode is reported as exact even when the class rule would accept
    // it too. The captures are copies, so the test does not depend on the query struct.
    q.modeTest = [modeClass, mode, exact](const QString& logged) -> std::optional<QString> {
      if (logged == mode) return exact;
      if (modeClass == ModeClass::Digital && isDigitalClass(logged)) return QStringLiteral("   userdigimode match");
      if (modeClass == ModeClass::RTTY && ModeModule::CountsForDXCCRTTY(logged)) return QStringLiteral("   RTTY match");
      return std::nullopt;
    };
    q.noRecordText = d.noRecordText;
    q.inspectText = d.inspectText;
    q.bofText = d.bofText;
    q.noMatchText = QStringLiteral("   no match");
  }
  const bool found = Search(q);
  // Without a row test nothing has reported the mode match yet, so the search result itself is
  // logged under the exact-match text.
  if (d.hasMode && d.modeClass == ModeClass::None)
    Debug([&] { return d.exactText + QStringLiteral(": ") + TrueFalse(found); });
  Debug([&] { return d.name + QStringLiteral(": ") + TrueFalse(found); });
  return found;
}

DXCCQuery dxccQuery(const QString& name, const QString& dxccPrefix, const QString& callsign, bool requery,
                    const QString& startDate) {
  DXCCQuery d;
  d.name = name;
  d.dxccPrefix = dxccPrefix;
  d.callsign = callsign;
  d.requery = requery;
  d.startDate = startDate;
  return d;
}

// The entry line "name, Call = c<args>, Requery = r", then the query; other
// errors are reported as "name, Callsign = c<otherArgs>".
bool askDXCC(const DXCCQuery& d, const QString& args, const QString& otherArgs) {
  // Encloses the whole query, so an error outside the count's own handler ends as false. A repeat
  // enters through the public function and so passes here again, writing a second entry line.
  return Common::Trap(d.name + QStringLiteral(", Callsign = ") + d.callsign + otherArgs, false, [&] {
    Debug([&] {
      return d.name + QStringLiteral(", Call = ") + d.callsign + args + QStringLiteral(", Requery = ") +
             TrueFalse(d.requery);
    });
    return runDXCCQuery(d);
  });
}

}  // namespace

std::int16_t BandProgressIndex(const QString& band) {
  return Common::Trap("LogDatabaseModule.BandProgressIndex", std::int16_t(0), [&] {
    // "160M" is position 0 and gives 3, "20M" is position 4 and gives 7, "2M" is position 10 and
    // gives 13. The -1 is kept apart from the 0 given on an error, which is no band or mode index
    // either.
    const int position = NameIndex(kBandCaptions, band);
    return std::int16_t(position < 0 ? -1 : position + ProgressTableDefinitions::kFirstBandField);
  });
}

std::int16_t ModeProgressIndex(const QString& mode) {
  return Common::Trap("LogDatabaseModule.ModeProgressIndex", std::int16_t(0), [&] {
    if (NameIndex(kPhoneModes, mode) >= 0) return std::int16_t(14);
    // The comparison is exact, so "cw" is not taken here and falls through to the digital family
    // test, unlike in modeColumn.
    if (mode == QLatin1String("CW")) return std::int16_t(15);
    if (mode == QLatin1String("RTTY")) return std::int16_t(16);
    if (UserDigiModeModule::IsUserDigiMode(mode, State().userDigiMode)) return std::int16_t(17);
    return std::int16_t(-1);
  });
}

QString BandFieldName(std::int16_t index) {
  return NameAt(kBandCaptions, index - ProgressTableDefinitions::kFirstBandField);
}

QString ModeFieldName(std::int16_t index) {
  return NameAt(kModeCaptions, index - 14);
}

QString GetCountryProgress(const QString& dxccPrefix) {
  const QString name = QStringLiteral("LogDatabaseModule.GetCountryProgress");
  return Common::Trap(name, QString(), [&] {
    Debug([&] { return name + QStringLiteral(": ") + dxccPrefix; });
    if (!State().logOpen) return Undetermined(name, QStringLiteral("log not open"));
    if (dxccPrefix == QLatin1String("?")) return Undetermined(name, QStringLiteral("DXCCPrefix = ?"));
    StatusQuestion q = progressQuestion(name, dxccPrefix);
    // An entity without a Progress row counts as unworked here. The other getters leave this
    // letter at its default.
    q.notFoundLetter = QStringLiteral("U");
    q.cell = entityLetter;
    return Answer(q);
  });
}

QString GetBandProgress(const QString& dxccPrefix, const QString& band) {
  const QString name = QStringLiteral("LogDatabaseModule.GetBandProgress");
  return Common::Trap(name, QString(), [&] {
    Debug([&] { return name + QStringLiteral(", DXCC Prefix = ") + dxccPrefix + QStringLiteral(", Band = ") + band; });
    if (!State().logOpen) return Undetermined(name, QStringLiteral("LogOpenFlag is false"));
    if (band == QLatin1String("?")) return Undetermined(name, QStringLiteral("Band is ?"));
    if (dxccPrefix == QLatin1String("?")) return Undetermined(name, QStringLiteral("DXCCPrefix is ?"));
    const std::int16_t column = BandProgressIndex(band);
    StatusQuestion q = progressQuestion(name, dxccPrefix);
    q.cell = [column](Jet::Recordset& row) { return bandOrModeLetter(CellText(row.Value(column))); };
    q.readFailure = QStringLiteral("unknown band exception");
    // Reads the same cell and drops the value, so its only effect is to show whether the read
    // throws.
    q.probe = [column](Jet::Recordset& row) { row.Value(column); };
    q.repeat = [&] { return GetBandProgress(dxccPrefix, band); };
    return Answer(q);
  });
}

QString GetModeProgress(const QString& dxccPrefix, const QString& mode) {
  const QString name = QStringLiteral("LogDatabaseModule.GetModeProgress");
  return Common::Trap(name, QString(), [&] {
    Debug([&] { return name + QStringLiteral(", DXCC Prefix = ") + dxccPrefix + QStringLiteral(", Mode = ") + mode; });
    if (!State().logOpen) return Undetermined(name, QStringLiteral("Log not open"));
    if (dxccPrefix == QLatin1String("?")) return Undetermined(name, QStringLiteral("DXCCPrefix = ?"));
    const QString column = modeColumn(mode);
    // Stops here because the name would otherwise be used to read a cell.
    if (column.isEmpty()) return Undetermined(name, QStringLiteral("unrecognized mode"));
    StatusQuestion q = progressQuestion(name, dxccPrefix);
    q.badQuery = QStringLiteral("bad query");
    q.cell = [column](Jet::Recordset& row) { return bandOrModeLetter(CellText(row.Value(column))); };
    q.readFailure = QStringLiteral("unknown mode exception");
    q.probe = [column](Jet::Recordset& row) { row.Value(column); };
    q.repeat = [&] { return GetModeProgress(dxccPrefix, mode); };
    q.retryFailed = QStringLiteral("log inaccessible");
    return Answer(q);
  });
}

QString GetBandModeProgress(const QString& dxccPrefix, const QString& band, const QString& mode) {
  const QString name = QStringLiteral("LogDatabaseModule.GetBandModeProgress");
  return Common::Trap(name, QString(), [&] {
    Debug([&] { return name + QStringLiteral(", DXCC Prefix = ") + dxccPrefix + QStringLiteral(", Mode = ") + mode; });
    if (!State().logOpen) return Undetermined(name, QStringLiteral("Log not open"));
    if (dxccPrefix == QLatin1String("?")) return Undetermined(name, QStringLiteral("DXCCPrefix = ?"));
    const QString column = bandModesColumn();
    StatusQuestion q = progressQuestion(name, dxccPrefix);
    q.badQuery = QStringLiteral("bad query");
    q.cell = [&](Jet::Recordset& row) {
      const QString statusString = CellText(row.Value(column));
      // The statuses of all band and mode pairs share one text cell, and the two indexes pick the
      // character: "20M" with "CW" asks for 7 and 15. A character "E" found there is answered as
      // "F".
      return bandModeStringLetter(
          StatusString::GetProgress(statusString, BandProgressIndex(band), ModeProgressIndex(mode)));
    };
    q.readFailure = QStringLiteral("unknown mode exception");
    q.probe = [column](Jet::Recordset& row) { row.Value(column); };
    q.repeat = [&] { return GetBandModeProgress(dxccPrefix, band, mode); };
    q.retryFailed = QStringLiteral("log inaccessible");
    return Answer(q);
  });
}

QueryTerm CallsignQuery(const QString& callsign) {
  const QString call = QStringLiteral("Call");
  // The plain equality term is also the fallback if building the swapped form fails, so callers
  // get a usable term either way.
  return Common::Trap("LogDatabaseModule.CallsignQuery", EqualsTerm(call, callsign), [&] {
    const qsizetype slash = callsign.indexOf(QLatin1Char('/'));
    // Only a single slash with text on both sides is swapped. "YY1ZZ/XX9" has its slash at 5 and
    // also matches "XX9/YY1ZZ"; a callsign with no slash, two slashes, or one at either end is
    // matched only as written.
    if (callsign.count(QLatin1Char('/')) != 1 || slash == 0 || slash == callsign.size() - 1)
      return EqualsTerm(call, callsign);
    const QString swapped = callsign.mid(slash + 1) + QLatin1Char('/') + callsign.left(slash);
    return AnyOf(EqualsTerm(call, callsign), EqualsTerm(call, swapped));
  });
}

bool BandWorkedBefore(const QString& dxccPrefix, const QString& callsign, const QString& band, bool requery,
                      const QString& startDate) {
  DXCCQuery d = dxccQuery(QStringLiteral("LogDatabaseModule.BandWorkedBefore"), dxccPrefix, callsign, requery, startDate);
  d.band = band;
  d.hasBand = true;
  d.failureArgs = QStringLiteral(",  Band = ") + band;
  d.repeat = [&] { return BandWorkedBefore(dxccPrefix, callsign, band, requery, startDate); };
  const QString args = QStringLiteral(", Band = ") + band;
  return askDXCC(d, args, args + QStringLiteral(", State = 1"));
}

bool ModeWorkedBefore(const QString& dxccPrefix, const QString& callsign, const QString& mode, bool requery,
                      const QString& startDate) {
  DXCCQuery d = dxccQuery(QStringLiteral("LogDatabaseModule.ModeWorkedBefore"), dxccPrefix, callsign, requery, startDate);
  d.mode = mode;
  d.hasMode = true;
  // Makes the start date itself fall outside the range, unlike in the other two queries.
  d.strictlyAfter = true;
  d.modeClass = isRTTYClass(mode) ? ModeClass::RTTY : isDigitalClass(mode) ? ModeClass::Digital : ModeClass::None;
  d.exactText = QStringLiteral("   exact call/mode match");
  d.noRecordText = QStringLiteral("   no logged QSOs with call");
  d.failureArgs = QStringLiteral(", Mode = ") + mode;
  d.repeat = [&] { return ModeWorkedBefore(dxccPrefix, callsign, mode, requery, startDate); };
  return askDXCC(d, d.failureArgs, d.failureArgs + QStringLiteral(", State = 1"));
}

bool BandModeWorkedBefore(const QString& dxccPrefix, const QString& callsign, const QString& band,
                          const QString& mode, bool requery, const QString& startDate) {
  DXCCQuery d =
      dxccQuery(QStringLiteral("LogDatabaseModule.BandModeWorkedBefore"), dxccPrefix, callsign, requery, startDate);
  d.band = band;
  d.mode = mode;
  d.hasBand = true;
  d.hasMode = true;
  // The digital test comes first here and the RTTY test first in ModeWorkedBefore, so a mode that
  // passes both is matched by the digital family in this query and by the RTTY rule in that one.
  d.modeClass = isDigitalClass(mode) ? ModeClass::Digital : isRTTYClass(mode) ? ModeClass::RTTY : ModeClass::None;
  d.exactText = QStringLiteral("   exact call/band/mode match");
  d.noRecordText = QStringLiteral("   no logged QSOs with call on band");
  d.inspectText = QStringLiteral("   inspecting logged QSOs on band");
  d.bofText = QStringLiteral("   no match, BOF");
  d.failureArgs = QStringLiteral(", Band = ") + band + QStringLiteral(", Mode = ") + mode;
  // Adds the full criterion, with its values written out, to the failure text; the other two
  // queries leave it off.
  d.showCriteria = true;
  d.repeat = [&] { return BandModeWorkedBefore(dxccPrefix, callsign, band, mode, requery, startDate); };
  return askDXCC(d, d.failureArgs, d.failureArgs);
}

}  // namespace LogDatabaseModule
