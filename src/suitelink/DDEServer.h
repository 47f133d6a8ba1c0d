#pragma once

#include "common/OutsideListener.h"
#include "common/RepeatCount.h"
#include "common/Seam.h"
#include "platform/LinkServer.h"
#include "suitelink/DDECommandTarget.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <memory>

namespace Link {
class Client;
}

namespace SuiteLink {

// The program's own topic DDEServer: its published items, the commands run
// at once, and the 16-slot queue that runs every other command 250 ms later,
// one at a time, in arrival order.
class DDEServer : public QObject, public Link::ExecuteHandler {
  Q_OBJECT
 public:
  static constexpr int kQueueSlots = 16;

  DDEServer(Link::Topic* topic, QDBusConnection bus, QString prefix, QObject* parent = nullptr);
  ~DDEServer() override;

  void setTarget(DDECommandTarget* target) { target_.set(target); }
  void setQueueIntervalMs(int ms) { queueTimer_.setInterval(ms); activationTimer_.setInterval(ms); }

  // Empties the queue, publishes the items and announces the start.
  void Initialize(const QString& version);
  // Announces the stop to the launcher; the queue keeps what waits.
  void Terminate();

  // An item's writer (the main window, the configuration, the bridge link).
  void setItem(const QString& item, const QString& value);
  QString item(const QString& item) const;

  // Link::ExecuteHandler: a sibling's command; false refuses it.
  bool execute(const QString& command) override;
  // Queues a command ("004prune"); the program's own maintenance comes here too.
  void Enqueue(const QString& command);
  int queuedCount() const { return count_; }

 Q_SIGNALS:
  // A queued command ran (or failed and was dropped).
  OUTSIDE_LISTENER void commandRun(const QString& command, bool ok);  // for the tests; a failure is logged

 private:
  void announce(const QString& application, const QString& verb);
  bool refuse(const QString& command, const QString& why);
  void dequeue();
  void runOne(const QString& command);
  void run(const QString& command);
  bool activateTolvarEntry(const QString& argument);

  Link::Topic* topic_;
  QDBusConnection bus_;
  QString prefix_;
  Seam<DDECommandTarget> target_{"SuiteLink::DDEServer::setTarget"};
  std::array<QString, kQueueSlots> slots_;
  int in_ = 0;  // 0 until the server starts
  int out_ = 1;
  int count_ = 0;
  bool passRunning_ = false;
  QTimer queueTimer_;
  QTimer activationTimer_;
  int activationIndex_ = -1;
  Common::RepeatCount dropped_;  // commands the full queue could not take
  Common::RepeatCount refused_;  // by reason
  std::vector<std::unique_ptr<Link::Client>> announcements_;
};

// Whether the verb of a command (the text from its fourth character) begins
// with the keyword, in any letter case.
bool VerbIs(const QString& command, QLatin1StringView keyword);
// A text that reaches a cluster line: control characters taken out.
QString WithoutControlCharacters(const QString& text);

}  // namespace SuiteLink
