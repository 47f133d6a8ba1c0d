#include "awards/LogDatabaseModule.h"
#include "awards/MarathonProgressTableDefinitions.h"
#include "awards/VUCCProgressTableDefinitions.h"
#include "awards/WASProgressTableDefinitions.h"
#include "awards/WAZProgressTableDefinitions.h"
#include "awards/WPXProgressTableDefinitions.h"
#include "common/ErrorLog.h"
#include "common/UTC.h"
#include "recording/SpotRecordingContext.h"
#include "reference/BandTables.h"
#include "reference/DXGridModule.h"
#include "reference/ModeModule.h"
#include "spotdb/SpotDatabaseHooks.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>

namespace SpotDatabaseModule {
namespace {

namespace L = LogDatabaseModule;

struct Fields {
  int prog, wb4, en;
};


// The log's answers for the spot being recorded and the ones before it, kept
// until the log in use or its number of QSOs changes: a cluster brings the
// same entities, zones and bands over and over.
QHash<QString, QVariant>& Answers() {
  static QHash<QString, QVariant> answers;
  return answers;
}

QString KeyPart(const QString& v) { return v; }
QString KeyPart(bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); }
QString KeyPart(std::int16_t v) { return QString::number(v); }

template <class R, class... P, class... A>
R Memo(const char* name, R (*fn)(P...), const A&... args) {
  QString key = QLatin1String(name);
  ((key += QChar(0x1f) + KeyPart(args)), ...);
  QHash<QString, QVariant>& answers = Answers();
  const auto it = answers.constFind(key);
  if (it != answers.constEnd()) return it->template value<R>();
  const R r = fn(args...);
  answers.insert(key, QVariant::fromValue(r));
  return r;
}

// The log file and its journal, as the file system last saw them written.
QString LogStamp() {
  const QString p = L::GetLogPathName();
  QString stamp = p;
  for (const QString& f : {p, p + QStringLiteral("-wal")}) {
    const QFileInfo i(f);
    stamp += QChar(0x1f) + QString::number(i.size()) + QChar(0x1f) +
             QString::number(i.exists() ? i.lastModified().toMSecsSinceEpoch() : 0);
  }
  return stamp;
}

void RefreshAnswers() {
  static QString last;
  const QString stamp = LogStamp();
  if (stamp != last || Answers().size() > 100000) {
    Answers().clear();
    last = stamp;
  }
}

const QString kY = QStringLiteral("Y");
const QString kN = QStringLiteral("N");

bool Checked(const char* control) { return SpotDatabaseHooks::OptionChecked(QString::fromLatin1(control)); }

// One item of an award (the mixed award, a band or a mode): its status, its
// worked-before flag and whether the operator pursues it. The worked-before
// query runs only when the item is worked but not confirmed.
struct Judged {
  QString progress;
  bool workedBefore = false;
  bool sought = false;
};

template <class Query>
Judged JudgeItem(SpotRecordingContext& c, const Fields& f, const QString& progress, bool sought, Query workedBefore) {
  Judged j{progress, false, sought};
  c.entry.SetText(f.prog, progress);
  if (progress == QLatin1String("U") || progress == QLatin1String("F") || progress == QLatin1String("V")) {
    c.entry.SetText(f.wb4, QString());
  } else {
    j.workedBefore = workedBefore();
    c.entry.SetText(f.wb4, j.workedBefore ? kY : kN);
  }
  if (f.en >= 0) c.entry.SetText(f.en, sought ? kY : kN);
  return j;
}

// The need of an award from its pursued items: unworked wins over unconfirmed.
void Need(SpotRecordingContext& c, std::initializer_list<Judged> items, QChar letter) {
  bool unworked = false, unconfirmed = false;
  for (const Judged& j : items) {
    if (!j.sought) continue;
    if (j.progress == QLatin1String("U")) unworked = true;
    else if (j.progress == QLatin1String("W") && !j.workedBefore) unconfirmed = true;
  }
  if (unworked) c.unworked = true;
  else if (unconfirmed) c.unconfirmed = true;
  if (unworked || unconfirmed) c.spotNeeded += letter;
}

// ---------------------------------------------------------------------------

void DXCC(SpotRecordingContext& c) {
  PendingEntry& e = c.entry;
  QString mode = c.mode;
  if (mode.toUpper() == QLatin1String("PSK") || mode.toUpper() == QLatin1String("BPSK") ||
      mode.toUpper() == QLatin1String("BPSK31"))
    mode = QStringLiteral("PSK31");
  if (!L::DXCCAwardSought(L::ModeProgressIndex(mode)) && ModeModule::CountsForDXCCRTTY(mode)) mode = QStringLiteral("RTTY");
  const QString& prefix = c.dxccPrefix;
  const QString& band = c.band;
  const bool dxccBand = IsDXCCBand(band);
  const bool bandMode = Checked("MaintainEntityBandModeFieldsCheck");
  c.spotNeeded.clear();
  const QString bandProg = Memo("GetBandProgress", &L::GetBandProgress, prefix, band);
  const QString modeProg = Memo("GetModeProgress", &L::GetModeProgress, prefix, mode);
  const QString countryProg = Memo("GetCountryProgress", &L::GetCountryProgress, prefix);
  e.SetText(Field<"BandProgress">(), bandProg);
  e.SetText(Field<"ModeProgress">(), modeProg);
  e.SetText(Field<"CountryProgress">(), countryProg);
  e.SetText(Field<"BandModeProgress">(), bandMode ? Memo("GetBandModeProgress", &L::GetBandModeProgress, prefix, band, mode) : QString());
  e.SetText(Field<"BandModeWorked">(), QString());
  const QString start = SpotDatabaseHooks::OptionText(QStringLiteral("LeaderboardStartDate")).trimmed();
  const QString since = start.isEmpty() ? QStringLiteral("1900-01-01") : start;
  bool bandWB = false, modeWB = false, candidate = true;
  const auto leaderboard = [&](QChar letter, int option, auto query) {
    if (c.leaderboardTag && !c.spotNeeded.contains(letter) &&
        Checked(QStringLiteral("LeaderboardNeedChk(%1)").arg(option).toLatin1().constData()) && !query())
      c.spotNeeded += letter;
  };
  if (countryProg == QLatin1String("U")) {
    for (const char* f : {"BandWorked", "ModeWorked", "BandModeWorked", "CountryWorked"}) e.SetText(SpotFieldIndex(QLatin1StringView(f)), kN);
    candidate = false;
    if (c.leaderboardTag) c.spotNeeded += QStringLiteral("JKL");
  } else {
    e.SetText(Field<"CountryWorked">(), QString());
    const auto judge = [&](const QString& prog, bool unknown, const char* field, bool& wb, auto query) {
      if (prog == QLatin1String("U")) {
        e.SetText(SpotFieldIndex(QLatin1StringView(field)), kN);
        e.SetText(Field<"BandModeWorked">(), kN);
        candidate = false;
      } else if (prog == QLatin1String("F") || prog == QLatin1String("V")) {
        e.SetText(SpotFieldIndex(QLatin1StringView(field)), QString());
      } else if (unknown) {
        e.SetText(SpotFieldIndex(QLatin1StringView(field)), kN);
        e.SetText(Field<"CountryWorked">(), kN);
        e.SetText(Field<"BandModeWorked">(), kN);
        candidate = false;
      } else if (query()) {
        e.SetText(SpotFieldIndex(QLatin1StringView(field)), kY);
        wb = true;
      } else {
        e.SetText(SpotFieldIndex(QLatin1StringView(field)), kN);
        e.SetText(Field<"CountryWorked">(), kN);
        e.SetText(Field<"BandModeWorked">(), kN);
        candidate = false;
      }
    };
    judge(bandProg, band == QLatin1String("?"), "BandWorked", bandWB,
          [&] { return Memo("BandWorkedBefore", &L::BandWorkedBefore, prefix, c.aCallsign, band, false, QString()); });
    leaderboard(QLatin1Char('J'), 0, [&] { return Memo("BandWorkedBefore", &L::BandWorkedBefore, prefix, c.aCallsign, band, false, since); });
    judge(modeProg, mode == QLatin1String("?") || mode.isEmpty(), "ModeWorked", modeWB,
          [&] { return Memo("ModeWorkedBefore", &L::ModeWorkedBefore, prefix, c.aCallsign, mode, false, QString()); });
    leaderboard(QLatin1Char('K'), 1, [&] { return Memo("ModeWorkedBefore", &L::ModeWorkedBefore, prefix, c.aCallsign, mode, false, since); });
    if (bandWB && modeWB) e.SetText(Field<"CountryWorked">(), kY);
    if ((bandMode || c.leaderboardTag) && candidate && band != QLatin1String("?") && mode != QLatin1String("?") &&
        !mode.isEmpty()) {
      e.SetText(Field<"BandModeWorked">(), Memo("BandModeWorkedBefore", &L::BandModeWorkedBefore, prefix, c.aCallsign, band, mode, false, QString()) ? kY : kN);
      leaderboard(QLatin1Char('L'), 2,
                  [&] { return Memo("BandModeWorkedBefore", &L::BandModeWorkedBefore, prefix, c.aCallsign, band, mode, false, since); });
    }
  }
  bool unworked = countryProg == QLatin1String("U") && dxccBand;
  bool unconfirmed = countryProg == QLatin1String("W") && !bandWB && !modeWB && dxccBand;
  const bool bandSought = L::DXCCAwardSought(L::BandProgressIndex(band));
  e.SetText(Field<"BandSought">(), bandSought ? kY : kN);
  if (bandSought) {
    if (bandProg == QLatin1String("U")) unworked = true;
    else if (bandProg == QLatin1String("W") && !bandWB) unconfirmed = true;
  }
  const bool modeSought = L::DXCCAwardSought(L::ModeProgressIndex(mode));
  e.SetText(Field<"ModeSought">(), modeSought ? kY : kN);
  if (modeSought && dxccBand) {
    if (modeProg == QLatin1String("U")) unworked = true;
    else if (modeProg == QLatin1String("W") && !modeWB) unconfirmed = true;
  }
  c.unworked = unworked;
  c.unconfirmed = unconfirmed;
  if (unworked || unconfirmed) {
    c.neededDXCCPrefix = prefix;
    c.spotNeeded += QLatin1Char('D');
  }
}

void WAZ(SpotRecordingContext& c) {
  if (!L::GetWAZActive() || c.cqZone.isEmpty()) return;
  const QString& z = c.cqZone;
  const std::int16_t zone = static_cast<std::int16_t>(z.toInt());
  const double now = UTC::CurrentTime();
  const std::int16_t bi = WAZProgressTableDefinitions::WAZBandIndex(c.band, now);
  const std::int16_t mi = WAZProgressTableDefinitions::WAZModeIndex(c.mode, now);
  const QString zoneProg = Memo("GetCQZoneProgress", &L::GetCQZoneProgress, z);
  const auto wb = [&](auto q) { return zoneProg == QLatin1String("U") ? false : q(); };
  const Judged band = JudgeItem(c, {Field<"CQZBandProg">(), Field<"CQZBandWB4">(), Field<"CQZBandEn">()}, Memo("GetCQZoneBandProgress", &L::GetCQZoneBandProgress, z, c.band),
                                L::WAZBandAwardSought(bi),
                                [&] { return wb([&] { return Memo("CQZoneBandWorkedBefore", &L::CQZoneBandWorkedBefore, c.aCallsign, zone, c.band, false); }); });
  const Judged mode = JudgeItem(c, {Field<"CQZModeProg">(), Field<"CQZModeWB4">(), Field<"CQZModeEn">()}, Memo("GetCQZoneModeProgress", &L::GetCQZoneModeProgress, z, c.mode),
                                L::WAZModeAwardSought(mi),
                                [&] { return wb([&] { return Memo("CQZoneModeWorkedBefore", &L::CQZoneModeWorkedBefore, c.aCallsign, zone, c.mode, false); }); });
  const Judged bandMode =
      JudgeItem(c, {Field<"CQZBandModeProg">(), Field<"CQZBandModeWB4">(), Field<"CQZBandModeEn">()},
                Memo("CQZoneBandModeProgress", &L::CQZoneBandModeProgress, z, c.band, c.mode), L::WAZBandModeAwardSought(bi, mi), [&] {
                  return wb([&] { return Memo("CQZoneBandModeWorkedBefore", &L::CQZoneBandModeWorkedBefore, c.aCallsign, zone, c.band, c.mode, false); });
                });
  const Judged mixed = JudgeItem(c, {Field<"CQZProg">(), Field<"CQZWB4">(), Field<"CQZEn">()}, zoneProg, L::WAZMixedAwardSought(), [&] {
    return band.workedBefore || mode.workedBefore || bandMode.workedBefore ||
           Memo("CQZoneWorkedBefore", &L::CQZoneWorkedBefore, c.aCallsign, zone, false);
  });
  Need(c, {mixed, band, mode, bandMode}, QLatin1Char('Z'));
}

void Marathon(SpotRecordingContext& c) {
  if (!L::GetMarathonActive()) return;
  PendingEntry& e = c.entry;
  const double now = UTC::CurrentTime();
  const bool mixed = L::MarathonMixedAwardSought();
  const bool band = L::MarathonBandAwardSought(MarathonProgressTableDefinitions::MarathonBandIndex(c.band, now));
  const bool mode = L::MarathonModeAwardSought(MarathonProgressTableDefinitions::MarathonModeIndex(c.mode, now));
  e.SetText(Field<"MarMixedEn">(), mixed ? kY : kN);
  e.SetText(Field<"MarBandEn">(), band ? kY : kN);
  e.SetText(Field<"MarModeEn">(), mode ? kY : kN);
  const auto judge = [&](const char* p, const char* pb, const char* pm, const QString& a, const QString& b,
                         const QString& m, QChar letter) {
    e.SetText(SpotFieldIndex(QLatin1StringView(p)), a);
    e.SetText(SpotFieldIndex(QLatin1StringView(pb)), b);
    e.SetText(SpotFieldIndex(QLatin1StringView(pm)), m);
    // The award counts each country and zone once a year: worked is enough.
    if ((mixed && a == QLatin1String("U")) || (band && b == QLatin1String("U")) || (mode && m == QLatin1String("U"))) {
      c.unworked = true;
      c.spotNeeded += letter;
    }
  };
  judge("MarCntryProg", "MarCntryBandProg", "MarCntryModeProg", Memo("GetMarathonCountryProgress", &L::GetMarathonCountryProgress, c.dxccID, c.regionCode),
        Memo("GetMarathonCountryBandProgress", &L::GetMarathonCountryBandProgress, c.dxccID, c.regionCode, c.band),
        Memo("GetMarathonCountryModeProgress", &L::GetMarathonCountryModeProgress, c.dxccID, c.regionCode, c.mode), QLatin1Char('M'));
  if (!c.cqZone.isEmpty())
    judge("MarZoneProg", "MarZoneBandProg", "MarZoneModeProg", Memo("GetMarathonZoneProgress", &L::GetMarathonZoneProgress, c.dxccID, c.cqZone),
          Memo("GetMarathonZoneBandProgress", &L::GetMarathonZoneBandProgress, c.dxccID, c.cqZone, c.band),
          Memo("GetMarathonZoneModeProgress", &L::GetMarathonZoneModeProgress, c.dxccID, c.cqZone, c.mode), QLatin1Char('N'));
}

void IOTA(SpotRecordingContext& c) {
  if (!L::GetIOTAActive() || c.iota.isEmpty()) return;
  const QString category = IsDXCCBand(c.band) ? QStringLiteral("HF") : QStringLiteral("VHF");
  const Judged mixed = JudgeItem(c, {Field<"IotaProg">(), Field<"IotaWB4">(), Field<"IotaMixedEn">()}, Memo("GetIOTAProgress", &L::GetIOTAProgress, c.iota),
                                 L::IOTAMixedAwardSought(), [&] { return Memo("IOTAWorkedBefore", &L::IOTAWorkedBefore, c.aCallsign, c.iota, false); });
  const Judged cat = JudgeItem(c, {Field<"IotaCatProg">(), Field<"IotaCatWB4">(), Field<"IotaCatEn">()},
                               Memo("GetIOTACategoryProgress", &L::GetIOTACategoryProgress, c.iota, category),
                               L::IOTACategoryAwardSought(category == QLatin1String("HF") ? 1 : 2),
                               [&] { return Memo("IOTACategoryWorkedBefore", &L::IOTACategoryWorkedBefore, c.aCallsign, c.iota, category, false); });
  Need(c, {mixed, cat}, QLatin1Char('I'));
}

void VUCC(SpotRecordingContext& c) {
  if (!L::GetVUCCActive() || !DXGridModule::IsGridSquare(c.theDXGrid)) return;
  if (c.dxGridSource == QLatin1String("D")) return;  // an entity's centre says nothing of the station's square
  const QString grid = c.theDXGrid.left(4).toUpper();
  const std::int16_t bi = VUCCProgressTableDefinitions::VUCCBandIndex(c.band);
  if (bi < 0) return;
  const Judged band = JudgeItem(c, {Field<"GridBandProg">(), Field<"GridBandWB4">(), Field<"GridBandEn">()},
                                Memo("GetVUCCBandProgress", &L::GetVUCCBandProgress, grid, c.band), L::VUCCBandAwardSought(bi),
                                [&] { return Memo("VUCCBandWorkedBefore", &L::VUCCBandWorkedBefore, c.aCallsign, grid, c.band, false); });
  Need(c, {band}, QLatin1Char('G'));
}

void WAS(SpotRecordingContext& c) {
  if (!L::GetWASActive() || c.usState.isEmpty()) return;
  const QString& st = c.usState;
  const Judged mixed = JudgeItem(c, {Field<"StateProg">(), Field<"StateWB4">(), Field<"StateEn">()}, Memo("GetWASProgress", &L::GetWASProgress, st),
                                 L::WASAwardSought(), [&] { return Memo("WASWorkedBefore", &L::WASWorkedBefore, c.aCallsign, st, false); });
  const Judged band = JudgeItem(c, {Field<"StateBandProg">(), Field<"StateBandWB4">(), Field<"StateBandEn">()},
                                Memo("GetWASBandProgress", &L::GetWASBandProgress, st, c.band),
                                L::WASBandAwardSought(WASProgressTableDefinitions::WASBandIndex(c.band)),
                                [&] { return Memo("WASBandWorkedBefore", &L::WASBandWorkedBefore, c.aCallsign, st, c.band, false); });
  const Judged mode = JudgeItem(c, {Field<"StateModeProg">(), Field<"StateModeWB4">(), Field<"StateModeEn">()},
                                Memo("GetWASModeProgress", &L::GetWASModeProgress, st, c.mode), false,
                                [&] { return Memo("WASModeWorkedBefore", &L::WASModeWorkedBefore, c.aCallsign, st, c.mode, false); });
  Need(c, {mixed, band, mode}, QLatin1Char('S'));
}

void WPX(SpotRecordingContext& c) {
  if (!L::GetWPXActive() || c.wpxPrefix.isEmpty()) return;
  const QString& p = c.wpxPrefix;
  const Judged mixed = JudgeItem(c, {Field<"WPXProg">(), Field<"WPXWB4">(), Field<"WPXEn">()}, Memo("GetWPXProgress", &L::GetWPXProgress, p), L::WPXAwardSought(),
                                 [&] { return Memo("WPXWorkedBefore", &L::WPXWorkedBefore, c.aCallsign, p, false); });
  const Judged band = JudgeItem(c, {Field<"WPXBandProg">(), Field<"WPXBandWB4">(), Field<"WPXBandEn">()}, Memo("GetWPXBandProgress", &L::GetWPXBandProgress, p, c.band),
                                L::WPXBandAwardSought(WPXProgressTableDefinitions::WPXBandIndex(c.band)),
                                [&] { return Memo("WPXBandWorkedBefore", &L::WPXBandWorkedBefore, c.aCallsign, p, c.band, false); });
  const Judged mode = JudgeItem(c, {Field<"WPXModeProg">(), Field<"WPXModeWB4">(), Field<"WPXModeEn">()}, Memo("GetWPXModeProgress", &L::GetWPXModeProgress, p, c.mode),
                                false, [&] { return Memo("WPXModeWorkedBefore", &L::WPXModeWorkedBefore, c.aCallsign, p, c.mode, false); });
  Need(c, {mixed, band, mode}, QLatin1Char('P'));
}

}  // namespace

void RecordAwardFieldsNew(SpotRecordingContext& c) {
  RefreshAnswers();
  DXCC(c);
  WAZ(c);
  Marathon(c);
  IOTA(c);
  VUCC(c);
  WAS(c);
  WPX(c);
}

void RecordAwardFieldsWithoutLog(SpotRecordingContext& c) {
  PendingEntry& e = c.entry;
  for (const char* f : {"BandWorked", "ModeWorked", "BandModeWorked", "CountryWorked"}) e.SetText(SpotFieldIndex(QLatin1StringView(f)), QStringLiteral("?"));
  const bool seek = Checked("SeekEverythingCheck");
  const QString status = seek ? QStringLiteral("U") : QStringLiteral("?");
  for (const char* f : {"CountryProgress", "BandProgress", "ModeProgress"}) e.SetText(SpotFieldIndex(QLatin1StringView(f)), status);
  if (seek) e.SetText(Field<"BandModeProgress">(), status);
  e.SetText(Field<"BandSought">(), seek ? kY : kN);
  e.SetText(Field<"ModeSought">(), seek ? kY : kN);
  c.spotNeeded.clear();
  const auto award = [&](bool active, std::initializer_list<const char*> wb4, std::initializer_list<const char*> prog,
                         QChar letter, bool applies) {
    if (!active) return;
    for (const char* f : wb4) e.SetText(SpotFieldIndex(QLatin1StringView(f)), QStringLiteral("?"));
    if (!seek || !applies) return;
    for (const char* f : prog) e.SetText(SpotFieldIndex(QLatin1StringView(f)), QStringLiteral("U"));
    c.spotNeeded += letter;
  };
  if (seek) c.spotNeeded += QLatin1Char('D');
  award(L::GetWAZActive(), {"CQZWB4", "CQZBandWB4", "CQZModeWB4", "CQZBandModeWB4"},
        {"CQZProg", "CQZBandProg", "CQZModeProg", "CQZBandModeProg"}, QLatin1Char('Z'), true);
  award(L::GetMarathonActive(), {}, {"MarCntryProg", "MarCntryBandProg", "MarCntryModeProg"}, QLatin1Char('M'), true);
  award(L::GetMarathonActive(), {}, {"MarZoneProg", "MarZoneBandProg", "MarZoneModeProg"}, QLatin1Char('N'), true);
  award(L::GetIOTAActive(), {"IotaWB4", "IotaCatWB4"}, {"IotaProg", "IotaCatProg"}, QLatin1Char('I'), true);
  award(L::GetVUCCActive(), {"GridBandWB4"}, {"GridBandProg"}, QLatin1Char('G'), true);
  const bool us = c.dxccPrefix == QLatin1String("K") || c.dxccPrefix == QLatin1String("KH6") ||
                  c.dxccPrefix == QLatin1String("KL7");
  award(L::GetWASActive(), {"StateWB4", "StateBandWB4", "StateModeWB4"}, {"StateProg", "StateBandProg", "StateModeProg"},
        QLatin1Char('S'), us);
  award(L::GetWPXActive(), {"WPXWB4", "WPXBandWB4", "WPXModeWB4"}, {"WPXProg", "WPXBandProg", "WPXModeProg"},
        QLatin1Char('P'), true);
  c.unworked = seek;
  c.unconfirmed = false;
}

// A found entry keeps its letters; its stored award fields decide whether it
// still counts as needed for the alarms.
void JudgeAwardFieldsOfFoundEntry(SpotRecordingContext& c) {
  const PendingEntry& e = c.entry;
  const auto t = [&](const char* f) { return e.Text(SpotFieldIndex(QLatin1StringView(f))); };
  if (c.dxccPrefix.isEmpty()) c.dxccPrefix = t("DXCCPrefix").toUpper();
  const bool dxccBand = IsDXCCBand(c.spot->Band);
  const QString country = t("CountryProgress");
  const bool bandWB = t("BandWorked") == kY, modeWB = t("ModeWorked") == kY;
  bool unworked = country == QLatin1String("U") && dxccBand;
  bool unconfirmed = country == QLatin1String("W") && !bandWB && !modeWB && dxccBand;
  if (t("BandSought") == kY) {
    if (t("BandProgress") == QLatin1String("U")) unworked = true;
    else if (t("BandProgress") == QLatin1String("W") && !bandWB) unconfirmed = true;
  }
  if (t("ModeSought") == kY && dxccBand) {
    if (t("ModeProgress") == QLatin1String("U")) unworked = true;
    else if (t("ModeProgress") == QLatin1String("W") && !modeWB) unconfirmed = true;
  }
  c.neededDXCCPrefix = unworked || unconfirmed ? c.dxccPrefix : QString();
  // The other awards' letters stand for the item they name.
  for (QChar letter : c.spotNeeded)
    if (letter != QLatin1Char('D')) unworked = true;
  c.unworked = unworked;
  c.unconfirmed = unconfirmed && !unworked;
}

}  // namespace SpotDatabaseModule
