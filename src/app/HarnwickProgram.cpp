#include "app/HarnwickProgram.h"

#include "app/HarnwickBridge.h"
#include "bridgelink/BrindleControl.h"
#include "app/HarnwickClusters.h"
#include "app/HarnwickGrid.h"
#include "app/HarnwickPanels.h"
#include "app/HarnwickPropagation.h"
#include "propagation/ForecastRefresh.h"
#include "propagation/SNRForecastQueue.h"
#include "app/HarnwickSuiteLink.h"
#include "common/SuiteLinkView.h"
#include "common/ui/WidgetProperties.h"
#include "app/HarnwickOutgoingSpot.h"
#include "app/HarnwickServices.h"
#include "app/HarnwickSecondaryWindows.h"
#include "app/HarnwickSolar.h"
#include "app/HarnwickWiring.h"
#include "app/HarnwickWeb.h"
#include "app/HarnwickWindowStates.h"
#include "app/HarnwickWindows.h"
#include "app/HarnwickColours.h"
#include "common/ControlProperties.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "mainwindow/ui/SecondaryWindows.h"
#include "spotdb/SpotDatabaseEvents.h"
#include "awards/LogDatabaseModule.h"
#include "awards/MarathonProgressTableDefinitions.h"
#include "awards/ui/AwardProgress.h"
#include "awards/ui/AwardWindows.h"
#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/LocaleInfo.h"
#include "common/MainWindowView.h"
#include "common/MessageBox.h"
#include "common/OSFacts.h"
#include "common/Options.h"
#include "common/ProgramFolder.h"
#include "common/Seam.h"
#include "common/Settings.h"
#include "common/Shell.h"
#include "platform/SecretStore.h"
#include "platform/SettingsStore.h"
#include "common/WindowPlacement.h"
#include "common/UTC.h"
#include "common/ui/WidgetWindow.h"
#include "config/Config.h"
#include "config/ui/ConfigWindow.h"
#include "app/HarnwickConfigNeighbours.h"
#include "app/HarnwickConfigTabs.h"
#include "filters/BandAgeFilterQueue.h"
#include "filters/DisplayFilter.h"
#include "filters/DisplayRefresh.h"
#include "filters/FilterSettings.h"
#include "filters/QuickFilters.h"
#include "filters/FilterWindows.h"
#include "filters/SpotDisplayModel.h"
#include "filters/SQLFilterMacros.h"
#include "filters/ui/BandFilterWindow.h"
#include "filters/ui/CheckFilterWindow.h"
#include "filters/ui/FilterWindowsUi.h"
#include "filters/ui/HiddenFilterWindow.h"
#include "filters/ui/IgnoreUntilWindow.h"
#include "filters/ui/SQLFilterWindow.h"
#include "services/ui/StatsWindow.h"
#include "sources/PacketSource.h"
#include "sources/ui/ClusterUI.h"
#include "sources/ui/ClusterWindows.h"
#include "sources/ui/IRCUI.h"
#include "sources/ui/MacroEditor.h"
#include "sources/ui/MacroWindow.h"
#include "sources/ui/PacketUI.h"
#include "app/HarnwickPacket.h"
#include "intake/IntakeEvents.h"
#include "intake/IntakeNeighbours.h"
#include "intake/IntakeWiring.h"
#include "intake/OutgoingSpots.h"
#include "intake/SpotQueue.h"
#include "intake/ui/PrefilterUI.h"
#include "mainwindow/FilterPanelCommands.h"
#include "mainwindow/FunctionKeys.h"
#include "mainwindow/HorizontalScroll.h"
#include "common/ConfigWindowView.h"
#include "mainwindow/MainWindowCaption.h"
#include "mainwindow/MainWindowState.h"
#include "mainwindow/RowStyle.h"
#include "mainwindow/SingleInstance.h"
#include "mainwindow/ui/MainWindow.h"
#include "mainwindow/ui/MainWindowCommands.h"
#include "propagation/PropagationAutostart.h"
#include "recording/SpotRecording.h"
#include "web/WebServerModule.h"
#include "reference/DXCCDatabaseModule.h"
#include "reference/EntityOverrides.h"
#include "reference/MemberDatabases.h"
#include "reference/ReferenceNeighbours.h"
#include "spotdb/SpecialCallDatabase.h"
#include "spotdb/SpotDatabaseMaintenance.h"
#include "spotdb/SpotDatabaseStore.h"
#include "spotdb/SpotFields.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QLabel>
#include <QWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTabWidget>
#include <QAbstractButton>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const QString kLoad = QStringLiteral("SpotDatabaseUI.Form_Load");
const QString kUnload = QStringLiteral("SpotDatabaseUI.Form_Unload");
const QString kProduct = QStringLiteral("Harnwick");
// The start-up step after which every subsystem has each neighbour it asks.
const QString kEverySeamGiven = QStringLiteral("every seam given");
constexpr int kSpotSourcesTab = 1;  // the configuration window's "Spot Sources"
constexpr int kSpotDatabaseDisplayTab = 2;
// Set once the operator has been told to recompute for WAZ Mixed; read and kept only here, so no control has it.
const CheckOption kWAZMixedNoticeShown = OptionKeys::Make::Word("WAZMixedRecompute", "General", "WAZMixedRecompute", "0");

QString loadLine(const QString& text) { return kLoad + QStringLiteral(": ") + text; }

QString unloadLine(const QString& text) { return kUnload + QStringLiteral(": ") + text; }

}  // namespace

HarnwickProgram::HarnwickProgram() : clock_(WorkClock::Jobs{}) {
  clock_ = WorkClock(clockJobs());
  clockTimer_.setInterval(1000);
  connect(&clockTimer_, &QTimer::timeout, this, &HarnwickProgram::ClockTimer_Timer);
}

HarnwickProgram::~HarnwickProgram() {
  if (!finished_ && startupOutcome_.ran.size() > 0) {
    Terminate();
    // Nothing is waited for once the program goes: what is left closes now.
    if (!finished_) closeDown();
  }
  // Given with the wiring; the members take back what they gave as they go.
  if (wiring_) ReferenceData::SetLogDigitalModes(nullptr);
  Common::SetStopping(false);
}

HarnwickProgram::StartResult HarnwickProgram::Start(bool show) {
  MainWindowState& state = MainWindowState::Instance();
  state.SetInitialized(false);
  Common::ProgramInfo info;
  info.productName = kProduct;
  info.major = HARNWICK_VERSION_MAJOR;
  info.minor = HARNWICK_VERSION_MINOR;
  info.revision = HARNWICK_VERSION_REVISION;
  info.programFolder = Common::ResolveProgramFolder(info.productName);
  info.logFileName = QStringLiteral("ErrorLog.txt");
  Common::SetProgram(info);
  // A shutdown asked for before the start-up sequence (while a refusal below
  // is shown) dismisses the box and ends with what was built by then.
  starting_ = true;
  const struct Started {
    bool& starting;
    ~Started() { starting = false; }
  } started{starting_};
  QString error;
  if (!Common::PrepareProgramFolder(info.programFolder, &error)) {
    // Nothing can be logged: the terminal and a box say it.
    const QString text = kProduct + QStringLiteral(" cannot start: ") + error;
    std::fprintf(stderr, "harnwick: %s\n", qPrintable(error));
    Common::ShowMessage(text, Common::MessageButtons::OK, kProduct);
    return StartResult::FolderUnusable;
  }
  // A second instance says so and ends; nothing is started or stopped.
  instance_ = std::make_unique<SingleInstance>(info.programFolder, kProduct);
  if (!instance_->acquire()) {
    const QString text = SingleInstance::AlreadyRunningText(kProduct);
    std::fprintf(stderr, "%s\n", qPrintable(text));
    Common::ShowMessage(text, Common::MessageButtons::OK, kProduct);
    instance_.reset();
    return StartResult::AlreadyRunning;
  }
  createWindows();
  // The display is selected once, when its sort and filter are loaded.
  SpotDatabaseModule::SetDisplayRefreshDeferred(true);
  startupOutcome_ = startupSequence().runUntilFailure();
  SpotDatabaseModule::OpenDeferredDisplay();
  starting_ = false;
  // What did start stays usable; a start-up that stopped says where.
  state.SetStartupFailedStep(startupOutcome_.failedStep);
  // A neighbour left ungiven is a fault of this build: nothing may run on.
  if (startupOutcome_.failedStep == kEverySeamGiven) {
    const QString text = kProduct + QStringLiteral(" cannot start: ") + Seams::Ungiven().join(QStringLiteral(", ")) +
                         QStringLiteral(" not given");
    std::fprintf(stderr, "harnwick: %s\n", qPrintable(text));
    Common::WriteErrorLog(text);
    Terminate();
    return StartResult::SeamsUngiven;
  }
  state.SetInitialized(true);
  if (startupOutcome_.failedStep.isEmpty()) Common::DebugLog(loadLine(QStringLiteral("complete")));
  if (!clockTimer_.isActive()) startTimers();
  SpotDatabaseModule::UpdateCaption();
  if (show && !shutdownAfterStart_) window_->show();
  if (shutdownAfterStart_) QTimer::singleShot(0, this, &HarnwickProgram::RequestShutdown);
  return StartResult::Started;
}

// A sibling's window reset shows these windows, in this order, each as it is
// opened otherwise, before every window is cascaded. The origin question and
// the new-log window are asked for something (the configuration's origin, a
// log the logger made) and exist only while they ask; a reset cascades them
// when they are there.
class HarnwickProgram::WindowsReset : public HarnwickSuiteLink::ResetWindows {
 public:
  explicit WindowsReset(HarnwickProgram& program) : p_(program) { p_.suiteLink_->SetResetWindows(this); }
  ~WindowsReset() override { p_.suiteLink_->SetResetWindows(nullptr); }

  std::vector<QWidget*> showForReset() override {
    std::vector<QWidget*> shown;
    const auto show = [&shown](QWidget* w) {
      if (!w) return;
      w->show();
      shown.push_back(w);
    };
    ClusterWindows& clusters = p_.clusters_->Windows();
    const auto showSource = [&](int index, QWidget* w) {
      clusters.Open(index);
      p_.clusters_->Sources().SetSourceHiddenGuarded(index, false);
      shown.push_back(w);
    };
    show(FilterWindowsUi::Band());
    for (int i = 0; i < ClusterSources::kClusters; ++i) showSource(i, &clusters.Window(i));
    p_.ShowConfig();
    shown.push_back(p_.configWindow_.get());
    show(FilterWindowsUi::Cont());
    show(FilterWindowsUi::Hidden());
    show(FilterWindowsUi::SQL());
    show(SpotDatabaseUI::Windows().solarHistoryWindow());
    showSource(ClusterSources::kIRCIndex, &clusters.IRCWindow());
    show(&clusters.MacroEditorWindow().Editor());
    show(&clusters.MacroEditorWindow());
    show(FilterWindowsUi::Mode());
    show(FilterWindowsUi::Origin());
    p_.clusters_->Packet().OpenWindow();
    p_.clusters_->Sources().SetSourceHiddenGuarded(PacketSource::kSourceIndex, false);
    shown.push_back(&p_.clusters_->Packet().Window());
    show(p_.window_.get());
    show(p_.services_->Statistics());
    return shown;
  }

 private:
  HarnwickProgram& p_;
};

void HarnwickProgram::createWindows() {
  options_ = std::make_unique<OptionsModel>();
  Options::SetCurrent(options_.get());
  configNeighbours_ = std::make_unique<HarnwickConfigNeighbours>(suiteLink_, bridge_, services_);
  config_ = std::make_unique<Config>(*options_);
  configNeighbours_->GiveTo(*config_);
  configWindow_ = std::make_unique<ConfigWindow>(*config_);
  window_ = std::make_unique<SpotDatabaseUI::MainWindow>();
  grid_ = std::make_unique<HarnwickGrid>(*window_);
  clusters_ = std::make_unique<HarnwickClusters>(*options_, *window_);
  suiteLink_ = std::make_unique<HarnwickSuiteLink>(*options_, *window_, *grid_);
  connect(&suiteLink_->ShutdownTimer(), &QTimer::timeout, this, &HarnwickProgram::ShutdownTimer_Timer);
  // The siblings read whether an outgoing-spot source is designated from the server's item.
  connect(&clusters_->Sources(), &ClusterSources::clusterSpotsEnabledChanged, this, [this](bool enabled) {
    suiteLink_->Suite().server().setItem(QStringLiteral("ClusterSpotsEnabled"), enabled ? QStringLiteral("1") : QStringLiteral("0"));
  });
  outgoing_ = std::make_unique<HarnwickOutgoingSpot>(*options_, *window_, suiteLink_->Suite().client());
  // The configuration's Connect button links the keyboard application it names.
  if (auto* connectButton = configWindow_->findChild<QAbstractButton*>(QStringLiteral("DigiModeAppConnect")))
    QObject::connect(connectButton, &QAbstractButton::clicked, this,
                     [this] { suiteLink_->Suite().client().ConnectToDigiModeServer(); });
  services_ = std::make_unique<HarnwickServices>(*options_, *window_);
  windows_ = std::make_unique<HarnwickWindows>(*window_, *options_, *grid_);
  colours_ = std::make_unique<HarnwickColours>(*clusters_, *configWindow_, suiteLink_->Suite().server());
  bridge_ = std::make_unique<HarnwickBridge>(*options_, *window_, *suiteLink_, *grid_);
  configTabs_ = std::make_unique<HarnwickConfigTabs>(*configWindow_, *services_, *clusters_, *colours_, bridge_->Program(),
                                                    *grid_);
  // The forecast frame counts the requests waiting for the propagation application.
  connect(&suiteLink_->Propagation().ForecastQueue(), &Propagation::SNRForecastQueue::countChanged, this,
          [this](const QString& caption) { configWindow_->setFrameCaption(QStringLiteral("Propagation Prediction"), caption); });
  // Function keys run the keyboard program's macros over the suite link.
  connect(this, &HarnwickProgram::invokeMacro, this, [this](int number) { suiteLink_->Suite().client().InvokeDigiModeMacro(number); });
  connect(&SpotDatabaseModule::Events(), &SpotDatabaseEvents::opened, this, [] { HorizontalScroll::Instance().Reset(); });
  services_->ConnectSuite(*suiteLink_);
  windows_->SetStatisticsWindow(services_->Statistics());
  solar_ = std::make_unique<HarnwickSolar>(*window_, clusters_->Sources(), services_->Services(), suiteLink_->Suite().client());
  web_ = std::make_unique<HarnwickWeb>(*window_, *config_, suiteLink_->Suite().client());
  connect(&clusters_->Packet().Source(), &PacketSource::solarReported, solar_.get(), &HarnwickSolar::HandleReport);
  // The source windows' Config buttons open the configuration on the spot sources' tab.
  // The cluster and packet windows open the configuration on its display tab, the IRC window on its sources.
  connect(&clusters_->Windows(), &ClusterWindows::configRequested, this, [this](int index) {
    showConfigOn(index == ClusterSources::kIRCIndex ? kSpotSourcesTab : kSpotDatabaseDisplayTab);
  });
  connect(&clusters_->Packet().Window(), &PacketUI::configRequested, this, [this] { showConfigOn(kSpotDatabaseDisplayTab); });
  secondary_ = std::make_unique<HarnwickSecondaryWindows>(solar_->Solar());
  secondary_->SetStatisticsWindow(services_->Statistics());
  prefilter_ = std::make_unique<PrefilterUI>();
  windowStates_ = std::make_unique<HarnwickWindowStates>(*window_, *configWindow_, *options_);
  reset_ = std::make_unique<WindowsReset>(*this);
  connectPrefilterButtons();
  connectWindow();
}

// Both Pre-filter buttons open the pre-filter window; their labels show while it discards spots.
void HarnwickProgram::connectPrefilterButtons() {
  for (int i = 0; i < 2; ++i) {
    const QString status = QStringLiteral("PrefilterStatus(%1)").arg(i);
    options_->setProperty(status, OptionsModel::kVisible, false);
    connect(&Intake::Events(), &IntakeEvents::prefilterStatusChanged, this,
            [this, status](bool active) { options_->setProperty(status, OptionsModel::kVisible, active); });
    if (auto* b = qobject_cast<QAbstractButton*>(configWindow_->widget(QStringLiteral("PrefilterCmd(%1)").arg(i))))
      connect(b, &QAbstractButton::clicked, this, [this] { showPrefilter(); });
  }
}

IRCSource& HarnwickProgram::IRC() { return clusters_->Sources().IRC(); }

QStringList HarnwickProgram::StartupSteps() const { return const_cast<HarnwickProgram*>(this)->startupSequence().names(); }
QStringList HarnwickProgram::ShutdownSteps() const {
  bool waiting = false;
  auto* self = const_cast<HarnwickProgram*>(this);
  return self->stoppingSteps(waiting).names() + self->closingSteps().names();
}

LifecycleSequence HarnwickProgram::startupSequence() {
  LifecycleSequence s(kLoad);
  const auto failHere = [this](const QString& name) {
    if (name == failingStep_) throw Common::RuntimeError(Common::kInternalError, "start-up step made to fail");
  };
  const auto add = [&](const QString& name, std::function<void()> run, QStringList lines = {}) {
    s.add(name, [failHere, name, run = std::move(run)] { failHere(name); run(); }, std::move(lines));
  };
  add(QStringLiteral("common services"), [] {
    SpotDatabaseModule::ClearErrorLog();
    Common::Initialize();
  });
  add(QStringLiteral("main window state"), [this] {
    MainWindowState::Instance().Reset(UTC::CurrentTime());
    clock_.Start(MainWindowState::Instance().GetCurrentTime());
  });
  add(QStringLiteral("locale"), [] { LocaleInfo::Initialize(); });
  add(QStringLiteral("debug logging"), [] {
    Common::SetDebug(Options::StoredIn(kProduct, OptionKeys::DiagMode));  // the options are not loaded yet
    if (Common::GetDebug()) Common::GetOSVersion();
  });
  add(QStringLiteral("seams"), [this] { installSeams(); });
  add(kEverySeamGiven, [] {
    const QStringList ungiven = Seams::Ungiven();
    if (!ungiven.isEmpty())
      throw Common::RuntimeError(Common::kInternalError, "not given: " + ungiven.join(QStringLiteral(", ")).toStdString());
  });
  add(QStringLiteral("spot database arrays"), [] {
    SpotDatabaseModule::InitializeSpotDatabaseArrays();
    SpotDatabaseModule::InitializeSizeLimitButtons(true);
  });
  add(QStringLiteral("main window position"), [this] {
    Common::RestoreWindowPosition(window_.get());
    Common::KeepOwnPlace(window_.get());
    // The windows made with it, now that the multiple-monitor and debug settings are read.
    windows_->RestorePlaces();
    services_->Statistics()->RestorePlace();
  },
      {loadLine(QStringLiteral("Common.RestoreWindowPosition SpotDatabaseUI complete"))});
  add(QStringLiteral("configuration window"), [this] {
    config_->Form_Load();
    services_->LoadOptions();
  });
  add(QStringLiteral("spot database module"), [] { SpotDatabaseModule::Initialize(); },
      {loadLine(QStringLiteral("SpotDatabaseModule.Initialize complete"))});
  add(QStringLiteral("spot and member databases"), [] {
    const QString spots = SpotDatabaseModule::ConfiguredSpotDatabasePathname();
    SpotDatabaseModule::OpenSpotDatabase(spots);
    Common::DebugLog(SpotDatabaseModule::SpotDatabaseOpen()
                         ? loadLine(QStringLiteral("opened spot database ")) + spots
                         : loadLine(QStringLiteral("no spot database open; spots will not be collected")));
    SpotDatabaseModule::OpenLotWDatabase();
    SpotDatabaseModule::OpeneQSLDatabase();
  });
  add(QStringLiteral("special callsign database"), [] {
    SpotDatabaseModule::UpdateSpecialCallDatabaseInfo();
    SpotDatabaseModule::OpenSpecialCallDatabase();
  });
  add(QStringLiteral("maintenance at start-up"), [this] { maintenanceAtStartup(); });
  add(QStringLiteral("filter parameters"), [] {
    SpotDatabaseModule::LoadSpotFilterParameters();
    SpotDatabaseModule::OpenDeferredDisplay();
  },
      {loadLine(QStringLiteral("SpotDatabaseModule.LoadSpotFilterParameters complete"))});
  // The spot rate of the last hour, from the entries already stored, counted by the filters just loaded.
  add(QStringLiteral("spot statistics"), [this] {
    Common::Trap("SpotDatabaseModule.PreloadSpotStatistics", [this] { services_->Services().statistics().PreloadSpotStatistics(); });
  }, {loadLine(QStringLiteral("SpotDatabaseModule.PreloadSpotStatistics complete"))});
  add(QStringLiteral("forecast refresh"), [this] { suiteLink_->Propagation().RefreshAtStart(); });
  add(QStringLiteral("award tables and log"), [] {
    MarathonProgressTableDefinitions::Initialize();
    LogDatabaseModule::Initialize();
  }, {loadLine(QStringLiteral("LogDatabaseModule.Initialize complete"))});
  add(QStringLiteral("entity database"), [] { DXCCDatabaseModule::OpenDXCCDatabase(); },
      {loadLine(QStringLiteral("DXCCDatabaseModule.OpenDXCCDatabase complete"))});
  add(QStringLiteral("web server"), [this] { web_->Initialize(); }, {loadLine(QStringLiteral("WebServerModule.Initialize complete"))});
  add(QStringLiteral("entity module"), [] { DXCCDatabaseModule::Initialize(); },
      {loadLine(QStringLiteral("DXCCDatabaseModule.Initialize complete"))});
  add(QStringLiteral("pre-filter and overrides"), [this] {
    prefilter_->RestorePlace();
    prefilter_->InitializePrefilterDXCCSelectors();
    prefilter_->LoadPrefilterSettings();
    EntityOverrides::InitializeEntityOverides();
  }, {loadLine(QStringLiteral("Config.InitalizeEntityOverides complete"))});
  add(QStringLiteral("solar data"), [this] {
    solar_->Initialize();
    secondary_->InitializeSolarHistory();
  }, {loadLine(QStringLiteral("DXSolarModule.Initialize complete"))});
  add(QStringLiteral("propagation analysis window"), [this] { secondary_->InitializePropagationAnalysis(); },
      {loadLine(QStringLiteral("SpotViewModule.Initialize complete"))});
  add(QStringLiteral("bridge link server"), [this] { bridge_->Listen(); });
  add(QStringLiteral("suite link"), [this] { suiteLink_->Initialize(); },
      {loadLine(QStringLiteral("DDEClientModule.Initialize complete")), loadLine(QStringLiteral("DDEServerModule.Initialize complete"))});
  // Freq works only on a transceiver's frequency: enabled while its controller is linked, so after the suite link.
  add(QStringLiteral("frequency filter"), [this] {
    window_->control(QStringLiteral("FilterFreqCmd"))->setEnabled(Common::SuiteLink().transceiverConnected());
  });
  s.addIgnoringErrors(QStringLiteral("grid position"), [this] { positionGrid(); });
  add(QStringLiteral("spot sources"), [this] {
    clusters_->Initialize();
    if (auto* label = configWindow_->findChild<QLabel*>(QStringLiteral("ScommVersionLabel")))
      label->setText(HarnwickPacket::SerialPortVersion());
  }, {loadLine(QStringLiteral("ClusterModule.Initialize complete"))});
  add(QStringLiteral("colour swatches"), [this] { configTabs_->ShowLoadedColours(); });
  add(QStringLiteral("control tooltips"), [this] { windows_->InitializeTooltips(clusters_->Windows(), *configWindow_); },
      {loadLine(QStringLiteral("SpotDatabaseModule.InitializeTooltips complete"))});
  add(QStringLiteral("bridge"), [this] { bridge_->Initialize(); });
  add(QStringLiteral("timers"), [this] { startTimers(); });
  s.addIgnoringErrors(QStringLiteral("leftmost column"), [this] {
    ScrolledGrid& grid = grid_->Columns();
    for (int split = 0; split < std::min(grid.splitCount(), 2); ++split) grid.setLeftColumn(split, 0);
    HorizontalScroll::Instance().SaveHorizontalScroll(grid);
  });
  add(QStringLiteral("autoscroll"), [] {
    if (!SpotDatabaseModule::SpotDatabaseOpen()) return;
    Common::DebugLog(kLoad + QStringLiteral(" enabling Autoscroll"));
    Common::MainWindow().setAutoScrollEnabled(true);
  });
  add(QStringLiteral("update flags"), [] { MainWindowState::Instance().SpotDatabaseUpdateInProgress(false); });
  add(QStringLiteral("WAZ Mixed notice"), [this] { wazMixedNotice(); });
  add(QStringLiteral("time filters"), [this] { evaluateTimeFiltersAtStartup(); });
  add(QStringLiteral("performance display"), [this] {
    for (int i = 0; i < 4; ++i) window_->setPerfLine(i, QString());
    MainWindowState::Instance().SetClusterWindowPositionsSaved(false);
  });
  return s;
}

void HarnwickProgram::maintenanceAtStartup() {
  if (Options::Read(OptionKeys::ClearSpotDatabase)) {
    Common::DebugLog(loadLine(QStringLiteral("clearing spot database")));
    SpotDatabaseModule::DoClearDatabase();
    Common::DebugLog(loadLine(QStringLiteral("spot database cleared")));
  } else if (Options::Read(OptionKeys::PruneOnStartup)) {
    Common::DebugLog(loadLine(QStringLiteral("pruning spot database ")));
    ConfigSpotDatabase::SetReportExcessiveEntriesNotDeleted();
    ConfigSpotDatabase::DoPrune();
  }
}

void HarnwickProgram::positionGrid() {
  if (!SpotDatabaseModule::SpotDatabaseOpen()) return;
  const bool ascending = SpotDatabaseModule::GetSpotRecordsetAscendingSort();
  QTableView* grid = window_->grid();
  if (ascending) grid->scrollToBottom(); else grid->scrollToTop();
  const int rows = grid->model()->rowCount();
  if (rows > 0) grid->selectRow(ascending ? rows - 1 : 0);
  window_->control(QStringLiteral("SpotLastCmd"))->setEnabled(!ascending);
  window_->control(QStringLiteral("SpotFirstCmd"))->setEnabled(ascending);
}

void HarnwickProgram::wazMixedNotice() {
  const QString product = kProduct;
  if (Options::StoredIn(product, kWAZMixedNoticeShown)) return;
  if (LogDatabaseModule::WAZMixedAwardSought()) {
    Common::ShowNotice(QStringLiteral("Invoke Recompute to update the Spot Database to reflect pursuit of WAZ Mixed:\r\n\r\n"
                                      "On the Configuration window's Spot Database tab, click the Recompute button"),
                       product);
  }
  Common::SaveSetting(product, kWAZMixedNoticeShown.section, kWAZMixedNoticeShown.key, QStringLiteral("-1"));
}

void HarnwickProgram::startTimers() {
  clockTimer_.start();
}

// The program's long operations that hold a dequeue pass back while they run.
class HarnwickProgram::DequeueHeldBack : public DequeueHolds {
 public:
  explicit DequeueHeldBack(const HarnwickProgram& program) : p_(program) {}
  ~DequeueHeldBack() override {
    if (&Intake::Holds() == this) Intake::SetDequeueHolds(nullptr);
  }
  bool generatingSpotDisplay() const override { return WebServerModule::GetGeneratingSpotDisplay(); }
  bool bandSpreadBandChangeInProgress() const override {
    return p_.services_ && p_.services_->BandspreadUpdates().bandChangeInProgress();
  }
  bool suppressSpotProcessing() const override {
    return p_.suiteLink_ && p_.suiteLink_->Propagation().Autostart().GetSuppressSpotProcessing();
  }
  bool propagationScrolling() const override { return p_.secondary_ && p_.secondary_->AnalysisScrolling(); }

 private:
  const HarnwickProgram& p_;
};

void HarnwickProgram::installSeams() {
  dequeueHolds_ = std::make_unique<DequeueHeldBack>(*this);
  Intake::SetDequeueHolds(dequeueHolds_.get());
  ReferenceData::SetLogDigitalModes(&LogDatabaseModule::DigitalModes());
  const HarnwickWiring::Program program{window_.get(),
                                        [this] {
                                          // Carried out once the operation that asked has returned; one that
                                          // defers termination still runs, and the end follows it.
                                          QTimer::singleShot(0, this, &HarnwickProgram::Terminate);
                                        },
                                        windows_.get(), config_.get(), grid_.get()};
  wiring_ = std::make_unique<HarnwickWiring::Given>(program);
  grid_->ConnectBandspread(services_->BandspreadUpdates());
}

// A late start (time edges already passed today) must not leave band windows
// and age limits stale until their next edge: every band with a time window
// and the age filter are brought up to date once.
void HarnwickProgram::evaluateTimeFiltersAtStartup() {
  const BandFilterUI& band = FilterWindows::Band();
  if (band.AdvancedEnableCheck()) {
    for (int i = 0; i < BandFilterUI::kBands; ++i) {
      const std::int16_t start = band.BandFilterTime(band.BandFilterStart(i));
      const std::int16_t end = band.BandFilterTime(band.BandFilterEnd(i));
      if (start >= 0 && end >= 0 && start <= 2400 && end <= 2400) SpotDatabaseModule::EnqueueBandAgeFilterAction(std::int16_t(i));
    }
  }
  if (FilterPanelCommands::Instance().AgeFilterEnabled())
    SpotDatabaseModule::EnqueueBandAgeFilterAction(SpotDatabaseModule::kAgeFilterAction);
}

WorkClock::Jobs HarnwickProgram::clockJobs() {
  WorkClock::Jobs jobs;
  jobs.everyTick = [] { SpotDatabaseModule::UpdateCaption(); };
  jobs.reenableAudio = [this] {
    MainWindowState& s = MainWindowState::Instance();
    if (!s.GetAudioReenablePending() || !(s.GetCurrentTime() > s.GetAudioReenableTime())) return;
    s.ClearAudioReenableTimer();
    if (auto* box = window_ ? window_->control(QStringLiteral("MainAudioCheck")) : nullptr) box->setProperty("checked", true);
  };
  jobs.newHour = [this] {
    SpotDatabaseModule::UpdateSpotRate();
    solar_->SaveSolarData();
    secondary_->NewHour();
    suiteLink_->Propagation().NewHour();
    if (Options::Read(OptionKeys::PruneHourly)) {
      Common::DebugLog(QStringLiteral("SpotDatabaseUI.ClockTimer_Timer: enqueuing command to prune spot database"));
      ConfigSpotDatabase::PruneDatabaseCmd();
    }
  };
  jobs.minuteCrossed = [](std::int16_t hhmm) { SpotDatabaseModule::CheckBandFilters(hhmm); };
  jobs.newMinute = [] {
    if (FilterPanelCommands::Instance().AgeFilterEnabled())
      SpotDatabaseModule::EnqueueBandAgeFilterAction(SpotDatabaseModule::kAgeFilterAction);
  };
  return jobs;
}

void HarnwickProgram::ClockTimer_Timer() {
  Common::Trap("SpotDatabaseUI.ClockTimer_Timer", [this] {
    MainWindowState& s = MainWindowState::Instance();
    s.SampleSpotGridMouse();
    const double now = UTC::CurrentTime();
    s.SetClockTime(now);
    clock_.Tick(now);
    clusters_->Tick();
    services_->Tick(now);
  });
}

void HarnwickProgram::connectWindow() {
  connect(window_.get(), &SpotDatabaseUI::MainWindow::closeRequested, this, &HarnwickProgram::RequestShutdown);
  connect(window_.get(), &SpotDatabaseUI::MainWindow::gridMouseMoved, this, [] { MainWindowState::Instance().SpotGridMouseMoved(); });
  giveConfigWindow();
  commands_ = std::make_unique<SpotDatabaseUI::MainWindowCommands>(*window_, *givenConfig_, grid_->Columns());
  connect(window_.get(), &SpotDatabaseUI::MainWindow::windowClicked, windows_.get(), &HarnwickWindows::WindowButton);
  connect(window_.get(), &SpotDatabaseUI::MainWindow::outgoingClicked, this,
          [this](SpotDatabaseUI::MainWindow::OutgoingCommand command, int shift) { outgoing_->command(command, shift); });
  connect(window_.get(), &SpotDatabaseUI::MainWindow::lampClicked, this, &HarnwickProgram::LedBackground_Click);
  connect(window_.get(), &SpotDatabaseUI::MainWindow::spotStatusFrameDoubleClicked, this, &HarnwickProgram::SpotStatusFrame_DblClick);
  connect(window_.get(), &SpotDatabaseUI::MainWindow::queueLabelClicked, this,
          [this] { window_->control(QStringLiteral("SpotQueueEntryLabel"))->setStyleSheet(QString()); });
  connect(window_.get(), &SpotDatabaseUI::MainWindow::functionKeyPressed, this, &HarnwickProgram::HandleFunctionKeyDown);
  HarnwickPanels::Connect(*window_);
  // A resize brings the newest entry back into view only while autoscroll is
  // on; with autoscroll off the operator's selection stays where it is.
  resizeTimer_.setSingleShot(true);
  resizeTimer_.setInterval(250);
  connect(&resizeTimer_, &QTimer::timeout, this, &HarnwickProgram::ResizeTimer_Timer);
  connect(window_.get(), &SpotDatabaseUI::MainWindow::resized, this, [this] {
    resizeTimer_.stop();
    if (SpotDatabaseModule::SpotDatabaseOpen() && Common::MainWindow().autoScrollEnabled()) resizeTimer_.start();
  });
  connect(&MainWindowState::Instance(), &MainWindowState::pointerChanged, window_.get(), [this](bool busy) {
    if (busy) window_->setCursor(Qt::WaitCursor); else window_->unsetCursor();
  });
  connect(&MainWindowState::Instance(), &MainWindowState::audioLabelChanged, window_.get(), [this](bool pending) {
    window_->control(QStringLiteral("AudioLabel"))->setStyleSheet(pending ? QStringLiteral("color: blue;") : QString());
  });
  // Autoscroll keeps the newest entry in view as the display is refreshed.
  connect(&DisplayModel(), &QAbstractItemModel::modelReset, window_.get(), [this] {
    if (MainWindowState::Instance().GetInitialized() && Common::MainWindow().autoScrollEnabled()) positionGrid();
  });
}

void HarnwickProgram::ResizeTimer_Timer() {
  if (!Common::MainWindow().autoScrollEnabled()) return;
  try {
    positionGrid();
  } catch (...) {
  }
}

// Shows the configuration window, or restores it when minimized; a window
// shown afresh goes where the operator last closed it, kept on the screen.
// The configuration window as the subsystems that open it see it.
class HarnwickProgram::GivenConfigWindow : public ConfigWindowView {
 public:
  explicit GivenConfigWindow(HarnwickProgram& program) : p_(program) { Common::SetConfigWindow(this); }
  ~GivenConfigWindow() override { Common::SetConfigWindow(nullptr); }
  void show() override { p_.ShowConfig(); }
  bool visible() const override { return p_.configWindow_->isVisible(); }
  void focus() override {
    p_.configWindow_->raise();
    p_.configWindow_->activateWindow();
  }
  void setTab(int page) override { p_.configWindow_->tabs()->setCurrentIndex(page); }
  // Display properties reach the window's control of that name ("Config": the window itself) and are kept.
  QVariant controlProperty(const QString& control, const QString& property, const QVariant& fallback) const override {
    return Common::DefaultControls().property(control, property, fallback);
  }
  void setControlProperty(const QString& control, const QString& property, const QVariant& value) override {
    Common::DefaultControls().setProperty(control, property, value);
    ConfigWindow& w = *p_.configWindow_;
    Common::ShowWidgetProperty(control == w.objectName() ? &w : w.widget(control), property, value);
  }

 private:
  HarnwickProgram& p_;
};

void HarnwickProgram::giveConfigWindow() {
  givenConfig_ = std::make_unique<GivenConfigWindow>(*this);
}

namespace {

// The configuration window where it was last closed, at its size then but
// never smaller than shows a whole tab, and all of it on the screen where it fits.
void placeConfigWindow(ConfigWindow& w) {
  Common::WidgetWindow placed(&w);
  const auto stored = [](std::size_t i) { return Options::Read(OptionKeys::ConfigWindowPlacement[i]); };
  const auto left = stored(0), top = stored(1), width = stored(2), height = stored(3);
  const double perTwipX = placed.dpiX() / 1440.0, perTwipY = placed.dpiY() / 1440.0;
  const auto twipsX = [perTwipX](int px) { return int(std::lround(px / perTwipX)); };
  const auto twipsY = [perTwipY](int px) { return int(std::lround(px / perTwipY)); };
  QSize frame = w.openingSize().grownBy(Common::FrameMargins(&w));
  if (width > 0 && height > 0)
    frame = frame.expandedTo(QSize(int(std::lround(Common::ReasonableWidth(width) * perTwipX)),
                                   int(std::lround(Common::ReasonableHeight(height) * perTwipY))));
  placed.setWidth(twipsX(frame.width()));
  placed.setHeight(twipsY(frame.height()));
  if (left != -1) placed.setLeft(Common::ReasonableLeft(left));
  if (top != -1) placed.setTop(Common::ReasonableTop(top));
  Common::KeepTitleBarOnScreen(placed);
  const QRect at = placed.twips();
  const QRect area = (w.screen() ? w.screen() : QGuiApplication::primaryScreen())->availableGeometry();
  const QPoint now(int(std::lround(at.x() * perTwipX)), int(std::lround(at.y() * perTwipY)));
  const QPoint fits(std::max(area.left(), std::min(now.x(), area.right() + 1 - frame.width())),
                    std::max(area.top(), std::min(now.y(), area.bottom() + 1 - frame.height())));
  if (fits != now) {
    placed.setLeft(twipsX(fits.x()));
    placed.setTop(twipsY(fits.y()));
  }
  if (left == -1 && top == -1) placed.openWhereNew();
}

}  // namespace

void HarnwickProgram::ShowConfig() {
  Common::Trap("SpotDatabaseModule.ShowConfig", [this] {
    QWidget* w = configWindow_.get();
    if (w->isVisible()) {
      if (w->isMinimized()) w->showNormal();
      w->raise();
      return;
    }
    placeConfigWindow(*configWindow_);
    w->showNormal();
  });
}

void HarnwickProgram::showConfigOn(int tab) {
  ShowConfig();
  if (configWindow_->isVisible()) {
    configWindow_->raise();
    configWindow_->activateWindow();
  }
  configWindow_->tabs()->setCurrentIndex(tab);
}

// F5..F12 and Esc typed in the window go to the keyboard program as macros
// while "Main F-keys via FK" is set.
void HarnwickProgram::HandleFunctionKeyDown(int key, int shift) {
  Common::Trap("SpotDatabaseUI.HandleFunctionKeyDown", [&] {
    if (!Options::Read(OptionKeys::FKMacrosEnabled)) return;
    if (const auto macro = FunctionKeys::MacroNumber(key, shift & 1, shift & 2)) Q_EMIT invokeMacro(*macro);
  });
}

// A lamp shows its source's window, enabling the source first when it is off;
// the bridge's lamp raises the decoder's windows.
void HarnwickProgram::LedBackground_Click(int index) {
  Common::Trap("SpotDatabaseUI.LedBackground_Click", [&] {
    Common::DebugLog(QStringLiteral("SpotDatabaseUI.LedBackGround_Click: Index = ") + QString::number(index));
    if (index < 0 || index > 6) return;
    if (index == 6) SpotDatabaseUI::Windows().raiseDecoderWindows();
    else clusters_->ShowWindow(index);
  });
}

void HarnwickProgram::SpotStatusFrame_DblClick(int shift) {
  Common::Trap("SpotDatabaseUI.SpotStatusFrame_DblClick", [&] {
    if (shift == 2) {
      showPrefilter();
      return;
    }
    showConfigOn(1);
  });
}

// In front, restored where minimized, an open one too.
void HarnwickProgram::showPrefilter() {
  prefilter_->showNormal();
  prefilter_->raise();
  prefilter_->activateWindow();
}

// Asked while starting (a logout during a first-run question, a sibling's
// shutdown while a start-up box stands), whatever the route: the question is
// dismissed and the shutdown runs once, after the start-up. True when held so.
bool HarnwickProgram::heldUntilStarted() {
  if (!starting_) return false;
  if (shutdownAfterStart_) return true;
  shutdownAfterStart_ = true;
  // No first-run question once a shutdown was asked for.
  if (config_) config_->setFirstRunQuestions(false);
  auto* dismiss = new QTimer(this);
  connect(dismiss, &QTimer::timeout, this, [this, dismiss] {
    if (!starting_) dismiss->deleteLater();
    else if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) modal->done(QDialog::Rejected);
  });
  dismiss->start(50);
  return true;
}

// A request once the shutdown has run ends the process again: the end is
// never lost to an event loop that was not running when it was told.
bool HarnwickProgram::endedAgain() {
  if (!finished_) return false;
  Q_EMIT finished(0);
  return true;
}

void HarnwickProgram::RequestShutdown() {
  if (endedAgain() || unloading_ || heldUntilStarted()) return;
  // A start-up refused before the windows were built has nothing to stop.
  if (!window_) {
    finished_ = true;
    Q_EMIT finished(0);
    return;
  }
  Form_Unload();
}

void HarnwickProgram::Terminate() {
  if (endedAgain() || unloading_ || heldUntilStarted() || !window_) return;
  Common::DebugLog(QStringLiteral("SpotDatabaseUI.Terminate"));
  Form_Unload();
}

// Postponed while an operation defers termination: that operation carries it
// out when it ends. Otherwise the sound is switched back on when its mute
// waits to end, Brindle is stopped and waited for, and the rest follows.
void HarnwickProgram::Form_Unload() {
  MainWindowState::Instance().SetShutdownInProgress();
  Common::DebugLog(unloadLine(QStringLiteral("startup")));
  if (SpotDatabaseModule::GetDeferTermination()) {
    Common::DebugLog(QStringLiteral("   spot dequeue in progress or termination deferred, postponing shutdown"));
    SpotDatabaseModule::SetTerminationFlag();
    SpotDatabaseModule::UpdateCaption();
    return;
  }
  unloading_ = true;
  Common::SetStopping(true);
  suiteLink_->ShutdownTimer().stop();
  clockTimer_.stop();
  bool waiting = false;
  stoppingSteps(waiting).runAll();
  if (!waiting) closeDown();
}

// Each tick while an operation defers termination records the request again.
void HarnwickProgram::ShutdownTimer_Timer() {
  Common::DebugLog(QStringLiteral("SpotDatabaseUI.ShutdownTimer_Timer"));
  if (SpotDatabaseModule::GetDeferTermination()) {
    SpotDatabaseModule::SetTerminationFlag();
    return;
  }
  Terminate();
}

void HarnwickProgram::closeDown() {
  if (finished_ || closing_) return;
  closing_ = true;
  unloading_ = true;
  Common::SetStopping(true);
  {
    // The shutdown stores hundreds of options (every one of them after a first
    // run): the settings file is written once, when they are all set.
    const SettingsStore::WriteBatch options;
    closingSteps().runAll();
  }
  window_->closeForGood();
  instance_.reset();
  finished_ = true;
  Q_EMIT finished(0);
}

// Up to Brindle's stop, which `waiting` tells whether the rest waits for.
LifecycleSequence HarnwickProgram::stoppingSteps(bool& waiting) {
  LifecycleSequence s(kUnload);
  s.add(QStringLiteral("audio alarm"), [this] {
    if (!MainWindowState::Instance().GetAudioReenablePending()) return;
    Common::DebugLog(unloadLine(QStringLiteral("Re-enabling Audio Announcments")));
    MainWindowState::Instance().ClearAudioReenableTimer();
    window_->control(QStringLiteral("MainAudioCheck"))->setProperty("checked", true);
    QCoreApplication::processEvents();
  });
  s.add(QStringLiteral("bridge"), [this, &waiting] { waiting = bridge_->StopBrindle([this] { closeDown(); }); });
  return s;
}

LifecycleSequence HarnwickProgram::closingSteps() {
  LifecycleSequence s(kUnload);
  s.add(QStringLiteral("propagation analysis window"), [this] { secondary_->UnloadPropagationAnalysis(); },
        {unloadLine(QStringLiteral("SpotViewModule Terminated"))});
  s.add(QStringLiteral("solar history"), [this] {
    solar_->SaveSolarData();
    secondary_->UnloadSolarHistory();
  }, {unloadLine(QStringLiteral("DXSolarModule Terminated"))});
  s.add(QStringLiteral("suite link"), [this] { suiteLink_->Terminate(); },
        {unloadLine(QStringLiteral("DDEClientModule Terminated")), unloadLine(QStringLiteral("DDEServerModule Terminated"))});
  s.add(QStringLiteral("bridge link server"), [this] { bridge_->CloseServer(); }, {unloadLine(QStringLiteral("TCPServer unloaded"))});
  s.add(QStringLiteral("bridge link"), [this] { bridge_->DropLink(); }, {unloadLine(QStringLiteral("BrindleUI unloaded"))});
  s.add(QStringLiteral("entity database"), [] { DXCCDatabaseModule::Terminate(); },
        {unloadLine(QStringLiteral("DXCCDatabaseModule Terminated"))});
  s.add(QStringLiteral("spot sources"), [this] {
    clusters_->Terminate();
    MainWindowState::Instance().SetClusterWindowPositionsSaved(true);
  }, {unloadLine(QStringLiteral("ClusterModule Terminated"))});
  s.add(QStringLiteral("grid layout"), [this] { grid_->SaveSpotGridLayout(); });
  s.add(QStringLiteral("databases"), [] {
    SpotDatabaseModule::CloseSpecialCallDatabase();
    SpotDatabaseModule::CloseLotWDatabase();
    SpotDatabaseModule::CloseeQSLDatabase();
    SpotDatabaseModule::CloseSpotDatabase();
  }, {unloadLine(QStringLiteral("CloseSpotDatabase complete"))});
  s.add(QStringLiteral("web server"), [this] { web_->Terminate(); }, {unloadLine(QStringLiteral("WebServerModule Terminated"))});
  s.add(QStringLiteral("spot database module"), [this] {
    SpotDatabaseModule::Terminate();
    windows_->UnloadNotes();
  }, {unloadLine(QStringLiteral("SpotDatabaseModule Terminated"))});
  s.add(QStringLiteral("message, macro and award windows"), [this] { unloadToolWindows(); });
  s.add(QStringLiteral("other windows"), [this] { unloadWindows(); });
  s.add(QStringLiteral("configuration window"), [this] {
    prefilter_->close();
    configWindow_->Unload();
  }, {unloadLine(QStringLiteral("Config Unloaded"))});
  s.add(QStringLiteral("log"), [] { LogDatabaseModule::Terminate(); },
        {unloadLine(QStringLiteral("LogDatabaseModule Terminated"))});
  s.add(QStringLiteral("main window position"), [this] { Common::SaveWindowPosition(window_.get()); },
        {unloadLine(QStringLiteral("SpotDatabaseUI Window position saved"))});
  // A password edited just before the end reaches the secret store, which may still be answering.
  s.add(QStringLiteral("secret store"), [] { SecretStore::WaitForPending(); });
  s.add(QStringLiteral("common services"), [this] {
    Options::SetCurrent(nullptr);
    Common::Terminate();
    Common::DebugLog(unloadLine(QStringLiteral("Forms = ")) + QString::number(loadedWindows()));
  });
  return s;
}

// The message window, the macro editor, the macro window and award tracking, in this order.
void HarnwickProgram::unloadToolWindows() {
  windows_->UnloadMessage();
  MacroWindow& macros = clusters_->Windows().MacroEditorWindow();
  for (QWidget* w : {static_cast<QWidget*>(&macros.Editor()), static_cast<QWidget*>(&macros)})
    if (w->isVisible()) w->close();
  AwardProgress::Unload();
}

int HarnwickProgram::loadedWindows() const {
  int loaded = 1;
  for (const QWidget* w : QApplication::topLevelWidgets()) {
    const Qt::WindowType type = w->windowType();
    if (w != window_.get() && w->isVisible() && type != Qt::Popup && type != Qt::ToolTip) ++loaded;
  }
  return loaded;
}

// Every other window but the main and configuration windows.
void HarnwickProgram::unloadWindows() {
  windows_->UnloadStatistics();
  FilterWindowsUi::UnloadAll();
  IgnoreUntilWindow::Unload();
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w == window_.get() || w == configWindow_.get() || w == prefilter_.get()) continue;
    // A notice told just before is closed too, before it is shown.
    if (w->isVisible() || w->objectName() == QLatin1String("Notice")) w->close();
  }
}
