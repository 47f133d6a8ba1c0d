/*
 * Supplies the default hooks and the outbox they write to. Get() hands out one shared, mutable set
 * whose members an owner may replace, and Reset() restores it. The defaults call one another
 * through Get(), so a replaced send or serverConnected also takes effect inside them.
 */
#include "recording/RecordingHooks.h"

namespace RecordingHooks {
namespace {

QList<Sent>& box() {
  static QList<Sent> sent;
  return sent;
}

// The first match wins, so order matters: tags beat everything, and country "W" with band "U"
// gives 0, not 1. Country "V" yields 3 only when neither band nor mode is "U" or "W".
std::int16_t DefaultNeed(const Hooks::FieldReader& f) {
  auto v = [&](const char* name) { return f(QLatin1String(name)).toString(); };
  if (!v("Tags").trimmed().isEmpty()) return -2;
  const QString country = v("CountryProgress");
  if (country == QLatin1String("U")) return -1;
  if (v("BandProgress") == QLatin1String("U") || v("ModeProgress") == QLatin1String("U")) return 0;
  if (country == QLatin1String("W") || v("BandProgress") == QLatin1String("W") ||
      v("ModeProgress") == QLatin1String("W"))
    return 1;
  if (country == QLatin1String("V")) return 3;
  return 2;
}

Hooks Defaults() {
  Hooks h;
  h.send = [](const QString& channel, const QVariantMap& values) { box().push_back({channel, values}); };
  h.enqueueSNRPrediction = [](const QVariantMap& request) {
    // As serverConnected answers false by default, requests are refused and leave no trace in the
    // outbox until that hook is replaced.
    if (!Get().serverConnected(5)) return false;
    Get().send(QStringLiteral("snrprediction"), request);
    return true;
  };
  h.trackSpotStatistics = [](const QVariantMap& spot) -> std::int32_t {
    static std::int32_t slot = 0;
    const int band = spot.value(QStringLiteral("bandIndex")).toInt();
    if (band < 1 || band > 11) return -1;
    // Slots run from 1 to 8000 and then start again at 1. A band outside 1 to 11 uses up no slot,
    // and Reset() does not rewind the counter.
    slot = slot >= 8000 ? 1 : slot + 1;
    Get().send(QStringLiteral("spotstatistics"), spot);
    return slot;
  };
  h.operatorLocation = [] { return std::optional<std::pair<double, double>>(); };
  h.serverConnected = [](int) { return false; };
  h.bandSpreadEnabled = [] { return false; };
  h.transceiverBand = [] { return QString(); };
  h.bandSpreadFilter = [] { return QStringLiteral("1"); };
  h.lastQuickFilterKind = [] { return 0; };
  h.perfDisplayEnabled = [] { return false; };
  h.showPerfCaption = [](int, const QString&) {};
  h.spotNeed = DefaultNeed;
  h.setLastSpotDatabaseIndex = [](std::int32_t) {};
  h.raiseUpdateSpotRecordsetFlag = [] {};
  return h;
}

}  // namespace

Hooks& Get() {
  static Hooks hooks = Defaults();
  return hooks;
}

void Reset() {
  // Assigns in place, so references obtained from Get() stay valid but see the defaults again.
  Get() = Defaults();
  box().clear();
}

const QList<Sent>& Outbox() { return box(); }
void ClearOutbox() { box().clear(); }

QList<QVariantMap> SentOn(const QString& channel) {
  QList<QVariantMap> out;
  for (const Sent& s : box())
    if (s.channel == channel) out.push_back(s.values);
  return out;
}

}  // namespace RecordingHooks
