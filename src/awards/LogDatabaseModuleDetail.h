#pragma once

// The inside of LogDatabaseModule shared by its award files: the open log's
// recordsets and module state, and the common mechanics of the status
// getters and worked-before queries. Not for other modules.

#include "awards/LogDatabaseModule.h"
#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "platform/Database.h"
#include "platform/Recordset.h"
#include "platform/Transaction.h"

#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>

namespace LogDatabaseModule::detail {

// The optional award tables, in the order they are opened.
enum class Award { WAZ, Marathon, IOTA, VUCC, WAS, WPX };
inline constexpr int kAwardCount = 6;

struct AwardTable {
  const char* table;  // "WAZProgress"
  const char* name;   // "WAZ", as the log lines name it
  Jet::Recordset recordset;
  bool active = false;
};

struct LogState {
  Jet::Database database;
  Jet::Recordset qsos;
  Jet::Recordset logSize;
  Jet::Recordset progress;
  Jet::Recordset settings;
  std::array<AwardTable, kAwardCount> awards{{
      {"WAZProgress", "WAZ", {}, false},
      {"MarathonProgress", "Marathon", {}, false},
      {"IOTAProgress", "IOTA", {}, false},
      {"VUCCProgress", "VUCC", {}, false},
      {"WASProgress", "WAS", {}, false},
      {"WPXProgress", "WPX", {}, false},
  }};
  QString logPathname;
  QString logSimpleName;
  QString reportedLogPathname;
  bool logOpen = false;
  bool usingVantrellLog = false;
  // Set between a failed probe and the one repeated call.
  bool retry = false;
  quint64 opens = 0;  // counts the closes and opens, for LogChangeStamp
  std::int16_t mode = LogModeAsk;
  std::int16_t previousMode = -1;
  QString userDigiMode;
  // An OpenLog asked for while another waits between its attempts.
  bool opening = false;
  std::optional<QString> pendingOpen;
  // The read transaction the questions within a QuestionScope share, begun
  // by the first that reads the log, and the file it reads.
  int questionScopes = 0;
  std::optional<Jet::Transaction> questionRead;
  Jet::Database questionReadOn;
};

LogState& State();
AwardTable& Table(Award award);

// Sets the retry flag for the one repeated call and clears it after.
class RetryScope {
 public:
  RetryScope() { State().retry = true; }
  ~RetryScope() { State().retry = false; }
  RetryScope(const RetryScope&) = delete;
  RetryScope& operator=(const RetryScope&) = delete;
};

// The searches and reads of one question share one read transaction of the
// log, so the file is locked once rather than for each statement; within a
// QuestionScope, that scope's. Nothing that re-opens the log may run inside it.
class ReadScope {
 public:
  ReadScope();
  ~ReadScope();
  ReadScope(const ReadScope&) = delete;
  ReadScope& operator=(const ReadScope&) = delete;
  void End() noexcept;

 private:
  std::optional<Jet::Transaction> transaction_;
};

inline QString TrueFalse(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

// A debug line whose text is built only while debug logging is on.
template <class Text>
void Debug(Text&& text) {
  if (Common::GetDebug()) Common::DebugLog(text());
}

// The cells of WAZ bands and modes, IOTA, VUCC, WAS and WPX: V verified, C
// confirmed, empty or one blank unworked, anything else worked.
QString CellLetter(const QString& cell);

// The standard text of the error being handled (inside a catch block).
QString CurrentErrorDescription();

// A cell read as text; Null raises "invalid use of Null", as assigning it to
// a text would.
QString CellText(const QVariant& value);

// The current time as the main window's clock tells it.
double CurrentTime();

// The time of day dropped: "#yyyy-mm-dd#".
QString DateShown(double dateValue);

// Builds a search criterion: terms in parentheses joined by AND, every value
// bound. Each text is made the first time its shape is asked for and kept.
class Criteria {
 public:
  Criteria& Add(const QueryTerm& term);
  Criteria& Equals(const QString& column, const QVariant& value);
  Criteria& OnOrAfter(const QString& column, double date) { return Compare(column, ">=", date); }
  Criteria& After(const QString& column, double date) { return Compare(column, ">", date); }
  const QueryTerm& Term() const { return term_; }

 private:
  Criteria& Compare(const QString& column, const char* comparison, double date);
  QueryTerm term_;
};

// A term comparing one column with one value: "(column = ?)".
QueryTerm EqualsTerm(const QString& column, const QVariant& value);
// Terms joined by OR inside one pair of parentheses.
QueryTerm AnyOf(const QueryTerm& first, const QueryTerm& second);

// One status question to an award table, answered by the common rules:
// search from the first row for the key; a found row's cell is read and
// mapped; a key without a row gives notFoundLetter, or, for a getter that
// retries, first a probe of the table that re-opens the log and repeats the
// call once when the probe fails.
struct StatusQuestion {
  QString name;  // "LogDatabaseModule.GetBandProgress"
  Jet::Recordset* table = nullptr;
  QString keyColumn;
  QVariant key;
  QString badQuery = QStringLiteral("Bad Query");
  QString notFound;  // condition text of a key without a row (none when empty)
  QString notFoundLetter = QStringLiteral("?");
  // Reads the found row's cell and maps it to a letter.
  std::function<QString(Jet::Recordset&)> cell;
  // The condition text of a cell that cannot be read; when empty the error
  // goes to the error reporter under the getter's name.
  QString readFailure;
  // Retrying getters: reads the column the getter would have read, the call
  // repeated, and the condition text when the repetition finds no row either.
  std::function<void(Jet::Recordset&)> probe;
  std::function<QString()> repeat;
  QString retryFailed = QStringLiteral("retry failed");
};

QString Answer(const StatusQuestion& question);

// The WAS and WPX question: the key's row, its cell mapped by CellLetter (a
// cell without a value counts as worked), "U" for a key without a row, "?"
// for a search or read that fails.
QString KeyedCellAnswer(const QString& name, Award award, const QString& keyColumn, const QString& key,
                        const QString& column);

// The answer "?" without a search, with its condition line.
QString Undetermined(const QString& name, const QString& condition);
// The completion line with the letter, which it returns.
QString Complete(const QString& name, const QString& letter);

// A worked-before search over QSOs: refresh when asked, then the last record
// that meets the criterion. With a mode test, walk backward from it and
// accept the first record whose MODE the test accepts; the test returns the
// debug text of its match (written when not empty) or nothing. A refresh or
// search that fails is reported as failureText and answers False.
struct WorkedBeforeQuestion {
  QString name;  // "LogDatabaseModule.WASWorkedBefore"
  QString failureText;
  QueryTerm criterion;
  bool requery = false;
  std::function<std::optional<QString>(const QString& mode)> modeTest;
  QString noRecordText;  // the walk found no first record
  QString inspectText;   // the walk begins
  QString noMatchText;   // the walk ran out of records
  QString bofText;       // the walk reached the beginning
};

bool Search(const WorkedBeforeQuestion& question);

// The frame of a worked-before query: the entry line, then `build` makes the
// query's refusals (false answers False without a search) and fills the
// question's criterion and mode test; then the search and the result line.
// Errors outside the search are reported as otherText and answer False.
bool RunWorkedBefore(const QString& name, const QString& entry, const QString& failureText,
                     const QString& otherText, bool requery,
                     const std::function<bool(WorkedBeforeQuestion&)>& build);

// The QSO recordset holds no record (raises without an open log).
bool NoQSOs();

// A worked-before query named by its key: the entry line "name, Call = c,
// <keyName> = k[, Band = b][, Mode = m], Requery = r", and error texts that
// name the callsign, the key and the band or mode (two blanks before them in
// the query-failure text).
struct KeyedQuery {
  QString name;
  QString callsign;
  QString keyName;
  QString key;
  std::optional<QString> band;
  std::optional<QString> mode;
  bool requery = false;
};

bool RunKeyedQuery(const KeyedQuery& query, const std::function<bool(WorkedBeforeQuestion&)>& build);

}  // namespace LogDatabaseModule::detail
