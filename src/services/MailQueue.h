#pragma once

#include "common/OutsideListener.h"
#include "common/RepeatCount.h"
#include "services/EmailAlarm.h"
#include "services/MailTransport.h"

#include <QObject>
#include <QTimer>

#include <array>

// The mail queue: a ring of 64 messages sent one after another from a timer,
// so recording a spot never waits for the mail server. A message that fails
// is tried once more; when the second attempt fails as well, e-mail
// notification is switched off and told. Only delivered mail counts as sent.
// On a full queue a new message takes the place of the oldest one still
// waiting, the one being sent carrying on; that is told once, then counted.
class MailQueue : public QObject {
  Q_OBJECT

 public:
  static constexpr int kSize = 64;

  explicit MailQueue(MailTransport& transport, QObject* parent = nullptr);

  void Initialize();
  // False when the queue was full and the oldest message waiting gave way.
  bool EnqueueEmail(const QString& subject, const QString& message, const QString& to, const QString& from);
  // The timer's tick: sends what is queued, one message at a time.
  void DequeueEmail();

  int waiting() const;  // the message being sent among them
  bool sending() const { return inProgress_; }
  int sentCount() const { return sent_; }
  int failedCount() const { return failed_; }

 Q_SIGNALS:
  // A message given up, or pushed out of a full queue; logged where it goes.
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
  void push(const MailMessage& message);

  std::array<Entry, kSize> ring_;  // only messages not yet taken for sending
  int in_ = 0;
  int out_ = 0;
  Entry current_;  // the one being sent
  bool inProgress_ = false;
  Common::RepeatCount replaced_;
  int sent_ = 0;
  int failed_ = 0;
  QTimer timer_;
};
