#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

// What spot recording hands to the subsystems that are wired to it later: the
// entity-lookup application, the transceiver controller's bandspread, the
// bridge program, the SNR forecasts, the alarms and the display state. Every
// outgoing call is kept in an outbox by default, so recording runs (and is
// tested) before those subsystems exist; an owner replaces the member it
// fills. Reset() puts everything back to its defaults and empties the outbox.
namespace RecordingHooks {

// One call recording made: the channel ("plotfullcall", "prefixlookup",
// "bestposition", "bandspread", "wsjtxcolor", "snrprediction", "announce",
// "email", "sqlalarm", "spotstatistics", "addorigin", "dxpedition") and its
// values by name. "announce", "email" and "sqlalarm" are alarms that go out:
// recording has already applied the channel's enable box and trigger style
// and marked the entry announced or e-mailed.
struct Sent {
  QString channel;
  QVariantMap values;
};

struct Hooks {
  // Outgoing calls. Each default appends to the outbox.
  std::function<void(const QString& channel, const QVariantMap& values)> send;
  // The forecast queue accepts a request (default: recorded and accepted
  // only while propagationConnected answers true).
  std::function<bool(const QVariantMap& request)> enqueueSNRPrediction;
  // The spot statistics ring: the slot the spot took, -1 for none. Values
  // "callsign", "time", "bandIndex", "modeIndex", "originIndex", "contIndex"
  // and "origin".
  std::function<std::int32_t(const QVariantMap& spot)> trackSpotStatistics;

  // State read from the neighbours.
  // The operator's location in decimal degrees (north and east positive);
  // nothing while none is set (default).
  std::function<std::optional<std::pair<double, double>>()> operatorLocation;
  bool distanceMiles = true;  // the DX unit option: miles, else kilometres
  std::function<bool(int server)> serverConnected;  // default false
  std::function<bool()> bandSpreadEnabled;          // default false
  std::function<QString()> transceiverBand;         // default ""
  std::function<QString()> bandSpreadFilter;        // default "1"
  // The kind of quick filter last applied to the display: 0 none, 1 Call,
  // 2 Freq, 3 DXCC, 4 Need, 6 entity need, 7 Tag (default 0).
  std::function<int()> lastQuickFilterKind;
  std::function<bool()> perfDisplayEnabled;  // default false
  std::function<void(int label, const QString& caption)> showPerfCaption;
  // The need category -2..3 of the entry about to be written, reading its
  // fields by name through `field` (Null for a field it lacks); default: a
  // reading of its award status fields.
  using FieldReader = std::function<QVariant(const QString& name)>;
  std::function<std::int16_t(const FieldReader& field)> spotNeed;
  // The newest entry's number for the main window.
  std::function<void(std::int32_t index)> setLastSpotDatabaseIndex;
  // Raised after every recorded spot; the dequeue refreshes the display.
  std::function<void()> raiseUpdateSpotRecordsetFlag;
};

Hooks& Get();
void Reset();

// The outbox of the default senders, oldest first.
const QList<Sent>& Outbox();
void ClearOutbox();
// The calls of one channel, oldest first.
QList<QVariantMap> SentOn(const QString& channel);

}  // namespace RecordingHooks
