#pragma once

#include "services/MailTransport.h"
#include "services/SmtpSettings.h"

#include <QObject>
#include <QThread>

#include <functional>

// Sends mail over SMTP with libcurl on a worker thread of its own: the
// caller's thread only hands a message over and later gets the result
// through a queued call, so it never waits for the server. The settings are
// read for each message, so a changed option applies to the next one. The
// password goes to the server only (never to a log), and only over an
// encrypted connection unless the operator allowed otherwise.
class SmtpSender : public QObject, public MailTransport {
  Q_OBJECT

 public:
  using SettingsSource = std::function<SmtpSettings()>;
  explicit SmtpSender(SettingsSource settings = &SmtpSettings::FromOptions, QObject* parent = nullptr);
  ~SmtpSender() override;

  void send(const MailMessage& message, std::function<void(const MailResult&)> done) override;

  // The message as it goes to the server: headers and body, lines ended by CR LF.
  static QByteArray Payload(const MailMessage& message);
  // One send, on the calling thread (the worker's body).
  static MailResult Deliver(const SmtpSettings& settings, const MailMessage& message);

 private:
  SettingsSource settings_;
  QThread thread_;
  QObject* worker_;
};
