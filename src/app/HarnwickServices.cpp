/*
 * Connects the spot services to the options, the filters, spot intake, the reference data and the
 * main window, and later to the suite link. The constructor registers its objects with the other
 * modules and sets up the option handlers; LoadOptions then applies the loaded values, and
 * ConnectSuite adds the transceiver controller and the siblings' commands. Events from those
 * modules are turned into calls on the services or the bandspread. The modules hold bare pointers
 * to objects owned here, which the destructor takes back.
 */
#include "app/HarnwickServices.h"

#include "app/HarnwickSuiteLink.h"
#include "common/ErrorLog.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/Options.h"
#include "common/Settings.h"
#include "filters/FilterEvents.h"
#include "intake/IntakeNeighbours.h"
#include "mainwindow/MainWindowCaption.h"
#include "mainwindow/ui/MainWindow.h"
#include "reference/ReferenceNeighbours.h"
#include "services/DistanceUnit.h"
#include "services/Messages.h"
#include "services/RecentSpots.h"
#include "suitelink/DDEClient.h"
#include "suitelink/SuiteNames.h"
#include "common/ProcessPriority.h"
#include "spotdb/StoreServices.h"

#include <QFont>
#include <QWidget>

// services_ is built on player_, and storeServices_ on services_, so their declaration order in
// the class matters.
HarnwickServices::HarnwickServices(OptionsModel& options, SpotDatabaseUI::MainWindow& window)
    : options_(options), window_(window), services_(&player_), storeServices_(services_) {
  // The unit the options are about to load is the one in force: loading it converts nothing.
  DistanceUnit::SetUnitInForce(Options::StoredIn(Common::Program().productName, OptionKeys::DistanceUnit));
  connectNeighbours();
  giveIntakeAndReference();
  connectOptions(options);
  // The module's state is set before the caption is redrawn, so that the caption can show it.
  QObject::connect(&services_, &SpotServices::emailNotificationDisabled, [] {
    SpotDatabaseModule::SetEmailNotificationDisabled();
    SpotDatabaseModule::UpdateCaption();
  });
  // Storm on makes the label bold and red; storm off removes the bold and empties the style sheet,
  // which returns the label to its ordinary colour. A window without this label is passed over.
  QObject::connect(&services_.announcements(), &Announcements::stormShown, [this](bool storm) {
    if (QWidget* label = window_.control(QStringLiteral("AIndexLabel"))) {
      QFont f = label->font();
      f.setBold(storm);
      label->setFont(f);
      label->setStyleSheet(storm ? QStringLiteral("color: red;") : QString());
    }
  });
}

// Defined here and not in the class body; the path goes through ExistingCase before it is queued,
// as the suite link's announcement files do.
void HarnwickServices::ForStore::enqueueAnnouncement(const QString& path, bool onlyIfEnabled, bool marathonOnly) {
  services_.announcementQueue().EnqueueAnnouncement(Announcements::ExistingCase(path), onlyIfEnabled, marathonOnly);
}

// What the spot database module's start-up, clearing and end ask of the services.
void HarnwickServices::connectNeighbours() {
  SpotDatabaseModule::SetStoreServices(&storeServices_);
  // The services object is the connection's context, so the connection ends with it and the
  // handler cannot run on a destroyed queue.
  QObject::connect(&Intake::Events(), &IntakeEvents::announcementQueueReset, &services_,
                   [this] { services_.announcementQueue().Initialize(); });
  // A filter window's change recounts the last hour by the filters now ticked;
  // a display filter the bandspread follows sends it again.
  FilterEvents& filtering = SpotDatabaseModule::FilteringEvents();
  QObject::connect(&filtering, &FilterEvents::spotStatisticsStale, &services_,
                   [this] { services_.statistics().UpdateSpotStatistics(); });
  QObject::connect(&filtering, &FilterEvents::bandspreadStale, &bandspread_,
                   [this](bool clearFirst) { bandspread_.InitiateCommandBandSpreadUpdate(clearFirst); });
}

void HarnwickServices::connectOptions(OptionsModel& options) {
  // Registers a handler only for an option the model defines, so a model lacking one of these
  // controls is simply not listened to.
  const auto on = [&options](const OptionKey& option, OptionsModel::Handler h) {
    if (options.defined(option.control)) options.onChange(option.control, std::move(h));
  };
  on(OptionKeys::MonitorEnabled, [this] { services_.dxpedition().AcquireStats(Options::Read(OptionKeys::MonitorEnabled)); });
  // Any stored value other than 1 counts as unit 0: both 0 and 2 give 0, and 1 gives 1.
  // LoadOptions maps the value in the same way, and the two have to agree.
  on(OptionKeys::DistanceUnit,
     [] { DistanceUnit::UpdateDistanceUnit(std::int16_t(Options::Read(OptionKeys::DistanceUnit) == 1 ? 1 : 0)); });
  on(OptionKeys::ProcessPriority,
     [] { ProcessPriority::SetPriority(std::int16_t(Options::Read(OptionKeys::ProcessPriority))); });
}

// The spots of the last hour by DX band, which pace intake's dequeue.
class HarnwickServices::RecentSpotCount : public SpotCounts {
 public:
  explicit RecentSpotCount(SpotServices& services) : services_(services) {}
  std::int32_t recentSpotCount() const override { return std::int32_t(services_.statistics().bandTotal()); }

 private:
  SpotServices& services_;
};

// The operator's station with the grid of the location the configuration holds.
class HarnwickServices::Station : public OperatorStation {
 public:
  explicit Station(const OperatorLocation& location) : location_(location) {}
  // Read and put in capitals at each call, so a changed callsign option takes effect without
  // registering the station again.
  QString myCallsign() const override { return Options::Read(OptionKeys::MyCallsign).toUpper(); }
  QString localQTHGrid() const override { return location_.GetLocalQTHGrid(); }

 private:
  const OperatorLocation& location_;
};

// Stands below the two nested classes because make_unique needs their full definitions. Each
// object is stored in its member before its pointer is given out, and this class remains the
// owner.
void HarnwickServices::giveIntakeAndReference() {
  recent_ = std::make_unique<RecentSpotCount>(services_);
  Intake::SetSpotCounts(recent_.get());
  station_ = std::make_unique<Station>(location_);
  ReferenceData::SetOperatorStation(station_.get());
}

HarnwickServices::~HarnwickServices() {
  SpotDatabaseModule::SetStoreServices(nullptr);
  // Intake's counts are withdrawn only if they are still the ones given here, so a provider
  // installed since then is not removed.
  if (&Intake::Counts() == recent_.get()) Intake::SetSpotCounts(nullptr);
  ReferenceData::SetOperatorStation(nullptr);
  // link_ stays null if ConnectSuite never ran, and then there are no commands to withdraw.
  if (link_) link_->SetServiceCommands(nullptr);
}

void HarnwickServices::LoadOptions() {
  // Sets the unit directly and does not go through UpdateDistanceUnit, the call that handles a
  // switch made by the user.
  DistanceUnit::SetUnitInForce(std::int16_t(Options::Read(OptionKeys::DistanceUnit) == 1 ? 1 : 0));
  // Takes the unit just set, so it has to follow the line above.
  DistanceUnit::UpdateMaxSpotterDistTooltips(DistanceUnit::UnitInForce());
  location_.GetDefaultQTH(true);  // the first run asks for the grid square
  const int level = Options::Read(OptionKeys::ProcessPriority);
  // Levels 1 to 3 are kept and anything else becomes 3: a stored 2 stays 2, while 0 or 7 gives 3.
  ProcessPriority::SetPriority(std::int16_t(level >= 1 && level <= 3 ? level : 3));
  // Asks for the statistics when monitoring is already on at start-up; with it off no call is
  // made.
  if (Options::Read(OptionKeys::MonitorEnabled)) services_.dxpedition().AcquireStats(true);
}

void HarnwickServices::Tick(double utc) { services_.tick(utc); }

namespace {

// The transceiver controller over the suite link.
class LinkedController : public TransceiverController {
 public:
  explicit LinkedController(SuiteLink::DDEClient& c) : c_(c) {}
  bool connected() const override { return c_.ServerConnected(SuiteLink::kTransceiver); }
  // Flattens an entry into the list the client sends. The values are matched by position, so their
  // order must not change; note that qsx stands between the frequency and the time here, but after
  // the grids in the PlotFullCall list below.
  void updateSpots(const BandspreadEntry& b) override {
    const EntryWhereabouts& w = b.where;
    c_.doUpdateBandSpread({b.isNew ? QStringLiteral("New") : QStringLiteral("Update"), w.prefix, w.band, w.mode, w.origin,
                           w.call, w.freq, w.qsx, w.time, QString::number(w.index), w.dxGrid, w.originGrid, b.need, b.notes,
                           b.lotw, b.eqsl, b.local});
  }
  void clearSpots() override { c_.XCVRClearSpots(); }
  void bandspreadBand(int mhz) override { c_.XCVRBandspreadBand(mhz); }

 private:
  SuiteLink::DDEClient& c_;
};

// The siblings' commands the services carry out.
class ServiceCommands : public HarnwickSuiteLink::ServiceCommands {
 public:
  ServiceCommands(SpotServices& s, Bandspread& b) : s_(s), b_(b) {}
  void announceBand(const QString& band) override { s_.announcements().Band(band); }
  // A sibling's filter is applied only while the option accepts such updates; otherwise it is
  // dropped without a message.
  void updateFilter(const QString& caption, const QString& sql) override {
    if (Options::Read(OptionKeys::AcceptFilterUpdates)) Messages::UpdateSQLFilter(caption, sql);
  }
  void updateBandspread(const QString& clear) override { b_.ServiceUpdateBandspread(clear); }
  // The argument asks for the bandspread to be cleared first, unlike the filter event, which
  // passes on its own choice.
  void bandspreadUpdate() override { b_.InitiateCommandBandSpreadUpdate(true); }

 private:
  SpotServices& s_;
  Bandspread& b_;
};

}  // namespace

// Needs the link's client to exist already. The controller is made first because both the
// bandspread and the statistics window use it, and the signals are connected last, when everything
// their handlers touch is in place.
void HarnwickServices::ConnectSuite(HarnwickSuiteLink& link) {
  SuiteLink::DDEClient& c = link.Suite().client();
  controller_ = std::make_unique<LinkedController>(c);
  bandspread_.setController(controller_.get());
  stats_ = std::make_unique<StatsWindow>(services_.statistics(), *controller_);
  commands_ = std::make_unique<ServiceCommands>(services_, bandspread_);
  link.SetServiceCommands(commands_.get());
  // Remembered so that the destructor can withdraw the commands; the link therefore has to outlive
  // this object.
  link_ = &link;
  QObject::connect(&c, &SuiteLink::DDEClient::transceiverFrequencyChanged, &bandspread_,
                   [this](double kHz) { bandspread_.XcvrFreqChange(kHz); });
  // The client's items are read when the signal arrives, not when it is connected. The lifetime
  // goes in first, so it is already current when the enable text is applied.
  QObject::connect(&c, &SuiteLink::DDEClient::bandspreadEnableChanged, &bandspread_, [this, &c] {
    bandspread_.setLifetime(c.text(QStringLiteral("SpotLifetime")));
    bandspread_.setEnabledText(c.text(QStringLiteral("BandSpreadEnabled")));
  });
  QObject::connect(&c, &SuiteLink::DDEClient::bandspreadResendDue, &bandspread_, [this, &c](bool clearFirst) {
    bandspread_.setLifetime(c.text(QStringLiteral("SpotLifetime")));
    bandspread_.setFilter(c.text(QStringLiteral("BandSpreadFilter")));
    // A resend without clearing resets the flag; when clearing is asked for, the flag is left as
    // it stands.
    if (!clearFirst) bandspread_.SetClearBandspreadFlag(false);
  });
  QObject::connect(&c, &SuiteLink::DDEClient::bandspreadFilterSQLChanged, &bandspread_,
                   [this](const QString& sql) { bandspread_.setFilterSQL(sql); });
  // The entity-lookup application linking up is given the recent entries to plot.
  QObject::connect(&c, &SuiteLink::DDEClient::orliskSpotsWanted, &services_, [&c] {
    // The callback runs for each spot to plot and sends it at once, with its numeric index written
    // as decimal text.
    RecentSpots::UpdateOrliskSpots([&c](const SpotPlot& p) {
      const EntryWhereabouts& w = p.where;
      c.PlotFullCall({w.prefix, w.band, w.mode, w.origin, w.call, w.freq, w.time, QString::number(w.index), w.dxGrid,
                      w.originGrid, w.qsx, p.spotter});
    });
  });
  // The transceiver's frequency and mode spoken: files the suite link names below the sound folders.
  QObject::connect(&c, &SuiteLink::DDEClient::announcementDue, &services_, [this](const QString& file) {
    // The two flags mean "only if enabled" and "not marathon only", in the order ForStore's
    // enqueueAnnouncement passes them.
    services_.announcementQueue().EnqueueAnnouncement(Announcements::ExistingCase(file), true, false);
  });
}
