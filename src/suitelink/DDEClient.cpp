/*
 * Links this program to its sibling applications over D-Bus and mirrors the items they publish
 * into named text boxes. Plan lists the items for each sibling; startConnect opens the topics,
 * linked checks and stores the first values, and itemArrived stores later ones. SetServerConnected
 * turns each outcome into enabled controls, signals and, after a loss, a retry. At start the
 * siblings are tried one at a time, and the success or failure of one starts the next. A
 * generation number per sibling lets answers to an abandoned attempt be ignored.
 */
#include "suitelink/DDEClient.h"

#include "common/DDECommon.h"
#include "common/ErrorLog.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/Options.h"

#include <QRegularExpression>

namespace SuiteLink {

namespace {

QString TrueFalse(bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); }

}  // namespace

// One linked item: the box that follows it, on which topic, hot or notify,
// whether the connect fails without it, and the box's text before linking.
struct DDEClient::Step {
  // True puts the item on the sibling's second, window topic; false puts it on the "DDEServer"
  // topic.
  bool window = false;
  const char* box;
  const char* item;
  Link::Advise mode = Link::Advise::Hot;
  bool required = false;
  // Null leaves the box as it was before linking, while "" empties it, so the two are not
  // interchangeable.
  const char* preset = nullptr;
};

// Each list is built once, on first use. Box and item names often differ, and the same item name
// may occur for several servers, so an item is looked up only within its own server's list.
const std::vector<DDEClient::Step>& DDEClient::Plan(int server) {
  using A = Link::Advise;
  static const std::vector<Step> xcvr = {
      {true, "Freq", "FreqDisplay", A::Hot, true},
      {false, "Mode", "Mode", A::Hot, true},
      {false, "RcvFreq", "RcvFreq", A::Hot, false},
      {false, "XcvrMode", "RadioMode", A::Hot, false},
      {false, "XmitFreq", "XmitFreq", A::Hot, false},
      {false, "Split", "RadioSplit", A::Hot, false},
      {false, "SatName", "SatName", A::Hot, false},
      {false, "BandSpreadEnabled", "BandSpreadEnabled", A::Hot, false},
      {false, "BandSpreadFilter", "BandSpreadFilter", A::Hot, false},
      {false, "BandSpreadFilterSQL", "BandSpreadFilterSQL", A::Hot, false},
      {false, "SpotLifetime", "SpotLifetime", A::Hot, false},
      {false, "SyncIcomFlag", "SyncIcomFlag", A::Hot, false, "N"},
      {false, "DataModeCaption", "DataModeCaption", A::Hot, false, "PKT"},
      {false, "RadioName", "RadioName", A::Hot, true, ""},
  };
  // SpotCmd is a notify item: its arrival is the event and its value is not stored. The spot
  // details are hot items and land in their boxes as they change.
  static const std::vector<Step> logger = {
      {false, "VantrellSpotCmd", "SpotCmd", A::Notify, true},
      {false, "VantrellSpotFreq", "SpotFreq", A::Hot, true},
      {false, "VantrellSpotMode", "SpotMode", A::Hot, true},
      {false, "VantrellSpotSubmode", "SpotSubmode", A::Hot, false},
      {false, "VantrellSpotCall", "SpotCall", A::Hot, true},
      {false, "VantrellSpotNotes", "SpotNotes", A::Hot, false, ""},
      {false, "VantrellSpotKind", "SpotKind", A::Hot, false, "0"},
  };
  // A server with no items still gets a link, so its coming and going is noticed.
  static const std::vector<Step> commandOnly = {};
  static const std::vector<Step> lookup = {
      {false, "SpotPrefix", "SpotPrefix", A::Hot, true},
      {false, "OrliskVersion", "Version", A::Hot, true},
      {false, "OrliskAsyncLookupQueueCount", "AsyncLookupQueueCount", A::Hot, false, "0"},
      {false, "Sunrise", "Sunrise", A::Hot, false},
      {false, "Sunset", "Sunset", A::Hot, false},
      {false, "OrliskUpdateOverridesCmd", "UpdateHNOverrides", A::Notify, false},
      {true, "AntPath", "AntPath", A::Hot, false},
      {true, "AntHeading", "RotorHeading", A::Hot, false},
  };
  static const std::vector<Step> propagation = {
      {false, "SNRForecast", "SNRForecast", A::Hot, false, ""},
  };
  // Nothing here is required, so a keyboard application that offers only some of these items still
  // connects.
  static const std::vector<Step> keyboard = {
      {false, "SpotCmd", "SpotCmd", A::Notify, false},
      {false, "SpotFreq", "SpotFreq", A::Hot, false},
      {false, "SpotMode", "SpotMode", A::Hot, false},
      {false, "SpotSubmode", "SpotSubmode", A::Hot, false},
      {false, "SpotCall", "SpotCall", A::Hot, false},
      {false, "SpotKind", "SpotKind", A::Hot, false, "0"},
      {false, "SpotNotes", "SpotNotes", A::Hot, false, ""},
      {false, "DigiMode", "Mode", A::Hot, false},
  };
  switch (server) {
    case kTransceiver: return xcvr;
    case kLogger: return logger;
    case kEntityLookup: return lookup;
    case kPropagation: return propagation;
    case kKeyboard: return keyboard;
    default: return commandOnly;
  }
}

DDEClient::DDEClient(QDBusConnection bus, QString prefix, QObject* parent)
    : QObject(parent), bus_(bus), prefix_(std::move(prefix)) {
  for (QTimer* t : {&retryTimer_, &freqChangeTimer_, &postQSYTimer_, &snrResponseTimer_, &qsyAssuranceTimer_,
                    &updateOrliskSpotsTimer_, &checkQSOLoggedTimer_})
    t->setSingleShot(true);
  connect(&retryTimer_, &QTimer::timeout, this, &DDEClient::retryDeadServers);
  connect(&freqChangeTimer_, &QTimer::timeout, this, &DDEClient::speakFrequency);
  connect(&postQSYTimer_, &QTimer::timeout, this, [this] {
    // The command name is read when the timer fires, so a change made during the delay counts.
    const QString name = option(QStringLiteral("PostQSYCommand")).trimmed();
    if (!name.isEmpty()) ExecuteNamedUserSequence(name);
  });
  connect(&snrResponseTimer_, &QTimer::timeout, this, &DDEClient::snrResponseTick);
  connect(&qsyAssuranceTimer_, &QTimer::timeout, this, &DDEClient::qsyAssurance);
  connect(&updateOrliskSpotsTimer_, &QTimer::timeout, this, [this] {
    Common::DebugLog(QStringLiteral("DDEClient.UpdateOrliskSpotsTimer_Timer"));
    Q_EMIT orliskSpotsWanted();
  });
  connect(&checkQSOLoggedTimer_, &QTimer::timeout, this, &DDEClient::checkLoggedNewQSO);
  // These defaults go straight into the map, not through setText, so that changed does not run
  // during construction.
  boxes_.insert(QStringLiteral("OrliskAsyncLookupQueueCount"), QStringLiteral("0"));
  boxes_.insert(QStringLiteral("BandSpreadEnabled"), QStringLiteral("false"));
  boxes_.insert(QStringLiteral("BandSpreadFilter"), QStringLiteral("1"));
  boxes_.insert(QStringLiteral("SyncIcomFlag"), QStringLiteral("N"));
}

DDEClient::~DDEClient() = default;

QString DDEClient::option(const QString& name, const QString& fallback) const {
  OptionsModel* model = Options::Current();
  // The fallback covers both a missing options model and an option the model does not define.
  if (!model || !model->defined(name)) return fallback;
  return model->value(name);
}

bool DDEClient::checked(const QString& name) const { return option(name) == QLatin1String("1"); }

void DDEClient::setOptionProperty(const QString& control, const QString& property, const QVariant& value) {
  if (OptionsModel* model = Options::Current()) model->setProperty(control, property, value);
}

// Reads only the leading number and ignores the rest: "5.0.3" gives 5.0, and text that does not
// begin with a digit after optional spaces gives 0. A version that cannot be read therefore fails
// the minimum-version tests.
double VersionValue(const QString& text) {
  static const QRegularExpression leading(QStringLiteral("^\\s*[0-9]+(\\.[0-9]*)?"));
  const auto match = leading.match(text);
  return match.hasMatch() ? match.captured(0).trimmed().toDouble() : 0.0;
}

// --- Start and stop ------------------------------------------------------------

void DDEClient::Initialize() {
  // neighbours_ must be set before this call, as it is used at once.
  vantrellSupportsNC_ = VersionValue(neighbours_->siblingVersion(ApplicationName(kLogger, {}))) >= 1804;
  orliskSupportsPOTASOTA_ = VersionValue(neighbours_->siblingVersion(ApplicationName(kEntityLookup, {}))) >= 503;
  retryPostponementCount_ = 0;
  orliskConnectInProgress_ = false;
  loggedQSOCount_ = -1;
  shutdown_ = false;
  started_ = true;
  setText(QStringLiteral("BandSpreadEnabled"), QStringLiteral("false"));
  setText(QStringLiteral("BandSpreadFilter"), QStringLiteral("1"));
  setOptionProperty(QStringLiteral("AutoPropForecastCheck"), OptionsModel::kEnabled, false);
  rcvFreqAvailable_ = false;
  connected_.fill(false);
  died_.fill(false);
  retrying_.fill(false);
  startOrder_ = {kTransceiver, kEntityLookup, kLogger, kQSLInfo, kPropagation, kKeyboard};
  const int first = startOrder_.front();
  startOrder_.pop_front();
  // Set before connecting, because an attempt can fail inside the call, and connectFailed moves on
  // to the next sibling only if this names the one that failed.
  startConnecting_ = first;
  ConnectToServer(first);
}

void DDEClient::Terminate() {
  shutdown_ = true;
  retryTimer_.stop();
  for (QTimer* t : {&freqChangeTimer_, &postQSYTimer_, &snrResponseTimer_, &qsyAssuranceTimer_,
                    &updateOrliskSpotsTimer_, &checkQSOLoggedTimer_})
    t->stop();
  startOrder_.clear();
  for (int server = 0; server < kServerCount; ++server) {
    Sibling& s = siblings_[server];
    // Raising the generation makes an answer still on its way compare unequal, so it cannot bring
    // a link back after the stop.
    ++s.generation;
    dropCommands(server);
    s.server.reset();
    s.window.reset();
  }
}

bool DDEClient::ServerConnected(int server) const {
  if (server < 0 || server >= kServerCount) {
    Common::WriteErrorLog(QStringLiteral("DDEClientModule.ServerConnected: no server %1").arg(server));
    return false;
  }
  return server != kThisProgram && connected_[server];
}

QString DDEClient::InteropCaption() const {
  QStringList names;
  for (int server = 0; server < kServerCount; ++server)
    if (connected_[server]) names << DDECommon::ServerNickName(static_cast<qint16>(server));
  return names.join(QLatin1Char(','));
}

// --- Up and down ---------------------------------------------------------------

void DDEClient::SetServerConnected(int server, bool up) {
  if (server < 0 || server >= kServerCount || server == kThisProgram) return;
  Common::DebugLog(QStringLiteral("DDEClientModule.SetServerConnected, theServer = %1, theState = %2")
                       .arg(server)
                       .arg(TrueFalse(up)));
  // The flag is stored before the actions run, because setPredictEnables reads it to decide
  // whether both needed servers are up.
  connected_[server] = up;
  if (!up) dropCommands(server);
  if (up) upActions(server);
  else downActions(server);
  // The link its own start announcement asked for ended either way: its spots follow a second later.
  if (server == kEntityLookup && orliskConnectInProgress_) {
    // Cleared only after upActions, which tests the flag to hold back its own orliskSpotsWanted.
    // The signal then comes once, from the timer, instead of at once.
    orliskConnectInProgress_ = false;
    updateOrliskSpotsTimer_.start(timings_.secondMs);
  }
  Q_EMIT serverConnectionChanged(server, up);
  Q_EMIT interopCaptionChanged(InteropCaption());
  const QString name = DDECommon::ServerName(static_cast<qint16>(server));
  if (up) {
    Common::DebugLog(QStringLiteral("DDEClientModule.SetServerConnected: ") + name +
                     (retrying_[server] ? QStringLiteral(" connected on retry") : QStringLiteral(" connected")));
    retrying_[server] = false;
    return;
  }
  // A link lost during shutdown is not marked for retry.
  if (shutdown_) return;
  // A failed retry is not scheduled again: a sibling that drops gets one retry, and after that
  // stays down until something else, such as its start announcement, calls ConnectToServer.
  if (retrying_[server]) {
    retrying_[server] = false;
    Common::DebugLog(QStringLiteral("DDEClientModule.SetServerConnected: ") + name + QStringLiteral(" did not respond to retry"));
    return;
  }
  died_[server] = true;
  Common::DebugLog(QStringLiteral("DDEClientModule.SetServerConnected: ") + name + QStringLiteral(" is not connected; retry scheduled"));
  scheduleRetry();
}

// The forecast option needs the entity lookup and the propagation server together, so it is worked
// out again when either one changes.
void DDEClient::setPredictEnables() {
  const bool predict = connected_[kEntityLookup] && connected_[kPropagation];
  setOptionProperty(QStringLiteral("AutoPropForecastCheck"), OptionsModel::kEnabled, predict);
}

void DDEClient::upActions(int server) {
  switch (server) {
    case kTransceiver:
      setOptionProperty(QStringLiteral("PostQSYCommand"), OptionsModel::kEnabled, true);
      setOptionProperty(QStringLiteral("XcvrAnnounceFrame"), OptionsModel::kEnabled, true);
      Common::DebugLog(QStringLiteral("   DDEClient.BandSpreadFilter.Text = ") + text(QStringLiteral("BandSpreadFilter")));
      // The first values arrived in linked, before the server counted as up, so the change
      // handling is run again now. A transceiver program that offers RcvFreq is followed through
      // its receive, transmit and split items, and one without it through the single Freq box.
      if (rcvFreqAvailable_) {
        changed(QStringLiteral("RcvFreq"));
        changed(QStringLiteral("XmitFreq"));
        changed(QStringLiteral("Split"));
      } else {
        changed(QStringLiteral("Freq"));
      }
      Q_EMIT bandspreadEnableChanged();
      break;
    case kLogger: setOptionProperty(QStringLiteral("LogFilterPanel"), OptionsModel::kEnabled, true); break;
    case kEntityLookup:
      setText(QStringLiteral("OrliskAsyncLookupQueueCount"), QStringLiteral("0"));
      setPredictEnables();
      if (!orliskConnectInProgress_) Q_EMIT orliskSpotsWanted();
      break;
    case kPropagation:
      setPredictEnables();
      suvelaVersion_ = static_cast<int>(VersionValue(neighbours_->siblingVersion(ApplicationName(kPropagation, {}))));
      // Written directly, not through setText, so that emptying the forecast is not handled as a
      // new one. The response timer stops with it, since a wait begun on the earlier link has no
      // meaning now.
      boxes_.insert(QStringLiteral("SNRForecast"), QString());
      snrResponseTimer_.stop();
      break;
    case kKeyboard:
      setOptionProperty(QStringLiteral("DMAStatus"), OptionsModel::kCaption, QStringLiteral("connected"));
      setOptionProperty(QStringLiteral("DMAStatus"), OptionsModel::kToolTip,
                        QStringLiteral("connected to ") + Options::Read(OptionKeys::DigiModeApp));
      break;
    default: break;
  }
}

void DDEClient::downActions(int server) {
  switch (server) {
    case kTransceiver:
      setText(QStringLiteral("BandSpreadEnabled"), QStringLiteral("false"));
      setText(QStringLiteral("BandSpreadFilter"), QStringLiteral("1"));
      setText(QStringLiteral("SyncIcomFlag"), QStringLiteral("N"));
      setOptionProperty(QStringLiteral("PostQSYCommand"), OptionsModel::kEnabled, true);
      setOptionProperty(QStringLiteral("XcvrAnnounceFrame"), OptionsModel::kEnabled, false);
      Q_EMIT bandspreadEnableChanged();
      break;
    case kLogger: setOptionProperty(QStringLiteral("LogFilterPanel"), OptionsModel::kEnabled, false); break;
    case kEntityLookup: setOptionProperty(QStringLiteral("AutoPropForecastCheck"), OptionsModel::kEnabled, false); break;
    case kPropagation:
      setPredictEnables();
      suvelaVersion_ = static_cast<int>(VersionValue(neighbours_->siblingVersion(ApplicationName(kPropagation, {}))));
      boxes_.insert(QStringLiteral("SNRForecast"), QString());
      snrResponseTimer_.stop();
      break;
    case kKeyboard: {
      // The application is named in the tool tip only when one is set, which avoids a text that
      // ends in "to".
      const QString app = Options::Read(OptionKeys::DigiModeApp).trimmed();
      setOptionProperty(QStringLiteral("DMAStatus"), OptionsModel::kCaption, QStringLiteral("not connected"));
      setOptionProperty(QStringLiteral("DMAStatus"), OptionsModel::kToolTip,
                        app.isEmpty() ? QStringLiteral("not connected") : QStringLiteral("not connected to ") + app);
      break;
    }
    default: break;
  }
}

// --- Retry ----------------------------------------------------------------------

void DDEClient::scheduleRetry() {
  retryPostponementCount_ = 0;
  // A running timer is left alone, so siblings lost shortly after one another share one retry pass
  // and a later loss does not push back the earlier one.
  if (!retryTimer_.isActive()) retryTimer_.start(timings_.retryMs);
}

void DDEClient::retryDeadServers() {
  // The count goes up only while a spot source is connecting. Counts 1 to 9 postpone the pass by
  // another interval; the tenth goes ahead regardless, so a source that never finishes connecting
  // cannot block the retry for good.
  if (neighbours_->spotSourceConnecting() && ++retryPostponementCount_ < 10) {
    Common::DebugLog(QStringLiteral("DDEClientModule.RetryDeadServers: connection in progress; postponement %1")
                         .arg(retryPostponementCount_));
    retryTimer_.start(timings_.retryMs);
    return;
  }
  Common::DebugLog(QStringLiteral("DDEClientModule.RetryDeadServers: scanning ServerDiedFlag array"));
  for (int server = 0; server < kServerCount; ++server) {
    if (!died_[server]) continue;
    // Both flags must change before ConnectToServer, which can fail before it returns.
    // SetServerConnected then finds retrying_ set and ends the matter; without it the server would
    // be marked as died again and retried without end.
    died_[server] = false;
    Common::DebugLog(QStringLiteral("DDEClientModule.RetryDeadServers: retrying ") +
                     DDECommon::ServerName(static_cast<qint16>(server)));
    retrying_[server] = true;
    ConnectToServer(server);
  }
}

// --- A sibling's start announcement ---------------------------------------------

bool DDEClient::LinkExecute(const QString& command) {
  int server = -1;
  if (!SuiteLink::CommandNumber(command, &server)) {
    refused_.Tell(
        QStringLiteral("number"),
        [&] {
          return QStringLiteral("DDEClient.Form_LinkExecute CmdStr = ") + Common::LogText(command, 200) +
                 QStringLiteral(": the first three characters are not a server number; later ones are counted");
        },
        [](qint64 n) { return QStringLiteral("DDEClient.Form_LinkExecute: %1 commands refused: no server number").arg(n); });
    return false;
  }
  bool accepted = false;
  if (command.mid(3).toLower() == QLatin1String("start")) {
    // Set before the connect, because SetServerConnected may run inside it and clears this flag.
    if (server == kEntityLookup) orliskConnectInProgress_ = true;
    if (server >= 0 && server < kServerCount && server != kThisProgram) ConnectToServer(server);
    accepted = true;
  }
  if (orliskConnectInProgress_ && server == kEntityLookup && !accepted) orliskConnectInProgress_ = false;
  return accepted;
}

// --- Link set-up ----------------------------------------------------------------

void DDEClient::ConnectToServer(int server) {
  Common::DebugLog(QStringLiteral("DDEClientModule.ConnectToServer: ") + DDECommon::ServerName(static_cast<qint16>(server)));
  if (server < 0 || server >= kServerCount || server == kThisProgram) return;
  if (server == kKeyboard) return ConnectToDigiModeServer();
  startConnect(server, ApplicationName(server, {}));
}

void DDEClient::ConnectToDigiModeServer() {
  const QString app = Options::Read(OptionKeys::DigiModeApp).trimmed();
  // With no application named the attempt counts as failed instead of being skipped, so the start
  // sequence still moves on and the status shows "not connected".
  if (app.isEmpty()) {
    ++siblings_[kKeyboard].generation;
    connectFailed(kKeyboard, QStringLiteral("no keyboard application is named"));
    return;
  }
  startConnect(kKeyboard, app);
}

// Begins a fresh attempt: the earlier link and its pending commands go first, and the raised
// generation marks their late answers as stale. The outcome normally arrives later through linked
// or connectFailed; a name that gives no bus name fails at once.
void DDEClient::startConnect(int server, const QString& application) {
  Sibling& s = siblings_[server];
  const quint64 generation = ++s.generation;
  dropCommands(server);
  s.server.reset();
  s.window.reset();
  s.application = application;
  const QString busName = BusName(prefix_, application);
  if (busName.isEmpty()) {
    Common::WriteErrorLog(QStringLiteral("DDEClientModule.ConnectToServer: \"%1\" cannot be an application's bus name")
                              .arg(application));
    connectFailed(server, QStringLiteral("not an application name: ") + application);
    return;
  }
  // Presets are applied before linking, so an optional item that the sibling lacks shows its
  // default and not a value left from an earlier link.
  for (const Step& step : Plan(server))
    if (step.preset) setText(QLatin1String(step.box), QLatin1String(step.preset));
  // Cleared for each attempt, because the program that answers this time may not offer RcvFreq;
  // linked sets it again when the item is there.
  if (server == kTransceiver) rcvFreqAvailable_ = false;
  s.timeoutMs = server == kTransceiver ? timings_.xcvrTimeoutMs : timings_.defaultTimeoutMs;
  s.server = std::make_unique<Link::Client>(bus_, busName, QStringLiteral("DDEServer"));
  s.server->setTimeout(s.timeoutMs);
  follow(server, s.server.get(), false);
  // Only two siblings have a window topic. For the others the name stays empty and s.window stays
  // null, so linkTopic must not be asked for their window.
  const QString windowTopic = server == kTransceiver  ? QStringLiteral("MaltrenUI")
                              : server == kEntityLookup ? QStringLiteral("OrliskMain")
                                                        : QString();
  if (!windowTopic.isEmpty()) {
    s.window = std::make_unique<Link::Client>(bus_, busName, windowTopic);
    s.window->setTimeout(s.timeoutMs);
    follow(server, s.window.get(), true);
  }
  linkTopic(server, generation, false);
}

// Registers the planned items of one topic and routes the client's signals to itemArrived. It runs
// before linkTopic, so the items are known when the topic is connected.
void DDEClient::follow(int server, Link::Client* client, bool windowTopic) {
  for (const Step& step : Plan(server))
    if (step.window == windowTopic) client->advise(QLatin1String(step.item), step.mode);
  connect(client, &Link::Client::itemChanged, this, [this, server, windowTopic](const QString& item, const QString& v) {
    itemArrived(server, windowTopic, item, v, false);
  });
  connect(client, &Link::Client::itemNotified, this, [this, server, windowTopic](const QString& item) {
    itemArrived(server, windowTopic, item, {}, true);
  });
  connect(client, &Link::Client::requested, this,
          [this, server, windowTopic](quint64, const QString& item, const QString& v) {
            itemArrived(server, windowTopic, item, v, false);
          });
  // The sibling left the bus. The entity-lookup application's window topic
  // alone does not take the server down.
  if (!windowTopic || server == kTransceiver)
    connect(client, &Link::Client::linkClosed, this, [this, server] { SetServerConnected(server, false); });
}

void DDEClient::linkTopic(int server, quint64 generation, bool windowTopic) {
  Sibling& s = siblings_[server];
  Link::Client* client = windowTopic ? s.window.get() : s.server.get();
  // The context object ties the two answer handlers together: deleting it after the first matching
  // answer disconnects both. As a child of the client it also goes when the client is reset, so no
  // handler outlives its link.
  auto* context = new QObject(client);
  // The handlers compare against this id, so they can be attached only after the call and rely on
  // the answer coming later, not from within it.
  const quint64 id = client->connectToTopic();
  connect(client, &Link::Client::linked, context, [=, this](quint64 answered, const QVariantMap& items) {
    if (answered != id) return;
    context->deleteLater();
    // A newer attempt may have begun since this one was sent; its generation then differs and the
    // answer is dropped.
    if (siblings_[server].generation == generation) linked(server, windowTopic, items);
  });
  connect(client, &Link::Client::callFailed, context, [=, this](quint64 answered, Link::Failure, const QString& why) {
    if (answered != id) return;
    context->deleteLater();
    if (siblings_[server].generation != generation) return;
    if (windowTopic && server == kEntityLookup) return;  // tolerated
    connectFailed(server, why);
  });
}

// Takes the first values of a topic. A missing required item fails the whole connect, while a
// missing optional one is passed over and its box keeps its text.
void DDEClient::linked(int server, bool windowTopic, const QVariantMap& items) {
  for (const Step& step : Plan(server)) {
    if (step.window != windowTopic) continue;
    const QString item = QLatin1String(step.item);
    if (!items.contains(item)) {
      if (step.required) return connectFailed(server, QStringLiteral("the topic has no item ") + item);
      continue;
    }
    if (server == kTransceiver && item == QLatin1String("RcvFreq")) rcvFreqAvailable_ = true;
    if (step.mode == Link::Advise::Hot) setText(QLatin1String(step.box), items.value(item).toString());
  }
  Sibling& s = siblings_[server];
  // The transceiver is up only when both topics are linked, because its required frequency comes
  // from the window topic. The second link is therefore started here and connectSucceeded waits
  // for it.
  if (!windowTopic && server == kTransceiver) return linkTopic(server, s.generation, true);
  // The entity lookup counts as up after its first topic; the window topic is linked alongside and
  // only adds the antenna boxes.
  if (!windowTopic && server == kEntityLookup) linkTopic(server, s.generation, true);
  if (windowTopic && server == kEntityLookup) return;  // already up
  connectSucceeded(server);
}

void DDEClient::connectSucceeded(int server) {
  SetServerConnected(server, true);
  if (server == kEntityLookup) {
    // The number is padded to four digits, so "612" is sent as "0612"; text that is not a number
    // gives "0000".
    Q_EMIT sunriseChanged(QStringLiteral("%1").arg(text(QStringLiteral("Sunrise")).toInt(), 4, 10, QLatin1Char('0')));
    Q_EMIT sunsetChanged(QStringLiteral("%1").arg(text(QStringLiteral("Sunset")).toInt(), 4, 10, QLatin1Char('0')));
  }
  if (server == kTransceiver) Q_EMIT dataModeCaptionChanged(text(QStringLiteral("DataModeCaption")));
  // Only the sibling that the start sequence is waiting for moves it on. A retry or a start
  // announcement that links another one leaves the sequence where it is.
  if (startConnecting_ == server) {
    startConnecting_ = -1;
    if (!startOrder_.empty()) {
      const int next = startOrder_.front();
      startOrder_.pop_front();
      startConnecting_ = next;
      ConnectToServer(next);
    }
  }
}

void DDEClient::connectFailed(int server, const QString& why) {
  const QString procedure =
      server == kKeyboard ? QStringLiteral("ConnectToDigiModeServer") : QStringLiteral("ConnectToServer");
  Common::DebugLog(QStringLiteral("DDEClientModule.%1: attempt to connect to %2 failed: %3")
                       .arg(procedure, DDECommon::ServerName(static_cast<qint16>(server)), why));
  Sibling& s = siblings_[server];
  // Raised before the clients are dropped, so that a second answer to this attempt, from either
  // topic, finds a different generation.
  ++s.generation;
  s.server.reset();
  s.window.reset();
  SetServerConnected(server, false);
  if (startConnecting_ == server) {
    startConnecting_ = -1;
    if (!startOrder_.empty()) {
      const int next = startOrder_.front();
      startOrder_.pop_front();
      startConnecting_ = next;
      // This may fail at once and come back here before returning. The nesting is bounded, because
      // each step takes one server off startOrder_.
      ConnectToServer(next);
    }
  }
}

// Finds the planned step by topic and item name together and stops at the first match. An item
// that is not in the plan is ignored.
void DDEClient::itemArrived(int server, bool windowTopic, const QString& item, const QString& value, bool notify) {
  for (const Step& step : Plan(server)) {
    if (step.window != windowTopic || item != QLatin1String(step.item)) continue;
    // A notification carries no value, so the box name alone is passed on and the box's text stays
    // as it is.
    if (notify) notified(QLatin1String(step.box));
    else setText(QLatin1String(step.box), value);
    return;
  }
}

void DDEClient::setText(const QString& box, const QString& value) {
  auto it = boxes_.find(box);
  // A value equal to the stored one ends here, so repeated sends do not run the change handling
  // again. A box that has no entry yet counts as changed even when the value is empty.
  if (it != boxes_.end() && *it == value) return;
  // Stored before changed runs, so that code reading the box from there gets the new value.
  boxes_.insert(box, value);
  changed(box);
}

}  // namespace SuiteLink
