/*
 * Turns one Jet statement into a compiled SQLite statement and runs it any number of times. The
 * constructor translates the text, a SELECT by one path and a write by another, and keeps the
 * outcome in a heap-allocated detail::Prepared that the other methods work on. A run goes bind,
 * Step, read fields while Step returns true; the end of the rows, an error or Reset closes it
 * through Prepared::end, which leaves the bound values in place. The statement belongs jointly to
 * Prepared and its Connection, so most methods first check that it is still live.
 */
#include "platform/PreparedStatement.h"

#include "platform/JetSql.h"
#include "platform/internal/JetEngine.h"

#include <QStringEncoder>

#include <string>
#include <vector>

namespace Jet {

using detail::Connection;
using detail::Throw;

namespace detail {

struct Prepared {
  std::shared_ptr<Connection> conn;
  sqlite3_stmt* stmt = nullptr;  // null once the connection closed
  bool select = false;
  QList<FieldType> types;  // of a SELECT's fields
  int parameters = 0;
  int nowIndex = 0;  // the clock's parameter, 0 when the text reads no clock
  // running holds from a run's first Step until end(); row only while the last Step stood on a
  // row, which is when fields may be read.
  bool running = false, row = false;
  qint64 affected = 0;
  std::vector<std::string> texts;  // the bound texts, one buffer a parameter

  // conn is set only after compiling succeeded, so a Prepared whose compilation threw has nothing
  // to release.
  ~Prepared() {
    if (conn) conn->release(&stmt);
  }
  sqlite3_stmt* live() const {
    if (!stmt) Throw(Common::kObjectInvalid, QStringLiteral("the database is closed"));
    return stmt;
  }
  void checkParameter(int parameter) const {
    if (parameter < 1 || parameter > parameters)
      Throw(Common::kInvalidArgument, QStringLiteral("no parameter %1").arg(parameter));
  }
  void checkField(int field) const {
    // Comes first so that a closed database raises kObjectInvalid rather than kNoCurrentRecord.
    live();
    if (!row) Throw(Common::kNoCurrentRecord);
    if (field < 0 || field >= types.size()) Throw(Common::kFieldNotFound, QStringLiteral("no field %1").arg(field));
  }
  // SQLite refuses to bind to a statement that was stepped and not reset, so binding in the middle
  // of a run raises here.
  void bound(int rc) const {
    if (rc != SQLITE_OK) RaiseSqlite(conn->db, rc, QStringLiteral("binding a value"));
  }
  void end() {
    running = row = false;
    if (stmt) sqlite3_reset(stmt);
  }
};

}  // namespace detail

namespace {

// Expects trimmed text. The seventh character must end the word: "SELECT[Name]" passes, "SELECTED"
// does not.
bool IsSelect(const QString& text) {
  return text.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) && (text.size() == 6 || !text[6].isLetterOrNumber());
}

// The SQLite text of a Jet SELECT over one table, with its fields' types.
QString SelectSql(Connection& c, const QString& text, detail::Prepared& p, QString& table) {
  const JetSql::Select sel = JetSql::TranslateSelect(text, c.resolver());
  if (!sel.translation.ok) detail::RaiseTranslation(sel.translation, false);
  table = c.table(sel.table)->name;
  QStringList cols;
  for (const JetSql::SelectItem& item : sel.items) {
    cols.append(item.sql);
    // Kept in step with cols, so a field's position in the SQL also finds its type in Value.
    p.types.append(item.type);
  }
  p.parameters = sel.translation.parameterCount;
  // The two-argument arg fills both places in one pass, so a "%2" inside a field's name stays as
  // it is.
  QString sql = QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QStringLiteral(", ")), JetSql::QuoteName(table));
  if (!sel.translation.sql.isEmpty()) sql += QStringLiteral(" WHERE ") + sel.translation.sql;
  if (!sel.orderBy.isEmpty()) sql += QStringLiteral(" ORDER BY ") + JetSql::OrderByTerms(sel.orderBy);
  return sql;
}

// The SQLite text of one of the program's INSERT, UPDATE or DELETE statements.
QString WriteSql(Connection& c, const QString& text, detail::Prepared& p) {
  const JetSql::Statement st = c.statement(text);
  if (!st.translation.ok) detail::RaiseTranslation(st.translation, false);
  using K = JetSql::StatementKind;
  // Tested before readOnly, so a statement of another kind raises kInvalidOperation even on a
  // read-only database.
  if (st.kind != K::Insert && st.kind != K::Update && st.kind != K::Delete)
    Throw(Common::kInvalidOperation, QStringLiteral("only SELECT, INSERT, UPDATE and DELETE are prepared: ") + text);
  if (c.readOnly) Throw(Common::kDatabaseReadOnly, c.path);
  p.parameters = st.translation.parameterCount;
  return st.translation.sql;
}

}  // namespace

PreparedStatement::PreparedStatement() = default;
PreparedStatement::~PreparedStatement() = default;
PreparedStatement::PreparedStatement(PreparedStatement&&) noexcept = default;
// Moving hands over only the pointer. Prepared stays at its address, which matters because the
// connection was given the address of its stmt. The source is left without a statement: isOpen is
// false and its counts are 0.
PreparedStatement& PreparedStatement::operator=(PreparedStatement&&) noexcept = default;

PreparedStatement::PreparedStatement(const Database& database, const QString& jetSql) {
  if (!database.connection_) Throw(Common::kObjectInvalid, QStringLiteral("no database"));
  Connection& c = *database.connection_;
  c.check();
  auto p = std::make_unique<detail::Prepared>();
  const QString text = jetSql.trimmed();
  p->select = IsSelect(text);
  QString table;
  const QString sql = p->select ? SelectSql(c, text, *p, table) : WriteSql(c, text, *p);
  c.compileOwned(&p->stmt, sql, p->select ? &table : nullptr);
  p->conn = database.connection_;
  // SQLite returns 0 when the text has no such parameter, and Step then leaves the clock alone.
  p->nowIndex = sqlite3_bind_parameter_index(p->stmt, JetSql::kNowParameter);
  p->texts.resize(std::size_t(p->parameters));
  p_ = std::move(p);
}

bool PreparedStatement::isOpen() const { return p_ && p_->stmt; }
int PreparedStatement::ParameterCount() const { return p_ ? p_->parameters : 0; }
int PreparedStatement::FieldCount() const { return p_ ? int(p_->types.size()) : 0; }

namespace {

detail::Prepared& P(const std::unique_ptr<detail::Prepared>& p) {
  if (!p) Throw(Common::kObjectInvalid, QStringLiteral("no statement"));
  p->live();
  return *p;
}

}  // namespace

void PreparedStatement::Bind(int parameter, const QVariant& value) {
  // Strings bypass detail::Bind, so a variant holding a null QString is bound as empty text, not
  // as Null.
  if (value.typeId() == QMetaType::QString) return BindText(parameter, *static_cast<const QString*>(value.constData()));
  detail::Prepared& p = P(p_);
  p.checkParameter(parameter);
  detail::Bind(p.stmt, parameter, value);
}

void PreparedStatement::BindText(int parameter, QStringView text) {
  detail::Prepared& p = P(p_);
  p.checkParameter(parameter);
  // The buffer stays the parameter's until it is bound again, so SQLite reads it in place.
  std::string& buffer = p.texts[std::size_t(parameter - 1)];
  // The buffer's size is only room, not the text's length. "Mär" gets 9 bytes: the loop copies
  // "M", the encoder adds 3 bytes for "är", and 4 are bound. A surrogate pair needs 4 bytes of its
  // 6.
  buffer.resize(std::size_t(text.size()) * 3);  // UTF-8 takes at most 3 bytes a UTF-16 unit
  // ASCII, nearly every text bound, is copied as it is; the encoder takes the rest.
  const char16_t* const units = text.utf16();
  qsizetype ascii = 0;
  while (ascii < text.size() && units[ascii] < 0x80) {
    buffer[std::size_t(ascii)] = char(units[ascii]);
    ++ascii;
  }
  char* end = buffer.data() + ascii;
  if (ascii < text.size()) {
    QStringEncoder utf8(QStringEncoder::Utf8);
    end = utf8.appendToBuffer(end, text.sliced(ascii));
  }
  // An empty text still passes a non-null pointer with length 0, which SQLite takes as "" rather
  // than Null.
  p.bound(sqlite3_bind_text(p.stmt, parameter, buffer.data(), int(end - buffer.data()), SQLITE_STATIC));
}

void PreparedStatement::BindDouble(int parameter, double value) {
  detail::Prepared& p = P(p_);
  p.checkParameter(parameter);
  p.bound(sqlite3_bind_double(p.stmt, parameter, value));
}

void PreparedStatement::BindInt(int parameter, qint64 value) {
  detail::Prepared& p = P(p_);
  p.checkParameter(parameter);
  p.bound(sqlite3_bind_int64(p.stmt, parameter, value));
}

void PreparedStatement::BindNull(int parameter) {
  detail::Prepared& p = P(p_);
  p.checkParameter(parameter);
  p.bound(sqlite3_bind_null(p.stmt, parameter));
}

bool PreparedStatement::Step() {
  detail::Prepared& p = P(p_);
  if (!p.running) {
    p.conn->check();
    // Bound once at the start of a run, so all its rows are compared with the same moment; the
    // next run reads the clock anew.
    if (p.nowIndex > 0) sqlite3_bind_double(p.stmt, p.nowIndex, detail::LocalNow());
    p.running = true;
  }
  const int rc = sqlite3_step(p.stmt);
  if (rc == SQLITE_ROW) {
    p.row = true;
    return true;
  }
  if (rc == SQLITE_DONE) {
    if (!p.select) {
      p.affected = sqlite3_changes64(p.conn->db);
      p.conn->recordsAffected = p.affected;
      p.conn->wrote();
    }
    p.end();
    return false;
  }
  // Number and message are taken before end(), because its reset is a further call on the
  // connection whose error they describe. After any failure, a busy file included, the next Step
  // begins a new run.
  const int number = detail::ErrorNumberOf(p.conn->db, rc);
  const QString message = QString::fromUtf8(sqlite3_errmsg(p.conn->db));
  p.end();
  Throw(number, message);
}

// Does not raise for a closed database or a moved-from object, unlike Step and the field readers.
void PreparedStatement::Reset() {
  if (p_) p_->end();
}

// Stays at the last completed write's count through Reset and failed runs; 0 for a SELECT.
qint64 PreparedStatement::RecordsAffected() const { return p_ ? p_->affected : 0; }

bool PreparedStatement::IsNull(int field) const {
  P(p_).checkField(field);
  return sqlite3_column_type(p_->stmt, field) == SQLITE_NULL;
}

// Null reads as 0 here and in Int, so only IsNull or Value tells it from a stored zero.
double PreparedStatement::Double(int field) const {
  P(p_).checkField(field);
  return sqlite3_column_double(p_->stmt, field);
}

// SQLite drops the fraction of a stored real: 2.9 reads as 2.
qint64 PreparedStatement::Int(int field) const {
  P(p_).checkField(field);
  return sqlite3_column_int64(p_->stmt, field);
}

QString PreparedStatement::Text(int field) const {
  P(p_).checkField(field);
  const QString t = detail::ColumnText(p_->stmt, field);
  return t.isNull() ? QString(QLatin1String("")) : t;
}

QVariant PreparedStatement::Value(int field) const {
  P(p_).checkField(field);
  return detail::ColumnValue(p_->stmt, field, p_->types[field]);
}

}  // namespace Jet
