#pragma once

#include "recording/RecordingNeighbours.h"
#include "spotdb/SpotFields.h"

// No operator location and distances in miles.
class UnlinkedPosition : public OperatorPosition {
 public:
  std::optional<std::pair<double, double>> location() const override { return std::nullopt; }
  bool distanceInMiles() const override { return true; }
};

// The bandspread off, with the display filter's filter "1" and no band.
class UnlinkedBandspread : public BandspreadController {
 public:
  bool enabled() const override { return false; }
  QString transceiverBand() const override { return {}; }
  QString filter() const override { return QStringLiteral("1"); }
};

// The forecaster not linked.
class UnlinkedForecasts : public PropagationForecasts {
 public:
  bool connected() const override { return false; }
  bool enqueue(const SNRPredictionRequest&) override { return false; }
};

// Until the statistics are linked: slots 1..8000 in turn for the bands 1..11.
class UnlinkedSpotStatistics : public SpotStatistics {
 public:
  std::int32_t track(const SpotStatisticsSample& sample) override {
    if (sample.bandIndex < 1 || sample.bandIndex > 11) return -1;
    slot_ = slot_ >= 8000 ? 1 : slot_ + 1;
    return slot_;
  }

 private:
  std::int32_t slot_ = 0;
};

// Until need evaluation is linked: the entity's own award letters alone
// (-2 a special callsign, -1 an unworked entity, 0 an unworked band or mode,
// 1 a worked one, 3 a verified entity, else 2).
class UnlinkedNeedEvaluation : public NeedEvaluation {
 public:
  std::int16_t category(const std::function<QString(int)>& entry) const override {
    const auto field = [&entry](const char* name) { return entry(SpotDatabaseModule::SpotFieldIndex(QLatin1String(name))); };
    if (!field("Tags").trimmed().isEmpty()) return -2;
    const QString country = field("CountryProgress"), band = field("BandProgress"), mode = field("ModeProgress");
    const auto is = [](const QString& progress, char letter) { return progress == QLatin1Char(letter); };
    if (is(country, 'U')) return -1;
    if (is(band, 'U') || is(mode, 'U')) return 0;
    if (is(country, 'W') || is(band, 'W') || is(mode, 'W')) return 1;
    return is(country, 'V') ? 3 : 2;
  }
};
