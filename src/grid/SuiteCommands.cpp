#include "grid/SuiteCommands.h"

#include "common/ErrorLog.h"
#include "grid/DecoderBridge.h"
#include "grid/GivenSeam.h"


namespace SpotDatabaseUI {

namespace {

void unlinked(const QString& command) { Common::DebugLog(QStringLiteral("SuiteCommands, not linked: ") + command); }

}  // namespace

void LoggingSuiteCommands::xcvrFreqMode(const QString& kHz, const QString& mode) { unlinked("xcvrfreqmode " + kHz + " " + mode); }
void LoggingSuiteCommands::xcvrSplit(const QString& qsx) { unlinked("split " + qsx); }
void LoggingSuiteCommands::xcvrQsy(double kHz) { unlinked("qsy " + QString::number(kHz, 'g', 15)); }
void LoggingSuiteCommands::prefixLookup(const QString& call, const QString& prefix, bool) { unlinked("prefixlookup " + call + " " + prefix); }
void LoggingSuiteCommands::asyncPrefixLookup(const QString& call, const QString& prefix, const QString&, const QString&,
                                             const QString&, bool) {
  unlinked("asyncprefixlookup " + call + " " + prefix);
}
void LoggingSuiteCommands::updateBestPosition(const QString& grid, const QString& pota, const QString& sota, const QString&) {
  unlinked("update position " + grid + " " + pota + " " + sota);
}
void LoggingSuiteCommands::rotate(bool shortPath) { unlinked(shortPath ? QStringLiteral("rotatesp") : QStringLiteral("rotatelp")); }
void LoggingSuiteCommands::lookup(const QString& call) { unlinked("lookup " + call); }
void LoggingSuiteCommands::createOverride(const QString& call) { unlinked("createoverride " + call); }
void LoggingSuiteCommands::requestForecast(const QString& kHz, const QString& mode, bool, bool longPath) {
  unlinked((longPath ? QStringLiteral("long-path forecast ") : QStringLiteral("short-path forecast ")) + kHz + " " + mode);
}
void LoggingSuiteCommands::sendSoundcardNewEntry(const SoundcardEntry& e) { unlinked("setscnewentry " + e.fields.callsign); }
void LoggingSuiteCommands::activateDigiModeServer() { unlinked(QStringLiteral("Activate")); }
void LoggingSuiteCommands::iconifyDigiModeServer() { unlinked(QStringLiteral("Iconify")); }
void LoggingSuiteCommands::sendLogNewEntry(const LogEntry& e) { unlinked("newentry " + e.fields.callsign); }
void LoggingSuiteCommands::sendLogActivate() { unlinked(QStringLiteral("activate")); }
void LoggingSuiteCommands::filterLog(const QString& call) { unlinked("filterlog " + call); }
void LoggingSuiteCommands::filterLogCallOrPrefix(const QString& call, const QString& prefix) { unlinked("filterlog " + call + " " + prefix); }
void LoggingSuiteCommands::checkCallsign(const QString& call, bool) { unlinked("check " + call); }
void LoggingSuiteCommands::setFilterPanelTextbox(const QString& text) { unlinked("setfilterpanelcheckbox " + text); }
void LoggingSuiteCommands::requestQSLInfo(const QString& call) { unlinked("getqslinfo " + call); }
void LoggingSuiteCommands::setLastActivatedTolvarSpotCall(const QString& call) { lastTolvarCall_ = call; }

void UnlinkedDecoderBridge::configureClient(std::int16_t client, const QString& call, const QString& mode, const QString& grid) {
  Common::DebugLog(QStringLiteral("DecoderBridge, not linked: configure client %1 for %2 %3 %4").arg(client).arg(call, mode, grid));
}

namespace {
GivenSeam<SuiteCommands, LoggingSuiteCommands> suite;
GivenSeam<DecoderBridge, UnlinkedDecoderBridge> bridge;
}  // namespace

SuiteCommands& Suite() { return suite.get(); }
void SetSuite(SuiteCommands* s) { suite.set(s); }
DecoderBridge& Bridge() { return bridge.get(); }
void SetBridge(DecoderBridge* b) { bridge.set(b); }

}  // namespace SpotDatabaseUI
