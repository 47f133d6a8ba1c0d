/*
 * Builds a mail message and delivers it with libcurl, away from the caller's thread. send() reads
 * the settings and posts a call to the worker object, whose thread runs Deliver(); the result then
 * comes back as a queued call to the sender's own thread, where it is logged and given to the
 * handler. Deliver() checks the addresses, builds the text through Payload() and lets libcurl
 * fetch it through a read callback. One worker thread serves the sender, so its messages go out
 * one after another.
 */
#include "services/SmtpSender.h"

#include "common/ErrorLog.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/Settings.h"
#include "services/EmailMessage.h"

#include <QDateTime>
#include <QMetaObject>
#include <QPointer>
#include <QRegularExpression>
#include <QUuid>

#include <curl/curl.h>

#include <cstring>
#include <mutex>

namespace {

struct Reader {
  QByteArray data;
  qsizetype at = 0;
};

// libcurl calls this until it returns 0, which ends the message. With 10 bytes left and room for
// 4, the calls return 4, 4, 2 and 0.
size_t ReadPayload(char* buffer, size_t size, size_t count, void* user) {
  auto* r = static_cast<Reader*>(user);
  const qsizetype n = std::min<qsizetype>(qsizetype(size * count), r->data.size() - r->at);
  if (n <= 0) return 0;
  std::memcpy(buffer, r->data.constData() + r->at, size_t(n));
  r->at += n;
  return size_t(n);
}

// Plain text goes out as it is; one character above 126 makes the whole value a base64 encoded
// word, as mail headers hold ASCII only. A lone é (233) becomes =?UTF-8?B?w6k=?=.
QByteArray HeaderText(const QString& value) {
  const QString safe = EmailMessage::HeaderSafe(value);
  for (const QChar ch : safe)
    if (ch.unicode() > 126) return "=?UTF-8?B?" + safe.toUtf8().toBase64() + "?=";
  return safe.toUtf8();
}

// Line ends are first brought down to a lone LF and then widened to CR LF; without the first step
// an existing CR LF would become CR CR LF. An empty text comes out as one line end.
QByteArray CrLf(const QString& text) {
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  if (!t.endsWith(QStringLiteral("\r\n"))) t += QStringLiteral("\r\n");
  return t.toUtf8();
}

// Splits at commas and semicolons and drops blank parts: "a; ,b" gives "a" and "b".
QStringList Recipients(const QString& to) {
  QStringList out;
  for (const QString& r : EmailMessage::HeaderSafe(to).split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts))
    if (!r.trimmed().isEmpty()) out << r.trimmed();
  return out;
}

// A time-out has two meanings here: after a connection it is a server that did not answer, before
// one it is a failure to connect. `detail` may be empty but not null, since its first character is
// read to choose between it and libcurl's general text.
MailResult Failure(CURLcode code, const char* detail, bool connected) {
  MailResult r;
  if (code == CURLE_OPERATION_TIMEDOUT && connected) {
    r.number = MailErrors::kNoAnswer;
    r.text = QString::fromUtf8(*detail ? detail : curl_easy_strerror(code));
    return r;
  }
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
      r.number = MailErrors::kCannotConnect;
      break;
    case CURLE_URL_MALFORMAT:
      r.number = MailErrors::kBadServer;
      break;
    case CURLE_LOGIN_DENIED:
      r.number = MailErrors::kLoginRefused;
      break;
    default:
      // A code without a number of its own is added to kOther, so the libcurl code can still be
      // worked out from the result.
      r.number = MailErrors::kOther + std::uint32_t(code);
  }
  r.text = QString::fromUtf8(*detail ? detail : curl_easy_strerror(code));
  if (code == CURLE_USE_SSL_FAILED)
    r.text += QStringLiteral(" (the server offers no encryption, and the login is not sent without it)");
  return r;
}

}  // namespace

SmtpSettings SmtpSettings::FromOptions() {
  SmtpSettings s;
  s.server = Options::Read(OptionKeys::EmailServerAddress).trimmed();
  const int port = Options::Read(OptionKeys::EmailServerPort);
  // A port outside 1 to 65535, such as 0 or 70000, gives way to the option's default.
  s.port = port > 0 && port < 65536 ? port : OptionKeys::EmailServerPort.def.toInt();
  // SSL wins when both boxes are ticked; with neither, security keeps its initial None.
  if (Options::Read(OptionKeys::EmailServerSSL)) s.security = Security::Implicit;
  else if (Options::Read(OptionKeys::EmailServerTLS)) s.security = Security::StartTls;
  s.authenticate = Options::Read(OptionKeys::EmailServerAuthentication);
  s.user = Options::Read(OptionKeys::EmailServerUsername).trimmed();
  s.password = Options::Read(OptionKeys::EmailServerPassword).trimmed();
  const QString app = Common::Program().productName;
  s.allowLoginWithoutEncryption =
      Common::GetBooleanSetting(app, QStringLiteral("Email"), QStringLiteral("EmailAllowUnencryptedLogin"), QStringLiteral("False"));
  s.caFile = Common::GetStringSetting(app, QStringLiteral("Email"), QStringLiteral("EmailServerCAFile"), QString());
  return s;
}

SmtpSender::SmtpSender(SettingsSource settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), worker_(new QObject) {
  static std::once_flag once;
  // libcurl's global set-up is done once for the process, however many senders are made, and
  // before a worker can use it.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  // The worker has no parent because Qt does not move an object that has one. Calls queued to it
  // run on thread_ from here on.
  worker_->moveToThread(&thread_);
  connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
  thread_.setObjectName(QStringLiteral("SMTP sender"));
  thread_.start();
}

SmtpSender::~SmtpSender() {
  // A delivery under way is not broken off: wait() blocks until it has returned, so the thread has
  // ended before its QThread member is destroyed.
  thread_.quit();
  thread_.wait();
}

void SmtpSender::send(const MailMessage& message, std::function<void(const MailResult&)> done) {
  const QString name = QStringLiteral("SendMailModule.SendMessage");
  if (Common::GetDebug())
    Common::DebugLog(name + QStringLiteral(": Subject = ") + Common::LogText(message.subject) + QStringLiteral(", To = ") +
                     Common::LogText(message.to) + QStringLiteral(", From = ") + Common::LogText(message.from) +
                     QStringLiteral(", Message = ") + Common::LogText(message.body));
  // Read on the caller's thread and copied into the queued call, so the worker does not touch the
  // options.
  const SmtpSettings settings = settings_();
  Common::DebugLog(name + QStringLiteral(": configuration complete"));
  Common::DebugLog(name + QStringLiteral(": message complete"));
  // The outcome is told on the caller's thread, where the log is written.
  auto told = [name, done = std::move(done)](const MailResult& result) {
    Common::DebugLog(result.sent() ? QStringLiteral("   email notification sent")
                                   : QStringLiteral("   email notification produced error ") +
                                         QString::number(result.number) + QStringLiteral(" : ") + result.text);
    Common::DebugLog(name + QStringLiteral(": complete"));
    done(result);
  };
  QPointer<SmtpSender> self(this);
  QMetaObject::invokeMethod(worker_, [self, settings, message, told = std::move(told)] {
    const MailResult result = Deliver(settings, message);
    if (!self) return;
    // Queued to the sender itself: if the sender is destroyed first, Qt drops the call with it and
    // `done` is not run.
    QMetaObject::invokeMethod(self.data(), [told, result] { told(result); }, Qt::QueuedConnection);
  }, Qt::QueuedConnection);
}

QByteArray SmtpSender::Payload(const MailMessage& m) {
  QByteArray p;
  p += "Date: " + QDateTime::currentDateTimeUtc().toString(Qt::RFC2822Date).toLatin1() + "\r\n";
  p += "To: " + HeaderText(m.to) + "\r\n";
  p += "From: " + HeaderText(m.from) + "\r\n";
  p += "Subject: " + HeaderText(m.subject) + "\r\n";
  p += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + "@harnwick>\r\n";
  // The empty line that ends this text parts the headers from the body, which follows as unencoded
  // UTF-8.
  p += "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n";
  p += CrLf(m.body);
  return p;
}

MailResult SmtpSender::Deliver(const SmtpSettings& s, const MailMessage& m) {
  // The name goes into a URL below, where a '/' would begin a path and an '@' would end a login,
  // so a name holding either is refused before anything is sent.
  if (s.server.isEmpty() || s.server.contains(QLatin1Char('/')) || s.server.contains(QLatin1Char('@')))
    return {MailErrors::kBadServer, QStringLiteral("no valid outgoing mail server address")};
  const QStringList to = Recipients(m.to);
  if (to.isEmpty()) return {MailErrors::kOther + CURLE_SEND_ERROR, QStringLiteral("no recipient address")};
  CURL* curl = curl_easy_init();
  if (!curl) return {MailErrors::kOther, QStringLiteral("the mail sender cannot start")};
  // Starts empty so that Failure can tell whether libcurl wrote a detail, and has to outlive the
  // transfer.
  char error[CURL_ERROR_SIZE] = {0};
  const QByteArray url = (s.security == SmtpSettings::Security::Implicit ? QByteArray("smtps://") : QByteArray("smtp://")) +
                         s.server.toUtf8() + ':' + QByteArray::number(s.port);
  const QByteArray from = '<' + EmailMessage::HeaderSafe(m.from).trimmed().toUtf8() + '>';
  curl_slist* rcpt = nullptr;
  for (const QString& r : to) rcpt = curl_slist_append(rcpt, ('<' + r.toUtf8() + '>').constData());
  // libcurl keeps only a pointer to the reader and to the recipient list, so both must last until
  // curl_easy_perform has returned.
  Reader reader{Payload(m), 0};
  const QByteArray user = s.user.toUtf8(), password = s.password.toUtf8(), ca = s.caFile.toUtf8();
  curl_easy_setopt(curl, CURLOPT_URL, url.constData());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  // Keeps libcurl from using signals for its time-outs, which is needed outside a single-threaded
  // program.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(s.connectTimeoutSeconds));
  // The limit for the whole transfer: with the default 60 seconds to connect, it ends after 180.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(s.connectTimeoutSeconds) * 3);
  curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, &ReadPayload);
  curl_easy_setopt(curl, CURLOPT_READDATA, &reader);
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  if (!ca.isEmpty()) curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
  // Encryption is also demanded when no box is ticked but a login is to be sent and has not been
  // allowed in the clear. CURLUSESSL_ALL then makes a server without STARTTLS fail the transfer
  // before the login, rather than go on unencrypted.
  const bool tlsRequired = s.security != SmtpSettings::Security::None ||
                           (s.authenticate && !s.allowLoginWithoutEncryption);
  curl_easy_setopt(curl, CURLOPT_USE_SSL, long(tlsRequired ? CURLUSESSL_ALL : CURLUSESSL_NONE));
  if (s.authenticate) {
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
  }
  const CURLcode code = curl_easy_perform(curl);
  // A time-out after the connection was made is a server that took it and never answered.
  curl_off_t connectTime = 0;
  // Has to be asked before the handle is cleaned up; the time stays 0 when no connection was made.
  const bool connected = curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connectTime) == CURLE_OK && connectTime > 0;
  curl_slist_free_all(rcpt);
  curl_easy_cleanup(curl);
  return code == CURLE_OK ? MailResult{} : Failure(code, error, connected);
}
