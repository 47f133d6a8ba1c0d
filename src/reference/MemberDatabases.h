#pragma once

#include <QString>

// The LotW and eQSL Authenticity-Guaranteed member lists: each a database of
// one indexed member table, opened at start-up and kept until shutdown.
namespace SpotDatabaseModule {

// Part of the spot database module's start-up: the four flags go false.
void ResetMemberDatabaseFlags();

QString GetLotWDatabasePathname();
void OpenLotWDatabase();
void CloseLotWDatabase();
bool LotWOpen();        // the database and its member table are open
bool LotWLastUpload();  // the member table carries LastUpload

QString GeteQSLDatabasePathname();
void OpeneQSLDatabase();
void CloseeQSLDatabase();
bool eQSLOpen();
bool eQSLLastUpload();

// Membership as recording judges it: a row for the callsign and, while the
// table carries upload dates and the constraint (months, the configuration
// window's box) is not blank, a last upload no more than that many calendar
// months before now.
bool IsLotWMember(const QString& callsign, const QString& uploadConstraint);
bool IseQSLMember(const QString& callsign, const QString& uploadConstraint);

// The same judgement with what settled it, for the lines recording writes
// while debugging.
enum class MemberFinding { NotOpen, NotFound, NoUploadInfo, NoConstraint, NoUploadDate, BadUploadDate, Within, TooOld };
struct MemberVerdict {
  bool member = false;
  MemberFinding finding = MemberFinding::NotOpen;
  QString upload;    // the row's LastUpload text, trimmed
  double uploaded = 0;  // that text as a date, for Within and TooOld
  int months = 0;    // calendar months since the upload, for Within and TooOld
};
MemberVerdict JudgeLotWMember(const QString& callsign, const QString& uploadConstraint);
MemberVerdict JudgeeQSLMember(const QString& callsign, const QString& uploadConstraint);

}  // namespace SpotDatabaseModule
