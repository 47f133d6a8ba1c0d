/*
 * A suite with nobody at the other end. It answers that no server is connected, and turns the
 * commands it is given into debug log lines of a verb and some of the arguments, through one
 * shared helper that adds the prefix. The commands do not ask serverConnected themselves, so a
 * caller that skips that check shows up in the log. The one piece of state is the last activated
 * call, which is stored and not logged. The bodies stand below the class because they use the
 * helper, and are inline so that several sources can include the header.
 */
#pragma once

#include "grid/SuiteCommands.h"
#include "common/ErrorLog.h"

namespace SpotDatabaseUI {

// No sibling linked: nothing is connected, and each command that would go
// regardless is written to the debug log.
class LoggingSuiteCommands : public SuiteCommands {
 public:
  // A caller that asks first gets a no for every number, so the commands it then holds back do not
  // appear in the log.
  bool serverConnected(int) const override { return false; }
  void xcvrFreqMode(const QString& kHz, const QString& mode) override;
  void xcvrSplit(const QString& qsx) override;
  void xcvrQsy(double kHz) override;
  void prefixLookup(const QString& call, const QString& prefix, bool ignorable) override;
  void asyncPrefixLookup(const QString& call, const QString& prefix, const QString& grid, const QString& pota,
                         const QString& sota, bool ignorable) override;
  void updateBestPosition(const QString& grid, const QString& pota, const QString& sota, const QString& suffix) override;
  void rotate(bool shortPath) override;
  void lookup(const QString& call) override;
  void createOverride(const QString& call) override;
  void requestForecast(const QString& kHz, const QString& mode, bool activate, bool longPath) override;
  void sendSoundcardNewEntry(const SoundcardEntry& entry) override;
  void activateDigiModeServer() override;
  void iconifyDigiModeServer() override;
  void sendLogNewEntry(const LogEntry& entry) override;
  void sendLogActivate() override;
  void filterLog(const QString& call) override;
  void filterLogCallOrPrefix(const QString& call, const QString& prefix) override;
  void checkCallsign(const QString& call, bool noCheckSuffix) override;
  void setFilterPanelTextbox(const QString& text) override;
  void requestQSLInfo(const QString& call) override;
  void setLastActivatedTolvarSpotCall(const QString& call) override;
  // Empty until the setter is first called. The reference is to the member itself, so it follows
  // later calls and must not outlive the object.
  const QString& lastActivatedTolvarSpotCall() const { return lastTolvarCall_; }

 private:
  QString lastTolvarCall_;
};

// Must stay above the definitions that call it. A lookup of CALL is logged as "SuiteCommands, not
// linked: lookup CALL".
inline void unlinkedSuiteCommand(const QString& command) {
  Common::DebugLog(QStringLiteral("SuiteCommands, not linked: ") + command);
}

inline void LoggingSuiteCommands::xcvrFreqMode(const QString& kHz, const QString& mode) { unlinkedSuiteCommand("xcvrfreqmode " + kHz + " " + mode); }
inline void LoggingSuiteCommands::xcvrSplit(const QString& qsx) { unlinkedSuiteCommand("split " + qsx); }
// A whole number gets no decimals, 14074 giving "qsy 14074", and a fraction has a point whatever
// the locale.
inline void LoggingSuiteCommands::xcvrQsy(double kHz) { unlinkedSuiteCommand("qsy " + QString::number(kHz, 'g', 15)); }
inline void LoggingSuiteCommands::prefixLookup(const QString& call, const QString& prefix, bool) { unlinkedSuiteCommand("prefixlookup " + call + " " + prefix); }
// Grid, the two strings after it and the flag are left out, so calls that differ only in those
// give the same line.
inline void LoggingSuiteCommands::asyncPrefixLookup(const QString& call, const QString& prefix, const QString&, const QString&,
                                             const QString&, bool) {
  unlinkedSuiteCommand("asyncprefixlookup " + call + " " + prefix);
}
// Spaces part the fields, so an empty one shows only as two spaces in a row or one at the end.
inline void LoggingSuiteCommands::updateBestPosition(const QString& grid, const QString& pota, const QString& sota, const QString&) {
  unlinkedSuiteCommand("update position " + grid + " " + pota + " " + sota);
}
inline void LoggingSuiteCommands::rotate(bool shortPath) { unlinkedSuiteCommand(shortPath ? QStringLiteral("rotatesp") : QStringLiteral("rotatelp")); }
inline void LoggingSuiteCommands::lookup(const QString& call) { unlinkedSuiteCommand("lookup " + call); }
inline void LoggingSuiteCommands::createOverride(const QString& call) { unlinkedSuiteCommand("createoverride " + call); }
// The activate flag is not logged. A long path with 14074 and FT8 gives "long-path forecast 14074
// FT8".
inline void LoggingSuiteCommands::requestForecast(const QString& kHz, const QString& mode, bool, bool longPath) {
  unlinkedSuiteCommand((longPath ? QStringLiteral("long-path forecast ") : QStringLiteral("short-path forecast ")) + kHz + " " + mode);
}
// Of the whole entry only the call sign is logged; frequency, modes and rotation are not.
inline void LoggingSuiteCommands::sendSoundcardNewEntry(const SoundcardEntry& e) { unlinkedSuiteCommand("setscnewentry " + e.fields.callsign); }
// Only the capital letter tells this line from the one sendLogActivate writes.
inline void LoggingSuiteCommands::activateDigiModeServer() { unlinkedSuiteCommand(QStringLiteral("Activate")); }
inline void LoggingSuiteCommands::iconifyDigiModeServer() { unlinkedSuiteCommand(QStringLiteral("Iconify")); }
inline void LoggingSuiteCommands::sendLogNewEntry(const LogEntry& e) { unlinkedSuiteCommand("newentry " + e.fields.callsign); }
inline void LoggingSuiteCommands::sendLogActivate() { unlinkedSuiteCommand(QStringLiteral("activate")); }
inline void LoggingSuiteCommands::filterLog(const QString& call) { unlinkedSuiteCommand("filterlog " + call); }
// With an empty prefix the line equals filterLog's but for a trailing space.
inline void LoggingSuiteCommands::filterLogCallOrPrefix(const QString& call, const QString& prefix) { unlinkedSuiteCommand("filterlog " + call + " " + prefix); }
// The flag leaves no mark, so a check with it and one without it read alike in the log.
inline void LoggingSuiteCommands::checkCallsign(const QString& call, bool) { unlinkedSuiteCommand("check " + call); }
inline void LoggingSuiteCommands::setFilterPanelTextbox(const QString& text) { unlinkedSuiteCommand("setfilterpanelcheckbox " + text); }
inline void LoggingSuiteCommands::requestQSLInfo(const QString& call) { unlinkedSuiteCommand("getqslinfo " + call); }
// Writes no log line; the value is read back through lastActivatedTolvarSpotCall, and each call
// replaces the one before.
inline void LoggingSuiteCommands::setLastActivatedTolvarSpotCall(const QString& call) { lastTolvarCall_ = call; }

}  // namespace SpotDatabaseUI
