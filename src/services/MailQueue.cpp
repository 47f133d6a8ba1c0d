/*
 * Sends queued mail through the transport one message at a time, driven by a single-shot timer and
 * the transport's callback. EnqueueEmail writes into the ring at in_ and arms the timer; its tick
 * claims inProgress_ and starts a chain in which next() takes the entry at out_, sendCurrent()
 * hands it over, and finished() retries, or counts the result and calls next() again. The chain
 * ends when the slot at out_ is empty, which clears inProgress_. Messages queued during a send
 * need no timer, as the chain reaches them itself.
 */
#include "services/MailQueue.h"

#include "common/ErrorLog.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"

#include <utility>

MailQueue::MailQueue(MailTransport& transport, QObject* parent) : QObject(parent), transport_(transport) {
  timer_.setSingleShot(true);
  timer_.setInterval(1);
  connect(&timer_, &QTimer::timeout, this, &MailQueue::DequeueEmail);
}

void MailQueue::Initialize() {
  for (Entry& e : ring_) e = Entry{};
  in_ = out_ = 0;
  current_ = Entry{};
  inProgress_ = false;
  replaced_ = Common::RepeatCount();
  timer_.stop();
  timer_.setInterval(1);
}

// Equal indices mean either an empty or a full ring, so the valid flag at out_ decides between 0
// and 64. Otherwise the distance wraps: in_ = 2 and out_ = 62 give (2 - 62 + 64) % 64 = 4.
int MailQueue::waiting() const {
  const int queued = !ring_[out_].valid ? 0 : in_ == out_ ? kSize : (in_ - out_ + kSize) % kSize;
  return queued + (current_.valid ? 1 : 0);
}

bool MailQueue::EnqueueEmail(const QString& subject, const QString& message, const QString& to, const QString& from) {
  if (Common::GetDebug()) {
    Common::DebugLog(QStringLiteral("SendMailModule.EnqueueEmail: subject = ") + subject);
    Common::DebugLog(QStringLiteral("   to = ") + to + QStringLiteral(", from = ") + from);
    Common::DebugLog(QStringLiteral("   server = ") + Options::Read(OptionKeys::EmailServerAddress).trimmed() +
                     QStringLiteral(", port = ") + Options::Text(OptionKeys::EmailServerPort).trimmed() +
                     QStringLiteral(", SSL = ") + Options::Text(OptionKeys::EmailServerSSL) +
                     QStringLiteral(", authentication = ") + Options::Text(OptionKeys::EmailServerAuthentication) +
                     QStringLiteral(", user = ") + Options::Read(OptionKeys::EmailServerUsername).trimmed());
    Common::DebugLog(message);
  }
  const bool full = ring_[in_].valid;
  if (full) {
    // A burst of alarms keeps the newest: the oldest waiting gives way.
    const QString oldest = ring_[out_].message.subject;
    // In a full ring in_ equals out_, so push() is about to overwrite the oldest entry. Moving
    // out_ on first keeps the order: with both at 5, slot 5 takes the new message and sending
    // resumes at 6, the next oldest.
    out_ = (out_ + 1) % kSize;
    replaced_.Tell(
        QStringLiteral("full"),
        [&] {
          return QStringLiteral("SendMailModule.EnqueueEmail: the queue of %1 messages is full; the oldest waiting, ").arg(kSize) +
                 oldest + QStringLiteral(", gave way to ") + subject + QStringLiteral("; later ones are counted");
        },
        [](qint64 n) { return QStringLiteral("SendMailModule.EnqueueEmail: %1 messages gave way to newer ones in a full queue").arg(n); });
    Q_EMIT dropped(oldest, QStringLiteral("queue full"));
  }
  push(MailMessage{subject, message, to.trimmed(), from.trimmed()});
  if (!inProgress_) {
    timer_.stop();
    timer_.setInterval(1);
    timer_.start();
  }
  return !full;
}

// Overwrites the slot without a check; the caller must already have moved out_ past it when it is
// occupied.
void MailQueue::push(const MailMessage& message) {
  ring_[in_] = Entry{true, message};
  in_ = (in_ + 1) % kSize;
}

void MailQueue::DequeueEmail() {
  timer_.stop();
  if (inProgress_) {
    // The running send picks up what was queued meanwhile.
    timer_.setInterval(5000);
    timer_.start();
    return;
  }
  inProgress_ = true;
  Common::DebugLog(QStringLiteral("SendMailModule.DequeueEmail start"));
  next();
}

void MailQueue::next() {
  if (!ring_[out_].valid) {
    inProgress_ = false;
    Common::DebugLog(QStringLiteral("SendMailModule.DequeueEmail complete"));
    Q_EMIT idle();
    return;
  }
  // Taken out of the ring, so a full queue never pushes out the message on its way.
  current_ = std::exchange(ring_[out_], Entry{});
  out_ = (out_ + 1) % kSize;
  sendCurrent(1);
}

void MailQueue::sendCurrent(int attempt) {
  transport_.send(current_.message, [this, attempt](const MailResult& r) { finished(attempt, r); });
}

void MailQueue::finished(int attempt, const MailResult& result) {
  // Copied because current_ is cleared below. It must stay filled until then, since the second
  // attempt sends from it again.
  const QString subject = current_.message.subject;
  if (!result.sent() && attempt == 1) {
    Common::DebugLog(QStringLiteral("SendMailModule.DequeueEmail: first attempt failed: ") + result.text);
    sendCurrent(2);
    return;
  }
  if (result.sent()) {
    ++sent_;
  } else {
    ++failed_;
    Common::WriteErrorLog(QStringLiteral("SendMailModule.DequeueEmail: message not sent after two attempts: ") + subject +
                          QStringLiteral(": error ") + QString::number(result.number) + QStringLiteral(" : ") + result.text);
    Q_EMIT dropped(subject, result.text);
    // The option is read first so that a run of failures announces the switch-off once. Messages
    // already queued are still tried after it.
    if (Options::Read(OptionKeys::EmailEnabled)) {
      Options::Store(OptionKeys::EmailEnabled, QStringLiteral("0"));
      Q_EMIT notificationDisabled();
    }
  }
  current_ = Entry{};
  next();
}
