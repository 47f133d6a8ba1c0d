#include "app/HarnwickPropagation.h"

#include "common/ErrorLog.h"
#include "propagation/SNRForecastQueue.h"
#include "recording/RecordingNeighbours.h"
#include "spotdb/SpotDatabaseHooks.h"
#include "suitelink/DDEClient.h"
#include "suitelink/SuiteNames.h"

using SuiteLink::DDEClient;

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
  Forecasts(DDEClient& client, Link& link) : client_(client), queue_(link) {
    QObject::connect(&client, &DDEClient::snrForecastArrived, &queue_, &Propagation::SNRForecastQueue::HandleReply);
    QObject::connect(&client, &DDEClient::serverConnectionChanged, &queue_, [this](int server, bool) {
      if (server == SuiteLink::kPropagation) queue_.InitializeSNRPredictionQueue();
    });
    QObject::connect(&queue_, &Propagation::SNRForecastQueue::forecastReceived, &queue_,
                     [](int index, const Propagation::SNRForecast& f) {
                       Common::DebugLog(QStringLiteral("SNR forecast for Index %1, required SNR %2").arg(index).arg(f.requiredSNR));
                     });
  }
  bool connected() const override { return client_.ServerConnected(SuiteLink::kPropagation); }
  bool enqueue(const SNRPredictionRequest& r) override {
    queue_.SetPredictionEnabled(SpotDatabaseHooks::OptionChecked(QStringLiteral("EnableSNRPredictionCheck")));
    return queue_.EnqueueSNRPrediction(r.callsign, r.freq, r.mode, r.grid, r.index);
  }

 private:
  DDEClient& client_;
  Propagation::SNRForecastQueue queue_;
};

HarnwickPropagation::HarnwickPropagation(DDEClient& client)
    : link_(std::make_unique<Link>(client)), forecasts_(std::make_unique<Forecasts>(client, *link_)) {
  SpotRecording::SetPropagationForecasts(forecasts_.get());
}

HarnwickPropagation::~HarnwickPropagation() { SpotRecording::SetPropagationForecasts(nullptr); }
