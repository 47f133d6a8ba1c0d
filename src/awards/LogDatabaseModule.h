#pragma once

#include "awards/AwardNeighbours.h"
#include "reference/ReferenceNeighbours.h"

#include <QString>
#include <QVariantList>

#include <cstdint>

// The operator's log, kept by the logging application (Vantrell): which log
// file is used, opening it read only with its tables held open as recordsets
// for the life of the log, and the award status read from them. Status
// getters answer an award status letter: "?" undetermined, "U" unworked, "W"
// worked, "F" confirmed, "V" verified. Worked-before queries answer whether
// the log holds a QSO with a station that counts for an award key. Values
// from outside enter every search as bound parameters.
namespace LogDatabaseModule {

// How the log in use is chosen (setting Configuration / LogMode).
enum LogMode : std::int16_t {
  LogModeFollow = 0,  // whatever log the logging application opens
  LogModeAsk = 1,     // ask the operator when the logging application opens another log
  LogModeFixed = 2,   // always the log at the fixed pathname
};

// The logging application's name in the settings store.
inline constexpr const char* kVantrell = "Vantrell";

// ---- The log --------------------------------------------------------------

// While one is alive, the questions asked of the log share one read
// transaction of it, begun by the first that reads the file and ended with
// the last scope: the questions about one spot see one state of the log and
// lock the file once instead of once each.
class QuestionScope {
 public:
  QuestionScope();
  ~QuestionScope();
  QuestionScope(const QuestionScope&) = delete;
  QuestionScope& operator=(const QuestionScope&) = delete;
};

void Initialize();
void Terminate();
// The open log's digital mode family, as the reference data asks it (empty while no log is open).
LogDigitalModes& DigitalModes();
// Closes any open log and opens this one; an empty pathname leaves none open.
void OpenLog(const QString& thePathname);
// Re-opens the log in use, so QSOs logged since are seen.
void RequeryLog();
void UpdateLogMode(std::int16_t mode);
// The logging application reports the log it has opened.
void ProcessNewLog(const QString& pathname);

bool LogOpen();
QString GetLogPathName();
// Changes whenever a log is opened or closed and whenever anyone commits a
// change to the open log, so answers taken from it can be kept until then.
quint64 LogChangeStamp();
// Counts the closes and opens of the log's recordsets (RequeryLog's
// included): the answers change with it, and it costs nothing to read.
quint64 LogOpenCount();
QString GetLogSimpleName();
std::int16_t GetLogMode();
bool UsingVantrellLog();
void SetUsingVantrellLog(bool value);
bool GetWAZActive();
bool GetMarathonActive();
bool GetIOTAActive();
bool GetVUCCActive();
bool GetWASActive();
bool GetWPXActive();
// The Value of the log's Settings row of that name; "" when there is none.
// The Settings table is read only while a log is being opened.
QString GetLogSetting(const QString& settingName);
// QSOs in the open log; -1 without one.
std::int32_t GetLogRecordCount();
// The log's digital mode family (its setting UserDigiMode1), "PSK" by default.
QString GetUserDigiMode1();

// Whether two pathnames name the same file: the same device and inode when
// both exist, else the same absolute path.
bool SameFile(const QString& first, const QString& second);
// The tooltip texts for the awards whose tables the open log holds.
AwardTooltips BuildAwardTooltips();

// ---- Award goals (the logging application's section Award) --------------

void LoadAwardGoals();
bool DXCCAwardSought(std::int16_t progressIndex);
bool IOTAMixedAwardSought();
bool IOTACategoryAwardSought(std::int16_t category);
bool WAZMixedAwardSought();
bool WAZBandAwardSought(std::int16_t bandIndex);
bool WAZModeAwardSought(std::int16_t modeIndex);
bool WAZBandModeAwardSought(std::int16_t bandIndex, std::int16_t modeIndex);
bool MarathonMixedAwardSought();
bool MarathonBandAwardSought(std::int16_t bandIndex);
bool MarathonModeAwardSought(std::int16_t modeIndex);
bool VUCCBandAwardSought(std::int16_t bandIndex);
bool WASAwardSought();
bool WASBandAwardSought(std::int16_t bandIndex);
bool WASModeAwardSought(std::int16_t modeIndex);
bool WPXAwardSought();
bool WPXBandAwardSought(std::int16_t bandIndex);
bool WPXModeAwardSought(std::int16_t modeIndex);

// ---- DXCC -----------------------------------------------------------------

// Progress indexes: bands 3..13 ("160M" .. "2M", upper case only), modes
// 14 phone, 15 CW, 16 RTTY, 17 the log's digital mode family; -1 for none.
std::int16_t BandProgressIndex(const QString& band);
std::int16_t ModeProgressIndex(const QString& mode);
QString BandFieldName(std::int16_t index);
QString ModeFieldName(std::int16_t index);

QString GetCountryProgress(const QString& dxccPrefix);
QString GetBandProgress(const QString& dxccPrefix, const QString& band);
QString GetModeProgress(const QString& dxccPrefix, const QString& mode);
QString GetBandModeProgress(const QString& dxccPrefix, const QString& band, const QString& mode);

// A search term with its bound values. The text of each shape of term is
// made once and shared; only the values are the question's own.
struct QueryTerm {
  QString criteria;  // Jet WHERE text, "?" for each value
  QVariantList parameters;
  quint32 dates = 0;  // bit n: parameter n is a date, written as #yyyy-mm-dd# in log lines
};
// The term with its values written as literals, for log lines.
QString ShownTerm(const QueryTerm& term);
// The station's QSOs: Call equal to the callsign, and for a callsign A/B
// (one inner "/") also B/A.
QueryTerm CallsignQuery(const QString& callsign);

// The start date is empty (any date) or yyyy-mm-dd.
bool BandWorkedBefore(const QString& dxccPrefix, const QString& callsign, const QString& band, bool requery,
                      const QString& startDate);
bool ModeWorkedBefore(const QString& dxccPrefix, const QString& callsign, const QString& mode, bool requery,
                      const QString& startDate);
bool BandModeWorkedBefore(const QString& dxccPrefix, const QString& callsign, const QString& band,
                          const QString& mode, bool requery, const QString& startDate);

// ---- WAZ (the zone as text for the getters, as a number for the queries) --

QString GetCQZoneProgress(const QString& zone);
QString GetCQZoneBandProgress(const QString& zone, const QString& band);
QString GetCQZoneModeProgress(const QString& zone, const QString& mode);
QString CQZoneBandModeProgress(const QString& zone, const QString& band, const QString& mode);
bool CQZoneWorkedBefore(const QString& callsign, std::int16_t zone, bool requery);
bool CQZoneBandWorkedBefore(const QString& callsign, std::int16_t zone, const QString& band, bool requery);
bool CQZoneModeWorkedBefore(const QString& callsign, std::int16_t zone, const QString& mode, bool requery);
bool CQZoneBandModeWorkedBefore(const QString& callsign, std::int16_t zone, const QString& band,
                                const QString& mode, bool requery);

// ---- CQ Marathon (theDXCCID: the entity code as text; theRegion may be empty)

QString GetMarathonCountryProgress(const QString& theDXCCID, const QString& theRegion);
QString GetMarathonCountryBandProgress(const QString& theDXCCID, const QString& theRegion, const QString& band);
QString GetMarathonCountryModeProgress(const QString& theDXCCID, const QString& theRegion, const QString& mode);
QString GetMarathonZoneProgress(const QString& theDXCCID, const QString& zone);
QString GetMarathonZoneBandProgress(const QString& theDXCCID, const QString& zone, const QString& band);
QString GetMarathonZoneModeProgress(const QString& theDXCCID, const QString& zone, const QString& mode);

// ---- IOTA and VUCC --------------------------------------------------------

QString GetIOTAProgress(const QString& group);
// The category caption "HF" or "VHF" (exactly); any other reads no cell: "U".
QString GetIOTACategoryProgress(const QString& group, const QString& category);
bool IOTAWorkedBefore(const QString& callsign, const QString& group, bool requery);
bool IOTACategoryWorkedBefore(const QString& callsign, const QString& group, const QString& category, bool requery);
QString GetVUCCBandProgress(const QString& grid, const QString& band);
bool VUCCBandWorkedBefore(const QString& callsign, const QString& grid, const QString& band, bool requery);

// ---- WAS (callers pass "MD" for "DC") --------------------------------------

QString GetWASProgress(const QString& state);
QString GetWASBandProgress(const QString& state, const QString& band);
QString GetWASModeProgress(const QString& state, const QString& mode);
bool WASWorkedBefore(const QString& callsign, const QString& theState, bool requery);
bool WASBandWorkedBefore(const QString& callsign, const QString& theState, const QString& band, bool requery);
bool WASModeWorkedBefore(const QString& callsign, const QString& theState, const QString& mode, bool requery);

// ---- WPX --------------------------------------------------------------------

QString GetWPXProgress(const QString& prefix);
QString GetWPXBandProgress(const QString& prefix, const QString& band);
QString GetWPXModeProgress(const QString& prefix, const QString& mode);
bool WPXWorkedBefore(const QString& callsign, const QString& prefix, bool requery);
bool WPXBandWorkedBefore(const QString& callsign, const QString& prefix, const QString& band, bool requery);
bool WPXModeWorkedBefore(const QString& callsign, const QString& prefix, const QString& mode, bool requery);

}  // namespace LogDatabaseModule
