#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantMap>

// The client side of the suite link: one conversation with (application,
// topic) on the session bus. Every call is asynchronous with a time-out and
// answers by signal with the id it returned; nothing waits on the UI thread.
// A hot link delivers each change of an item with its value, a notify link
// only that it changed. The link closes when the application's name leaves
// the bus; connect again once it is back.
namespace Link {

enum class Failure {
  TimedOut,      // no answer within the time-out
  NoApplication, // nobody owns the application's name
  AccessDenied,  // the peer refused us: we own no suite name
  Refused,       // the peer does not accept the command
  NoItem,        // the topic has no such item
  Other,
};

enum class Advise { Hot, Notify };

class Client : public QObject {
  Q_OBJECT
 public:
  Client(QDBusConnection connection, const QString& busName, const QString& topic, QObject* parent = nullptr);

  QString busName() const { return busName_; }
  QString topic() const { return topic_; }
  bool isConnected() const { return connected_; }

  void setTimeout(int milliseconds) { timeoutMs_ = milliseconds; }
  int timeout() const { return timeoutMs_; }

  // Reads every item once; `linked` or `callFailed` answers.
  quint64 connectToTopic();
  quint64 request(const QString& item);
  quint64 poke(const QString& item, const QString& value);
  quint64 execute(const QString& command);

  void advise(const QString& item, Advise mode);
  void unadvise(const QString& item);

 Q_SIGNALS:
  void linked(quint64 id, const QVariantMap& items);
  void requested(quint64 id, const QString& item, const QString& value);
  void done(quint64 id);
  void callFailed(quint64 id, Link::Failure failure, const QString& message);
  void itemChanged(const QString& item, const QString& value);
  void itemNotified(const QString& item);
  void linkClosed();

 private Q_SLOTS:
  void onPropertiesChanged(const QString& iface, const QVariantMap& changed, const QStringList& invalidated);

 private:
  quint64 send(const QDBusMessage& call, std::function<void(quint64, const QDBusMessage&)> answered);
  void deliver(const QString& item, const QVariant* value);

  QDBusConnection connection_;
  QString busName_;
  QString topic_;
  QDBusServiceWatcher watcher_;
  QHash<QString, Advise> advised_;
  int timeoutMs_ = 5000;
  quint64 nextId_ = 0;
  bool connected_ = false;
};

}  // namespace Link
