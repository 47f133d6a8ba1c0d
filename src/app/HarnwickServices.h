#pragma once

#include "services/Bandspread.h"
#include "services/ProcessSoundPlayer.h"
#include "services/OperatorLocation.h"
#include "app/HarnwickSuiteLink.h"
#include "app/RecordingChannels.h"

#include <memory>
#include "services/SpotServices.h"
#include "services/ui/StatsWindow.h"
#include "spotdb/StoreServices.h"

class HarnwickSuiteLink;
class OptionsModel;
namespace SpotDatabaseUI {
class MainWindow;
}

// The spot services in the running program: sounds on the default audio
// output, mail over SMTP, recording's alarms and counts delivered to them,
// the spot database module's start-up reaching their queues, the clock
// driving the spot rate and the DXpedition monitor, and the main window
// showing a storm and a switched-off e-mail notification.
class HarnwickServices {
 public:
  HarnwickServices(OptionsModel& options, SpotDatabaseUI::MainWindow& window);
  ~HarnwickServices();

  // After the options are loaded: the operator's location, the distance
  // unit in force and the process priority.
  void LoadOptions();

  // The suite link's transceiver controller, its items and the siblings' commands.
  void ConnectSuite(HarnwickSuiteLink& link);

  // Once a second, with the clock's UTC time.
  void Tick(double utc);

  SpotServices& Services() { return services_; }
  OperatorLocation& Location() { return location_; }
  Bandspread& BandspreadUpdates() { return bandspread_; }
  // Made when the suite link is given, whose transceiver controller its band buttons drive.
  StatsWindow* Statistics() { return stats_.get(); }

 private:
  class RecentSpotCount;
  class Station;
  void connectNeighbours();
  // The recent spot count intake paces its dequeue by, and the operator's station the reference data reads.
  void giveIntakeAndReference();
  void connectOptions(OptionsModel& options);

  OptionsModel& options_;

  SpotDatabaseUI::MainWindow& window_;
  ProcessSoundPlayer player_{ProcessSoundPlayer::HelperPath()};
  SpotServices services_;
  // What the spot database store's start-up, clearing and end ask of them.
  class ForStore : public StoreServices {
   public:
    explicit ForStore(SpotServices& services) : services_(services) {}
    void initializeSpotStatistics() override { services_.statistics().InitializeSpotStatistics(); }
    void finalizeSpotStatistics() override { services_.statistics().FinalizeSpotStatistics(); }
    void initializeMail() override { services_.mail().Initialize(); }
    void enqueueAnnouncement(const QString& path, bool onlyIfEnabled, bool marathonOnly) override;

   private:
    SpotServices& services_;
  };
  ForStore storeServices_;
  OperatorLocation location_;
  RecordingChannels channels_{services_, &location_};  // recording's alarms and counts, while these live
  Bandspread bandspread_;
  std::unique_ptr<TransceiverController> controller_;
  std::unique_ptr<HarnwickSuiteLink::ServiceCommands> commands_;
  std::unique_ptr<StatsWindow> stats_;
  HarnwickSuiteLink* link_ = nullptr;
  std::unique_ptr<RecentSpotCount> recent_;
  std::unique_ptr<Station> station_;
};
