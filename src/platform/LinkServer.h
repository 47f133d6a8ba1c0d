#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

// The server side of the suite link over the D-Bus session bus. An application
// is a well-known bus name, a topic an object /<topic> with the interface
// org.harnwick.Link1, an item a string property of it whose changes go out as
// PropertiesChanged with the value. Execute and Poke change state, so they are
// accepted only from a connection owning one of the trusted (suite) names; the
// owners are asked of the bus daemon asynchronously for each call.
namespace Link {

inline constexpr char kInterface[] = "org.harnwick.Link1";
inline constexpr char kErrorRefused[] = "org.harnwick.Link1.Error.Refused";
inline constexpr char kErrorAccessDenied[] = "org.harnwick.Link1.Error.AccessDenied";
inline constexpr char kErrorNoItem[] = "org.harnwick.Link1.Error.NoSuchItem";

QString TopicPath(const QString& topic);

// What a topic does with an execute; given by the owner of the topic.
class ExecuteHandler {
 public:
  virtual ~ExecuteHandler() = default;
  // False refuses the command; the caller gets the Refused error.
  virtual bool execute(const QString& command) = 0;
};

class Server;

// One published topic: its items and its execute handler.
class Topic : public QObject {
  Q_OBJECT
 public:
  QString name() const { return name_; }
  // Sets an item, announcing the change when the value differs (or is new).
  void setItem(const QString& item, const QString& value);
  QString item(const QString& item) const { return items_.value(item); }
  bool hasItem(const QString& item) const { return items_.contains(item); }
  QStringList itemNames() const;
  void setExecuteHandler(ExecuteHandler* handler) { handler_ = handler; }

 Q_SIGNALS:
  void executed(const QString& command, bool accepted);
  void poked(const QString& item, const QString& value);
  // A state-changing call from a connection owning no suite name.
  void accessDenied(const QString& caller, const QString& what);

 private:
  friend class Server;
  Topic(Server* server, const QString& name);
  Server* server_;
  QString name_;
  QHash<QString, QString> items_;
  ExecuteHandler* handler_ = nullptr;
};

class Server : public QDBusVirtualObject {
  Q_OBJECT
 public:
  // The connection is usually the session bus; tests give a second one.
  explicit Server(QDBusConnection connection, QObject* parent = nullptr);
  ~Server() override;

  // Asks the bus for the name asynchronously; `published` tells the outcome.
  void publish(const QString& busName);
  void unpublish();
  QString busName() const { return busName_; }

  // The names whose owners may execute and poke.
  void setTrustedNames(const QStringList& busNames) { trusted_ = busNames; }

  // The topic of that name, created and registered on first use.
  Topic* topic(const QString& name);

  QDBusConnection connection() const { return connection_; }

  // QDBusVirtualObject
  QString introspect(const QString& path) const override;
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

 Q_SIGNALS:
  void published(bool ok, const QString& error);

 private:
  friend class Topic;
  void itemChanged(Topic* topic, const QString& item, const QString& value);
  void dispatch(Topic* topic, const QDBusMessage& message);
  void properties(Topic* topic, const QDBusMessage& message);
  void whenTrusted(const QDBusMessage& message, std::function<void(bool)> then);
  void changeState(Topic* topic, const QDBusMessage& message);
  Topic* topicAt(const QString& path) const;

  QDBusConnection connection_;
  QString busName_;
  QStringList trusted_;
  std::map<QString, std::unique_ptr<Topic>> topics_;
};

}  // namespace Link
