/*
 * Reports both the transceiver and the logger as not connected, and turns each tune, lookup,
 * prefix lookup and new-entry request into one debug log line through unlinkedSibling(). The
 * requests return nothing, so a caller can learn that nobody is listening only from the two
 * connection queries.
 */
#pragma once

#include "sources/SiblingApplications.h"
#include "common/ErrorLog.h"

// No sibling linked: nothing is connected, and a lookup asked for is only logged.
class UnlinkedSiblingApplications : public SiblingApplications {
 public:
  bool TransceiverConnected() const override { return false; }
  void XCVRFreqMode(const QString& freqText, const QString& mode) override;
  bool LoggerConnected() const override { return false; }
  void Lookup(const QString& callsign) override;
  void PrefixLookup(const QString& prefix, const QString& callsign, bool ignorable) override;
  void SendLogNewEntry(const LogNewEntry& entry) override;
};

inline void unlinkedSibling(const QString& what) { Common::DebugLog(QStringLiteral("no sibling application linked: ") + what); }

inline void UnlinkedSiblingApplications::XCVRFreqMode(const QString& freqText, const QString& mode) {
  unlinkedSibling(QStringLiteral("tune ") + freqText + QLatin1Char(' ') + mode);
}
inline void UnlinkedSiblingApplications::Lookup(const QString& callsign) { unlinkedSibling(QStringLiteral("lookup ") + callsign); }
// The ignorable flag is left out of the line, so two requests that differ only in it log the same
// text.
inline void UnlinkedSiblingApplications::PrefixLookup(const QString& prefix, const QString& callsign, bool) {
  unlinkedSibling(QStringLiteral("prefix lookup ") + prefix + QLatin1Char(' ') + callsign);
}
inline void UnlinkedSiblingApplications::SendLogNewEntry(const LogNewEntry& entry) {
  unlinkedSibling(QStringLiteral("new log entry ") + entry.callsign + QLatin1Char(' ') + entry.freqMHz + QLatin1Char(' ') + entry.mode);
}
