/*
 * Turns the fields of one spot entry into the texts, colours and visibility of the award tracking
 * window, without touching the window itself. FillAwardTracking runs a Filler, which gives the
 * status cells a neutral look, sets headings and row labels, and then writes the cells from the
 * entry's progress letters; later steps replace what earlier ones set, so their order matters. The
 * result is a map keyed by control name. The click handler hands it to the window, and the timer
 * handler does the same before it reactivates the main window.
 */
#include "mainwindow/AwardTracking.h"

#include "awards/LogDatabaseModule.h"
#include "filters/VUCCGridSources.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/UTC.h"
#include "awards/IOTAProgressTableDefinitions.h"
#include "awards/MarathonProgressTableDefinitions.h"
#include "awards/WASProgressTableDefinitions.h"
#include "awards/WAZProgressTableDefinitions.h"
#include "awards/WPXProgressTableDefinitions.h"
#include "common/MainWindowView.h"
#include "mainwindow/AwardTrackingWindow.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/SpotFieldIndex.h"
#include "reference/BandTables.h"
#include "reference/ModeTables.h"

#include <QStringList>

// Looks a control up without creating it, unlike std::map's own operator[]. An unknown name gives
// one shared Control with every property empty, so callers can test a property without first
// checking that the name exists. A reference to a found control is good only as long as the view
// lives.
const AwardTrackingView::Control& AwardTrackingView::operator[](const QString& name) const {
  static const Control none;
  const auto c = controls.find(name);
  return c == controls.end() ? none : c->second;
}

namespace SpotDatabaseUI {

namespace {

namespace F = SpotFieldIndex;

// Only the band is upper-cased, so the list entries must be written in upper case: "6m" matches
// "6M". Spaces are not trimmed, and an empty band matches nothing.
bool bandIn(const QString& band, std::initializer_list<const char*> bands) {
  const QString b = band.toUpper();
  for (const char* x : bands)
    if (b == QLatin1String(x)) return true;
  return false;
}

// A field that holds only spaces counts as empty, so the headings fall back to their plain form.
bool blank(const QString& text) { return text.trimmed().isEmpty(); }

// Builds the key under which an array element stands in the view: element("WAZStatus", 3) gives
// "WAZStatus(3)". Readers of the view must use exactly this form.
QString element(const char* name, int index) { return QString::fromLatin1(name) + QLatin1Char('(') + QString::number(index) + QLatin1Char(')'); }

struct Cell {
  const char* control;
  int index;
  int status, sought, workedBefore;  // fields; sought -1: always sought, workedBefore -1: none
  // The pane colour slot for a cell whose letter is "U". The DXCC, WAZ and Marathon cells use 5
  // for the overall row and 2 for the narrower ones; IOTA, VUCC, WAS and WPX use 5 throughout.
  int unworkedSlot;
};

class Filler {
 public:
  explicit Filler(const FieldReader& entry) : e_(entry) {}

  AwardTrackingView run();

 private:
  // Creates the control on first use, so even a bare call puts its name into the view. References
  // into a std::map stay valid while others are inserted, which lets callers keep one and go on
  // adding controls.
  AwardTrackingView::Control& c(const QString& name) { return view_.controls[name]; }
  AwardTrackingView::Control& c(const char* name, int index) { return c(element(name, index)); }
  QString f(int field) const { return e_(field); }
  // Read from the display settings at each fill, so a changed colour shows at the next one. As
  // used here, 0 is plain text, 1 worked but unconfirmed, 2 and 5 unworked, 3 the background, 6
  // verified and 7 the tags.
  std::uint32_t slot(int n) const { return DisplaySettings::Instance().GetPaneColor(n); }
  // Both ends are included: show("LeaderStatus", 1, 3, false) hides three cells and does not
  // mention element 0.
  void show(const char* name, int first, int last, bool visible) {
    for (int i = first; i <= last; ++i) c(name, i).visible = visible;
  }
  void heading(const char* name, const QString& caption, bool enabled) {
    auto& h = c(QString::fromLatin1(name));
    h.caption = caption;
    h.enabled = enabled;
  }
  void headings();
  void fill(const Cell& cell, bool marathon = false, bool iota = false, bool vucc = false);
  // Replaces what fill wrote, so it must come after fill for the same cell. Colour and weight are
  // reset too, or an unworked cell would keep its bold highlight next to the new text.
  void notTracked(const char* name, int index) {
    auto& x = c(name, index);
    x.caption = QStringLiteral("not tracked");
    x.foreColor = slot(0);
    x.bold = false;
  }

  // A reference, not a copy: the reader must outlive this object. In FillAwardTracking the Filler
  // is a temporary, so that holds.
  const FieldReader& e_;
  AwardTrackingView view_;
  QString callsign_, band_, mode_;
};

// Needs callsign_, band_ and mode_, which run sets beforehand. For an active award it writes the
// heading and labels from the entry; for an inactive one it disables the heading and hides the
// rows. The status texts are left to fill.
void Filler::headings() {
  // Taken once, so that the WAZ and Marathon mode lookups below work from the same instant.
  const double now = UTC::CurrentTime();
  const QString arrlMode = SpotDatabaseModule::ARRLModeProgressName(SpotDatabaseModule::FullModeProgressIndex(mode_));
  const QString bandStatus = band_ + QStringLiteral(" status");

  heading("DXCCLabel", QStringLiteral("DXCC: ") + f(F::DXCCCountry), true);
  show("DXCCStatusLabel", 0, 2, true);
  c("DXCCStatusLabel", 1).caption = bandStatus;
  c("DXCCStatusLabel", 2).caption = arrlMode + QStringLiteral(" status");

  const QString zone = f(F::CQ);
  if (LogDatabaseModule::GetWAZActive()) {
    heading("WAZLabel", blank(zone) ? QStringLiteral("WAZ zone: ?") : QStringLiteral("WAZ zone: ") + zone, true);
    show("WAZStatus", 0, 3, true);
    show("WAZStatusLabel", 0, 3, true);
    const QString wazMode = WAZProgressTableDefinitions::WAZModeFieldName(WAZProgressTableDefinitions::WAZModeIndex(mode_, now)) + QStringLiteral(" status");
    c("WAZStatusLabel", 1).caption = bandStatus;
    c("WAZStatusLabel", 2).caption = wazMode;
    // wazMode already ends in " status", so nothing more is appended here; the leaderboard label
    // further down adds the word itself because arrlMode lacks it.
    c("WAZStatusLabel", 3).caption = band_ + QLatin1Char('-') + wazMode;
  } else {
    // Only the enabled flag is set. The caption stays empty in the view, so the window keeps its
    // own heading text for an inactive award.
    c(QStringLiteral("WAZLabel")).enabled = false;
    show("WAZStatus", 0, 3, false);
    show("WAZStatusLabel", 0, 3, false);
  }

  if (LogDatabaseModule::GetMarathonActive()) {
    const QString code = MarathonProgressTableDefinitions::GetMarathonCode(f(F::DXCCID), f(F::RegCode));
    // A code with a dash names a separate Marathon country by what follows the first dash, so
    // "a-b" is looked up as "b". Without a dash the DXCC country name serves.
    const qsizetype dash = code.indexOf(QLatin1Char('-'));
    const QString country = dash >= 0 ? MarathonProgressTableDefinitions::GetMarathonCountryName(code.mid(dash + 1)) : f(F::DXCCCountry);
    heading("MarathonCountryLabel", QStringLiteral("Marathon country: ") + country, true);
    heading("MarathonZoneLabel", blank(zone) ? QStringLiteral("Marathon zone: ?") : QStringLiteral("Marathon zone: ") + zone, true);
    const QString marathonMode = MarathonProgressTableDefinitions::CQMarathonModeFieldName(MarathonProgressTableDefinitions::MarathonModeIndex(mode_, now)) + QStringLiteral(" status");
    for (const char* labels : {"MarathonCountryStatusLabel", "MarathonZoneStatusLabel"}) {
      c(labels, 1).caption = bandStatus;
      c(labels, 2).caption = marathonMode;
    }
  } else {
    c(QStringLiteral("MarathonCountryLabel")).enabled = false;
    c(QStringLiteral("MarathonZoneLabel")).enabled = false;
  }
  // Runs whether or not the award is active, so the rows reappear when it is switched on again as
  // well as vanish when it is switched off.
  for (const char* name : {"MarathonCountryStatus", "MarathonZoneStatus", "MarathonCountryStatusLabel", "MarathonZoneStatusLabel"})
    show(name, 0, 2, LogDatabaseModule::GetMarathonActive());

  if (LogDatabaseModule::GetIOTAActive()) {
    const QString island = f(F::IOTA);
    heading("IOTALabel", blank(island) ? QStringLiteral("IOTA") : QStringLiteral("IOTA group: ") + island, true);
    // Without an island group there is no overall status to show, so the cell hides while its
    // label stays.
    c("IOTAStatus", 0).visible = !blank(island);
    c("IOTAStatusLabel", 0).visible = true;
    c("IOTAStatusLabel", 1).caption = IOTAProgressTableDefinitions::IOTABandCategoryName(band_);
    c("IOTAStatusLabel", 1).visible = true;
  } else {
    c(QStringLiteral("IOTALabel")).enabled = false;
    show("IOTAStatus", 0, 1, false);
    show("IOTAStatusLabel", 0, 1, false);
  }

  if (LogDatabaseModule::GetVUCCActive()) {
    const QString grid = f(F::DXGrid);
    // A grid alone is not enough: on 20M, which the VUCC band list lacks, the heading stays plain
    // and the cell is hidden.
    const bool shown = !blank(grid) && BandTrackedForVUCC(band_);
    // Only the first four characters name the grid: "FN42ab" is shown as "FN42".
    heading("VUCCLabel", shown ? QStringLiteral("VUCC grid: ") + grid.left(4) : QStringLiteral("VUCC"), true);
    c("VUCCStatus", 1).visible = shown;
    c("VUCCStatusLabel", 1).visible = true;
    c("VUCCStatusLabel", 1).caption = bandStatus;
  } else {
    c(QStringLiteral("VUCCLabel")).enabled = false;
    c("VUCCStatusLabel", 1).visible = false;
    c("VUCCStatus", 1).visible = false;
  }

  if (LogDatabaseModule::GetWASActive()) {
    const QString prefix = f(F::DXCCPrefix);
    // The state field is used only for these three prefixes, which cover the mainland states,
    // Hawaii and Alaska. For other entities the state is left empty, so their own subdivisions are
    // not shown as a WAS state.
    const bool us = prefix == QLatin1String("K") || prefix == QLatin1String("KH6") || prefix == QLatin1String("KL7");
    const QString state = us ? f(F::Primary) : QString();
    heading("WASLabel", blank(state) ? QStringLiteral("WAS state") : QStringLiteral("WAS state: ") + state, true);
    show("WASStatus", 0, 2, !blank(state));
    show("WASStatusLabel", 0, 2, true);
    c("WASStatusLabel", 1).caption = bandStatus;
    const int wasIndex = WASProgressTableDefinitions::WASModeIndex(mode_);
    QString wasCaption = WASProgressTableDefinitions::WASModeFieldName(std::int16_t(wasIndex)) + QStringLiteral(" status");
    if (mode_ == QLatin1String("RTTY") || mode_ == QLatin1String("FT4") || mode_ == QLatin1String("FT8")) {
      // These three modes have a WAS award of their own, found by this index. When that award is
      // not sought the label names the digital group instead: FT8 with award 24 unsought reads
      // "Digital status".
      const int own = mode_ == QLatin1String("RTTY") ? 21 : mode_ == QLatin1String("FT4") ? 25 : 24;
      if (!LogDatabaseModule::WASModeAwardSought(own)) wasCaption = QStringLiteral("Digital status");
    }
    c("WASStatusLabel", 2).caption = wasCaption;
  } else {
    c(QStringLiteral("WASLabel")).enabled = false;
    show("WASStatus", 0, 2, false);
    show("WASStatusLabel", 0, 2, false);
  }

  if (LogDatabaseModule::GetWPXActive()) {
    const QString wpx = f(F::WPX);
    // Both conditions decide the cells as well as the heading, which is why run needs no "not
    // tracked" text for WPX: on 2M the cells are simply hidden.
    const bool shown = !blank(wpx) && BandTrackedForWPX(band_);
    heading("WPXLabel", shown ? QStringLiteral("WPX prefix: ") + wpx : QStringLiteral("WPX prefix"), true);
    show("WPXStatus", 0, 2, shown);
    show("WPXStatusLabel", 0, 2, true);
    c("WPXStatusLabel", 1).caption = bandStatus;
    c("WPXStatusLabel", 2).caption = WPXProgressTableDefinitions::WPXModeFieldName(WPXProgressTableDefinitions::FullWPXModeIndex(mode_)) + QStringLiteral(" status");
  } else {
    c(QStringLiteral("WPXLabel")).enabled = false;
    show("WPXStatusLabel", 0, 2, false);
    show("WPXStatus", 0, 2, false);
  }

  const QString needed = f(F::Needed);
  // J, K and L mark a leaderboard need for the band, the mode, and band and mode together,
  // matching rows 1, 2 and 3 below.
  const bool j = needed.contains(QLatin1Char('J')), k = needed.contains(QLatin1Char('K')), l = needed.contains(QLatin1Char('L'));
  // On 60M the letters are disregarded and the group is shown as unused. run still writes texts
  // into its cells, but they stay hidden.
  if (band_ == QLatin1String("60M") || (!j && !k && !l)) {
    heading("LeaderLabel", QStringLiteral("Leaderboard"), false);
    show("LeaderStatusLabel", 1, 3, false);
    show("LeaderStatus", 1, 3, false);
  } else {
    heading("LeaderLabel", QStringLiteral("Leaderboard: ") + callsign_, true);
    c("LeaderStatusLabel", 1).caption = bandStatus;
    c("LeaderStatusLabel", 2).caption = arrlMode + QStringLiteral(" status");
    c("LeaderStatusLabel", 3).caption = band_ + QLatin1Char('-') + arrlMode + QStringLiteral(" status");
    const bool letters[] = {j, k, l};
    for (int i = 1; i <= 3; ++i) {
      // The rows count from 1 and the array from 0, hence the shift. A row without its letter is
      // hidden together with its label.
      c("LeaderStatusLabel", i).visible = letters[i - 1];
      c("LeaderStatus", i).visible = letters[i - 1];
    }
  }
}

// Writes one cell: first the status word, then a highlight where the letter calls for one. The
// flags pick exceptions: marathon skips the highlights for worked and verified, iota empties an
// unsought cell that has no island group, and vucc explains an unusable grid source. Several paths
// end without setting a colour, so the neutral look from run must already be in place; a sought
// "F" reads "confirmed, sought" in plain text.
void Filler::fill(const Cell& cell, bool marathon, bool iota, bool vucc) {
  auto& x = c(cell.control, cell.index);
  const QString letter = f(cell.status);
  // Only "Y" counts as sought; an empty field means not sought.
  const bool sought = cell.sought < 0 || f(cell.sought) == QLatin1String("Y");
  x.caption = AwardStatus(letter) + (sought ? QStringLiteral(", sought") : QStringLiteral(", not sought"));
  // Leaves before the highlights, so an unworked item that is not sought reads "not worked, not
  // sought" in plain colours.
  if (!sought) {
    if (iota && blank(f(F::IOTA))) x.caption = QString();
    return;
  }
  if (letter == QLatin1String("U")) {
    x.foreColor = slot(cell.unworkedSlot);
    x.bold = true;
  } else if (letter == QLatin1String("W")) {
    // The Marathon cells have no worked-before field, and there a worked item needs no further
    // attention, so the text stays "worked, sought" without a highlight.
    if (marathon || cell.workedBefore < 0) return;
    // Worked but not yet confirmed: a station not worked before is still useful and gets the
    // highlight, while for one already worked the whole caption is replaced.
    if (f(cell.workedBefore) != QLatin1String("Y")) {
      x.foreColor = slot(1);
      x.bold = true;
    } else {
      x.caption = QStringLiteral("not needed (") + callsign_ + QStringLiteral(" worked before)");
    }
  } else if (letter == QLatin1String("V")) {
    if (!marathon) x.foreColor = slot(6);
  } else if (vucc && letter.isEmpty() && !SpotDatabaseModule::AcceptableVUCCGridSource(f(F::DXGridSource))) {
    // Without this an empty letter would read "unknown, sought"; the caption gives the reason
    // instead.
    x.caption = QStringLiteral("invalid grid source, sought");
  }
}

AwardTrackingView Filler::run() {
  // Read first, because headings, fill and the window caption all build on these three.
  callsign_ = f(F::Callsign);
  band_ = f(F::Band);
  mode_ = f(F::Mode);
  const std::uint32_t back = slot(3);
  for (int i = 0; i <= 9; ++i) c("Background", i).backColor = back;
  c("DXCCStatus", 3).visible = false;
  // The ranges include both ends and do not all start at 0: VUCC has only element 1, and the
  // leaderboard has 1 to 3.
  const std::pair<const char*, std::pair<int, int>> cells[] = {
      {"DXCCStatus", {0, 2}},         {"WAZStatus", {0, 3}}, {"MarathonCountryStatus", {0, 2}}, {"MarathonZoneStatus", {0, 2}},
      {"IOTAStatus", {0, 1}},         {"VUCCStatus", {1, 1}}, {"WASStatus", {0, 2}},           {"WPXStatus", {0, 2}},
      {"LeaderStatus", {1, 3}}};
  // This neutral look has to come before fill, which sets colour and weight only for some letters.
  for (const auto& [name, range] : cells)
    for (int i = range.first; i <= range.second; ++i) {
      auto& x = c(name, i);
      x.backColor = back;
      x.foreColor = slot(0);
      x.bold = false;
    }
  headings();
  view_.windowCaption = QStringLiteral("Realtime Award Tracking for ") + callsign_ + QStringLiteral(" on ") + band_ +
                        QLatin1Char(' ') + mode_;

  // The country cell has no sought field (-1), so it counts as sought for each entry: letter "U"
  // gives "not worked, sought", bold in slot 5.
  fill({"DXCCStatus", 0, F::CountryProgress, -1, F::CountryWorked, 5});
  fill({"DXCCStatus", 1, F::BandProgress, F::BandSought, F::BandWorked, 2});
  fill({"DXCCStatus", 2, F::ModeProgress, F::ModeSought, F::ModeWorked, 2});
  // Two levels: a band that does not count for DXCC voids all three cells, while one that counts
  // but has no band award voids only the band cell.
  if (!SpotDatabaseModule::IsDXCCBand(band_))
    for (int i = 0; i <= 2; ++i) notTracked("DXCCStatus", i);
  else if (!BandTrackedForDXCC(band_))
    notTracked("DXCCStatus", 1);
  // An inactive award is skipped from here on, since headings has hidden its cells.
  if (LogDatabaseModule::GetWAZActive()) {
    fill({"WAZStatus", 0, F::CQZProg, F::CQZEn, F::CQZWB4, 5});
    fill({"WAZStatus", 1, F::CQZBandProg, F::CQZBandEn, F::CQZBandWB4, 2});
    fill({"WAZStatus", 2, F::CQZModeProg, F::CQZModeEn, F::CQZModeWB4, 2});
    fill({"WAZStatus", 3, F::CQZBandModeProg, F::CQZBandModeEn, F::CQZBandModeWB4, 2});
    // Only the band cell is replaced: on 2M it reads "not tracked", while the other three keep
    // their status.
    if (!BandTrackedForWAZ(band_)) notTracked("WAZStatus", 1);
  }
  if (LogDatabaseModule::GetMarathonActive()) {
    // Country and zone cells share their enable fields, one each for overall, band and mode, so
    // both halves are sought or not sought together.
    fill({"MarathonCountryStatus", 0, F::MarCntryProg, F::MarMixedEn, -1, 5}, true);
    fill({"MarathonZoneStatus", 0, F::MarZoneProg, F::MarMixedEn, -1, 5}, true);
    fill({"MarathonCountryStatus", 1, F::MarCntryBandProg, F::MarBandEn, -1, 2}, true);
    fill({"MarathonCountryStatus", 2, F::MarCntryModeProg, F::MarModeEn, -1, 2}, true);
    fill({"MarathonZoneStatus", 1, F::MarZoneBandProg, F::MarBandEn, -1, 2}, true);
    fill({"MarathonZoneStatus", 2, F::MarZoneModeProg, F::MarModeEn, -1, 2}, true);
  }
  if (LogDatabaseModule::GetIOTAActive()) {
    fill({"IOTAStatus", 0, F::IotaProg, F::IotaMixedEn, F::IotaWB4, 5}, false, true);
    fill({"IOTAStatus", 1, F::IotaCatProg, F::IotaCatEn, F::IotaCatWB4, 5}, false, true);
  }
  if (LogDatabaseModule::GetVUCCActive()) fill({"VUCCStatus", 1, F::GridBandProg, F::GridBandEn, F::GridBandWB4, 5}, false, false, true);
  if (LogDatabaseModule::GetWASActive()) {
    fill({"WASStatus", 0, F::StateProg, F::StateEn, F::StateWB4, 5});
    fill({"WASStatus", 1, F::StateBandProg, F::StateBandEn, F::StateBandWB4, 5});
    fill({"WASStatus", 2, F::StateModeProg, F::StateModeEn, F::StateModeWB4, 5});
    // Unlike DXCC there is no band-only case: a band outside WAS voids all three cells.
    if (!SpotDatabaseModule::IsWASBand(band_))
      for (int i = 0; i <= 2; ++i) notTracked("WASStatus", i);
  }
  if (LogDatabaseModule::GetWPXActive()) {
    fill({"WPXStatus", 0, F::WPXProg, F::WPXEn, F::WPXWB4, 5});
    fill({"WPXStatus", 1, F::WPXBandProg, F::WPXBandEn, F::WPXBandWB4, 5});
    fill({"WPXStatus", 2, F::WPXModeProg, F::WPXModeEn, F::WPXModeWB4, 5});
  }

  // The leaderboard has no progress letters; the presence of J, K or L decides. "JL" gives "not
  // worked" in rows 1 and 3 and "not needed" in row 2, which headings has hidden.
  const QString needed = f(F::Needed);
  const char letters[] = {'J', 'K', 'L'};
  for (int i = 1; i <= 3; ++i) {
    auto& x = c("LeaderStatus", i);
    if (needed.contains(QLatin1Char(letters[i - 1]))) {
      x.caption = QStringLiteral("not worked");
      x.foreColor = slot(2);
      x.bold = true;
    } else {
      x.caption = QStringLiteral("not needed");
      x.foreColor = slot(0);
    }
  }
  auto& tags = c(QStringLiteral("SpecialCallsignTags"));
  tags.backColor = back;
  tags.foreColor = slot(7);
  tags.caption = f(F::Tags);
  auto& path = c(QStringLiteral("LogPathname"));
  path.caption = LogDatabaseModule::GetLogPathName();
  path.toolTip = QStringLiteral("pathname of the log that is supplying award progress information");
  c(QStringLiteral("LogLabel")).caption = QStringLiteral("log pathname:");
  return view_;
}

}  // namespace

QString AwardStatus(const QString& letter) {
  return Common::Trap("SpotDatabaseUI.AwardStatus", QString(), [&] {
    const QString l = letter.toUpper();
    if (l == QLatin1String("U")) return QStringLiteral("not worked");
    if (l == QLatin1String("W")) return QStringLiteral("worked");
    if (l == QLatin1String("?") || l.isEmpty()) return QStringLiteral("unknown");
    if (l == QLatin1String("F")) return QStringLiteral("confirmed");
    if (l == QLatin1String("V")) return QStringLiteral("verified");
    return QString();
  });
}

// 60M is missing from this list, so the DXCC band cell reads "not tracked" there.
bool BandTrackedForDXCC(const QString& band) {
  return bandIn(band, {"160M", "80M", "40M", "30M", "20M", "17M", "15M", "12M", "10M", "6M", "2M"});
}
bool BandTrackedForVUCC(const QString& band) { return bandIn(band, {"6M", "2M", "1.25M", "70CM", "33CM", "23CM"}); }
bool BandTrackedForWAZ(const QString& band) {
  return bandIn(band, {"160M", "80M", "40M", "30M", "20M", "17M", "15M", "12M", "10M", "6M"});
}
bool BandTrackedForWAS(const QString& band) {
  return bandIn(band, {"160M", "80M", "40M", "30M", "20M", "17M", "15M", "12M", "10M", "6M", "2M", "1.25M", "70CM"});
}
// Unlike the DXCC, WAZ and WAS lists this one includes 60M, so the WPX cells stay visible on that
// band.
bool BandTrackedForWPX(const QString& band) {
  return bandIn(band, {"160M", "80M", "60M", "40M", "30M", "20M", "17M", "15M", "12M", "10M", "6M"});
}

AwardTrackingView FillAwardTracking(const FieldReader& entry) { return Filler(entry).run(); }

// The view is complete before show is called, so an error while filling leaves the window as it
// was.
void popDisplayAward_Click(const FieldReader& popupEntry) {
  Common::Trap("SpotDatabaseUI.popDisplayAward_Click", [&] { AwardTracking().show(FillAwardTracking(popupEntry)); });
}

// The activation must come after the fill and show, because showing the tracking window can take
// the focus.
void DisplayAwardProgressTimer_Timer(const FieldReader& popupEntry) {
  Common::Trap("SpotDatabaseUI.DisplayAwardProgressTimer_Timer", [&] {
    popDisplayAward_Click(popupEntry);
    Common::MainWindow().activate();
  });
}

}  // namespace SpotDatabaseUI
