/*
 * Joins the link server, the client and the command server and ties their lifetimes together. The
 * constructor fills the topics and sets their handlers, Start() then makes the program reachable
 * under its bus name, and Stop() ends both sides. Commands on DDEClient pass through Announcements
 * to the client, those on DDEServer go straight to the server object.
 */
#include "suitelink/Suite.h"

#include "common/ErrorLog.h"
#include "common/RepeatCount.h"

#include <memory>

namespace SuiteLink {

// The topic DDEClient: a sibling announcing its own start.
class Suite::Announcements : public Link::ExecuteHandler {
 public:
  explicit Announcements(DDEClient* client) : client_(client) {}
  bool execute(const QString& command) override { return client_->LinkExecute(command); }

 private:
  DDEClient* client_;
};

// A caller that keeps calling is told once, with what it asked, then counted.
void LogRefusals(Link::Topic* topic) {
  auto refusals = std::make_shared<Common::RepeatCount>();  // the topic's, for as long as it lives
  QObject::connect(topic, &Link::Topic::accessDenied, topic, [topic, refusals](const QString& caller, const QString& what) {
    const QString who = Common::LogText(caller, 100);
    // Counted per caller, so one noisy program does not hide the first refusal of another.
    refusals->Tell(
        caller,
        [&] {
          return QStringLiteral("suite link: %1 on topic %2 refused to %3, which owns no suite name; later calls from it are counted")
              .arg(Common::LogText(what, 200), topic->name(), who);
        },
        [&](qint64 n) { return QStringLiteral("suite link: %1 calls refused to %2, which owns no suite name").arg(n).arg(who); });
  });
}

Suite::Suite(QDBusConnection bus, QString prefix, QObject* parent)
    : QObject(parent), prefix_(std::move(prefix)), link_(bus) {
  client_ = std::make_unique<DDEClient>(bus, prefix_);
  server_ = std::make_unique<DDEServer>(link_.topic(QStringLiteral("DDEServer")), bus, prefix_);
  announcements_ = std::make_unique<Announcements>(client_.get());
  link_.topic(QStringLiteral("DDEClient"))->setItem(QStringLiteral("RequestDDEConnection"), QString());
  link_.topic(QStringLiteral("DDEClient"))->setExecuteHandler(announcements_.get());
  for (const char* topic : {"DDEServer", "DDEClient"}) LogRefusals(link_.topic(QLatin1String(topic)));
  // Connected before Start() publishes, so the result is not missed.
  connect(&link_, &Link::Server::published, this, [this](bool ok, const QString& error) {
    if (!ok) Common::WriteErrorLog(QStringLiteral("suite link: the program's bus name could not be taken: ") + error);
    Q_EMIT published(ok, error);
  });
}

// announcements_ is declared last and so destroyed first, while link_ outlives it; without this
// the topic would keep a pointer to a deleted handler.
Suite::~Suite() { link_.topic(QStringLiteral("DDEClient"))->setExecuteHandler(nullptr); }

void Suite::SetKeyboardApplication(const QString& name) { link_.setTrustedNames(TrustedBusNames(prefix_, name)); }

void Suite::Start(const QString& version, const QString& keyboardApplication) {
  // The trusted names are set before the bus name is asked for, so the first call to arrive
  // already meets the right list.
  SetKeyboardApplication(keyboardApplication);
  link_.publish(BusName(prefix_, kProgramApplication));
  client_->Initialize();
  server_->Initialize(version);
}

void Suite::Stop() {
  client_->Terminate();
  server_->Terminate();
}

}  // namespace SuiteLink
