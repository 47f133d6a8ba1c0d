#pragma once

#include "bridgelink/BridgeLinkHandshake.h"
#include "bridgelink/TCPCommon.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <memory>

// Harnwick's side of the bridge link's handshake on a listener of the test's
// own, which then takes everything and answers nothing; each connection
// welcomed is handed to `linked`, for the test to send what it likes.
inline void AnswerHandshakes(QTcpServer& server, const QString& token, std::function<void(QTcpSocket*)> linked = {}) {
  QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, token, linked] {
    while (QTcpSocket* s = server.nextPendingConnection()) {
      auto cutter = std::make_shared<TCPCommon::FrameCutter>();
      const QString harnwickNonce = BridgeLinkHandshake::NewNonce();
      QObject::connect(s, &QTcpSocket::readyRead, s, [s, cutter, harnwickNonce, token, linked] {
        for (const TCPCommon::ParsedMessage& m : cutter->Feed(s->readAll())) {
          if (m.Command == QLatin1String("hnwhello")) {
            s->write(TCPCommon::ComposeFrame(
                QStringLiteral("hnwchallenge"),
                TCPCommon::ComposeFields({{QStringLiteral("nonce"), harnwickNonce},
                                          {QStringLiteral("proof"), BridgeLinkHandshake::HarnwickProof(token, m.Parameters, harnwickNonce)}})));
          } else if (m.Command == QLatin1String("hnwproof")) {
            s->write(TCPCommon::ComposeFrame(QStringLiteral("hnwwelcome"), {}));
            if (linked) linked(s);
          }
        }
      });
    }
  });
}
