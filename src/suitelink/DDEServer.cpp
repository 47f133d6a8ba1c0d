/*
 * Takes the commands siblings send to one link topic and turns them into calls on the target.
 * execute() checks the leading number, runs the urgent verbs inside the call and hands the rest to
 * Enqueue(), which stores them in a ring; a timer starts dequeue(), which passes one command per
 * turn to runOne() and run(). passRunning_ tells Enqueue() whether a running pass will pick a new
 * command up. Initialize() must come first, because Enqueue() drops commands while in_ is 0.
 */
#include "suitelink/DDEServer.h"

#include "common/DDECommon.h"
#include "common/ErrorLog.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/Options.h"
#include "platform/LinkClient.h"
#include "suitelink/SuiteNames.h"

#include <exception>

namespace SuiteLink {

namespace {

// Missing fields become empty strings and surplus ones are left out, so callers may use at()
// unchecked: three tokens with wanted 6 give three values and three empty strings.
QStringList Fields(const QString& record, int wanted) {
  const DDECommon::ParsedRecord parsed = DDECommon::ParseFields(record);
  QStringList fields;
  for (int i = 0; i < wanted; ++i)
    fields << (i < static_cast<int>(parsed.tokens.size()) ? parsed.tokens[static_cast<std::size_t>(i)].Value : QString());
  return fields;
}

}  // namespace

// The keyword must be in lower case, since only the command's text is lowered. "004PruneNow" also
// matches prune, so where one keyword begins another, the longer has to be tested first.
bool VerbIs(const QString& command, QLatin1StringView keyword) {
  return command.mid(3, keyword.size()).toLower() == keyword;
}

// Codes 0 to 31 and 127 go, line breaks among them: "up\r\n5" becomes "up5".
QString WithoutControlCharacters(const QString& text) {
  QString clean;
  clean.reserve(text.size());
  for (const QChar c : text)
    if (c.unicode() >= 32 && c.unicode() != 127) clean += c;
  return clean;
}

DDEServer::DDEServer(Link::Topic* topic, QDBusConnection bus, QString prefix, QObject* parent)
    : QObject(parent), topic_(topic), bus_(bus), prefix_(std::move(prefix)) {
  queueTimer_.setSingleShot(true);
  queueTimer_.setInterval(250);
  activationTimer_.setSingleShot(true);
  activationTimer_.setInterval(250);
  connect(&queueTimer_, &QTimer::timeout, this, &DDEServer::dequeue);
  // The index is read when the timer fires, so the latest accepted request is the one carried out.
  connect(&activationTimer_, &QTimer::timeout, this, [this] { target_->activateTolvarEntry(activationIndex_); });
  topic_->setExecuteHandler(this);
  for (const char* name : {"MainWindowState", "ClusterSpotsEnabled", "WSJTXCQColor", "WSJTXCQColorValue",
                           "WSJTXColorMyCall", "WSJTXMyCallColorValue", "WSJTX73Color", "WSJTX73ColorValue",
                           "WSJTXLookup", "LogDebuggingInfo"})
    if (!topic_->hasItem(QLatin1String(name))) topic_->setItem(QLatin1String(name), QStringLiteral("0"));
  if (!topic_->hasItem(QStringLiteral("LastActivatedTolvarSpotCall")))
    topic_->setItem(QStringLiteral("LastActivatedTolvarSpotCall"), QString());
  if (!topic_->hasItem(QStringLiteral("CompactionStatus"))) topic_->setItem(QStringLiteral("CompactionStatus"), QStringLiteral("N"));
  if (!topic_->hasItem(QStringLiteral("ProcessPriority"))) topic_->setItem(QStringLiteral("ProcessPriority"), QStringLiteral("normal"));
  if (!topic_->hasItem(QStringLiteral("Version"))) topic_->setItem(QStringLiteral("Version"), QString());
}

// The topic is not owned and must still exist here; clearing the handler keeps it from calling a
// destroyed object.
DDEServer::~DDEServer() { topic_->setExecuteHandler(nullptr); }

void DDEServer::setItem(const QString& item, const QString& value) { topic_->setItem(item, value); }
QString DDEServer::item(const QString& item) const { return topic_->item(item); }

void DDEServer::Initialize(const QString& version) {
  // Moving in_ from 0 to 1 opens the queue. Old strings stay in slots_, but with count_ at 0 they
  // are overwritten before they can be read.
  in_ = 1;
  out_ = 1;
  count_ = 0;
  activationIndex_ = -1;
  topic_->setItem(QStringLiteral("Version"), version);
  for (const char* app : {"Vantrell", "Suvela", "QuorlanLauncher", "Orlisk", "Fennick"})
    announce(QLatin1String(app), QStringLiteral("start"));
}

void DDEServer::Terminate() {
  queueTimer_.stop();
  activationTimer_.stop();
  announce(kLauncherApplication, QStringLiteral("stop"));
}

// A sibling that is not running, or refuses, is skipped without a report.
void DDEServer::announce(const QString& application, const QString& verb) {
  auto client = std::make_unique<Link::Client>(bus_, BusName(prefix_, application), QStringLiteral("DDEClient"));
  Link::Client* raw = client.get();
  const quint64 id = raw->execute(QStringLiteral("004") + verb);
  auto finished = [this, raw, id](quint64 answered) {
    if (answered != id) return;
    for (auto it = announcements_.begin(); it != announcements_.end(); ++it)
      if (it->get() == raw) {
        // This runs inside a signal of the same client, so deleting it at once would destroy the
        // sender in mid-emission; deleteLater() frees it on a later turn. The return is needed
        // because erase() invalidates the iterator.
        it->release()->deleteLater();
        announcements_.erase(it);
        return;
      }
  };
  connect(raw, &Link::Client::done, this, finished);
  connect(raw, &Link::Client::callFailed, this, [finished](quint64 answered, Link::Failure, const QString&) { finished(answered); });
  announcements_.push_back(std::move(client));
}

// --- Immediate commands ------------------------------------------------------------

bool DDEServer::execute(const QString& command) {
  Common::DebugLog(QStringLiteral("DDEServer.Form_LinkExecute DDE Message: ") + command);
  if (!CommandNumber(command, nullptr)) return refuse(command, QStringLiteral("the first three characters are not a number"));
  if (VerbIs(command, QLatin1StringView("test"))) return true;
  if (VerbIs(command, QLatin1StringView("shutdown"))) {
    Common::DebugLog(QStringLiteral("DDEServer.Form_LinkExecute DDE Message: shutdown"));
    target_->shutdown();
    return true;
  }
  if (VerbIs(command, QLatin1StringView("iconify"))) return target_->iconify(), true;
  // Has to be tested before activate, which is a prefix of it; otherwise "004activatetolvarentry7"
  // would call activate() and lose the 7.
  if (VerbIs(command, QLatin1StringView("activatetolvarentry")))
    return activateTolvarEntry(command.mid(3 + int(qstrlen("activatetolvarentry"))));
  if (VerbIs(command, QLatin1StringView("activate"))) return target_->activate(), true;
  if (VerbIs(command, QLatin1StringView("resetwindows"))) {
    bool ok = false;
    const int twips = command.mid(3 + int(qstrlen("resetwindows"))).trimmed().toInt(&ok);
    if (!ok) return refuse(command, QStringLiteral("the start position is not a number"));
    target_->resetWindows(twips);
    return true;
  }
  if (VerbIs(command, QLatin1StringView("updateoverideparam"))) return true;
  if (VerbIs(command, QLatin1StringView("displaysolarhistory"))) return target_->displaySolarHistory(), true;
  // The answer is true before the command has run, so a later failure reaches the log and
  // commandRun but not the sibling.
  Enqueue(command);
  return true;
}

// A sibling repeating a bad command is told once per reason, then counted.
bool DDEServer::refuse(const QString& command, const QString& why) {
  refused_.Tell(
      why,
      [&] {
        return QStringLiteral("DDEServer.Form_LinkExecute CmdStr = ") + Common::LogText(command, 200) + QStringLiteral(": ") + why +
               QStringLiteral("; refused, later ones are counted");
      },
      [&](qint64 n) { return QStringLiteral("DDEServer.Form_LinkExecute: %1 commands refused: ").arg(n) + why; });
  return false;
}

// A refused request leaves an accepted one that still waits for its tick.
bool DDEServer::activateTolvarEntry(const QString& argument) {
  if (!target_->bridgeConnected()) return false;
  bool ok = false;
  const int index = argument.trimmed().toInt(&ok);
  if (!ok || index == -1) return false;
  activationIndex_ = index;
  // Starting a running timer begins the interval anew: if 5 and then 7 are asked for 100 ms apart,
  // only 7 is activated, 250 ms after the second request.
  activationTimer_.start();
  return true;
}

// --- The queue ------------------------------------------------------------------

void DDEServer::Enqueue(const QString& command) {
  if (in_ < 1) {
    Common::DebugLog(QStringLiteral("DDEServerModule.Enqueue: the server has not started; dropped: ") + command);
    return;
  }
  // count_ tells full from empty, since in_ equals out_ in both cases. The newest command is
  // dropped; those waiting keep their places.
  if (count_ == kQueueSlots) {
    dropped_.Tell(
        QStringLiteral("full"),
        [&] {
          return QStringLiteral("DDEServerModule.Enqueue: %1 commands wait; dropped: ").arg(kQueueSlots) + Common::LogText(command, 200) +
                 QStringLiteral("; later ones dropped are counted");
        },
        [&](qint64 n) { return QStringLiteral("DDEServerModule.Enqueue: %1 commands dropped, the queue was full").arg(n); });
    return;
  }
  // Positions run from 1 to 16, hence the minus one; after slot 16 the next is 16 % 16 + 1 = 1.
  slots_[static_cast<std::size_t>(in_ - 1)] = command;
  ++count_;
  in_ = in_ % kQueueSlots + 1;
  Common::DebugLog(QStringLiteral("DDEServerModule.DDE Enqueue: ") + command);
  // Outside a pass each new command restarts the interval, so a burst waits until 250 ms after its
  // last command. During a pass the pending turn of dequeue() finds the command without the timer.
  if (!passRunning_) queueTimer_.start();
}

// One command per turn of the event loop, so that new commands arrive
// between two; a pass ends when the queue is empty.
void DDEServer::dequeue() {
  if (count_ == 0) {
    // The flag falls only on a turn that finds nothing, so a command queued while the last one ran
    // still joins this pass.
    passRunning_ = false;
    return;
  }
  passRunning_ = true;
  const QString command = slots_[static_cast<std::size_t>(out_ - 1)];
  out_ = out_ % kQueueSlots + 1;
  --count_;
  runOne(command);
  // Posted only after the command has returned: even if the target runs an event loop of its own,
  // no second command starts inside the first.
  QTimer::singleShot(0, this, &DDEServer::dequeue);
}

// A command that fails is reported and dropped; the rest still run.
void DDEServer::runOne(const QString& command) {
  Common::DebugLog(QStringLiteral("DDEServerModule.DDE Dequeue: ") + command);
  // An exception also skips the calls run() had left for this command: if newLog() throws, the
  // grid is not refreshed.
  try {
    run(command);
    Q_EMIT commandRun(command, true);
  } catch (const std::exception& e) {
    Common::WriteErrorLog(QStringLiteral("DDEServerModule.Dequeue: ") + command + QStringLiteral(" failed and is dropped: ") +
                          QString::fromUtf8(e.what()));
    Q_EMIT commandRun(command, false);
  }
}

// A verb that matches no branch does nothing and still counts as run, as does a command turned
// away by an option or a bad spot kind.
void DDEServer::run(const QString& command) {
  auto after = [&](const char* keyword) { return command.mid(3 + int(qstrlen(keyword))); };
  if (VerbIs(command, QLatin1StringView("newlog"))) {
    // The path is the whole rest of the command, not split into fields. Without one no log is
    // opened, but the grid and bandspread are still renewed.
    if (!after("newlog").isEmpty()) target_->newLog(after("newlog"));
    target_->refreshGrid();
    target_->bandspreadUpdate();
  } else if (VerbIs(command, QLatin1StringView("newawards"))) {
    target_->loadAwardGoals();
    target_->refreshGrid();
    target_->bandspreadUpdate();
  } else if (VerbIs(command, QLatin1StringView("updateprogress"))) {
    target_->updateProgress(Fields(after("updateprogress"), 20));
    target_->bandspreadUpdate();
  } else if (VerbIs(command, QLatin1StringView("recomputeprogress"))) {
    if (!Options::Read(OptionKeys::AutomaticRecomputation)) return;
    target_->recomputeProgress(Fields(after("recomputeprogress"), 1).at(0));
    target_->bandspreadUpdate();
  } else if (VerbIs(command, QLatin1StringView("spotstation"))) {
    target_->spotStation(Fields(after("spotstation"), 1).at(0));
  } else if (VerbIs(command, QLatin1StringView("conveyspot"))) {
    // The fields arrive as callsign, frequency, mode, notes, kind, submode, while conveySpot()
    // takes the kind first and the notes last. An empty kind fails the conversion and drops the
    // spot.
    const QStringList f = Fields(after("conveyspot"), 6);
    bool ok = false;
    const int kind = f.at(4).trimmed().toShort(&ok);
    if (!ok || (kind != 0 && kind != 1)) return;
    target_->conveySpot(kind, WithoutControlCharacters(f.at(0)).toUpper(), WithoutControlCharacters(f.at(1)),
                        WithoutControlCharacters(f.at(2)).toUpper(), WithoutControlCharacters(f.at(5)).toUpper(),
                        WithoutControlCharacters(f.at(3)));
  } else if (VerbIs(command, QLatin1StringView("announceband"))) {
    target_->announceBand(Fields(after("announceband"), 1).at(0));
  } else if (VerbIs(command, QLatin1StringView("updatefilter"))) {
    if (!Options::Read(OptionKeys::AcceptFilterUpdates)) return;
    const QStringList f = Fields(after("updatefilter"), 2);
    target_->updateFilter(f.at(0), f.at(1));
  } else if (VerbIs(command, QLatin1StringView("updatebandspread"))) {
    target_->updateBandspread(Fields(after("updatebandspread"), 1).at(0));
  } else if (VerbIs(command, QLatin1StringView("prune"))) {
    target_->prune();
  } else if (VerbIs(command, QLatin1StringView("compact"))) {
    target_->compact();
  } else if (VerbIs(command, QLatin1StringView("clear"))) {
    target_->clearDatabase();
  }
}

}  // namespace SuiteLink
