/*
 * Joins the program to its sibling applications on the session bus. The constructor builds one
 * suite, whose client carries calls out and whose server holds published items and a queue of
 * commands, then wraps it in small adapters that give other subsystems the interface they expect.
 * Calls from the grid, the spot sources and recording go out through the client; commands from
 * siblings come in to Target, and the client's signals are wired to program modules in
 * connectClient. The adapters hold references into the suite, so it is built first, and the
 * destructor withdraws registered adapters before they are destroyed. Initialize starts the link
 * once all this stands.
 */
#include "app/HarnwickSuiteLink.h"
#include "common/ui/DDECommonWindows.h"
#include "common/ui/WidgetWindow.h"
#include "mainwindow/ui/SecondaryWindows.h"

#include "mainwindow/SourceLamps.h"

#include "app/HarnwickPropagation.h"

#include "awards/LogDatabaseModule.h"
#include "common/ErrorLog.h"
#include "common/FileNames.h"
#include "common/MainWindowView.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/Options.h"
#include "common/Seam.h"
#include "common/Settings.h"
#include "common/SuiteLinkView.h"
#include "config/DataModeCaptions.h"
#include "filters/BandFilterUI.h"
#include "filters/FilterWindows.h"
#include "grid/DecoderBridge.h"
#include "intake/IntakeNeighbours.h"
#include "intake/OutgoingSpots.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/MainWindowCaption.h"
#include "mainwindow/ui/MainWindow.h"
#include "recompute/ProgressRecomputation.h"
#include "recompute/ProgressUpdate.h"
#include "recording/RecordingNeighbours.h"
#include "reference/BandTables.h"
#include "reference/DXCCDatabaseModule.h"
#include "reference/POTADatabaseModule.h"
#include "reference/SOTADatabaseModule.h"
#include "reference/OverrideModule.h"
#include "common/NumberText.h"
#include "app/HarnwickGrid.h"
#include "grid/SuiteCommands.h"
#include "sources/SiblingApplications.h"
#include "spotdb/SpotDatabaseMaintenance.h"

#include <QApplication>

#include <algorithm>
#include <QDBusConnection>
#include <QEvent>
#include <QLineEdit>
#include <QTimer>

using SuiteLink::DDEClient;

// The spot sources' view of the siblings.
class HarnwickSuiteLink::Siblings : public SiblingApplications {
 public:
  explicit Siblings(DDEClient& client) : client_(client) {}
  bool TransceiverConnected() const override { return client_.ServerConnected(SuiteLink::kTransceiver); }
  void XCVRFreqMode(const QString& freq, const QString& mode) override { client_.XCVRFreqMode(freq, mode); }
  bool LoggerConnected() const override { return client_.ServerConnected(SuiteLink::kLogger); }
  void Lookup(const QString& callsign) override { client_.Lookup(callsign); }
  void PrefixLookup(const QString& prefix, const QString& callsign, bool ignorable) override {
    // The two texts change places here: the spot sources pass prefix then callsign, the client
    // takes callsign then prefix. Both are strings, so the compiler would not notice if the swap
    // were lost.
    client_.PrefixLookup(callsign, prefix, ignorable);
  }
  void SendLogNewEntry(const LogNewEntry& e) override {
    // The client's entry is filled by position, so the order has to follow its declaration. The
    // spot sources know only whether to rotate, and that becomes a number here: true is sent as 2
    // and false as 0. The grid's own version of this call passes its rotate value on unchanged.
    client_.SendLogNewEntry({e.callsign, e.freqMHz, e.mode, e.rotate ? 2 : 0, e.prefix, e.grid, e.cq, e.itu, e.iota,
                             e.primary, e.secondary, e.region, e.continent, e.tags, e.npota, e.sota, e.pota, e.wwff});
  }

 private:
  DDEClient& client_;
};

// The spot grid's activation and pop-up menu.
class HarnwickSuiteLink::GridSuite : public SpotDatabaseUI::SuiteCommands {
 public:
  GridSuite(DDEClient& client, SuiteLink::DDEServer& server) : c_(client), server_(server) {}
  bool serverConnected(int server) const override { return c_.ServerConnected(server); }
  void xcvrFreqMode(const QString& kHz, const QString& mode) override { c_.XCVRFreqMode(kHz, mode); }
  void xcvrSplit(const QString& qsx) override { c_.XCVRSplit(qsx); }
  void xcvrQsy(double kHz) override { c_.XCVRQSY(kHz); }
  void prefixLookup(const QString& call, const QString& prefix, bool ignorable) override {
    c_.PrefixLookup(call, prefix, ignorable);
  }
  void asyncPrefixLookup(const QString& call, const QString& prefix, const QString& grid, const QString& pota,
                         const QString& sota, bool ignorable) override {
    c_.AsyncPrefixLookup(call, prefix, grid, pota, sota, ignorable);
  }
  void updateBestPosition(const QString& grid, const QString& pota, const QString& sota, const QString& suffix) override {
    c_.UpdateOrliskBestPosition(grid, pota, sota, suffix);
  }
  void rotate(bool shortPath) override { c_.Rotate(shortPath); }
  void lookup(const QString& call) override { c_.Lookup(call); }
  void createOverride(const QString& call) override { c_.CreateOverride(call); }
  void requestForecast(const QString& kHz, const QString& mode, bool activate, bool longPath) override {
    // The path picks the client call; the frequency, mode and activate flag go through alike for
    // both.
    if (longPath) c_.RequestSuvelaLongpathForecast(kHz, mode, activate);
    else c_.RequestSuvelaForecast(kHz, mode, activate);
  }
  void sendSoundcardNewEntry(const SpotDatabaseUI::SoundcardEntry& e) override {
    const SpotDatabaseUI::EntryFields& f = e.fields;
    // Filled by position from two places: what belongs to the operation comes from the entry, what
    // belongs to the station from its fields. A swap of two values of the same type would still
    // compile, so a field added to the client's struct needs its place checked here as well.
    c_.SendSoundcardNewEntry({e.frequency, e.qsx, e.xcvrMode, f.callsign, e.logMode, e.submode, e.rotate, f.dxccPrefix,
                              f.grid, f.cq, f.itu, f.iota, f.primary, f.secondary, f.regCode, f.cont, f.tags, f.npota,
                              f.sota, f.pota, f.wwff});
  }
  void activateDigiModeServer() override { c_.ActivateDigiModeServer(); }
  void iconifyDigiModeServer() override { c_.IconifyDigiModeServer(); }
  void sendLogNewEntry(const SpotDatabaseUI::LogEntry& e) override {
    const SpotDatabaseUI::EntryFields& f = e.fields;
    // The frequency goes to the logger in MHz, while the transceiver calls of this class take kHz:
    // a spot on 14025 kHz is logged as 14.025.
    c_.SendLogNewEntry({f.callsign, e.frequencyMHz, e.logMode, e.rotate, f.dxccPrefix, f.grid, f.cq, f.itu, f.iota,
                        f.primary, f.secondary, f.regCode, f.cont, f.tags, f.npota, f.sota, f.pota, f.wwff});
  }
  void sendLogActivate() override { c_.SendLogActivate(); }
  void filterLog(const QString& call) override { c_.FilterLog(call); }
  void filterLogCallOrPrefix(const QString& call, const QString& prefix) override {
    // The client works on a copy of its own, so whatever it did to the text would not reach the
    // caller's prefix.
    QString p = prefix;
    c_.FilterLogCallorPrefix(call, p);
  }
  void checkCallsign(const QString& call, bool noCheckSuffix) override { c_.CheckCallsign(call, noCheckSuffix); }
  void setFilterPanelTextbox(const QString& text) override { c_.SetVTLFilterPanelTextbox(text); }
  void requestQSLInfo(const QString& call) override { c_.RequestQSLInfo(call); }
  void setLastActivatedTolvarSpotCall(const QString& call) override {
    // Published as an item of the server and not sent as a client call; this is the one use the
    // grid's adapter makes of the server.
    server_.setItem(QStringLiteral("LastActivatedTolvarSpotCall"), call);
  }

 private:
  DDEClient& c_;
  SuiteLink::DDEServer& server_;
};

// Lamp 6, the bridge's, shows green (&HBBGGRR) while the decoder is connected.
static bool bridgeLampGreen(const SpotDatabaseUI::MainWindow& window) { return window.lampColour(6) == 0x00FF00u; }

// Answers what the client asks about the program: lamps, reference databases, log and colours.
// Each answer is read afresh from the module that owns it, so nothing here can go stale and no
// order of updates has to be kept.
class HarnwickSuiteLink::Neighbours : public SuiteLink::SuiteNeighbours {
 public:
  explicit Neighbours(SpotDatabaseUI::MainWindow& window) : window_(window) {}
  // The link's retries of dead siblings wait while a spot source connects.
  bool spotSourceConnecting() const override { return SourceLamps::ConnectionInProgress(window_.lampColours()); }
  bool potaDatabaseAvailable() const override { return POTADatabaseModule::GetPOTADatabaseOpen(); }
  bool sotaDatabaseAvailable() const override { return SOTADatabaseModule::GetSOTADatabaseOpen(); }
  QString entityPrefix(const QString& callsign) const override { return DXCCDatabaseModule::Lookup(callsign).DXCCPrefix; }
  std::optional<std::int32_t> logRecordCount() const override {
    // No value means that no log is open, which a caller can tell from an open log with 0 records.
    if (!LogDatabaseModule::LogOpen()) return std::nullopt;
    return LogDatabaseModule::GetLogRecordCount();
  }
  std::int32_t needColor(int category) const override { return std::int32_t(DisplaySettings::Instance().NeedColor(category)); }
  std::int32_t swatchColor(int slot) const override { return std::int32_t(DisplaySettings::Instance().GetPaneColor(slot)); }
  QString countryOf(const QString& prefix) const override { return DXCCDatabaseModule::GetDXCCCountry(prefix); }
  bool bridgeConnected() const override { return bridgeLampGreen(window_); }
  QString siblingVersion(const QString& application) const override {
    return Common::GetStringSetting(application, QStringLiteral("General"), QStringLiteral("Version"), QStringLiteral("0"));
  }

 private:
  SpotDatabaseUI::MainWindow& window_;
};

// The outgoing spot panel's notes box, which the transceiver's split note keeps up to date.
class HarnwickSuiteLink::Notes : public SuiteLink::OutgoingNotes {
 public:
  explicit Notes(SpotDatabaseUI::MainWindow& window) : window_(window) {}
  QString notes() const override { return box()->text(); }
  void setNotes(const QString& text) override { box()->setText(text); }

 private:
  // Looked up by name at each use and cast without a test, so the main window has to have a
  // control of this name and it has to be a line edit. Renaming it or changing its type in the
  // window means changing this line too.
  QLineEdit* box() const { return static_cast<QLineEdit*>(window_.control(QStringLiteral("SpotNotes"))); }
  SpotDatabaseUI::MainWindow& window_;
};

// What the siblings' commands do in the program.
class HarnwickSuiteLink::Target : public SuiteLink::DDECommandTarget {
 public:
  Target(SpotDatabaseUI::MainWindow& window, HarnwickGrid& grid, QTimer& shutdownTimer)
      : window_(window), grid_(grid), shutdownTimer_(shutdownTimer) {}
  void shutdown() override {
    SpotDatabaseModule::UpdateCaption();
    // The program does not end here: the command returns at once and the timer's tick does the
    // rest a second later. A second shutdown command within that time starts the 1000 ms again.
    shutdownTimer_.start(1000);
  }
  void iconify() override { DDECommon::Iconify(); }
  void displaySolarHistory() override {
    // Without a solar history window the command does nothing.
    if (QWidget* w = SpotDatabaseUI::Windows().solarHistoryWindow()) {
      w->showNormal();
      Common::ActivateWindow(w);
    }
  }
  bool bridgeConnected() const override { return bridgeLampGreen(window_); }
  void activateTolvarEntry(int index) override { grid_.ActivateTolvarEntry(index); }
  void activate() override {
    window_.showNormal();
    window_.raise();
    window_.activateWindow();
  }
  // The program's windows shown, then every window, shown or not, set to
  // normal size and cascaded from the start position, 25 twips further down
  // and right each: those shown in the order shown, then the others by name,
  // so that each reset lays them out alike.
  void resetWindows(int twips) override {
    // This comes before the list of top-level windows is taken, because showing a window may first
    // load it, and one created later would be missing from that list. The order returned is kept
    // as the head of the cascade.
    std::vector<QWidget*> order = resetWindowsSeam->showForReset();
    std::vector<QWidget*> others;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      const Qt::WindowType type = w->windowType();
      // Only plain windows and dialogs are cascaded; menus, tool windows and tooltips are
      // top-level widgets too, but have other window types. Windows already in the shown list are
      // left out so that none is placed twice.
      if ((type == Qt::Window || type == Qt::Dialog) && std::find(order.begin(), order.end(), w) == order.end())
        others.push_back(w);
    }
    std::sort(others.begin(), others.end(), [](const QWidget* a, const QWidget* b) { return a->objectName() < b->objectName(); });
    order.insert(order.end(), others.begin(), others.end());
    int at = twips;
    for (QWidget* w : order) {
      // Only these two bits are cleared, and the other states stay as they are. This does not show
      // a hidden window; it settles the state the window will have when it is next shown. It comes
      // before the placing, so that the position is given to a window of normal size.
      w->setWindowState(w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
      // Placed, so that a window not shown yet opens there and not where new windows open.
      Common::WidgetWindow placed(w);
      // One value serves for left and top, so the windows run down a diagonal: from a start of 300
      // the first is at 300,300, the second at 325,325 and the third at 350,350.
      placed.setLeft(at);
      placed.setTop(at);
      at += 25;
    }
  }
  void newLog(const QString& path) override { LogDatabaseModule::ProcessNewLog(path); }
  void loadAwardGoals() override { LogDatabaseModule::LoadAwardGoals(); }
  void refreshGrid() override { Common::MainWindow().refreshGrid(); }
  void spotStation(const QString& callsign) override { Intake::OutgoingWindow().setPanelCallsign(callsign); }
  void conveySpot(int kind, const QString& call, const QString& freq, const QString& mode, const QString& submode,
                  const QString& notes) override {
    // Kind 0 goes to the cluster server, and any other number to the local one. Spots requested
    // through the client's signal use another rule for 0, shown in connectClient.
    if (kind == 0) SpotDatabaseModule::SpotClusterServer(call, freq, mode, submode, notes);
    else SpotDatabaseModule::SpotLocalServer(call, freq, mode, submode, notes);
  }
  void prune() override { ConfigSpotDatabase::DoPrune(); }
  void compact() override { ConfigSpotDatabase::DoCompact(); }
  void clearDatabase() override { SpotDatabaseModule::DoClearDatabase(); }
  void updateProgress(const QStringList& fields) override { SpotDatabaseModule::UpdateProgress(fields); }
  void recomputeProgress(const QString& filter) override { SpotDatabaseModule::RecomputeProgressCommand(filter); }
  // The spot services' commands, given by HarnwickServices when it is built.
  void updateFilter(const QString& caption, const QString& sql) override { services->updateFilter(caption, sql); }
  void announceBand(const QString& band) override { services->announceBand(band); }
  void updateBandspread(const QString& clear) override { services->updateBandspread(clear); }
  void bandspreadUpdate() override { services->bandspreadUpdate(); }
  Seam<ServiceCommands> services{"HarnwickSuiteLink::SetServiceCommands"};
  // Filled from outside through SetResetWindows. Target does not own the object, so it has to
  // outlive its use here or be replaced first.
  Seam<ResetWindows> resetWindowsSeam{"HarnwickSuiteLink::SetResetWindows"};

 private:
  SpotDatabaseUI::MainWindow& window_;
  HarnwickGrid& grid_;
  QTimer& shutdownTimer_;
};

// The main window's state as the item MainWindowState: 0 normal, 1 minimized, 2 maximized.
class HarnwickSuiteLink::WindowState : public QObject {
 public:
  explicit WindowState(SuiteLink::DDEServer& server) : server_(server) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowStateChange || event->type() == QEvent::Resize) {
      // The cast holds because this filter is installed on the main window alone; put on an object
      // that is not a widget, it would not.
      const Qt::WindowStates s = static_cast<QWidget*>(watched)->windowState();
      // Minimized is tested first because a window can carry both bits: one minimized while
      // maximized gives 1, and gives 2 again once it is restored. Other states, full screen among
      // them, count as 0. The item is also written on a resize that changed no state.
      server_.setItem(QStringLiteral("MainWindowState"), s & Qt::WindowMinimized   ? QStringLiteral("1")
                                                         : s & Qt::WindowMaximized ? QStringLiteral("2")
                                                                                   : QStringLiteral("0"));
    }
    // The event is only watched; returning true would keep it from the main window.
    return false;
  }

 private:
  SuiteLink::DDEServer& server_;
};

// The siblings and the bridge's decoders as every subsystem reads and
// commands them. The spot database's maintenance requests wait in the same
// queue as the siblings' commands; its special-callsign upkeep tells the
// entity lookup.
class HarnwickSuiteLink::View : public SuiteLinkView {
 public:
  View(DDEClient& client, SuiteLink::DDEServer& server) : c_(client), server_(server) {}
  bool serverConnected(int server) const override { return c_.ServerConnected(server); }
  bool rcvFreqAvailable() const override { return c_.GetRcvFreqAvailable(); }
  std::optional<QString> xcvrFreq(bool receive) const override {
    // No value means no transceiver controller is connected. The test comes first because the
    // item's text alone would not tell a caller whether there is a controller behind it.
    if (!c_.ServerConnected(SuiteLink::kTransceiver)) return std::nullopt;
    return c_.text(receive ? QStringLiteral("RcvFreq") : QStringLiteral("Freq"));
  }
  QString xcvrMode() const override { return c_.text(QStringLiteral("Mode")); }
  QString splitNote() const override { return c_.GetSplitNote(); }
  QString digiMode() const override { return c_.text(QStringLiteral("DigiMode")); }
  QString bandSpreadFilter() const override { return c_.text(QStringLiteral("BandSpreadFilter")); }
  QString sunrise() const override { return c_.text(QStringLiteral("Sunrise")); }
  QString sunset() const override { return c_.text(QStringLiteral("Sunset")); }
  bool brindleConnected() const override { return SpotDatabaseUI::Bridge().connected(); }
  QString localInstanceMode() const override {
    const SpotDatabaseUI::DecoderBridge& b = SpotDatabaseUI::Bridge();
    const SpotDatabaseUI::DecoderClient local = b.client(b.localInstanceClient());
    // The bridge may have no client for the local instance; its entry is then not valid and the
    // mode is empty.
    return local.valid ? local.decodeMode : QString();
  }
  void enqueueCommand(const QString& command) override { server_.Enqueue(command); }
  void openOrliskSpecial() override { c_.OpenOrliskSpecial(); }
  void closeOrliskSpecial() override { c_.CloseOrliskSpecial(); }
  void shutdownOrlisk() override { c_.ShutdownOrlisk(); }
  void displayOrliskOverrides() override { c_.DisplayOrliskOverrides(); }
  void sendCompactionStatus(const QString& status) override { server_.setItem(QStringLiteral("CompactionStatus"), status); }

 private:
  DDEClient& c_;
  SuiteLink::DDEServer& server_;
};

HarnwickSuiteLink::HarnwickSuiteLink(OptionsModel& options, SpotDatabaseUI::MainWindow& window, HarnwickGrid& grid)
    : options_(options), window_(window) {
  // The environment variable replaces the default prefix, so that a second instance can be kept
  // apart on the same bus. The propagation link below is given the same prefix, as both have to
  // agree on the names.
  const QString prefix = qEnvironmentVariable("HARNWICK_SUITE_BUS_PREFIX", QString::fromLatin1(SuiteLink::kDefaultPrefix));
  // Made before everything else here, since the adapters below keep references to its client and
  // server. It is also declared before them in the class, so it is destroyed after them.
  suite_ = std::make_unique<SuiteLink::Suite>(QDBusConnection::sessionBus(), prefix);
  siblings_ = std::make_unique<Siblings>(suite_->client());
  neighbours_ = std::make_unique<Neighbours>(window_);
  // Target keeps a reference to the shutdown timer, which is declared ahead of it and therefore
  // outlives it.
  target_ = std::make_unique<Target>(window, grid, shutdownTimer_);
  windowState_ = std::make_unique<WindowState>(suite_->server());
  suite_->client().setNeighbours(neighbours_.get());
  notes_ = std::make_unique<Notes>(window_);
  suite_->client().setOutgoingNotes(notes_.get());
  // From here the server has someone to carry out the siblings' commands; the link itself is
  // started only in Initialize.
  suite_->server().setTarget(target_.get());
  SetSiblings(siblings_.get());
  gridSuite_ = std::make_unique<GridSuite>(suite_->client(), suite_->server());
  SpotDatabaseUI::SetSuite(gridSuite_.get());
  installRecording();
  view_ = std::make_unique<View>(suite_->client(), suite_->server());
  Common::SetSuiteLink(view_.get());
  connectClient();
  propagation_ = std::make_unique<HarnwickPropagation>(suite_->client(), options, prefix);
  // The main window now reports its state changes and resizes to the filter, which publishes them
  // as MainWindowState.
  window.installEventFilter(windowState_.get());
}

// The adapters are registered by plain pointer, so they are withdrawn here, while they still
// exist: the members are destroyed only after this body has run. A new adapter registered with a
// longer-lived subsystem needs its own line here.
HarnwickSuiteLink::~HarnwickSuiteLink() {
  window_.removeEventFilter(windowState_.get());
  SetSiblings(nullptr);
  Common::SetSuiteLink(nullptr);
  SpotDatabaseUI::SetSuite(nullptr);
  SpotRecording::SetBandspreadController(nullptr);
  suite_->server().setTarget(nullptr);
}

void HarnwickSuiteLink::Initialize() {
  // Without a bus only the server's side is set up, and the function ends early: the propagation
  // link is not initialized, the suite is not started and the option changes below are not
  // watched.
  if (!QDBusConnection::sessionBus().isConnected()) {
    Common::WriteErrorLog(QStringLiteral("suite link: no session bus; the sibling applications cannot be reached"));
    // The queue still runs the program's own maintenance requests.
    suite_->server().Initialize(Common::Version());
    return;
  }
  propagation_->Initialize();
  // The propagation link is initialized before this, and the digital-mode application is read from
  // the options now. The handler below passes on a later change, reading the option again, so no
  // restart is needed.
  suite_->Start(Common::Version(), Options::Read(OptionKeys::DigiModeApp));
  options_.onChange(OptionKeys::DigiModeApp.control,
                    [this] { suite_->SetKeyboardApplication(Options::Read(OptionKeys::DigiModeApp)); });
  if (options_.defined(OptionKeys::SpotXcvrSplit.control))
    options_.onChange(OptionKeys::SpotXcvrSplit.control, [this] { suite_->client().UpdateSplit(); });
}

// Stops the suite only. The adapters stay registered until the destructor, so other subsystems can
// still call them in between.
void HarnwickSuiteLink::Terminate() { suite_->Stop(); }

// Recording's calls to the entity-lookup application and the transceiver
// controller's bandspread, and the bandspread state it reads.
class HarnwickSuiteLink::Bandspread : public BandspreadController {
 public:
  explicit Bandspread(DDEClient& client) : client_(client) {}
  bool enabled() const override {
    // Text that cannot be read as a yes or no, as before the transceiver controller has supplied
    // the item, counts as switched off.
    return Common::StoredTextToBoolean(client_.text(QStringLiteral("BandSpreadEnabled"))).value_or(false);
  }
  // Upper case, as a spot's band is ("20M").
  QString transceiverBand() const override {
    // Without a connected controller the band is empty, so a frequency left over from an earlier
    // connection is not turned into a band.
    return client_.ServerConnected(SuiteLink::kTransceiver) ? SpotDatabaseModule::GetFreqBandName(client_.GetXcvrFreq()).toUpper()
                                                            : QString();
  }
  QString filter() const override { return client_.text(QStringLiteral("BandSpreadFilter")); }

 private:
  DDEClient& client_;
};

// Reaches the four overrides of Target that forward to the spot services: the filter, the band
// announcement and both bandspread commands. The object stays the caller's.
void HarnwickSuiteLink::SetServiceCommands(ServiceCommands* services) { target_->services.set(services); }
void HarnwickSuiteLink::SetResetWindows(ResetWindows* windows) { target_->resetWindowsSeam.set(windows); }

void HarnwickSuiteLink::installRecording() {
  DDEClient& c = suite_->client();
  RecordingEvents& events = SpotRecording::Events();
  // The client is the context object of these connections, so they end when it is destroyed, and
  // the reference each handler captures cannot be used after that. The events object belongs to
  // recording and is not tied to this class.
  QObject::connect(&events, &RecordingEvents::plotFullCall, &c, [&c](const SpotPlot& p) {
    const EntryWhereabouts& w = p.where;
    c.PlotFullCall({w.prefix, w.band, w.mode, w.origin, w.call, w.freq, w.time, QString::number(w.index), w.dxGrid,
                    w.originGrid, w.qsx, p.spotter});
  });
  // Lookups that come from recording are always marked ignorable, the last argument; the grid and
  // the spot sources choose this for each call.
  QObject::connect(&events, &RecordingEvents::prefixLookup, &c,
                   [&c](const QString& call, const QString& prefix) { c.PrefixLookup(call, prefix, true); });
  QObject::connect(&events, &RecordingEvents::bestPosition, &c,
                   [&c](const QString& grid, const QString& pota, const QString& sota) {
                     c.UpdateOrliskBestPosition(grid, pota, sota, QStringLiteral("Y"));
                   });
  QObject::connect(&events, &RecordingEvents::bandspread, &c, [&c](const ::BandspreadEntry& b) {
    const EntryWhereabouts& w = b.where;
    // The first field tells a new entry from a change to one already sent, as the word New or
    // Update. The rest is filled by position, and the index travels as text: 17 becomes "17".
    c.doUpdateBandSpread({b.isNew ? QStringLiteral("New") : QStringLiteral("Update"), w.prefix, w.band, w.mode, w.origin,
                          w.call, w.freq, w.qsx, w.time, QString::number(w.index), w.dxGrid, w.originGrid, b.need,
                          b.notes, b.lotw, b.eqsl, b.local});
  });
  // Made here and not among the other adapters in the constructor, because creating it needs the
  // full definition of Bandspread, which comes after the constructor in this file.
  bandspread_ = std::make_unique<Bandspread>(c);
  SpotRecording::SetBandspreadController(bandspread_.get());
}

void HarnwickSuiteLink::connectClient() {
  DDEClient& c = suite_->client();
  // The main window is the context of the client's signals, so a handler runs only while the
  // window exists. The client is the sender and belongs to this object's suite, so the connections
  // also end with it; that is why one of the handlers may capture this.
  QObject::connect(&c, &DDEClient::interopCaptionChanged, &window_, [](const QString& caption) {
    // The caption text is stored first and then the window's caption is rebuilt; in the other
    // order the window would still show the old text.
    SpotDatabaseModule::SetInteropCaption(caption);
    SpotDatabaseModule::UpdateCaption();
  });
  QObject::connect(&c, &DDEClient::spotRequested, &window_, [](const SuiteLink::SpotRequest& r) {
    // Here kind 0 means the mode server, not the cluster server as in conveySpot; any other number
    // is the local server in both.
    if (r.kind == 0) SpotDatabaseModule::SpotModeServer(r.callsign, r.frequency, r.mode, r.submode, r.notes);
    else SpotDatabaseModule::SpotLocalServer(r.callsign, r.frequency, r.mode, r.submode, r.notes);
  });
  // The entity lookup's sun times are the band filter's sunrise and sunset; its override table is read again.
  QObject::connect(&c, &DDEClient::sunriseChanged, &window_, [](const QString& hhmm) { FilterWindows::Band().SetSunrise(hhmm); });
  QObject::connect(&c, &DDEClient::sunsetChanged, &window_, [](const QString& hhmm) { FilterWindows::Band().SetSunset(hhmm); });
  QObject::connect(&c, &DDEClient::overridesChanged, &window_, [] { OverrideModule::UpdateOverrides(); });
  // The transceiver-mode choices take the controller's name for its data modes.
  QObject::connect(&c, &DDEClient::dataModeCaptionChanged, &window_,
                   [this](const QString& caption) { DataModeCaptions::UpdatePktDataCaption(options_, caption); });
  // The siblings that colour spots read the pane colours again.
  QObject::connect(&DisplaySettings::Instance(), &DisplaySettings::newSpotColors, &c, [&c] { c.SendNewSpotColors(); });
}
