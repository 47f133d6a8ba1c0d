#pragma once

#include "common/OutsideListener.h"
#include "services/EmailAlarm.h"
#include "services/MailTransport.h"

#include <QObject>
#include <QTimer>

#include <array>

// The mail queue: a ring of 64 messages sent one after another from a timer,
// so recording a spot never waits for the mail server. A message that fails
// is tried once more; when the second attempt fails as well, e-mail
// notification is switched off and told. Only delivered mail counts as sent.
// A full queue refuses the new message and says so.
class MailQueue : public QObject {
  Q_OBJECT

 public:
  static constexpr int kSize = 64;

  explicit MailQueue(MailTransport& transport, QObject* parent = nullptr);

  void Initialize();
  // False when the queue is full (the message is dropped and reported).
  bool EnqueueEmail(const QString& subject, const QString& message, const QString& to, const QString& from);
  // The timer's tick: sends what is queued, one message at a time.
  void DequeueEmail();

  int waiting() const;
  bool sending() const { return inProgress_; }
  int sentCount() const { return sent_; }
  int failedCount() const { return failed_; }

 Q_SIGNALS:
  // For the tests: a message given up is logged where it is dropped.
  OUTSIDE_LISTENER void dropped(const QString& subject, const QString& reason);
  // Both attempts of a message failed while notification was on: it is now off.
  void notificationDisabled();
  OUTSIDE_LISTENER void idle();  // nothing more waits; for the tests

 private:
  struct Entry {
    bool valid = false;
    MailMessage message;
  };
  void sendCurrent(int attempt);
  void finished(int attempt, const MailResult& result);
  void next();

  MailTransport& transport_;
  std::array<Entry, kSize> ring_;
  int in_ = 0;
  int out_ = 0;
  bool inProgress_ = false;
  int sent_ = 0;
  int failed_ = 0;
  QTimer timer_;
};
