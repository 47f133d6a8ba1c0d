#include "intake/IntakeHooks.h"

#include "common/ErrorLog.h"
#include "common/MainWindowView.h"
#include "common/NumberText.h"
#include "common/Options.h"
#include "platform/SettingsStore.h"

#include <QHash>

#include <string>

namespace IntakeHooks {

namespace {

SpotStore defaultSpotStore() {
  SpotStore s;
  s.databaseOpen = [] { return true; };
  s.spotRecordsetError = [] { return 0; };
  s.closeSpotDatabase = [] {};
  s.openSpotDatabase = [](const QString&) {};
  s.pruneInProgress = [] { return false; };
  s.updateSpotRecordsetFlag = [] { return false; };
  s.clearUpdateSpotRecordsetFlag = [] {};
  s.updateSpotRecordsets = [](const QString&) {};
  s.updateSpotRecordsetInProgress = [] { return false; };
  s.displayRecordsetHasEntries = [] { return false; };
  s.ascendingSort = [] { return false; };
  s.recordSpot = [](SpotQueueEntry&) {};
  s.beginRecordingPass = [] {};
  s.endRecordingPass = [] {};
  return s;
}

Sources defaultSources() {
  Sources s;
  s.ircHandleIncomingData = [] {};
  s.clusterProcessIncomingData = [](int) {};
  s.tcpDequeueInProgress = [] { return false; };
  s.stopBrindleDequeueTimer = [] {};
  s.tcpDequeue = [] {};
  s.clusterBytesReceived = [](int) { return qint64(0); };
  s.startClusterIncomingDataTimer = [](int) {};
  s.ircBytesReceived = [] { return qint64(0); };
  s.startIRCIncomingDataTimer = [] {};
  s.transmit = [](int, const QString&) { return false; };
  s.ircSend = [](const QString&) { return QStringLiteral("the IRC connection is not open"); };
  s.sourceName = [](int) { return SourceName{}; };
  return s;
}

Services defaultServices() {
  Services s;
  s.recomputingProgress = [] { return false; };
  s.generatingSpotDisplay = [] { return false; };
  s.bandSpreadBandChangeInProgress = [] { return false; };
  s.suppressSpotProcessing = [] { return false; };
  s.propagationScrolling = [] { return false; };
  s.recentSpotCount = [] { return std::int32_t(0); };
  s.clearSNRPredictionQueue = [] {};
  s.restartSNRDequeueWatchdog = [](bool) {};
  s.clearAnnounceQueue = [] {};
  s.localQTHGrid = [] { return QString(); };
  s.setSpotRateCaption = [](const QString&) {};
  s.showSpotRate = [](const QString&) {};
  s.showPrefilterStatus = [](bool) {};
  return s;
}

// Fills every empty member of a group from its defaults.
template <class Group, class... Members>
void fill(Group& g, const Group& d, Members... members) {
  ((g.*members ? void() : void(g.*members = d.*members)), ...);
}

OptionSource g_options;
SpotStore g_store = defaultSpotStore();
Sources g_sources = defaultSources();
Services g_services = defaultServices();

}  // namespace

void Reset() {
  g_options = {};
  Common::SetMainWindow(nullptr);
  g_store = defaultSpotStore();
  g_sources = defaultSources();
  g_services = defaultServices();
}

void SetOptionSource(OptionSource source) { g_options = std::move(source); }

namespace {

// The configuration window's control that keeps each option intake reads.
const QHash<QString, QString>& optionControls() {
  static const QHash<QString, QString> table = [] {
    QHash<QString, QString> t;
    const auto add = [&](const char* section, const char* key, const QString& control) {
      t.insert(QString::fromLatin1(section).toLower() + QLatin1Char('/') + QString::fromLatin1(key).toLower(), control);
    };
    add("General", "ModeFromNotes", QStringLiteral("ModeFromNotesCheck"));
    add("General", "ModeFromNotesQSX", QStringLiteral("ModeFromNotesQSXCheck"));
    add("General", "ExtractSNR", QStringLiteral("CaptureSNRCheck"));
    add("General", "IgnoreEmptyNotes", QStringLiteral("IgnoreEmptyNotesCheck"));
    add("General", "SaveSpotNotes", QStringLiteral("SaveSpotNotesCheck"));
    add("General", "Callsign", QStringLiteral("MyCallsign"));
    add("General", "OperatorLocation", QStringLiteral("OperatorLocation"));
    add("General", "EnableSNRPrediction", QStringLiteral("EnableSNRPredictionCheck"));
    add("Spot", "SpotAgeConstraint", QStringLiteral("SpotAgeConstraint"));
    add("Spot", "SpotDatabasePathname", QStringLiteral("SpotDatabasePathname"));
    add("Spot", "RecordCumulative", QStringLiteral("RecordCumulativeCheck(0)"));
    add("Spot", "RecordSkimmerSpotNotes", QStringLiteral("RecordCumulativeCheck(1)"));
    add("Spot", "IncludeFreqInCumulative", QStringLiteral("IncludeFreqInCumulativeCheck"));
    add("Email", "EmailSpotNotes", QStringLiteral("EmailConfigCheck(0)"));
    add("Email", "EmailPriSec", QStringLiteral("EmailConfigCheck(1)"));
    add("Email", "EmailSMS", QStringLiteral("EmailConfigCheck(3)"));
    add("Cluster", "ClusterOutgoingSpots", QStringLiteral("OutgoingSpots"));
    add("Cluster", "IRCRobot", QStringLiteral("IRCRobot"));
    add("Cluster", "IRCEnabled", QStringLiteral("IRCEnabled"));
    add("Cluster", "PacketCaption", QStringLiteral("PacketCaption"));
    add("Cluster", "PacketCallsign", QStringLiteral("PacketCallsign"));
    for (int i = 0; i < 4; ++i)
      add("Cluster", ("ClusterEnabled" + std::to_string(i)).c_str(),
          QStringLiteral("ClusterEnabled(%1)").arg(i));
    return t;
  }();
  return table;
}

std::optional<QString> optionValue(const QString& section, const QString& key) {
  if (g_options) return g_options(section, key);
  if (const OptionsModel* model = Options::Current()) {
    const QString control = optionControls().value(section.toLower() + QLatin1Char('/') + key.toLower());
    if (!control.isEmpty() && model->defined(control)) {
      // An option group with no button selected holds "": none, -1.
      const QString v = model->value(control);
      if (v.isEmpty() && model->control(control).kind == OptionsModel::Kind::OptionGroup) return QStringLiteral("-1");
      return v;
    }
  }
  return SettingsStore::Read(Common::Program().productName, section, key);
}

}  // namespace

QString OptionText(const QString& section, const QString& key, const QString& def) {
  const std::optional<QString> v = optionValue(section, key);
  return v ? *v : def;
}

std::int32_t OptionNumber(const QString& section, const QString& key, std::int32_t def) {
  const std::optional<QString> v = optionValue(section, key);
  if (!v) return def;
  const std::optional<std::int32_t> n = Common::LocaleTextToLong(*v);
  return n ? *n : def;
}

void SetSpotStore(SpotStore h) {
  const SpotStore d = defaultSpotStore();
  using S = SpotStore;
  fill(h, d, &S::databaseOpen, &S::spotRecordsetError, &S::closeSpotDatabase, &S::openSpotDatabase,
       &S::pruneInProgress, &S::updateSpotRecordsetFlag, &S::clearUpdateSpotRecordsetFlag,
       &S::updateSpotRecordsets, &S::updateSpotRecordsetInProgress, &S::displayRecordsetHasEntries, &S::ascendingSort, &S::recordSpot,
       &S::beginRecordingPass, &S::endRecordingPass);
  g_store = std::move(h);
}
const SpotStore& Store() { return g_store; }

void SetSources(Sources h) {
  const Sources d = defaultSources();
  using S = Sources;
  fill(h, d, &S::ircHandleIncomingData, &S::clusterProcessIncomingData, &S::tcpDequeueInProgress,
       &S::stopBrindleDequeueTimer, &S::tcpDequeue, &S::clusterBytesReceived, &S::startClusterIncomingDataTimer,
       &S::ircBytesReceived, &S::startIRCIncomingDataTimer, &S::transmit, &S::ircSend, &S::sourceName);
  g_sources = std::move(h);
}
const Sources& Src() { return g_sources; }

void SetServices(Services h) {
  const Services d = defaultServices();
  using S = Services;
  fill(h, d, &S::recomputingProgress, &S::generatingSpotDisplay, &S::bandSpreadBandChangeInProgress,
       &S::suppressSpotProcessing, &S::propagationScrolling, &S::recentSpotCount, &S::clearSNRPredictionQueue,
       &S::restartSNRDequeueWatchdog, &S::clearAnnounceQueue, &S::localQTHGrid,
       &S::setSpotRateCaption, &S::showSpotRate, &S::showPrefilterStatus);
  g_services = std::move(h);
}
const Services& Svc() { return g_services; }

}  // namespace IntakeHooks
