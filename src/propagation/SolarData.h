#pragma once

#include "propagation/SolarHistory.h"

#include <QObject>
#include <QString>
#include <QTimer>

// The solar history of the running program: the 31-day table, its file in the
// program folder (seeded once from the propagation application's copy), and
// the save a minute after each change.
namespace Propagation {

class SolarData : public QObject {
  Q_OBJECT
 public:
  static constexpr int kSaveDelayMs = 60000;

  // `programFolder` holds SolarHistory.txt; its parent folder holds the
  // propagation application's folder `siblingFolderName`.
  SolarData(QString programFolder, QString siblingFolderName, QObject* parent = nullptr);

  // The file's path set, the file seeded when missing, and loaded relative to `today`.
  void LoadSolarData(QDate today);
  // Reads `path` into the table; a missing file is created empty.
  void LoadSolarHistory(const QString& path, QDate today);
  // Writes the table; false (with a log line) when the file cannot be written whole.
  bool SaveSolarData();

  // Merges one report; on a change the table is redrawn and a save is armed.
  bool NewSolarData(QDate solarDate, int updateHour, int flux, int a, int k, QDate today);

  const SolarHistory& history() const { return history_; }
  QString fileName() const { return fileName_; }
  bool savePending() const { return saveTimer_.isActive(); }
  void SetSaveDelay(int ms) { saveTimer_.setInterval(ms); }

 Q_SIGNALS:
  void historyChanged();

 private:
  QString folder_;
  QString siblingFolder_;
  QString fileName_;
  SolarHistory history_;
  QTimer saveTimer_;
};

}  // namespace Propagation
