/*
 * Holds one conversation with a topic object of another program and turns its D-Bus traffic into
 * signals. The four calls go through send, which hands out an id and later emits either callFailed
 * or the call's own success signal with that id. Changes pushed by the peer take a separate path:
 * they are filtered against advised_ and need no earlier call. connected_ is set by an answered
 * connectToTopic and cleared when the peer's name leaves the bus, so a peer that returns has to be
 * linked anew.
 */
#include "platform/LinkClient.h"

#include "platform/LinkServer.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace Link {

namespace {

constexpr char kProperties[] = "org.freedesktop.DBus.Properties";

// QtDBus has error types for time-outs and an unknown service, but the link's own errors are told
// apart by their names. Whatever matches none of these becomes Other.
Failure FailureOf(const QDBusError& error) {
  const QString name = error.name();
  if (error.type() == QDBusError::NoReply || error.type() == QDBusError::Timeout ||
      error.type() == QDBusError::TimedOut)
    return Failure::TimedOut;
  if (error.type() == QDBusError::ServiceUnknown ||
      error.name() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
    return Failure::NoApplication;
  if (name == QLatin1String(kErrorAccessDenied)) return Failure::AccessDenied;
  if (name == QLatin1String(kErrorRefused)) return Failure::Refused;
  if (name == QLatin1String(kErrorNoItem)) return Failure::NoItem;
  return Failure::Other;
}

}  // namespace

Client::Client(QDBusConnection connection, const QString& busName, const QString& topic, QObject* parent)
    : QObject(parent),
      connection_(connection),
      busName_(busName),
      topic_(topic),
      watcher_(busName, connection, QDBusServiceWatcher::WatchForUnregistration) {
  connect(&watcher_, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
    // A peer that leaves before connectToTopic was answered closes no link, so nothing is emitted.
    if (!connected_) return;
    connected_ = false;
    Q_EMIT linkClosed();
  });
  // The SLOT text must keep matching the parameters of onPropertiesChanged; a mismatch shows up at
  // run time, not when compiling.
  connection_.connect(busName_, TopicPath(topic_), QLatin1String(kProperties), QStringLiteral("PropertiesChanged"),
                      this, SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
}

quint64 Client::send(const QDBusMessage& call, std::function<void(quint64, const QDBusMessage&)> answered) {
  // Incremented before use, so the first id is 1. The answer comes through the event loop, after
  // the caller has received the id.
  const quint64 id = ++nextId_;
  auto* watcher = new QDBusPendingCallWatcher(connection_.asyncCall(call, timeoutMs_), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, id, answered] {
    // The watcher is still emitting its signal here, so it must not be deleted directly.
    watcher->deleteLater();
    const QDBusMessage reply = watcher->reply();
    if (reply.type() == QDBusMessage::ErrorMessage) {
      const QDBusError error(reply);
      Q_EMIT callFailed(id, FailureOf(error), error.message());
    } else {
      answered(id, reply);
    }
  });
  return id;
}

quint64 Client::connectToTopic() {
  QDBusMessage call = QDBusMessage::createMethodCall(busName_, TopicPath(topic_), QLatin1String(kProperties),
                                                     QStringLiteral("GetAll"));
  call << QString::fromLatin1(kInterface);
  return send(call, [this](quint64 id, const QDBusMessage& reply) {
    connected_ = true;
    // The map arrives still marshalled as a QDBusArgument, which qdbus_cast unpacks; a reply
    // without arguments gives an empty map.
    const QVariantMap items = qdbus_cast<QVariantMap>(reply.arguments().value(0));
    Q_EMIT linked(id, items);
  });
}

quint64 Client::request(const QString& item) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(busName_, TopicPath(topic_), QLatin1String(kProperties), QStringLiteral("Get"));
  call << QString::fromLatin1(kInterface) << item;
  return send(call, [this, item](quint64 id, const QDBusMessage& reply) {
    const QVariant value = reply.arguments().value(0);
    Q_EMIT requested(id, item, qvariant_cast<QDBusVariant>(value).variant().toString());
  });
}

quint64 Client::poke(const QString& item, const QString& value) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(busName_, TopicPath(topic_), QLatin1String(kInterface), QStringLiteral("Poke"));
  call << item << value;
  return send(call, [this](quint64 id, const QDBusMessage&) { Q_EMIT done(id); });
}

quint64 Client::execute(const QString& command) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(busName_, TopicPath(topic_), QLatin1String(kInterface), QStringLiteral("Execute"));
  call << command;
  return send(call, [this](quint64 id, const QDBusMessage&) { Q_EMIT done(id); });
}

void Client::advise(const QString& item, Advise mode) { advised_.insert(item, mode); }

void Client::unadvise(const QString& item) { advised_.remove(item); }

void Client::onPropertiesChanged(const QString& iface, const QVariantMap& changed, const QStringList& invalidated) {
  if (iface != QLatin1String(kInterface)) return;
  for (auto it = changed.begin(); it != changed.end(); ++it) deliver(it.key(), &it.value());
  for (const QString& item : invalidated) deliver(item, nullptr);
}

// A null value means the peer named the item as changed without sending its value. A hot item is
// then fetched, and that value arrives through requested rather than itemChanged; a notify item
// needs no value either way.
void Client::deliver(const QString& item, const QVariant* value) {
  auto it = advised_.find(item);
  if (it == advised_.end()) return;
  if (*it == Advise::Hot && value) Q_EMIT itemChanged(item, value->toString());
  else if (*it == Advise::Hot) request(item);  // the peer told only that it changed
  else Q_EMIT itemNotified(item);
}

}  // namespace Link
