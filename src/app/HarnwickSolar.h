#pragma once

#include "propagation/SolarData.h"
#include "propagation/WWVReports.h"

#include <QObject>

class ClusterSources;
class SpotServices;
struct SolarReport;
namespace SpotDatabaseUI {
class MainWindow;
}
namespace SuiteLink {
class DDEClient;
}

// Solar data in the running program: the spot sources' WWV announcements and
// listing rows reach the main window's propagation panel, the 31-day history
// and its file, the storm announcement and the propagation application.
class HarnwickSolar : public QObject {
  Q_OBJECT
 public:
  HarnwickSolar(SpotDatabaseUI::MainWindow& window, ClusterSources& sources, SpotServices& services,
                SuiteLink::DDEClient& client);

  // Start-up, before the spot sources: the stored report and the history file.
  void Initialize();
  // The first clock tick of each UTC hour, and shutdown.
  void SaveSolarData() { solar_.SaveSolarData(); }

  Propagation::SolarData& Solar() { return solar_; }
  Propagation::WWVReports& Reports() { return reports_; }

  // One report from a spot source, already found reasonable by it.
  void HandleReport(const SolarReport& report);

 private:
  void show(const QString& sfi, const QString& a, const QString& k, const QString& caption);

  SpotDatabaseUI::MainWindow& window_;
  Propagation::SolarData solar_;
  Propagation::WWVReports reports_;
};
