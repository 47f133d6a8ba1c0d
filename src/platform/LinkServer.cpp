/*
 * Publishes topics as D-Bus objects, answers calls on them and announces item changes. An incoming
 * call passes from handleMessage, through a queued hop to the server's thread, to dispatch, which
 * sends reads to properties and Execute or Poke to changeState. State changes wait until
 * whenTrusted has compared the caller with the current owners of the trusted names, so their
 * replies are sent later from callbacks. A change made by the application or by a Poke ends in the
 * same Topic::setItem, which has the server broadcast it.
 */
#include "platform/LinkServer.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QMetaObject>
#include <QPointer>

namespace Link {

namespace {

constexpr char kProperties[] = "org.freedesktop.DBus.Properties";
// Limits the wait for the bus daemon, both when claiming a name and when asking for the owner of a
// trusted one.
constexpr int kBusTimeoutMs = 5000;
// RequestName: fail at once instead of queueing behind the current owner.
constexpr uint kDoNotQueue = 4;

QDBusMessage BusCall(const QString& member) {
  return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                        QStringLiteral("/org/freedesktop/DBus"),
                                        QStringLiteral("org.freedesktop.DBus"), member);
}

QString XmlEscaped(const QString& text) { return text.toHtmlEscaped(); }

}  // namespace

QString TopicPath(const QString& topic) { return QLatin1Char('/') + topic; }

Topic::Topic(Server* server, const QString& name) : server_(server), name_(name) {}

void Topic::setItem(const QString& item, const QString& value) {
  // Looking the item up, rather than comparing with item(), keeps a missing item apart from an
  // empty one: the first setItem("A", "") is announced, a second one is not.
  auto it = items_.find(item);
  if (it != items_.end() && *it == value) return;
  items_.insert(item, value);
  server_->itemChanged(this, item, value);
}

QStringList Topic::itemNames() const {
  QStringList names = items_.keys();
  // QHash has no defined order; sorting gives introspection a stable list.
  names.sort();
  return names;
}

Server::Server(QDBusConnection connection, QObject* parent) : QDBusVirtualObject(parent), connection_(connection) {}

Server::~Server() {
  for (const auto& [name, topic] : topics_) connection_.unregisterObject(TopicPath(name));
}

void Server::publish(const QString& busName) {
  // Stored before the bus answers, so that unpublish can release the name even while the request
  // is pending.
  busName_ = busName;
  QDBusMessage call = BusCall(QStringLiteral("RequestName"));
  call << busName << kDoNotQueue;
  auto* watcher = new QDBusPendingCallWatcher(connection_.asyncCall(call, kBusTimeoutMs), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
    watcher->deleteLater();
    QDBusPendingReply<uint> reply = *watcher;
    if (reply.isError()) {
      // This branch covers a failed call, such as a time-out; a name held by someone else comes
      // back as an ordinary reply with a code.
      Q_EMIT published(false, reply.error().message());
    } else if (reply.value() != 1 && reply.value() != 4) {
      Q_EMIT published(false, QStringLiteral("the name %1 is owned by another program").arg(busName_));
    } else {
      Q_EMIT published(true, QString());
    }
  });
}

void Server::unpublish() {
  if (busName_.isEmpty()) return;
  QDBusMessage call = BusCall(QStringLiteral("ReleaseName"));
  call << busName_;
  // Sent without waiting for the answer. Clearing the name afterwards makes a second unpublish do
  // nothing.
  connection_.call(call, QDBus::NoBlock);
  busName_.clear();
}

Topic* Server::topic(const QString& name) {
  auto it = topics_.find(name);
  if (it != topics_.end()) return it->second.get();
  auto* created = new Topic(this, name);
  // The map owns the topic, so callers must not delete the returned pointer. A failed registration
  // is only logged: the topic is still returned and keeps its items.
  topics_.emplace(name, std::unique_ptr<Topic>(created));
  if (!connection_.registerVirtualObject(TopicPath(name), this, QDBusConnection::SingleNode))
    qWarning("Link: topic %s could not be registered on the bus", qPrintable(name));
  return created;
}

Topic* Server::topicAt(const QString& path) const {
  for (const auto& [name, topic] : topics_)
    if (TopicPath(name) == path) return topic.get();
  return nullptr;
}

QString Server::introspect(const QString& path) const {
  Topic* topic = topicAt(path);
  if (!topic) return {};
  QString xml = QStringLiteral(
                    "<interface name=\"%1\">"
                    "<method name=\"Execute\"><arg name=\"command\" type=\"s\" direction=\"in\"/></method>"
                    "<method name=\"Poke\"><arg name=\"item\" type=\"s\" direction=\"in\"/>"
                    "<arg name=\"value\" type=\"s\" direction=\"in\"/></method>")
                    .arg(QLatin1String(kInterface));
  for (const QString& item : topic->itemNames())
    xml += QStringLiteral("<property name=\"%1\" type=\"s\" access=\"read\"/>").arg(XmlEscaped(item));
  return xml + QStringLiteral("</interface>");
}

bool Server::handleMessage(const QDBusMessage& message, const QDBusConnection&) {
  // Returning false leaves introspection to QtDBus, which builds its answer with the text from
  // introspect.
  if (message.interface() == QLatin1String("org.freedesktop.DBus.Introspectable")) return false;
  // Tells QtDBus that the reply will be sent later by hand. The message is captured by value below
  // because it is needed after this method has returned.
  message.setDelayedReply(true);
  // May be called on the bus thread: the topics live on this object's thread.
  QMetaObject::invokeMethod(this, [this, message] {
    if (Topic* topic = topicAt(message.path())) dispatch(topic, message);
  }, Qt::QueuedConnection);
  return true;
}

void Server::dispatch(Topic* topic, const QDBusMessage& message) {
  const QString iface = message.interface();
  if (iface == QLatin1String(kProperties)) return properties(topic, message);
  // D-Bus lets a caller leave out the interface, in which case the member name alone decides.
  if (iface.isEmpty() || iface == QLatin1String(kInterface)) {
    const QString member = message.member();
    if (member == QLatin1String("Execute") || member == QLatin1String("Poke")) return changeState(topic, message);
  }
  connection_.send(message.createErrorReply(QDBusError::UnknownMethod,
                                            QStringLiteral("no method %1.%2").arg(iface, message.member())));
}

void Server::properties(Topic* topic, const QDBusMessage& message) {
  const QVariantList args = message.arguments();
  const QString member = message.member();
  if (member == QLatin1String("GetAll")) {
    QVariantMap all;
    for (const QString& item : topic->itemNames()) all.insert(item, topic->item(item));
    connection_.send(message.createReply(QVariant(all)));
  } else if (member == QLatin1String("Get") && args.size() == 2) {
    const QString item = args.at(1).toString();
    if (!topic->hasItem(item)) {
      connection_.send(message.createErrorReply(QLatin1String(kErrorNoItem),
                                                QStringLiteral("topic %1 has no item %2").arg(topic->name(), item)));
      return;
    }
    // The standard Get returns a variant, so the string is wrapped in QDBusVariant;
    // Client::request unwraps it again.
    connection_.send(message.createReply(QVariant::fromValue(QDBusVariant(topic->item(item)))));
  } else if (member == QLatin1String("Set")) {
    connection_.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly"),
                                              QStringLiteral("items change only by Poke")));
  } else {
    connection_.send(message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("bad properties call")));
  }
}

void Server::changeState(Topic* topic, const QDBusMessage& message) {
  // The answer about trust comes later, so the topic is held by a guarded pointer and the call is
  // dropped if the topic has gone by then.
  QPointer<Topic> guard(topic);
  whenTrusted(message, [this, guard, message](bool trusted) {
    if (!guard) return;
    const QVariantList args = message.arguments();
    const QString what = message.member() + QLatin1Char(' ') + (args.isEmpty() ? QString() : args.at(0).toString());
    if (!trusted) {
      // Told by the topic's owner, which counts a flood from one caller.
      Q_EMIT guard->accessDenied(message.service(), what);
      connection_.send(message.createErrorReply(QLatin1String(kErrorAccessDenied),
                                                QStringLiteral("only the suite's applications may do this")));
      return;
    }
    if (message.member() == QLatin1String("Poke") && args.size() == 2) {
      // The order matters to listeners: the change is broadcast first, then poked is emitted, and
      // the caller gets its reply last. Poking the value an item already has skips the broadcast
      // but still emits poked and replies.
      guard->setItem(args.at(0).toString(), args.at(1).toString());
      Q_EMIT guard->poked(args.at(0).toString(), args.at(1).toString());
      connection_.send(message.createReply());
      return;
    }
    const QString command = args.size() == 1 ? args.at(0).toString() : QString();
    // Without a handler the command counts as refused; executed is emitted for refused commands
    // too.
    const bool accepted = args.size() == 1 && guard->handler_ && guard->handler_->execute(command);
    Q_EMIT guard->executed(command, accepted);
    connection_.send(accepted ? message.createReply()
                              : message.createErrorReply(QLatin1String(kErrorRefused),
                                                         QStringLiteral("%1 refused the command").arg(guard->name())));
  });
}

// Asks for the owners of the trusted names in parallel and calls then once, after the last answer.
// With two names, left goes from 2 to 1 to 0, and one match is enough whichever answer comes
// first. An empty list must be handled up front, as no answer would ever bring the count to 0.
void Server::whenTrusted(const QDBusMessage& message, std::function<void(bool)> then) {
  if (trusted_.isEmpty()) return then(false);
  struct Asking {
    qsizetype left;
    bool trusted = false;
    std::function<void(bool)> then;
  };
  auto asking = std::make_shared<Asking>(Asking{trusted_.size(), false, std::move(then)});
  // The sender's unique connection name, which is the form GetNameOwner answers with, so the two
  // can be compared directly.
  const QString caller = message.service();
  for (const QString& name : trusted_) {
    QDBusMessage call = BusCall(QStringLiteral("GetNameOwner"));
    call << name;
    auto* watcher = new QDBusPendingCallWatcher(connection_.asyncCall(call, kBusTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, asking, caller] {
      watcher->deleteLater();
      QDBusPendingReply<QString> owner = *watcher;
      // An error, for instance because a suite program is not running, is no match but is still
      // counted below; otherwise the caller would wait for a reply that never comes.
      if (!owner.isError() && owner.value() == caller) asking->trusted = true;
      if (--asking->left == 0) asking->then(asking->trusted);
    });
  }
}

void Server::itemChanged(Topic* topic, const QString& item, const QString& value) {
  QDBusMessage signal =
      QDBusMessage::createSignal(TopicPath(topic->name()), QLatin1String(kProperties), QStringLiteral("PropertiesChanged"));
  // The value travels in the map of changed properties and the list of invalidated names stays
  // empty, so a hot client needs no extra Get.
  signal << QString::fromLatin1(kInterface) << QVariantMap{{item, value}} << QStringList();
  connection_.send(signal);
}

}  // namespace Link
