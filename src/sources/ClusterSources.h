#pragma once

#include "common/RepeatCount.h"
#include "intake/SpotQueueEntry.h"
#include "sources/ClusterHost.h"
#include "sources/ClusterLineParser.h"
#include "sources/ClusterSettings.h"
#include "sources/ClusterSource.h"
#include "sources/IRCSource.h"
#include "sources/MacroExpansion.h"
#include "sources/SolarReport.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class OptionsModel;

// The telnet cluster sources of the main program: the four cluster sources
// with their settings, the login and command lines they send, the receive
// pane colours they share, and the source designated for the operator's own
// spots. What the sources produce leaves as signals with the source's index.
class ClusterSources : public QObject {
  Q_OBJECT

 public:
  static constexpr int kClusters = 4;
  static constexpr int kIRCIndex = SourceIndex::kIRC;  // the IRC source's spot-source index and lamp
  static constexpr int kOutgoingSources = SourceIndex::kOutgoingSources;  // the Spot options: clusters 0..3, packet 4, IRC 5
  // The lamps' two connected colours (red + 256 x green + 65536 x blue): green, and a light blue.
  static constexpr std::uint32_t kConnectedColours[2] = {65280, 16744576};
  static constexpr std::uint32_t kDefaultColours[6] = {16777215, 0, 65280, 16711935, 16711680, 255};
  // How long the shutdown waits for the nodes to close their links after the goodbye.
  static constexpr int kGoodbyeWaitMs = 1500;
  static constexpr int kGoodbyePollMs = 10;

  ClusterSources(OptionsModel& options, ClusterHost& host, QObject* parent = nullptr);
  ~ClusterSources() override;

  static QString App() { return ClusterSettings::App(); }

  // Start-up: the options defined and loaded, the colours read, the outgoing-spot source restored.
  void Initialize();
  // Shutdown: the goodbye to every node whose link is up; each link is closed
  // once its node has closed it, or at the latest after kGoodbyeWaitMs.
  void Terminate();

  ClusterSource* GetClusterForm(int index);
  IRCSource& IRC() { return *irc_; }
  std::int16_t GetClusterIndex(const ClusterSource* source) const;
  std::int16_t GetSpottingCluster() const { return spottingCluster_; }
  void SetSpottingCluster(std::int16_t theCluster);
  // A source enabled or disabled: its Spot option follows, and a disabled
  // source stops conveying outgoing spots.
  void SourceEnabled(int index, bool enabled);
  std::uint32_t ConnectedColour() const { return connectedColour_; }
  // Connects a cluster whose Enable and Auto boxes are checked and which is not connected.
  void AutoConnect(int index);

  // The user name, the password (only after a user name) and the host command, each expanded;
  // "-" sends an empty line. The password never reaches the log.
  void ClusterLogIn(ClusterSource& source);
  void SendClusterCommand(ClusterSource& source, const QString& command);
  // With "Log debugging information" on: the line and its byte codes in the log.
  void SendDataInstrumented(ClusterSource& source, const QString& text);
  // Expands a login text; each error is shown, and an abandoned item expands to nothing.
  QString ExpandParameter(const QString& name, const QString& text);
  // A password's expansion; its errors would quote parts of it, so the operator is told only that it does not expand.
  QString ExpandPassword(const QString& name, const QString& text);
  MacroExpansion::Context ExpansionContext(const QString& substitution = {}) const;

  std::uint32_t GetReceivePaneColor(int slot) const;
  void UpdateDisplayColor(int slot, std::uint32_t colour);
  bool SlashedZero() const;
  bool ErrorLogHasEntries() const;
  ClusterLineParser::SpotContext SpotContextFor(int index) const;
  // A spot line of the source `net` whose time stands nowhere, recorded at
  // the current time: said once per source, then counted, under the name of
  // the procedure that read it.
  void TellUntimedSpotLine(const char* procedure, const QString& net, const QString& line);
  // Sets the source's hide box without its handler hiding or showing the window.
  void SetSourceHiddenGuarded(int index, bool hidden);
  // A source window closed: the operator's close ticks its hide box; the
  // shutdown's, which closes every window, leaves the box as it is.
  void WindowClosed(int index);
  // A host the sources cannot use: the row is disabled, not connected at start-up, and hidden.
  void RefuseHost(int index);

  OptionsModel& Options() { return options_; }
  const OptionsModel& Options() const { return options_; }
  ClusterHost& Host() { return host_; }
  ClusterSettings& Settings() { return settings_; }

 Q_SIGNALS:
  void lampChanged(int index, SourceLamp lamp);
  void spotReceived(int index, const SpotQueueEntry& spot);
  void solarReported(int index, const SolarReport& report);
  void talkAlert(int index);
  void windowShown(int index);
  void windowHidden(int index);
  void windowClosed(int index);
  void qsyRequested(int index, const QString& freqText, const QString& mode, const QString& callsign);
  // Whether an outgoing-spot source is designated (the server item "ClusterSpotsEnabled").
  void clusterSpotsEnabledChanged(bool enabled);
  // The lamps' connected colour changed: lamps showing the old one take the new.
  void connectedColourChanged(std::uint32_t previous, std::uint32_t colour);

 private:
  void wire(int index);
  void installEnableHandler(int index);
  void wireIRC();
  void installOutgoingSpots();
  void tellSpottingSourceDisabled() const;
  void outgoingSpotsClicked(int index);
  void connectedColourClicked(int box);
  void waitForClose(const std::vector<ClusterSource*>& told);
  void sendLoginItem(ClusterSource& source, const QString& name, const QString& text, bool record);

  OptionsModel& options_;
  ClusterHost& host_;
  ClusterSettings settings_;
  std::array<std::unique_ptr<ClusterSource>, kClusters> clusters_;
  std::unique_ptr<IRCSource> irc_;
  std::array<std::uint32_t, 6> colours_{};
  std::int16_t spottingCluster_ = 0;
  std::uint32_t connectedColour_ = kConnectedColours[0];
  Common::RepeatCount untimed_;
};
