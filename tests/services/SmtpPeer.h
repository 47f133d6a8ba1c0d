/*
 * Runs a mail server as a child process for tests and lets them look at what it got. The
 * constructor makes the certificate, starts the script and waits for the port it prints; the
 * destructor ends the process. In between, the two sides share the mail folder: the server's files
 * are read afresh at each call, and a file named hold is the signal to it.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// A real SMTP server (python3-aiosmtpd) on a free loopback port, with a
// certificate made for 127.0.0.1; what it received is read back from its folder.
class SmtpPeer {
 public:
  enum class Mode { Plain, StartTls, Implicit };

  // Makes the certificate once per folder.
  static bool MakeCertificate(const QString& folder) {
    // An existing cert.pem is taken as it is, and key.pem with it.
    if (QFile::exists(folder + QStringLiteral("/cert.pem"))) return true;
    QProcess p;
    p.start(QStringLiteral("openssl"),
            {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
             QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
             QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
             QStringLiteral("-keyout"), folder + QStringLiteral("/key.pem"), QStringLiteral("-out"),
             folder + QStringLiteral("/cert.pem")});
    // waitForFinished() is also false when openssl cannot be started, so that counts as a failure
    // just like a timeout.
    return p.waitForFinished(30000) && p.exitCode() == 0;
  }

  SmtpPeer(const QString& folder, Mode mode, const QString& user = {}, const QString& password = {}, int refuse = 0)
      : folder_(folder + QStringLiteral("/mail")) {
    QDir().mkpath(folder_);
    if (!MakeCertificate(folder)) {
      ADD_FAILURE() << "no test certificate";
      return;
    }
    QStringList args{QStringLiteral(SERVICES_TEST_DIR "/smtp_server.py"), QStringLiteral("--folder"), folder_,
                     QStringLiteral("--mode"),
                     mode == Mode::Plain ? QStringLiteral("plain") : mode == Mode::StartTls ? QStringLiteral("starttls") : QStringLiteral("implicit"),
                     QStringLiteral("--cert"), folder + QStringLiteral("/cert.pem"), QStringLiteral("--key"),
                     folder + QStringLiteral("/key.pem"), QStringLiteral("--refuse"), QString::number(refuse)};
    if (!user.isEmpty()) args << QStringLiteral("--user") << user << QStringLiteral("--password") << password;
    // Must come before start(), as QProcess applies it at launch; the text is quoted below if no
    // port comes.
    server_.setStandardErrorFile(folder_ + QStringLiteral("/server.err"));
    server_.start(QStringLiteral("/usr/bin/python3"), args);
    if (!server_.waitForStarted(10000)) return;
    // Up to 300 waits of 100 ms, about 30 seconds, cut short once a port came or the process
    // ended. A line "READY 40123" gives port 40123.
    for (int i = 0; i < 300 && port_ == 0 && server_.state() == QProcess::Running; ++i) {
      server_.waitForReadyRead(100);
      // Only whole lines are taken, so a port number is not read half arrived.
      while (server_.canReadLine()) {
        const QByteArray line = server_.readLine().trimmed();
        if (line.startsWith("READY ")) port_ = line.mid(6).toInt();
      }
    }
    if (port_ == 0) ADD_FAILURE() << "the SMTP server did not start: " << read(QStringLiteral("/server.err")).toStdString();
  }
  ~SmtpPeer() {
    // The end of its input comes first; a server still running five seconds later is killed, and
    // the last wait lets it be reaped before the QProcess goes.
    server_.closeWriteChannel();
    if (!server_.waitForFinished(5000)) server_.kill();
    server_.waitForFinished(2000);
  }

  // While held, the server takes each message's data and does not answer.
  bool hold() const { return QFile(folder_ + QStringLiteral("/hold")).open(QIODevice::WriteOnly); }
  void release() const { QFile::remove(folder_ + QStringLiteral("/hold")); }

  // 0 as long as no READY line was read.
  int port() const { return port_; }
  QString certificate() const { return folder_ + QStringLiteral("/../cert.pem"); }
  QString message(int n) const { return read(QStringLiteral("/%1.eml").arg(n)); }
  QStringList envelope(int n) const { return read(QStringLiteral("/%1.env").arg(n)).split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
  QStringList commands() const { return read(QStringLiteral("/commands.log")).split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
  int received() const { return int(QDir(folder_).entryList({QStringLiteral("*.eml")}).size()); }

 private:
  // A file that is not there reads as empty text, so a message that has not come looks like an
  // empty one.
  QString read(const QString& name) const {
    QFile f(folder_ + name);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  QString folder_;
  QProcess server_;
  int port_ = 0;
};
