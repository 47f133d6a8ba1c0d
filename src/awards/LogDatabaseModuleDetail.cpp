/*
 * Answers award status questions from the award tables and worked-before queries from the QSO
 * records of the open log. Both work on one shared LogState, whose recordsets have a current row
 * that a search moves and later reads depend on. A status question runs through Answer, which
 * finds the key's row, maps its cell to a letter and may re-open the log and repeat the getter
 * once. A worked-before query goes from RunWorkedBefore to Search, with criteria whose text,
 * parameters and date bits must stay in step.
 */
#include "awards/LogDatabaseModuleDetail.h"

#include "common/ErrorNumbers.h"
#include "common/MainWindowView.h"
#include "common/UTC.h"
#include "platform/DateValue.h"
#include "platform/JetSql.h"
#include "platform/Transaction.h"

#include <QHashFunctions>

#include <unordered_map>

namespace LogDatabaseModule::detail {

using namespace Qt::StringLiterals;

LogState& State() {
  static LogState state;
  return state;
}

// The enum value is the index, so the order of Award and of the initial awards array must stay the
// same.
AwardTable& Table(Award award) { return State().awards[std::size_t(award)]; }

// The stored "C" becomes "F", while "V" passes through. Two blanks are not the one blank tested
// here and so count as worked, "W".
QString CellLetter(const QString& cell) {
  if (cell == QLatin1String("V")) return cell;
  if (cell == QLatin1String("C")) return QStringLiteral("F");
  if (cell.isEmpty() || cell == QLatin1String(" ")) return QStringLiteral("U");
  return QStringLiteral("W");
}

QString CurrentErrorDescription() { return Common::ErrorText(Common::CurrentErrorNumber()); }

QString CellText(const QVariant& value) {
  if (value.isNull()) Common::Raise(Common::kInvalidUseOfNull);
  return value.toString();
}

double CurrentTime() {
  return Common::MainWindow().currentTime();
}

QString DateShown(double dateValue) {
  return QLatin1Char('#') + DateValue::ToText(dateValue).left(10) + QLatin1Char('#');
}

namespace {

QString shownValue(const QVariant& value, bool date) {
  if (date) return DateShown(value.toDouble());
  if (value.typeId() == QMetaType::QString) return JetSql::QuoteText(value.toString());
  return value.toString();
}

// The texts of terms and of their joins, made once: a term's text by its
// column and comparison, a join's by the two texts it joins.
const QString& TermText(const QString& column, QLatin1StringView comparison) {
  // The returned reference stays valid because entries are never erased and an unordered_map keeps
  // its elements in place when it grows. Each thread has its own maps, so no lock is needed.
  thread_local std::unordered_map<QString, QString> texts[3];
  // Whatever is neither "=" nor ">=" shares the third map, which suits ">" alone: another operator
  // would need a map of its own, or it could be given the text cached for ">".
  const int k = comparison == QLatin1String("=") ? 0 : comparison == QLatin1String(">=") ? 1 : 2;
  auto it = texts[k].find(column);
  if (it == texts[k].end())
    it = texts[k].emplace(column, QLatin1Char('(') + column + QLatin1Char(' ') + comparison + QStringLiteral(" ?)")).first;
  return it->second;
}

struct JoinKey {
  QString first, second;
  bool any;
  bool operator==(const JoinKey&) const = default;
};
struct JoinKeyHash {
  std::size_t operator()(const JoinKey& k) const { return qHashMulti(0, k.first, k.second, k.any); }
};

QString JoinText(const QString& first, const QString& second, bool any) {
  thread_local std::unordered_map<JoinKey, QString, JoinKeyHash> texts;
  JoinKey key{first, second, any};
  auto it = texts.find(key);
  if (it != texts.end()) return it->second;
  // Few shapes occur; a bound keeps an odd stream of them from growing it.
  if (texts.size() > 1024) texts.clear();
  // AND binds tighter than OR, so an OR join needs its own parentheses to stay one term when
  // Criteria adds more: "((A = ?) OR (B = ?)) AND (C = ?)".
  const QString text = any ? QLatin1Char('(') + first + QStringLiteral(" OR ") + second + QLatin1Char(')')
                           : first + QStringLiteral(" AND ") + second;
  return texts.emplace(std::move(key), text).first->second;
}

}  // namespace

QueryTerm EqualsTerm(const QString& column, const QVariant& value) { return {TermText(column, "="_L1), {value}, 0}; }

// Bit n of dates marks parameter n as a date, so the second term's bits move up by the number of
// parameters before them. With one parameter in the first term and dates 1 in the second, the
// result has dates 2, which marks parameter 1.
QueryTerm AnyOf(const QueryTerm& first, const QueryTerm& second) {
  const int shift = int(first.parameters.size());
  return {JoinText(first.criteria, second.criteria, true), first.parameters + second.parameters,
          first.dates | (shift < 32 ? second.dates << shift : 0u)};
}

Criteria& Criteria::Add(const QueryTerm& term) {
  // Taken before the parameters are appended, since it is the position the new term's first
  // parameter will have. From the 33rd parameter on the date bits are dropped, as a shift by the
  // full width or more is undefined; the value itself is still bound.
  const int shift = int(term_.parameters.size());
  term_.criteria = term_.criteria.isEmpty() ? term.criteria : JoinText(term_.criteria, term.criteria, false);
  term_.dates |= shift < 32 ? term.dates << shift : 0u;
  term_.parameters += term.parameters;
  return *this;
}

Criteria& Criteria::Equals(const QString& column, const QVariant& value) { return Add(EqualsTerm(column, value)); }

Criteria& Criteria::Compare(const QString& column, const char* comparison, double date) {
  // The single parameter is a date, hence bit 0 set; this affects how ShownTerm writes it, while
  // the bound value stays a double.
  return Add({TermText(column, QLatin1StringView(comparison)), {date}, 1u});
}

QString Undetermined(const QString& name, const QString& condition) {
  Debug([&] { return name + QStringLiteral(": ") + condition; });
  return QStringLiteral("?");
}

QString Complete(const QString& name, const QString& letter) {
  Debug([&] { return name + QStringLiteral(" complete: ") + letter; });
  return letter;
}

namespace {

// The question scope's read transaction, begun once on the log as it is open
// now: a log re-opened meanwhile closed the file the one before read.
void shareQuestionRead() {
  LogState& s = State();
  // Both tests matter: the transaction may still exist after the file it reads was closed, and
  // then a new one has to be begun on the current database.
  if (s.questionRead && s.questionReadOn.isOpen()) return;
  s.questionRead.reset();
  s.questionReadOn = Jet::Database();
  try {
    if (!s.database.isOpen()) return;
    s.questionRead.emplace(s.database, Jet::Transaction::Mode::Read);
    // Recorded only once the transaction has begun, so a failed start leaves an empty handle and
    // the next question tries again.
    s.questionReadOn = s.database;
  } catch (...) {
    s.questionRead.reset();
  }
}

}  // namespace

ReadScope::ReadScope() {
  // Inside a QuestionScope transaction_ stays empty, so the end of this object leaves the shared
  // read running for the questions that follow.
  if (State().questionScopes > 0) {
    shareQuestionRead();
    return;
  }
  try {
    if (State().database.isOpen()) transaction_.emplace(State().database, Jet::Transaction::Mode::Read);
  } catch (...) {
    // A transaction that cannot begin is not an error of the question: its searches go ahead
    // without one.
    transaction_.reset();
  }
}

ReadScope::~ReadScope() { End(); }

// Runs from the destructor, so no exception may leave it. The reset makes a second call do
// nothing.
void ReadScope::End() noexcept {
  try {
    if (transaction_ && transaction_->active()) transaction_->Commit();
  } catch (...) {
  }
  transaction_.reset();
}

namespace {

// Whether the table behind an award recordset holds no rows now, whatever
// the recordset itself still holds.
bool TableEmpty(const Jet::Recordset& award) {
  try {
    return State().database.TableEmpty(award.tableName());
  } catch (...) {
    // An emptiness that cannot be determined counts as not empty, so the probe still runs and can
    // bring the real error to light.
    return false;
  }
}

}  // namespace

QString Answer(const StatusQuestion& q) {
  QString probeFailure;
  {
    // The enclosing block ends this scope's own transaction before OpenLog is called further down;
    // the probe's error text is carried out of the block for that reason.
    const ReadScope read;
    bool found = false;
    try {
      found = q.table->FindFirst(QLatin1Char('[') + q.keyColumn + QStringLiteral("] = ?"), {q.key});
    } catch (...) {
      return Undetermined(q.name, q.badQuery);
    }
    if (found) {
      State().retry = false;
      // Without a readFailure text an error from the cell is not caught here but goes on to the
      // getter's caller.
      if (q.readFailure.isEmpty()) return Complete(q.name, q.cell(*q.table));
      QString letter;
      try {
        letter = q.cell(*q.table);
      } catch (...) {
        return Undetermined(q.name, q.readFailure);
      }
      return Complete(q.name, letter);
    }
    // The probe tells a table the log no longer holds from a key without a
    // row: an empty table, or one without the column probed, is read well and
    // simply has no row for the key, which re-opening the log cannot change.
    if (q.probe && !State().retry && !TableEmpty(*q.table)) {
      try {
        q.table->MoveFirst();
        q.probe(*q.table);
      } catch (...) {
        // A missing column leaves probeFailure empty, so the question ends as a key without a row
        // instead of re-opening the log.
        if (Common::CurrentErrorNumber() != Common::kFieldNotFound) probeFailure = CurrentErrorDescription();
      }
    }
  }
  if (q.probe) {
    // This is the repeated call and it found no row either. It answers "?" rather than
    // notFoundLetter, and returning here is what stops a second re-opening.
    if (State().retry) {
      Undetermined(q.name, q.retryFailed);
      return Complete(q.name, QStringLiteral("?"));
    }
    if (!probeFailure.isEmpty()) {
      Debug([&] { return q.name + QStringLiteral(": retrying after ") + probeFailure; });
      // The flag must cover both the opening and the repeated getter, whose own call of Answer
      // reads it. It is cleared after repeat has returned its letter, or when either throws.
      const RetryScope scope;
      OpenLog(State().logPathname);
      return q.repeat();
    }
  }
  if (!q.notFound.isEmpty()) Debug([&] { return q.name + QStringLiteral(": ") + q.notFound; });
  return Complete(q.name, q.notFoundLetter);
}

QString KeyedCellAnswer(const QString& name, Award award, const QString& keyColumn, const QString& key,
                        const QString& column) {
  StatusQuestion q;
  q.name = name;
  q.table = &Table(award).recordset;
  q.keyColumn = keyColumn;
  q.key = key;
  q.notFoundLetter = QStringLiteral("U");
  q.cell = [column](Jet::Recordset& row) {
    const QVariant value = row.Value(column);
    // Null and empty text differ: a Null cell gives "W", while an empty one gives "U" through
    // CellLetter.
    return value.isNull() ? QStringLiteral("W") : CellLetter(value.toString());
  };
  // A non-empty readFailure makes Answer catch a failing cell read and answer "?". No probe is
  // set, so this question never re-opens the log.
  q.readFailure = q.badQuery;
  return Answer(q);
}

bool NoQSOs() { return State().qsos.RecordCount() == 0; }

bool Search(const WorkedBeforeQuestion& q) {
  Jet::Recordset& qsos = State().qsos;
  const ReadScope read;
  // The walk's own lines stand alone; texts left empty write nothing.
  const auto say = [](const QString& text) {
    if (!text.isEmpty()) Debug([&] { return text; });
  };
  try {
    if (q.requery) {
      Debug([&] { return q.name + QStringLiteral(": requery"); });
      qsos.Requery();
    }
    const bool found = qsos.FindLast(q.criterion.criteria, q.criterion.parameters);
    // Without a mode test the search alone decides, and none of the walk's texts are written.
    if (!q.modeTest) return found;
    if (!found) {
      say(q.noRecordText);
      return false;
    }
    say(q.inspectText);
    for (;;) {
      if (qsos.Bof()) {
        say(q.bofText);
        return false;
      }
      // An empty text is still a match, only an unwritten one; a mode is refused by returning no
      // value at all.
      if (const auto match = q.modeTest(qsos.Value(QStringLiteral("MODE")).toString())) {
        say(*match);
        return true;
      }
      // Continues backward from the current record, so nothing run by the mode test may move the
      // QSO recordset.
      if (!qsos.FindPrevious(q.criterion.criteria, q.criterion.parameters)) {
        say(q.noMatchText);
        return false;
      }
    }
  } catch (...) {
    // Caught here so that the report carries failureText; an error that got past this point would
    // be reported by RunWorkedBefore's Trap as otherText.
    Common::ReportError(Common::CurrentErrorNumber(), q.failureText);
    return false;
  }
}

bool RunWorkedBefore(const QString& name, const QString& entry, const QString& failureText,
                     const QString& otherText, bool requery,
                     const std::function<bool(WorkedBeforeQuestion&)>& build) {
  return Common::Trap(otherText, false, [&] {
    Debug([&] { return entry; });
    WorkedBeforeQuestion q;
    q.name = name;
    q.failureText = failureText;
    q.requery = requery;
    // A refusal returns before the result line, so the debug log then shows the entry line without
    // a True or False after it.
    if (!build(q)) return false;
    const bool found = Search(q);
    Debug([&] { return name + QStringLiteral(": ") + TrueFalse(found); });
    return found;
  });
}

bool RunKeyedQuery(const KeyedQuery& k, const std::function<bool(WorkedBeforeQuestion&)>& build) {
  const QString key = k.keyName + QStringLiteral(" = ") + k.key;
  QString entry = k.name + QStringLiteral(", Call = ") + k.callsign + QStringLiteral(", ") + key;
  QString failure = k.name + QStringLiteral(" Query failure, Callsign = ") + k.callsign + QStringLiteral(", ") + key;
  QString other = k.name + QStringLiteral(", Callsign = ") + k.callsign + QStringLiteral(", ") + key;
  const auto append = [&](const std::optional<QString>& value, const QString& label) {
    // Absent and empty differ: an empty band is still written, as "Band = " with nothing after it.
    if (!value) return;
    entry += QStringLiteral(", ") + label + QStringLiteral(" = ") + *value;
    failure += QStringLiteral(",  ") + label + QStringLiteral(" = ") + *value;
    other += QStringLiteral(", ") + label + QStringLiteral(" = ") + *value;
  };
  append(k.band, QStringLiteral("Band"));
  append(k.mode, QStringLiteral("Mode"));
  entry += QStringLiteral(", Requery = ") + TrueFalse(k.requery);
  return RunWorkedBefore(k.name, entry, failure, other, k.requery, build);
}

}  // namespace LogDatabaseModule::detail

namespace LogDatabaseModule {

// Puts the values back in place of the question marks, in order, for reading only. With "(A = ?)
// AND (D > ?)" and dates 2, the first value is shown by its type and the second as a date between
// # signs. Question marks inside a value are not replaced, since only the criteria text is
// scanned.
QString ShownTerm(const QueryTerm& term) {
  QString shown;
  int n = 0;
  for (const QChar ch : term.criteria) {
    if (ch != QLatin1Char('?') || n >= term.parameters.size()) {
      shown += ch;
      continue;
    }
    shown += detail::shownValue(term.parameters[n], n < 32 && (term.dates >> n & 1u));
    ++n;
  }
  return shown;
}

}  // namespace LogDatabaseModule

namespace LogDatabaseModule {

QuestionScope::QuestionScope() { ++detail::State().questionScopes; }

QuestionScope::~QuestionScope() {
  detail::LogState& s = detail::State();
  // Scopes may nest; only the last one to end commits and releases the shared read.
  if (--s.questionScopes > 0) return;
  try {
    // If the log was closed meanwhile there is no open file left to commit on, and the transaction
    // is just dropped.
    if (s.questionRead && s.questionRead->active() && s.questionReadOn.isOpen()) s.questionRead->Commit();
  } catch (...) {
  }
  s.questionRead.reset();
  s.questionReadOn = Jet::Database();
}

}  // namespace LogDatabaseModule
