/*
 * Makes and checks the values with which each end of a link shows that it holds the shared token.
 * A side draws a nonce, checks the form of the other's, computes the proof it expects and hands
 * that to SameProof with the one received.
 */
#include "bridgelink/BridgeLinkHandshake.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace BridgeLinkHandshake {
namespace {

// Brindle's nonce comes first whichever side proves; swapped arguments give another proof. The
// line breaks keep label and nonces apart, since neither contains one.
QString proof(const char* label, const QString& token, const QString& brindleNonce, const QString& harnwickNonce) {
  QMessageAuthenticationCode mac(QCryptographicHash::Sha256, token.toUtf8());
  mac.addData(QByteArray(label) + '\n' + brindleNonce.toLatin1() + '\n' + harnwickNonce.toLatin1());
  return QString::fromLatin1(mac.result().toHex());
}

}  // namespace

// Eight words of 32 bits are 32 bytes, hence 64 digits, in the lower case that IsNonce insists on.
QString NewNonce() {
  quint32 words[8];
  QRandomGenerator::system()->fillRange(words);
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
}

bool IsNonce(const QString& text) {
  if (text.size() != 64) return false;
  for (const QChar c : text)
    if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')))) return false;
  return true;
}

QString HarnwickProof(const QString& token, const QString& brindleNonce, const QString& harnwickNonce) {
  return proof("harnwick", token, brindleNonce, harnwickNonce);
}

QString BrindleProof(const QString& token, const QString& brindleNonce, const QString& harnwickNonce) {
  return proof("brindle", token, brindleNonce, harnwickNonce);
}

bool SameProof(const QString& expected, const QString& given) {
  // An empty expected proof matches nothing, not even another empty text.
  if (expected.isEmpty() || expected.size() != given.size()) return false;
  char16_t difference = 0;
  // Differences are gathered without leaving early: 'a' against 'b' sets the value 3, and no later
  // pair can clear it.
  for (qsizetype i = 0; i < expected.size(); ++i) difference |= expected[i].unicode() ^ given[i].unicode();
  return difference == 0;
}

}  // namespace BridgeLinkHandshake
