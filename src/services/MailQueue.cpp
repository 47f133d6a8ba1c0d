#include "services/MailQueue.h"

#include "common/ErrorLog.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"

MailQueue::MailQueue(MailTransport& transport, QObject* parent) : QObject(parent), transport_(transport) {
  timer_.setSingleShot(true);
  timer_.setInterval(1);
  connect(&timer_, &QTimer::timeout, this, &MailQueue::DequeueEmail);
}

void MailQueue::Initialize() {
  for (Entry& e : ring_) e = Entry{};
  in_ = out_ = 0;
  inProgress_ = false;
  timer_.stop();
  timer_.setInterval(1);
}

int MailQueue::waiting() const {
  if (!ring_[out_].valid) return 0;
  return in_ == out_ ? kSize : (in_ - out_ + kSize) % kSize;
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
  Entry& e = ring_[in_];
  if (e.valid) {
    Common::ReportError(0, QStringLiteral("SendMailModule.EnqueueEmail: queue overflow, message not sent: ") + subject);
    Q_EMIT dropped(subject, QStringLiteral("queue full"));
    return false;
  }
  e = Entry{true, MailMessage{subject, message, to.trimmed(), from.trimmed()}};
  in_ = (in_ + 1) % kSize;
  if (!inProgress_) {
    timer_.stop();
    timer_.setInterval(1);
    timer_.start();
  }
  return true;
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
  sendCurrent(1);
}

void MailQueue::sendCurrent(int attempt) {
  transport_.send(ring_[out_].message, [this, attempt](const MailResult& r) { finished(attempt, r); });
}

void MailQueue::finished(int attempt, const MailResult& result) {
  const QString subject = ring_[out_].message.subject;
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
    if (Options::Read(OptionKeys::EmailEnabled)) {
      Options::Store(OptionKeys::EmailEnabled, QStringLiteral("0"));
      Q_EMIT notificationDisabled();
    }
  }
  ring_[out_] = Entry{};
  out_ = (out_ + 1) % kSize;
  next();
}
