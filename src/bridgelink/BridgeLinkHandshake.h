#pragma once

#include <QString>

// How the two ends of the bridge link prove to each other that they hold
// this run's token, without either sending it:
//   Brindle  -> "hnwhello"     its nonce
//   Harnwick -> "hnwchallenge" its nonce and its proof over both nonces
//   Brindle  -> "hnwproof"     its proof over both nonces, once Harnwick's holds
//   Harnwick -> "hnwwelcome"   the link is up
// A proof is HMAC-SHA256 keyed with the token, over a label naming the side
// that proves and the two nonces, so neither side's proof can be replayed as
// the other's, nor an old one in a new connection.
namespace BridgeLinkHandshake {

// A fresh random nonce, 64 hexadecimal digits.
QString NewNonce();
bool IsNonce(const QString& text);
QString HarnwickProof(const QString& token, const QString& brindleNonce, const QString& harnwickNonce);
QString BrindleProof(const QString& token, const QString& brindleNonce, const QString& harnwickNonce);
// Compares in a time that does not depend on where the texts differ.
bool SameProof(const QString& expected, const QString& given);

}  // namespace BridgeLinkHandshake
