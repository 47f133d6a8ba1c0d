/*
 * Carries commands from send() or sendFront() through a per-sibling queue to the link's execute(),
 * and brings the outcome back to the command's callbacks. pump() starts the front command and
 * answer() removes it, runs its callback and pumps again, so the queue drives itself. Both rely on
 * inFlight, which marks the channel busy, and on the commands counter, which dropCommands() raises
 * so that timers and answers from before the drop are ignored.
 */
#include "suitelink/DDEClient.h"

#include "common/DDECommon.h"
#include "common/ErrorLog.h"

#include <QPointer>

// The command channel of each sibling: the commands wait in order and leave
// one at a time, each as one Execute with the channel's time-out.
namespace SuiteLink {

namespace {

// More waiting commands than this means the sibling does not keep up; the
// newest is dropped with a log line rather than held without bound.
constexpr std::size_t kMaxWaiting = 256;
constexpr int kLookupWaitTicks = 21;

// Pads to at least three digits with zeros, so server 7 gives "007", the prefix each command text
// starts with.
QString Number(int server) { return QStringLiteral("%1").arg(server, 3, 10, QLatin1Char('0')); }

}  // namespace

// Only the brackets go and what stood between them stays: "<CALL:5>K1ABC" becomes "CALL:5K1ABC".
QString PlainArgument(const QString& text) {
  if (!text.contains(QLatin1Char('<')) && !text.contains(QLatin1Char('>'))) return text;
  QString plain = text;
  plain.remove(QLatin1Char('<'));
  plain.remove(QLatin1Char('>'));
  Common::DebugLog(QStringLiteral("suite link: markup taken out of the argument \"%1\"").arg(text));
  return plain;
}

// Without a link the failed callback runs before this returns, so callers must be ready for it at
// once.
void DDEClient::send(int server, const QString& verbAndArgument, Command command) {
  Sibling& s = siblings_[server];
  if (!s.server) {
    if (command.failed) command.failed(QStringLiteral("not linked"));
    return;
  }
  // The front command stays queued until it is answered, so the count includes the one in flight.
  if (s.queue.size() >= kMaxWaiting) {
    const QString name = DDECommon::ServerName(static_cast<qint16>(server));
    dropped_.Tell(
        name,
        [&] {
          return QStringLiteral("suite link: %1 does not keep up, %2 commands wait; dropped: %3; later ones are counted")
              .arg(name)
              .arg(kMaxWaiting)
              .arg(Common::LogText(verbAndArgument, 200));
        },
        [&](qint64 n) { return QStringLiteral("suite link: %1 commands to %2 dropped, it did not keep up").arg(n).arg(name); });
    // Neither done nor failed runs for a command dropped here.
    return;
  }
  command.text = Number(server) + verbAndArgument;
  s.queue.push_back(std::move(command));
  pump(server);
}

void DDEClient::send(int server, const QString& verbAndArgument) { send(server, verbAndArgument, Command()); }

// Goes before everything still waiting: the follow-up of the command that
// just succeeded (the post-QSY sequence before the split the caller queued).
void DDEClient::sendFront(int server, const QString& verbAndArgument, Command command) {
  Sibling& s = siblings_[server];
  if (!s.server) return;
  command.text = Number(server) + verbAndArgument;
  s.queue.push_front(std::move(command));
  pump(server);
}

void DDEClient::pump(int server) {
  Sibling& s = siblings_[server];
  if (s.inFlight || s.queue.empty() || !s.server) return;
  Command& next = s.queue.front();
  // The count starts at 0 and waits while it is at most 20, giving 21 ticks, about 2.1 s at the
  // default 100 ms; then the command leaves even if lookups are still pending.
  if (next.waitForLookups && lookupsPending() && next.waited <= kLookupWaitTicks - 1) {
    ++next.waited;
    // Marks the channel busy during the wait, so another pump() neither overtakes this command nor
    // starts a second timer.
    s.inFlight = true;
    const quint64 generation = s.commands;
    QTimer::singleShot(timings_.lookupWaitTickMs, this, [this, server, generation] {
      Sibling& again = siblings_[server];
      if (again.commands != generation) return;
      again.inFlight = false;
      pump(server);
    });
    return;
  }
  if (next.waitForLookups && lookupsPending())
    Common::DebugLog(QStringLiteral("DDEClient: OrliskAsyncLookupQueueCount.Text = ") +
                     text(QStringLiteral("OrliskAsyncLookupQueueCount")));
  next.waitForLookups = false;
  s.inFlight = true;
  s.server->setTimeout(next.timeoutMs > 0 ? next.timeoutMs : s.timeoutMs);
  const quint64 generation = s.commands;
  const quint64 id = s.server->execute(next.text);
  Link::Client* client = s.server.get();
  // Owns both connections below, so deleting it after the answer, or with the client, removes them
  // together.
  auto* context = new QObject(client);
  connect(client, &Link::Client::done, context, [=, this](quint64 answered) {
    if (answered != id) return;
    context->deleteLater();
    answer(server, generation, true, {});
  });
  connect(client, &Link::Client::callFailed, context, [=, this](quint64 answered, Link::Failure, const QString& why) {
    if (answered != id) return;
    context->deleteLater();
    answer(server, generation, false, why);
  });
}

void DDEClient::answer(int server, quint64 generation, bool ok, const QString& why) {
  Sibling& s = siblings_[server];
  if (s.commands != generation || s.queue.empty()) return;
  // Taken off the queue before the callbacks run, since they may push a follow-up to the front or
  // clear the queue.
  Command command = std::move(s.queue.front());
  s.queue.pop_front();
  s.inFlight = false;
  if (ok && command.done) command.done();
  if (!ok && command.failed) command.failed(why);
  if (!ok && !command.failed)
    Common::DebugLog(QStringLiteral("suite link: %1 refused \"%2\": %3")
                         .arg(DDECommon::ServerName(static_cast<qint16>(server)), command.text, why));
  // Does nothing if a callback has already started the next command.
  pump(server);
}

// Clears without running any callbacks.
void DDEClient::dropCommands(int server) {
  Sibling& s = siblings_[server];
  if (!s.queue.empty())
    Common::DebugLog(QStringLiteral("suite link: %1 commands to %2 dropped, the link is down")
                         .arg(s.queue.size())
                         .arg(DDECommon::ServerName(static_cast<qint16>(server))));
  s.queue.clear();
  s.inFlight = false;
  ++s.commands;
}

// Replaces any failed callback already set.
void DDEClient::reportDownOnFailure(int server, Command& command, const QString& label) {
  command.failed = [this, server, label](const QString& why) {
    if (!label.isEmpty()) Common::DebugLog(label + why);
    SetServerConnected(server, false);
  };
}

}  // namespace SuiteLink
