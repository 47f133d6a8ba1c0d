/*
 * Sends mail through the real SMTP sender to local servers: an SmtpPeer that takes messages, a
 * port where nothing listens, and a socket that never answers. The sender fetches the settings
 * through a function, so a test prepares a case by changing the shared settings before it sends.
 * The queue sits on the sender and adds waiting, a second attempt and the switching off of
 * notification. Results arrive through callbacks and signals, so the helpers keep the event loop
 * running until they come. The last test swaps the sender for a transport whose answers it gives
 * by hand.
 */
#include "ServicesFixture.h"
#include "SmtpPeer.h"

#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "services/MailQueue.h"
#include "services/SmtpSender.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

namespace {

class MailTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    settings.server = QStringLiteral("127.0.0.1");
    settings.connectTimeoutSeconds = 10;
  }

  // The sender with these settings; the queue on top of it.
  SmtpSettings settings;
  // Returns the settings as they are when called, so a change made between two sends takes effect.
  // The queue refers to the sender and the sender to the settings, which is why they are declared
  // in this order.
  SmtpSender sender{[this] { return settings; }};
  MailQueue queue{sender};

  // Sends one message directly and waits for its result.
  MailResult sendOne(const MailMessage& m) {
    // Stays as it is if the callback never runs, so a send without an answer shows up as "no
    // answer".
    MailResult result{1, QStringLiteral("no answer")};
    bool done = false;
    sender.send(m, [&](const MailResult& r) {
      result = r;
      done = true;
    });
    // Up to 300 waits of 50 ms, 15 seconds in all, longer than the fixture's connect timeout of
    // 10. qWait runs the event loop, without which the sender could not get on.
    for (int i = 0; i < 300 && !done; ++i) QTest::qWait(50);
    return result;
  }
  void waitIdle() {
    // The spy sees only signals emitted after this point, so this has to be called while the queue
    // still has work.
    QSignalSpy idle(&queue, &MailQueue::idle);
    ASSERT_TRUE(idle.wait(30000));
  }
  // One body line starts with a dot, which SMTP needs doubled on the wire because a lone dot ends
  // the message; the receiver has to get it back as a single one.
  static MailMessage Message(const char* subject = "VP8XX on 20M in CW @ 2025-06-15 1200Z") {
    return {QString::fromLatin1(subject), QStringLiteral("Frequency: 14,025.0\r\n.leading dot\r\nDXCC entity: South Georgia\r\n"),
            QStringLiteral("op@example.org"), QStringLiteral("harnwick@example.org")};
  }
};

// Three passes: upgraded to TLS, TLS from the start, and plain without a login. Each has its own
// peer, and a path made from the mode keeps their files apart.
TEST_F(MailTest, AMessageArrivesOverEachKindOfConnection) {
  struct Case {
    SmtpPeer::Mode mode;
    SmtpSettings::Security security;
    bool login;
    const char* seen;  // the server's first notes
  } cases[] = {
      {SmtpPeer::Mode::StartTls, SmtpSettings::Security::StartTls, true, "STARTTLS"},
      {SmtpPeer::Mode::Implicit, SmtpSettings::Security::Implicit, true, "AUTH"},
      {SmtpPeer::Mode::Plain, SmtpSettings::Security::None, false, ""},
  };
  for (const Case& c : cases) {
    SmtpPeer peer(folder() + QStringLiteral("/%1").arg(int(c.mode)), c.mode, c.login ? QStringLiteral("op") : QString(),
                  QStringLiteral("s3cret"));
    ASSERT_GT(peer.port(), 0);
    settings.port = peer.port();
    settings.security = c.security;
    settings.authenticate = c.login;
    settings.user = QStringLiteral("op");
    settings.password = QStringLiteral("s3cret");
    // The peer's certificate has to be named as trusted, or the TLS handshake fails, as a later
    // test shows by clearing this.
    settings.caFile = peer.certificate();
    // The subject carries a line break on purpose. It has to be removed, which leaves "CWBcc:"
    // inside the subject and no header line of its own.
    const MailResult r = sendOne(Message("VP8XX on 20M in CW\r\nBcc: victim@example.org"));
    ASSERT_TRUE(r.sent()) << r.text.toStdString();
    const QString mail = peer.message(1);
    EXPECT_TRUE(mail.contains(QStringLiteral("Subject: VP8XX on 20M in CWBcc: victim@example.org\r\n"))) << mail.toStdString();
    EXPECT_FALSE(mail.contains(QStringLiteral("\nBcc:")));
    EXPECT_TRUE(mail.contains(QStringLiteral("To: op@example.org\r\n")));
    EXPECT_TRUE(mail.contains(QStringLiteral("From: harnwick@example.org\r\n")));
    EXPECT_TRUE(mail.contains(QStringLiteral("\r\n\r\nFrequency: 14,025.0\r\n.leading dot\r\nDXCC entity: South Georgia\r\n")));
    // Sender first, then recipients: the address in the subject has not become a second recipient.
    EXPECT_EQ(peer.envelope(1), (QStringList{"harnwick@example.org", "op@example.org"}));
    const QStringList seen = peer.commands();
    if (c.login) {
      ASSERT_FALSE(seen.isEmpty());
      EXPECT_TRUE(seen.first().startsWith(QLatin1String(c.seen))) << seen.join(QLatin1Char(';')).toStdString();
      // The last note ends in "tls", so the login went over the encrypted connection.
      EXPECT_TRUE(seen.last().endsWith(QLatin1String(" tls"))) << seen.join(QLatin1Char(';')).toStdString();
    } else {
      EXPECT_TRUE(seen.isEmpty());
    }
  }
  // Checked after all three passes, two of which logged in with this password.
  EXPECT_FALSE(log().contains(QStringLiteral("s3cret")));
}

// The first send has to fail before anything is given away: the peer has noted no command and
// received no message. Once the option allows it, the same login goes through and is noted as
// "clear".
TEST_F(MailTest, ALoginIsNeverSentUnencryptedUnlessTheOperatorAllowedIt) {
  SmtpPeer peer(folder(), SmtpPeer::Mode::Plain, QStringLiteral("op"), QStringLiteral("s3cret"));
  ASSERT_GT(peer.port(), 0);
  settings.port = peer.port();
  settings.authenticate = true;
  settings.user = QStringLiteral("op");
  settings.password = QStringLiteral("s3cret");
  MailResult r = sendOne(Message());
  EXPECT_FALSE(r.sent());
  EXPECT_TRUE(r.text.contains(QStringLiteral("not sent without it"))) << r.text.toStdString();
  EXPECT_TRUE(peer.commands().isEmpty());
  EXPECT_EQ(peer.received(), 0);
  settings.allowLoginWithoutEncryption = true;
  r = sendOne(Message());
  EXPECT_TRUE(r.sent()) << r.text.toStdString();
  // Takes the last word of the first note; value(0) gives an empty text instead of failing when
  // there is none.
  EXPECT_EQ(peer.commands().value(0).section(QLatin1Char(' '), -1), QStringLiteral("clear"));
}

// Each kind of failure has its own number, so the same settings are changed step by step and sent
// again.
TEST_F(MailTest, ARefusedLoginAndADownServerAreToldByTheirNumbers) {
  SmtpPeer peer(folder(), SmtpPeer::Mode::StartTls, QStringLiteral("op"), QStringLiteral("right"));
  ASSERT_GT(peer.port(), 0);
  settings.port = peer.port();
  settings.security = SmtpSettings::Security::StartTls;
  settings.caFile = peer.certificate();
  settings.authenticate = true;
  settings.user = QStringLiteral("op");
  settings.password = QStringLiteral("wrong");
  EXPECT_EQ(sendOne(Message()).number, MailErrors::kLoginRefused);
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
  // Listening for a moment yields a free port, and closing it leaves nothing there. The number
  // must be read before close, after which serverPort returns 0.
  settings.port = closed.serverPort();
  closed.close();
  EXPECT_EQ(sendOne(Message()).number, MailErrors::kCannotConnect);
  // A server that takes the connection and never answers is told apart from one that is not there.
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  settings.port = silent.serverPort();
  // Kept short because this send has to run into the timeout.
  settings.connectTimeoutSeconds = 1;
  EXPECT_EQ(sendOne(Message()).number, MailErrors::kNoAnswer);
  // Longer than the 15 seconds sendOne waits, so the bad name has to be reported at once and not
  // through a timeout.
  settings.connectTimeoutSeconds = 60;
  settings.server = QStringLiteral("bad/host");
  EXPECT_EQ(sendOne(Message()).number, MailErrors::kBadServer);
  // An untrusted certificate is a failure too.
  settings.server = QStringLiteral("127.0.0.1");
  settings.port = peer.port();
  settings.caFile.clear();
  // The password is right this time, which leaves the certificate as the reason for the failure.
  settings.password = QStringLiteral("right");
  EXPECT_FALSE(sendOne(Message()).sent());
  EXPECT_EQ(peer.received(), 0);
}

// Two messages with two attempts each make four failed connections, but only two log lines and one
// signal that notification is off. The message already in the queue is still tried after the
// switch.
TEST_F(MailTest, TheQueueTriesEachMessageTwiceAndSwitchesNotificationOffAfterADoubleFailure) {
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
  settings.port = closed.serverPort();
  closed.close();
  option(OptionKeys::EmailEnabled, "1");
  // Both spies are set up before anything is queued, so no signal can slip by.
  QSignalSpy disabled(&queue, &MailQueue::notificationDisabled);
  QSignalSpy dropped(&queue, &MailQueue::dropped);
  queue.Initialize();
  QElapsedTimer t;
  t.start();
  queue.EnqueueEmail(QStringLiteral("one"), QStringLiteral("body"), QStringLiteral(" op@example.org "), QStringLiteral("h@example.org"));
  queue.EnqueueEmail(QStringLiteral("two"), QStringLiteral("body"), QStringLiteral("op@example.org"), QStringLiteral("h@example.org"));
  EXPECT_LT(t.elapsed(), 100);  // queueing never waits for the server
  waitIdle();
  EXPECT_EQ(disabled.size(), 1);
  EXPECT_EQ(dropped.size(), 2);  // the second message was still tried
  EXPECT_EQ(queue.sentCount(), 0);
  EXPECT_EQ(queue.failedCount(), 2);
  EXPECT_EQ(Options::Text(OptionKeys::EmailEnabled), QStringLiteral("0"));
  EXPECT_EQ(log().count(QStringLiteral("message not sent after two attempts")), 2);
}

// A single failed attempt is no double failure: notification stays on and nothing is counted
// twice. The order holds as well, since the retried first message arrives before the second.
TEST_F(MailTest, AServerThatTakesTheSecondAttemptGetsTheMessageOnce) {
  SmtpPeer peer(folder(), SmtpPeer::Mode::Plain, {}, {}, 1);
  ASSERT_GT(peer.port(), 0);
  settings.port = peer.port();
  option(OptionKeys::EmailEnabled, "1");
  QSignalSpy disabled(&queue, &MailQueue::notificationDisabled);
  queue.Initialize();
  queue.EnqueueEmail(QStringLiteral("first"), QStringLiteral("a"), QStringLiteral("op@example.org"), QStringLiteral("h@example.org"));
  queue.EnqueueEmail(QStringLiteral("second"), QStringLiteral("b"), QStringLiteral("op@example.org"), QStringLiteral("h@example.org"));
  waitIdle();
  EXPECT_EQ(peer.received(), 2);
  EXPECT_TRUE(peer.message(1).contains(QStringLiteral("Subject: first")));
  EXPECT_TRUE(peer.message(2).contains(QStringLiteral("Subject: second")));
  EXPECT_EQ(queue.sentCount(), 2);
  EXPECT_TRUE(disabled.isEmpty());
  EXPECT_EQ(Options::Text(OptionKeys::EmailEnabled), QStringLiteral("1"));
}

// Answers every send at once with the next result of a list.
struct ScriptedTransport : MailTransport {
  // Notes the subject and keeps the callback, so a send stays under way until the test calls the
  // entry in pending.
  void send(const MailMessage& m, std::function<void(const MailResult&)> done) override {
    subjects << m.subject;
    pending.append(std::move(done));
  }
  QStringList subjects;
  QList<std::function<void(const MailResult&)>> pending;
};

// A burst of alarms keeps the newest: each new message on a full queue takes
// the place of the oldest still waiting, never of the one being sent, and the
// log tells it once, then counts.
TEST_F(MailTest, OnAFullQueueTheNewestMessageTakesThePlaceOfTheOldestWaiting) {
  ScriptedTransport t;
  MailQueue q(t);
  q.Initialize();
  QSignalSpy dropped(&q, &MailQueue::dropped);
  for (int i = 0; i < MailQueue::kSize; ++i)
    ASSERT_TRUE(q.EnqueueEmail(QString::number(i), {}, QStringLiteral("a@b"), QStringLiteral("c@d")));
  // False tells that an older message had to go; the new one is queued all the same. With "0" to
  // "63" waiting, "64" pushes out "0".
  EXPECT_FALSE(q.EnqueueEmail(QStringLiteral("64"), {}, QStringLiteral("a@b"), QStringLiteral("c@d")));
  ASSERT_EQ(dropped.size(), 1);
  EXPECT_EQ(dropped.first().at(0).toString(), QStringLiteral("0"));
  EXPECT_EQ(q.waiting(), MailQueue::kSize);
  // "1" is on its way; a tick during a send only postpones itself.
  q.DequeueEmail();
  // "1" goes first because "0" has already given way.
  ASSERT_EQ(t.subjects, QStringList{"1"});
  q.DequeueEmail();
  EXPECT_EQ(t.subjects.size(), 1);
  // 1,500 more while "1" is being sent: it goes on, the newest 64 wait.
  for (int i = 65; i < 1565; ++i) q.EnqueueEmail(QString::number(i), {}, QStringLiteral("a@b"), QStringLiteral("c@d"));
  // The one being sent counts too. With "1" on its way 63 wait, so "65" still fits and the other
  // 1,499 each push one out; together with "0" that makes 1,500 dropped, and "1501" to "1564" are
  // left.
  EXPECT_EQ(q.waiting(), MailQueue::kSize + 1);
  while (!t.pending.isEmpty()) t.pending.takeFirst()(MailResult{});
  // Each answer makes the queue send its next message, which adds a callback to pending, so the
  // loop above ends only when the queue is empty: "1" and the 64 behind it.
  EXPECT_EQ(q.sentCount(), MailQueue::kSize + 1);
  EXPECT_EQ(t.subjects.at(1), QStringLiteral("1501"));
  EXPECT_EQ(t.subjects.last(), QStringLiteral("1564"));
  EXPECT_EQ(dropped.size(), 1500);
  // A line is written at the 1st, 10th, 100th and 1000th drop, so 1,500 of them leave four lines.
  EXPECT_EQ(log().count(QStringLiteral("SendMailModule.EnqueueEmail")), 4) << log().toStdString();  // 1, 10, 100, 1000
  EXPECT_TRUE(log().contains(QStringLiteral("the oldest waiting, 0, gave way to 64; later ones are counted")));
  EXPECT_TRUE(log().contains(QStringLiteral("1000 messages gave way to newer ones in a full queue")));
  EXPECT_FALSE(log().contains(QStringLiteral("program error")));
}

}  // namespace
