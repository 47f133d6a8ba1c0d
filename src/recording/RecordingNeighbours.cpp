#include "recording/RecordingNeighbours.h"

namespace {

class UnlinkedPosition : public OperatorPosition {
 public:
  std::optional<std::pair<double, double>> location() const override { return std::nullopt; }
  bool distanceInMiles() const override { return true; }
};

class UnlinkedBandspread : public BandspreadController {
 public:
  bool enabled() const override { return false; }
  QString transceiverBand() const override { return {}; }
  QString filter() const override { return QStringLiteral("1"); }
};

class UnlinkedForecasts : public PropagationForecasts {
 public:
  bool connected() const override { return false; }
  bool enqueue(const SNRPredictionRequest&) override { return false; }
};

struct Given {
  const OperatorPosition* position = nullptr;
  const BandspreadController* bandspread = nullptr;
  PropagationForecasts* forecasts = nullptr;
  SpotStatistics* statistics = nullptr;
};

Given& given() {
  static Given g;
  return g;
}

}  // namespace

std::int32_t UnlinkedSpotStatistics::track(const SpotStatisticsSample& sample) {
  if (sample.bandIndex < 1 || sample.bandIndex > 11) return -1;
  slot_ = slot_ >= 8000 ? 1 : slot_ + 1;
  return slot_;
}

namespace SpotRecording {

RecordingEvents& Events() {
  static RecordingEvents events;
  return events;
}

void SetOperatorPosition(const OperatorPosition* position) { given().position = position; }
void SetBandspreadController(const BandspreadController* controller) { given().bandspread = controller; }
void SetPropagationForecasts(PropagationForecasts* forecasts) { given().forecasts = forecasts; }
void SetSpotStatistics(SpotStatistics* statistics) { given().statistics = statistics; }

const OperatorPosition& Position() {
  static const UnlinkedPosition unlinked;
  return given().position ? *given().position : unlinked;
}

const BandspreadController& Bandspread() {
  static const UnlinkedBandspread unlinked;
  return given().bandspread ? *given().bandspread : unlinked;
}

PropagationForecasts& Forecasts() {
  static UnlinkedForecasts unlinked;
  return given().forecasts ? *given().forecasts : unlinked;
}

SpotStatistics& Statistics() {
  static UnlinkedSpotStatistics unlinked;
  return given().statistics ? *given().statistics : unlinked;
}

}  // namespace SpotRecording
