/*
 * Works out where the program folder lies and makes it ready for use. PrepareProgramFolder creates
 * the folder, proves by trial that it can be written, and only then copies in what is missing from
 * ShareFolder. The first failure ends the work with its reason, and files copied before it stay.
 */
#include "common/ProgramFolder.h"

#include "common/ErrorLog.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace Common {

QString ResolveProgramFolder(const QString& productName) {
  // A product named "Demo" is looked up under DEMO_HOME; a variable set to empty text counts as
  // unset.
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

namespace {

// Whether a file can be made in the folder (it is removed again at once).
bool canCreateIn(const QString& folder) {
  // Qt replaces the XXXXXX with a unique name, so the trial cannot hit an existing file.
  QTemporaryFile probe(folder + QStringLiteral("/.write-test-XXXXXX"));
  return probe.open();
}

// What of the folder cannot be written, where; empty when all of it can.
QString unwritable(const QString& folder) {
  if (!canCreateIn(folder)) return QStringLiteral("cannot write in the program folder ") + folder;
  QString logName = Program().logFileName;
  if (logName.isEmpty()) logName = QStringLiteral("ErrorLog.txt");
  QFile log(folder + QLatin1Char('/') + logName);
  // Append keeps the log's present content during the trial. A log that does not exist yet is
  // passed over, as the folder has just proved writable.
  if (log.exists() && !log.open(QIODevice::WriteOnly | QIODevice::Append))
    return QStringLiteral("cannot write the error log ") + log.fileName();
  const QString databases = folder + QStringLiteral("/Databases");
  // mkpath also succeeds for a folder that is already there, so that folder still needs its own
  // trial.
  if (!QDir().mkpath(databases) || !canCreateIn(databases))
    return QStringLiteral("cannot write in the databases folder ") + databases;
  return {};
}

}  // namespace

bool PrepareProgramFolder(const QString& folder, QString* error) {
  const auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (!QDir().mkpath(folder)) return fail(QStringLiteral("cannot create the program folder ") + folder);
  if (const QString why = unwritable(folder); !why.isEmpty()) return fail(why);
  const QDir share(ShareFolder());
  // Without a share folder there is nothing to copy, which counts as success.
  if (!share.exists()) return true;
  QDirIterator it(share.path(), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString source = it.next();
    const QString target = folder + QLatin1Char('/') + share.relativeFilePath(source);
    // A file already in place is never overwritten, so changes made to it outlast the next start.
    if (QFileInfo::exists(target)) continue;
    QDir().mkpath(QFileInfo(target).path());
    if (!QFile::copy(source, target)) return fail(QStringLiteral("cannot copy ") + source + QStringLiteral(" to ") + target);
    // The copy takes over the source's permissions; a read-only shipped file would otherwise stay
    // read-only for its owner.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  }
  return true;
}

}  // namespace Common
