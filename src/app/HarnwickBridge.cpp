/*
 * Joins the main program to the decoder bridge: it owns the link server, the control that runs
 * Brindle, and the adapters through which other subsystems reach them. Inward, the server's
 * signals become queued spots, logged QSOs, lookups and status lines. Outward, the adapters carry
 * need colours, client configuration and option changes to the server or the control. The
 * constructor builds the parts in the order they depend on each other and registers some as global
 * neighbours, and the destructor takes those registrations back. Listen opens the port and
 * Initialize starts the control, both as separate calls after construction.
 */
#include "app/HarnwickBridge.h"

#include "app/HarnwickGrid.h"
#include "app/HarnwickSuiteLink.h"
#include "bridgelink/BridgeLinkServer.h"
#include "bridgelink/BridgeLinkToken.h"
#include "bridgelink/BrindleControl.h"
#include "bridgelink/DecoderQSOLog.h"
#include "bridgelink/ui/BrindleUI.h"
#include "bridgelink/ui/TCPServer.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/ErrorLog.h"
#include "common/MessageBox.h"
#include "common/NumberText.h"
#include "common/Options.h"
#include "common/WindowOpenings.h"
#include "common/Settings.h"
#include "config/BridgeOptions.h"
#include "config/BridgeProgram.h"
#include "grid/DecoderBridge.h"
#include "grid/SuiteCommands.h"
#include "grid/ui/SpotGridController.h"
#include "intake/IntakeNeighbours.h"
#include "intake/NumberFormat.h"
#include "intake/SpotQueue.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/ui/MainWindow.h"
#include "recompute/RecomputeNeighbours.h"
#include "recording/RecordingNeighbours.h"
#include "reference/DXCCDatabaseModule.h"
#include "reference/OriginRegions.h"
#include "reference/ReferenceNeighbours.h"
#include "services/Messages.h"
#include "platform/Database.h"
#include "platform/Recordset.h"
#include "spotdb/SpotDatabaseStore.h"
#include "suitelink/SuiteNames.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFile>

#include <cmath>

namespace {

constexpr qint32 kWhite = 0xFFFFFF;

// The default holds only while the variable is unset; one set to an empty text gives an empty
// prefix. BrindleMain reads the same variable, and both sides need the same prefix to meet on the
// bus.
QString Prefix() { return qEnvironmentVariable("HARNWICK_SUITE_BUS_PREFIX", QString::fromLatin1(SuiteLink::kDefaultPrefix)); }

// The brindle built beside this program, unless the environment names another.
QString BrindleProgramPath() {
  // Unlike the prefix above, a variable set to an empty text counts here as unset.
  const QString given = qEnvironmentVariable("HARNWICK_BRINDLE_PROGRAM");
  return given.isEmpty() ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("brindle")) : given;
}

// Asked of the display settings at each call and not kept, so a changed colour is used from the
// next call on.
qint32 Swatch(int slot) { return qint32(DisplaySettings::Instance().GetPaneColor(slot)); }

// The grid's background of the memberships.
qint32 MembershipBackground(bool lotw, bool eqsl) { return Swatch(lotw ? (eqsl ? 9 : 4) : (eqsl ? 8 : 3)); }

}  // namespace

// What the control of Brindle may ask of the main program or change in it. It holds references
// only, so the options, window, suite link and notices must outlive it.
class HarnwickBridge::View : public BrindleView {
 public:
  View(OptionsModel& options, SpotDatabaseUI::MainWindow& window, HarnwickSuiteLink& suite, TCPServer& notices)
      : options_(options), window_(window), suite_(suite), notices_(notices) {}
  void setLamp(std::uint32_t bbggrr) override { window_.setLampColour(SourceIndex::kBridge, bbggrr); }
  std::uint32_t connectedColour() const override {
    return std::uint32_t(Options::Read(OptionKeys::ConnectedColour));
  }
  void informUser(const QString& message) override { notices_.InformUser(message); }
  void publish(const QString& item, const QString& value) override { suite_.Suite().server().setItem(item, value); }
  void enableBrindleControls(bool enabled) override { BridgeOptions::EnableBrindleControls(options_, enabled); }
  // The box follows without running its handler again: the control is already there.
  void showEnabled(bool on) override {
    const QString& box = OptionKeys::WSJTXEnabled.control;
    if (!options_.defined(box)) return;
    OptionsModel::IgnoreScope quiet(options_, box);
    options_.setChecked(box, on);
  }
  int processPriority() const override { return Options::Read(OptionKeys::ProcessPriority); }
  QString newWindowRoom() const override { return Common::Openings().roomText(); }
  // The name counts only while the transceiver controller is connected. After that the result is
  // empty, whatever text the client still holds.
  QString radioName() const override {
    const SuiteLink::DDEClient& c = suite_.Suite().client();
    return c.ServerConnected(SuiteLink::kTransceiver) ? c.text(QStringLiteral("RadioName")).trimmed() : QString();
  }

 private:
  OptionsModel& options_;
  SpotDatabaseUI::MainWindow& window_;
  HarnwickSuiteLink& suite_;
  TCPServer& notices_;
};

// The decoder clients as weak-signal activation and the filters see them.
class HarnwickBridge::Decoders : public SpotDatabaseUI::DecoderBridge {
 public:
  Decoders(BridgeLinkServer& server, BrindleControl& control) : server_(server), control_(control) {}
  bool connected() const override { return control_.Connected(); }
  // The first valid client whose band and mode both match exactly, case included, is taken. -1
  // means none matches.
  std::int16_t clientForBandMode(const QString& band, const QString& mode) const override {
    for (int i = 0; i < BridgeLinkServer::kClients; ++i) {
      const auto& c = server_.Clients()[size_t(i)];
      if (c.Valid && c.DecodeBand == band && c.DecodeMode == mode) return std::int16_t(i);
    }
    return -1;
  }
  std::int16_t localInstanceClient() const override { return std::int16_t(server_.LocalInstanceClient()); }
  SpotDatabaseUI::DecoderClient client(std::int16_t n) const override {
    // Takes the -1 of clientForBandMode as well as an index past the last client, and answers both
    // with a default DecoderClient instead of reading outside the array.
    if (n < 0 || n >= BridgeLinkServer::kClients) return {};
    const auto& c = server_.Clients()[size_t(n)];
    return {c.Valid, c.DecodeBand, c.DecodeMode, c.MyCall, c.DecodeFreq};
  }
  void configureClient(std::int16_t client, const QString& call, const QString& mode, const QString& grid) override {
    server_.ConfigureClient(client, call, mode, grid);
  }
  // The weak-signal sub-bands Brindle reports.
  const BrindleModule::TolvarBaseFreq& baseFreq() const override { return table_; }
  // Write access for connectNeighbours, which fills the table while the sub-bands load. Users of
  // the DecoderBridge interface see it through baseFreq, as const.
  BrindleModule::TolvarBaseFreq& table() { return table_; }

 private:
  BridgeLinkServer& server_;
  BrindleControl& control_;
  BrindleModule::TolvarBaseFreq table_;
};

// Need colours to every instance decoding on the entry's band (and mode).
class HarnwickBridge::Colours : public RecomputeNeighbours {
 public:
  Colours(BridgeLinkServer& server, BrindleControl& control) : server_(server), control_(control) {}
  void setWSJTXSpotColor(const QString& callsign, const QString& band, std::int16_t need, bool lotw, bool eqsl,
                         const QString& mode) override {
    // Without a connection the colour is dropped, not kept for later.
    if (!control_.Connected()) return;
    const bool ownHighlight = Options::Read(OptionKeys::WSJTXHighlight[1]);
    for (int i = 0; i < BridgeLinkServer::kClients; ++i) {
      const auto& c = server_.Clients()[size_t(i)];
      if (!c.Valid || c.DecodeBand.compare(band, Qt::CaseInsensitive) != 0) continue;
      // An empty mode matches every mode. For 20m and "FT8" a client decoding FT4 on 20m is passed
      // over; with an empty mode both clients get the colour.
      if (!mode.isEmpty() && c.DecodeMode != mode) continue;
      // Compared with each client's own call, since clients may run under different calls. The
      // operator's call takes pane colour 7 on white, in place of the need and membership colours.
      if (ownHighlight && callsign == c.MyCall) {
        server_.SetCallsignColour(i, callsign, Swatch(7), kWhite);
      } else {
        // The need gives the text colour and the memberships the background: pane colour 9 for
        // both, 4 for LoTW alone, 8 for eQSL alone and 3 for neither.
        server_.SetCallsignColour(i, callsign, qint32(DisplaySettings::Instance().NeedColor(need)), MembershipBackground(lotw, eqsl));
      }
    }
  }

 private:
  BridgeLinkServer& server_;
  BrindleControl& control_;
};

// The configuration window's WSJT-X and network-service controls, acting on the one control of Brindle.
class HarnwickBridge::ProgramLink : public BridgeProgram {
 public:
  explicit ProgramLink(HarnwickBridge& bridge) : bridge_(bridge) {}
  void setEnabled(bool on) override { bridge_.Control().SetEnabled(on); }
  void restartService() override { bridge_.RestartService(); }

 private:
  HarnwickBridge& bridge_;
};

HarnwickBridge::HarnwickBridge(OptionsModel& options, SpotDatabaseUI::MainWindow& window, HarnwickSuiteLink& suite,
                               HarnwickGrid& grid)
    : options_(options), window_(window), suite_(suite), grid_(grid) {
  // Kept as a member because CloseServer removes the file again.
  tokenPath_ = BridgeLinkToken::DefaultPath(Common::Program().programFolder);
  QString error;
  const QString token = BridgeLinkToken::Create(tokenPath_, &error);
  if (token.isEmpty()) Common::WriteErrorLog(QStringLiteral("TCPServerModule: no bridge-link token: ") + error);
  server_ = std::make_unique<BridgeLinkServer>(token);
  notices_ = std::make_unique<TCPServer>();
  messages_ = std::make_unique<BrindleUI>();
  // The logger's own refusal of a decoder QSO is told where the bridge link tells its problems.
  QObject::connect(&suite.Suite().client(), &SuiteLink::DDEClient::bridgeMessage, messages_.get(), [this](const QString& text) {
    Common::DebugLog(QStringLiteral("DDEClientModule.SendLogNewQSO: ") + text);
    messages_->ShowMessage(text);
  });
  // The order from here on is fixed: the view uses notices_, the control takes the server and the
  // view by reference, and the decoders and colours take the server and the control.
  view_ = std::make_unique<View>(options, window, suite, *notices_);
  BrindleControl::Setup setup;
  setup.program = BrindleProgramPath();
  setup.busPrefix = Prefix();
  setup.application = Common::Program().productName;
  control_ = std::make_unique<BrindleControl>(setup, *server_, *view_, QDBusConnection::sessionBus());
  decoders_ = std::make_unique<Decoders>(*server_, *control_);
  colours_ = std::make_unique<Colours>(*server_, *control_);
  program_ = std::make_unique<ProgramLink>(*this);
  // Both neighbours are registered as plain pointers and stay owned here, so the destructor must
  // clear them before the objects go.
  SpotDatabaseUI::SetBridge(decoders_.get());
  Recompute::SetNeighbours(colours_.get());
  connectServer();
  connectNeighbours();
  Intake::AddSpotSource(server_.get());
}

BridgeProgram& HarnwickBridge::Program() { return *program_; }

// The instance on this computer follows the transceiver controller's radio, and
// weak-signal activation tunes to the sub-bands of the file as it is loaded.
void HarnwickBridge::connectNeighbours() {
  BrindleControl* control = control_.get();
  SuiteLink::DDEClient& c = suite_.Suite().client();
  QObject::connect(&c, &SuiteLink::DDEClient::radioNameChanged, control, [control] { control->UpdateWSJTXConfiguration(); });
  // The bool is ignored: losing the transceiver controller changes the configuration as much as
  // gaining it, because radioName then turns empty. Other servers do not matter here.
  QObject::connect(&c, &SuiteLink::DDEClient::serverConnectionChanged, control, [control](int server, bool) {
    if (server == SuiteLink::kTransceiver) control->UpdateWSJTXConfiguration();
  });
  // The handler is attached only where the options model has the control.
  if (options_.defined(OptionKeys::WSJTXAutoConfig.control))
    options_.onChange(OptionKeys::WSJTXAutoConfig.control, [control] { control->UpdateWSJTXConfiguration(); });
  ReferenceEvents& reference = ReferenceData::Events();
  // The table is initialised as a load begins and then filled by one subBandAccepted after
  // another, so a reload starts afresh instead of adding to the old entries.
  QObject::connect(&reference, &ReferenceEvents::subBandsLoading, control, [this] { decoders_->table().InitializeBaseFreqTable(); });
  QObject::connect(&reference, &ReferenceEvents::subBandAccepted, control,
                   [this](const QString& mode, const QString& band, double lower, double upper) {
                     decoders_->table().SetBaseUpperFreq(mode, band, lower, upper);
                   });
}

HarnwickBridge::~HarnwickBridge() {
  // The destructor's body runs before the members are destroyed, so the source and both neighbours
  // are withdrawn while their objects still exist.
  Intake::RemoveSpotSource(server_.get());
  SpotDatabaseUI::SetBridge(nullptr);
  Recompute::SetNeighbours(nullptr);
}

void HarnwickBridge::connectServer() {
  BridgeLinkServer* s = server_.get();
  // The status line follows Brindle's connection; the server listens on meanwhile.
  QObject::connect(s, &BridgeLinkServer::linked, s, [this] { reportStatus(TCPCommon::WinsockStatus(7)); });
  // Once the server is closed, a lost link must not put the line back to a listening state; the
  // status set by listen stands.
  QObject::connect(s, &BridgeLinkServer::linkLost, s, [this] {
    if (server_->Listening()) reportStatus(TCPCommon::WinsockStatus(2));
  });
  QObject::connect(s, &BridgeLinkServer::spotReceived, s, [this](const BridgeSpot& spot) { enqueue(spot); });
  QObject::connect(s, &BridgeLinkServer::qsoToLog, s, [this](const QString& adif) {
    Common::DebugLog(QStringLiteral("TCPServerModule.HandleLog"));
    LogQSO(adif);
  });
  // A configure request held until the instance reaches the spot's frequency goes now.
  QObject::connect(s, &BridgeLinkServer::clientFrequencyChanged, s, [this](int client, double kHz) {
    grid_.Controller().activation().WSJTXClientFreqChange(std::int16_t(client), kHz);
  });
  QObject::connect(s, &BridgeLinkServer::lookupRequested, s,
                   [this](const QString& prefix, const QString& call, bool ignorable, const QString& grid) {
                     SuiteLink::DDEClient& c = suite_.Suite().client();
                     Common::DebugLog(QStringLiteral("TCPServerModule.HandleLookup"));
                     // Only the entity lookup depends on a connection tested here. The callsign
                     // check and the QSL request below go to the client in either case.
                     if (c.ServerConnected(SuiteLink::kEntityLookup)) {
                       Common::DebugLog(QStringLiteral("TCPServerModule.HandleLookup commanding Orlisk"));
                       c.AsyncPrefixLookup(call, prefix, grid, {}, {}, ignorable);
                     }
                     c.CheckCallsign(call, true);
                     Common::DebugLog(QStringLiteral("TCPServerModule.HandleLookup directing Wistmark"));
                     c.RequestQSLInfo(call);
                   });
  QObject::connect(s, &BridgeLinkServer::logFilterClearRequested, s, [this] {
    Common::DebugLog(QStringLiteral("TCPServerModule.HandleClear"));
    SuiteLink::DDEClient& c = suite_.Suite().client();
    // Without the logger the request is dropped. With it, the empty texts clear the filter box and
    // the log check.
    if (!c.ServerConnected(SuiteLink::kLogger)) return;
    c.SetVTLFilterPanelTextbox({});
    c.SendLogCheck({});
  });
  QObject::connect(&SpotRecording::Events(), &RecordingEvents::bridgeColour, s, [this](const BridgeColour& b) {
    // The empty mode gives the colour to every valid client on the band, whatever it decodes.
    colours_->setWSJTXSpotColor(b.callsign, b.band, std::int16_t(b.need), b.lotw, b.eqsl, {});
  });
}

void HarnwickBridge::Listen() {
  // A blank stored port is replaced by the default and stored back, so the option and the port in
  // use agree. RestartService makes no such replacement: what it reads goes to listen as it is,
  // and blank there means disabled.
  QString base = Options::Stored(OptionKeys::ServiceBasePort).trimmed();
  if (base.isEmpty()) {
    base = OptionKeys::ServiceBasePort.def;
    Options::Store(OptionKeys::ServiceBasePort, base);
  }
  listen(base);
}

void HarnwickBridge::Initialize() { control_->Initialize(); }

void HarnwickBridge::RestartService() {
  Common::DebugLog(QStringLiteral("TCPServerModule.RestartTCPService"));
  // Closed before the new port is looked at, so an empty or bad one leaves the service off instead
  // of running on the old port. It also frees the port when the same one is opened again.
  server_->Close();
  listen(Options::Read(OptionKeys::ServiceBasePort).trimmed());
}

// An empty base port leaves the service off; one whose link port passes 65535 is no port.
void HarnwickBridge::listen(const QString& base) {
  const QString name = QStringLiteral("TCPServerModule.RestartTCPService");
  QString status = QStringLiteral("Disabled");
  if (base.isEmpty()) {
    Common::DebugLog(name + QStringLiteral(": disabled"));
  } else {
    bool ok = false;
    const int port = base.toInt(&ok);
    // Stands unless the port passes the test below, where Listen writes its own status over it.
    // Text such as "52000x" fails in toInt and is shown back to the user.
    status = QStringLiteral("Not running, bad port = ") + base;
    // Leaves room for the offset and keeps the quint16 cast below exact: 70000 is a good int but
    // would wrap to 4464.
    if (ok && port > 0 && port <= 65535 - BridgeLinkServer::kPortOffset) {
      port_ = port + BridgeLinkServer::kPortOffset;
      Common::DebugLog(name + QStringLiteral(", thePort = ") + QString::number(port_));
      // Listen is given the base port, while port_, the status line and the failure message name
      // the link port. The status is reported before the message box, so the options already show
      // it while the box is up.
      if (!server_->Listen(quint16(port), &status)) {
        reportStatus(status);
        return listenFailed(port_);
      }
      Common::DebugLog(name + QStringLiteral(": complete"));
    } else {
      Common::DebugLog(name + QStringLiteral(": bad port = ") + base);
    }
  }
  reportStatus(status);
}

// Told once; the service stays closed until it is restarted.
void HarnwickBridge::listenFailed(int port) {
  Common::DebugLog(QStringLiteral("TCPServerTimer_Timer: can't Listen on port %1").arg(port));
  // Both texts carry the %1 that arg fills below; a new text needs it as well.
  const QString text = server_->PortInUse()
                           ? QStringLiteral("TCP/IP port %1 is already in use; choose another port and restart the Network Server")
                           : QStringLiteral("TCP/IP port %1 cannot be opened, so TCP/IP messages cannot be received; choose "
                                            "another port and restart the Network Server");
  Common::ShowNotice(text.arg(port), QStringLiteral("Harnwick"));
}

void HarnwickBridge::reportStatus(const QString& status) {
  const QString line = QStringLiteral("Port %1: %2").arg(port_).arg(status);
  // An unchanged line is neither set nor logged again, so repeated link events do not fill the
  // debug log. The port is part of the comparison, so the same status on another port is reported.
  if (line == lastStatus_) return;
  lastStatus_ = line;
  options_.setProperty(QStringLiteral("TCPPort"), OptionsModel::kCaption, line);
  Common::DebugLog(QStringLiteral("TCPServerModule.ReportTCPServerStatus: ") + line);
}

bool HarnwickBridge::StopBrindle(std::function<void()> then) { return control_->StopForShutdown(std::move(then)); }

bool HarnwickBridge::StoppingBrindle() const { return control_->Stopping(); }

void HarnwickBridge::CloseServer() {
  server_->Close();
  messages_->Unload();
  // The file is made only in the constructor, and RestartService does not write it anew. So this
  // call belongs to the end of the program, not to a pause of the service.
  QFile::remove(tokenPath_);
}

void HarnwickBridge::DropLink() { control_->Unload(); }

namespace {

// Brindle writes the frequency with "." whatever the locale; the queue holds
// it in the locale's form, as the sources hand it over. A bridge of an
// earlier version wrote the locale's form, which the stored reading takes as
// well; a text that is no number is passed on as it came.
QString QueuedFrequency(const QString& linkText) {
  // "14074.5" is read as 14074.5 and written again by NumberFormat; "abc" gives no value and goes
  // into the queue unchanged.
  const std::optional<double> kHz = Common::StoredTextToDouble(linkText);
  return kHz ? NumberFormat::General(*kHz) : linkText;
}

}  // namespace

void HarnwickBridge::enqueue(const BridgeSpot& spot) {
  SpotQueueEntry e;
  e.Callsign = spot.callsign;
  e.Freq = QueuedFrequency(spot.frequency);
  e.SpotTime = spot.spotTime;
  e.SpotDate = spot.spotDate;
  e.Source = spot.source;
  e.Net = QStringLiteral("WSJTX");
  e.Band = spot.band;
  e.Mode = spot.mode;
  e.Notes = spot.notes;
  e.SNR = std::int16_t(spot.snr);
  // A spotter's origin is worked out from its callsign. For the operator's own call it comes from
  // the location option instead, and only then is the source grid known and filled in.
  if (spot.source != ReferenceData::MyCallsign()) {
    e.Origin = DXCCDatabaseModule::OriginString(DXCCDatabaseModule::GetOrigin(spot.source, {}, false));
  } else {
    e.Origin = SpotDatabaseModule::GetOriginString(std::int16_t(Options::Read(OptionKeys::OperatorLocation)));
    e.SourceGrid = ReferenceData::LocalQTHGrid();
  }
  SpotDatabaseModule::EnqueueSpot(e);
}

// The DX grid of the call's last spot on the band and mode, unless it is the entity's default.
QString HarnwickBridge::gridFromSpots(const QString& call, const QString& band, const QString& mode) const {
  // A closed database, no matching spot, a default grid and an exception all end in an empty grid.
  // The exception is logged and goes no further, so LogQSO still completes the QSO without a grid
  // from the spots.
  try {
    if (!SpotDatabaseModule::SpotDatabase().isOpen()) return {};
    Jet::Recordset spots = SpotDatabaseModule::SpotDatabase().OpenRecordset(QStringLiteral("Spots"), Jet::RecordsetType::Snapshot);
    if (!spots.FindLast(QStringLiteral("Callsign = ? AND Band = ? AND Mode = ?"), {call, band, mode})) return {};
    if (spots.Value(QStringLiteral("DXGridSource")).toString() == QLatin1String("D")) return {};
    return spots.Value(QStringLiteral("DXGrid")).toString();
  } catch (const std::exception& e) {
    Common::WriteErrorLog(QStringLiteral("BrindleModule.LogQSO: grid lookup failed: ") + QString::fromUtf8(e.what()));
    return {};
  }
}

// A decoder QSO that cannot be logged is told in the bridge link's message window.
void HarnwickBridge::tellLogProblem(const QString& message) {
  Common::DebugLog(QStringLiteral("BrindleModule.LogQSO: ") + message);
  messages_->ShowMessage(message);
}

// Parses the decoder's record, gathers what the main program knows about the moment, lets Complete
// join the two, and sends the result to the logger. It ends early, with a message, when Complete
// refuses the record or the logger is not connected.
void HarnwickBridge::LogQSO(const QString& adif) {
  const DecoderQSOLog::Parsed parsed = DecoderQSOLog::Parse(adif);
  SuiteLink::DDEClient& c = suite_.Suite().client();
  DecoderQSOLog::Context context;
  // The spot database is searched only when the parsed record calls for a grid.
  if (DecoderQSOLog::WantsSpotGrid(parsed)) context.gridFromSpots = gridFromSpots(parsed.call, parsed.band, parsed.mode);
  const PropagationPanel::SolarIndices solar = window_.solarIndices();
  context.sfi = solar.sfi.trimmed();
  context.a = solar.a.trimmed();
  context.k = solar.k.trimmed();
  context.entityLookupConnected = c.ServerConnected(SuiteLink::kEntityLookup);
  context.antHeading = c.text(QStringLiteral("AntHeading"));
  context.antPath = c.text(QStringLiteral("AntPathString"));
  // The outcome's logLine and ok are looked at separately: a line is counted and logged whether or
  // not the QSO can go on, and ok alone decides that. The raw record follows only the first line
  // told.
  const DecoderQSOLog::Outcome o = DecoderQSOLog::Complete(parsed, context);
  // A decoder out of step may send many: the first is told with its record, then they are counted.
  if (!o.logLine.isEmpty() &&
      refusedQSOs_.Tell(
          QStringLiteral("qso"), [&] { return o.logLine; },
          [](qint64 n) { return QStringLiteral("BrindleModule.LogQSO: %1 QSOs from WSJT-X could not be logged").arg(n); }) == 1)
    Common::WriteErrorLog(QStringLiteral("   ") + adif);
  if (!o.ok) return tellLogProblem(o.message);
  Common::DebugLog(QStringLiteral("BrindleModule.LogQSO: ") + o.record);
  // Tested after the record is complete and in the debug log, so a QSO missed for want of the
  // logger can still be found there.
  if (!c.ServerConnected(SuiteLink::kLogger)) return tellLogProblem(QStringLiteral("Can't log QSO because Vantrell is not connected"));
  SuiteLink::LoggedQSO qso;
  qso.description = o.description;
  qso.adif = o.record;
  // The position in WSJTXUpload picks the service: 0 eQSL, 1 LoTW, 2 Club Log, 3 QRZ. Reordering
  // that array would send QSOs to the wrong one.
  qso.uploadEQSL = Options::Read(OptionKeys::WSJTXUpload[0]);
  qso.uploadLoTW = Options::Read(OptionKeys::WSJTXUpload[1]);
  qso.uploadClubLog = Options::Read(OptionKeys::WSJTXUpload[2]);
  qso.uploadQRZ = Options::Read(OptionKeys::WSJTXUpload[3]);
  qso.queryCallbook = Options::Read(OptionKeys::WSJTXCallbook);
  Common::DebugLog(QStringLiteral("   logging QSO with ") + o.description);
  c.SendLogNewQSO(qso);
}
