#include "app/HarnwickServices.h"

#include "app/RecordingChannels.h"
#include "common/ErrorLog.h"
#include "common/Options.h"
#include "common/Settings.h"
#include "intake/IntakeHooks.h"
#include "mainwindow/MainWindowCaption.h"
#include "mainwindow/ui/MainWindow.h"
#include "services/DistanceUnit.h"
#include "services/ProcessPriority.h"
#include "spotdb/SpotDatabaseHooks.h"

#include <QFont>
#include <QWidget>

HarnwickServices::HarnwickServices(OptionsModel& options, SpotDatabaseUI::MainWindow& window)
    : options_(options), window_(window), services_(&player_) {
  // The unit the options are about to load is the one in force: loading it converts nothing.
  DistanceUnit::SetUnitInForce(Common::GetIntegerSetting(Common::Program().productName, QStringLiteral("General"),
                                                         QStringLiteral("DistanceUnit"), QStringLiteral("0")));
  RecordingChannels::Connect(services_, &location_);
  installModuleHooks();
  connectOptions(options);
  QObject::connect(&services_, &SpotServices::emailNotificationDisabled, [] {
    SpotDatabaseModule::SetEmailNotificationDisabled();
    SpotDatabaseModule::UpdateCaption();
  });
  QObject::connect(&services_.announcements(), &Announcements::stormShown, [this](bool storm) {
    if (QWidget* label = window_.control(QStringLiteral("AIndexLabel"))) {
      QFont f = label->font();
      f.setBold(storm);
      label->setFont(f);
      label->setStyleSheet(storm ? QStringLiteral("color: red;") : QString());
    }
  });
}

// What the spot database module's start-up, clearing and end ask of the services.
void HarnwickServices::installModuleHooks() {
  SpotDatabaseHooks::Services& svc = SpotDatabaseHooks::Svc();
  svc.initializeAnnounceQueue = [this] { services_.announcementQueue().Initialize(); };
  svc.sendMailInitialize = [this] { services_.mail().Initialize(); };
  svc.enqueueAnnouncement = [this](const QString& path, bool onlyIfEnabled, bool marathonOnly) {
    services_.announcementQueue().EnqueueAnnouncement(Announcements::ExistingCase(path), onlyIfEnabled, marathonOnly);
  };
  svc.initializeSpotStatistics = [this] { services_.statistics().InitializeSpotStatistics(); };
  svc.finalizeSpotStatistics = [this] { services_.statistics().FinalizeSpotStatistics(); };
  IntakeHooks::Services intake = IntakeHooks::Svc();
  intake.clearAnnounceQueue = [this] { services_.announcementQueue().Initialize(); };
  intake.recentSpotCount = [this] { return std::int32_t(services_.statistics().bandTotal()); };
  IntakeHooks::SetServices(intake);
}

void HarnwickServices::connectOptions(OptionsModel& options) {
  const auto on = [&options](const char* name, OptionsModel::Handler h) {
    if (options.defined(QString::fromLatin1(name))) options.onChange(QString::fromLatin1(name), std::move(h));
  };
  on("DXpeditionMonitorEnabledCheck",
     [this, &options] { services_.dxpedition().AcquireStats(options.checked(QStringLiteral("DXpeditionMonitorEnabledCheck"))); });
  on("DistanceUnit", [this, &options] {
    DistanceUnit::UpdateDistanceUnit(std::int16_t(options.selected(QStringLiteral("DistanceUnit")) == 1 ? 1 : 0));
  });
  on("ProcessPriority", [&options] { ProcessPriority::SetPriority(std::int16_t(options.selected(QStringLiteral("ProcessPriority")))); });
  IntakeHooks::Services intake = IntakeHooks::Svc();
  intake.localQTHGrid = [this] { return location_.GetLocalQTHGrid(); };
  intake.bandSpreadBandChangeInProgress = [this] { return bandspread_.bandChangeInProgress(); };
  IntakeHooks::SetServices(intake);
}

HarnwickServices::~HarnwickServices() { RecordingChannels::Disconnect(); }

void HarnwickServices::LoadOptions() {
  DistanceUnit::SetUnitInForce(std::int16_t(options_.selected(QStringLiteral("DistanceUnit")) == 1 ? 1 : 0));
  DistanceUnit::UpdateMaxSpotterDistTooltips(DistanceUnit::UnitInForce());
  location_.GetDefaultQTH(false);
  const int level = options_.selected(QStringLiteral("ProcessPriority"));
  ProcessPriority::SetPriority(std::int16_t(level >= 1 && level <= 3 ? level : 3));
  if (options_.checked(QStringLiteral("DXpeditionMonitorEnabledCheck"))) services_.dxpedition().AcquireStats(true);
}

void HarnwickServices::Tick(double utc) { services_.tick(utc); }
