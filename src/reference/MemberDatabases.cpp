/*
 * Keeps two member lists open and judges whether a callsign is in one with a recent enough upload.
 * One set of helpers serves both services: each takes a MemberList holding that service's names,
 * database handles and flags, and the public functions only choose which list to pass. Opening a
 * list sets its flags and signals which controls to enable; judge then relies on those flags, on
 * the index chosen at opening and on the row its own seek makes current. ResetMemberDatabaseFlags
 * belongs before the opens, since it clears flags without closing anything.
 */
#include "reference/MemberDatabases.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/NumberText.h"
#include "common/Settings.h"
#include "common/UTC.h"
#include "common/ValueTests.h"
#include "platform/Database.h"
#include "platform/DateValue.h"
#include "platform/Recordset.h"
#include "reference/ReferenceNeighbours.h"

#include <QFileInfo>

#include <cmath>

namespace {


// The first eight members are fixed text and identity that differ per service; the rest is the
// state of the open list. Both initialisers fill them by position, so the order of the members
// matters.
struct MemberList {
  MemberService service;
  const char* defaultFile;  // below the program folder
  const char* section;
  const char* key;
  const char* table;
  const char* module;      // procedure name stem: "LotW" or "eQSL"
  const char* flagLine;    // the second debug line's text
  const char* option;      // the upload constraint's option
  Jet::Database db;
  Jet::Recordset members;
  // Set only when the table and its index are ready; judge and closeList touch the handles only
  // while it is true.
  bool open = false;
  bool lastUpload = false;
  QString reported = {};  // the constraint text last reported as unusable, so a bad option logs once
};

// Built on first use and kept until the program ends, so references to it stay valid and its flags
// outlast a close.
MemberList& lotw() {
  static MemberList m{MemberService::LotW, "/Databases/LotW.mdb", "LotWDatabase", "LotWDatabasePathname", "Callsigns",
                      "LotW", "SpotDatabaseModule.OpenLotWDatabase, LotWDatabaseLastUploadFlag = ",
                      "LotWUploadConstraint", {}, {}};
  return m;
}

MemberList& eqsl() {
  static MemberList m{MemberService::eQSL, "/Databases/eQSLAG.mdb", "eQSLDatabase", "eQSLDatabasePathname",
                      "AGCallsigns", "eQSL", "SpotDatabaseModule.OpeneqslDatabase, eqslDatabaseLastUploadFlag = ",
                      "eQSLUploadConstraint", {}, {}};
  return m;
}

// Builds the name used for traps and log lines: verb Open with module LotW gives
// SpotDatabaseModule.OpenLotWDatabase.
QString procedure(const MemberList& m, const char* verb, const char* noun = "Database") {
  return QStringLiteral("SpotDatabaseModule.") + QLatin1String(verb) + QLatin1String(m.module) + QLatin1String(noun);
}

QString pathname(const MemberList& m) {
  return Common::Trap(procedure(m, "Get", "DatabasePathname"), QString(), [&] {
    const QString fallback = Common::Program().programFolder + QLatin1String(m.defaultFile);
    const QString setting =
        Common::GetStringSetting(QStringLiteral("Orlisk"), QLatin1String(m.section), QLatin1String(m.key), fallback);
    // A configured path counts only while a file exists there. The fallback is returned untested,
    // so openList checks the file again before opening it.
    if (setting.isEmpty() || setting == fallback) return fallback;
    return QFileInfo(setting).isFile() ? setting : fallback;
  });
}

void openList(MemberList& m) {
  const QString name = procedure(m, "Open");
  // State is cleared and the constraint control disabled ahead of the trapped part, so a missing
  // file or a failed open leaves the list marked closed. Clearing the reported text lets a bad
  // option be logged again after a reopen.
  m.open = false;
  m.lastUpload = false;
  m.reported.clear();
  Q_EMIT ReferenceData::Events().memberControlsEnabled(m.service, MemberControl::UploadConstraint, false);
  Common::Trap(name, [&] {
    const QString path = pathname(m);
    Common::DebugLog(name + QStringLiteral(", ") + QLatin1String(m.module) + QStringLiteral("DatabasePathname  = ") +
                     path);
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
      // Read only: the entity-lookup application keeps the member lists.
      m.db = Jet::Database::Open(path, {.readOnly = true});
      m.members = m.db.OpenRecordset(QLatin1String(m.table), Jet::RecordsetType::Table);
      // Seek works on a table-type recordset with a current index, so judge depends on this line.
      m.members.SetIndex(QStringLiteral("PrimaryKey"));
      Jet::Recordset settings = m.db.OpenRecordset(QStringLiteral("Settings"), Jet::RecordsetType::Dynaset);
      settings.FindFirst(QStringLiteral("Name = 'LastUpdate'"));
      settings.Close();
      m.open = true;
      // More than one column is taken to mean that the table has LastUpload, the column judge
      // later reads by name.
      if (m.members.FieldCount() > 1) {
        m.lastUpload = true;
        Q_EMIT ReferenceData::Events().memberControlsEnabled(m.service, MemberControl::UploadConstraint, true);
      }
    }
    Common::DebugLog(QLatin1String(m.flagLine) + (m.lastUpload ? QStringLiteral("True") : QStringLiteral("False")));
    Q_EMIT ReferenceData::Events().memberControlsEnabled(m.service, MemberControl::Filter, m.open);
  });
}

void closeList(MemberList& m) {
  if (!m.open) return;
  // Cleared before the handles are closed, so judge stops using them even if closing fails, and a
  // second close does nothing.
  m.open = false;
  Common::Trap(procedure(m, "Close"), [&] {
    m.members.Close();
    m.db.Close();
  });
}

// The constraint in months: a number beyond 16 bits and a text that is no
// number set no limit (16384 months); either is reported once, until the
// option changes.
std::int16_t constraintMonths(MemberList& m, const QString& constraint) {
  constexpr std::int16_t kNoLimit = 16384;
  const auto v = Common::StoredTextToDouble(constraint);
  // Rounds to a whole month, halves to the even number under the default rounding mode: 2.5 gives
  // 2 and 3.5 gives 4.
  const double r = v ? std::nearbyint(*v) : 0;
  QString problem;
  if (!v) {
    problem = QStringLiteral(" is not a number, using ") + QString::number(kNoLimit);
  } else if (r > 32767 || r < -32768) {
    problem = QStringLiteral(" is out of range, using ") + QString::number(kNoLimit);
  } else {
    // The range was checked above, so the narrowing keeps the value. Negative numbers pass too,
    // and then only an upload dated in a later month can satisfy them.
    return std::int16_t(r);
  }
  if (constraint != m.reported) {
    m.reported = constraint;
    Common::WriteErrorLog(procedure(m, "Is", "Member") + QStringLiteral(": option ") + QLatin1String(m.option) +
                          QStringLiteral(" = \"") + constraint.trimmed() + QLatin1Char('"') + problem);
  }
  return kNoLimit;
}

// Calendar months from the upload to today's local date; days do not count.
int monthsSince(double uploaded) {
  const QDate from = DateValue::ToDateTime(uploaded).date();
  const QDate today = DateValue::ToDateTime(UTC::CurrentTime()).toLocalTime().date();
  // From December 2023 to January 2024 is 12 * 1 + 1 - 12 = 1, even if only a day lies between. An
  // upload dated in a later month gives a negative count.
  return 12 * (today.year() - from.year()) + today.month() - from.month();
}

// The checks run from cheapest to most specific, and the first that applies settles the verdict. A
// row alone is enough when the table has no upload dates or the constraint is blank; once a
// constraint applies, a missing or unreadable date means not a member.
SpotDatabaseModule::MemberVerdict judge(MemberList& m, const QString& callsign, const QString& constraint) {
  SpotDatabaseModule::MemberVerdict v;
  using SpotDatabaseModule::MemberFinding;
  const auto settle = [&v](MemberFinding finding, bool member) {
    v.finding = finding;
    v.member = member;
    return v;
  };
  if (!m.open) return settle(MemberFinding::NotOpen, false);
  // A successful seek makes the callsign's row current, and the LastUpload read below depends on
  // that.
  if (!m.members.Seek(QStringLiteral("="), {callsign})) return settle(MemberFinding::NotFound, false);
  if (!m.lastUpload) return settle(MemberFinding::NoUploadInfo, true);
  if (constraint.trimmed().isEmpty()) return settle(MemberFinding::NoConstraint, true);
  const QVariant value = m.members.Value(QStringLiteral("LastUpload"));
  v.upload = value.isNull() ? QString() : value.toString().trimmed();
  if (v.upload.isEmpty()) return settle(MemberFinding::NoUploadDate, false);
  const auto uploaded = Common::DateFromText(v.upload);
  if (!uploaded) return settle(MemberFinding::BadUploadDate, false);
  v.uploaded = *uploaded;
  v.months = monthsSince(*uploaded);
  // The limit itself still counts: with a constraint of 12, an upload in March 2023 is within it
  // through March 2024 and too old from April.
  return v.months <= constraintMonths(m, constraint) ? settle(MemberFinding::Within, true)
                                                     : settle(MemberFinding::TooOld, false);
}

}  // namespace

namespace SpotDatabaseModule {

void ResetMemberDatabaseFlags() {
  for (MemberList* m : {&lotw(), &eqsl()}) m->open = m->lastUpload = false;
}

QString GetLotWDatabasePathname() { return pathname(lotw()); }
void OpenLotWDatabase() { openList(lotw()); }
void CloseLotWDatabase() { closeList(lotw()); }
bool LotWOpen() { return lotw().open; }
bool LotWLastUpload() { return lotw().lastUpload; }

QString GeteQSLDatabasePathname() { return pathname(eqsl()); }
void OpeneQSLDatabase() { openList(eqsl()); }
void CloseeQSLDatabase() { closeList(eqsl()); }
bool eQSLOpen() { return eqsl().open; }
bool eQSLLastUpload() { return eqsl().lastUpload; }

MemberVerdict JudgeLotWMember(const QString& callsign, const QString& uploadConstraint) {
  // The verdict given as the fallback is a non-member with NotOpen, the same as for a closed list.
  return Common::Trap("SpotDatabaseModule.IsLotWMember", MemberVerdict{},
                      [&] { return judge(lotw(), callsign, uploadConstraint); });
}

MemberVerdict JudgeeQSLMember(const QString& callsign, const QString& uploadConstraint) {
  return Common::Trap("SpotDatabaseModule.IseQSLMember", MemberVerdict{},
                      [&] { return judge(eqsl(), callsign, uploadConstraint); });
}

bool IsLotWMember(const QString& callsign, const QString& uploadConstraint) {
  return JudgeLotWMember(callsign, uploadConstraint).member;
}

bool IseQSLMember(const QString& callsign, const QString& uploadConstraint) {
  return JudgeeQSLMember(callsign, uploadConstraint).member;
}

}  // namespace SpotDatabaseModule
