#pragma once

#include "common/LocaleInfo.h"
#include "platform/LinkServer.h"
#include "suitelink/Suite.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QStringList>

#include <functional>
#include <memory>

// Fake suite applications on the session bus of the test run: each owns its
// application's name on its own connection, publishes its items and records
// the commands it is sent.
namespace SuiteDoubles {

inline bool WaitFor(const std::function<bool()>& condition, int milliseconds = 5000) {
  QDeadlineTimer deadline(milliseconds);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// Bus names of this test process only: CTest runs the cases in parallel on one bus.
inline QString Prefix() {
  return QStringLiteral("org.harnwick.t%1").arg(QCoreApplication::applicationPid());
}

struct Connection {
  explicit Connection(const QString& label)
      : name(label + QString::number(++count)), bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name)) {}
  ~Connection() { QDBusConnection::disconnectFromBus(name); }
  static inline int count = 0;
  QString name;
  QDBusConnection bus;
};

// Records every command; refuses those `refuse` says no to.
struct Recorder : Link::ExecuteHandler {
  bool execute(const QString& command) override {
    commands << command;
    return !refuse || !refuse(command);
  }
  QStringList commands;
  std::function<bool(const QString&)> refuse;
};

// One sibling: its topics DDEServer (items and commands), an optional window
// topic, and DDEClient (which takes the program's announcements).
class Sibling {
 public:
  Sibling(const QString& application, const QVariantMap& items, const QString& windowTopic = {},
          const QVariantMap& windowItems = {})
      : application_(application), connection_(application), server_(std::make_unique<Link::Server>(connection_.bus)) {
    server_->setTrustedNames({SuiteLink::BusName(Prefix(), SuiteLink::kProgramApplication)});
    topic = server_->topic(QStringLiteral("DDEServer"));
    for (auto it = items.begin(); it != items.end(); ++it) topic->setItem(it.key(), it.value().toString());
    topic->setExecuteHandler(&commands);
    if (!windowTopic.isEmpty()) {
      window = server_->topic(windowTopic);
      for (auto it = windowItems.begin(); it != windowItems.end(); ++it) window->setItem(it.key(), it.value().toString());
    }
    announcements_ = server_->topic(QStringLiteral("DDEClient"));
    announcements_->setExecuteHandler(&announced);
  }
  ~Sibling() { leave(); }

  bool start() {
    QSignalSpy published(server_.get(), &Link::Server::published);
    server_->publish(SuiteLink::BusName(Prefix(), application_));
    return WaitFor([&] { return !published.isEmpty(); }) && published.first().at(0).toBool();
  }
  // The application ends: its name leaves the bus.
  void leave() {
    if (!server_) return;
    server_->unpublish();
    server_.reset();
  }
  // Announces its own start to the program ("000start").
  void announceStart(int server);
  QDBusConnection bus() const { return connection_.bus; }
  // Sets an item as the sibling's own state changes.
  void set(const QString& item, const QString& value) { topic->setItem(item, value); }

  Link::Topic* topic = nullptr;
  Link::Topic* window = nullptr;
  Recorder commands;
  Recorder announced;

 private:
  QString application_;
  Connection connection_;
  std::unique_ptr<Link::Server> server_;
  Link::Topic* announcements_ = nullptr;
};

inline QVariantMap TransceiverItems() {
  return {{QStringLiteral("Mode"), QStringLiteral("CW")},          {QStringLiteral("RcvFreq"), QStringLiteral("14025.0")},
          {QStringLiteral("XmitFreq"), QStringLiteral("14025.0")}, {QStringLiteral("RadioSplit"), QStringLiteral("0")},
          {QStringLiteral("RadioMode"), QStringLiteral("CW")},     {QStringLiteral("RadioName"), QStringLiteral("IC-7300")},
          {QStringLiteral("SyncIcomFlag"), QStringLiteral("N")},   {QStringLiteral("BandSpreadFilter"), QStringLiteral("1")}};
}
// The controller's window shows the frequency as the operator there reads it,
// in the locale's separators.
inline QVariantMap TransceiverWindowItems() {
  return {{QStringLiteral("FreqDisplay"), LocaleInfo::ConvertLocaleNumericString(QStringLiteral("14,025.00"))}};
}

inline QVariantMap LoggerItems() {
  return {{QStringLiteral("SpotCmd"), QString()}, {QStringLiteral("SpotFreq"), QString()}, {QStringLiteral("SpotMode"), QString()},
          {QStringLiteral("SpotCall"), QString()}, {QStringLiteral("SpotKind"), QStringLiteral("0")},
          {QStringLiteral("SpotNotes"), QString()}, {QStringLiteral("SpotSubmode"), QString()}};
}

inline QVariantMap LookupItems() {
  return {{QStringLiteral("SpotPrefix"), QString()},
          {QStringLiteral("Version"), QStringLiteral("510")},
          {QStringLiteral("AsyncLookupQueueCount"), QStringLiteral("0")},
          {QStringLiteral("Sunrise"), QStringLiteral("545")},
          {QStringLiteral("Sunset"), QStringLiteral("1730")},
          {QStringLiteral("UpdateHNOverrides"), QString()}};
}

// The program under test: the suite link on its own connection.
struct Program {
  Program() : connection(QStringLiteral("program")), suite(connection.bus, Prefix()) {
    SuiteLink::DDEClient::Timings fast;
    fast.retryMs = 300;
    fast.secondMs = 200;
    fast.lookupWaitTickMs = 20;
    fast.loggedQSOCheckMs = 300;
    suite.client().setTimings(fast);
    suite.server().setQueueIntervalMs(20);
  }
  SuiteLink::DDEClient& client() { return suite.client(); }
  bool start() {
    QSignalSpy published(&suite, &SuiteLink::Suite::published);
    suite.Start(QStringLiteral("1.2.3"), QStringLiteral("Fennick"));
    return WaitFor([&] { return !published.isEmpty(); }) && published.first().at(0).toBool();
  }
  Connection connection;
  SuiteLink::Suite suite;
};

inline void Sibling::announceStart(int server) {
  // The announcement comes from the sibling's own connection, which owns its name.
  Link::Client client(connection_.bus, SuiteLink::BusName(Prefix(), SuiteLink::kProgramApplication), QStringLiteral("DDEClient"));
  QSignalSpy done(&client, &Link::Client::done);
  QSignalSpy failed(&client, &Link::Client::callFailed);
  client.execute(QStringLiteral("%1start").arg(server, 3, 10, QLatin1Char('0')));
  WaitFor([&] { return !done.isEmpty() || !failed.isEmpty(); });
}

}  // namespace SuiteDoubles
