/*
 * Makes and reads back the secret that both ends of the bridge link compare; Create and Read meet
 * only through the file, so both must be given the same path.
 */
#include "bridgelink/BridgeLinkToken.h"

#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace BridgeLinkToken {

QString DefaultPath(const QString& fallbackFolder) {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = fallbackFolder;
  return QDir(folder).filePath(QStringLiteral("harnwick-bridge.token"));
}

QString Create(const QString& path, QString* error) {
  // Eight 32-bit words give 32 random bytes, so the token is 64 hex digits, well within the 256
  // bytes Read takes.
  quint32 words[8];
  QRandomGenerator::system()->fillRange(words);
  const QString token = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
  WholeFile::Failure failure;
  if (!WholeFile::Write(path, token.toLatin1(), &failure, WholeFile::Access::OwnerOnly)) {
    if (error) *error = failure.reason;
    return {};
  }
  return token;
}

QString Read(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromLatin1(file.read(256)).trimmed();
}

}  // namespace BridgeLinkToken
