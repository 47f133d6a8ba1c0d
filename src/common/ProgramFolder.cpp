#include "common/ProgramFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace Common {

QString ResolveProgramFolder(const QString& productName) {
  const QString home = qEnvironmentVariable((productName.toUpper() + QStringLiteral("_HOME")).toLatin1().constData());
  if (!home.isEmpty()) return QDir::cleanPath(home);
  QString data = qEnvironmentVariable("XDG_DATA_HOME");
  if (data.isEmpty()) data = QDir::homePath() + QStringLiteral("/.local/share");
  return QDir::cleanPath(data + QLatin1Char('/') + productName);
}

QString ShareFolder() {
  const QString env = qEnvironmentVariable("HARNWICK_SHARE");
  return env.isEmpty() ? QStringLiteral(HARNWICK_SHARE_DIR) : env;
}

bool PrepareProgramFolder(const QString& folder, QString* error) {
  if (!QDir().mkpath(folder)) {
    if (error) *error = QStringLiteral("cannot create the program folder ") + folder;
    return false;
  }
  const QDir share(ShareFolder());
  if (!share.exists()) return true;
  QDirIterator it(share.path(), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString source = it.next();
    const QString target = folder + QLatin1Char('/') + share.relativeFilePath(source);
    if (QFileInfo::exists(target)) continue;
    QDir().mkpath(QFileInfo(target).path());
    QFile::copy(source, target);
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  }
  return true;
}

}  // namespace Common
