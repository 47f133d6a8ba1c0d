/*
 * Switches Brindle on and off as a spot source over two links: a D-Bus client made here, which
 * carries the start and stop commands and the lamp's state, and BridgeLinkServer, whose signals
 * report status and loss. Switching on asks the bus whether Brindle runs; if so it is linked and
 * told to start, otherwise a process is launched and linked after it reports status 1. A failed
 * launch, status 0 or a lost server link ends in SetEnabled(false), which also stores the option
 * as off. The bus reply and the delayed link check enabled_ again, since it may change while they
 * wait.
 */
#include "bridgelink/BrindleControl.h"

#include "bridgelink/BridgeLinkServer.h"
#include "common/WindowOpenings.h"
#include "common/ErrorLog.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/Settings.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

namespace {

const QString kWSJTX = QStringLiteral("WSJTX");
constexpr int kBusTimeoutMs = 5000;

}  // namespace

BrindleControl::BrindleControl(Setup setup, BridgeLinkServer& server, BrindleView& view, QDBusConnection bus, QObject* parent)
    : QObject(parent), setup_(std::move(setup)), server_(server), view_(view), bus_(bus) {
  connect(&server_, &BridgeLinkServer::statusReported, this, &BrindleControl::statusReported);
  connect(&server_, &BridgeLinkServer::linkLost, this, &BrindleControl::linkLost);
  connect(&server_, &BridgeLinkServer::clientsChanged, this, &BrindleControl::clientsChanged);
  stopWait_.setSingleShot(true);
  connect(&stopWait_, &QTimer::timeout, this, [this] { stopped(true); });
}

// The server is held by reference, so its signals are cut before the members their handlers use
// are destroyed.
BrindleControl::~BrindleControl() { server_.disconnect(this); }

QString BrindleControl::busName() const { return setup_.busPrefix + QStringLiteral(".Brindle"); }

bool BrindleControl::option(const CheckOption& o) const {
  return Options::StoredIn(setup_.application, o);
}

void BrindleControl::Initialize() {
  Common::DebugLog(QStringLiteral("BrindleModule.Initialize"));
  // Must be set before SetEnabled runs, which otherwise stores the option and goes no further.
  initialized_ = true;
  linked_ = false;
  view_.setLamp(kRed);
  const bool on = option(OptionKeys::WSJTXEnabled);
  view_.showEnabled(on);
  if (on) SetEnabled(true);
}

void BrindleControl::SetEnabled(bool on) {
  const CheckOption& enable = OptionKeys::WSJTXEnabled;
  Common::SaveSetting(setup_.application, enable.section, enable.key, on ? QStringLiteral("1") : QStringLiteral("0"));
  enabled_ = on;
  if (!initialized_) return;
  if (on) {
    // The controls stay disabled until Brindle reports status 3 or the source is switched off
    // again.
    view_.enableBrindleControls(false);
    lookForBrindle();
    return;
  }
  // Needs linked_ as it still stands; setConnected(false) below clears it, and the stop command
  // would then never be sent.
  if (linked_) stopBrindle();
  setConnected(false);
  view_.enableBrindleControls(true);
  view_.showEnabled(false);
}

// A Brindle already on the bus is linked and told to start; otherwise one is started.
void BrindleControl::lookForBrindle() {
  QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                     QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
  call << busName();
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, kBusTimeoutMs), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
    watcher->deleteLater();
    QDBusPendingReply<bool> running = *watcher;
    // The reply can take up to kBusTimeoutMs, and the user may have switched the source off
    // meanwhile.
    if (!enabled_) return;
    // A failed query counts as not running, so a bus error leads to a launch.
    if (!running.isError() && running.value()) {
      linkToBrindle(true);
    } else {
      setConnected(false);
      startProcess();
    }
  });
}

void BrindleControl::startProcess() {
  const QFileInfo file(setup_.program);
  QString why;
  if (!file.isFile() || !file.isExecutable()) {
    why = setup_.program + QStringLiteral(" is not an executable file");
  } else {
    QProcess process;
    process.setProgram(setup_.program);
    process.setArguments(setup_.arguments);
    // Its window opens where this program opens its new windows.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Drops the value this program itself may have inherited, so that without a new room the child
    // gets none rather than an old one.
    environment.remove(QString::fromLatin1(Common::kNewWindowRoomVariable));
    if (const QString room = view_.newWindowRoom(); !room.isEmpty())
      environment.insert(QString::fromLatin1(Common::kNewWindowRoomVariable), room);
    process.setProcessEnvironment(environment);
    qint64 pid = 0;
    // Success means only that the process was launched; the link is made later, when Brindle
    // reports status 1.
    if (process.startDetached(&pid)) {
      Common::DebugLog(QStringLiteral("Config.WSJTXEnabled_Click: started Brindle, process %1").arg(pid));
      return;
    }
    why = process.errorString();
  }
  const QString message = QStringLiteral("Brindle could not be started (%1); the WSJT-X spot source has been disabled").arg(why);
  Common::WriteErrorLog(QStringLiteral("BrindleModule.Start_Brindle: ") + message);
  SetEnabled(false);
  view_.informUser(message);
  Q_EMIT startFailed(why);
}

void BrindleControl::linkToBrindle(bool startIt) {
  Common::DebugLog(QStringLiteral("BrindleModule.LinkToBrindle startIt = %1").arg(startIt ? "True" : "False"));
  if (!enabled_) {
    view_.setLamp(kRed);
    setConnected(false);
    return;
  }
  // Replacing the client destroys the previous one and its connections, so signals of an earlier
  // link no longer arrive here.
  brindle_ = std::make_unique<Link::Client>(bus_, busName(), QStringLiteral("WSJTX_DDEClient"));
  Link::Client* b = brindle_.get();
  connect(b, &Link::Client::linked, this, [this, b, startIt](quint64, const QVariantMap& items) {
    b->advise(QStringLiteral("ConnectionState"), Link::Advise::Hot);
    if (startIt) b->execute(QStringLiteral("004start"));
    view_.setLamp(kYellow);
    setConnected(true);
    // Comes last so that the state delivered with the link overrides the yellow set above: "2"
    // turns the lamp green, while a missing item leaves it yellow.
    connectionState(items.value(QStringLiteral("ConnectionState")).toString());
  });
  connect(b, &Link::Client::callFailed, this, [](quint64, Link::Failure, const QString& why) {
    Common::DebugLog(QStringLiteral("BrindleModule.LinkToBrindle could not connect via DDE: ") + why);
  });
  connect(b, &Link::Client::itemChanged, this, [this](const QString& item, const QString& value) {
    if (item == QLatin1String("ConnectionState")) connectionState(value);
  });
  connect(b, &Link::Client::linkClosed, this, [this] { setConnected(false); });
  b->connectToTopic();
}

// Values other than 0, 1 and 2 leave the lamp as it is.
void BrindleControl::connectionState(const QString& value) {
  Common::DebugLog(QStringLiteral("DDEClient.BrindleStatus_Change BrindleStatus = ") + value);
  if (!enabled_) return view_.setLamp(kRed);
  if (value == QLatin1String("0")) view_.setLamp(kRed);
  if (value == QLatin1String("1")) view_.setLamp(kYellow);
  if (value == QLatin1String("2")) view_.setLamp(kGreen);
}

void BrindleControl::setConnected(bool value) {
  Common::DebugLog(QStringLiteral("BrindleModule.SetConnected theValue = %1").arg(value ? "True" : "False"));
  // Set before UpdateWSJTXConfiguration, which does nothing while linked_ is false. Losing the
  // link turns the lamp red here; on gaining it, the lamp's colour is left to the caller.
  linked_ = value;
  if (!value) view_.setLamp(kRed);
  if (value) {
    UpdateWSJTXConfiguration();
    SendProcessPriority(view_.processPriority());
  }
}

QString BrindleControl::ProcessPriorityItem(int level) {
  switch (level) {
    case 1: return QStringLiteral("high");
    case 2: return QStringLiteral("above");
    case 3: return QStringLiteral("normal");
    // Any other level gives an empty item, which SendProcessPriority takes as nothing to publish.
    default: return {};
  }
}

void BrindleControl::SendProcessPriority(int level) {
  const QString item = ProcessPriorityItem(level);
  Common::DebugLog(QStringLiteral("SendProcessPriority: ") + item);
  if (!item.isEmpty()) view_.publish(QStringLiteral("ProcessPriority"), item);
}

void BrindleControl::UpdateWSJTXConfiguration() {
  if (!enabled_ || !linked_ || !option(OptionKeys::WSJTXAutoConfig)) return;
  const QString radio = view_.radioName().trimmed();
  const int local = server_.LocalInstanceClient();
  // A negative number means no local instance is known yet; clientsChanged calls again once there
  // is one, so link and instance may come in either order.
  if (radio.isEmpty() || local < 0) return;
  Common::DebugLog(QStringLiteral("BrindleModule.UpdateWSJTXConfiguration, ConfigurationName = ") + radio);
  server_.SwitchConfiguration(local, radio);
}

// The instance on this computer became known: it takes the radio's configuration.
void BrindleControl::clientsChanged() {
  const int was = localInstance_;
  localInstance_ = server_.LocalInstanceClient();
  // Only the step from none to some counts: -1 to 0 sends the configuration, 0 to 2 does not.
  if (was < 0 && localInstance_ >= 0) UpdateWSJTXConfiguration();
}

void BrindleControl::stopBrindle() {
  Common::DebugLog(QStringLiteral("BrindleModule.Stop_Brindle"));
  // Announced before the stop command goes out, so that the server already expects the link's end
  // when Brindle closes it.
  server_.ExpectLinkEnd();
  if (brindle_) brindle_->execute(QStringLiteral("004stop"));
  setConnected(false);
}

// During the shutdown nothing but the shutdown happens: the link it closes
// and whatever Brindle says meanwhile change no option.
void BrindleControl::Unload() {
  // With the timer stopped and the client destroyed, neither route to stopped() is left, so a
  // waiting done callback is not run after this.
  stopWait_.stop();
  brindle_.reset();
  linked_ = false;
}

// True means the caller must wait for done, which runs once, on the link's close or after
// shutdownWaitMs. False means there is no linked Brindle to wait for, and done is not called. A
// repeated call while stopping returns true and drops its own callback.
bool BrindleControl::StopForShutdown(std::function<void()> done) {
  if (Stopping()) return true;
  Common::DebugLog(QStringLiteral("BrindleModule.Terminate"));
  terminating_ = true;
  server_.ShuttingDown();
  if (!linked_ || !brindle_ || !brindle_->isConnected()) return false;
  afterStop_ = std::move(done);
  // Callback, handler and timer are all in place before the stop command, so even an immediate
  // close is noticed.
  connect(brindle_.get(), &Link::Client::linkClosed, this, [this] { stopped(false); });
  stopWait_.start(setup_.shutdownWaitMs);
  Common::DebugLog(QStringLiteral("BrindleModule.Terminate: stopping Brindle"));
  stopBrindle();
  return true;
}

void BrindleControl::stopped(bool gaveUp) {
  if (!afterStop_) return;
  stopWait_.stop();
  if (gaveUp) Common::DebugLog(QStringLiteral("BrindleModule.Terminate gave up"));
  // The callback is emptied before it runs, so whichever of close and timeout comes second, or a
  // call from within it, finds nothing to do.
  std::exchange(afterStop_, {})();
}

void BrindleControl::statusReported(int status) {
  if (terminating_) return;
  if (status == 0) {
    // Clearing linked_ first keeps SetEnabled from sending a stop command to a Brindle that has
    // just reported a fatal error.
    setConnected(false);
    SetEnabled(false);
    view_.informUser(QStringLiteral("Brindle has reported an error; the WSJT-X spot source has been disabled"));
  } else if (status == 1) {
    // Brindle is linked after a delay and without the start command, since status 1 says it has
    // started.
    QTimer::singleShot(setup_.linkDelayMs, this, [this] { linkToBrindle(false); });
  } else if (status == 3) {
    if (enabled_) {
      view_.setLamp(view_.connectedColour());
      server_.SendAck(QStringLiteral("hnwhearbeat"));
    }
    // Done even when the source is disabled, unlike the lamp and the acknowledgement above.
    view_.enableBrindleControls(true);
  }
  ConveySettings();
}

void BrindleControl::linkLost(const QString& message) {
  if (!enabled_ || terminating_) return;
  // Stores the option as off, so the source also stays off at the next start until the user
  // enables it.
  SetEnabled(false);
  view_.informUser(message);
}

void BrindleControl::ConveySettings() {
  auto flag = [this](const CheckOption& o) { return option(o) ? QStringLiteral("1") : QStringLiteral("0"); };
  // Index i pairs each colour with the highlight flag of the same index; the colour travels as
  // decimal text.
  auto colour = [this](int i) { return QString::number(Options::StoredIn(setup_.application, OptionKeys::WSJTXHighlightColour[size_t(i)])); };
  view_.publish(QStringLiteral("WSJTXCQColor"), flag(OptionKeys::WSJTXHighlight[0]));
  view_.publish(QStringLiteral("WSJTXCQColorValue"), colour(0));
  view_.publish(QStringLiteral("WSJTXColorMyCall"), flag(OptionKeys::WSJTXHighlight[1]));
  view_.publish(QStringLiteral("WSJTXMyCallColorValue"), colour(1));
  view_.publish(QStringLiteral("WSJTX73Color"), flag(OptionKeys::WSJTXHighlight[2]));
  view_.publish(QStringLiteral("WSJTX73ColorValue"), colour(2));
  view_.publish(QStringLiteral("WSJTXLookup"), flag(OptionKeys::WSJTXLookup));
}
