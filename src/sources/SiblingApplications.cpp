#include "sources/SiblingApplications.h"

#include "common/ErrorLog.h"

namespace {

UnlinkedSiblingApplications& unlinked() {
  static UnlinkedSiblingApplications u;
  return u;
}

SiblingApplications* given = nullptr;

void unlinkedLine(const QString& what) { Common::DebugLog(QStringLiteral("no sibling application linked: ") + what); }

}  // namespace

void UnlinkedSiblingApplications::XCVRFreqMode(const QString& freqText, const QString& mode) {
  unlinkedLine(QStringLiteral("tune ") + freqText + QLatin1Char(' ') + mode);
}

void UnlinkedSiblingApplications::Lookup(const QString& callsign) { unlinkedLine(QStringLiteral("lookup ") + callsign); }

void UnlinkedSiblingApplications::PrefixLookup(const QString& prefix, const QString& callsign, bool) {
  unlinkedLine(QStringLiteral("prefix lookup ") + prefix + QLatin1Char(' ') + callsign);
}

void UnlinkedSiblingApplications::SendLogNewEntry(const LogNewEntry& entry) {
  unlinkedLine(QStringLiteral("new log entry ") + entry.callsign + QLatin1Char(' ') + entry.freqMHz + QLatin1Char(' ') + entry.mode);
}

SiblingApplications& Siblings() { return given ? *given : unlinked(); }

void SetSiblings(SiblingApplications* siblings) { given = siblings; }
