/*
 * Runs both ends of the bridge link in one process, over TCP connections on the local host. The
 * server is given a new token, the client reads the same token from a file, and after a handshake
 * that proves it, spots, client changes, lookups and QSOs go one way and colours come back. Tests
 * watch signals with QSignalSpy while qWaitFor keeps the event loop turning, since both ends
 * depend on it. Some tests close the server and put a plain QTcpServer on its port, to see what
 * the client does with a peer that stays silent or cannot prove the token. A QSO that cannot be
 * handed over ends in the unlogged file, which the tests read back.
 */
#include "HarnwickHandshake.h"

#include "bridge/BridgeLinkClient.h"
#include "bridgelink/BridgeLinkHandshake.h"
#include "bridgelink/BridgeLinkServer.h"
#include "bridgelink/BridgeLinkToken.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString oneSpot() {
  BridgeSpot s;
  s.callsign = QStringLiteral("K1ABC");
  return SpotParameters(s);
}

class BridgeLink : public ::testing::Test {
 protected:
  void SetUp() override {
    tokenPath_ = dir_.filePath(QStringLiteral("token"));
    token_ = BridgeLinkToken::Create(tokenPath_);
    ASSERT_FALSE(token_.isEmpty());
    server_ = std::make_unique<BridgeLinkServer>(token_);
    // The process ID spreads the starting port, so test processes running side by side seldom try
    // the same one first. With process ID 1234 the search starts at 52100 + 234 = 52334 and goes
    // on to 52341. If no port can be had, base_ stays 0 and the assertion below stops the test.
    for (quint16 base = 52100 + quint16(QCoreApplication::applicationPid() % 500); base < 62000; base += 7) {
      if (server_->Listen(base, nullptr)) {
        base_ = base;
        break;
      }
    }
    ASSERT_NE(base_, 0);
  }
  BridgeLinkClient::Options clientOptions() const {
    return {base_, tokenPath_, dir_.filePath(QStringLiteral("Databases/UnloggedQSOs.adi")), 30000};
  }
  // A started client, linked and authenticated.
  std::unique_ptr<BridgeLinkClient> linkedClient(BridgeLinkClient::Options o) {
    auto client = std::make_unique<BridgeLinkClient>(o);
    // The spy has to exist before Start(), or the first status could pass unseen. That report
    // reaches the server after the handshake, so waiting for it means the link is ready for use. A
    // failed wait is recorded but the client is still returned.
    QSignalSpy status(server_.get(), &BridgeLinkServer::statusReported);
    client->Start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return status.size() == 1; }, 3000));
    return client;
  }
  // A client linked in place of Harnwick's server to one that takes everything and never acknowledges.
  std::unique_ptr<BridgeLinkClient> clientOfASilentServer(QTcpServer& silent, int logWaitMs) {
    // The real server has to give up its port first, because the client looks for its peer at the
    // base port plus 3. The result is null when the port cannot be taken or the link does not come
    // up, so callers assert on it before using it.
    server_->Close();
    if (!silent.listen(QHostAddress::LocalHost, quint16(base_ + 3))) return nullptr;
    AnswerHandshakes(silent, token_);
    BridgeLinkClient::Options o = clientOptions();
    o.logWaitMs = logWaitMs;
    auto client = std::make_unique<BridgeLinkClient>(o);
    QSignalSpy up(client.get(), &BridgeLinkClient::linkUp);
    client->Start();
    return QTest::qWaitFor([&] { return up.size() == 1; }, 3000) ? std::move(client) : nullptr;
  }
  QString unlogged() const {
    QFile f(dir_.filePath(QStringLiteral("Databases/UnloggedQSOs.adi")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  QTemporaryDir dir_;
  QString tokenPath_, token_;
  quint16 base_ = 0;
  std::unique_ptr<BridgeLinkServer> server_;
};

TEST_F(BridgeLink, TheTokenFileIsTheUsersAlone) {
  EXPECT_EQ(QFile::permissions(tokenPath_) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
            QFile::Permissions());
  EXPECT_EQ(BridgeLinkToken::Read(tokenPath_), token_);
  EXPECT_EQ(token_.size(), 64);
  EXPECT_NE(BridgeLinkToken::Create(dir_.filePath(QStringLiteral("other"))), token_);
}

TEST_F(BridgeLink, OnlyAClientCarryingThisRunsTokenIsServed) {
  QSignalSpy refused(server_.get(), &BridgeLinkServer::peerRefused);
  QSignalSpy spots(server_.get(), &BridgeLinkServer::spotReceived);
  struct Intruder {
    const char* name;
    QByteArray firstFrames;
  };
  const QString nonce = BridgeLinkHandshake::NewNonce();
  // Each entry breaks the handshake at a different point: the bare token as a greeting, no
  // greeting, no proof, a random proof, and a proof made with the real token but by HarnwickProof.
  // The last shows that the server does not take its own kind of proof from a client.
  const std::vector<Intruder> intruders = {
      {"the token itself, as once", TCPCommon::ComposeFrame(QStringLiteral("hnwhello"), token_)},
      {"no greeting", TCPCommon::ComposeFrame(QStringLiteral("hnwspot"), oneSpot())},
      {"a greeting and no proof", TCPCommon::ComposeFrame(QStringLiteral("hnwhello"), nonce)},
      {"a wrong proof", TCPCommon::ComposeFrame(QStringLiteral("hnwhello"), nonce) +
                            TCPCommon::ComposeFrame(QStringLiteral("hnwproof"), BridgeLinkHandshake::NewNonce())},
      {"Harnwick's proof sent back", TCPCommon::ComposeFrame(QStringLiteral("hnwhello"), nonce) +
                                         TCPCommon::ComposeFrame(QStringLiteral("hnwproof"),
                                                                 BridgeLinkHandshake::HarnwickProof(token_, nonce, nonce))},
  };
  for (const Intruder& i : intruders) {
    QTcpSocket raw;
    raw.connectToHost(QHostAddress::LocalHost, server_->Port());
    ASSERT_TRUE(raw.waitForConnected(3000)) << i.name;
    // A spot follows the opening frames at once. The count of zero spots at the end therefore
    // shows that nothing sent behind a failed handshake is acted on.
    raw.write(i.firstFrames + TCPCommon::ComposeFrame(QStringLiteral("hnwspot"), oneSpot()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return raw.state() == QAbstractSocket::UnconnectedState; }, 6000)) << i.name;
  }
  EXPECT_EQ(refused.size(), int(intruders.size()));
  EXPECT_EQ(spots.size(), 0);
  // Brindle with the token gets through afterwards.
  auto client = linkedClient(clientOptions());
  EXPECT_TRUE(server_->Connected());
}

TEST_F(BridgeLink, SpotsAndClientChangesArriveWholeAndColoursGoBackByBand) {
  auto client = linkedClient(clientOptions());
  QSignalSpy spots(server_.get(), &BridgeLinkServer::spotReceived);
  QSignalSpy frequency(server_.get(), &BridgeLinkServer::clientFrequencyChanged);
  QSignalSpy colours(client.get(), &BridgeLinkClient::colourReceived);
  // The notes hold text that looks like the link's own tags, including an end marker. They come
  // through unchanged only if fields are cut by their stated lengths and not by searching for the
  // next tag.
  BridgeSpot s{QStringLiteral("N1CALL"), QStringLiteral("14075.2"), QStringLiteral("1234Z"), QStringLiteral("2026-12-15"),
               QStringLiteral("N3CALL"), QStringLiteral("20M"),     QStringLiteral("FT8"),   QStringLiteral("odd <EOM:3>EOM <x:2> text"),
               -8};
  client->InitializeClients();
  client->CreateClient(2, 1);
  client->PopulateClient(2, QStringLiteral("20M"), QStringLiteral("FT8"), 14074000);
  client->SetClientMyCall(2, QStringLiteral("N3CALL"));
  // The spot is sent last on purpose. The link is one ordered connection, so once the spot has
  // arrived, the client changes sent before it can be checked without another wait. The frequency
  // given as 14074000 is then held as 14074.0.
  client->SendSpot(s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return spots.size() == 1; }, 3000));
  const BridgeSpot got = spots[0][0].value<BridgeSpot>();
  EXPECT_EQ(got.notes, s.notes);
  EXPECT_EQ(got.callsign, s.callsign);
  EXPECT_EQ(got.snr, -8);
  EXPECT_TRUE(server_->Clients()[2].Valid);
  EXPECT_EQ(server_->Clients()[2].MyCall, QStringLiteral("N3CALL"));
  EXPECT_DOUBLE_EQ(server_->Clients()[2].DecodeFreq, 14074.0);
  EXPECT_EQ(frequency.size(), 1);
  // Colours are routed by band, without regard to case: "20m" finds client 2, which was populated
  // with "20M". No client is on 40M, so the second call must deliver nothing; the extra 50 ms
  // below gives a wrongly sent one time to show up.
  server_->SendCallsignColours(QStringLiteral("K1ABC"), QStringLiteral("20m"), QString(), 255, 0xFFFFFF);
  server_->SendCallsignColours(QStringLiteral("K2ABC"), QStringLiteral("40M"), QString(), 255, 0xFFFFFF);
  ASSERT_TRUE(QTest::qWaitFor([&] { return colours.size() == 1; }, 3000));
  QTest::qWait(50);
  ASSERT_EQ(colours.size(), 1);
  EXPECT_EQ(colours[0][0].toInt(), 2);
  EXPECT_EQ(colours[0][1].toString(), QStringLiteral("K1ABC"));
  EXPECT_EQ(colours[0][2].toInt(), 255);
}

TEST_F(BridgeLink, ARequestIsHandedOnOnceHoweverOftenItIsRepeated) {
  auto client = linkedClient(clientOptions());
  QSignalSpy lookups(server_.get(), &BridgeLinkServer::lookupRequested);
  QSignalSpy clears(server_.get(), &BridgeLinkServer::logFilterClearRequested);
  client->AsyncPrefixLookup(QStringLiteral("K1ABC"), QStringLiteral("K1"), QStringLiteral("FN42"), false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return lookups.size() == 1; }, 3000));
  QTest::qWait(1300);  // past the first repeat: the acknowledgement stopped it, or the copy was recognised
  EXPECT_EQ(lookups.size(), 1);
  EXPECT_EQ(lookups[0][1].toString(), QStringLiteral("K1ABC"));
  EXPECT_EQ(lookups[0][3].toString(), QStringLiteral("FN42"));
  // The same station asked again is a new request.
  client->AsyncPrefixLookup(QStringLiteral("K1ABC"), QStringLiteral("K1"), QStringLiteral("FN42"), false);
  client->ClearLogFilter();
  ASSERT_TRUE(QTest::qWaitFor([&] { return lookups.size() == 2 && clears.size() == 1; }, 3000));
}

TEST_F(BridgeLink, QSOsLoggedInQuickSuccessionAreEachLoggedOnceInOrder) {
  auto client = linkedClient(clientOptions());
  QSignalSpy logged(server_.get(), &BridgeLinkServer::qsoToLog);
  const QString first = QStringLiteral("<call:5>K1ABC<eor>"), second = QStringLiteral("<call:5>K2ABC<eor>");
  client->SendLogNewQSO(first);
  client->SendLogNewQSO(second);  // arrives before the first is acknowledged
  ASSERT_TRUE(QTest::qWaitFor([&] { return logged.size() == 2; }, 3000));
  EXPECT_EQ(logged[0][0].toString(), first);
  EXPECT_EQ(logged[1][0].toString(), second);
  // The server signals a QSO before its acknowledgement can have travelled back to the client, so
  // the queue gets a wait of its own. The empty file then shows that a QSO handed over is not also
  // written there.
  EXPECT_TRUE(QTest::qWaitFor([&] { return client->QueuedQSOs() == 0; }, 3000));
  EXPECT_TRUE(unlogged().isEmpty());
}

TEST_F(BridgeLink, AQSONotHandedOverIsAppendedToTheUnloggedFile) {
  // Not connected: the QSO goes to the file at once, with its own header when the file is new.
  BridgeLinkClient offline(clientOptions());
  QSignalSpy notices(&offline, &BridgeLinkClient::notice);
  offline.SendLogNewQSO(QStringLiteral("<adif_ver:5>3.1.0<EOH>\n<call:5>K1ABC<eor>"));
  offline.SendLogNewQSO(QStringLiteral("<call:5>K2ABC<eor>"));
  // The header that came with the first QSO opens the file, and the second QSO is appended without
  // another. The header and each record end in two CR LF pairs, whatever line break stood between
  // them in the text passed in.
  EXPECT_EQ(unlogged(), QStringLiteral("<adif_ver:5>3.1.0<EOH>\r\n\r\n<call:5>K1ABC<eor>\r\n\r\n<call:5>K2ABC<eor>\r\n\r\n"));
  EXPECT_EQ(notices.size(), 2);

  // Connected to a server that never acknowledges: after the wait.
  QFile::remove(dir_.filePath(QStringLiteral("Databases/UnloggedQSOs.adi")));
  QTcpServer silent;
  auto unanswered = clientOfASilentServer(silent, 100);
  ASSERT_TRUE(unanswered);
  BridgeLinkClient& client = *unanswered;
  QSignalSpy told(&client, &BridgeLinkClient::notice);
  client.SendLogNewQSO(QStringLiteral("<call:5>K3ABC<eor>"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !unlogged().isEmpty(); }, 3000));
  // A QSO without a header going into a new file gets this one. The 8 is the length of "Harnwick",
  // as ADIF puts the length of a value in its tag.
  EXPECT_EQ(unlogged(), QStringLiteral("<PROGRAMID:8>Harnwick<EOH>\r\n\r\n<call:5>K3ABC<eor>\r\n\r\n"));
  // The operator is told which program never confirmed, and where the QSO went.
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told[0][1].toString().startsWith(QStringLiteral("Unable to log QSO: no confirmation from Vantrell within ")))
      << told[0][1].toString().toStdString();
  EXPECT_TRUE(told[0][1].toString().endsWith(QStringLiteral("UnloggedQSOs.adi")));
}

TEST_F(BridgeLink, QSOsLoggedWhileHarnwickCompactsWaitForItAndNoneIsLost) {
  auto client = linkedClient(clientOptions());
  QSignalSpy logged(server_.get(), &BridgeLinkServer::qsoToLog);
  QSignalSpy notices(client.get(), &BridgeLinkClient::notice);
  const QString first = QStringLiteral("<call:5>K1ABC<eor>"), second = QStringLiteral("<call:5>K2ABC<eor>");
  client->SetCompactionStatus(true);
  client->SendLogNewQSO(first);
  client->SendLogNewQSO(second);
  QTest::qWait(300);
  EXPECT_TRUE(logged.isEmpty());
  ASSERT_EQ(notices.size(), 1);
  EXPECT_EQ(notices[0][0].toString(), QStringLiteral("Abort"));
  EXPECT_TRUE(notices[0][1].toString().contains(QStringLiteral("will be logged after compaction is complete")));
  client->SetCompactionStatus(false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return logged.size() == 2; }, 3000));
  EXPECT_EQ(logged[0][0].toString(), first);
  EXPECT_EQ(logged[1][0].toString(), second);
  EXPECT_TRUE(QTest::qWaitFor([&] { return client->QueuedQSOs() == 0; }, 3000));
  EXPECT_TRUE(unlogged().isEmpty());

  // The operator may give a held QSO up: it is kept in the file.
  client->SetCompactionStatus(true);
  client->SendLogNewQSO(QStringLiteral("<call:5>K3ABC<eor>"));
  // Aborting writes the held QSO to the file and empties the queue before the call returns, so no
  // wait is needed here. The file did not exist until now, which is why the default header comes
  // first.
  client->AbortLog();
  EXPECT_EQ(unlogged(), QStringLiteral("<PROGRAMID:8>Harnwick<EOH>\r\n\r\n<call:5>K3ABC<eor>\r\n\r\n"));
  EXPECT_TRUE(notices.last()[1].toString().startsWith(QStringLiteral("The attempt to log the QSO to Vantrell was aborted")));
  EXPECT_EQ(client->QueuedQSOs(), 0);
}

TEST_F(BridgeLink, TheWaitForAnAcknowledgementBeginsAfreshAfterACompaction) {
  QTcpServer silent;
  auto unanswered = clientOfASilentServer(silent, 400);
  ASSERT_TRUE(unanswered);
  BridgeLinkClient& client = *unanswered;
  // This QSO is sent before compaction begins, so its 400 ms wait for an acknowledgement has
  // already started. Compaction then lasts 900 ms, and had the wait run on, the QSO would be in
  // the file by then. It goes there when a full new wait has passed after compaction ends.
  client.SendLogNewQSO(QStringLiteral("<call:5>K4ABC<eor>"));
  client.SetCompactionStatus(true);
  QTest::qWait(900);  // well past the wait: a compaction holds the acknowledgement back
  EXPECT_TRUE(unlogged().isEmpty());
  EXPECT_EQ(client.QueuedQSOs(), 1);
  client.SetCompactionStatus(false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !unlogged().isEmpty(); }, 5000));
  EXPECT_TRUE(unlogged().contains(QStringLiteral("<call:5>K4ABC<eor>")));
}

TEST_F(BridgeLink, ALostLinkIsToldOnBothSidesAndBrindleConnectsAgain) {
  auto client = linkedClient(clientOptions());
  QSignalSpy lost(server_.get(), &BridgeLinkServer::linkLost);
  QSignalSpy down(client.get(), &BridgeLinkClient::linkDown);
  QSignalSpy status(server_.get(), &BridgeLinkServer::statusReported);
  server_->Close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return down.size() == 1; }, 3000));
  ASSERT_TRUE(server_->Listen(base_, nullptr));
  // Set while the link is down, so the client has to remember it and report it on reconnecting.
  // The status spy was made after the first link came up, which is why the first entry it holds
  // belongs to the reconnect.
  client->SetDecoderPresent(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return status.size() == 1; }, 5000));
  EXPECT_EQ(status[0][0].toInt(), 3);  // a reconnect reports the decoder state, not a start
  client->Stop();
  ASSERT_TRUE(QTest::qWaitFor([&] { return lost.size() == 1; }, 3000));
}

// With Harnwick stopped, whatever listens on its port learns nothing secret
// from Brindle and cannot command it.
TEST_F(BridgeLink, AFakeListenerGetsNoSecretAndIsNotObeyed) {
  server_->Close();
  QTcpServer fake;
  ASSERT_TRUE(fake.listen(QHostAddress::LocalHost, quint16(base_ + 3)));
  QByteArray heard;
  int connections = 0;
  QObject::connect(&fake, &QTcpServer::newConnection, [&] {
    while (QTcpSocket* s = fake.nextPendingConnection()) {
      ++connections;
      QObject::connect(s, &QTcpSocket::readyRead, [&heard, s] { heard += s->readAll(); });
      const QString client = TCPCommon::ComposeFields({{QStringLiteral("Client"), QStringLiteral("0")},
                                                       {QStringLiteral("ConfigurationName"), QStringLiteral("Other")}});
      // Both commands arrive before any proof, and the challenge after them carries a random value
      // where a proof made from the token belongs. The client must act on neither command and give
      // the connection up; its second connection shows that it did.
      s->write(TCPCommon::ComposeFrame(QStringLiteral("hnwswitchconfig"), client));
      s->write(TCPCommon::ComposeFrame(QStringLiteral("hnwcc"), client));
      s->write(TCPCommon::ComposeFrame(QStringLiteral("hnwchallenge"),
                                       TCPCommon::ComposeFields({{QStringLiteral("nonce"), BridgeLinkHandshake::NewNonce()},
                                                                 {QStringLiteral("proof"), BridgeLinkHandshake::NewNonce()}})));
    }
  });
  BridgeLinkClient client(clientOptions());
  QSignalSpy up(&client, &BridgeLinkClient::linkUp);
  QSignalSpy switched(&client, &BridgeLinkClient::switchRequested);
  QSignalSpy configured(&client, &BridgeLinkClient::configureRequested);
  client.Start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return connections >= 2; }, 10000)) << "Brindle tries again";
  client.Stop();
  EXPECT_EQ(up.size(), 0);
  EXPECT_EQ(switched.size(), 0);
  EXPECT_EQ(configured.size(), 0);
  EXPECT_FALSE(heard.contains(token_.toLatin1()));
  // Everything heard, over all connections, is cut into frames again. Each must be a greeting
  // carrying a nonce, so the client answered the bad challenge with no proof of its own.
  TCPCommon::FrameCutter cutter;
  for (const TCPCommon::ParsedMessage& m : cutter.Feed(heard)) {
    EXPECT_EQ(m.Command, QStringLiteral("hnwhello"));
    EXPECT_TRUE(BridgeLinkHandshake::IsNonce(m.Parameters));
  }
}

TEST_F(BridgeLink, SilentConnectionsDoNotKeepBrindleOut) {
  QSignalSpy refused(server_.get(), &BridgeLinkServer::peerRefused);
  std::vector<std::unique_ptr<QTcpSocket>> silent;
  // More connections are opened than the server keeps as candidates, so the places are full when
  // the real client comes. One of them sends a greeting and then stops, so the test covers a peer
  // that stalls halfway as well as those that say nothing.
  for (size_t i = 0; i < BridgeLinkServer::kMaxCandidates + 4; ++i) {
    silent.push_back(std::make_unique<QTcpSocket>());
    silent.back()->connectToHost(QHostAddress::LocalHost, server_->Port());
    ASSERT_TRUE(silent.back()->waitForConnected(3000));
  }
  silent.front()->write(TCPCommon::ComposeFrame(QStringLiteral("hnwhello"), BridgeLinkHandshake::NewNonce()));
  QTest::qWait(100);
  QElapsedTimer linking;
  linking.start();
  auto client = linkedClient(clientOptions());
  EXPECT_TRUE(server_->Connected());
  // Linking in less than the proof deadline shows that a place was found for the client without
  // waiting for a silent connection to run out of time.
  EXPECT_LT(linking.elapsed(), BridgeLinkServer::kProofWaitMs) << "Brindle waited for a silent connection's deadline";
  // The silent ones are all refused, by their deadlines or once Brindle is linked; Brindle stays.
  EXPECT_TRUE(QTest::qWaitFor([&] {
    for (const auto& s : silent)
      if (s->state() != QAbstractSocket::UnconnectedState) return false;
    return true;
  }, 3 * BridgeLinkServer::kProofWaitMs));
  // The count equals the number of silent connections, so each was refused once and the real
  // client was not among them.
  EXPECT_EQ(refused.size(), int(silent.size()));
  EXPECT_TRUE(server_->Connected());
  QSignalSpy spots(server_.get(), &BridgeLinkServer::spotReceived);
  BridgeSpot s;
  s.callsign = QStringLiteral("K1ABC");
  client->SendSpot(s);
  EXPECT_TRUE(QTest::qWaitFor([&] { return spots.size() == 1; }, 3000));
}

}  // namespace
