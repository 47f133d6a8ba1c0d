/*
 * Applies one logged QSO, passed as a list of text values, to the spot entries it affects: award
 * status, worked marks, need letters and category. UpdateProgress copies the values into a
 * Command, Prepare derives band and mode positions, and Walks runs a query for each award whose
 * key is present. RunWalk wraps each match in an Entry and passes it to that award's handler,
 * which updates the fields and drops need letters that no longer apply. The walks follow one
 * another, so a later handler starts from the letters an earlier one stored. Trace carries the
 * last step reached to the error report.
 */
#include "recompute/ProgressUpdate.h"

#include "awards/IOTAProgressTableDefinitions.h"
#include "awards/LogDatabaseModule.h"
#include "awards/MarathonProgressTableDefinitions.h"
#include "awards/StatusString.h"
#include "awards/VUCCProgressTableDefinitions.h"
#include "awards/WASProgressTableDefinitions.h"
#include "awards/WAZProgressTableDefinitions.h"
#include "awards/WPXProgressTableDefinitions.h"
#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/MainWindowView.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "filters/DisplayRefresh.h"
#include "mainwindow/SpotNeed.h"
#include "platform/Transaction.h"
#include "recompute/RecomputeEntry.h"
#include "recording/SpotRecording.h"
#include "recording/SpotRecordingContext.h"
#include "reference/BandTables.h"
#include "reference/ModeModule.h"
#include "reference/ModeTables.h"
#include "spotdb/SpotDatabaseStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>
#include <optional>

namespace SpotDatabaseModule {
namespace {

using namespace Recomputation;
namespace L = LogDatabaseModule;

const QString kY = QStringLiteral("Y");
const QString kU = QStringLiteral("U");
const QString kW = QStringLiteral("W");
const QString kPrefix = QStringLiteral("SpotDatabaseModule.UpdateProgress:    ");

// A debug line, composed only while debugging: the walks run it for every entry.
template <class Line>
void Debug(Line&& line) {
  if (Common::GetDebug()) Common::DebugLog(line());
}
double Now() { return Common::MainWindow().currentTime(); }
bool IsY(const QString& text) { return text.toUpper() == kY; }
QString TrueFalse(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// A status character of the log: "V" verified, "C" confirmed, none unworked.
QString CellStatus(const QString& c) {
  // "C" turns into "F" here, the letter the entry fields use for confirmed. Other text counts as
  // worked, "W", and an empty cell as "U".
  if (c == QLatin1String("V")) return QStringLiteral("V");
  if (c == QLatin1String("C")) return QStringLiteral("F");
  return c.isEmpty() ? kU : kW;
}
// An item of the DXCC progress list, which carries the status letters.
QString DXCCStatus(const QString& c) {
  // Unlike CellStatus, "F" passes through unchanged, because these items already use the letters
  // of the entry fields.
  if (c == QLatin1String("V") || c == QLatin1String("F")) return c;
  return c.isEmpty() ? kU : kW;
}
// Past the end the result is empty, which CellStatus turns into "U", so a status text that is too
// short reads as unworked.
QString CharAt(const QString& text, int i) { return i < text.size() ? QString(text.at(i)) : QString(); }

// The "|"-terminated items of a progress list; more than `max` is an error.
QStringList SplitItems(const QString& list, int max) {
  // "V|F||" splits into V, F and two empty texts; the last is dropped, leaving three items, and
  // padding fills the list up to max. An empty list gives one empty piece, so removeLast has
  // something to take and the result is all padding. The handlers can therefore index up to max -
  // 1 without a size check.
  QStringList items = list.split(QLatin1Char('|'));
  items.removeLast();  // the text after the last "|"
  if (items.size() > max) Common::Raise(Common::kSubscriptOutOfRange);
  while (items.size() < max) items << QString();
  return items;
}

struct Command {
  // By number: 1 call, 2 band, 3 mode, 4 DXCC prefix and 5 its progress list, 6 CQ zone, 7 its
  // list and 8 its band-mode status, 9 DXCC code, 10 region, 11 IOTA, 12 grids, 13 state, 14 WPX
  // prefix. Then the status texts: 15 IOTA, 16 VUCC, 17 WAS, 18 WPX, 19 band-mode progress. A 20
  // of "N" turns the Marathon off. Values not supplied stay empty.
  QString v[21];  // 1-based
  bool marathonOn = false;
  QString adjustedMode;
  // modePos and bandPos are positions in dxccItems, while modeIndex is the mode number handed to
  // StatusString; the two mode numbers can differ for the same mode.
  std::int16_t modePos = -1, modeIndex = -1, bandPos = -1;
  QString newBandModeProgress;
  QStringList dxccItems, wazItems;
};

// The report of the update's error line.
struct Trace {
  int state = 0;
  QString spotBand, spotMode, adjustedSpotMode;
  int spotBandProgressIndex = 0, spotModeProgressIndex = 0;
};

// The matches of one walk, last to first in the search clone's order, with
// commits between slices so the event loop runs with no write open.
class Walk {
 public:
  // The filter goes on a clone, so the shared recordset keeps its own filter. The first
  // transaction opens here, before the first entry is handed out, and the walk starts at the last
  // match because Previous moves backwards.
  explicit Walk(const QString& where) : where_(where) {
    Jet::Recordset clone = SpotRecordset().Clone();
    clone.SetFilter(where);
    matches_ = clone.OpenRecordset();
    ord_ = OrdinalsOf(matches_);
    slice_.emplace(SpotDatabase());
    elapsed_.start();
    if (!matches_.Eof()) matches_.MoveLast();
  }
  // This is also the normal end of a walk: the last slice is committed here and nowhere else. The
  // edit is cancelled before the commit, and exceptions are held back because one leaving a
  // destructor during unwinding would end the program.
  ~Walk() {
    // On an error the entry under way loses its edit; those stored stay.
    try {
      if (matches_.isOpen() && matches_.editMode() != Jet::EditMode::None) matches_.CancelUpdate();
      if (slice_) slice_->Commit();
    } catch (...) {
    }
  }
  // Bof is the normal end of the backward walk; an empty selection is at its end from the start.
  bool Done() const { return matches_.Bof() || matches_.Eof(); }
  // Must be called with no edit open, so each handler stores its entry before it returns. After 25
  // ms the slice is committed and released before events are pumped, and a new one opens before
  // the move. The time is checked between entries, so one slow entry can overrun it.
  void Previous() {
    if (elapsed_.elapsed() >= 25) {
      slice_->Commit();
      slice_.reset();
      QCoreApplication::processEvents();
      slice_.emplace(SpotDatabase());
      elapsed_.restart();
    }
    matches_.MovePrevious();
  }
  const QString& where() const { return where_; }
  Jet::Recordset& recordset() { return matches_; }
  const FieldOrdinals& ordinals() const { return ord_; }

 private:
  QString where_;
  Jet::Recordset matches_;
  FieldOrdinals ord_{};
  std::optional<Jet::Transaction> slice_;
  QElapsedTimer elapsed_;
};

// One entry of a walk: its fields, the edit mark and the working letters.
struct Entry {
  explicit Entry(const EntryFields& fields) : f(fields) {}
  EntryFields f;
  bool edit = false;
  QString call, band, mode, need;

  // The mark limits Edit to one call per entry, so all the writes of a handler share one edit and
  // one Update. Calling it without a later write still makes the entry count as changed.
  void Enter() {
    if (!edit) f.recordset().Edit();
    edit = true;
  }
  void Write(int field, const QString& value) {
    Enter();
    f.Put(field, value);
  }
  // A status field holding no value is left without one.
  void WriteIfDiffers(int field, const QString& value) {
    const QVariant v = f.Value(field);
    if (!v.isNull() && v.toString() != value) Write(field, value);
  }
  // Changes just the working letters; the handler has to put them into Needed itself.
  void Remove(QChar letter) { need = RemoveNeedLetter(need, QString(letter)); }
  // Need category, store, colours: every stored entry of the update is pushed.
  void Complete(const QString& line) {
    if (!edit) return;
    const std::int16_t category = SpotDatabaseUI::SpotNeed(f.recordset());
    f.Put(Field<"NeedCategory">(), category);
    Store(line, category);
  }
  // The mark is cleared as soon as Update has succeeded, and the colours follow the store. Without
  // a category no colours are pushed.
  void Store(const QString& line, std::optional<std::int16_t> pushed = std::nullopt) {
    f.recordset().Update();
    edit = false;
    if (pushed) PushColours(f, *pushed);
    Debug([&] { return kPrefix + line; });
  }
};

// The handler may return early, provided it has opened no edit. If it throws, the Walk destructor
// drops the entry under way and commits those before it.
template <class Each>
void RunWalk(const QString& where, Trace& trace, int state, Each each) {
  trace.state = state;
  Walk walk(where);
  for (; !walk.Done(); walk.Previous()) {
    Entry e(EntryFields(walk.recordset(), walk.ordinals()));
    e.call = e.f.Text(Field<"Callsign">());
    e.band = e.f.Text(Field<"Band">());
    e.mode = e.f.Text(Field<"Mode">());
    // Skipping with continue still runs Previous, so the walk moves on.
    if (e.call.isEmpty()) {
      Debug([&] { return QStringLiteral("   empty callsign in response to query: ") + where; });
      continue;
    }
    each(e);
  }
}

// --- CQ Marathon -----------------------------------------------------------

struct MarathonFields {
  // Field ordinals of the overall, band and mode status, which lets MarkMarathon serve both the
  // country and the zone.
  int mixed, band, mode;
  QChar letter;
  const char* names[3];
};
const MarathonFields& CountryFields() {
  static const MarathonFields f{Field<"MarCntryProg">(), Field<"MarCntryBandProg">(), Field<"MarCntryModeProg">(),
                                QLatin1Char('M'), {"Country", "Country-Band", "Country-Mode"}};
  return f;
}
const MarathonFields& ZoneFields() {
  static const MarathonFields f{Field<"MarZoneProg">(), Field<"MarZoneBandProg">(), Field<"MarZoneModeProg">(),
                                QLatin1Char('N'), {"zone", "zone-band", "zone-mode"}};
  return f;
}

// Marks the entry's country or zone worked; whether its letter can go.
bool MarkMarathon(Entry& e, const MarathonFields& m, const Command& c) {
  namespace M = MarathonProgressTableDefinitions;
  // Overall, band and mode are treated separately. Say the QSO and the entry share a mode but not
  // a band, and all three fields hold "U": overall and mode become "W", the band stays "U", and
  // with MarBandEn at "Y" the result is false, so the letter stays. The caller removes the letter
  // and stores the entry.
  const double now = Now();
  const std::int16_t qsoBand = M::MarathonBandIndex(c.v[2], now), qsoMode = M::MarathonModeIndex(c.v[3], now);
  const std::int16_t band = M::MarathonBandIndex(e.band, now), mode = M::MarathonModeIndex(e.mode, now);
  bool canGo = true;
  const auto mark = [&](int field, const char* name) {
    e.Write(field, kW);
    Debug([&] { return QStringLiteral("SpotDatabaseModule.UpdateProgress marking Marathon ") + QLatin1String(name) +
          QStringLiteral(" as worked"); });
  };
  // A field without a value is neither marked nor allowed to hold the letter back.
  const auto open = [&](int field) {
    const QVariant v = e.f.Value(field);
    return !v.isNull() && v.toString() != kW;
  };
  if (open(m.mixed)) mark(m.mixed, m.names[0]);
  if (open(m.band)) {
    if (qsoBand == band) mark(m.band, m.names[1]);
    else if (canGo) canGo = e.f.Text(Field<"MarBandEn">()) != kY;
  }
  if (open(m.mode)) {
    if (qsoMode == mode) mark(m.mode, m.names[2]);
    else if (canGo) canGo = e.f.Text(Field<"MarModeEn">()) != kY;
  }
  return canGo;
}

// --- DXCC walk: DXCC, the Marathon country, the leaderboard and WAS ---------

void WASStep(Entry& e, const Command& c) {
  // Works on the letters DXCCEntry has already loaded into e.need, and leaves writing Needed and
  // storing to it.
  const QString& dxcc = c.v[4];
  if (!L::GetWASActive() || !(dxcc == QLatin1String("K") || dxcc == QLatin1String("KH6") || dxcc == QLatin1String("KL7")))
    return;
  namespace W = WASProgressTableDefinitions;
  const bool same = e.call == c.v[1];
  // For WAS the District of Columbia counts as Maryland, so both sides are mapped before they are
  // compared.
  const auto state = [](const QString& s) { return s.toUpper() == QLatin1String("DC") ? QStringLiteral("MD") : s; };
  // Alaska and Hawaii are one state each, so every entry of the entity is the QSO's.
  QString entryState = state(e.f.Text(Field<"Primary">())), qsoState = state(c.v[13]);
  if (dxcc != QLatin1String("K")) entryState = qsoState = dxcc == QLatin1String("KH6") ? QStringLiteral("HI") : QStringLiteral("AK");
  const bool counts = IsWASBand(e.band);
  if (entryState != qsoState) return;
  const bool sought[3] = {e.f.Text(Field<"StateEn">()) == kY, e.f.Text(Field<"StateBandEn">()) == kY,
                          e.f.Text(Field<"StateModeEn">()) == kY};
  // The status text describes the QSO's own band and mode. It may be written to an entry's band or
  // mode field only when the entry falls under the same index; the overall state applies to each
  // entry.
  const bool sameItem[3] = {true, W::WASBandIndex(c.v[2]) == W::WASBandIndex(e.band),
                            W::WASModeIndex(c.v[3]) == W::WASModeIndex(e.mode)};
  const int prog[3] = {Field<"StateProg">(), Field<"StateBandProg">(), Field<"StateModeProg">()};
  const int wb4[3] = {Field<"StateWB4">(), Field<"StateBandWB4">(), Field<"StateModeWB4">()};
  bool needed = false;
  for (int i = 0; i < 3; ++i) {
    const QString status = CellStatus(CharAt(c.v[17], i));
    if (sameItem[i] && e.f.Text(prog[i]) != status) e.Write(prog[i], status);
    bool worked = e.f.Text(wb4[i]) == kY;
    if (status == kW && !worked && sameItem[i] && same) {
      e.Write(wb4[i], kY);
      worked = true;
    }
    // "W" still leaves the state needed from other stations, because a QSO with them might be the
    // one that gets confirmed; it is settled for a station already worked. "F" and "V" settle it
    // for all.
    const bool open = counts && (status == kU || (status == kW && !worked));
    // The QSO says nothing about another band or mode. With the QSO on 20M and the entry on 40M, a
    // "Y" in StateBandEn therefore keeps the letter whatever the status is.
    if (sought[i] && (i == 0 ? open : (!sameItem[i] || open))) needed = true;
  }
  if (needed) {
    Debug([&] { return kPrefix + QStringLiteral("needed for WAS"); });
  } else {
    // Enter is called even when the letter is absent, so Complete stores the entry and pushes its
    // colours either way.
    e.Enter();
    e.Remove(QLatin1Char('S'));
  }
}

void DXCCEntry(Entry& e, const Command& c, Trace& t) {
  t.state = 5;
  t.spotBand = e.band;
  t.spotMode = e.mode;
  const std::int16_t bandIndex = BandDDEProgressIndex(e.band);
  QString adjusted = e.mode == QLatin1String("PSK") ? QStringLiteral("PSK31") : e.mode;
  std::int16_t modeIndex;
  // The mode must be mapped exactly as Prepare maps the QSO's mode, because the two positions are
  // compared further down. A user digital mode takes item 14 directly; modes that count as RTTY
  // share the RTTY item.
  if (UserDigiModeModule::IsUserDigiMode(adjusted, L::GetUserDigiMode1()) && L::DXCCAwardSought(17)) {
    modeIndex = 14;
  } else {
    if (ModeModule::CountsForDXCCRTTY(adjusted)) adjusted = QStringLiteral("RTTY");
    modeIndex = ModeDDEProgressIndex(adjusted);
  }
  t.adjustedSpotMode = adjusted;
  t.spotBandProgressIndex = bandIndex;
  t.spotModeProgressIndex = modeIndex;
  const QString regCode = e.f.Text(Field<"RegCode">());
  Debug([&] { return kPrefix + QStringLiteral("call = ") + e.call + QStringLiteral(", SpotBand = ") + e.band +
        QStringLiteral(", AdjustedSpotMode =  ") + adjusted + QStringLiteral(", RegCode = ") + regCode; });
  t.state = 6;
  // A band or mode without a place in the list ends the handler. Nothing has been edited yet, so
  // the entry stays as it was.
  if (bandIndex < 0 || modeIndex < 0) return;
  t.state = 7;
  const QStringList& items = c.dxccItems;
  const QString newBand = DXCCStatus(items[bandIndex]), newMode = DXCCStatus(items[modeIndex]);
  Debug([&] { return kPrefix + QStringLiteral("BandProgress = ") + items[bandIndex] + QStringLiteral(", NewBandProgress = ") + newBand; });
  Debug([&] { return kPrefix + QStringLiteral("ModeProgress = ") + items[modeIndex] + QStringLiteral(", NewModeProgress = ") + newMode; });
  t.state = 8;
  // The best status in the whole list decides: "V" ends the search, "F" beats "W", and "U" remains
  // only if all items are empty. Items of W, F and an empty one give "F".
  QString newCountry = kU;
  if (newBand == QLatin1String("V") || newMode == QLatin1String("V")) {
    newCountry = QStringLiteral("V");
  } else {
    for (const QString& item : items) {
      if (item == QLatin1String("V")) {
        newCountry = item;
        break;
      }
      if (item == QLatin1String("F")) newCountry = item;
      else if (!item.isEmpty() && newCountry != QLatin1String("F")) newCountry = kW;
    }
  }
  t.state = 9;
  // The "?" matches no status, so a missing country status is filled in, whereas WriteIfDiffers
  // below leaves missing band and mode values alone.
  const QString countryProgress = e.f.TextOr(Field<"CountryProgress">(), QStringLiteral("?"));
  Debug([&] { return kPrefix + QStringLiteral("SpotCountryProgress = ") + countryProgress + QStringLiteral(", NewCountryProgress = ") +
        newCountry; });
  if (countryProgress != newCountry) e.Write(Field<"CountryProgress">(), newCountry);
  t.state = 12;
  e.WriteIfDiffers(Field<"ModeProgress">(), newMode);
  t.state = 15;
  e.WriteIfDiffers(Field<"BandProgress">(), newBand);
  t.state = 171;
  if (Options::Read(OptionKeys::MaintainEntityBandModeFields) && !c.v[19].isEmpty()) {
    const QString bandModeProgress = e.f.TextOr(Field<"BandModeProgress">(), QStringLiteral("?"));
    Debug([&] { return kPrefix + QStringLiteral("SpotBandModeProgress = ") + bandModeProgress + QStringLiteral(", NewBandModeProgress = ") +
          c.newBandModeProgress; });
    // The new text belongs to one band and mode pair, so it goes only to entries at the same two
    // positions.
    if (c.bandPos == bandIndex && c.modePos == modeIndex && bandModeProgress != c.newBandModeProgress)
      e.Write(Field<"BandModeProgress">(), c.newBandModeProgress);
  }

  // The worked fields; a field without a value reads as not "Y".
  bool country, band, mode, bandMode = IsY(e.f.Text(Field<"BandModeWorked">()));
  // Another station's entry keeps the marks it has, since this QSO was not with that station. For
  // the QSO's own station the country is always marked, the band and mode only where they match.
  if (e.call != c.v[1]) {
    country = IsY(e.f.Text(Field<"CountryWorked">()));
    band = IsY(e.f.Text(Field<"BandWorked">()));
    mode = IsY(e.f.Text(Field<"ModeWorked">()));
  } else {
    t.state = 18;
    if (!IsY(e.f.Text(Field<"CountryWorked">()))) e.Write(Field<"CountryWorked">(), kY);
    country = true;
    // Comparing positions makes two modes of one group equal, such as two that both count as RTTY.
    const bool sameMode = modeIndex == c.modePos;
    // Returns whether the item counts as worked after the call, so an older mark survives even
    // when this QSO does not apply to it.
    const auto mark = [&](int field, bool applies) {
      const bool worked = IsY(e.f.Text(field));
      if (worked || !applies) return worked;
      e.Write(field, kY);
      return true;
    };
    band = mark(Field<"BandWorked">(), e.band == c.v[2]);
    mode = mark(Field<"ModeWorked">(), sameMode);
    bandMode = mark(Field<"BandModeWorked">(), e.band == c.v[2] && sameMode);
  }
  t.state = 25;
  e.need = e.f.Text(Field<"Needed">());
  Debug([&] { return kPrefix + QStringLiteral("CountryWorked = ") + TrueFalse(country) + QStringLiteral(", BandWorked = ") +
        TrueFalse(band) + QStringLiteral(", ModeWorked = ") + TrueFalse(mode); });
  Debug([&] { return kPrefix + QStringLiteral("Initial SpotNeeded = ") + e.need; });
  if (c.marathonOn) {
    t.state = 26;
    Debug([&] { return QStringLiteral("SpotDatabaseModule.UpdateProgress checking Marathon Country, UpdatedDXCC = ") + c.v[4] +
          QStringLiteral(", RegCode = ") + regCode; });
    // Entries with a region are left to the walk over DXCC code and region, which marks only those
    // of the QSO's own region.
    if (regCode.isEmpty()) {
      t.state = 27;
      if (MarkMarathon(e, CountryFields(), c)) {
        t.state = 34;
        e.Enter();
        e.Remove(QLatin1Char('M'));
      }
    }
  }
  t.state = 40;
  const bool bandSought = e.f.Text(Field<"BandSought">()) == kY, modeSought = e.f.Text(Field<"ModeSought">()) == kY;
  Debug([&] { return kPrefix + QStringLiteral("BandSought = ") + TrueFalse(bandSought) + QStringLiteral(", ModeSought = ") +
        TrueFalse(modeSought); });
  t.state = 41;
  // "U" is never done, "W" is done only if this station was worked, and "F" or "V" always. With a
  // country status of "W", the letter D can thus go from the QSO's own station while another
  // station's entry keeps it.
  const auto done = [](const QString& status, bool worked) { return status != kU && (status != kW || worked); };
  if (done(newCountry, country) && (!bandSought || done(newBand, band)) && (!modeSought || done(newMode, mode))) {
    if (e.need.contains(QLatin1Char('D'))) {
      Debug([&] { return kPrefix + QStringLiteral("removing D, Modified = ") + TrueFalse(e.edit); });
      t.state = 43;
      e.Enter();
      e.Remove(QLatin1Char('D'));
    }
  } else {
    Debug([&] { return kPrefix + QStringLiteral("needed for DXCC"); });
  }
  // These letters depend only on whether this station was worked on the band, the mode or both;
  // the confirmation status plays no part.
  const auto leaderboard = [&](bool worked, QChar letter, const char* what) {
    if (!worked) {
      Debug([&] { return kPrefix + QStringLiteral("needed for Leaderboard ") + QLatin1String(what); });
    } else if (e.need.contains(letter)) {
      e.Enter();
      e.Remove(letter);
    }
  };
  t.state = 431;
  leaderboard(band, QLatin1Char('J'), "band");
  leaderboard(mode, QLatin1Char('K'), "mode");
  t.state = 44;
  leaderboard(bandMode, QLatin1Char('L'), "band-mode");
  t.state = 4000;
  WASStep(e, c);
  t.state = 4030;
  // Each letter was removed from the working copy alone, so this comparison is what carries the
  // removals into Needed, in alphabetical order.
  if (e.f.Text(Field<"Needed">()) != e.need) {
    Debug([&] { return kPrefix + QStringLiteral("SpotNeeded has changed to ") + e.need; });
    const QString written = AlphabetizeNeed(e.need);
    e.Write(Field<"Needed">(), written);
    Debug([&] { return kPrefix + QStringLiteral("SpotNeeded updated to ") + written; });
  }
  t.state = 47;
  e.Complete(QStringLiteral("spot database entry updated"));
}

// --- Marathon countries with a region -----------------------------------------

void MarathonCountryEntry(Entry& e, const Command& c, Trace& t) {
  // Needed is read afresh here, because the DXCC walk may already have changed it. If the letter
  // has to stay, status fields that were marked are still stored by Complete.
  t.state = 53;
  const bool canGo = MarkMarathon(e, CountryFields(), c);
  t.state = 59;
  e.need = e.f.Text(Field<"Needed">());
  if (canGo) {
    t.state = 60;
    e.Enter();
    e.Remove(QLatin1Char('M'));
    e.f.Put(Field<"Needed">(), AlphabetizeNeed(e.need));
    Debug([&] { return kPrefix + QStringLiteral("SpotNeeded = ") + e.need; });
  }
  t.state = 61;
  e.Complete(QStringLiteral("spot database entry updated for Marathon countries"));
}

// --- CQ zone walk: WAZ and the Marathon zone ----------------------------------

struct WAZCommand {
  std::int16_t qsoBand = 0, qsoMode = 0;
};

void ZoneEntry(Entry& e, const Command& c, const WAZCommand& q, Trace& t) {
  namespace Z = WAZProgressTableDefinitions;
  // Status fields come first, then the worked marks, then the letters N and Z, which rest on both.
  // With WAZ inactive only the Marathon part takes effect.
  t.state = 66;
  const QString adjusted = e.mode == QLatin1String("PSK") ? QStringLiteral("PSK31") : e.mode;
  Debug([&] { return QStringLiteral("SpotDatabaseModule.UpdateProgress: Call = ") + e.call + QStringLiteral(", SpotBand = ") + e.band +
        QStringLiteral(", AdjustedSpotMode =  ") + adjusted + QStringLiteral(" "); });
  const bool active = L::GetWAZActive();
  bool zoneWorked = false, bandWorked = false, modeWorked = false;
  QString newZone, newBand, newMode, bandModeStatus;
  if (active) {
    const double now = Now();
    const std::int16_t bi = Z::WAZBandIndex(e.band, now), mi = Z::WAZModeIndex(e.mode, now);
    // Item 0 is the zone's overall status, and the band and mode indexes count from 1, hence the
    // subtraction below. An index of 0 or less, or one past the list, gives an empty item and so
    // "U".
    const auto item = [&](int i) { return i >= 0 && i < c.wazItems.size() ? c.wazItems[i] : QString(); };
    t.state = 67;
    newMode = CellStatus(item(mi - 1));
    newBand = CellStatus(item(bi - 1));
    newZone = CellStatus(item(0));
    const QString newBandMode = CellStatus(c.v[8]);
    const auto pair = [](const char* label, const QString& raw, const char* label2, const QString& mapped) {
      Debug([&] { return kPrefix + QLatin1String(label) + QStringLiteral(" = ") + raw + QStringLiteral(", ") + QLatin1String(label2) +
            QStringLiteral(" = ") + mapped; });
    };
    pair("WAZBandProgress", item(bi - 1), "NewWAZBandProgress", newBand);
    pair("WAZModeProgress", item(mi - 1), "NewWAZModeProgress", newMode);
    pair("WAZZoneProgress", item(0), "NewWAZZoneProgress", newZone);
    pair("updatedWAZBandModeProgress", c.v[8], "NewWAZBandModeProgress", newBandMode);
    t.state = 69;
    const QString zoneProgress = e.f.TextOr(Field<"CQZProg">(), QStringLiteral("?"));
    Debug([&] { return kPrefix + QStringLiteral("SpotZoneProgress = ") + zoneProgress; });
    if (zoneProgress != newZone) e.Write(Field<"CQZProg">(), newZone);
    t.state = 72;
    e.WriteIfDiffers(Field<"CQZBandProg">(), newBand);
    t.state = 74;
    e.WriteIfDiffers(Field<"CQZModeProg">(), newMode);
    t.state = 76;
    bandModeStatus = e.f.Text(Field<"CQZBandModeProg">());
    // The band-mode status covers just the QSO's own pair. Other entries keep the stored status,
    // and that one is then used to judge the letter.
    const bool sameQSO = e.band == c.v[2] && adjusted == c.v[3];
    if (sameQSO && bandModeStatus != newBandMode) {
      e.Write(Field<"CQZBandModeProg">(), newBandMode);
      bandModeStatus = newBandMode;
    }
    t.state = 79;
    // As in the DXCC walk, another station's entry contributes the marks it already holds and gets
    // no new ones.
    if (e.call != c.v[1]) {
      zoneWorked = IsY(e.f.Text(Field<"CQZWB4">()));
      bandWorked = IsY(e.f.Text(Field<"CQZBandWB4">()));
      modeWorked = IsY(e.f.Text(Field<"CQZModeWB4">()));
    } else {
      const bool zoneW = newZone == kW, pairW = sameQSO && newBandMode == kW;
      t.state = 80;
      if (zoneW) {
        if (!IsY(e.f.TextOr(Field<"CQZWB4">(), QStringLiteral("?")))) e.Write(Field<"CQZWB4">(), kY);
        zoneWorked = true;
      }
      t.state = 83;
      if (zoneW || pairW || newBand == kW) {
        if (!IsY(e.f.Text(Field<"CQZBandWB4">())) && bi == q.qsoBand) e.Write(Field<"CQZBandWB4">(), kY);
        bandWorked = true;
      }
      t.state = 86;
      if (zoneW || pairW || newMode == kW) {
        if (!IsY(e.f.Text(Field<"CQZModeWB4">())) && mi == q.qsoMode) e.Write(Field<"CQZModeWB4">(), kY);
        modeWorked = true;
      }
      t.state = 88;
      // The band-mode mark needs both indexes to agree with the QSO's; a match on the band or the
      // mode alone is not enough.
      if ((zoneW || pairW) && !IsY(e.f.Text(Field<"CQZBandModeWB4">())) && bi == q.qsoBand && mi == q.qsoMode)
        e.Write(Field<"CQZBandModeWB4">(), kY);
    }
  }
  t.state = 100;
  e.need = e.f.Text(Field<"Needed">());
  bool changed = false;
  if (c.marathonOn) {
    Debug([&] { return QStringLiteral("SpotDatabaseModule.UpdateProgress updating Marathon zone ") + c.v[6]; });
    t.state = 101;
    // The edit is opened even when N is absent, so the entry is stored again and its colours are
    // pushed.
    if (MarkMarathon(e, ZoneFields(), c)) {
      t.state = 108;
      e.Enter();
      if (e.need.contains(QLatin1Char('N'))) {
        e.Remove(QLatin1Char('N'));
        changed = true;
        Debug([&] { return QStringLiteral("SpotDatabaseModule.UpdateProgress removed N, SpotNeeded = ") + e.need; });
      }
    }
  }
  if (active) {
    t.state = 109;
    // The reverse of the rule in DXCCEntry: open means unworked, or worked but not with this
    // station. One open item that is sought is enough to keep Z.
    const auto open = [](const QString& s, bool worked) { return s == kU || (s == kW && !worked); };
    const bool needed = (e.f.Text(Field<"CQZEn">()) == kY && open(newZone, zoneWorked)) ||
                        (e.f.Text(Field<"CQZBandEn">()) == kY && open(newBand, bandWorked)) ||
                        (e.f.Text(Field<"CQZModeEn">()) == kY && open(newMode, modeWorked)) ||
                        (e.f.Text(Field<"CQZBandModeEn">()) == kY && open(bandModeStatus, bandWorked && modeWorked));
    if (!needed && e.need.contains(QLatin1Char('Z'))) {
      t.state = 111;
      changed = true;
      e.Enter();
      e.Remove(QLatin1Char('Z'));
    }
  }
  t.state = 112;
  // N and Z may both have gone by now, so Needed is written once for the two.
  if (changed) {
    t.state = 114;
    e.Write(Field<"Needed">(), AlphabetizeNeed(e.need));
    Debug([&] { return kPrefix + QStringLiteral("SpotNeeded = ") + e.need; });
  }
  if (active) {
    t.state = 115;
    Debug([&] { return kPrefix + QStringLiteral("WAZBandWorked = ") + e.f.Text(Field<"CQZBandWB4">()) +
          QStringLiteral(", WAZModeWorked = ") + e.f.Text(Field<"CQZModeWB4">()) + QStringLiteral(", WAZZoneWorked = ") +
          e.f.Text(Field<"CQZWB4">()); });
  }
  t.state = 116;
  if (e.edit) {
    // Same order as Entry::Complete: category, store, then colours.
    const std::int16_t category = SpotDatabaseUI::SpotNeed(e.f.recordset());
    e.f.Put(Field<"NeedCategory">(), category);
    e.f.recordset().Update();
    e.edit = false;
    PushColours(e.f, category);
    Debug([&] { return QStringLiteral("SpotDatabaseWAZModule.UpdateProgress:    spot database entry updated for CQ and Marathon zones"); });
  }
}

// --- IOTA, VUCC, WPX ------------------------------------------------------------

void IOTAEntry(Entry& e, const Command& c, Trace& t) {
  t.state = 203;
  const QString& progress = c.v[15];
  // A text of three characters holds the overall status followed by one status for each of two
  // band categories. With "CWV" and a band of category 2, the overall status becomes "F" and the
  // category status "V". Text of another length is taken as the overall status alone.
  const QString mixedChar = progress.size() == 3 ? CharAt(progress, 0) : progress;
  const std::int16_t category = IOTAProgressTableDefinitions::IOTABandCategory(c.v[2]);
  const QString categoryChar = progress.size() != 3 ? QString() : category == 1 ? CharAt(progress, 1)
                                                               : category == 2 ? CharAt(progress, 2)
                                                                               : QString();
  const bool same = e.call == c.v[1];
  bool removal = true;
  const QString mixed = CellStatus(mixedChar);
  if (mixed == kU) removal = false;
  else if (mixed == kW) removal = same;
  t.state = 204;
  if (e.f.TextOr(Field<"IotaProg">(), QStringLiteral("?")) != mixed) e.Write(Field<"IotaProg">(), mixed);
  t.state = 207;
  if (mixed == kW && e.f.Text(Field<"IotaWB4">()) != kY && same) e.Write(Field<"IotaWB4">(), kY);
  t.state = 2093;
  const QString cat = CellStatus(categoryChar);
  if (cat == kW && !same) removal = false;
  t.state = 2094;
  if (e.f.TextOr(Field<"IotaCatProg">(), QStringLiteral("?")) != cat) e.Write(Field<"IotaCatProg">(), cat);
  t.state = 2096;
  if (cat == kW && e.f.Text(Field<"IotaCatWB4">()) != kY && same) e.Write(Field<"IotaCatWB4">(), kY);
  t.state = 210;
  e.need = e.f.Text(Field<"Needed">());
  // Stays empty unless the letter is removed. An entry with changed status fields alone is then
  // stored with its old category and without pushing colours.
  std::optional<std::int16_t> pushed;
  if (removal) {
    t.state = 211;
    e.Enter();
    e.Remove(QLatin1Char('I'));
    e.f.Put(Field<"Needed">(), AlphabetizeNeed(e.need));
    t.state = 214;
    // Needed has been put by now, so the category is worked out with the new letters in place.
    pushed = SpotDatabaseUI::SpotNeed(e.f.recordset());
    e.f.Put(Field<"NeedCategory">(), *pushed);
    Debug([&] { return QStringLiteral("SpotDatabaseModule.UpdateProgress: SpotNeeded = ") + e.need + QStringLiteral(", NeedCategory = ") +
          QString::number(*pushed); });
  }
  t.state = 216;
  if (e.edit) e.Store(QStringLiteral("spot database entry updated for IOTA"), pushed);
}

void VUCCEntry(Entry& e, const Command& c, Trace& t) {
  namespace V = VUCCProgressTableDefinitions;
  t.state = 303;
  const bool same = e.call == c.v[1];
  const bool sought = e.f.Text(Field<"GridBandEn">()) == kY;
  const QString status = CellStatus(c.v[16]);
  // If the grid is not sought on this band the letter goes whatever the status. If it is sought,
  // "U" keeps it, "W" drops it only for the QSO's own station, and "F" or "V" drops it for all.
  bool removal = true;
  if (status == kU) removal = !sought;
  else if (status == kW) removal = !sought || same;
  t.state = 304;
  if (e.f.TextOr(Field<"GridBandProg">(), QStringLiteral("?")) != status) e.Write(Field<"GridBandProg">(), status);
  t.state = 306;
  if (status == kW && e.f.Text(Field<"GridBandWB4">()) != kY && V::VUCCBandIndex(c.v[2]) == V::VUCCBandIndex(e.band) &&
      same)
    e.Write(Field<"GridBandWB4">(), kY);
  t.state = 310;
  e.need = e.f.Text(Field<"Needed">());
  if (removal) {
    t.state = 311;
    // Opened before the letters are touched, so the entry is stored even if G was not among them.
    e.Enter();
    e.Remove(QLatin1Char('G'));
    e.f.Put(Field<"Needed">(), AlphabetizeNeed(e.need));
    Debug([&] { return kPrefix + QStringLiteral("SpotNeeded = ") + e.need; });
  }
  t.state = 314;
  e.Complete(QStringLiteral("spot database entry updated for VUCC"));
}

void WPXEntry(Entry& e, const Command& c, Trace& t) {
  namespace P = WPXProgressTableDefinitions;
  t.state = 403;
  const bool same = e.call == c.v[1];
  // Jet compares text without regard to case, while this test is exact, so a match that differs in
  // case is left as it is. No edit is open yet.
  if (e.f.Text(Field<"WPX">()) != c.v[14]) return;
  t.state = 405;
  // The three statuses hold for the prefix overall, the QSO's band and the QSO's mode, in that
  // order. Only entries under the same index may take the band or mode status.
  const bool sameItem[3] = {true, P::WPXBandIndex(c.v[2]) == P::WPXBandIndex(e.band),
                            P::FullWPXModeIndex(c.v[3]) == P::FullWPXModeIndex(e.mode)};
  const int prog[3] = {Field<"WPXProg">(), Field<"WPXBandProg">(), Field<"WPXModeProg">()};
  const int wb4[3] = {Field<"WPXWB4">(), Field<"WPXBandWB4">(), Field<"WPXModeWB4">()};
  const int en[3] = {Field<"WPXEn">(), Field<"WPXBandEn">(), Field<"WPXModeEn">()};
  bool needed = false;
  for (int i = 0; i < 3; ++i) {
    const QString status = CellStatus(CharAt(c.v[18], i));
    // Gives 406, 408 and 410 for overall, band and mode, so an error while writing the status
    // shows which one it was.
    t.state = 406 + 2 * i;
    if (sameItem[i]) e.WriteIfDiffers(prog[i], status);
    t.state = 412;
    bool worked = e.f.Text(wb4[i]) == kY;
    if (status == kW && !worked && sameItem[i] && same) {
      e.Write(wb4[i], kY);
      worked = true;
    }
    const bool open = status == kU || (status == kW && !worked);
    // A sought band or mode other than the QSO's keeps the letter, since this status says nothing
    // about it. Otherwise "U" keeps it, and so does "W" with a station not yet worked.
    if (e.f.Text(en[i]) == kY && (!sameItem[i] || open)) needed = true;
  }
  t.state = 420;
  if (needed) {
    Debug([&] { return kPrefix + QStringLiteral("needed for WPX"); });
  } else {
    t.state = 421;
    e.Enter();
    // Read only now because the letters are not needed when the entry keeps its P.
    e.need = e.f.Text(Field<"Needed">());
    e.Remove(QLatin1Char('P'));
    e.f.Put(Field<"Needed">(), AlphabetizeNeed(e.need));
  }
  e.Complete(QStringLiteral("spot database entry updated for WPX"));
}

// --- The command ------------------------------------------------------------------

void Prepare(Command& c) {
  // A missing value 20 leaves the Marathon on; just an explicit "N" turns it off.
  c.marathonOn = L::GetMarathonActive() && c.v[20] != QLatin1String("N");
  c.adjustedMode = c.v[3].toUpper() == QLatin1String("PSK") ? QStringLiteral("PSK31") : c.v[3];
  // The same mapping as in DXCCEntry, but with two results: 14 is the position in the DXCC list
  // and 17 the mode number StatusString is asked for.
  if (UserDigiModeModule::IsUserDigiMode(c.adjustedMode, L::GetUserDigiMode1()) && L::DXCCAwardSought(17)) {
    c.modePos = 14;
    c.modeIndex = 17;
  } else {
    if (ModeModule::CountsForDXCCRTTY(c.adjustedMode)) c.adjustedMode = QStringLiteral("RTTY");
    c.modePos = ModeDDEProgressIndex(c.adjustedMode);
    c.modeIndex = L::ModeProgressIndex(c.adjustedMode);
  }
  c.bandPos = BandDDEProgressIndex(c.v[2]);
  // Left empty while the option is off; DXCCEntry tests the same option before it uses the text.
  if (Options::Read(OptionKeys::MaintainEntityBandModeFields))
    c.newBandModeProgress = StatusString::GetProgress(c.v[19], L::BandProgressIndex(c.v[2]), c.modeIndex);
}

void DebugValues(const Command& c) {
  if (!Common::GetDebug()) return;
  const auto line = [](const QString& s) { Common::WriteErrorLog(s); };
  line(QStringLiteral("   call: ") + c.v[1]);
  line(QStringLiteral("   band: ") + c.v[2]);
  line(QStringLiteral("   mode: ") + c.v[3]);
  line(QStringLiteral("   code: ") + c.v[9]);
  line(QStringLiteral("   reg:  ") + c.v[10]);
  line(QStringLiteral("   DXCC: ") + c.v[4] + QLatin1Char(' ') + c.v[5]);
  line(QStringLiteral("   IOTA: ") + c.v[11] + QLatin1Char(' ') + c.v[15]);
  line(QStringLiteral("   VUCC: ") + c.v[12] + QLatin1Char(' ') + c.v[16]);
  line(QStringLiteral("   WAS : ") + c.v[13] + QLatin1Char(' ') + c.v[17]);
  line(QStringLiteral("   WAZ : ") + c.v[6] + QLatin1Char(' ') + c.v[7] + QLatin1Char(' ') + c.v[8]);
  line(QStringLiteral("   WPX:  ") + c.v[14] + QLatin1Char(' ') + c.v[18]);
}

// Equals("Band", "20M") gives [Band] = '20M'. The value goes through JetTextLiteral, so an
// apostrophe in it cannot end the literal early.
QString Equals(const char* field, const QString& value) {
  return QLatin1Char('[') + QLatin1String(field) + QStringLiteral("] = ") + JetTextLiteral(value);
}

// The grids of the VUCC list, four characters each; empty pieces name no grid.
QStringList VUCCGrids(const QString& list) {
  // "FN31pr, fn31,,EM12" gives FN31 and EM12: the second piece repeats the first apart from case,
  // and the blank ones are passed over. Events can be pumped here because the previous walk has
  // ended and the next has not begun, so no transaction is open.
  QStringList grids;
  for (const QString& piece : (list + QLatin1Char(',')).split(QLatin1Char(','))) {
    const QString grid = piece.trimmed().left(4);
    if (!grid.isEmpty() && !grids.contains(grid, Qt::CaseInsensitive)) grids << grid;
    QCoreApplication::processEvents();
  }
  return grids;
}

void Walks(Command& c, Trace& t) {
  if (!c.v[4].isEmpty()) {
    t.state = 2;
    // Split before the walk starts, so a list that is too long raises its error before an entry is
    // touched.
    c.dxccItems = SplitItems(c.v[5], 15);
    RunWalk(Equals("DXCCPrefix", c.v[4]), t, 3, [&](Entry& e) { DXCCEntry(e, c, t); });
  }
  // Needs the region as well as the code; a QSO without a region is covered by the DXCC walk
  // above.
  if (c.marathonOn && !c.v[10].isEmpty()) {
    const QString where = Equals("DXCCID", c.v[9]) + QStringLiteral(" AND ") + Equals("RegCode", c.v[10]);
    Debug([&] { return QStringLiteral("SpotDatabaseModule.UpdateProgress: CQ country query = ") + where; });
    RunWalk(where, t, 50, [&](Entry& e) { MarathonCountryEntry(e, c, t); });
  }
  if (!c.v[6].isEmpty()) {
    t.state = 62;
    WAZCommand q;
    const double now = Now();
    const QString mode = c.v[3].toUpper() == QLatin1String("PSK") ? QStringLiteral("PSK31") : c.v[3];
    // Grouped modes get the number of their group, so the comparison in ZoneEntry is made with the
    // group and not the single mode.
    q.qsoMode = WAZModule::CountsForWAZRTTY(mode) ? 17
                : WAZModule::CountsForWAZDigital(mode) ? 20
                                                       : WAZProgressTableDefinitions::WAZModeIndex(mode, now);
    q.qsoBand = WAZProgressTableDefinitions::WAZBandIndex(c.v[2], now);
    t.state = 63;
    c.wazItems = SplitItems(c.v[7], 20);
    t.state = 64;
    Debug([&] { return QStringLiteral("SpotDatabaseModule.UpdateProgress: checking WAZ and Marathon for QSOs with ") + c.v[6]; });
    RunWalk(Equals("CQ", c.v[6]), t, 64, [&](Entry& e) { ZoneEntry(e, c, q, t); });
  }
  t.state = 200;
  if (L::GetIOTAActive()) {
    t.state = 201;
    Debug([&] { return QStringLiteral("SpotDatabaseModule.UpdateProgress: checking IOTA for QSOs with ") + c.v[11]; });
    if (!c.v[11].isEmpty()) RunWalk(Equals("IOTA", c.v[11]), t, 202, [&](Entry& e) { IOTAEntry(e, c, t); });
  }
  if (L::GetVUCCActive()) {
    t.state = 301;
    Debug([&] { return QStringLiteral("SpotDatabaseModule.UpdateProgress: checking VUCC for QSOs with ") + c.v[12]; });
    const QStringList grids = c.v[12].isEmpty() ? QStringList() : VUCCGrids(c.v[12]);
    if (!grids.isEmpty()) {
      QStringList any;
      for (const QString& g : grids) any << QStringLiteral("Left([DXGrid], 4) = ") + JetTextLiteral(g);
      // The parentheses are needed because AND binds tighter than OR; without them the band would
      // restrict only the last grid.
      const QString where = QLatin1Char('(') + any.join(QStringLiteral(" OR ")) + QStringLiteral(") AND ") + Equals("Band", c.v[2]);
      RunWalk(where, t, 302, [&](Entry& e) { VUCCEntry(e, c, t); });
    }
  }
  if (L::GetWPXActive()) {
    t.state = 400;
    Debug([&] { return QStringLiteral("SpotDatabaseModule.UpdateProgress: checking WPX for QSOs with ") + c.v[14]; });
    if (!c.v[14].isEmpty()) RunWalk(Equals("WPX", c.v[14]), t, 401, [&](Entry& e) { WPXEntry(e, c, t); });
  }
}

}  // namespace

// An apostrophe is doubled, as Jet expects inside a quoted text: it's becomes 'it''s'. The
// replacement works on a copy, so the caller's text is unchanged.
QString JetTextLiteral(const QString& value) {
  return QLatin1Char('\'') + QString(value).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

void UpdateProgress(const QStringList& values) {
  Command c;
  // Shifts the list by one, so that values[0] becomes v[1]. Fewer than 20 values leave the rest
  // empty, and further ones are ignored.
  for (int i = 0; i < 20 && i < values.size(); ++i) c.v[i + 1] = values[i];
  Trace t;
  // This part runs before the deferral is raised, so its early returns need no CheckTermination.
  try {
    Debug([&] { return QStringLiteral("SpotDatabaseModule.UpdateProgress: Begin"); });
    if (!L::UsingVantrellLog()) {
      Debug([&] { return QStringLiteral("SpotDatabaseModule.UpdateProgress: Not using Vantrell log"); });
      return;
    }
  } catch (...) {
    Common::ReportError(Common::CurrentErrorNumber(), QStringLiteral("SpotDatabaseModule.UpdateProgress, State = 0"));
    return;
  }
  // From here on both the normal end and the error path call CheckTermination, so a shutdown held
  // back during the walks can take place afterwards.
  SpotDatabaseModule::SetDeferTermination(QStringLiteral("SpotDatabaseModule.UpdateProgress"));
  try {
    DebugValues(c);
    Prepare(c);
    // Done once before the walks, so the questions the handlers put to the log are answered from
    // its current state.
    L::RequeryLog();
    t.state = 1;
    // With the database closed the walks are skipped, while the display is still refreshed.
    if (SpotDatabaseOpen()) Walks(c, t);
    t.state = 805;
    UpdateSpotRecordsets(QStringLiteral("SpotDatabaseModule.UpdateProgress"));
    Common::MainWindow().showCurrentRecord();
    SpotDatabaseModule::CheckTermination();
    Debug([&] { return QStringLiteral("SpotDatabaseModule.UpdateProgress: Complete"); });
  } catch (...) {
    // Entries stored before the error stay, because the Walk destructor has committed them by the
    // time this handler runs.
    Common::ReportError(Common::CurrentErrorNumber(),
                        QStringLiteral("SpotDatabaseModule.UpdateProgress, State = ") + QString::number(t.state));
    Common::WriteErrorLog(QStringLiteral("  SpotBand         = ") + t.spotBand);
    Common::WriteErrorLog(QStringLiteral("  SpotBandProgressIndex    = ") + QString::number(t.spotBandProgressIndex));
    Common::WriteErrorLog(QStringLiteral("  SpotMode         = ") + t.spotMode);
    Common::WriteErrorLog(QStringLiteral("  AdjustedSpotMode = ") + t.adjustedSpotMode);
    Common::WriteErrorLog(QStringLiteral("  SpotModeProgressIndex    = ") + QString::number(t.spotModeProgressIndex));
    // Caught separately, so that a failure here does not reach the caller of UpdateProgress.
    try {
      SpotDatabaseModule::CheckTermination();
    } catch (...) {
    }
  }
}

}  // namespace SpotDatabaseModule
