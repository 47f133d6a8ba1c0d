/*
 * Judges one spot against the operator's log and writes the results into its database entry. A
 * context object passes through one step per award, carrying the spot, the entry, the need letters
 * and two shared flags, unworked and unconfirmed. The steps for a new entry query the log and
 * store statuses, worked-before answers and goals; the steps for a found entry mostly read those
 * fields back to raise the flags, so the two sides must keep the same meaning for each field. Log
 * questions pass through a cache that is checked against the log once per run. The functions at
 * the end fix the order of the steps, which matters because the DXCC step resets what later steps
 * add to.
 */
#include "awards/IOTAProgressTableDefinitions.h"
#include "awards/LogDatabaseModule.h"
#include "awards/MarathonProgressTableDefinitions.h"
#include "awards/VUCCProgressTableDefinitions.h"
#include "awards/WASProgressTableDefinitions.h"
#include "awards/WAZProgressTableDefinitions.h"
#include "awards/WPXProgressTableDefinitions.h"
#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/UTC.h"
#include "intake/NotesInfo.h"
#include "recording/SpotRecording.h"
#include "recording/SpotRecordingContext.h"
#include "reference/BandTables.h"
#include "reference/DXCCDatabaseModule.h"
#include "reference/ModeModule.h"
#include "reference/ModeTables.h"
#include "spotdb/LeaderboardStartDate.h"

#include <QElapsedTimer>
#include <QHash>

#include <tuple>
#include <unordered_map>

// The award fields of an entry and its need letters, judged against the
// operator's log: every award of a new entry, and on a found entry the fields
// a spot changes (VUCC with a new grid or a better grid source, IOTA with a
// new reference) and the need flags the alarms read from the stored fields.
namespace SpotDatabaseModule {
namespace {

namespace L = LogDatabaseModule;

// ---------------------------------------------------------------------------
// The log's answers for the spot being recorded and the ones before it, kept
// until another log is opened or anyone writes to the log: a cluster brings
// the same entities, zones and bands over and over.

// The kept answers are dropped together: each step's table holds the
// generation it was filled in, and is emptied when that is not the current one.
quint64 g_answersGeneration = 0;
// Counts the answers added to all the tables together since the last drop, which is what the size
// limit in RefreshAnswers is compared with.
qsizetype g_answersKept = 0;

// The tables are static locals of a template and cannot be reached from here, so a drop only moves
// the generation on. Each table empties itself at its next lookup, which means its memory is held
// until that question type is asked again.
void DropAnswers() {
  ++g_answersGeneration;
  g_answersKept = 0;
}

// Whether the kept answers were checked against the log during this spot.
bool g_answersChecked = false;

// A re-open or refresh of the log is seen at once; a write by the logging
// application that the log's recordsets see without one, within 100 ms.
void RefreshAnswers() {
  // These statics outlive the spot: they hold the open count and change stamp the kept answers
  // were last compared with, and the time of that comparison.
  static quint64 lastOpens = 0, lastStamp = 0;
  static QElapsedTimer sinceRead;
  const quint64 opens = L::LogOpenCount();
  // The stamp is read again only after 100 ms or when the open count has moved, so a burst of
  // spots does not query it each time. The isValid test covers the first call, when the timer has
  // no start to measure from.
  if (opens != lastOpens || !sinceRead.isValid() || sinceRead.hasExpired(100)) {
    const quint64 stamp = L::LogChangeStamp();
    // The open count is compared as well as the stamp, so a newly opened log drops the answers
    // even if its stamp happens to equal the previous one.
    if (opens != lastOpens || stamp != lastStamp) DropAnswers();
    lastOpens = opens;
    lastStamp = stamp;
    sinceRead.start();
  }
  // Bounds the memory of the cache. The test runs once per run of an entry function, so the count
  // can pass 100000 during a spot and the drop comes with a later one.
  if (g_answersKept > 100000) DropAnswers();
  // Later questions of the same spot now skip the check, so no drop can happen halfway and the
  // whole spot is judged within one generation of answers.
  g_answersChecked = true;
}

// The answers of the steps with one list of argument types, by the step and
// its arguments as they are: a question costs the hash of its few short
// texts and no text of its own.
template <class R, class... A>
struct AnswerTable {
  using Key = std::tuple<quintptr, A...>;
  // Covers each part of the key, the function address included. The map still compares whole keys,
  // so two keys with the same hash cost time but cannot return each other's answer.
  struct Hash {
    size_t operator()(const Key& k) const {
      return std::apply([](const auto&... part) { return qHashMulti(0, part...); }, k);
    }
  };
  std::unordered_map<Key, R, Hash> answers;
  // Zero equals the starting value of the global generation. A table first created after some
  // drops differs from it and is cleared while still empty, which does no harm.
  quint64 generation = 0;
};

// Returns the kept answer for this function and these arguments, or asks and keeps it. One table
// serves all functions with the same result and argument types; for example BandWorkedBefore and
// ModeWorkedBefore share one and are told apart by address. Whatever an answer depends on besides
// the log must be among the arguments, as the leaderboard start date is, or a kept answer would be
// returned for a different question.
template <class R, class... P, class... A>
R Memo(R (*fn)(P...), const A&... args) {
  if (!g_answersChecked) RefreshAnswers();
  static AnswerTable<R, A...> table;
  // This must come before the lookup, since the table may still hold answers from before the last
  // drop.
  if (table.generation != g_answersGeneration) {
    table.answers.clear();
    table.generation = g_answersGeneration;
  }
  typename AnswerTable<R, A...>::Key key{reinterpret_cast<quintptr>(fn), args...};
  const auto it = table.answers.find(key);
  if (it != table.answers.end()) return it->second;
  // The question is asked before anything is inserted, so if it throws, no answer is kept and the
  // next caller asks again.
  const R r = fn(args...);
  table.answers.emplace(std::move(key), r);
  ++g_answersKept;
  return r;
}

// ---------------------------------------------------------------------------

const QString kY = QStringLiteral("Y");
const QString kN = QStringLiteral("N");
const QString kU = QStringLiteral("U");
// Worked but not confirmed: the one status for which the need depends on whether this particular
// station was worked before.
const QString kW = QStringLiteral("W");
// Used both for a status that could not be determined and, in the DXCC step, for a band or mode
// that is not known.
const QString kUnknown = QStringLiteral("?");

QString YN(bool b) { return b ? kY : kN; }
// Raise matches neither of these two statuses, so a confirmed or verified item creates no need.
bool ConfirmedOrVerified(const QString& p) { return p == QLatin1String("F") || p == QLatin1String("V"); }
// A status for which no worked-before query is made: unworked, confirmed or
// verified, and for VUCC, WAS and WPX also undetermined.
bool NoQuery(const QString& p, bool alsoUnknown) {
  // With status "?" the answer depends on the caller: IOTA passes false and still asks the log,
  // while VUCC, WAS and WPX pass true and leave the field empty.
  return p == kU || ConfirmedOrVerified(p) || (alsoUnknown && p == kUnknown);
}

void StateLine(const SpotRecordingContext& c, int step) {
  if (c.debug)
    Common::WriteErrorLog(QStringLiteral("   State = ") + QString::number(step) + QStringLiteral(", RA_SpotNeeded = ") +
                          c.spotNeeded);
}

void Put(SpotRecordingContext& c, int field, const QString& text) { c.entry.SetText(field, text); }
QString Stored(const SpotRecordingContext& c, int field) { return c.entry.Text(field); }
// An empty field and "N" both read as false. That is harmless for the need, because the
// worked-before answer is looked at only for status W, and for W the question was asked when the
// field was recorded.
bool StoredY(const SpotRecordingContext& c, int field) { return c.entry.Text(field) == kY; }

// A pursued item needs the entry: unworked, or worked without this station.
void Raise(const QString& p, bool workedBefore, bool& unworked, bool& unconfirmed) {
  // Flags are only raised here, never lowered, so calling this once per pursued item adds up the
  // need of an award. For example, W with workedBefore false raises unconfirmed, while F, V, "?"
  // or an empty status changes nothing.
  if (p == kU) unworked = true;
  else if (p == kW && !workedBefore) unconfirmed = true;
}

// Raises the shared need flags from an award's own; whether it needs the entry.
bool TakeNeed(SpotRecordingContext& c, bool unworked, bool unconfirmed) {
  // When an award has both an unworked and an unconfirmed item, only the shared unworked flag is
  // raised. Flags raised by earlier awards are left as they are.
  if (unworked) c.unworked = true;
  else if (unconfirmed) c.unconfirmed = true;
  return unworked || unconfirmed;
}

// The worked-before field of one item; the query runs only for a status that
// calls for it. Returns the answer (false when none was asked).
template <class Query>
bool WorkedBeforeField(SpotRecordingContext& c, int field, const QString& p, bool alsoUnknown, Query query) {
  // Writing the empty text matters as much as skipping the query: it replaces an answer the field
  // may still hold. The false returned here looks like a negative answer, but callers use it only
  // together with status W, for which this branch is not taken.
  if (NoQuery(p, alsoUnknown)) {
    Put(c, field, QString());
    return false;
  }
  const bool wb = query();
  Put(c, field, YN(wb));
  return wb;
}

// A found entry may already carry the letter from an earlier judgement, so it is added only when
// absent.
void AddLetter(SpotRecordingContext& c, QChar letter) {
  if (!c.spotNeeded.contains(letter)) c.spotNeeded += letter;
}

void RemoveLetter(SpotRecordingContext& c, QChar letter) {
  if (c.spotNeeded.contains(letter)) c.spotNeeded = RemoveNeedLetter(c.spotNeeded, QString(letter));
}

// An entry needed again under a new grid or reference is announced again.
void Unannounce(SpotRecordingContext& c) {
  // Only "Y" is turned back to "N"; an entry not yet announced keeps its field and its flag
  // untouched.
  if (Stored(c, Field<"Announced">()) == kY) {
    Put(c, Field<"Announced">(), kN);
    c.notYetAnnounced = true;
  }
}

// The three prefixes for which a US state is meaningful; WASNew records nothing for other
// entities. DXCCFound derives a state for the same three, so a change here belongs there too.
bool IsUSEntity(const QString& prefix) {
  return prefix == QLatin1String("K") || prefix == QLatin1String("KL7") || prefix == QLatin1String("KH6");
}

// ---------------------------------------------------------------------------
// DXCC and the leaderboard.

void DXCCNew(SpotRecordingContext& c) {
  const QString& prefix = c.dxccPrefix;
  const QString& band = c.band;
  const QString& call = c.aCallsign;
  QString mode = AdjustedSpotMode(c.mode);
  bool bandWB = false, modeWB = false, candidate = true;
  c.leaderboardNeeded = false;

  // Kept before the RTTY substitution below, because the WAZ step asks its worked-before questions
  // with the adjusted mode and not with the mode DXCC counts it as.
  c.adjustedSpotMode = mode;
  Debug(c, [&] { return QStringLiteral("SpotDatabaseModule.AppendSpot, A_AdjustedDXCCSpotMode = ") + mode; });
  // A digital mode whose own DXCC mode award is not pursued counts as RTTY.
  if (!L::DXCCAwardSought(L::ModeProgressIndex(mode)) && ModeModule::CountsForDXCCRTTY(mode)) {
    Debug(c, QStringLiteral("SpotDatabaseModule.AppendSpot, CountsForDXCCRTTY = True"));
    // From here on the mode status, the band-mode pair, the worked-before questions and the mode
    // goal are all those of RTTY, although the spot itself keeps its own mode.
    mode = QStringLiteral("RTTY");
    Debug(c, QStringLiteral("SpotDatabaseModule.AppendSpot, A_AdjustedDXCCSpotMode set to RTTY"));
  }

  // On a band that fails this test neither the country nor the mode can create a need. The band's
  // own need is not tied to it and depends only on that band's goal.
  const bool dxccBand = IsDXCCBand(band);
  // Letters start empty for each new entry. The later award steps append theirs without looking
  // for duplicates, so they rely on this having run first.
  c.spotNeeded.clear();
  const QString bandProg = Memo(&L::GetBandProgress, prefix, band);
  Put(c, Field<"BandProgress">(), bandProg);
  const QString modeProg = Memo(&L::GetModeProgress, prefix, mode);
  Put(c, Field<"ModeProgress">(), modeProg);
  const QString countryProg = Memo(&L::GetCountryProgress, prefix);
  Put(c, Field<"CountryProgress">(), countryProg);
  // Controls only whether the pair's status is stored. The pair's worked-before question further
  // down is also asked for a leaderboard station when this option is off.
  const bool maintainBandMode = Options::Read(OptionKeys::MaintainEntityBandModeFields);
  Put(c, Field<"BandModeProgress">(),
      maintainBandMode ? Memo(&L::GetBandModeProgress, prefix, band, mode) : QString());

  // Only a leaderboard station asks about the start date.
  const QString since = c.leaderboardTag ? GetLeaderboardStartDate() : QString();
  // A leaderboard letter: this station not worked on the item since the start date.
  const auto leaderboard = [&](int step, QChar letter, const CheckOption& option, auto workedSince) {
    // The order of the tests keeps the log question last: it runs only for a tagged station whose
    // letter is still missing and whose option is on.
    if (c.leaderboardTag && !c.spotNeeded.contains(letter) && Options::Read(option) && !workedSince()) {
      c.spotNeeded += letter;
      c.leaderboardNeeded = true;
    }
    StateLine(c, step);
  };
  // A station not worked on the band, or not in the mode, has not been worked on both, so the
  // country and pair fields become "N" along with the item's own field.
  const auto failed = [&](int field) {
    Put(c, field, kN);
    Put(c, Field<"CountryWorked">(), kN);
    Put(c, Field<"BandModeWorked">(), kN);
    // Keeps the pair question below from being asked when its answer is already known to be no.
    candidate = false;
  };

  // Cleared before the judgements, since either of them may write "N" here and that must remain.
  Put(c, Field<"BandModeWorked">(), QString());
  if (countryProg == kU) {
    Put(c, Field<"BandWorked">(), kN);
    Put(c, Field<"ModeWorked">(), kN);
    Put(c, Field<"BandModeWorked">(), kN);
    candidate = false;
    if (c.leaderboardTag) {
      // With nothing of the entity in the log, there can be no QSO with this station since the
      // start date. All three letters are therefore given without a question, and the three
      // options are not read on this path.
      c.spotNeeded += QStringLiteral("JKL");
      c.leaderboardNeeded = true;
    }
    StateLine(c, 136);
    Put(c, Field<"CountryWorked">(), kN);
  } else {
    // Emptied before the band and mode are judged, so that an "N" written by either one survives.
    // If the band fails and the mode passes, the field ends as "N".
    Put(c, Field<"CountryWorked">(), QString());
    // The band or the mode: unworked, confirmed, not known, or this station's QSOs.
    const auto judge = [&](int field, const QString& p, bool unknown, int unworkedStep, int unknownStep, bool& wb,
                           auto workedBefore) {
      // The status is tested first and the log asked last. An unworked item needs no question,
      // because nobody was worked there, this station included.
      if (p == kU) {
        Put(c, field, kN);
        Put(c, Field<"BandModeWorked">(), kN);
        candidate = false;
        StateLine(c, unworkedStep);
      } else if (ConfirmedOrVerified(p)) {
        // A confirmed item leaves the field empty and wb false, and candidate stays true, so the
        // pair can still be asked about.
        Put(c, field, QString());
      } else if (unknown) {
        failed(field);
        // A step of 0 means no debug line, as for the mode.
        if (unknownStep) StateLine(c, unknownStep);
      } else if (workedBefore()) {
        Put(c, field, kY);
        wb = true;
      } else {
        failed(field);
      }
    };
    judge(Field<"BandWorked">(), bandProg, band == kUnknown, 1362, 1367, bandWB,
          [&] { return Memo(&L::BandWorkedBefore, prefix, call, band, false, QString()); });
    leaderboard(1366, QLatin1Char('J'), OptionKeys::LeaderboardNeed[0],
                [&] { return Memo(&L::BandWorkedBefore, prefix, call, band, false, since); });
    judge(Field<"ModeWorked">(), modeProg, mode == kUnknown || mode.isEmpty(), 1371, 0, modeWB,
          [&] { return Memo(&L::ModeWorkedBefore, prefix, call, mode, false, QString()); });
    leaderboard(1375, QLatin1Char('K'), OptionKeys::LeaderboardNeed[1],
                [&] { return Memo(&L::ModeWorkedBefore, prefix, call, mode, false, since); });
    // Both answers must be a real yes. With the band confirmed and the mode worked, bandWB is
    // false because it was never asked, and the country field stays empty.
    if (bandWB && modeWB) Put(c, Field<"CountryWorked">(), kY);
  }

  // Runs after both judgements because either can clear candidate. The pair has no meaning while
  // the band or mode is unknown, so those are kept out of the log question.
  if ((maintainBandMode || c.leaderboardTag) && candidate && band != kUnknown && mode != kUnknown && !mode.isEmpty()) {
    const bool wb = Memo(&L::BandModeWorkedBefore, prefix, call, band, mode, false, QString());
    Put(c, Field<"BandModeWorked">(), YN(wb));
    leaderboard(1393, QLatin1Char('L'), OptionKeys::LeaderboardNeed[2], [&] {
      return Memo(&L::BandModeWorkedBefore, prefix, call, band, mode, false, since);
    });
  }

  // The shared flags are assigned here and not merely raised, which discards whatever the context
  // held. Steps that add their own needs must therefore run after this one.
  c.unworked = countryProg == kU && dxccBand;
  // A worked country is still wanted from this station only if neither question found a QSO with
  // it. For example, country W, band not worked before and mode worked before gives false.
  c.unconfirmed = countryProg == kW && !bandWB && !modeWB && dxccBand;
  const bool bandSought = L::DXCCAwardSought(L::BandProgressIndex(band));
  Put(c, Field<"BandSought">(), YN(bandSought));
  // The band's and mode's own needs are added to the country's, so a country already confirmed can
  // still be needed for a pursued band.
  if (bandSought) Raise(bandProg, bandWB, c.unworked, c.unconfirmed);
  const bool modeSought = L::DXCCAwardSought(L::ModeProgressIndex(mode));
  Put(c, Field<"ModeSought">(), YN(modeSought));
  if (modeSought) {
    Debug(c, [&] { return QStringLiteral("SpotDatabaseModule.AppendSpot, SpotModeSought = Y, RA_ModeProgress = ") + modeProg; });
    if (dxccBand) Raise(modeProg, modeWB, c.unworked, c.unconfirmed);
  } else {
    Debug(c, QStringLiteral("SpotDatabaseModule.AppendSpot, SpotModeSought = N"));
  }
  if (c.unworked || c.unconfirmed) {
    // Set in the same branch as letter D, and cleared in the other, so the needed prefix and the
    // letter agree.
    c.neededDXCCPrefix = prefix;
    c.spotNeeded += QLatin1Char('D');
  } else {
    c.neededDXCCPrefix.clear();
  }
  StateLine(c, 140);
}

// A found entry: the stored judgement decides the need flags; the letters stay.
void DXCCFound(SpotRecordingContext& c) {
  // Upper case lets the comparisons with K, KL7 and KH6 below match a prefix stored in lower case.
  if (c.dxccPrefix.isEmpty()) c.dxccPrefix = Stored(c, Field<"DXCCPrefix">()).toUpper();
  if (c.dxccPrefix == QLatin1String("K")) {
    const QString primary = Stored(c, Field<"Primary">());
    // WAS has no separate entry for the District of Columbia and counts its stations as Maryland,
    // so "DC" or "dc" becomes "MD". Any other stored value is used as it is.
    c.usState = primary.toUpper() == QLatin1String("DC") ? QStringLiteral("MD") : primary;
  } else if (c.dxccPrefix == QLatin1String("KL7")) {
    c.usState = QStringLiteral("AK");
  } else if (c.dxccPrefix == QLatin1String("KH6")) {
    c.usState = QStringLiteral("HI");
  } else {
    // An empty state makes the later WAS step return without raising a need.
    c.usState.clear();
  }
  const bool dxccBand = IsDXCCBand(c.spot->Band);
  const QString country = Stored(c, Field<"CountryProgress">());
  const bool bandWB = StoredY(c, Field<"BandWorked">());
  const bool modeWB = StoredY(c, Field<"ModeWorked">());
  // The same rules as at the end of DXCCNew, applied to the stored fields, so a change to one must
  // be made in the other. These are assignments too, and must precede the other found steps that
  // raise the flags.
  c.unworked = country == kU && dxccBand;
  c.unconfirmed = country == kW && !bandWB && !modeWB && dxccBand;
  // The goal is the one stored with the entry, not the present one, so a goal changed since then
  // takes effect only when the fields are recorded again.
  if (StoredY(c, Field<"BandSought">())) Raise(Stored(c, Field<"BandProgress">()), bandWB, c.unworked, c.unconfirmed);
  if (StoredY(c, Field<"ModeSought">()) && dxccBand)
    Raise(Stored(c, Field<"ModeProgress">()), modeWB, c.unworked, c.unconfirmed);
  c.neededDXCCPrefix = c.unworked || c.unconfirmed ? c.dxccPrefix : QString();
}

// ---------------------------------------------------------------------------
// WAZ.

void RecordWAZInactive(SpotRecordingContext& c) {
  Common::Trap("SpotDatabaseModule.RecordWAZInactive", [&] {
    for (int f : {Field<"CQZBandProg">(), Field<"CQZModeProg">(), Field<"CQZBandModeProg">(), Field<"CQZProg">(),
                  Field<"CQZBandWB4">(), Field<"CQZModeWB4">(), Field<"CQZWB4">(), Field<"CQZBandEn">(),
                  Field<"CQZModeEn">(), Field<"CQZBandModeEn">()})
      Put(c, f, QString());
  });
}

void RecordWAZNoZone(SpotRecordingContext& c, const QString& band, const QString& mode) {
  Common::Trap("SpotDatabaseModule.RecordWAZNoZone", [&] {
    // The "?" marks the statuses as undetermined, and neither a need test for U nor one for W
    // matches it. The goals are still recorded below, since they depend on the band and mode and
    // not on the zone.
    for (int f : {Field<"CQZBandProg">(), Field<"CQZModeProg">(), Field<"CQZBandModeProg">(), Field<"CQZProg">()})
      Put(c, f, kUnknown);
    for (int f : {Field<"CQZBandWB4">(), Field<"CQZModeWB4">(), Field<"CQZBandModeWB4">(), Field<"CQZWB4">()})
      Put(c, f, QString());
    Put(c, Field<"CQZEn">(), YN(L::WAZMixedAwardSought()));
    const std::int16_t bi = WAZProgressTableDefinitions::WAZBandIndex(band, UTC::CurrentTime());
    const std::int16_t mi = WAZProgressTableDefinitions::WAZModeIndex(mode, UTC::CurrentTime());
    Put(c, Field<"CQZBandEn">(), YN(L::WAZBandAwardSought(bi)));
    Put(c, Field<"CQZModeEn">(), YN(L::WAZModeAwardSought(mi)));
    Put(c, Field<"CQZBandModeEn">(), YN(L::WAZBandModeAwardSought(bi, mi)));
  });
}

void WAZNew(SpotRecordingContext& c) {
  if (!L::GetWAZActive()) {
    RecordWAZInactive(c);
    return;
  }
  if (c.cqZone.isEmpty()) {
    RecordWAZNoZone(c, c.band, c.mode);
    return;
  }
  const QString& z = c.cqZone;
  const QString& band = c.band;
  const QString& call = c.aCallsign;
  const QString& adjusted = c.adjustedSpotMode;
  // The status questions take the zone as text and the worked-before questions take it as a
  // number. Text that is not a number becomes 0 here.
  const std::int16_t zone = static_cast<std::int16_t>(z.toInt());
  const QString bandProg = Memo(&L::GetCQZoneBandProgress, z, band);
  Put(c, Field<"CQZBandProg">(), bandProg);
  const QString modeProg = Memo(&L::GetCQZoneModeProgress, z, c.mode);
  Put(c, Field<"CQZModeProg">(), modeProg);
  const QString bandModeProg = Memo(&L::CQZoneBandModeProgress, z, band, c.mode);
  Put(c, Field<"CQZBandModeProg">(), bandModeProg);
  const QString zoneProg = Memo(&L::GetCQZoneProgress, z);
  Put(c, Field<"CQZProg">(), zoneProg);

  bool bandWB = false, modeWB = false, bandModeWB = false, anyWB = false, bandOrModeConfirmed = false;
  const bool mixedSought = L::WAZMixedAwardSought();
  const std::int16_t bi = WAZProgressTableDefinitions::WAZBandIndex(band, UTC::CurrentTime());
  const std::int16_t mi = WAZProgressTableDefinitions::WAZModeIndex(c.mode, UTC::CurrentTime());
  const bool bandSought = L::WAZBandAwardSought(bi);
  const bool modeSought = L::WAZModeAwardSought(mi);
  const bool bandModeSought = L::WAZBandModeAwardSought(bi, mi);

  // An unworked zone has no QSO on any band or mode, so no question is asked and the fields are
  // left empty.
  if (zoneProg == kU) {
    for (int f : {Field<"CQZBandWB4">(), Field<"CQZModeWB4">(), Field<"CQZBandModeWB4">(), Field<"CQZWB4">()})
      Put(c, f, QString());
  } else {
    // Judges the band or the mode and collects two facts for the overall field: whether either is
    // confirmed, and whether this station was found on either.
    const auto item = [&](int field, const QString& p, bool& wb, auto query) {
      if (p == kU) {
        Put(c, field, QString());
      } else if (ConfirmedOrVerified(p)) {
        Put(c, field, QString());
        bandOrModeConfirmed = true;
      } else if (query()) {
        Put(c, field, kY);
        wb = anyWB = true;
      } else {
        Put(c, field, kN);
      }
    };
    item(Field<"CQZBandWB4">(), bandProg, bandWB,
         [&] { return Memo(&L::CQZoneBandWorkedBefore, call, zone, band, false); });
    // Asks with the adjusted mode, whereas the status above was read with the spot's own mode.
    item(Field<"CQZModeWB4">(), modeProg, modeWB,
         [&] { return Memo(&L::CQZoneModeWorkedBefore, call, zone, adjusted, false); });
    // The pair is tested only when it is worked and its award pursued.
    if (bandModeProg == kW && bandModeSought) {
      bandModeWB = Memo(&L::CQZoneBandModeWorkedBefore, call, zone, band, adjusted, false);
      Put(c, Field<"CQZBandModeWB4">(), YN(bandModeWB));
      anyWB = anyWB || bandModeWB;
    }
    // A confirmed band or mode is tested first and leaves the overall field empty even if another
    // item found this station. For example, band F and mode W worked before gives an empty field
    // while anyWB is true.
    if (bandOrModeConfirmed) {
      Put(c, Field<"CQZWB4">(), QString());
    } else if (anyWB) {
      Put(c, Field<"CQZWB4">(), kY);
    } else if (Memo(&L::CQZoneWorkedBefore, call, zone, false)) {
      Put(c, Field<"CQZWB4">(), kY);
      // Reached when the station was worked in the zone, but not found by the questions above, for
      // instance on another band. Without this the mixed award would treat it as not worked and
      // raise unconfirmed.
      anyWB = true;
    } else {
      Put(c, Field<"CQZWB4">(), kN);
    }
  }

  // WAZ gathers its need in its own flags first, so that letter Z depends on this award and not on
  // a need DXCC has already raised.
  bool unworked = false, unconfirmed = false;
  Put(c, Field<"CQZEn">(), YN(mixedSought));
  if (mixedSought) {
    unworked = zoneProg == kU;
    unconfirmed = zoneProg == kW && !anyWB;
  }
  Put(c, Field<"CQZBandEn">(), YN(bandSought));
  if (bandSought) Raise(bandProg, bandWB, unworked, unconfirmed);
  Put(c, Field<"CQZModeEn">(), YN(modeSought));
  if (modeSought) Raise(modeProg, modeWB, unworked, unconfirmed);
  Put(c, Field<"CQZBandModeEn">(), YN(bandModeSought));
  if (bandModeSought) Raise(bandModeProg, bandModeWB, unworked, unconfirmed);

  if (TakeNeed(c, unworked, unconfirmed)) {
    c.spotNeeded += QLatin1Char('Z');
    c.neededCQZone = z;
  }
  if (c.debug) Common::DebugLog(QStringLiteral("   State = 153, RA_SpotNeeded = ") + c.spotNeeded);
}

void WAZFound(SpotRecordingContext& c) {
  // Loaded before the test for an active WAZ, because the Marathon step that follows takes the
  // zone from the context and needs it even when WAZ is off.
  c.cqZone = Stored(c, Field<"CQ">());
  c.neededCQZone.clear();
  if (!L::GetWAZActive() || c.cqZone.isEmpty()) return;
  const QString zoneProg = Stored(c, Field<"CQZProg">());
  const bool bandWB = StoredY(c, Field<"CQZBandWB4">());
  const bool modeWB = StoredY(c, Field<"CQZModeWB4">());
  const bool bandModeWB = StoredY(c, Field<"CQZBandModeWB4">());
  bool unworked = false, unconfirmed = false;
  if (StoredY(c, Field<"CQZEn">())) {
    unworked = zoneProg == kU;
    unconfirmed = zoneProg == kW && !bandWB && !modeWB;
  }
  if (StoredY(c, Field<"CQZBandEn">())) Raise(Stored(c, Field<"CQZBandProg">()), bandWB, unworked, unconfirmed);
  if (StoredY(c, Field<"CQZModeEn">())) Raise(Stored(c, Field<"CQZModeProg">()), modeWB, unworked, unconfirmed);
  if (StoredY(c, Field<"CQZBandModeEn">()))
    Raise(Stored(c, Field<"CQZBandModeProg">()), bandModeWB, unworked, unconfirmed);
  if (TakeNeed(c, unworked, unconfirmed)) c.neededCQZone = c.cqZone;
}

// ---------------------------------------------------------------------------
// CQ Marathon: a country or zone counts once worked this year, so only an
// unworked item of a pursued award needs the entry.

struct MarathonSought {
  bool mixed = false, band = false, mode = false;
};

MarathonSought MarathonGoals(const QString& band, const QString& mode) {
  // The date is read once so that the band and the mode index are looked up for the same moment.
  const double now = UTC::CurrentTime();
  return {L::MarathonMixedAwardSought(),
          L::MarathonBandAwardSought(MarathonProgressTableDefinitions::MarathonBandIndex(band, now)),
          L::MarathonModeAwardSought(MarathonProgressTableDefinitions::MarathonModeIndex(mode, now))};
}

// There is no unconfirmed case: W, "?" and an empty status create no need. For example, mixed W
// with band U and the band pursued gives true.
bool MarathonNeed(const MarathonSought& s, const QString& mixed, const QString& band, const QString& mode) {
  return (mixed == kU && s.mixed) || (band == kU && s.band) || (mode == kU && s.mode);
}

struct MarathonStatus {
  QString mixed, band, mode;
};

MarathonStatus CountryStatus(const QString& id, const QString& region, const QString& band, const QString& mode) {
  return {Memo(&L::GetMarathonCountryProgress, id, region),
          Memo(&L::GetMarathonCountryBandProgress, id, region, band),
          Memo(&L::GetMarathonCountryModeProgress, id, region, mode)};
}

// The entity is part of the question, so the same zone heard from two entities is asked and kept
// separately.
MarathonStatus ZoneStatus(const QString& id, const QString& zone, const QString& band, const QString& mode) {
  return {Memo(&L::GetMarathonZoneProgress, id, zone),
          Memo(&L::GetMarathonZoneBandProgress, id, zone, band),
          Memo(&L::GetMarathonZoneModeProgress, id, zone, mode)};
}

// Both an empty code and "0" stand for no entity, and the country questions are skipped for them.
bool KnownEntity(const QString& id) { return !id.isEmpty() && id != QLatin1String("0"); }

// The prefix is kept with the log's answers and dropped with them, although working it out does
// not query the log itself.
QString CachedMarathonPrefix(const QString& id, const QString& region) {
  return Memo(&GetMarathonPrefix, id, region);
}

void NoMarathonCountry(SpotRecordingContext& c) {
  Common::Trap("SpotDatabaseModule.NoMarathonCountry", [&] {
    // With "?" in place of a status the Marathon need test finds no U, so an entity that is not
    // known raises nothing.
    for (int f : {Field<"MarCntryProg">(), Field<"MarCntryBandProg">(), Field<"MarCntryModeProg">()}) Put(c, f, kUnknown);
  });
}

void NoMarathonZone(SpotRecordingContext& c) {
  Common::Trap("SpotDatabaseModule.NoMarathonZone", [&] {
    for (int f : {Field<"MarZoneProg">(), Field<"MarZoneBandProg">(), Field<"MarZoneModeProg">()}) Put(c, f, kUnknown);
  });
}

void RecordMarathonInactive(SpotRecordingContext& c) {
  Common::Trap("SpotDatabaseModule.RecordMarathonInactive", [&] {
    for (int f : {Field<"MarCntryProg">(), Field<"MarCntryBandProg">(), Field<"MarCntryModeProg">(), Field<"MarZoneProg">(),
                  Field<"MarZoneBandProg">(), Field<"MarZoneModeProg">()})
      Put(c, f, QString());
    for (int f : {Field<"MarMixedEn">(), Field<"MarBandEn">(), Field<"MarModeEn">()}) Put(c, f, kY);
  });
}

bool MarathonSuppressed() { return Options::Read(OptionKeys::SuppressMarathonAudio); }

void MarathonNew(SpotRecordingContext& c) {
  if (!L::GetMarathonActive()) {
    RecordMarathonInactive(c);
    return;
  }
  // The local statuses start at "?" so that the need test further down works without a special
  // case when the country is not asked about.
  MarathonStatus country{kUnknown, kUnknown, kUnknown};
  if (KnownEntity(c.dxccID) && c.dxccPrefix != kUnknown) {
    country = CountryStatus(c.dxccID, c.regionCode, c.band, c.mode);
    Put(c, Field<"MarCntryProg">(), country.mixed);
    Put(c, Field<"MarCntryBandProg">(), country.band);
    Put(c, Field<"MarCntryModeProg">(), country.mode);
  } else {
    NoMarathonCountry(c);
  }
  MarathonStatus zone{kUnknown, kUnknown, kUnknown};
  if (!c.cqZone.isEmpty()) {
    zone = ZoneStatus(c.dxccID, c.cqZone, c.band, c.mode);
    Put(c, Field<"MarZoneProg">(), zone.mixed);
    Put(c, Field<"MarZoneBandProg">(), zone.band);
    Put(c, Field<"MarZoneModeProg">(), zone.mode);
  } else {
    NoMarathonZone(c);
  }
  const MarathonSought sought = MarathonGoals(c.band, c.mode);
  Put(c, Field<"MarMixedEn">(), YN(sought.mixed));
  Put(c, Field<"MarBandEn">(), YN(sought.band));
  Put(c, Field<"MarModeEn">(), YN(sought.mode));
  const bool countryNeed = MarathonNeed(sought, country.mixed, country.band, country.mode);
  const bool zoneNeed = MarathonNeed(sought, zone.mixed, zone.band, zone.mode);

  c.marathonPrefix = CachedMarathonPrefix(c.dxccID, c.regionCode);
  c.neededMarathonCountry.clear();
  // Suppression holds back both the needed item and the shared unworked flag, so the Marathon
  // alone does not then make the entry needed.
  if (!MarathonSuppressed() && countryNeed) {
    c.neededMarathonCountry = c.marathonPrefix;
    // The shared flag is raised directly, without TakeNeed, since the Marathon has no unconfirmed
    // state to rank below it.
    c.unworked = true;
  }
  c.marathonZone = c.cqZone;
  c.neededMarathonZone.clear();
  if (!MarathonSuppressed() && zoneNeed) {
    c.neededMarathonZone = c.marathonZone;
    c.unworked = true;
  }
  // The letters stand whether or not the announcements are suppressed.
  if (countryNeed) c.spotNeeded += QLatin1Char('M');
  if (zoneNeed) c.spotNeeded += QLatin1Char('N');
  StateLine(c, 167);
}

// A found entry keeps its Marathon fields and letters; the log decides only
// whether this spot is announced as a Marathon need.
void MarathonFound(SpotRecordingContext& c) {
  // Both are cleared ahead of the early return, so a suppressed or inactive Marathon leaves no
  // needed item from before.
  c.neededMarathonCountry.clear();
  c.neededMarathonZone.clear();
  c.dxccID = Stored(c, Field<"DXCCID">());
  c.regionCode = Stored(c, Field<"RegCode">());
  // Prefix and zone are filled in before the return below, so they are present in the context even
  // when no need is judged.
  c.marathonPrefix = CachedMarathonPrefix(c.dxccID, c.regionCode);
  c.marathonZone = c.cqZone;
  if (MarathonSuppressed() || !L::GetMarathonActive()) return;
  // Goals and statuses are asked for the band and mode of this spot and not read from the entry,
  // unlike in the other found steps.
  const MarathonSought sought = MarathonGoals(c.spot->Band, c.spot->Mode);
  if (KnownEntity(c.dxccID)) {
    const MarathonStatus s = CountryStatus(c.dxccID, c.regionCode, c.spot->Band, c.spot->Mode);
    if (MarathonNeed(sought, s.mixed, s.band, s.mode)) {
      c.neededMarathonCountry = c.marathonPrefix;
      c.unworked = true;
    }
  }
  if (!c.cqZone.isEmpty()) {
    const MarathonStatus s = ZoneStatus(c.dxccID, c.cqZone, c.spot->Band, c.spot->Mode);
    if (MarathonNeed(sought, s.mixed, s.band, s.mode)) {
      c.neededMarathonZone = c.marathonZone;
      c.unworked = true;
    }
  }
}

// ---------------------------------------------------------------------------
// IOTA, overall and in the category of the spot's band (HF 160m to 10m, VHF
// 8m to 70cm, as the band table and the log's QSO search divide them).

struct IOTAJudgement {
  // An empty category status with categorySought false stands for a band without a category;
  // IOTANeed then decides on the overall award alone.
  QString progress, categoryProgress;
  bool workedBefore = false, categoryWorkedBefore = false, sought = false, categorySought = false;
};

std::int16_t IOTACategory(const QString& band) { return IOTAProgressTableDefinitions::IOTABandCategory(band); }

void IOTANeed(SpotRecordingContext& c, const IOTAJudgement& j, bool addLetter) {
  const bool unworked = (j.progress == kU && j.sought) || (j.categoryProgress == kU && j.categorySought);
  const bool unconfirmed = (j.progress == kW && j.sought && !j.workedBefore) ||
                           (j.categoryProgress == kW && j.categorySought && !j.categoryWorkedBefore);
  if (!TakeNeed(c, unworked, unconfirmed)) return;
  if (addLetter) c.spotNeeded += QLatin1Char('I');
  c.neededIOTA = c.iota;
}

void ClearIOTA(SpotRecordingContext& c) {
  for (int f : {Field<"IotaProg">(), Field<"IotaWB4">(), Field<"IotaCatProg">(), Field<"IotaCatWB4">()}) Put(c, f, QString());
}

void IOTANew(SpotRecordingContext& c) {
  if (!L::GetIOTAActive() || c.iota.isEmpty()) {
    ClearIOTA(c);
    return;
  }
  const QString& group = c.iota;
  const QString& call = c.aCallsign;
  IOTAJudgement j;
  j.progress = Memo(&L::GetIOTAProgress, group);
  Put(c, Field<"IotaProg">(), j.progress);
  j.workedBefore = WorkedBeforeField(c, Field<"IotaWB4">(), j.progress, false,
                                     [&] { return Memo(&L::IOTAWorkedBefore, call, group, false); });
  j.sought = L::IOTAMixedAwardSought();
  Put(c, Field<"IotaMixedEn">(), YN(j.sought));
  const std::int16_t category = IOTACategory(c.band);
  // The overall status still counts here, so the need is judged before returning.
  if (category < 1) {
    // A band of neither category has no category status.
    Put(c, Field<"IotaCatProg">(), QString());
    Put(c, Field<"IotaCatWB4">(), QString());
    Put(c, Field<"IotaCatEn">(), kN);
    IOTANeed(c, j, true);
    return;
  }
  // The log is asked for the category's status by name but for its goal by number, so both forms
  // are needed.
  const QString name = IOTAProgressTableDefinitions::IOTACategoryName(category);
  j.categoryProgress = Memo(&L::GetIOTACategoryProgress, group, name);
  Put(c, Field<"IotaCatProg">(), j.categoryProgress);
  j.categoryWorkedBefore = WorkedBeforeField(c, Field<"IotaCatWB4">(), j.categoryProgress, false, [&] {
    return Memo(&L::IOTACategoryWorkedBefore, call, group, name, false);
  });
  j.categorySought = L::IOTACategoryAwardSought(category);
  Put(c, Field<"IotaCatEn">(), YN(j.categorySought));
  IOTANeed(c, j, true);
  if (c.debug) Common::DebugLog(QStringLiteral("   State = 181, RA_SpotNeeded = ") + c.spotNeeded);
}

// The reference a found entry's spot notes carry: it moves the entry to that
// group when the entry already had another one, and judges it again there.
// The other activity references of the notes are taken over as they come.
void IOTAReferenceFromNotes(SpotRecordingContext& c) {
  // Notes already parsed for this spot are not parsed again. With blank notes or the option off
  // there is no new reference from here, and the context's own values stand.
  if (!c.notesInfo && !c.spotNotes.trimmed().isEmpty() && Options::Read(OptionKeys::ExtractSpotterGrid))
    c.notesInfo = ClusterModule::ParseNotesForInfo(c.spotNotes, c.spot->SourceGrid, c.spotterGrid, c.theDXGrid,
                                                   c.dxGridSource);
  if (c.notesInfo) {
    c.iota = c.notesInfo->IOTA;
    c.npota = c.notesInfo->NPOTA;
    c.wwff = c.notesInfo->WWFF;
  }
  c.cont = Stored(c, Field<"Cont">());
  // Drops text too short for a reference, or one whose continent disagrees with the entry. For
  // example, "EU-005" is kept for continent "EU" or an empty one, and cleared for "NA".
  if (c.iota.size() < 4 || (!c.cont.isEmpty() && c.iota.left(2) != c.cont)) c.iota.clear();
  const QString previous = Stored(c, Field<"IOTA">()).trimmed();
  // When the entry had no reference before, nothing is rewritten here: the new one stays in the
  // context and the stored judgement is left alone.
  if (!c.iota.isEmpty() && !previous.isEmpty() && previous != c.iota) {
    if (c.debug)
      Common::DebugLog(QStringLiteral("SpotDatabaseModule.RecordSpot: IOTA tag change from ") + previous +
                       QStringLiteral(" to ") + c.iota);
    Put(c, Field<"IOTA">(), c.iota);
    if (L::GetIOTAActive()) {
      const QString& group = c.iota;
      const QString& call = c.spot->Callsign;
      const QString progress = Memo(&L::GetIOTAProgress, group);
      // All the fields rewritten in this block belong to the new group; leaving one out would mix
      // it with the judgement of the old group, which IOTAFound reads later.
      Put(c, Field<"IotaProg">(), progress);
      const bool mixedSought = L::IOTAMixedAwardSought();
      Put(c, Field<"IotaMixedEn">(), YN(mixedSought));
      // Every status but U, F and V counts as worked here.
      bool needed = false;
      if (progress == kU) {
        Put(c, Field<"IotaWB4">(), QString());
        needed = mixedSought;
      } else if (ConfirmedOrVerified(progress)) {
        Put(c, Field<"IotaWB4">(), QString());
      } else {
        const bool wb = Memo(&L::IOTAWorkedBefore, call, group, false);
        Put(c, Field<"IotaWB4">(), YN(wb));
        needed = !wb && mixedSought;
      }
      const std::int16_t category = IOTACategory(c.spot->Band);
      const QString name = IOTAProgressTableDefinitions::IOTACategoryName(category);
      const QString categoryProgress = Memo(&L::GetIOTACategoryProgress, group, name);
      Put(c, Field<"IotaCatProg">(), categoryProgress);
      const bool categorySought = L::IOTACategoryAwardSought(category);
      Put(c, Field<"IotaCatEn">(), YN(categorySought));
      if (categoryProgress == kU) {
        Put(c, Field<"IotaCatWB4">(), QString());
        // Either item is enough: a need found for the overall award is kept, and the category can
        // only add to it.
        needed = needed || categorySought;
      } else if (ConfirmedOrVerified(categoryProgress)) {
        Put(c, Field<"IotaCatWB4">(), QString());
      } else {
        const bool wb = Memo(&L::IOTACategoryWorkedBefore, call, group, name, false);
        Put(c, Field<"IotaCatWB4">(), YN(wb));
        needed = needed || (!wb && categorySought);
      }
      if (needed) {
        AddLetter(c, QLatin1Char('I'));
        StateLine(c, 3215);
        Unannounce(c);
      } else {
        // The letter may have been earned by the previous group, so it has to be taken away when
        // the new one is not needed.
        RemoveLetter(c, QLatin1Char('I'));
        StateLine(c, 3218);
      }
    }
  }
  // Only a reference that is present overwrites the stored one, so a spot without any does not
  // erase what earlier spots brought.
  if (!c.npota.isEmpty()) Put(c, Field<"NPOTA">(), c.npota);
  if (!c.sota.isEmpty()) Put(c, Field<"SOTA">(), c.sota);
  if (!c.pota.isEmpty()) Put(c, Field<"POTA">(), c.pota);
  if (!c.wwff.isEmpty()) Put(c, Field<"WWFF">(), c.wwff);
}

// Whether this spot of a found entry is announced as an IOTA need, from the
// entry's stored judgement.
void IOTAFound(SpotRecordingContext& c) {
  if (!L::GetIOTAActive()) {
    // The context still receives the stored reference when IOTA is inactive, but no need is
    // judged.
    c.iota = Stored(c, Field<"IOTA">());
    return;
  }
  // A reference brought by this spot takes precedence over the stored one. The statuses read below
  // are the stored ones in either case.
  if (c.iota.isEmpty()) c.iota = Stored(c, Field<"IOTA">());
  if (c.iota.isEmpty()) return;
  IOTAJudgement j;
  j.progress = Stored(c, Field<"IotaProg">());
  j.sought = StoredY(c, Field<"IotaMixedEn">());
  j.workedBefore = StoredY(c, Field<"IotaWB4">());
  j.categoryProgress = Stored(c, Field<"IotaCatProg">());
  j.categoryWorkedBefore = StoredY(c, Field<"IotaCatWB4">());
  j.categorySought = StoredY(c, Field<"IotaCatEn">());
  IOTANeed(c, j, false);
}

// ---------------------------------------------------------------------------
// VUCC: the DX grid's first four characters on the spot's band, for a grid
// whose source the operator trusts.

struct GridJudgement {
  QString progress;
  bool workedBefore = false;
  bool sought = false;
  // Neither test looks at sought, so callers must check the goal themselves before turning the
  // result into a need.
  bool unworked() const { return progress == kU; }
  bool unconfirmed() const { return progress == kW && !workedBefore; }
};

void VUCCNew(SpotRecordingContext& c) {
  const std::int16_t bi = VUCCProgressTableDefinitions::VUCCBandIndex(c.band);
  GridJudgement j;
  j.sought = L::VUCCBandAwardSought(bi);
  // Both fields are emptied first, so that every early return below leaves no status or answer
  // from another grid behind.
  Put(c, Field<"GridBandProg">(), QString());
  Put(c, Field<"GridBandWB4">(), QString());
  if (!L::GetVUCCActive()) {
    Put(c, Field<"GridBandEn">(), QString());
    return;
  }
  // Without a usable grid the goal is still stored, but the status stays empty, and an empty
  // status raises no need later.
  if (c.theDXGrid.isEmpty() || !AcceptableVUCCGridSource(c.dxGridSource)) {
    Put(c, Field<"GridBandEn">(), YN(j.sought));
    return;
  }
  bool unworked = false, unconfirmed = false;
  // A negative index means the award has no column for this band. The goal field is left empty as
  // well, and the flags stay false, so no letter follows.
  if (bi < 0) {
    Put(c, Field<"GridBandEn">(), QString());
  } else {
    const QString& grid = c.theDXGrid;
    j.progress = Memo(&L::GetVUCCBandProgress, grid, c.band);
    Put(c, Field<"GridBandProg">(), j.progress);
    j.workedBefore = WorkedBeforeField(c, Field<"GridBandWB4">(), j.progress, true, [&] {
      return Memo(&L::VUCCBandWorkedBefore, c.aCallsign, grid, c.band, false);
    });
    Put(c, Field<"GridBandEn">(), YN(j.sought));
    if (j.sought) {
      unworked = j.unworked();
      unconfirmed = j.unconfirmed();
    }
  }
  if (TakeNeed(c, unworked, unconfirmed)) {
    c.spotNeeded += QLatin1Char('G');
    c.neededGrid = c.theDXGrid;
  }
  StateLine(c, 219);
}

// The letter G of a found entry after its grid was judged again.
void GridLetter(SpotRecordingContext& c, const GridJudgement& j, int neededStep, int notNeededStep) {
  // The goal is not tested here because VUCCJudgeAgain returns earlier when the band is not
  // pursued.
  if (j.unworked() || j.unconfirmed()) {
    AddLetter(c, QLatin1Char('G'));
    StateLine(c, neededStep);
    if (L::GetVUCCActive()) Unannounce(c);
  } else {
    RemoveLetter(c, QLatin1Char('G'));
    StateLine(c, notNeededStep);
  }
}

// A found entry's grid judged again on the spot's band: the spot replaced
// it, or gave the same grid a source letter better than "U" or "D".
void VUCCJudgeAgain(SpotRecordingContext& c, bool replaced) {
  // If the same grid still has a source that is not accepted, the stored fields are left as they
  // were. A replaced grid always goes on, because the stored status describes the old one.
  if (!replaced && !AcceptableVUCCGridSource(c.dxGridSource)) return;
  const QString& band = c.spot->Band;
  const std::int16_t bi = VUCCProgressTableDefinitions::VUCCBandIndex(band);
  if (bi < 0) return;
  const QString& grid = c.theDXGrid;
  GridJudgement j;
  j.progress = Memo(&L::GetVUCCBandProgress, grid, band);
  Put(c, Field<"GridBandProg">(), j.progress);
  j.sought = L::VUCCBandAwardSought(bi);
  const auto workedBefore = [&] {
    j.workedBefore = WorkedBeforeField(c, Field<"GridBandWB4">(), j.progress, true, [&] {
      return Memo(&L::VUCCBandWorkedBefore, c.spot->Callsign, grid, band, false);
    });
  };
  // For a replaced grid the worked-before field is renewed even when the band is not pursued,
  // since the old answer was about another grid. For a better source the question waits until the
  // goal and source tests have passed.
  if (replaced) workedBefore();
  if (!j.sought) {
    Put(c, Field<"GridBandEn">(), kN);
    return;
  }
  // Only a replaced grid can get here with a source that is not accepted, as the other case
  // returned at the top. Status and answer are withdrawn while the goal stays "Y", the same result
  // VUCCNew gives for such a grid.
  if (!AcceptableVUCCGridSource(c.dxGridSource)) {
    Put(c, Field<"GridBandProg">(), QString());
    Put(c, Field<"GridBandWB4">(), QString());
    Put(c, Field<"GridBandEn">(), kY);
    return;
  }
  Put(c, Field<"GridBandEn">(), kY);
  if (!replaced) workedBefore();
  GridLetter(c, j, replaced ? 3009 : 3029, replaced ? 3010 : 3030);
}

// The VUCC need flags of a found entry from its stored fields.
void VUCCFound(SpotRecordingContext& c) {
  if (!L::GetVUCCActive()) return;
  // Grid and source are taken from the entry as a pair, so the source tested below is the one that
  // belongs to the grid.
  if (c.theDXGrid.isEmpty()) {
    c.theDXGrid = Stored(c, Field<"DXGrid">());
    c.dxGridSource = Stored(c, Field<"DXGridSource">());
  }
  if (c.theDXGrid.isEmpty() || !AcceptableVUCCGridSource(c.dxGridSource)) return;
  GridJudgement j;
  j.progress = Stored(c, Field<"GridBandProg">());
  j.workedBefore = StoredY(c, Field<"GridBandWB4">());
  j.sought = StoredY(c, Field<"GridBandEn">());
  if (j.sought && TakeNeed(c, j.unworked(), j.unconfirmed())) c.neededGrid = c.theDXGrid;
}

// ---------------------------------------------------------------------------
// WAS and WPX: the mixed award, the spot's band and its mode category. A
// pursued item that is unworked, or worked without this station, needs the
// entry; unworked wins.

struct ThreeItems {
  // In all three arrays index 0 is the mixed award, 1 the band and 2 the mode. ThreeFields uses
  // the same order, and the loops depend on it.
  QString progress[3];
  bool workedBefore[3] = {false, false, false};
  bool sought[3] = {false, false, false};
  // The need flags; `gate` false (a band that does not count) raises none.
  void Judge(bool gate, bool& unworked, bool& unconfirmed) const {
    // The caller's flags are reset before the gate is tested, so a closed gate gives a definite
    // no.
    unworked = unconfirmed = false;
    if (!gate) return;
    for (int i = 0; i < 3; ++i)
      if (sought[i]) Raise(progress[i], workedBefore[i], unworked, unconfirmed);
  }
};

struct ThreeFields {
  int prog[3], wb4[3], en[3];
};

// Built at first use and then shared. Within each group the order must be mixed, band, mode, since
// the field is picked by index.
const ThreeFields& WASFields() {
  static const ThreeFields f{{Field<"StateProg">(), Field<"StateBandProg">(), Field<"StateModeProg">()},
                             {Field<"StateWB4">(), Field<"StateBandWB4">(), Field<"StateModeWB4">()},
                             {Field<"StateEn">(), Field<"StateBandEn">(), Field<"StateModeEn">()}};
  return f;
}

const ThreeFields& WPXFields() {
  static const ThreeFields f{{Field<"WPXProg">(), Field<"WPXBandProg">(), Field<"WPXModeProg">()},
                             {Field<"WPXWB4">(), Field<"WPXBandWB4">(), Field<"WPXModeWB4">()},
                             {Field<"WPXEn">(), Field<"WPXBandEn">(), Field<"WPXModeEn">()}};
  return f;
}

void ClearThree(SpotRecordingContext& c, const ThreeFields& f, const char* procedure) {
  Common::Trap(procedure, [&] {
    for (int i = 0; i < 3; ++i) Put(c, f.prog[i], QString());
    for (int i = 0; i < 3; ++i) Put(c, f.wb4[i], QString());
    // Emptying the goals as well means a later found step reads them as not pursued and raises no
    // need.
    for (int i = 0; i < 3; ++i) Put(c, f.en[i], QString());
  });
}

void NoWAS(SpotRecordingContext& c) { ClearThree(c, WASFields(), "SpotDatabaseModule.NoWAS"); }
void NoWPX(SpotRecordingContext& c) { ClearThree(c, WPXFields(), "SpotDatabaseModule.NoWPX"); }

// The log's questions of WAS or WPX: the statuses of the key (state or
// prefix) overall, on a band and in a mode, and whether a station was worked
// for each.
struct ThreeQueries {
  // Because these are plain function pointers, Memo can use their addresses in its keys, which
  // keeps WAS and WPX answers apart even where the argument texts are equal.
  QString (*mixed)(const QString&);
  QString (*band)(const QString&, const QString&);
  QString (*mode)(const QString&, const QString&);
  bool (*workedMixed)(const QString&, const QString&, bool);
  bool (*workedBand)(const QString&, const QString&, const QString&, bool);
  bool (*workedMode)(const QString&, const QString&, const QString&, bool);
};

const ThreeQueries kWASQueries{&L::GetWASProgress,
                               &L::GetWASBandProgress,
                               &L::GetWASModeProgress,
                               &L::WASWorkedBefore,
                               &L::WASBandWorkedBefore,
                               &L::WASModeWorkedBefore};
const ThreeQueries kWPXQueries{&L::GetWPXProgress,
                               &L::GetWPXBandProgress,
                               &L::GetWPXModeProgress,
                               &L::WPXWorkedBefore,
                               &L::WPXBandWorkedBefore,
                               &L::WPXModeWorkedBefore};

// The mode status is the one for the mode passed in; WASNew may replace it afterwards when the
// mode counts for another column.
ThreeItems AskStatuses(const ThreeQueries& q, const QString& key, const QString& band, const QString& mode) {
  ThreeItems items;
  items.progress[0] = Memo(q.mixed, key);
  items.progress[1] = Memo(q.band, key, band);
  items.progress[2] = Memo(q.mode, key, mode);
  return items;
}

// A new entry's fields of the three items, in the order mixed, band, mode,
// from their statuses and goals; the need letter and item when needed.
// `modeName` is the mode the mode worked-before question names.
void RecordThree(SpotRecordingContext& c, const ThreeFields& f, const ThreeQueries& q, ThreeItems& items, bool gate,
                 QChar letter, QString& neededItem, const QString& key, const QString& modeName, int step) {
  const QString& call = c.aCallsign;
  const QString& band = c.band;
  const auto worked = [&](int i) {
    if (i == 0) return Memo(q.workedMixed, call, key, false);
    if (i == 1) return Memo(q.workedBand, call, key, band, false);
    return Memo(q.workedMode, call, key, modeName, false);
  };
  for (int i = 0; i < 3; ++i) Put(c, f.prog[i], items.progress[i]);
  for (int i = 0; i < 3; ++i) {
    // An undetermined status leaves the field empty and asks nothing, because "?" cannot lead to a
    // need here.
    items.workedBefore[i] = WorkedBeforeField(c, f.wb4[i], items.progress[i], true, [&] { return worked(i); });
    Put(c, f.en[i], YN(items.sought[i]));
  }
  bool unworked = false, unconfirmed = false;
  // The fields above are stored whatever the gate says; a closed gate only withholds the flags and
  // the letter.
  items.Judge(gate, unworked, unconfirmed);
  if (TakeNeed(c, unworked, unconfirmed)) {
    c.spotNeeded += letter;
    neededItem = key;
  }
  StateLine(c, step);
}

// A found entry's need from its stored fields of the three items.
void JudgeStoredThree(SpotRecordingContext& c, const ThreeFields& f, bool gate, QString& neededItem,
                      const QString& item) {
  // Rebuilds the items that RecordThree stored and judges them by the same rule. No letter is
  // added, since the entry keeps the ones it was given.
  ThreeItems items;
  for (int i = 0; i < 3; ++i) {
    items.progress[i] = Stored(c, f.prog[i]);
    items.workedBefore[i] = StoredY(c, f.wb4[i]);
    items.sought[i] = StoredY(c, f.en[i]);
  }
  bool unworked = false, unconfirmed = false;
  items.Judge(gate, unworked, unconfirmed);
  if (TakeNeed(c, unworked, unconfirmed)) neededItem = item;
}

void WASNew(SpotRecordingContext& c) {
  if (!L::GetWASActive() || c.usState.isEmpty() || !IsUSEntity(c.dxccPrefix)) {
    NoWAS(c);
    return;
  }
  namespace W = WASProgressTableDefinitions;
  const QString& st = c.usState;
  const QString& band = c.band;
  const std::int16_t bi = W::WASBandIndex(band);
  std::int16_t mi = W::WASModeIndex(c.mode);
  // A band or mode without a column clears all nine fields, the mixed award's included, and not
  // only the item that is missing.
  if (bi == W::kNoBandIndex || mi == W::kNoModeIndex) {
    NoWAS(c);
    StateLine(c, 268);
    return;
  }
  ThreeItems items = AskStatuses(kWASQueries, st, band, c.mode);
  items.sought[0] = L::WASAwardSought();
  items.sought[1] = L::WASBandAwardSought(bi);
  items.sought[2] = L::WASModeAwardSought(mi);
  QString modeName = c.mode;
  // RTTY, FT8 and FT4 count for WAS Digital when only that award is pursued.
  constexpr std::int16_t kRTTY = 21, kDigital = 22, kFT8 = 24, kFT4 = 25;
  // For example, with FT8 (24) not pursued and digital (22) pursued, the digital column supplies
  // the name, the status and the worked-before question. If FT8 itself is pursued, its own column
  // is used and nothing is replaced.
  if ((mi == kRTTY || mi == kFT8 || mi == kFT4) && !items.sought[2] && L::WASModeAwardSought(kDigital)) {
    modeName = W::WASModeFieldName(kDigital);
    items.sought[2] = true;
    // The status first read was for the spot's own mode, so it is asked again under the new name;
    // otherwise status and worked-before answer would describe different columns.
    items.progress[2] = Memo(&L::GetWASModeProgress, st, modeName);
  }
  RecordThree(c, WASFields(), kWASQueries, items, IsWASBand(band), QLatin1Char('S'), c.neededState, st, modeName, 268);
}

void WASFound(SpotRecordingContext& c) {
  // The entity needs no test here, because DXCCFound sets a state only for the three US prefixes.
  if (!L::GetWASActive() || c.usState.isEmpty()) return;
  JudgeStoredThree(c, WASFields(), IsWASBand(c.spot->Band), c.neededState, c.usState);
}

void WPXNew(SpotRecordingContext& c) {
  if (!L::GetWPXActive() || c.wpxPrefix.isEmpty()) {
    NoWPX(c);
    return;
  }
  namespace P = WPXProgressTableDefinitions;
  const QString& prefix = c.wpxPrefix;
  const std::int16_t bi = P::WPXBandIndex(c.band);
  // The mode table places a mode the names do not: phone, else CW, else digital.
  const std::int16_t mi = P::FullWPXModeIndex(c.mode);
  if (bi == P::kNoBandIndex || mi == P::kNoModeIndex) {
    NoWPX(c);
    StateLine(c, 308);
    return;
  }
  ThreeItems items = AskStatuses(kWPXQueries, prefix, c.band, c.mode);
  items.sought[0] = L::WPXAwardSought();
  items.sought[1] = L::WPXBandAwardSought(bi);
  items.sought[2] = L::WPXModeAwardSought(mi);
  // Every band with a column counts, 60 m included.
  RecordThree(c, WPXFields(), kWPXQueries, items, true, QLatin1Char('P'), c.neededWPXPrefix, prefix, c.mode, 308);
}

void WPXFound(SpotRecordingContext& c) {
  if (!L::GetWPXActive()) return;
  c.wpxPrefix = Stored(c, Field<"WPX">());
  if (c.wpxPrefix.isEmpty()) return;
  // The gate is always open, matching WPXNew, so that a found entry is judged by the same rule as
  // a new one.
  JudgeStoredThree(c, WPXFields(), true, c.neededWPXPrefix, c.wpxPrefix);
}

}  // namespace

// ---------------------------------------------------------------------------

QString GetMarathonPrefix(const QString& entityCode, const QString& regionCode) {
  return Common::Trap("SpotDatabaseModule.GetMarathonPrefix", QString(), [&]() -> QString {
    // A region code takes precedence and the entity code is then not looked at. Only the first
    // slash is replaced, so "A/B" becomes "A-B".
    if (!regionCode.isEmpty()) {
      QString prefix = regionCode;
      const qsizetype slash = prefix.indexOf(QLatin1Char('/'));
      if (slash >= 0) prefix[slash] = QLatin1Char('-');
      return prefix;
    }
    if (entityCode.trimmed().isEmpty()) return QString();  // no entity
    bool ok = false;
    const int code = entityCode.trimmed().toInt(&ok);
    // The lookup takes a 16-bit code. Text such as "12a" or a value such as 40000 raises a type
    // mismatch instead of being cut down to some other entity's code by the cast.
    if (!ok || code < -32768 || code > 32767) Common::Raise(Common::kTypeMismatch);
    return DXCCDatabaseModule::GetPrefixFromCode(static_cast<std::int16_t>(code));
  });
}

void RecordAwardFieldsNew(SpotRecordingContext& c) {
  // Forces the first question of this run to compare the kept answers with the log; without it the
  // answers of an earlier spot would be used unchecked.
  g_answersChecked = false;
  const L::QuestionScope oneStateOfTheLog;
  // Besides resetting the letters and flags, this step sets the adjusted mode that the WAZ step
  // reads.
  DXCCNew(c);
  WAZNew(c);
  MarathonNew(c);
  IOTANew(c);
  VUCCNew(c);
  WASNew(c);
  WPXNew(c);
}

// The DXCC step does not run here, so letters and flags are not reset. Letters I, G, S and P are
// appended without a test, and must not already be in the context's letters when this is called.
void RecordIOTAVUCCWASWPXFields(SpotRecordingContext& c) {
  g_answersChecked = false;
  const L::QuestionScope oneStateOfTheLog;
  IOTANew(c);
  VUCCNew(c);
  WASNew(c);
  WPXNew(c);
}

void JudgeAwardFieldsOfFoundEntry(SpotRecordingContext& c) {
  g_answersChecked = false;
  const L::QuestionScope oneStateOfTheLog;
  // The grid is judged again before VUCCFound, which reads the fields written here. A replaced
  // grid takes the first branch even if its source changed too, so it is judged only once.
  if (c.improvedDXGrid) VUCCJudgeAgain(c, true);
  else if (c.entry.Dirty(Field<"DXGridSource">())) VUCCJudgeAgain(c, false);
  // Has to precede IOTAFound, which takes both the reference and the rewritten statuses from it.
  IOTAReferenceFromNotes(c);
  // Comes before the steps below because it assigns the shared flags and derives the state that
  // WASFound needs.
  DXCCFound(c);
  // Loads the zone into the context for MarathonFound, so these two cannot change places.
  WAZFound(c);
  MarathonFound(c);
  IOTAFound(c);
  VUCCFound(c);
  WASFound(c);
  WPXFound(c);
}

}  // namespace SpotDatabaseModule
