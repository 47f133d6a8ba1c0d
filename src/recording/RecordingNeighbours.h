#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

// ---------------------------------------------------------------------------
// What a recorded entry tells the others, as values.

// The award values an alarm names: each only where the alarm's style and the
// entry's need say so, else empty.
struct AlarmAwardValues {
  QString dxccPrefix, cqZone, marathonCountry, marathonZone, iota, grid, state, wpxPrefix;
};

// The e-mail's texts about where the entry was heard and what it says.
struct AlarmEmailTexts {
  QString originators;  // "NAE, EU", the origin flags set
  QString spotter;
  QString notes;
  QString prisec;  // the entry's subdivisions
  QString origin;  // the last spotter's region ("NA-E")
};

// A need alarm that goes out on the audio or the e-mail channel. Recording
// has applied the channel's enable box and style and marked the entry
// announced or e-mailed.
struct SpotAlarm {
  QString callsign;  // as received
  bool special = false;
  bool unworked = false;
  bool unconfirmed = false;
  QString band, mode;
  int bandIndex = 0;
  bool passesMOCLE = false;
  double freqKHz = 0;
  bool lotw = false, eqsl = false;
  AlarmAwardValues awards;
  // The e-mail alarm's frequency "14,010.0" and texts (empty for an announcement).
  QString freqText;
  AlarmEmailTexts email;
};

enum class AlarmChannel { Audio, Email };

// An operator's SQL trigger that selected the entry, once per entry and channel.
struct SqlAlarm {
  AlarmChannel channel = AlarmChannel::Audio;
  QString callsign;  // as received
  bool special = false;
  QString band, mode;
  bool lotw = false, eqsl = false;
  std::int32_t index = 0;  // the entry's Index
  // The frequency as received for the audio channel, "14,010.0" for e-mail.
  QString freqText;
  AlarmAwardValues awards;
  AlarmEmailTexts email;  // e-mail only
};

// Where an entry is, as the entity-lookup application and the bandspread take it.
struct EntryWhereabouts {
  QString prefix, band, mode;
  QString origin;  // the origin, or for the bandspread the originators
  QString call;
  QString freq, qsx;
  QString time;  // the spot's time as date text
  std::int32_t index = 0;
  QString dxGrid, originGrid;
};

// An entry the entity-lookup application plots, with its last spotter.
struct SpotPlot {
  EntryWhereabouts where;
  QString spotter;
};

// An entry for the transceiver controller's bandspread.
struct BandspreadEntry {
  EntryWhereabouts where;
  bool isNew = false;  // "New", else "Update"
  int need = 0;        // the controller's categories -2, 0, 1, 2
  QString notes;
  QString lotw, eqsl;  // the entry's LotW and eQSL fields
  bool local = false;
};

// A spot of the DXpedition the e-mail monitor follows.
struct DXpeditionSpot {
  QString callsign, band, origin, spotter, notes;
};

// The bridge program's colour for a WSJT-X entry.
struct BridgeColour {
  QString callsign, band;
  int need = 0;  // the entry's need category
  bool lotw = false, eqsl = false;
};

// A new entry for the spot statistics ring.
struct SpotStatisticsSample {
  QString callsign;
  double time = 0;  // the spot's time, a date value
  int bandIndex = 0, modeIndex = 0, originIndex = 0, contIndex = 0;
  QString origin;
};

// An SNR forecast wanted for an entry.
struct SNRPredictionRequest {
  QString callsign, freq, mode, grid;
  std::int32_t index = 0;
};

// What spot recording tells the subsystems built on it. Every signal is
// emitted on the UI thread while the spot is being recorded.
class RecordingEvents : public QObject {
  Q_OBJECT

 Q_SIGNALS:
  void announce(const SpotAlarm& alarm);
  void email(const SpotAlarm& alarm);
  void sqlAlarm(const SqlAlarm& alarm);
  void bandspread(const BandspreadEntry& entry);
  void dxpedition(const DXpeditionSpot& spot);
  // The entity-lookup application: plot a moved or new entry, look up a new
  // one's prefix and its best position (the ignorable form of both).
  void plotFullCall(const SpotPlot& plot);
  void prefixLookup(const QString& call, const QString& prefix);
  void bestPosition(const QString& grid, const QString& pota, const QString& sota);
  void bridgeColour(const BridgeColour& colour);
  // A found entry heard from another origin: its statistics slot (-1 for none).
  void originAdded(std::int32_t slot, const QString& callsign, const QString& origin);
  // After each write, the newest entry's Index.
  void lastSpotIndexChanged(std::int32_t index);
  // After every spot updated or appended: the display has entries to refresh.
  void spotRecorded();
};

// ---------------------------------------------------------------------------
// What spot recording asks of the neighbours built after it.

// The operator's station as the spot distances need it.
class OperatorPosition {
 public:
  virtual ~OperatorPosition() = default;
  // Decimal degrees, north and east positive; nothing while none is set.
  virtual std::optional<std::pair<double, double>> location() const = 0;
  virtual bool distanceInMiles() const = 0;  // else kilometres
  // The operator's own grid square, "" while there is none: an answer to the
  // grid square question that is none clears it, the location stays. By
  // default the square of location().
  virtual QString grid() const;
};

// Need evaluation: the need category -2..3 of an entry, as the display
// shows it, judged from its fields as text by their index.
class NeedEvaluation {
 public:
  virtual ~NeedEvaluation() = default;
  virtual std::int16_t category(const std::function<QString(int field)>& entry) const = 0;
};

// The transceiver controller's bandspread.
class BandspreadController {
 public:
  virtual ~BandspreadController() = default;
  virtual bool enabled() const = 0;
  virtual QString transceiverBand() const = 0;
  // "0" every entry, "1" the display filter's, else the bandspread's own filter.
  virtual QString filter() const = 0;
};

// The propagation forecasts: whether the forecaster is linked, and its queue.
class PropagationForecasts {
 public:
  virtual ~PropagationForecasts() = default;
  virtual bool connected() const = 0;
  virtual bool enqueue(const SNRPredictionRequest& request) = 0;  // false: refused
};

// The spot statistics ring: the slot a new entry took, -1 for none.
class SpotStatistics {
 public:
  virtual ~SpotStatistics() = default;
  virtual std::int32_t track(const SpotStatisticsSample& sample) = 0;
};

// The neighbours recording was given (common/Seam.h), and its signals.
namespace SpotRecording {

RecordingEvents& Events();
void SetOperatorPosition(const OperatorPosition* position);
void SetBandspreadController(const BandspreadController* controller);
void SetPropagationForecasts(PropagationForecasts* forecasts);
void SetSpotStatistics(SpotStatistics* statistics);
void SetNeedEvaluation(const NeedEvaluation* evaluation);

const OperatorPosition& Position();
const BandspreadController& Bandspread();
PropagationForecasts& Forecasts();
SpotStatistics& Statistics();
const NeedEvaluation& Need();

}  // namespace SpotRecording
