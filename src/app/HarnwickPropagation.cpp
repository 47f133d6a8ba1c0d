/*
 * Joins SNR forecasting to the suite link, the options and the spot database. A request from spot
 * recording enters Forecasts, passes through its queue and leaves by Link; the reply comes back as
 * a client signal, goes through the same queue and is stored with the time it arrived. Starter
 * listens to the same connection signal and drives the propagation application's automatic start.
 * The recording and database modules hold plain pointers to objects owned here, so the destructor
 * withdraws them before the members go.
 */
#include "app/HarnwickPropagation.h"

#include "common/ErrorLog.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/Options.h"
#include "common/Settings.h"
#include "intake/IntakeEvents.h"
#include "intake/IntakeNeighbours.h"
#include "intake/SpotQueue.h"
#include "common/UTC.h"
#include "platform/DateValue.h"
#include "propagation/ForecastRefresh.h"
#include "propagation/ForecastStore.h"
#include "propagation/PropagationAutostart.h"
#include "propagation/SNRForecastQueue.h"
#include "recording/RecordingNeighbours.h"
#include "spotdb/SNRForecastRefresh.h"
#include "suitelink/DDEClient.h"
#include "suitelink/SuiteNames.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

using SuiteLink::DDEClient;

// The queue's narrow view of the suite link. Both questions are put to the client afresh at every
// call, so no connection state is kept here that could grow stale.
class HarnwickPropagation::Link : public Propagation::SNRForecastLink {
 public:
  explicit Link(DDEClient& client) : client_(client) {}
  bool PropagationConnected() const override { return client_.ServerConnected(SuiteLink::kPropagation); }
  bool PredictsSNR() const override { return client_.SuvelaPredictsSNR(); }
  void RequestSNRForecast(const QString& frequency, const QString& mode, const QString& grid) override {
    client_.RequestSuvelaSNRForecast(frequency, mode, grid);
  }

 private:
  DDEClient& client_;
};

class HarnwickPropagation::Forecasts : public PropagationForecasts {
 public:
  // queue_ is built on the link it is given, so the link has to outlive this object. The owner's
  // member order sees to that: link_ is declared ahead of forecasts_ and is therefore destroyed
  // after it.
  Forecasts(DDEClient& client, Link& link) : client_(client), queue_(link) {
    QObject::connect(&client, &DDEClient::snrForecastArrived, &queue_, &Propagation::SNRForecastQueue::HandleReply);
    // The up or down flag is ignored, so the queue starts afresh on a loss as well as on a
    // connection. Changes of other servers leave it alone.
    QObject::connect(&client, &DDEClient::serverConnectionChanged, &queue_, [this](int server, bool) {
      if (server == SuiteLink::kPropagation) queue_.InitializeSNRPredictionQueue();
    });
    // The spot intake's start-up empties the queue and restarts its watchdog while forecasts are on.
    QObject::connect(&Intake::Events(), &IntakeEvents::snrForecastQueueReset, &queue_, [this](bool forecasting) {
      queue_.InitializeSNRPredictionQueue();
      // The enabled state comes from the event here, while the other methods of this class read it
      // from the option.
      queue_.SetPredictionEnabled(forecasting);
    });
    // A forecast is stamped with the UTC time at which the queue delivers it, not the time it was
    // asked for.
    QObject::connect(&queue_, &Propagation::SNRForecastQueue::forecastReceived, &queue_,
                     [](int index, const Propagation::SNRForecast& f) {
                       Propagation::StoreForecast(index, f, DateValue::ToDateTime(UTC::CurrentTime()));
                     });
  }
  bool connected() const override { return client_.ServerConnected(SuiteLink::kPropagation); }
  // The option is read again before queueing, so the request is judged by the setting now in
  // force. The queue's own answer is returned unchanged.
  bool enqueue(const SNRPredictionRequest& r) override {
    queue_.SetPredictionEnabled(Options::Read(OptionKeys::EnableSNRPrediction));
    return queue_.EnqueueSNRPrediction(r.callsign, r.freq, r.mode, r.grid, r.index);
  }
  void followOption() { queue_.SetPredictionEnabled(Options::Read(OptionKeys::EnableSNRPrediction)); }
  // The option is followed first, so the tick is handled with the current enabled state.
  void watchdogTick() {
    followOption();
    queue_.HandleSNRDequeueWatchdogTimer();
  }
  const Propagation::SNRForecastQueue& queue() const { return queue_; }

 private:
  DDEClient& client_;
  Propagation::SNRForecastQueue queue_;
};

// Found running when its name is on the session bus; started as a plain process.
class HarnwickPropagation::Launcher : public Propagation::ProcessLauncher {
 public:
  explicit Launcher(QString busName) : busName_(std::move(busName)) {}
  bool running() const override {
    // interface() gives null when there is no session bus, and the application then counts as not
    // running. The registration query waits for the bus to answer, so it holds up the calling
    // thread.
    const QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    return bus && bus->isServiceRegistered(busName_).value();
  }

 private:
  QString busName_;
};

class HarnwickPropagation::Starter {
 public:
  // launcher_ has to stay declared before autostart_, which is built with a reference to it;
  // members are constructed in declaration order, whatever the order of this list.
  Starter(DDEClient& client, OptionsModel& options, const QString& busPrefix)
      : options_(options),
        launcher_(SuiteLink::BusName(busPrefix, SuiteLink::ApplicationName(SuiteLink::kPropagation, {}))),
        autostart_(launcher_) {
    QObject::connect(&client, &DDEClient::serverConnectionChanged, &autostart_, [this](int server, bool up) {
      if (server != SuiteLink::kPropagation) return;
      // Both options are handed over before the news of the connection, so the automatic start
      // reacts to it with the settings now in force.
      autostart_.SetOptions(Options::Read(OptionKeys::AutostartSuvela), Options::Read(OptionKeys::EnableSNRPrediction));
      if (up) autostart_.Connected();
      else autostart_.NotConnected();
    });
    // The automatic start decides when to try and the client does the connecting. The outcome
    // returns through the serverConnectionChanged handler above.
    QObject::connect(&autostart_, &Propagation::PropagationAutostart::connectAttempt, &client,
                     [&client] { client.ConnectToServer(SuiteLink::kPropagation); });
    QObject::connect(&autostart_, &Propagation::PropagationAutostart::spotsReleased, &autostart_, [] {
      // With no active entries in the spot queue there is nothing to dequeue, so the timers are
      // left as they are.
      if (SpotDatabaseModule::GetActiveSpotQueueEntries() > 0) SpotDatabaseModule::StartDequeueTimers(1);
    });
  }

  void Initialize() {
    // The path is read from the launcher application's settings, not this program's own, and is
    // empty when none is stored there.
    const QString path = Common::GetStringSetting(SuiteLink::kLauncherApplication, QStringLiteral("Settings"),
                                                  QStringLiteral("App(4) Path"), QString());
    const bool usable = autostart_.Initialize(path, Options::Read(OptionKeys::AutostartSuvela),
                                              Options::Read(OptionKeys::EnableSNRPrediction));
    // The automatic start's control can be ticked only when Initialize found the path usable; an
    // options model that does not define the control is left untouched.
    if (options_.defined(OptionKeys::AutostartSuvela.control)) options_.setEnabled(OptionKeys::AutostartSuvela.control, usable);
  }
  Propagation::PropagationAutostart& autostart() { return autostart_; }

 private:

  OptionsModel& options_;
  Launcher launcher_;
  Propagation::PropagationAutostart autostart_;
};

// Whether the forecasts are being refreshed, for the store's maintenance.
class HarnwickPropagation::RefreshState : public SNRForecastRefresh {
 public:
  // Keeps a reference and asks at each call, so the refresh object has to outlive this one;
  // refresh_ is declared before refreshState_ in the owner.
  explicit RefreshState(const Propagation::ForecastRefresh& refresh) : refresh_(refresh) {}
  bool snrUpdateInProgress() const override { return refresh_.GetSNRUpdateInProgress(); }

 private:
  const Propagation::ForecastRefresh& refresh_;
};

HarnwickPropagation::HarnwickPropagation(DDEClient& client, OptionsModel& options, const QString& busPrefix)
    : link_(std::make_unique<Link>(client)),
      forecasts_(std::make_unique<Forecasts>(client, *link_)),
      starter_(std::make_unique<Starter>(client, options, busPrefix)),
      refresh_(std::make_unique<Propagation::ForecastRefresh>()),
      refreshState_(std::make_unique<RefreshState>(*refresh_)) {
  // Ownership stays with forecasts_; the recording module gets a bare pointer, which the
  // destructor takes back.
  SpotRecording::SetPropagationForecasts(forecasts_.get());
  // The queue's watchdog runs while forecasting is on.
  options.onChange(OptionKeys::EnableSNRPrediction.control, [this] { forecasts_->followOption(); });
  // Pruning, compaction and clearing wait while a refresh runs.
  SpotDatabaseModule::SetSNRForecastRefresh(refreshState_.get());
}

HarnwickPropagation::~HarnwickPropagation() {
  SpotDatabaseModule::SetSNRForecastRefresh(nullptr);
  SpotRecording::SetPropagationForecasts(nullptr);
}

void HarnwickPropagation::Initialize() { starter_->Initialize(); }

Propagation::PropagationAutostart& HarnwickPropagation::Autostart() { return starter_->autostart(); }

Propagation::ForecastRefresh& HarnwickPropagation::Refresh() { return *refresh_; }

void HarnwickPropagation::SNRDequeueWatchdog() { forecasts_->watchdogTick(); }

const Propagation::SNRForecastQueue& HarnwickPropagation::ForecastQueue() const { return forecasts_->queue(); }

void HarnwickPropagation::RefreshAtStart() {
  // Read before the refresh is tried, so that the log line shows the earlier time even if the
  // refresh moves it on.
  const QString last = refresh_->GetLastSNRUpdate();
  if (refresh_->RefreshIfDueAtStart())
    Common::DebugLog(QStringLiteral("SpotDatabaseUI.Form_Load: refreshing SNR predictions last refreshed ") + last);
}

void HarnwickPropagation::NewHour() {
  // With forecasting off the hour passes without a refresh or a log line.
  if (!Options::Read(OptionKeys::EnableSNRPrediction)) return;
  Common::DebugLog(QStringLiteral("SpotDatabaseUI.ClockTimer_Timer: initiating SNR Update"));
  refresh_->StartHourlyRefresh();
}
