#include "awards/LogDatabaseModule.h"
#include "awards/MarathonProgressTableDefinitions.h"
#include "awards/WAZProgressTableDefinitions.h"
#include "common/MainWindowView.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "recompute/RecomputeEntry.h"
#include "recording/SpotRecordingContext.h"
#include "reference/BandTables.h"
#include "reference/ModeModule.h"
#include "spotdb/LeaderboardStartDate.h"

#include <QHash>

// The award steps of a recomputed entry, each judging the entry against the
// operator's log. IOTA, VUCC, WAS and WPX are judged exactly as recording
// judges a new entry, so those steps are recording's; DXCC, WAZ and the
// Marathon differ from recording on purpose (see each step).
namespace SpotDatabaseModule::Recomputation {
namespace {

namespace L = LogDatabaseModule;

const QString kY = QStringLiteral("Y");
const QString kN = QStringLiteral("N");
const QString kU = QStringLiteral("U");
const QString kW = QStringLiteral("W");
const QString kUnknown = QStringLiteral("?");

QString YN(bool b) { return b ? kY : kN; }
bool Settled(const QString& p) { return p == kU || p == QLatin1String("F") || p == QLatin1String("V"); }
bool ConfirmedOrVerified(const QString& p) { return p == QLatin1String("F") || p == QLatin1String("V"); }
// The options "Unworked bands / modes / band-modes are needed".
bool Leaderboard(int index) { return Options::Read(OptionKeys::LeaderboardNeed[std::size_t(index)]); }

// The log's answers during one run: the log was requeried at its start, and
// the same entities, zones, bands and stations come up entry after entry.
QHash<QString, QVariant>& Answers() {
  static QHash<QString, QVariant> answers;
  return answers;
}

QString KeyPart(const QString& v) { return v; }
QString KeyPart(bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); }
QString KeyPart(std::int16_t v) { return QString::number(v); }

template <class R, class... P, class... A>
R Ask(const char* name, R (*question)(P...), const A&... args) {
  QString key = QLatin1String(name);
  ((key += QChar(0x1f) + KeyPart(args)), ...);
  QHash<QString, QVariant>& answers = Answers();
  const auto it = answers.constFind(key);
  if (it != answers.constEnd()) return it->template value<R>();
  const R r = question(args...);
  if (answers.size() > 200000) answers.clear();
  answers.insert(key, QVariant::fromValue(r));
  return r;
}

// The time the award indexes that depend on a date are taken at.
double Now() { return Common::MainWindow().currentTime(); }

}  // namespace

void ForgetLogAnswers() { Answers().clear(); }

// DXCC and the leaderboard. Recording differs on purpose: it renames PSK to
// PSK31, marks CountryWorked "N" for an unworked entity and asks the band-mode
// question of every candidate, where the recomputation leaves CountryWorked
// "" there and settles the band-mode question by the statuses.
void DXCCFields(EntryFields& e, Work& w) {
  const QString& prefix = w.dxccPrefix;
  const QString& band = w.spotBand;
  const QString& call = w.callsign;
  const bool counts = IsDXCCBand(band);
  QString mode = w.spotMode;
  if (ModeModule::CountsForDXCCRTTY(w.spotMode)) {
    w.state = 16;
    if (!L::DXCCAwardSought(L::ModeProgressIndex(w.spotMode))) mode = QStringLiteral("RTTY");
  }
  w.state = 17;
  const QString b = Ask("GetBandProgress", &L::GetBandProgress, prefix, band);
  e.Put(Field<"BandProgress">(), b);
  const QString m = Ask("GetModeProgress", &L::GetModeProgress, prefix, mode);
  e.Put(Field<"ModeProgress">(), m);
  const QString c = Ask("GetCountryProgress", &L::GetCountryProgress, prefix);
  e.Put(Field<"CountryProgress">(), c);
  QString bandModeWorked;
  bool settled = false;
  const bool maintain = Options::Read(OptionKeys::MaintainEntityBandModeFields);
  if (maintain) {
    const QString bm = Ask("GetBandModeProgress", &L::GetBandModeProgress, prefix, band, mode);
    e.Put(Field<"BandModeProgress">(), bm);
    if (bm == kU) {
      bandModeWorked = kN;
      settled = true;
    }
  }
  const bool bandSearch = !Settled(b) && band != kUnknown;
  const bool modeSearch = !Settled(m) && mode != kUnknown && !mode.isEmpty();
  const bool bandHeld = bandSearch && Ask("BandWorkedBefore", &L::BandWorkedBefore, prefix, call, band, false, QString());
  const bool modeHeld = modeSearch && Ask("ModeWorkedBefore", &L::ModeWorkedBefore, prefix, call, mode, false, QString());
  const QString since = GetLeaderboardStartDate();

  if (c == kU) {
    w.state = 18;
    e.Put(Field<"BandWorked">(), kN);
    e.Put(Field<"ModeWorked">(), kN);
    bandModeWorked = kN;
    e.Put(Field<"CountryWorked">(), QString());
    settled = true;
    if (w.leaderboard) w.need += QStringLiteral("JKL");
  } else {
    w.state = 19;
    bool anyN = false;
    // The worked field of the band or the mode; kept as stored when its
    // status calls for a search that cannot be made.
    const auto worked = [&](int field, const QString& p, bool searched, bool held) {
      if (p == kU) {
        e.Put(field, kN);
        anyN = true;
      } else if (ConfirmedOrVerified(p)) {
        e.Put(field, QString());
      } else if (searched) {
        e.Put(field, YN(held));
        anyN = anyN || !held;
      }
    };
    worked(Field<"BandWorked">(), b, bandSearch, bandHeld);
    if (w.leaderboard && Leaderboard(0) && !Ask("BandWorkedBefore", &L::BandWorkedBefore, prefix, call, band, false, since)) AddLetter(w, 'J');
    worked(Field<"ModeWorked">(), m, modeSearch, modeHeld);
    if (w.leaderboard && Leaderboard(1) && !Ask("ModeWorkedBefore", &L::ModeWorkedBefore, prefix, call, mode, false, since)) AddLetter(w, 'K');
    if (anyN) {
      bandModeWorked = kN;
      settled = true;
    }
    e.Put(Field<"CountryWorked">(), YN(bandHeld && modeHeld));
  }
  if (!settled) {
    if ((maintain || w.leaderboard) && band != kUnknown && mode != kUnknown && !mode.isEmpty()) {
      bandModeWorked = YN(Ask("BandModeWorkedBefore", &L::BandModeWorkedBefore, prefix, call, band, mode, false, QString()));
      if (w.leaderboard && Leaderboard(2) && !Ask("BandModeWorkedBefore", &L::BandModeWorkedBefore, prefix, call, band, mode, false, since))
        AddLetter(w, 'L');
    } else {
      bandModeWorked.clear();
    }
  }
  e.Put(Field<"BandModeWorked">(), bandModeWorked);

  w.state = 20;
  bool unworked = c == kU;
  bool newStation = c == kW && !(bandHeld && modeHeld);
  w.state = 21;
  const bool bandSought = L::DXCCAwardSought(L::BandProgressIndex(band));
  e.Put(Field<"BandSought">(), YN(bandSought));
  if (bandSought) {
    if (b == kU) unworked = true;
    else if (b == kW && !bandHeld) newStation = true;
  }
  w.state = 22;
  const bool modeSought = L::DXCCAwardSought(L::ModeProgressIndex(mode));
  w.state = 23;
  e.Put(Field<"ModeSought">(), YN(modeSought));
  if (modeSought) {
    if (m == kU) unworked = true;
    else if (m == kW && !modeHeld) newStation = true;
  }
  if (counts && (unworked || newStation)) AddLetter(w, 'D');
}

// WAZ. Recording differs on purpose: it marks an entry without a zone "?"
// and searches in the DXCC mode; the recomputation clears an entry without
// a valid zone and searches in the WAZ mode (PSK as PSK31).
void WAZFields(EntryFields& e, Work& w) {
  w.state = 24;
  if (!L::GetWAZActive() || !WAZModule::ValidCQZone(w.cqZone)) {
    w.state = 25;
    for (int f : {Field<"CQZEn">(), Field<"CQZBandProg">(), Field<"CQZModeProg">(), Field<"CQZProg">(),
                  Field<"CQZBandModeProg">(), Field<"CQZBandWB4">(), Field<"CQZModeWB4">(), Field<"CQZWB4">(),
                  Field<"CQZBandEn">(), Field<"CQZModeEn">(), Field<"CQZBandModeEn">(), Field<"CQZBandModeWB4">()})
      e.Put(f, QString());
    return;
  }
  w.state = 26;
  const QString& zoneText = w.cqZone;
  const std::int16_t zone = std::int16_t(zoneText.trimmed().toInt());
  const QString wazMode = w.spotMode == QLatin1String("PSK") ? QStringLiteral("PSK31") : w.spotMode;
  const QString band = Ask("GetCQZoneBandProgress", &L::GetCQZoneBandProgress, zoneText, w.spotBand);
  e.Put(Field<"CQZBandProg">(), band);
  const QString mode = Ask("GetCQZoneModeProgress", &L::GetCQZoneModeProgress, zoneText, w.spotMode);
  e.Put(Field<"CQZModeProg">(), mode);
  const QString bandMode = Ask("CQZoneBandModeProgress", &L::CQZoneBandModeProgress, zoneText, w.spotBand, w.spotMode);
  e.Put(Field<"CQZBandModeProg">(), bandMode);
  const QString zoneStatus = Ask("GetCQZoneProgress", &L::GetCQZoneProgress, zoneText);
  e.Put(Field<"CQZProg">(), zoneStatus);
  const bool mixedSought = L::WAZMixedAwardSought();
  const std::int16_t bi = WAZProgressTableDefinitions::WAZBandIndex(w.spotBand, Now());
  const std::int16_t mi = WAZProgressTableDefinitions::WAZModeIndex(w.spotMode, Now());
  const bool bandSought = L::WAZBandAwardSought(bi);
  const bool modeSought = L::WAZModeAwardSought(mi);
  const bool bandModeSought = L::WAZBandModeAwardSought(bi, mi);
  bool bandFound = false, modeFound = false, bandModeFound = false, stationFound = false, confirmed = false;

  if (zoneStatus == kU) {
    w.state = 27;
    // The band-mode field is cleared with the others, so no earlier answer outlives the zone's.
    for (int f : {Field<"CQZBandWB4">(), Field<"CQZModeWB4">(), Field<"CQZWB4">(), Field<"CQZBandModeWB4">()})
      e.Put(f, QString());
  } else {
    const auto item = [&](int field, const QString& p, bool& found, auto search) {
      if (p == kU) {
        e.Put(field, QString());
      } else if (ConfirmedOrVerified(p)) {
        e.Put(field, QString());
        confirmed = true;
      } else if (search()) {
        e.Put(field, kY);
        found = stationFound = true;
      } else {
        e.Put(field, kN);
      }
    };
    w.state = 28;
    item(Field<"CQZBandWB4">(), band, bandFound,
         [&] { return Ask("CQZoneBandWorkedBefore", &L::CQZoneBandWorkedBefore, w.callsign, zone, w.spotBand, false); });
    w.state = 29;
    item(Field<"CQZModeWB4">(), mode, modeFound, [&] { return Ask("CQZoneModeWorkedBefore", &L::CQZoneModeWorkedBefore, w.callsign, zone, wazMode, false); });
    w.state = 30;
    if (bandMode == kW && bandModeSought) {
      w.state = 32;
      bandModeFound = Ask("CQZoneBandModeWorkedBefore", &L::CQZoneBandModeWorkedBefore, w.callsign, zone, w.spotBand, wazMode, false);
      e.Put(Field<"CQZBandModeWB4">(), YN(bandModeFound));
    } else {
      // Not asked: no answer stays from an earlier run.
      e.Put(Field<"CQZBandModeWB4">(), QString());
    }
    if (confirmed) {
      e.Put(Field<"CQZWB4">(), QString());
    } else if (stationFound) {
      e.Put(Field<"CQZWB4">(), kY);
    } else if (Ask("CQZoneWorkedBefore", &L::CQZoneWorkedBefore, w.callsign, zone, false)) {
      e.Put(Field<"CQZWB4">(), kY);
      stationFound = true;
    } else {
      e.Put(Field<"CQZWB4">(), kN);
    }
  }
  w.state = 33;
  bool unworked = false, newStation = false;
  e.Put(Field<"CQZEn">(), YN(mixedSought));
  if (mixedSought) {
    unworked = zoneStatus == kU;
    newStation = zoneStatus == kW && !stationFound;
  }
  const auto award = [&](int field, bool sought, const QString& p, bool found) {
    e.Put(field, YN(sought));
    if (!sought) return;
    if (p == kU) unworked = true;
    else if (p == kW && !found) newStation = true;
  };
  award(Field<"CQZBandEn">(), bandSought, band, bandFound);
  w.state = 34;
  award(Field<"CQZModeEn">(), modeSought, mode, modeFound);
  w.state = 35;
  award(Field<"CQZBandModeEn">(), bandModeSought, bandMode, bandModeFound);
  w.state = 36;
  if (unworked || newStation) AddLetter(w, 'Z');
}

// The CQ Marathon. Recording differs on purpose: without a Marathon table it
// marks the three awards pursued ("Y") for the alarms, where the
// recomputation clears all nine fields.
void MarathonFields(EntryFields& e, Work& w) {
  const QList<int> status{Field<"MarCntryProg">(), Field<"MarCntryBandProg">(), Field<"MarCntryModeProg">(),
                          Field<"MarZoneProg">(),  Field<"MarZoneBandProg">(),  Field<"MarZoneModeProg">()};
  if (!L::GetMarathonActive()) {
    w.state = 40;
    for (int f : status) e.Put(f, QString());
    for (int f : {Field<"MarMixedEn">(), Field<"MarBandEn">(), Field<"MarModeEn">()}) e.Put(f, QString());
    return;
  }
  w.state = 41;
  const QString& id = w.dxccId;
  const QString values[6] = {Ask("GetMarathonCountryProgress", &L::GetMarathonCountryProgress, id, w.regionCode),
                             Ask("GetMarathonCountryBandProgress", &L::GetMarathonCountryBandProgress, id, w.regionCode, w.spotBand),
                             Ask("GetMarathonCountryModeProgress", &L::GetMarathonCountryModeProgress, id, w.regionCode, w.spotMode),
                             Ask("GetMarathonZoneProgress", &L::GetMarathonZoneProgress, id, w.cqZone),
                             Ask("GetMarathonZoneBandProgress", &L::GetMarathonZoneBandProgress, id, w.cqZone, w.spotBand),
                             Ask("GetMarathonZoneModeProgress", &L::GetMarathonZoneModeProgress, id, w.cqZone, w.spotMode)};
  for (int i = 0; i < 6; ++i) e.Put(status[i], values[i]);
  const bool sought[3] = {
      L::MarathonMixedAwardSought(),
      L::MarathonBandAwardSought(MarathonProgressTableDefinitions::MarathonBandIndex(w.spotBand, Now())),
      L::MarathonModeAwardSought(MarathonProgressTableDefinitions::MarathonModeIndex(w.spotMode, Now()))};
  e.Put(Field<"MarMixedEn">(), YN(sought[0]));
  e.Put(Field<"MarBandEn">(), YN(sought[1]));
  e.Put(Field<"MarModeEn">(), YN(sought[2]));
  w.state = 42;
  const auto open = [&](int first) {
    for (int i = 0; i < 3; ++i)
      if (values[first + i] == kU && sought[i]) return true;
    return false;
  };
  if (open(0)) AddLetter(w, 'M');
  if (open(3)) AddLetter(w, 'N');
}

namespace {

SpotRecordingContext& Shared() {
  static SpotRecordingContext context;
  return context;
}

}  // namespace

// IOTA, VUCC, WAS and WPX: recording's steps on the entry's working values,
// their writes copied into the entry.
void LaterAwardFields(EntryFields& e, Work& w) {
  SpotRecordingContext& c = Shared();
  c.entry.Clear(true);
  c.debug = false;
  c.aCallsign = w.callsign;
  c.band = w.spotBand;
  c.mode = w.spotMode;
  c.iota = w.iota;
  c.theDXGrid = w.dxGrid;
  c.dxGridSource = w.gridSource;
  c.dxccPrefix = w.dxccPrefix;
  c.usState = w.usState;
  c.wpxPrefix = w.wpx;
  c.spotNeeded = w.need;
  c.unworked = c.unconfirmed = false;
  w.state = 170;
  RecordIOTAVUCCWASWPXFields(c);
  w.state = 210;
  // Recording still tells whether the band's VUCC award is sought for an
  // entry without a grid; the recomputation gives it no VUCC status at all.
  if (w.dxGrid.isEmpty())
    for (int f : {Field<"GridBandProg">(), Field<"GridBandWB4">(), Field<"GridBandEn">()}) c.entry.SetText(f, QString());
  for (int f = 0; f < kSpotFieldCount; ++f)
    if (c.entry.Dirty(f)) e.Put(f, c.entry.Value(f));
  w.need = c.spotNeeded;
}

}  // namespace SpotDatabaseModule::Recomputation
