/*
 * Turns the signals of spot recording into calls on the spot services, and answers what recording
 * asks in return. An alarm is first rebuilt as an audio or email alarm by the converters, then
 * handed to the services; DXpedition spots and added origins go straight to their owners. One
 * Given object stands behind all three interfaces and looks up the statistics, the location and
 * the distance unit at the time of each call. The services and the location are borrowed, so both
 * must outlive the object built here.
 */
#include "app/RecordingChannels.h"

#include "common/LocaleInfo.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "mainwindow/SpotNeed.h"
#include "recording/RecordingNeighbours.h"
#include "reference/OriginRegions.h"
#include "services/AudioAlarm.h"
#include "services/EmailAlarm.h"
#include "services/DistanceUnit.h"
#include "services/EmailMessage.h"
#include "services/OperatorLocation.h"
#include "services/SpotServices.h"

#include <memory>

namespace {

// A template, because both alarm types carry fields of the same names. The frequency is left to
// the callers, whose sources give it in different forms.
template <class Alarm>
void commonFields(Alarm& a, const QString& callsign, bool special, const QString& band, const QString& mode, bool lotw, bool eqsl,
            const AlarmAwardValues& v) {
  a.callsign = callsign;
  a.special = special;
  a.dxccPrefix = v.dxccPrefix;
  a.cqZone = v.cqZone;
  a.marathonCountry = v.marathonCountry;
  a.marathonZone = v.marathonZone;
  a.iota = v.iota;
  a.grid = v.grid;
  a.state = v.state;
  a.wpxPrefix = v.wpxPrefix;
  // An empty band or mode is passed on as "?", so the alarm still has a text in that place.
  a.band = band.isEmpty() ? QStringLiteral("?") : band;
  a.mode = mode.isEmpty() ? QStringLiteral("?") : mode;
  a.lotw = lotw;
  a.eqsl = eqsl;
}

// The origin line is built from the regions of the originators. The EmailSMS option is read for
// each alarm, so a changed option counts from the next one.
void Texts(EmailAlarm& a, const AlarmEmailTexts& t) {
  a.originInfo = EmailMessage::OriginInfo(EmailMessage::RegionsOf(t.originators), t.spotter, t.origin,
                                          Options::Read(OptionKeys::EmailSMS));
  a.notes = t.notes;
  a.subdivisions = t.prisec;
}

AudioAlarm AudioAlarmOf(const SpotAlarm& s) {
  AudioAlarm a;
  commonFields(a, s.callsign, s.special, s.band, s.mode, s.lotw, s.eqsl, s.awards);
  // Format 'g' with 15 digits drops trailing zeros: 14074.0 gives "14074" and 7074.5 gives
  // "7074.5", before the locale conversion. The other converters copy a text that is ready.
  a.frequency = LocaleInfo::ConvertLocaleNumericString(QString::number(s.freqKHz, 'g', 15));
  return a;
}

AudioAlarm AudioAlarmOf(const SqlAlarm& s) {
  AudioAlarm a;
  commonFields(a, s.callsign, s.special, s.band, s.mode, s.lotw, s.eqsl, s.awards);
  a.frequency = s.freqText;
  return a;
}

EmailAlarm EmailAlarmOf(const SpotAlarm& s) {
  EmailAlarm a;
  commonFields(a, s.callsign, s.special, s.band, s.mode, s.lotw, s.eqsl, s.awards);
  a.frequency = s.freqText;
  Texts(a, s.email);
  return a;
}

EmailAlarm EmailAlarmOf(const SqlAlarm& s) {
  EmailAlarm a;
  commonFields(a, s.callsign, s.special, s.band, s.mode, s.lotw, s.eqsl, s.awards);
  a.frequency = s.freqText;
  Texts(a, s.email);
  return a;
}

}  // namespace

// The statistics ring, the operator's position and need evaluation as recording asks for them.
class RecordingChannels::Given : public SpotStatistics, public OperatorPosition, public NeedEvaluation {
 public:
  Given(SpotServices& services, const OperatorLocation* location) : services_(services), location_(location) {}
  std::int32_t track(const SpotStatisticsSample& s) override {
    return services_.statistics().TrackSpotStatistics(s.callsign, s.time, std::int16_t(s.bandIndex), std::int16_t(s.modeIndex),
                                                      std::int16_t(s.originIndex), std::int16_t(s.contIndex));
  }
  std::optional<std::pair<double, double>> location() const override {
    // Without a location the position is empty, not 0/0, which would be a real place.
    return location_ ? location_->decimalDegrees() : std::nullopt;
  }
  bool distanceInMiles() const override { return DistanceUnit::UnitInForce() == 0; }
  QString grid() const override { return location_ ? location_->GetLocalQTHGrid() : QString(); }
  std::int16_t category(const std::function<QString(int)>& entry) const override { return SpotDatabaseUI::SpotNeed(entry); }

 private:
  SpotServices& services_;
  const OperatorLocation* location_;
};

RecordingChannels::RecordingChannels(SpotServices& services, const OperatorLocation* location)
    : given_(std::make_unique<Given>(services, location)) {
  RecordingEvents& events = SpotRecording::Events();
  SpotServices* s = &services;
  // The services are also the context object, so Qt drops these connections when they are
  // destroyed and the captured pointer is not used after that.
  connections_[0] = QObject::connect(&events, &RecordingEvents::announce, s, [s](const SpotAlarm& a) { s->audioAlarm(AudioAlarmOf(a)); });
  connections_[1] = QObject::connect(&events, &RecordingEvents::email, s, [s](const SpotAlarm& a) { s->emailAlarm(EmailAlarmOf(a)); });
  connections_[2] = QObject::connect(&events, &RecordingEvents::sqlAlarm, s, [s](const SqlAlarm& a) {
    // The channel is tested for Audio alone; any other value goes out as email.
    if (a.channel == AlarmChannel::Audio) s->audioAlarm(AudioAlarmOf(a));
    else s->emailAlarm(EmailAlarmOf(a));
  });
  connections_[3] = QObject::connect(&events, &RecordingEvents::dxpedition, s, [s](const DXpeditionSpot& d) {
    s->dxpedition().UpdateDXPeditionStats(d.callsign, d.band, d.origin, d.spotter, d.notes);
  });
  connections_[4] = QObject::connect(&events, &RecordingEvents::originAdded, s,
                                     [s](std::int32_t slot, const QString& callsign, const QString& origin) {
                                       s->statistics().AddOrigin(std::int16_t(slot), callsign, 0, -1,
                                                                 SpotDatabaseModule::OriginFilterIndex(origin));
                                     });
  // These pointers are borrowed from given_, which was built in the initializer list and so exists
  // by now.
  SpotRecording::SetSpotStatistics(given_.get());
  SpotRecording::SetOperatorPosition(given_.get());
  SpotRecording::SetNeedEvaluation(given_.get());
}

RecordingChannels::~RecordingChannels() {
  // given_ is destroyed after this body, so recording lets go of its pointers while the object
  // still exists.
  for (auto& c : connections_) QObject::disconnect(c);
  SpotRecording::SetSpotStatistics(nullptr);
  SpotRecording::SetOperatorPosition(nullptr);
  SpotRecording::SetNeedEvaluation(nullptr);
}
