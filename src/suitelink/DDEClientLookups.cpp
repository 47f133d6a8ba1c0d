/*
 * Builds command texts for three applications and queues them, with the consequence of a refusal
 * chosen per command: a report that the application is down, a fallback, another try, or a message
 * to the operator. A refused AsyncPrefixLookup falls back to the plain lookup, and PlotFullCall
 * repeats itself through plotAttempt. A QSO sent for logging is watched in two ways, by its failed
 * callback and by a timer that leads to checkLoggedNewQSO; loggedQSOCount_ and
 * loggedQSODescription_ carry it from SendLogNewQSO to that check. The log filters by callsign
 * share logFilterExpression.
 */
#include "suitelink/DDEClient.h"

#include "common/DDECommon.h"
#include "common/ErrorLog.h"

// The command texts sent to the entity-lookup application, the logger and
// the QSL-information application.
namespace SuiteLink {

using DDECommon::EncodeField;

namespace {

// Counts the repeats after the first send: attempts run from 0 to 10, which makes 11 sends before
// a plot is dropped.
constexpr int kPlotRetries = 10;

// There are two spellings of no: YN sends N, while YesOrEmpty leaves the field empty, as the
// externallog command does. They are not interchangeable.
QString YN(bool on) { return on ? QStringLiteral("Y") : QStringLiteral("N"); }
QString YesOrEmpty(bool on) { return on ? QStringLiteral("Y") : QString(); }
QString Quoted(const QString& text) {
  QString doubled = text;
  // An apostrophe is doubled so that it stays inside the quoted text of the filter expression: O'K
  // becomes 'O''K'.
  doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

bool IsSOTATag(const QString& t) { return t.size() > 2 && t.contains(QLatin1Char('/')); }
bool IsPOTATag(const QString& t) {
  if (t.size() <= 2 || !t.contains(QLatin1Char('-'))) return false;
  // Everything after the first hyphen must be a whole number of at most five characters: K-1234
  // passes, while K-123456 and the list K-1234,K-5678 do not.
  const QString number = t.mid(t.indexOf(QLatin1Char('-')) + 1);
  bool ok = false;
  number.toInt(&ok);
  return ok && number.size() <= 5;
}

}  // namespace

// --- Entity-lookup application --------------------------------------------------

void DDEClient::Lookup(const QString& callsign) {
  if (!ServerConnected(kEntityLookup)) return;
  Command c;
  reportDownOnFailure(kEntityLookup, c);
  c.waitForLookups = true;
  send(kEntityLookup, QStringLiteral("lookup") + PlainArgument(callsign), c);
}

void DDEClient::PrefixLookup(const QString& callsign, const QString& prefix, bool ignorable) {
  Common::DebugLog(QStringLiteral("DDEClientModule.PrefixLookup, theCallsign = ") + callsign +
                   QStringLiteral(", Ignorable = ") + (ignorable ? QStringLiteral("True") : QStringLiteral("False")));
  if (!ServerConnected(kEntityLookup)) return;
  Command c;
  reportDownOnFailure(kEntityLookup, c, QStringLiteral("DDEClientModule.PrefixLookup: failed: "));
  c.waitForLookups = true;
  c.timeoutMs = timings_.lookupTimeoutMs;
  // The limit is set on the sibling as well as on this command, and it is not put back here once
  // the lookup is over.
  siblings_[kEntityLookup].timeoutMs = timings_.lookupTimeoutMs;
  send(kEntityLookup, QStringLiteral("prefixlookup") + EncodeField(QStringLiteral("prefix"), prefix) +
                          EncodeField(QStringLiteral("call"), callsign) + EncodeField(QStringLiteral("ignorable"), YN(ignorable)),
       c);
}

void DDEClient::AsyncPrefixLookup(const QString& callsign, const QString& prefix, const QString& grid,
                                  const QString& pota, const QString& sota, bool ignorable) {
  Common::DebugLog(QStringLiteral("DDEClientModule.AsyncPrefixLookup, theCallsign = ") + callsign +
                   QStringLiteral(", Ignorable = ") + (ignorable ? QStringLiteral("True") : QStringLiteral("False")));
  if (!ServerConnected(kEntityLookup)) return;
  // Kept apart from the fuller field list because the failure handler sends exactly these again
  // with the plain prefixlookup verb.
  const QString shortFields = EncodeField(QStringLiteral("prefix"), prefix) + EncodeField(QStringLiteral("call"), callsign) +
                              EncodeField(QStringLiteral("ignorable"), YN(ignorable));
  QString fields = shortFields + EncodeField(QStringLiteral("grid"), grid);
  // These two fields are added only for an Orlisk that supports them; the rest of the message is
  // the same either way.
  if (orliskSupportsPOTASOTA_) fields += EncodeField(QStringLiteral("pota"), pota) + EncodeField(QStringLiteral("sota"), sota);
  siblings_[kEntityLookup].timeoutMs = timings_.lookupTimeoutMs;
  Command c;
  c.timeoutMs = timings_.lookupTimeoutMs;
  // Refused: the plain prefix lookup, then the grid, in its place.
  c.failed = [this, shortFields, grid](const QString&) {
    Command fallback;
    reportDownOnFailure(kEntityLookup, fallback, QStringLiteral("DDEClientModule.AsyncPrefixLookup: failed: "));
    fallback.timeoutMs = timings_.lookupTimeoutMs;
    sendFront(kEntityLookup, QStringLiteral("prefixlookup") + shortFields, fallback);
    if (grid.isEmpty()) return;
    Command gridCommand;
    reportDownOnFailure(kEntityLookup, gridCommand, QStringLiteral("DDEClientModule.AsyncPrefixLookup: failed: "));
    // Behind the fallback lookup, ahead of anything queued after the lookup.
    Sibling& s = siblings_[kEntityLookup];
    // This command goes into the queue directly instead of through send or sendFront, so its text
    // must be complete here, including the leading 003.
    gridCommand.text = QStringLiteral("003updatewithgrid") + grid;
    // With the fallback and a command X queued, inserting at 1 gives fallback, grid, X. If the
    // queue is empty because the fallback has already left it, min yields 0 and keeps the iterator
    // in range.
    s.queue.insert(s.queue.begin() + std::min<std::ptrdiff_t>(1, static_cast<std::ptrdiff_t>(s.queue.size())), gridCommand);
  };
  send(kEntityLookup, QStringLiteral("asyncprefixlookup") + fields, c);
}

void DDEClient::UpdateOrliskGrid(const QString& grid, const QString& marker) {
  if (grid.trimmed().isEmpty() || !ServerConnected(kEntityLookup)) return;
  Command c;
  reportDownOnFailure(kEntityLookup, c);
  // FN42 with the marker Y goes out as updatewithgridFN42!; with other markers the exclamation
  // mark is left out.
  send(kEntityLookup, QStringLiteral("updatewithgrid") + grid + (marker == QLatin1String("Y") ? QStringLiteral("!") : QString()), c);
}

void DDEClient::UpdateOrliskPOTA(const QString& reference, const QString& marker) {
  updateOrliskReference(QStringLiteral("POTA"), reference, marker, neighbours_->potaDatabaseAvailable());
}

void DDEClient::UpdateOrliskSOTA(const QString& reference, const QString& marker) {
  updateOrliskReference(QStringLiteral("SOTA"), reference, marker, neighbours_->sotaDatabaseAvailable());
}

// "updatewithpota" or "updatewithsota", while that reference database is there.
void DDEClient::updateOrliskReference(const QString& kind, const QString& reference, const QString& marker, bool available) {
  if (reference.isEmpty()) return;
  if (!ServerConnected(kEntityLookup)) {
    Common::DebugLog(QStringLiteral("DDEClientModule.UpdateOrlisk") + (kind == QLatin1String("POTA") ? QStringLiteral("pota") : kind) +
                     QStringLiteral(": ") + reference + QStringLiteral(" ignored -- Orlisk not connected"));
    return;
  }
  // A missing database ends the call silently, whereas a missing link, tested first, leaves a line
  // in the debug log.
  if (!available) return;
  Common::DebugLog(QStringLiteral("DDEClientModule.UpdateOrlisk") + kind + QStringLiteral(": ") + reference);
  Command c;
  reportDownOnFailure(kEntityLookup, c);
  send(kEntityLookup, QStringLiteral("updatewith") + kind.toLower() + reference +
                          (marker == QLatin1String("Y") ? QStringLiteral("!") : QString()),
       c);
}

void DDEClient::UpdateOrliskBestPosition(const QString& grid, const QString& pota, const QString& sota, const QString& marker) {
  // The order is the preference: a SOTA tag, then a POTA tag, then the grid. Each match returns,
  // so at most one command goes out. A tag of the wrong form, such as a list of POTA references,
  // counts as absent and lets the next one be tried.
  if (IsSOTATag(sota)) return UpdateOrliskSOTA(sota, marker);
  if (IsPOTATag(pota)) return UpdateOrliskPOTA(pota, marker);
  if (!grid.isEmpty()) UpdateOrliskGrid(grid, marker);
}

void DDEClient::Rotate(bool shortPath) {
  if (!ServerConnected(kEntityLookup)) return;
  Common::DebugLog(QStringLiteral("DDEClientModule.Rotate"));
  Command c;
  reportDownOnFailure(kEntityLookup, c);
  send(kEntityLookup, shortPath ? QStringLiteral("rotatesp") : QStringLiteral("rotatelp"), c);
}

void DDEClient::PlotFullCall(const PlotEntry& e) {
  if (!ServerConnected(kEntityLookup)) return;
  const QString fields =
      EncodeField(QStringLiteral("prefix"), e.prefix) + EncodeField(QStringLiteral("band"), e.band) +
      EncodeField(QStringLiteral("mode"), e.mode) + EncodeField(QStringLiteral("origin"), e.origin) +
      EncodeField(QStringLiteral("call"), e.call) + EncodeField(QStringLiteral("freq"), e.freq) +
      EncodeField(QStringLiteral("time"), e.time) + EncodeField(QStringLiteral("index"), e.index) +
      EncodeField(QStringLiteral("dxgrid"), e.dxgrid) + EncodeField(QStringLiteral("origingrid"), e.origingrid) +
      EncodeField(QStringLiteral("qsx"), e.qsx) + EncodeField(QStringLiteral("spotter"), e.spotter);
  plotAttempt(QStringLiteral("plotfullcall") + fields, 0);
}

// A refused or unanswered plot is tried again, up to ten more times, behind
// the commands waiting meanwhile; the program never waits for it and the
// entity-lookup application stays linked.
void DDEClient::plotAttempt(const QString& command, int attempt) {
  Command c;
  c.failed = [this, command, attempt](const QString& why) {
    if (attempt >= kPlotRetries) {
      Common::DebugLog(QStringLiteral("DDEClientModule.PlotFullCall: dropped after %1 attempts: %2").arg(attempt + 1).arg(why));
      return;
    }
    // Tried again only while the link stands; once it is gone, the chain ends without a log line.
    // The text is captured by value and repeated unchanged.
    if (ServerConnected(kEntityLookup)) plotAttempt(command, attempt + 1);
  };
  send(kEntityLookup, command, c);
}

// The three commands from here to ShutdownOrlisk go out without a Command, so no callback of
// theirs reacts to a refusal.
void DDEClient::OpenOrliskSpecial() {
  if (ServerConnected(kEntityLookup)) send(kEntityLookup, QStringLiteral("openspecial"));
}
void DDEClient::CloseOrliskSpecial() {
  if (ServerConnected(kEntityLookup)) send(kEntityLookup, QStringLiteral("closespecial"));
}
void DDEClient::ShutdownOrlisk() {
  if (ServerConnected(kEntityLookup)) send(kEntityLookup, QStringLiteral("shutdown"));
}
// The two override commands do not test the link first, unlike the three above.
void DDEClient::DisplayOrliskOverrides() { send(kEntityLookup, QStringLiteral("showoverrides")); }
void DDEClient::CreateOverride(const QString& text) {
  send(kEntityLookup, QStringLiteral("createoverride") + PlainArgument(text));
}

// --- Logger -------------------------------------------------------------------

void DDEClient::SendLogCheck(const QString& callsign) {
  if (!ServerConnected(kLogger)) return;
  Command c;
  reportDownOnFailure(kLogger, c);
  send(kLogger, QStringLiteral("check") + PlainArgument(callsign), c);
}

void DDEClient::CheckCallsign(const QString& callsign, bool ncWanted) {
  if (!ServerConnected(kLogger)) return;
  Command c;
  // A refusal is written to the error log and, unlike in SendLogCheck, is not handed to
  // reportDownOnFailure.
  c.failed = [](const QString& why) { Common::WriteErrorLog(QStringLiteral("DDEClientModule.CheckCallsign: ") + why); };
  send(kLogger, QStringLiteral("check") + PlainArgument(callsign) +
                    (ncWanted && vantrellSupportsNC_ ? QStringLiteral("<NC>") : QString()),
       c);
}

void DDEClient::SendLogActivate() {
  if (!ServerConnected(kLogger)) return;
  Command c;
  reportDownOnFailure(kLogger, c);
  send(kLogger, QStringLiteral("activate"), c);
}

QString DDEClient::logFilterExpression(const QString& callsign) const {
  // For XX1X this matches the call alone and with a part before it, after it or on both sides,
  // such as VP9/XX1X/P, but not XX1XY, since a slash must separate the parts. The four-argument
  // arg fills all places in one pass, so a percent sign in a callsign is not taken for a place.
  return QStringLiteral("(Call=%1) or (Call like %2) or (Call like %3) or (Call like %4)")
      .arg(Quoted(callsign), Quoted(QStringLiteral("*/") + callsign), Quoted(callsign + QStringLiteral("/*")),
           Quoted(QStringLiteral("*/") + callsign + QStringLiteral("/*")));
}

void DDEClient::FilterLogCallorPrefix(const QString& callsign, QString& prefix) {
  if (!ServerConnected(kLogger)) return;
  QString fields;
  if (option(QStringLiteral("LogFilterButton"), QStringLiteral("0")) == QLatin1String("0")) {
    fields = EncodeField(QStringLiteral("filterexpression"), logFilterExpression(callsign)) +
             EncodeField(QStringLiteral("filtercaption"), QStringLiteral("Filter: Previous QSOs with ") + callsign.toUpper());
  } else {
    // prefix is a reference: an empty one is filled in here and the caller sees the result. This
    // happens only when filtering by entity; when filtering by call it is left untouched.
    if (prefix.isEmpty()) prefix = neighbours_->entityPrefix(callsign);
    fields = EncodeField(QStringLiteral("filterexpression"), QStringLiteral("DXCCPrefix=") + Quoted(prefix)) +
             EncodeField(QStringLiteral("filtercaption"), QStringLiteral("Filter: Previous QSOs with ") + prefix.toUpper());
  }
  send(kLogger, QStringLiteral("filterlog") + fields);
}

// Filters by callsign whatever LogFilterButton says, and passes the callsign in filtertextbox as
// well.
void DDEClient::FilterLog(const QString& callsign) {
  if (!ServerConnected(kLogger)) return;
  send(kLogger, QStringLiteral("filterlog") + EncodeField(QStringLiteral("filterexpression"), logFilterExpression(callsign)) +
                    EncodeField(QStringLiteral("filtercaption"), QStringLiteral("Filter: Previous QSOs with ") + callsign.toUpper()) +
                    EncodeField(QStringLiteral("filtertextbox"), callsign));
}

void DDEClient::SetVTLFilterPanelTextbox(const QString& text) {
  if (ServerConnected(kLogger)) send(kLogger, QStringLiteral("setfilterpanelcheckbox") + PlainArgument(text));
}

void DDEClient::SendLogNewEntry(LogEntry e) {
  Common::DebugLog(QStringLiteral("DDEClientModule.SendLogNewEntry: call = ") + e.callsign + QStringLiteral(", DXCC = ") +
                   e.prefix + QStringLiteral(", freq = ") + e.frequencyMHz + QStringLiteral(", mode = ") + e.mode +
                   QStringLiteral(", rotation = ") + QString::number(e.rotation) + QStringLiteral(", DX grid = ") + e.grid);
  const bool byCall = option(QStringLiteral("LogFilterButton"), QStringLiteral("0")) == QLatin1String("0");
  // e is a copy, so filling in the prefix leaves the caller's entry unchanged. The prefix is
  // looked up only for entity filtering; for filtering by call an empty one is sent empty.
  if (!byCall && e.prefix.isEmpty()) e.prefix = neighbours_->entityPrefix(e.callsign);
  const QString fields =
      EncodeField(QStringLiteral("entrycallsign"), e.callsign) + EncodeField(QStringLiteral("entryfreq"), e.frequencyMHz) +
      EncodeField(QStringLiteral("entrymode"), e.mode) + EncodeField(QStringLiteral("rotate"), QString::number(e.rotation)) +
      EncodeField(QStringLiteral("logfilter"), byCall ? QStringLiteral("call") : QStringLiteral("entity")) +
      EncodeField(QStringLiteral("prefix"), e.prefix) + EncodeField(QStringLiteral("grid"), e.grid) +
      EncodeField(QStringLiteral("Suppress"), QStringLiteral("N")) + EncodeField(QStringLiteral("cq"), e.cq) +
      EncodeField(QStringLiteral("itu"), e.itu) + EncodeField(QStringLiteral("iota"), e.iota) +
      EncodeField(QStringLiteral("primary"), e.primary) + EncodeField(QStringLiteral("appsource"), QStringLiteral("HN")) +
      EncodeField(QStringLiteral("region"), e.region) + EncodeField(QStringLiteral("continent"), e.continent) +
      EncodeField(QStringLiteral("tags"), e.tags) + EncodeField(QStringLiteral("npota"), e.npota) +
      EncodeField(QStringLiteral("sota"), e.sota) + EncodeField(QStringLiteral("pota"), e.pota) +
      EncodeField(QStringLiteral("wwff"), e.wwff) + EncodeField(QStringLiteral("secondary"), e.secondary);
  Common::DebugLog(QStringLiteral("   ") + fields);
  Command c;
  c.waitForLookups = true;
  send(kLogger, QStringLiteral("newentry") + fields, c);
}

void DDEClient::SendLogNewQSO(const LoggedQSO& q) {
  Common::DebugLog(QStringLiteral("DDEClientModule.SendLogNewQSO, ADIF = ") + q.adif);
  static const QString retry = QStringLiteral(
      "\r\n\r\nIf Vantrell is executing another function, wait for that function to complete, and then try logging the QSO again.");
  if (!ServerConnected(kLogger)) {
    Q_EMIT bridgeMessage(QStringLiteral("Unable to log QSO: not connected to Vantrell"));
    return;
  }
  const QString fields =
      EncodeField(QStringLiteral("ExternalLogADIF"), q.adif) + EncodeField(QStringLiteral("UploadeQSL"), YesOrEmpty(q.uploadEQSL)) +
      EncodeField(QStringLiteral("UploadLoTW"), YesOrEmpty(q.uploadLoTW)) +
      EncodeField(QStringLiteral("DeduceMissing"), YesOrEmpty(q.deduceMissing)) +
      EncodeField(QStringLiteral("QueryCallbook"), YesOrEmpty(q.queryCallbook)) +
      EncodeField(QStringLiteral("UpdateeQSL"), YesOrEmpty(q.updateEQSL)) +
      EncodeField(QStringLiteral("UpdateLoTW"), YesOrEmpty(q.updateLoTW)) +
      EncodeField(QStringLiteral("CheckOverrides"), YesOrEmpty(q.checkOverrides)) +
      EncodeField(QStringLiteral("UploadClubLog"), YesOrEmpty(q.uploadClubLog)) +
      EncodeField(QStringLiteral("UploadQRZ"), YesOrEmpty(q.uploadQRZ));
  // Description, count and timer are set before the send, so that a refusal finds the timer
  // already running and can stop it. There is room for one QSO: a second one within the wait
  // replaces the first one's values and restarts the timer.
  loggedQSODescription_ = q.description;
  // Without a record count there is nothing to compare later, so no timer is started and only a
  // refusal is noticed.
  if (const auto count = neighbours_->logRecordCount()) {
    loggedQSOCount_ = *count;
    checkQSOLoggedTimer_.start(timings_.loggedQSOCheckMs);
  }
  Command c;
  c.failed = [this, description = q.description](const QString&) {
    // Stopped so that a refused QSO does not bring a second message from checkLoggedNewQSO.
    checkQSOLoggedTimer_.stop();
    Q_EMIT bridgeMessage(QStringLiteral("Unable to log QSO with ") + description +
                         QStringLiteral(": Vantrell did not accept the Log directive.") + retry);
  };
  send(kLogger, QStringLiteral("externallog") + fields, c);
}

void DDEClient::checkLoggedNewQSO() {
  const auto count = neighbours_->logRecordCount();
  // A count that has moved is taken to mean that the QSO was logged: 1200 before and 1201 now
  // stays silent, while 1200 again brings the message. A count that cannot be read brings none, as
  // it proves nothing.
  if (!count || *count != loggedQSOCount_) return;
  // The limit is shown in whole seconds; the integer division drops a remainder, so 15500 ms would
  // read as 15.
  const QString message = QStringLiteral("Unable to log QSO with ") + loggedQSODescription_ +
                          QStringLiteral(": Vantrell did not execute the Log directive within %1 seconds.")
                              .arg(timings_.loggedQSOCheckMs / 1000) +
                          QStringLiteral(
                              "\r\n\r\nIf Vantrell is executing another function, wait for that function to complete, "
                              "and then try logging the QSO again.");
  Q_EMIT bridgeMessage(message);
  Common::DebugLog(QStringLiteral("DDEClientModule.CheckLoggedNewQSO: ") + message);
}

void DDEClient::RequestQSLInfo(const QString& callsign) {
  // Without a link the request is dropped with no message, unlike a QSO to be logged, where the
  // operator is told.
  if (!ServerConnected(kQSLInfo)) return;
  Command c;
  reportDownOnFailure(kQSLInfo, c);
  send(kQSLInfo, QStringLiteral("getqslinfo") + EncodeField(QStringLiteral("callsign"), callsign), c);
}

}  // namespace SuiteLink
