/*
 * Works out a need number for one entry from its status letters, where lower means more needed and
 * 2 stands for no need. run() reads band, frequency and tags, lets entity() set the first result,
 * then calls the step of each active award, which can only lower it. The record and grid forms
 * share this path but differ in step numbers, debug logging and the treatment of some unclear
 * flags. state holds the step reached, so a failed read is reported with the place where it
 * stopped.
 */
#include "mainwindow/SpotNeed.h"

#include "awards/LogDatabaseModule.h"
#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/LocaleInfo.h"
#include "common/NumberText.h"
#include "filters/FilterWindows.h"
#include "mainwindow/SpotFieldIndex.h"
#include "mainwindow/SpotGridAccess.h"
#include "reference/BandTables.h"
#include "spotdb/SpotFields.h"

#include <algorithm>

namespace SpotDatabaseUI {

namespace {

namespace F = SpotFieldIndex;

// The kind of caller served: Record writes details in debug mode and judges an entry without a
// callsign as 2, Grid does neither.
enum class Form { Record, Grid };

const QString Y = QStringLiteral("Y");
const QString N = QStringLiteral("N");
const QString U = QStringLiteral("U");
const QString W = QStringLiteral("W");
const QString FC = QStringLiteral("F");
const QString V = QStringLiteral("V");

// Single judgement of a status letter with its worked-before flag.
std::int16_t single(const QString& p, const QString& b, std::int16_t u, std::int16_t current) {
  // W with the flag Y gives 2, with another flag 1; a letter not listed, an empty one too, leaves
  // current as it was.
  if (p == U) return u;
  if (p == W) return b == Y ? 2 : 1;
  if (p == FC) return 2;
  if (p == V) return 3;
  return current;
}

// Paired judgement of a band letter and a mode letter with their flags; the
// row taken is given back for the step numbers.
std::int16_t paired(const QString& pb, const QString& bb, const QString& pm, const QString& bm, int* row = nullptr) {
  const auto take = [&](int r, std::int16_t v) {
    if (row) *row = r;
    return v;
  };
  // The first matching row wins, so the order counts. U on either side gives 0 whatever the other
  // holds. W on both sides, worked before on the band but not in the mode, reaches row 3 and gives
  // 1. V on one side with F on the other ends in row 7 with 2.
  if (pb == U || pm == U) return take(1, 0);
  if (pb == W && bb != Y) return take(2, 1);
  if (pb == W && pm == W) return take(3, bm == Y ? 2 : 1);
  if (pb == W) return take(4, 2);
  if (pm == W) return take(5, bm == Y ? 2 : 1);
  if (pb == V && pm == V) return take(6, 3);
  return take(7, 2);
}

// Judges one entry once: run() builds up result_ and keeps the Needed text, so another entry needs
// a new object. state is public because the callers report it when run() raises.
class Judgement {
 public:
  // Only a reference to the reader is kept, so the reader must live as long as this object.
  Judgement(const FieldReader& read, Form form) : read_(read), form_(form) {}

  std::int16_t run();
  int state = 0;

 private:
  QString f(int field) const { return read_(field); }
  // A read that counts as "?" when it fails.
  QString orUnknown(int field) const {
    try {
      return read_(field);
    } catch (...) {
      // The "?" equals no status letter and no flag, so those tests fail and the judgement goes
      // on.
      return QStringLiteral("?");
    }
  }
  bool grid() const { return form_ == Form::Grid; }
  void lower(std::int16_t value) { result_ = std::min(result_, value); }
  void debug(const char* name, std::int16_t value) const {
    if (!grid() && Common::GetDebug())
      Common::WriteErrorLog(QStringLiteral("SpotDatabaseUI.SpotNeed @ state = ") + QString::number(state) + QStringLiteral(", ") +
                            QString::fromLatin1(name) + QStringLiteral(" = ") + QString::number(value));
  }

  // A counter pursued without its band and mode items: its worked-before
  // flag is read (at step readState, then readState + 1) only for "W".
  std::int16_t counterAlone(const QString& progress, int workedBeforeField, int readState, std::int16_t current) {
    if (progress == W) {
      state = readState;
      const QString worked = orUnknown(workedBeforeField);
      state = readState + 1;
      return worked == Y ? 2 : 1;
    }
    if (progress == FC) return 2;
    if (progress == V) return 3;
    return current;
  }
  std::int16_t entity();
  void waz();
  void marathon();
  void iota();
  void vucc();
  void was();
  void wpx();

  const FieldReader& read_;
  Form form_;
  QString band_, frequency_, needed_;
  bool neededRead_ = false;
  std::int16_t result_ = 2;
  std::int16_t cqz_ = 0, iota_ = 0, leaderboard_ = 0, was_ = 0, wpx_ = 0;

  const QString& needed() {
    // Read on first use, since a run without leaderboard or marathon never asks for it. A separate
    // flag marks the read because the text itself may be empty.
    if (!neededRead_) {
      needed_ = f(F::Needed);
      neededRead_ = true;
    }
    return needed_;
  }
  bool leaderboardLetter() {
    const QString& n = needed();
    return n.contains(QLatin1Char('J')) || n.contains(QLatin1Char('K')) || n.contains(QLatin1Char('L'));
  }
};

std::int16_t Judgement::entity() {
  state = grid() ? -1 : 0;
  const QString bandSought = f(F::BandSought);
  f(F::Mode);
  const QString modeSought = f(F::ModeSought);
  const bool dxccBand = SpotDatabaseModule::IsDXCCBand(band_);
  state = grid() ? 0 : 100;
  const QString cp = orUnknown(F::CountryProgress);
  state = 1;
  std::int16_t e = 2;
  // U in CountryProgress settles it at -1 before band and mode are looked at. Otherwise the sought
  // items choose: with only the band sought, BandProgress W and BandWorked N give 1.
  if (cp == U) {
    state = 2;
    e = -1;
  } else if (bandSought != Y && modeSought != Y) {
    state = 3;
    e = counterAlone(cp, F::CountryWorked, 4, e);
  } else if (bandSought == Y && modeSought != Y) {
    state = 6;
    e = single(f(F::BandProgress), f(F::BandWorked), 0, e);
  } else if (modeSought == Y && bandSought != Y) {
    state = 7;
    e = single(f(F::ModeProgress), f(F::ModeWorked), 0, e);
  } else {
    state = 8;
    e = paired(f(F::BandProgress), f(F::BandWorked), f(F::ModeProgress), f(F::ModeWorked));
  }
  // A band that counts for no DXCC award leaves the entity unneeded.
  if (!dxccBand && e != 2) e = 2;
  return e;
}

void Judgement::waz() {
  std::int16_t need = 2;
  if (grid()) state = 91;
  const QString en = f(F::CQZEn), bandEn = f(F::CQZBandEn), modeEn = f(F::CQZModeEn), bandModeEn = f(F::CQZBandModeEn);
  state = 10;
  const QString prog = orUnknown(F::CQZProg);
  state = 11;
  if (prog == U && en == Y) {
    state = 12;
    need = -1;
  } else if (en == Y && bandEn != Y && modeEn != Y) {
    state = 13;
    need = counterAlone(prog, F::CQZWB4, 14, need);
  } else if (bandEn == Y && modeEn != Y) {
    state = 16;
    need = single(f(F::CQZBandProg), f(F::CQZBandWB4), 0, need);
  } else if (modeEn == Y && bandEn != Y) {
    state = 17;
    need = single(f(F::CQZModeProg), f(F::CQZModeWB4), 0, need);
  } else if (bandEn == Y && modeEn == Y) {
    state = 18;
    need = paired(f(F::CQZBandProg), f(F::CQZBandWB4), f(F::CQZModeProg), f(F::CQZModeWB4));
  }
  debug("CQZoneSpotNeed", need);
  // Judged on top of the branches above. When this item alone is pursued, need is still 2 here,
  // and W without the flag Y brings it to 1.
  if (bandModeEn == Y) {
    state = grid() ? 19 : 20;
    const QString p = f(F::CQZBandModeProg);
    if (p == U) {
      need = 0;
    } else if (p == W) {
      need = std::min<std::int16_t>(need, f(F::CQZBandModeWB4) != Y ? 1 : 2);
    } else if (p == FC) {
      need = std::min<std::int16_t>(need, 2);
    }
  }
  debug("CQZoneSpotNeed", need);
  cqz_ = need;
  // With nothing pursued need is the untouched 2, which would still pull a result of 3 down, so it
  // is held back.
  if (en == Y || bandEn == Y || modeEn == Y || bandModeEn == Y) lower(need);
}

void Judgement::marathon() {
  state = grid() ? 20 : 30;
  // When no test below matches, the grid form hands lower() the result it already has and changes
  // nothing, while the record form hands it 2, so a 3 becomes 2.
  std::int16_t need = grid() ? result_ : 2;
  const QString mixed = f(F::MarMixedEn);
  if (f(F::MarCntryProg) == U && mixed == Y)
    need = -1;
  else if (f(F::MarZoneProg) == U && mixed == Y)
    need = -1;
  else if (needed().contains(QLatin1Char('M')))
    need = 0;
  else if (needed().contains(QLatin1Char('N')))
    need = 0;
  lower(need);
}

void Judgement::iota() {
  state = grid() ? 21 : 40;
  std::int16_t need = 2;
  const auto judge = [&](const QString& prog, int wb4Field) {
    if (prog == V) return std::int16_t(3);
    if (prog == FC) return std::int16_t(2);
    if (prog == U) return std::int16_t(-1);
    if (prog == W) {
      // The forms treat an unclear flag differently: an empty one gives 1 in the grid, while the
      // record form demands N and otherwise keeps need, which may come from the mixed award judged
      // before.
      const QString wb4 = f(wb4Field);
      if (grid()) return std::int16_t(wb4 == Y ? 2 : 1);
      return wb4 == N ? std::int16_t(1) : need;
    }
    return need;
  };
  if (LogDatabaseModule::IOTAMixedAwardSought()) {
    state = grid() ? 22 : 41;
    need = judge(f(F::IotaProg), F::IotaWB4);
    lower(need);
  }
  if (grid()) state = 23;
  const auto kHz = Common::LocaleTextToDouble(RemoveComma(frequency_));
  // Without a readable frequency no category can be chosen; the raise leaves run() and the entry
  // is judged 2.
  if (!kHz) Common::Raise(Common::kTypeMismatch);
  // 14025 kHz is category 1 and 50110 kHz category 2; exactly 30000 is already 2.
  const int category = *kHz < 30000 ? 1 : 2;
  if (LogDatabaseModule::IOTACategoryAwardSought(category)) {
    state = grid() ? 24 : 45;
    need = judge(f(F::IotaCatProg), F::IotaCatWB4);
    lower(need);
  }
  iota_ = need;
}

void Judgement::vucc() {
  state = grid() ? 25 : 50;
  if (f(F::GridBandEn) != Y) return;
  lower(single(f(F::GridBandProg), f(F::GridBandWB4), 0, 2));
}

void Judgement::was() {
  state = grid() ? 26 : 60;
  const bool ss = f(F::StateEn) == Y, sb = f(F::StateBandEn) == Y, sm = f(F::StateModeEn) == Y;
  // With nothing pursued result_ stays as it is; going on would end in one of the fallbacks and
  // could lower it.
  if (!ss && !sb && !sm) return;
  const bool wasBand = SpotDatabaseModule::IsWASBand(band_);
  const QString sp = orUnknown(F::StateProg), swb4 = orUnknown(F::StateWB4);
  const QString bp = f(F::StateBandProg), bwb4 = f(F::StateBandWB4), mp = f(F::StateModeProg), mwb4 = f(F::StateModeWB4);
  // The grid has always taken only an explicit "N" as not worked before.
  const auto notWorked = [&](const QString& flag) { return grid() ? flag == N : flag != Y; };
  const auto confirmedOrWorked = [&](const QString& p, const QString& flag) { return p == FC || (p == W && flag == Y); };
  std::int16_t need = 2;
  // The first match wins across the three counters, so an open item outranks a settled one:
  // StateProg F with a pursued StateBandProg U gives 0. The settled cases apply on every band, the
  // open ones only on a band that counts for the award.
  if (sp == U && ss && wasBand)
    need = -1;
  else if (((bp == U && sb) || (mp == U && sm)) && wasBand)
    need = 0;
  else if (((sp == W && ss && notWorked(swb4)) || (bp == W && sb && notWorked(bwb4)) || (mp == W && sm && notWorked(mwb4))) &&
           wasBand)
    need = 1;
  else if (ss && confirmedOrWorked(sp, swb4))
    need = 2;
  else if (sb && confirmedOrWorked(bp, bwb4))
    need = 2;
  else if (sm && confirmedOrWorked(mp, mwb4))
    need = 2;
  else if (((sp == V && ss) || (bp == V && sb) || (mp == V && sm)) && wasBand)
    need = 3;
  else if (!wasBand)
    need = 2;
  else if (sp == QLatin1String("?") && ss)
    need = grid() ? 2 : -3;
  else if (grid())
    need = 2;
  else {
    // Reached only by the record form, on a band that counts, when no pursued counter holds U, W,
    // F or V, for instance when its letter is empty. The values read are logged so that the entry
    // can be traced.
    need = 0;
    const auto tf = [](bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); };
    Common::WriteErrorLog(QStringLiteral("Program Error: SpotDatabaseUI.SpotNeed WAS Need error"));
    Common::WriteErrorLog(QStringLiteral("   Call = ") + f(F::Callsign));
    Common::WriteErrorLog(QStringLiteral("   DXCCID = ") + f(F::DXCCID));
    Common::WriteErrorLog(QStringLiteral("   Primary = ") + f(F::Primary));
    Common::WriteErrorLog(QStringLiteral("   Band = ") + band_);
    Common::WriteErrorLog(QStringLiteral("   Mode = ") + f(F::Mode));
    Common::WriteErrorLog(QStringLiteral("   StateSought = ") + tf(ss));
    Common::WriteErrorLog(QStringLiteral("   StateProgress = ") + sp);
    Common::WriteErrorLog(QStringLiteral("   StateWorkedBefore = ") + swb4);
    Common::WriteErrorLog(QStringLiteral("   BandSought = ") + tf(sb));
    Common::WriteErrorLog(QStringLiteral("   BandProgress = ") + bp);
    Common::WriteErrorLog(QStringLiteral("   BandWorkedBefore = ") + bwb4);
    Common::WriteErrorLog(QStringLiteral("   ModeSought = ") + tf(sm));
    Common::WriteErrorLog(QStringLiteral("   ModeProgress = ") + mp);
    Common::WriteErrorLog(QStringLiteral("   ModeWorkedBefore = ") + mwb4);
  }
  debug("WASSpotNeed", need);
  was_ = need;
  lower(need);
}

void Judgement::wpx() {
  state = grid() ? 27 : 70;
  const QString en = f(F::WPXEn), bandEn = f(F::WPXBandEn), modeEn = f(F::WPXModeEn);
  const QString prog = orUnknown(F::WPXProg);
  std::int16_t need = 2;
  const auto at = [&](int recordState) {
    if (!grid()) state = recordState;
  };
  if (prog == U && en == Y) {
    at(71);
    need = -1;
  } else if (bandEn != Y && modeEn != Y) {
    at(72);
    if (prog == W && en == Y)
      need = orUnknown(F::WPXWB4) == Y ? 2 : 1;
    else if (prog == FC)
      need = 2;
    else if (prog == V)
      need = 3;
  } else if (bandEn == Y && modeEn != Y) {
    at(73);
    need = single(f(F::WPXBandProg), f(F::WPXBandWB4), 0, need);
  } else if (modeEn == Y && bandEn != Y) {
    at(74);
    need = single(f(F::WPXModeProg), f(F::WPXModeWB4), 0, need);
  } else {
    at(75);
    int row = 0;
    need = paired(f(F::WPXBandProg), f(F::WPXBandWB4), f(F::WPXModeProg), f(F::WPXModeWB4), &row);
    // A read that fails inside the call leaves state at 75. Afterwards the row taken picks the
    // step: row 3 gives 77, row 7 gives 79.
    at(row == 1 ? 76 : row <= 4 ? 77 : row == 5 ? 78 : 79);
  }
  debug("WPXSpotNeed", need);
  wpx_ = need;
  lower(need);
}

std::int16_t Judgement::run() {
  state = grid() ? -4 : 0;
  if (!grid() && f(F::Callsign).isEmpty()) return 2;
  if (grid()) state = -3;
  band_ = f(F::Band);
  frequency_ = RemoveComma(f(F::Frequency));
  const QString tags = f(F::Tags);
  bool leaderboard = false;
  if (!tags.isEmpty()) {
    if (grid()) state = -2;
    // Case does not count here, and a tagged entry without that word leaves with -2 before entity
    // or awards are judged.
    if (!tags.toUpper().contains(QLatin1String("LEADERBOARD"))) return -2;
    leaderboard = band_ != QLatin1String("60M");
  }
  const std::int16_t entityNeed = entity();
  if (leaderboard) {
    if (grid()) {
      // The grid form stops at 0 and skips the awards, while the record form takes the smaller of
      // 0 and the entity need and still goes through them.
      if (leaderboardLetter()) return 0;
      result_ = entityNeed;
    } else {
      leaderboard_ = leaderboardLetter() ? 0 : 2;
      result_ = std::min(entityNeed, leaderboard_);
    }
  } else {
    result_ = entityNeed;
  }
  // These calls can only lower result_, so their order does not change the outcome: entity() at 1,
  // waz() at 0 and wpx() at 2 give 0.
  if (LogDatabaseModule::GetWAZActive()) waz();
  if (FilterWindows::Panel().MarathonNeedFilterCheck() && LogDatabaseModule::GetMarathonActive()) marathon();
  if (LogDatabaseModule::GetIOTAActive()) iota();
  if (LogDatabaseModule::GetVUCCActive()) vucc();
  if (LogDatabaseModule::GetWASActive()) was();
  if (LogDatabaseModule::GetWPXActive()) wpx();
  // The award members serve only this log; one whose award is not active shows its initial 0.
  if (!grid() && Common::GetDebug()) {
    Common::WriteErrorLog(QStringLiteral("SpotDatabaseUI.SpotNeed"));
    const std::pair<const char*, std::int16_t> values[] = {{"EntitySpotNeed", entityNeed}, {"CQZoneSpotNeed", cqz_},
                                                           {"IOTASpotNeed", iota_},        {"LeaderboardNeed", leaderboard_},
                                                           {"WASSpotNeed", was_},          {"WPXSpotNeed", wpx_},
                                                           {"ResultNeed", result_}};
    for (const auto& [name, value] : values)
      Common::WriteErrorLog(QStringLiteral("   ") + QString::fromLatin1(name) + QStringLiteral(" = ") + QString::number(value));
  }
  return result_;
}

}  // namespace

std::int16_t SpotNeed(const FieldReader& entry) {
  Judgement j(entry, Form::Record);
  try {
    return j.run();
  } catch (...) {
    // A failure while judging ends as 2, no need. The object is declared outside the try so that
    // its state can still be read here.
    Common::ReportError(Common::CurrentErrorNumber(), QStringLiteral("SpotDatabaseUI.SpotNeed with state = ") + QString::number(j.state));
    return 2;
  }
}

std::int16_t SpotNeed(const Jet::Recordset& recordset) {
  return SpotNeed([&recordset](int field) { return SpotDatabaseModule::GetSpotFieldText(recordset, field); });
}

std::int16_t SpotGridNeed(const FieldReader& row) {
  Judgement j(row, Form::Grid);
  try {
    return j.run();
  } catch (...) {
    Common::ReportError(Common::CurrentErrorNumber(),
                        QStringLiteral("SpotDatabaseUI.SpotGridNeed with State = ") + QString::number(j.state));
    // The callsign names the row; a failure to read it is the caller's to report.
    Common::WriteErrorLog(QStringLiteral("Callsign: ") + row(F::Callsign));
    return 2;
  }
}

std::int16_t SpotGridNeed(const SpotGridAccess& grid, Jet::Bookmark bookmark) {
  return SpotGridNeed(GridRowReader(grid, bookmark));
}

}  // namespace SpotDatabaseUI
