/*
 * Connects the telnet clusters, IRC and packet to the rest of the program. Spots run from a
 * source's signal into the spot queue, while state changes and window loads both end in showLamp,
 * which works out the lamp afresh from the source's present state. The sources share one index
 * space, so methods taking an index sort out packet and IRC before treating the rest as clusters.
 * The constructor makes the connections, Initialize starts the sources and paints the lamps, and
 * the first Tick connects the clusters.
 */
#include "app/HarnwickClusters.h"

#include "sources/ui/ClusterUI.h"
#include "sources/ui/IRCUI.h"

#include "common/ErrorLog.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/Options.h"
#include "common/Settings.h"
#include "intake/IntakeNeighbours.h"
#include "intake/SpotQueue.h"
#include "mainwindow/ui/MainWindow.h"
#include "sources/SiblingApplications.h"
#include "sources/SpotQsy.h"
#include "sources/ui/MacroWindow.h"
#include "sources/ui/TerminalStyle.h"

namespace {

// Colours are &HBBGGRR with red in the low byte, so 0x0000FF is red and 0x00FFFF, red plus green,
// is yellow.
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kYellow = 0x00FFFF;

}  // namespace

// Members are built in the order the class declares them: host_ before sources_, then macros_, and
// both before the windows and packet_ that are given them. Reordering the declarations would pass
// on members not yet built.
HarnwickClusters::HarnwickClusters(OptionsModel& options, SpotDatabaseUI::MainWindow& window)
    : window_(window), sources_(options, host_), windows_(sources_, macros_),
      packet_(std::make_unique<HarnwickPacket>(sources_, macros_)) {
  QObject::connect(&sources_, &ClusterSources::spotReceived, [](int, const SpotQueueEntry& spot) {
    SpotQueueEntry e = spot;
    SpotDatabaseModule::EnqueueSpot(e);
  });
  QObject::connect(&sources_, &ClusterSources::lampChanged, [this](int i, SourceLamp) { showLamp(i); });
  // A lamp stays black while its window is unloaded, so loading must repaint it even though the
  // source's state has not changed.
  QObject::connect(&windows_, &ClusterWindows::windowLoaded, [this](int i) { showLamp(i); });
  // Red and yellow lamps stay; every lamp in the connected colour takes the new one.
  QObject::connect(&sources_, &ClusterSources::connectedColourChanged, [this](std::uint32_t previous, std::uint32_t colour) {
    for (int i = 0; i < SpotDatabaseUI::MainWindow::kSourceLamps; ++i)
      if (window_.lampColour(i) == previous) window_.setLampColour(i, colour);
  });
  // A double-clicked spot tunes the transceiver and looks the station up, through whatever siblings are linked.
  QObject::connect(&sources_, &ClusterSources::qsyRequested,
                   [](int, const QString& freq, const QString& mode, const QString& call) {
                     SpotQsy::QsyToSpot(freq, mode, call, Siblings());
                   });
  for (std::size_t n = 0; n < OptionKeys::ClusterCaption.size(); ++n) {
    const TextOption& caption = OptionKeys::ClusterCaption[n];
    // `caption` names an element of the option table, so capturing it by reference stays good
    // after the loop pass; `n` changes with each pass and must be copied.
    options.onChange(caption.control, [this, &caption, n] { window_.setLampCaption(int(n), Options::Read(caption)); });
  }
  options.onChange(OptionKeys::PacketCaption.control, [this] {
    window_.setLampCaption(PacketSource::kSourceIndex, Options::Read(OptionKeys::PacketCaption));
  });
  options.onChange(OptionKeys::IRCHostCaption.control, [this] {
    window_.setLampCaption(ClusterSources::kIRCIndex, Options::Read(OptionKeys::IRCHostCaption));
  });
  // The task bar's buttons of the source windows, as the operator chose.
  const auto taskBar = [this] {
    const bool on = Options::Read(OptionKeys::SourceWindowTaskBar);
    for (int i = 0; i < ClusterSources::kClusters; ++i) TerminalStyle::InTaskBar(&windows_.Window(i), on);
    TerminalStyle::InTaskBar(&windows_.IRCWindow(), on);
    TerminalStyle::InTaskBar(&packet_->Window(), on);
  };
  options.onChange(OptionKeys::SourceWindowTaskBar.control, taskBar);
  taskBar();
  connectPacket();
  connectIntake();
}

void HarnwickClusters::connectPacket() {
  PacketSource& packet = packet_->Source();
  QObject::connect(&packet, &PacketSource::spotReceived, [](const SpotQueueEntry& spot) {
    SpotQueueEntry e = spot;
    SpotDatabaseModule::EnqueueSpot(e);
  });
  QObject::connect(&packet, &PacketSource::lampChanged, [this](SourceLamp) { showLamp(PacketSource::kSourceIndex); });
  QObject::connect(&packet_->Window(), &PacketUI::windowLoaded, [this] { showLamp(PacketSource::kSourceIndex); });
  QObject::connect(&packet, &PacketSource::qsyRequested, [](const QString& freq, const QString& mode, const QString& call) {
    SpotQsy::QsyToSpot(freq, mode, call, Siblings());
  });
  // Packet's request to edit a macro goes to the same editor window the cluster windows hold.
  QObject::connect(&packet_->Window(), &PacketUI::editMacroRequested, &windows_.MacroEditorWindow(), &MacroWindow::EditMacro);
}

std::uint32_t HarnwickClusters::LampColour(SourceLamp lamp) const {
  switch (lamp) {
    case SourceLamp::Disconnected: return kRed;
    case SourceLamp::Connecting: return kYellow;
    case SourceLamp::Connected:
      return std::uint32_t(Options::Read(OptionKeys::ConnectedColour));
  }
  return kRed;
}

bool HarnwickClusters::windowLoaded(int index) const {
  if (index == PacketSource::kSourceIndex) return packet_->Window().Initialized();
  return windows_.Loaded(index);
}

// Does no range check: whatever is neither packet nor IRC is used as a cluster number, so callers
// must pass 0..3 for those.
SourceLamp HarnwickClusters::lamp(int index) {
  if (index == PacketSource::kSourceIndex) return packet_->Source().Lamp();
  if (index == ClusterSources::kIRCIndex) return sources_.IRC().Lamp();
  return sources_.GetClusterForm(index)->Lamp();
}

void HarnwickClusters::showLamp(int index) {
  window_.setLampColour(index, windowLoaded(index) ? LampColour(lamp(index)) : kBlack);
}

// Intake holds every source, in the order the dequeue resumes them: IRC, the clusters, packet.
std::vector<SpotSource*> HarnwickClusters::SpotSources() {
  std::vector<SpotSource*> all{&sources_.IRC()};
  for (int i = 0; i < ClusterSources::kClusters; ++i) all.push_back(sources_.GetClusterForm(i));
  all.push_back(&packet_->Source());
  return all;
}

// The body runs before the members are destroyed, so intake gives up its pointers while the
// sources still exist. SpotSources builds the same list that connectIntake added.
HarnwickClusters::~HarnwickClusters() {
  for (SpotSource* s : SpotSources()) Intake::RemoveSpotSource(s);
}

void HarnwickClusters::connectIntake() {
  for (SpotSource* s : SpotSources()) Intake::AddSpotSource(s);
}

void HarnwickClusters::ShowWindow(int index) {
  if (index == PacketSource::kSourceIndex) {
    packet_->ShowWindow();
    return;
  }
  const bool irc = index == ClusterSources::kIRCIndex;
  // IRC's index 5 lies past the four clusters, so it has to be let through before the range test;
  // -1 or 6 ends here with nothing shown.
  if (!irc && (index < 0 || index >= ClusterSources::kClusters)) return;
  if (irc) Common::DebugLog(QStringLiteral("   IRC, Config.IRCEnabled.Value = ") + Options::Text(OptionKeys::IRCEnabled));
  const CheckOption& enable = irc ? OptionKeys::IRCEnabled : OptionKeys::ClusterEnabled[std::size_t(index)];
  QWidget& w = irc ? static_cast<QWidget&>(windows_.IRCWindow()) : static_cast<QWidget&>(windows_.Window(index));
  // Shown as the enable box shows it: its first showing places it where it was left.
  if (Options::Read(enable)) windows_.Open(index);
  else sources_.Options().setChecked(enable.control, true);
  w.showNormal();
  // In front, an open one too: a window behind others looks as though it never opened.
  w.raise();
  w.activateWindow();
  sources_.SetSourceHiddenGuarded(index, false);
}

void HarnwickClusters::Initialize() {
  macros_.InitializeMacros();
  sources_.Initialize();
  packet_->Initialize();
  // Painted explicitly, since a source still in its starting state may have sent no signal to do
  // it.
  for (int i = 0; i < ClusterSources::kClusters; ++i) showLamp(i);
  showLamp(ClusterSources::kIRCIndex);
  showLamp(PacketSource::kSourceIndex);
}

void HarnwickClusters::Tick() {
  if (!ticked_) {
    // Set before the loop, so a tick that arrives while AutoConnect is running cannot start the
    // connections a second time.
    ticked_ = true;
    for (int i = 0; i < ClusterSources::kClusters; ++i) sources_.AutoConnect(i);
  }
  for (int i = 0; i < ClusterSources::kClusters; ++i) sources_.GetClusterForm(i)->UpdateCaption();
  packet_->Tick();
}

void HarnwickClusters::Terminate() {
  sources_.Terminate();
  windows_.Terminate();
  packet_->Terminate();
}
