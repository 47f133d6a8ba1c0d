/*
 * Joins the decoder endpoint, the link client and the suite's bus topics into one running program.
 * The constructor wires endpoint signals to the link client and link signals back to the endpoint,
 * so spots, client changes and logged QSOs pass through without being handled here. Start then
 * binds the endpoint, publishes this program's topic and follows Harnwick's, whose items change
 * options while running. The run ends through the finished signal, after a numbered stop command,
 * the loss of Harnwick's topic or an error shutdown, and the ending_ flag keeps the loss of the
 * topic from ending it a second time.
 */
#include "bridge/BrindleProgram.h"

#include "common/ErrorLog.h"
#include "suitelink/Suite.h"
#include "suitelink/SuiteNames.h"

#include <QDateTime>

#include <algorithm>

namespace {

const QString kTopic = QStringLiteral("WSJTX_DDEClient");
// Each item here needs its own branch in optionChanged; followHarnwick applies and subscribes to
// exactly this list, so an item left out is never heard of.
const QStringList kFollowed = {QStringLiteral("LastActivatedTolvarSpotCall"), QStringLiteral("LogDebuggingInfo"),
                               QStringLiteral("WSJTXCQColor"),               QStringLiteral("WSJTXCQColorValue"),
                               QStringLiteral("WSJTX73Color"),               QStringLiteral("WSJTX73ColorValue"),
                               QStringLiteral("WSJTXColorMyCall"),           QStringLiteral("WSJTXMyCallColorValue"),
                               QStringLiteral("WSJTXLookup"),                QStringLiteral("CompactionStatus"),
                               QStringLiteral("ProcessPriority")};

// Harnwick's ProcessPriority item and the preset it selects.
int PriorityPreset(const QString& item) {
  if (item == QLatin1String("high")) return 1;
  if (item == QLatin1String("above")) return 2;
  if (item == QLatin1String("normal")) return 3;
  return -1;
}

}  // namespace

// The later initialisers read setup_ and not setup, which has been moved from by then; setup_ must
// therefore stay declared ahead of endpoint_ and link_ in the class.
BrindleProgram::BrindleProgram(Setup setup, QDBusConnection bus, QObject* parent)
    : QObject(parent),
      setup_(std::move(setup)),
      bus_(bus),
      endpoint_(std::make_unique<WSJTXEndpoint>(setup_.options.endpoint)),
      link_(std::make_unique<BridgeLinkClient>(setup_.options.link)),
      server_(bus) {
  // Single shot, because terminateStep starts the timer again itself with a different delay for
  // its second step.
  terminateTimer_.setSingleShot(true);
  connect(&terminateTimer_, &QTimer::timeout, this, &BrindleProgram::terminateStep);
  connectEndpoint();
  connectLink();
}

BrindleProgram::~BrindleProgram() {
  // A signal raised while the members are being destroyed would otherwise run handlers on a partly
  // destroyed object.
  link_->disconnect(this);
  endpoint_->disconnect(this);
}

void BrindleProgram::connectEndpoint() {
  WSJTXEndpoint* e = endpoint_.get();
  BridgeLinkClient* l = link_.get();
  // The link client is the receiver, so these connections go away with whichever of the two
  // objects is destroyed first.
  connect(e, &WSJTXEndpoint::clientCreated, l, &BridgeLinkClient::CreateClient);
  connect(e, &WSJTXEndpoint::clientInvalidated, l, &BridgeLinkClient::InvalidateClient);
  connect(e, &WSJTXEndpoint::clientPopulated, l, &BridgeLinkClient::PopulateClient);
  connect(e, &WSJTXEndpoint::myCallChanged, l, &BridgeLinkClient::SetClientMyCall);
  connect(e, &WSJTXEndpoint::localInstanceChanged, l, &BridgeLinkClient::SpecifyLocalInstance);
  connect(e, &WSJTXEndpoint::clientsInitialized, l, &BridgeLinkClient::InitializeClients);
  connect(e, &WSJTXEndpoint::decoderConnected, l, [l] { l->SendStatus(3); });
  connect(e, &WSJTXEndpoint::spot, l, &BridgeLinkClient::SendSpot);
  connect(e, &WSJTXEndpoint::lookupRequested, l,
          [l](const QString& call) { l->AsyncPrefixLookup(call, {}, {}, false); });
  connect(e, &WSJTXEndpoint::logFilterClearRequested, l, &BridgeLinkClient::ClearLogFilter);
  connect(e, &WSJTXEndpoint::qsoLogged, l, &BridgeLinkClient::SendLogNewQSO);
  connect(e, &WSJTXEndpoint::versionReported, this, &BrindleProgram::wsjtxVersionChanged);
  connect(e, &WSJTXEndpoint::notice, this, [this](const QString& text) { Q_EMIT notice(QStringLiteral("Dismiss"), text); });
  connect(e, &WSJTXEndpoint::connectionStateChanged, this, [this, l](int state) {
    l->SetDecoderPresent(state >= 2);
    // A state change can come before Start has created the topic; it is then not published here,
    // and Start sets the item from the endpoint's current state. A state of 2 or more counts as a
    // decoder being present, both for the link's status and for the signal below.
    if (topic_) topic_->setItem(QStringLiteral("ConnectionState"), QString::number(state));
    Q_EMIT wsjtxStatusChanged(state >= 2);
  });
}

void BrindleProgram::connectLink() {
  WSJTXEndpoint* e = endpoint_.get();
  BridgeLinkClient* l = link_.get();
  connect(l, &BridgeLinkClient::linkUp, this, [this, e] {
    e->SetLinked(true);
    // Both sides start from an empty client table: hnwinit goes with it.
    e->InitializeClientArray();
    // The attempt made in Start fails if Harnwick's topic was not there yet. A link coming up is a
    // fresh chance, and once the topic has answered followed_ prevents a second client.
    if (!followed_) followHarnwick();
    Q_EMIT harnwickStatusChanged(true);
  });
  connect(l, &BridgeLinkClient::linkDown, this, [this, e] {
    e->SetLinked(false);
    Q_EMIT harnwickStatusChanged(false);
  });
  connect(l, &BridgeLinkClient::heartbeatAcknowledged, e, &WSJTXEndpoint::SetHNReceivedWSJTXConnectionStatus);
  connect(l, &BridgeLinkClient::configureRequested, e, &WSJTXEndpoint::ConfigureClient);
  connect(l, &BridgeLinkClient::colourReceived, e, &WSJTXEndpoint::SetCallsignColour);
  connect(l, &BridgeLinkClient::switchRequested, e, &WSJTXEndpoint::SwitchClientConfiguration);
  connect(l, &BridgeLinkClient::notice, this, &BrindleProgram::notice);
}

bool BrindleProgram::Start(QString* error) {
  endpoint_->Initialize();
  // A failed bind returns before the topic, the bus name or the link exist, so there is nothing to
  // undo and error is left to the caller.
  if (!endpoint_->Bind(error)) return false;
  topic_ = server_.topic(kTopic);
  // Bound and listening: no decoder yet.
  topic_->setItem(QStringLiteral("ConnectionState"), QString::number(std::max(1, endpoint_->ConnectionState())));
  topic_->setItem(QStringLiteral("HarnwickDDERequest"), QStringLiteral("HarnwickDDERequest"));
  topic_->setExecuteHandler(this);
  SuiteLink::LogRefusals(topic_);
  server_.setTrustedNames({SuiteLink::BusName(setup_.busPrefix, SuiteLink::kProgramApplication)});
  connect(&server_, &Link::Server::published, this, [](bool ok, const QString& why) {
    if (!ok) Common::WriteErrorLog(QStringLiteral("Brindle: the suite link name cannot be had: ") + why);
  });
  // Published only after the topic's items, its execute handler and the accepted names are set, so
  // a caller that finds the name finds them ready. The result arrives through the published
  // signal: a name that cannot be had is logged, and Start still returns true.
  server_.publish(SuiteLink::BusName(setup_.busPrefix, SuiteLink::kBridgeApplication));
  followHarnwick();
  link_->Start();
  return true;
}

// Harnwick's options while its topic answers; its name leaving the bus ends this run.
void BrindleProgram::followHarnwick() {
  // Assigning here destroys any earlier client together with its connections, so a repeated
  // attempt does not deliver items twice.
  harnwick_ = std::make_unique<Link::Client>(bus_, SuiteLink::BusName(setup_.busPrefix, SuiteLink::kProgramApplication),
                                             QStringLiteral("DDEServer"));
  Link::Client* h = harnwick_.get();
  connect(h, &Link::Client::linked, this, [this, h](quint64, const QVariantMap& items) {
    followed_ = true;
    // The values that came with the link are applied first, then each item is subscribed to. An
    // item missing from the snapshot keeps its start-up value but is still subscribed to, so a
    // later value takes effect.
    for (const QString& item : kFollowed) {
      if (items.contains(item)) optionChanged(item, items.value(item).toString());
      h->advise(item, Link::Advise::Hot);
    }
  });
  connect(h, &Link::Client::callFailed, this, [this](quint64, Link::Failure, const QString& why) {
    if (!followed_)
      Common::DebugLog(QStringLiteral("WSJTX_DDEClientModule.ConnectToServer: attempt to connect to Harnwick failed: ") + why);
  });
  connect(h, &Link::Client::itemChanged, this, &BrindleProgram::optionChanged);
  connect(h, &Link::Client::linkClosed, this, [this] {
    // Before the first successful link a close only means that Harnwick was not reached, and must
    // not end the run. With ending_ set, the shutdown is already under way and finished must not
    // be emitted again.
    if (!followed_ || ending_) return;
    Common::DebugLog(QStringLiteral("WSJTX_DDEClient.HarnwickDDECommand_LinkClose"));
    ending_ = true;
    link_->Stop();
    Q_EMIT finished(0);
  });
  h->connectToTopic();
}

// Handles both the first values and later changes. Switches and named values are matched before
// the number check, because texts such as "Y" or "high" do not parse as a number; only the three
// colour values need ok.
void BrindleProgram::optionChanged(const QString& item, const QString& value) {
  WSJTXEndpoint& e = *endpoint_;
  const WSJTXEndpoint::Options& o = e.CurrentOptions();
  bool ok = false;
  const qint32 colour = value.toInt(&ok);
  if (item == QLatin1String("LogDebuggingInfo")) {
    Common::SetDebug(value == QLatin1String("1"));
  } else if (item == QLatin1String("CompactionStatus")) {
    link_->SetCompactionStatus(value == QLatin1String("Y"));
  } else if (item == QLatin1String("ProcessPriority")) {
    // Any text other than the three known names gives -1 and leaves the priority as it is.
    if (PriorityPreset(value) > 0) ProcessPriority::SetPriority(std::int16_t(PriorityPreset(value)), *setup_.priority);
  } else if (item == QLatin1String("LastActivatedTolvarSpotCall")) {
    e.SetLastActivatedCall(value);
  } else if (item == QLatin1String("WSJTXLookup")) {
    e.SetLookups(value == QLatin1String("1"));
  } else if (item == QLatin1String("WSJTXCQColor")) {
    // The endpoint sets switch and colour together, so each branch passes the other half back from
    // the current options. The comparison skips the call when the value is already in force, as it
    // may be when the first values repeat what was read at start-up.
    if ((value == QLatin1String("1")) != o.cqHighlight) e.SetCQHighlight(value == QLatin1String("1"), o.cqColour);
  } else if (item == QLatin1String("WSJTX73Color")) {
    if ((value == QLatin1String("1")) != o.seventyThreeHighlight) {
      e.SetSeventyThreeHighlight(value == QLatin1String("1"), o.seventyThreeColour);
    }
  } else if (item == QLatin1String("WSJTXColorMyCall")) {
    if ((value == QLatin1String("1")) != o.myCallHighlight) e.SetMyCallHighlight(value == QLatin1String("1"), o.myCallColour);
  } else if (!ok) {
    return;  // a colour that is no number leaves the colour as it was
  } else if (item == QLatin1String("WSJTXCQColorValue") && colour != o.cqColour) {
    e.SetCQHighlight(o.cqHighlight, colour);
  } else if (item == QLatin1String("WSJTX73ColorValue") && colour != o.seventyThreeColour) {
    e.SetSeventyThreeHighlight(o.seventyThreeHighlight, colour);
  } else if (item == QLatin1String("WSJTXMyCallColorValue") && colour != o.myCallColour) {
    e.SetMyCallHighlight(o.myCallHighlight, colour);
  }
}

// A command is a three-character number followed by its verb: "001start" splits into "001" and
// "start". The return value tells whether it was accepted; an unknown verb gives false.
bool BrindleProgram::execute(const QString& command) {
  Common::DebugLog(QStringLiteral("WSJTX_DDEClient.Form_LinkExecute CmdStr = ") + command);
  bool numbered = false;
  command.left(3).toInt(&numbered);
  // The size is tested as well because "12" parses as a number although it is shorter than the
  // three-character prefix.
  if (!numbered || command.size() < 3) {
    // Told with the first, then counted, so that a sibling out of step does not fill the log.
    unnumbered_.Tell(
        QStringLiteral("unnumbered"), [&] { return QStringLiteral("WSJTX_DDEClient.Form_LinkExecute CmdStr = ") + command; },
        [](qint64 n) { return QStringLiteral("WSJTX_DDEClient.Form_LinkExecute: %1 commands without their number refused").arg(n); });
    return false;
  }
  // Takes up to five characters, so "001stop" gives "stop", while "001stop" with anything after it
  // does not match.
  const QString verb = command.mid(3, 5);
  if (verb == QLatin1String("start")) {
    if (!followed_) followHarnwick();
    link_->Start();
    return true;
  }
  if (verb == QLatin1String("stop")) {
    // Only arms the timer and returns, so the command is answered before the shutdown begins. A
    // repeated stop starts again from the first step.
    terminationState_ = 0;
    terminateTimer_.start(setup_.stopFirstMs);
    return true;
  }
  return false;
}

// Runs twice for one stop. In state 0 it removes the highlighting while endpoint and link are
// still up, then waits stopSecondMs; the second run stops the link and ends with code 0.
void BrindleProgram::terminateStep() {
  Common::DebugLog(QStringLiteral("WSJTX_DDEClient.TerminateTimer_Timer, TerminationState = %1").arg(terminationState_));
  if (terminationState_ == 0) {
    endpoint_->RemoveHighlighting();
    terminationState_ = 1;
    terminateTimer_.start(setup_.stopSecondMs);
    return;
  }
  ending_ = true;
  link_->Stop();
  Q_EMIT finished(0);
}

void BrindleProgram::ErrorShutdown() {
  Common::DebugLog(QStringLiteral("WSJTXUI.ErrorShutdown"));
  link_->SendStatus(0);
  // Set before finished is emitted, so that Harnwick's topic closing afterwards cannot add a
  // finished(0) to this exit code of 1.
  ending_ = true;
  Q_EMIT finished(1);
}

// The test panel's spot, as the first client decodes now.
void BrindleProgram::SendTestSpot(const QString& callsign, const QString& source, const QString& notes) {
  // Needs at least one entry in the client table; the spot takes its band and frequency from that
  // entry, whatever they hold at the moment.
  const WSJTXClient& first = endpoint_->Clients()[0];
  // Read once, so that the time and the date cannot fall on different sides of midnight UTC.
  const QDateTime now = QDateTime::currentDateTimeUtc();
  BridgeSpot s;
  s.callsign = callsign;
  // With a point, as every spot from a decode: Harnwick reads frequencies so.
  s.frequency = QString::number(first.DecodeFreq / 1000.0, 'f', 1);
  // DecodeFreq is divided by 1000 and kept to one decimal above, so 14074000 is sent as "14074.0";
  // the time is sent as four digits and a Z, such as "0915Z".
  s.spotTime = now.toString(QStringLiteral("HHmm")) + QLatin1Char('Z');
  s.spotDate = now.toString(QStringLiteral("yyyy-MM-dd"));
  s.source = source;
  s.band = first.DecodeBand;
  s.mode = QStringLiteral("FT8");
  s.notes = notes;
  s.snr = 0;
  link_->SendSpot(s);
}
