/*
 * Builds four telnet cluster sources and one IRC source, passes their signals on with a source
 * index added, and keeps option boxes, stored settings and windows in step with them. Initialize
 * installs the Enable handlers before it loads the stored values, so that loading can take the
 * same path as a click. SourceEnabled then ties a source's Enable state to its Spot option. The
 * shared spottingCluster_ holds the index of the source for outgoing spots, or -1 for none, and
 * the Spot handlers decide by comparing against it. Terminate says goodbye on the cluster links,
 * waits briefly and ends them.
 */
#include "sources/ClusterSources.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/MainWindowView.h"
#include "common/MessageBox.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/Options.h"
#include "common/Settings.h"
#include "common/UTC.h"
#include "intake/SpotTimeTokens.h"
#include "platform/AnsiCodec.h"
#include "reference/SubBandTable.h"
#include "spotdb/SpotDatabaseStore.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

const QString kCluster = QStringLiteral("Cluster");

QString control(const char* name, int n) { return ClusterSettings::Control(name, n); }

}  // namespace

// Each cluster source receives *this before construction is finished: irc_ is still null and
// colours_ still holds zeros at that point, so a ClusterSource constructor must not call IRC() or
// read a pane colour.
ClusterSources::ClusterSources(OptionsModel& options, ClusterHost& host, QObject* parent)
    : QObject(parent), options_(options), host_(host), settings_(options) {
  for (int i = 0; i < kClusters; ++i) {
    clusters_[i] = std::make_unique<ClusterSource>(*this, std::int16_t(i));
    wire(i);
  }
  irc_ = std::make_unique<IRCSource>(options, host);
  wireIRC();
  // These defaults hold until Initialize replaces them with the stored colours.
  for (int slot = 0; slot < 6; ++slot) colours_[slot] = kDefaultColours[slot];
}

ClusterSources::~ClusterSources() = default;

// The sources signal without saying which one they are, so each lambda captures i by value and
// adds it. Nothing is decided here: hide and show requests go straight on, and the hide box is
// left untouched.
void ClusterSources::wire(int i) {
  ClusterSource* s = clusters_[i].get();
  connect(s, &ClusterSource::lampChanged, this, [this, i](SourceLamp lamp) { Q_EMIT lampChanged(i, lamp); });
  connect(s, &ClusterSource::spotReceived, this, [this, i](const SpotQueueEntry& e) { Q_EMIT spotReceived(i, e); });
  connect(s, &ClusterSource::solarReported, this, [this, i](const SolarReport& r) { Q_EMIT solarReported(i, r); });
  connect(s, &ClusterSource::talkAlert, this, [this, i] { Q_EMIT talkAlert(i); });
  connect(s, &ClusterSource::hideRequested, this, [this, i] { Q_EMIT windowHidden(i); });
  connect(s, &ClusterSource::showRequested, this, [this, i] { Q_EMIT windowShown(i); });
  connect(s, &ClusterSource::qsyRequested, this,
          [this, i](const QString& f, const QString& m, const QString& c) { Q_EMIT qsyRequested(i, f, m, c); });
}

// Unlike wire, this also moves the hide box. Initialize installs hide-box handlers for the four
// clusters alone, so the box and the window signal are handled here as a pair: a talk alert
// unticks the box and shows the window, a hide request ticks it and hides the window.
void ClusterSources::wireIRC() {
  IRCSource* s = irc_.get();
  const int i = kIRCIndex;
  connect(s, &IRCSource::lampChanged, this, [this, i](SourceLamp lamp) { Q_EMIT lampChanged(i, lamp); });
  connect(s, &IRCSource::spotReceived, this, [this, i](const SpotQueueEntry& e) { Q_EMIT spotReceived(i, e); });
  connect(s, &IRCSource::solarReported, this, [this, i](const SolarReport& r) { Q_EMIT solarReported(i, r); });
  connect(s, &IRCSource::talkAlert, this, [this, i] {
    Q_EMIT talkAlert(i);
    SetSourceHiddenGuarded(i, false);
    Q_EMIT windowShown(i);
  });
  connect(s, &IRCSource::hideRequested, this, [this, i] {
    SetSourceHiddenGuarded(i, true);
    Q_EMIT windowHidden(i);
  });
}

// ---- Start-up and shutdown --------------------------------------------------------

void ClusterSources::Initialize() {
  Common::Trap("ClusterModule.Initialize", [&] {
    Common::DebugLog(QStringLiteral("ClusterModule.Initialize"));
    ClusterModule::ClearIgnoreHiddenClicks();
    // Spot lines take their band and mode from the sub-band table; without it every spot is "?".
    ClusterModule::SetSubBandPathname(ClusterModule::SubBandPathnameSetting());
    ClusterModule::LoadBandModeData();
    // The options have to be defined before handlers are attached to them and before stored values
    // are loaded into them.
    settings_.Define();
    // Installed ahead of LoadClusterHosts, so that an Enable box ticked by the load shows the
    // window and tries the automatic connection just as a click would.
    for (int i = 0; i < kClusters; ++i) installEnableHandler(i);
    for (int slot = 0; slot < 6; ++slot)
      colours_[slot] = std::uint32_t(Common::GetLongSetting(App(), QStringLiteral("Display"),
                                                            QStringLiteral("PaneColor") + QString::number(slot),
                                                            QString::number(kDefaultColours[slot])));
    settings_.LoadInitialCommands();
    settings_.LoadClusterHosts();
    irc_->Load();
    // The configuration window's swatches show the stored colours of a window not yet opened.
    irc_->LoadDisplayColors();
    // Before the load: a stored Enable opens the window as the operator's tick does.
    options_.onChange(QStringLiteral("IRCEnabled"), [this] {
      Common::Trap("Config.IRCEnabled_Click", [&] {
        const bool on = options_.checked(QStringLiteral("IRCEnabled"));
        Common::DebugLog(QStringLiteral("Config.IRCEnabled_Click, IRCEnabled.Value = ") +
                         (on ? QStringLiteral("True") : QStringLiteral("False")));
        if (on) {
          Common::DebugLog(QStringLiteral("Config.IRCEnabled_Click, IRCEnabled = vbchecked"));
          Q_EMIT windowShown(kIRCIndex);
          SourceEnabled(kIRCIndex, true);
          return;
        }
        // The link is dropped before the window is reported closed, the same order as in the
        // cluster handlers.
        irc_->DisconnectCmd_click();
        Q_EMIT windowClosed(kIRCIndex);
        SourceEnabled(kIRCIndex, false);
      });
    });
    settings_.LoadIRCHost();
    // Receivers start from "no outgoing source"; SourceEnabled signals true later if the stored
    // source turns out to be enabled.
    Q_EMIT clusterSpotsEnabledChanged(false);
    // Has to be read before installOutgoingSpots, because SourceEnabled ticks the Spot option
    // whose index equals this value.
    spottingCluster_ = Options::StoredIn(App(), OptionKeys::OutgoingSpots);
    Common::DebugLog(QStringLiteral("ClusterModule.Initialize, SpottingCluster = ") + QString::number(spottingCluster_));
    installOutgoingSpots();
    tellSpottingSourceDisabled();
  });
}

// The stored source of outgoing spots keeps its index while its Enable box is
// off; the debug log says which one it is.
void ClusterSources::tellSpottingSourceDisabled() const {
  const int i = spottingCluster_;
  // A stored -1 means that no source was chosen, so there is nothing to report.
  if (i < 0 || i >= kOutgoingSources) return;
  const bool packet = i == SourceIndex::kPacket, irc = i == kIRCIndex;
  const QString box = packet ? QStringLiteral("PacketEnabled") : irc ? QStringLiteral("IRCEnabled") : control("ClusterEnabled", i);
  if (options_.checked(box)) return;
  const QString name = packet ? QStringLiteral("PacketCluster") : irc ? QStringLiteral("IRC") : QStringLiteral("cluster ") + QString::number(i);
  Common::DebugLog(QStringLiteral("ClusterModule.Initialize, ") + name + QStringLiteral(" not enabled"));
}

// The Spot options act as one group across their frames; each is enabled
// while its source is. The packet source enables its own when its port opens.
void ClusterSources::installOutgoingSpots() {
  // Every Spot option starts disabled and unticked, with its handler silenced while the tick is
  // cleared. Otherwise clearing the stored source's option would count as a click on it, and
  // outgoingSpotsClicked would tick it again.
  for (int i = 0; i < kOutgoingSources; ++i) {
    const QString spot = control("OutgoingSpots", i);
    options_.onChange(spot, [this, i] { outgoingSpotsClicked(i); });
    options_.setEnabled(spot, false);
    OptionsModel::IgnoreScope quiet(options_, spot);
    options_.setChecked(spot, false);
  }
  // The loop above has just cleared what the handlers may have set during the load, so
  // SourceEnabled runs again for each source whose Enable box is ticked, this time against the
  // stored spottingCluster_. The packet source is left out until its port opens.
  for (int i = 0; i < kClusters; ++i)
    if (options_.checked(control("ClusterEnabled", i))) SourceEnabled(i, true);
  if (options_.checked(QStringLiteral("IRCEnabled"))) SourceEnabled(kIRCIndex, true);
  for (int box = 0; box < 2; ++box)
    options_.onChange(control("SourceConnectedColor", box), [this, box] { connectedColourClicked(box); });
  connectedColour_ = std::uint32_t(Options::StoredIn(App(), OptionKeys::ConnectedColour));
  // A stored value other than the first colour ticks the second box. With connectedColour_ already
  // read, a tick that runs the click handler finds one of the two known colours unchanged and
  // signals nothing.
  options_.setChecked(control("SourceConnectedColor", connectedColour_ == kConnectedColours[0] ? 0 : 1), true);
}

// Enabling and disabling are not mirror images. Enabling restores the tick of the stored source
// but saves nothing; disabling the chosen source stores -1, so enabling it again makes its option
// available without choosing it. With source 2 chosen, disabling 2 stores -1, and enabling 2 later
// finds -1 != 2 and returns early.
void ClusterSources::SourceEnabled(int index, bool enabled) {
  if (index < 0 || index >= kOutgoingSources) return;
  const QString spot = control("OutgoingSpots", index);
  options_.setEnabled(spot, enabled);
  // Needed for both ticks below. On disabling, spottingCluster_ still equals index when the option
  // is cleared, so its handler would take the clear for a click on the chosen option and tick it
  // again.
  OptionsModel::IgnoreScope quiet(options_, spot);
  // The stored source, once enabled (the packet source when its port opens), conveys the spots again.
  if (enabled) {
    if (spottingCluster_ != index) return;
    options_.setChecked(spot, true);
    Q_EMIT clusterSpotsEnabledChanged(true);
    return;
  }
  if (spottingCluster_ != index) return;
  options_.setChecked(spot, false);
  SetSpottingCluster(-1);
}

// Makes separate check options behave as one radio group. A tick clears the other options and
// stores the new index; an untick of the chosen one is put back.
void ClusterSources::outgoingSpotsClicked(int index) {
  Common::Trap("Config.OutgoingSpots_Click", [&] {
    Common::DebugLog(QStringLiteral("Config.OutgoingSpots_Click, Index = ") + QString::number(index));
    const QString spot = control("OutgoingSpots", index);
    // An option button is cleared only by choosing another.
    if (!options_.checked(spot)) {
      // An untick of an option that is not the chosen one is left as it is.
      if (spottingCluster_ != index) return;
      OptionsModel::IgnoreScope quiet(options_, spot);
      options_.setChecked(spot, true);
      return;
    }
    for (int other = 0; other < kOutgoingSources; ++other) {
      if (other == index) continue;
      // The old choice is cleared while spottingCluster_ still names it. Going from 2 to 5, an
      // unsilenced clear of option 2 would reach the branch above with index 2 and tick it again,
      // leaving two options ticked.
      OptionsModel::IgnoreScope quiet(options_, control("OutgoingSpots", other));
      options_.setChecked(control("OutgoingSpots", other), false);
    }
    SetSpottingCluster(std::int16_t(index));
  });
}

// The clicked box chooses its colour whatever its state; the other box is cleared.
void ClusterSources::connectedColourClicked(int box) {
  Common::Trap("Config.SourceConnectedColor_Click", [&] {
    const QString other = control("SourceConnectedColor", 1 - box);
    {
      OptionsModel::IgnoreScope quiet(options_, other);
      options_.setChecked(other, false);
    }
    // The old colour travels with the signal so that receivers can tell which lamps to repaint.
    // The setting is saved on every click, but the signal goes out only on a real change.
    const std::uint32_t previous = connectedColour_;
    connectedColour_ = kConnectedColours[box];
    Common::SaveSetting(App(), OptionKeys::ConnectedColour.section, OptionKeys::ConnectedColour.key, QString::number(connectedColour_));
    if (previous != connectedColour_) Q_EMIT connectedColourChanged(previous, connectedColour_);
  });
}

// Goodbyes go to all the sources before any waiting starts, so the nodes share one wait instead of
// adding up one wait each. Sources whose SayGoodbye returns false are neither waited for nor ended
// here.
void ClusterSources::Terminate() {
  Common::Trap("ClusterModule.Terminate", [&] {
    Common::DebugLog(QStringLiteral("ClusterModule.Terminate: start"));
    std::vector<ClusterSource*> told;
    for (auto& c : clusters_)
      if (c->SayGoodbye()) told.push_back(c.get());
    waitForClose(told);
    for (ClusterSource* c : told) c->EndLink();
  });
}

// A node logs off and closes the link on its own once it has read the
// goodbye; one that does not is closed when the wait ends.
void ClusterSources::waitForClose(const std::vector<ClusterSource*>& told) {
  const auto allClosed = [&told] {
    return std::all_of(told.begin(), told.end(), [](const ClusterSource* c) { return c->Closed(); });
  };
  if (told.empty() || allClosed()) return;
  // A local event loop keeps network and timer events running, without which Closed() could hardly
  // change during the wait. User input is held back so that the operator cannot start new work in
  // the middle of the shutdown.
  QEventLoop loop;
  QTimer poll;
  QElapsedTimer waited;
  waited.start();
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    // Polled every 10 ms and given up at 1500 ms, so the wait ends after roughly 150 polls at the
    // latest, or soon after the last link closes.
    if (allClosed() || waited.elapsed() >= kGoodbyeWaitMs) loop.quit();
  });
  poll.start(kGoodbyePollMs);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// Attaches the handlers of one cluster's Enable and hide boxes. They are keyed by option, so this
// belongs in start-up, once per cluster.
void ClusterSources::installEnableHandler(int n) {
  options_.onChange(control("ClusterEnabled", n), [this, n] {
    Common::DebugLog(QStringLiteral("Config.ClusterEnabled_Click ") + QString::number(n));
    ClusterSource* s = clusters_[n].get();
    if (options_.checked(control("ClusterEnabled", n))) {
      Q_EMIT windowShown(n);
      // AutoConnect checks the Enable and Auto boxes itself, so this call does nothing for a
      // cluster without Auto ticked.
      AutoConnect(n);
      SourceEnabled(n, true);
      return;
    }
    s->DisconnectCmd_Click();
    Q_EMIT windowClosed(n);
    SourceEnabled(n, false);
    // Last on purpose: a receiver of windowClosed that ends in WindowClosed would tick the hide
    // box, and a disabled source should not come back hidden.
    SetSourceHiddenGuarded(n, false);
  });
  options_.onChange(control("SourceHidden", n), [this, n] {
    Common::DebugLog(QStringLiteral("Config.SourceHidden_Click ") + QString::number(n));
    // Set by SetSourceHiddenGuarded, whose callers look after the window themselves.
    if (ClusterModule::IgnoreSourceHiddenClick(n)) return;
    // Unticking shows the window in any lamp state, while ticking hides it only if the lamp shows
    // a connection; a source that is not connected keeps its window on screen.
    if (!options_.checked(control("SourceHidden", n)))
      Q_EMIT windowShown(n);
    else if (clusters_[n]->Lamp() == SourceLamp::Connected)
      Q_EMIT windowHidden(n);
  });
}

// ---- The table and the outgoing-spot source -----------------------------------------

ClusterSource* ClusterSources::GetClusterForm(int index) {
  if (index < 0 || index >= kClusters) {
    Common::WriteErrorLog(QStringLiteral("ClusterModule.GetClusterForm: no cluster window ") + QString::number(index));
    return nullptr;
  }
  return clusters_[index].get();
}

// Finds the source by address; a pointer that is not in the table gives -1, which ClusterLogIn and
// SendDataInstrumented take as a reason to stop.
std::int16_t ClusterSources::GetClusterIndex(const ClusterSource* source) const {
  for (int i = 0; i < kClusters; ++i)
    if (clusters_[i].get() == source) return std::int16_t(i);
  return -1;
}

// Records, saves and signals the choice but leaves the Spot options alone; callers set those
// first. The index is not checked, and anything but -1 is signalled as a designated source.
void ClusterSources::SetSpottingCluster(std::int16_t theCluster) {
  Common::Trap("ClusterModule.SetSpottingCluster", [&] {
    Common::DebugLog(QStringLiteral("ClusterModule.SetSpottingCluster, theCluster = ") + QString::number(theCluster));
    spottingCluster_ = theCluster;
    Common::SaveSetting(App(), kCluster, QStringLiteral("ClusterOutgoingSpots"), QString::number(theCluster));
    Q_EMIT clusterSpotsEnabledChanged(theCluster != -1);
  });
}

void ClusterSources::AutoConnect(int index) {
  Common::Trap("ClusterModule.AutoConnect", [&] {
    if (index < 0 || index >= kClusters) return;
    ClusterSource& s = *clusters_[index];
    if (options_.checked(control("ClusterAutoConnect", index)) && options_.checked(control("ClusterEnabled", index)) &&
        s.ConnectVisible())
      s.DoConnect();
  });
}

// The order matters. Clearing a ticked Enable box runs its handler, which disconnects, closes the
// window and finally unticks the hide box, so the hide box has to be ticked after it.
void ClusterSources::RefuseHost(int index) {
  options_.setChecked(control("ClusterEnabled", index), false);
  options_.setChecked(control("ClusterAutoConnect", index), false);
  options_.setChecked(control("SourceHidden", index), true);
}

// The guard works because the box's handler runs inside setChecked, between the two calls. Callers
// that want the window to follow must signal it themselves.
void ClusterSources::SetSourceHiddenGuarded(int index, bool hidden) {
  ClusterModule::SetIgnoreHiddenClick(std::int16_t(index), true);
  options_.setChecked(control("SourceHidden", index), hidden);
  ClusterModule::SetIgnoreHiddenClick(std::int16_t(index), false);
}

void ClusterSources::WindowClosed(int index) {
  if (!Common::MainWindow().shutdownInProgress()) SetSourceHiddenGuarded(index, true);
}

// ---- Login and commands ----------------------------------------------------------------

MacroExpansion::Context ClusterSources::ExpansionContext(const QString& substitution) const {
  // Time and callsign are read afresh on each call, so a context should be used at once and not
  // kept. The version is joined from its three numbers: 9, 4 and 12 give "9.4.12".
  MacroExpansion::Context c;
  c.myCallsign = options_.value(QStringLiteral("MyCallsign"));
  c.substitution = substitution;
  c.now = UTC::CurrentTime();
  const Common::ProgramInfo& p = Common::Program();
  c.version = QStringLiteral("%1.%2.%3").arg(p.major).arg(p.minor).arg(p.revision);
  return c;
}

// The messages are shown one by one, and the expanded text is returned even when there were some.
QString ClusterSources::ExpandParameter(const QString& name, const QString& text) {
  const MacroExpansion::Result r = MacroExpansion::ExpandParameter(name, text, ExpansionContext());
  for (const QString& m : r.messages) Common::ShowMessage(m);
  return r.text;
}

// A password's expansion errors would quote parts of it; the operator is told only that it does not expand.
QString ClusterSources::ExpandPassword(const QString& name, const QString& text) {
  const MacroExpansion::Result r = MacroExpansion::ExpandParameter(name, text, ExpansionContext());
  if (!r.messages.isEmpty())
    Common::ShowMessage(MacroExpansion::ParameterMessage(name, QStringLiteral("the password holds a command that does not expand")));
  return r.text;
}

// Both special cases are judged after expansion, so a macro that yields nothing sends no line and
// one that yields "-" sends an empty line. The record flag also picks the expansion: false takes
// the one whose messages do not quote the text, and tells SendLine not to record it.
void ClusterSources::sendLoginItem(ClusterSource& source, const QString& name, const QString& text, bool record) {
  const QString line = record ? ExpandParameter(name, text) : ExpandPassword(name, text);
  if (line.isEmpty()) return;
  source.SendLine(line == QLatin1String("-") ? QString() : line, record);
}

void ClusterSources::ClusterLogIn(ClusterSource& source) {
  Common::Trap("ClusterModule.ClusterLogIn", [&] {
    const int n = GetClusterIndex(&source);
    if (n < 0) {
      Common::DebugLog(QStringLiteral("ClusterModule.ClusterLogIn: theClusterIndex = -1"));
      return;
    }
    Common::DebugLog(QStringLiteral("ClusterModule.ClusterLogIn theClusterIndex = ") + QString::number(n));
    const QString prefix = QStringLiteral("TelnetCluster") + QString::number(n);
    // Expanded here and not through sendLoginItem, because the result also decides about the
    // password: an empty user name skips both, while "-" sends an empty line and still lets the
    // password follow.
    const QString user = ExpandParameter(prefix + QStringLiteral(" Username"), options_.value(control("UserName", n)));
    if (!user.isEmpty()) {
      source.SendLine(user == QLatin1String("-") ? QString() : user, true);
      sendLoginItem(source, prefix + QStringLiteral(" Password"), options_.value(control("Password", n)), false);
    }
    // Outside the user name test, so a node that needs no login still gets its host command.
    sendLoginItem(source, prefix + QStringLiteral(" Cmd"), options_.value(control("HostCmd", n)), true);
    Common::DebugLog(QStringLiteral("ClusterModule.ClusterLogIn complete"));
  });
}

void ClusterSources::SendClusterCommand(ClusterSource& source, const QString& command) {
  Common::Trap("ClusterModule.SendClusterCommand", [&] {
    Common::DebugLog(QStringLiteral("ClusterModule.SendClusterCommand: ") + command);
    source.SendLine(command, true);
  });
}

void ClusterSources::SendDataInstrumented(ClusterSource& source, const QString& text) {
  Common::Trap("ClusterModule.SendDataInstrumented", [&] {
    if (!options_.checked(QStringLiteral("LogDebugInfo"))) return;
    const int n = GetClusterIndex(&source);
    if (n < 0) return;
    Common::WriteErrorLog(QStringLiteral("ClusterModule.SendDataInstrumented (") + QString::number(n) + QStringLiteral(") To ") +
                          options_.value(control("HostCaption", n)) + QStringLiteral(" [") +
                          options_.value(control("HostName", n)) + QLatin1Char(':') +
                          options_.value(control("HostPort", n)) + QStringLiteral("] ") + text);
    QStringList codes;
    // A char may be signed, so without the cast byte 233 could be logged as -23. The text "A"
    // followed by a carriage return gives "65 13".
    for (const char b : AnsiCodec::ToAnsi(text)) codes << QString::number(static_cast<unsigned char>(b));
    Common::WriteErrorLog(codes.join(QLatin1Char(' ')));
  });
}

// ---- What the sources share ----------------------------------------------------------

std::uint32_t ClusterSources::GetReceivePaneColor(int slot) const {
  if (slot < 0 || slot >= 6) {
    Common::WriteErrorLog(QStringLiteral("ClusterDisplayModule.GetReceivePaneColor: no colour slot ") + QString::number(slot));
    return 0;
  }
  return colours_[slot];
}

// Saves under the key that Initialize reads back at the next start. A slot out of range is ignored
// without a log entry.
void ClusterSources::UpdateDisplayColor(int slot, std::uint32_t colour) {
  if (slot < 0 || slot >= 6) return;
  colours_[slot] = colour;
  Common::SaveSetting(App(), QStringLiteral("Display"), QStringLiteral("PaneColor") + QString::number(slot),
                      QString::number(colour));
}

bool ClusterSources::SlashedZero() const { return options_.checked(QStringLiteral("SlashZeroCheckbox")); }

bool ClusterSources::ErrorLogHasEntries() const { return SpotDatabaseModule::ErrorLog(); }

void ClusterSources::TellUntimedSpotLine(const char* procedure, const QString& net, const QString& line) {
  const QString where = QLatin1String(procedure) + QStringLiteral(": ");
  // The counter is keyed by net. The first function words the full message and the second the
  // later count n. Both capture locals by reference, so they are valid only during this call.
  untimed_.Tell(
      net,
      [&] {
        return where + QStringLiteral("a spot line from ") + Common::LogText(net, 40) +
               QStringLiteral(" has no spot time; it is recorded at the current time, and later ones are counted: ") +
               Common::LogText(line.trimmed(), 200);
      },
      [&](qint64 n) {
        return where + QString::number(n) + QStringLiteral(" spot lines from ") + Common::LogText(net, 40) +
               QStringLiteral(" without a spot time");
      });
}

// A snapshot for parsing one source's lines. The time is taken now, so a context kept for later
// lines would date them wrongly.
ClusterLineParser::SpotContext ClusterSources::SpotContextFor(int index) const {
  ClusterLineParser::SpotContext c;
  c.net = options_.value(control("HostCaption", index));
  c.myCallsign = options_.value(QStringLiteral("MyCallsign"));
  c.captureSNR = options_.checked(QStringLiteral("CaptureSNRCheck"));
  c.operatorLocation = std::int16_t(options_.selected(QStringLiteral("OperatorLocation")));
  c.now = UTC::CurrentTime();
  return c;
}
