/*
 * Ties the solar table in memory to its text file: loading fills the table, an accepted report
 * changes it and arms a single-shot timer, and the timer writes it back. LoadSolarData has to run
 * before a save can succeed, because it sets the path that SaveSolarData needs. Listeners hear
 * through historyChanged of a file that was read and of each accepted report.
 */
#include "propagation/SolarData.h"

#include "common/ErrorLog.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>

namespace Propagation {

namespace {
const QString kFileName = QStringLiteral("SolarHistory.txt");
}

SolarData::SolarData(QString programFolder, QString siblingFolderName, QObject* parent)
    : QObject(parent),
      folder_(std::move(programFolder)),
      siblingFolder_(std::move(siblingFolderName)),
      history_(QDate::currentDate()) {
  saveTimer_.setSingleShot(true);
  saveTimer_.setInterval(kSaveDelayMs);
  connect(&saveTimer_, &QTimer::timeout, this, [this] { SaveSolarData(); });
}

void SolarData::LoadSolarData(QDate today) {
  fileName_ = QDir(folder_).filePath(kFileName);
  if (!QFile::exists(fileName_)) {
    // With a program folder X/Prog and a sibling name Y, the seed is X/Y/SolarHistory.txt. A
    // failed copy is only logged and loading goes on.
    const QString seed = QDir(QDir(folder_).absoluteFilePath(QStringLiteral(".."))).filePath(siblingFolder_ + '/' + kFileName);
    if (QFile::exists(seed) && !QFile::copy(seed, fileName_))
      Common::DebugLog(QStringLiteral("DXSolarModule.LoadSolarData: could not copy ") + seed);
  }
  LoadSolarHistory(fileName_, today);
}

void SolarData::LoadSolarHistory(const QString& path, QDate today) {
  // Loading empty text clears the table and sets its reference day, so both early returns below
  // leave an empty table and not the previous one. They emit no signal.
  history_.Load(QString(), today);
  QFile file(path);
  if (!file.exists()) {
    Common::DebugLog(QStringLiteral("DXSolarModule.LoadSolarHistory: SolarFilename does not exist; creating it"));
    if (!file.open(QIODevice::WriteOnly))
      Common::WriteErrorLog(QStringLiteral("DXSolarModule.LoadSolarHistory, pathname = ") + path + QStringLiteral(": ") + file.errorString());
    return;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    Common::WriteErrorLog(QStringLiteral("DXSolarModule.LoadSolarHistory, pathname = ") + path + QStringLiteral(": ") + file.errorString());
    return;
  }
  history_.Load(QString::fromLatin1(file.readAll()), today);
  Q_EMIT historyChanged();
}

bool SolarData::SaveSolarData() {
  // A direct call cancels the pending timed save, since this write covers it. A failed write does
  // not re-arm the timer; the data then waits for the next accepted report or call.
  saveTimer_.stop();
  if (fileName_.isEmpty()) return false;
  WholeFile::Failure failure;
  if (!WholeFile::Write(fileName_, history_.Save().toLatin1(), &failure)) {
    Common::WriteErrorLog(QStringLiteral("DXSolarModule.SaveSolarData: ") + fileName_ + QStringLiteral(": ") + failure.reason);
    return false;
  }
  return true;
}

bool SolarData::NewSolarData(QDate solarDate, int updateHour, int flux, int a, int k, QDate today) {
  Common::DebugLog(QStringLiteral("DXSolarModule.NewSolarData: %1 %2 %3 %4 %5")
                       .arg(solarDate.toString(Qt::ISODate)).arg(updateHour).arg(flux).arg(a).arg(k));
  if (!history_.NewSolarData(solarDate, updateHour, flux, a, k, today)) return false;
  Q_EMIT historyChanged();
  // A timer that is already running is left alone, so a stream of reports cannot keep postponing
  // the save: with the default delay, changes at 0 s and 40 s are both written at 60 s.
  if (!saveTimer_.isActive()) saveTimer_.start();
  Common::DebugLog(QStringLiteral("DXSolarModule.NewSolarData complete"));
  return true;
}

}  // namespace Propagation
