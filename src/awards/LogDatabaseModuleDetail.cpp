#include "awards/LogDatabaseModuleDetail.h"

#include "common/ErrorNumbers.h"
#include "common/MainWindowView.h"
#include "common/UTC.h"
#include "platform/DateValue.h"
#include "platform/JetSql.h"
#include "platform/Transaction.h"

namespace LogDatabaseModule::detail {

LogState& State() {
  static LogState state;
  return state;
}

AwardTable& Table(Award award) { return State().awards[std::size_t(award)]; }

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

QString shownValue(const QVariant& value) {
  if (value.typeId() == QMetaType::QString) return JetSql::QuoteText(value.toString());
  return value.toString();
}

}  // namespace

QueryTerm EqualsTerm(const QString& column, const QVariant& value) {
  return {QLatin1Char('(') + column + QStringLiteral(" = ?)"), {value},
          QLatin1Char('(') + column + QStringLiteral(" = ") + shownValue(value) + QLatin1Char(')')};
}

QueryTerm AnyOf(const QueryTerm& first, const QueryTerm& second) {
  return {QLatin1Char('(') + first.criteria + QStringLiteral(" OR ") + second.criteria + QLatin1Char(')'),
          first.parameters + second.parameters,
          QLatin1Char('(') + first.shown + QStringLiteral(" OR ") + second.shown + QLatin1Char(')')};
}

Criteria& Criteria::Add(const QueryTerm& term) {
  if (!term_.criteria.isEmpty()) {
    term_.criteria += QStringLiteral(" AND ");
    term_.shown += QStringLiteral(" AND ");
  }
  term_.criteria += term.criteria;
  term_.shown += term.shown;
  term_.parameters += term.parameters;
  return *this;
}

Criteria& Criteria::Equals(const QString& column, const QVariant& value) { return Add(EqualsTerm(column, value)); }

Criteria& Criteria::Compare(const QString& column, const char* comparison, double value, const QString& shownValue) {
  const QString op = QLatin1Char(' ') + QLatin1String(comparison) + QLatin1Char(' ');
  return Add({QLatin1Char('(') + column + op + QStringLiteral("?)"), {value},
              QLatin1Char('(') + column + op + shownValue + QLatin1Char(')')});
}

QString Undetermined(const QString& name, const QString& condition) {
  Debug([&] { return name + QStringLiteral(": ") + condition; });
  return QStringLiteral("?");
}

QString Complete(const QString& name, const QString& letter) {
  Debug([&] { return name + QStringLiteral(" complete: ") + letter; });
  return letter;
}

ReadScope::ReadScope() {
  try {
    if (State().database.isOpen()) transaction_.emplace(State().database);
  } catch (...) {
    transaction_.reset();
  }
}

ReadScope::~ReadScope() { End(); }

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
    return false;
  }
}

}  // namespace

QString Answer(const StatusQuestion& q) {
  QString probeFailure;
  {
    const ReadScope read;
    bool found = false;
    try {
      found = q.table->FindFirst(QLatin1Char('[') + q.keyColumn + QStringLiteral("] = ?"), {q.key});
    } catch (...) {
      return Undetermined(q.name, q.badQuery);
    }
    if (found) {
      State().retry = false;
      if (q.readFailure.isEmpty()) return Complete(q.name, q.cell(*q.table));
      QString letter;
      try {
        letter = q.cell(*q.table);
      } catch (...) {
        return Undetermined(q.name, q.readFailure);
      }
      return Complete(q.name, letter);
    }
    // An empty table fails the probe too, and re-opening the log cannot
    // give it rows: the answer is the repetition's without the re-open.
    if (q.probe && !State().retry && TableEmpty(*q.table)) {
      Undetermined(q.name, q.retryFailed);
      return Complete(q.name, QStringLiteral("?"));
    }
    if (q.probe && !State().retry) {
      try {
        q.table->MoveFirst();
        q.probe(*q.table);
      } catch (...) {
        probeFailure = CurrentErrorDescription();
      }
    }
  }
  if (q.probe) {
    if (State().retry) {
      Undetermined(q.name, q.retryFailed);
      return Complete(q.name, QStringLiteral("?"));
    }
    if (!probeFailure.isEmpty()) {
      Debug([&] { return q.name + QStringLiteral(": retrying after ") + probeFailure; });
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
    return value.isNull() ? QStringLiteral("W") : CellLetter(value.toString());
  };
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
      if (const auto match = q.modeTest(qsos.Value(QStringLiteral("MODE")).toString())) {
        say(*match);
        return true;
      }
      if (!qsos.FindPrevious(q.criterion.criteria, q.criterion.parameters)) {
        say(q.noMatchText);
        return false;
      }
    }
  } catch (...) {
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
