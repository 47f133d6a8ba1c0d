#pragma once

#include "common/OutsideListener.h"
#include "platform/LinkServer.h"
#include "suitelink/DDEClient.h"
#include "suitelink/DDEServer.h"

#include <QDBusConnection>
#include <QObject>

#include <memory>

// The program in the suite: its name on the session bus, its topics
// DDEServer (items and commands) and DDEClient (siblings' start
// announcements), the client of every sibling and the server with its
// queue. Only the suite's applications may execute or poke.
namespace SuiteLink {

// Each state-changing call the topic refuses, to a caller owning no suite name, writes one line in the log.
void LogRefusals(Link::Topic* topic);

class Suite : public QObject {
  Q_OBJECT
 public:
  explicit Suite(QDBusConnection bus, QString prefix = QString::fromLatin1(kDefaultPrefix), QObject* parent = nullptr);
  ~Suite() override;

  DDEClient& client() { return *client_; }
  DDEServer& server() { return *server_; }
  Link::Server& bus() { return link_; }

  // Takes the program's bus name, starts the client (its connects in the
  // fixed order) and then the server (its announcements).
  void Start(const QString& version, const QString& keyboardApplication);
  // Stops the client, then the server (announcing the stop to the launcher).
  void Stop();
  // The keyboard application's name changed: it may command the program.
  void SetKeyboardApplication(const QString& name);

 Q_SIGNALS:
  // For the tests: a name that cannot be taken is logged here.
  OUTSIDE_LISTENER void published(bool ok, const QString& error);

 private:
  class Announcements;
  QString prefix_;
  Link::Server link_;
  std::unique_ptr<DDEClient> client_;
  std::unique_ptr<DDEServer> server_;
  std::unique_ptr<Announcements> announcements_;
};

}  // namespace SuiteLink
