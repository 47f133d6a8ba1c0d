/*
 * Locates a reference database through the stored settings, opens it read-only together with the
 * caller's tables, and keeps the version text found in its Settings table. Initialize resolves the
 * path and passes on to Open, which sets the open flag once the tables and version have been read,
 * so an error raised on the way leaves the flag false. Lookups then read fields through Text and
 * Number, which turn gaps into an empty optional.
 */
#include "reference/ReferenceFile.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/Settings.h"
#include "platform/Recordset.h"

#include <QFileInfo>

#include <cmath>

bool ReferenceFile::Initialize(const std::function<void(Jet::Database&)>& openTables) {
  bool present = false;
  Common::Trap(module + QStringLiteral(".Initialize"), [&] {
    Common::DebugLog(module + QStringLiteral(".Initialize"));
    version.clear();
    open = false;
    path = Common::GetStringSetting(QStringLiteral("Orlisk"), section, key, QString());
    const QString absent = module + QStringLiteral(".Initialize: ") + label + QStringLiteral(" Database not present ");
    if (path.isEmpty()) {
      Common::DebugLog(absent + QLatin1Char('A'));
      return;
    }
    if (!QFileInfo(path).isFile()) {
      Common::DebugLog(absent + QLatin1Char('B'));
      return;
    }
    // Set before Open runs, so the result stands for a file at the path even when opening it
    // fails; the open flag tells whether the tables are usable.
    present = true;
    Open(module + QStringLiteral(".Open") + label + QStringLiteral("Database"), openTables);
  });
  return present;
}

void ReferenceFile::Open(const QString& procedure, const std::function<void(Jet::Database&)>& openTables) {
  if (open) return;
  Common::Trap(procedure, [&] {
    Common::DebugLog(procedure);
    if (!QFileInfo(path).isFile()) {
      Common::DebugLog(procedure + QStringLiteral(": database not present"));
    } else {
      // Read only: the entity-lookup application writes these files, and an
      // open for writing would switch their journal and leave files beside them.
      db = Jet::Database::Open(path, {.readOnly = true});
      openTables(db);
      Jet::Recordset settings = db.OpenRecordset(QStringLiteral("Settings"), Jet::RecordsetType::Dynaset);
      if (settings.RecordCount() > 0) settings.MoveLast();
      version.clear();
      // Without a LastUpdate row the version stays empty, and the file still counts as open.
      if (settings.FindFirst(QStringLiteral("Name = 'LastUpdate'"))) {
        const QVariant v = settings.Value(QStringLiteral("Value"));
        version = v.isNull() ? QString() : v.toString();
        Common::DebugLog(QStringLiteral("   version = ") + version);
      }
      open = true;
    }
    Common::DebugLog(procedure + QStringLiteral(" complete"));
  });
}

// The path survives, so Open can be called again without Initialize.
void ReferenceFile::Close() {
  open = false;
  db.Close();
}

Jet::Recordset ReferenceFile::KeyTable(Jet::Database& db, const char* table) {
  Jet::Recordset rs = db.OpenRecordset(QString::fromLatin1(table), Jet::RecordsetType::Table);
  rs.SetIndex(QStringLiteral("PrimaryKey"));
  return rs;
}

std::optional<QString> ReferenceFile::Text(const Jet::Recordset& rs, const char* field) {
  try {
    const QVariant v = rs.Value(QString::fromLatin1(field));
    if (v.isNull()) return std::nullopt;
    return v.toString();
  } catch (const Common::RuntimeError&) {
    return std::nullopt;
  }
}

// Converts by way of the field's text: "12.5" gives 12.5, while "abc" and "inf" give nothing, the
// latter through the finite test.
std::optional<double> ReferenceFile::Number(const Jet::Recordset& rs, const char* field) {
  const auto t = Text(rs, field);
  if (!t) return std::nullopt;
  bool ok = false;
  const double v = t->toDouble(&ok);
  return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}
