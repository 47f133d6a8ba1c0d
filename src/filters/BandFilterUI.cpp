/*
 * Holds the state of the band filter window, one row per band with an enable box, start and end
 * times and a spotter distance, and acts on changes to it. Setters emit changed, and those for
 * check boxes and sun times then run the matching click or change handler, which typically saves a
 * setting, updates the band filter and reports the statistics as stale. While ignore_ is raised
 * most click handlers skip that work, so code that changes many boxes raises it and updates the
 * filter once itself. A small history of box states serves the previous and next commands.
 */
#include "filters/BandFilterUI.h"

#include "common/MainWindowView.h"
#include "common/ErrorLog.h"
#include "common/SuiteLinkView.h"
#include "common/ErrorNumbers.h"
#include "common/NumberText.h"
#include "common/Settings.h"
#include "filters/BandAgeFilterQueue.h"
#include "filters/DisplayFilter.h"
#include "filters/FilterEvents.h"
#include "reference/BandTables.h"

#include <QCoreApplication>

namespace {

// The getters answer a band outside the rows with an empty or false value, and the setters ignore
// it.
bool inRange(int band) { return band >= 0 && band < BandFilterUI::kBands; }

QString app() { return Common::Program().productName; }

// A text read as a 16-bit integer, or nothing.
std::optional<std::int16_t> readInteger(const QString& text) {
  if (text.trimmed().isEmpty()) return std::nullopt;
  return Common::StoredTextToInteger(text);
}

// Integer division truncating toward zero, as the times are computed.
int quotient(int a, int b) { return a / b; }

constexpr int kBackspace = 8;

bool isDigit(int key) { return key >= '0' && key <= '9'; }

const QString kStartTip = QStringLiteral(
    "if this band is enabled, the UTC time at which Spot Database Entries on this band will become visible in the Spot "
    "Database Display");
const QString kEndTip = QStringLiteral(
    "if this band is enabled, the UTC time at which Spot Database Entries on this band will no longer be visible in the "
    "Spot Database Display");
const QString kSunTip = QStringLiteral("; you can reference the current sunrise or sunset time with expressions like SR-30 or SS+60 ");

}  // namespace

BandFilterUI::BandFilterUI() {
  sunriseSunsetTimer_.setSingleShot(true);
  QObject::connect(&sunriseSunsetTimer_, &QTimer::timeout, this, [this] { SunriseSunsetTimer_Timer(); });
  for (QString& tip : maxDistTip_) tip = QStringLiteral("Maximum distance to spotting station (in specified DX units)");
}

QString BandFilterUI::SpotBandLabel(int band) const { return SpotDatabaseModule::BandFilterCaption(band); }
bool BandFilterUI::SpotCheck(int band) const { return inRange(band) && spotCheck_[band]; }
QString BandFilterUI::BandFilterStart(int band) const { return inRange(band) ? start_[band] : QString(); }
QString BandFilterUI::BandFilterEnd(int band) const { return inRange(band) ? end_[band] : QString(); }
QString BandFilterUI::MaxSpotterDist(int band) const { return inRange(band) ? maxDist_[band] : QString(); }
std::optional<float> BandFilterUI::MaxSpotterDistance(int band) const { return Common::LocaleTextToSingle(MaxSpotterDist(band)); }
bool BandFilterUI::StartRed(int band) const { return inRange(band) && startRed_[band]; }
bool BandFilterUI::EndRed(int band) const { return inRange(band) && endRed_[band]; }
QString BandFilterUI::MaxSpotterDistToolTip(int band) const { return inRange(band) ? maxDistTip_[band] : QString(); }

// Runs the click handler on a change from code as well as from the operator. Setting the value a
// box already has does nothing, which also ends any chain of handlers setting each other's boxes.
void BandFilterUI::SetSpotCheck(int band, bool checked) {
  if (!inRange(band) || spotCheck_[band] == checked) return;
  spotCheck_[band] = checked;
  Q_EMIT changed();
  SpotCheck_Click(band);
}

void BandFilterUI::SetBandFilterStart(int band, const QString& text) {
  if (!inRange(band) || start_[band] == text) return;
  start_[band] = text;
  Q_EMIT changed();
}

void BandFilterUI::SetBandFilterEnd(int band, const QString& text) {
  if (!inRange(band) || end_[band] == text) return;
  end_[band] = text;
  Q_EMIT changed();
}

void BandFilterUI::SetMaxSpotterDist(int band, const QString& text) {
  if (!inRange(band) || maxDist_[band] == text) return;
  maxDist_[band] = text;
  Q_EMIT changed();
}

void BandFilterUI::SetStartRed(int band, bool red) {
  if (!inRange(band)) return;
  startRed_[band] = red;
  Q_EMIT changed();
}

void BandFilterUI::SetEndRed(int band, bool red) {
  if (!inRange(band)) return;
  endRed_[band] = red;
  Q_EMIT changed();
}

void BandFilterUI::SetMaxSpotterDistToolTip(int band, const QString& tip) {
  if (!inRange(band)) return;
  maxDistTip_[band] = tip;
  Q_EMIT changed();
}

void BandFilterUI::SetAdvancedEnableCheck(bool on) {
  if (advanced_ == on) return;
  advanced_ = on;
  Q_EMIT changed();
  AdvancedEnableCheck_Click();
}

void BandFilterUI::SetIgnoreStartEndCheck(bool on) {
  if (ignoreStartEnd_ == on) return;
  ignoreStartEnd_ = on;
  Q_EMIT changed();
  IgnoreStartEndCheck_Click();
}

void BandFilterUI::SetIgnoreMaxOriginCheck(bool on) {
  if (ignoreMaxOrigin_ == on) return;
  ignoreMaxOrigin_ = on;
  Q_EMIT changed();
  IgnoreMaxOriginCheck_Click();
}

void BandFilterUI::SetXCVRBandOnlyCheck(bool on) {
  if (xcvrBandOnly_ == on) return;
  xcvrBandOnly_ = on;
  Q_EMIT changed();
  XCVRBandOnlyCheck_Click();
}

void BandFilterUI::SetSunrise(const QString& text) {
  if (sunrise_ == text) return;
  sunrise_ = text;
  Q_EMIT changed();
  Sunrise_Change();
}

void BandFilterUI::SetSunset(const QString& text) {
  if (sunset_ == text) return;
  sunset_ = text;
  Q_EMIT changed();
  Sunset_Change();
}

void BandFilterUI::SetXcvrFreq(const QString& caption) {
  xcvrFreq_ = caption;
  Q_EMIT changed();
}

void BandFilterUI::SetXcvrFreqVisible(bool visible) {
  xcvrFreqVisible_ = visible;
  Q_EMIT changed();
}

void BandFilterUI::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  Q_EMIT changed();
}

QString BandFilterUI::EnableToolTip(int band) {
  if (band == 0) return QStringLiteral("check to show spot database entries whose band is unknown");
  if (band == 2) return QStringLiteral("check to show  80m spot database entries");
  return QStringLiteral("check to show ") + SpotDatabaseModule::BandFilterCaption(band) +
         QStringLiteral(" spot database entries");
}

// Which rows mention sun expressions is a matter of the tips only; BandFilterTime reads them for
// any row.
QString BandFilterUI::StartToolTip(int band) { return band == 1 || band == 19 ? kStartTip + kSunTip : kStartTip; }

QString BandFilterUI::EndToolTip(int band) {
  const bool sun = (band >= 1 && band <= 9) || band == 18 || band == 19 || band == 20;
  return sun ? kEndTip + kSunTip : kEndTip;
}

// ---------------------------------------------------------------------------
// Public procedures

void BandFilterUI::UpdateAdvanced() {
  Common::Trap("BandFilterUI.UpdateAdvanced", [this] {
    advancedControlsEnabled_ = advanced_;
    Q_EMIT changed();
  });
}

// Stores the boxes as they are now, so it has to be called before the change it is meant to undo.
// position_ is the slot the next state goes into.
void BandFilterUI::SaveHistory() {
  Common::Trap("BandFilterUI.SaveHistory", [this] {
    if (restoring_) return;
    // The last slot is kept free for the current state that RestorePreviousHistory stores. With 5
    // slots, say, a save at position 4 drops slot 0, moves the others down, writes slot 3 and ends
    // at position 4 again.
    if (position_ == kHistorySlots - 1) {
      for (int i = 1; i < kHistorySlots; ++i) history_[i - 1] = history_[i];
      position_ = kHistorySlots - 2;
    }
    Slot& s = history_[position_];
    for (int b = 0; b < kBands; ++b) s.bands[b] = spotCheck_[b] ? 1 : 0;
    s.xcvr = xcvrBandOnly_ ? 1 : 0;
    s.valid = true;
    ++position_;
    updateHistoryButtons();
  });
}

// Both flags stay up until the pending events have run: restoring_ keeps SaveHistory from
// recording the restore, and ignore_ keeps SpotCheck_Click from updating the filter for each box.
// The callers update it once afterwards.
void BandFilterUI::putBack(const Slot& slot) {
  restoring_ = true;
  ignore_ = true;
  for (int b = 0; b < kBands; ++b) SetSpotCheck(b, slot.bands[b] != 0);
  SetXCVRBandOnlyCheck(slot.xcvr != 0);
  QCoreApplication::processEvents();
  restoring_ = false;
  ignore_ = false;
}

void BandFilterUI::RestorePreviousHistory() {
  Common::Trap("BandFilterUI.RestorePreviousHistory", [this] {
    if (position_ == 0) return;
    // The current state goes into the slot at position_ first, so that the next command can return
    // to it. At position 2, slot 2 takes the current boxes, slot 1 is put back, and slot 2 is then
    // the next one.
    Slot& s = history_[position_];
    for (int b = 0; b < kBands; ++b) s.bands[b] = spotCheck_[b] ? 1 : 0;
    s.xcvr = xcvrBandOnly_ ? 1 : 0;
    s.valid = true;
    --position_;
    putBack(history_[position_]);
    updateHistoryButtons();
    SpotDatabaseModule::UpdateBandFilter();
  });
}

void BandFilterUI::RestoreNextHistory() {
  Common::Trap("BandFilterUI.RestoreNextHistory", [this] {
    if (position_ < kHistorySlots - 1 && history_[position_ + 1].valid) {
      ++position_;
      putBack(history_[position_]);
    }
    // Runs even when there was no later state to go to; the filter is then just updated again.
    updateHistoryButtons();
    SpotDatabaseModule::UpdateBandFilter();
  });
}

void BandFilterUI::updateHistoryButtons() {
  prevEnabled_ = position_ > 0;
  // The position is tested first because the slot after the last one lies outside the array.
  nextEnabled_ = position_ != kHistorySlots - 1 && history_[position_ + 1].valid;
  Q_EMIT changed();
}

void BandFilterUI::DisplayBandFilterErrorMessage(const QString& line1, const QString& line2) {
  Common::Trap("BandFilterUI.DisplayBandFilterErrorMessage", [&] {
    warning1_ = line1;
    warning2_ = line2;
    Q_EMIT warningShown(line1, line2);
  });
}

// Splits hhmm into hours and minutes: 1275 fails on its 75 minutes and 2400 on its 24 hours. The
// -1 that BandFilterTime gives for an empty box passes, since -1 / 100 is 0 and the rest, -1, is
// not above 59, so a row without times can be enabled.
bool BandFilterUI::Valid4DigitTime(std::int16_t time) {
  const int hours = quotient(time, 100);
  return hours <= 23 && time - 100 * hours <= 59;
}

// Turns a box's text into hhmm. A plain number comes back as it is, without a range check, which
// is left to Valid4DigitTime; SR or SS, alone or with + or - and minutes, is worked out from the
// sunrise or sunset text. Empty or unreadable text gives -1.
std::int16_t BandFilterUI::BandFilterTime(const QString& expression) const {
  return Common::Trap("BandFilterUI.BandFilterTime", std::int16_t(-1), [&]() -> std::int16_t {
    const QString e = expression.trimmed();
    if (e.isEmpty()) return -1;
    std::int16_t result = readInteger(e).value_or(-1);
    if (result >= 0 || e.size() == 1) return result;
    const QString pair = e.left(2).toUpper();
    QString baseText;
    if (pair == QLatin1String("SR"))
      baseText = sunrise_;
    else if (pair == QLatin1String("SS"))
      baseText = sunset_;
    else
      return result;
    // A sun time that is empty or unreadable counts as 0, that is midnight.
    const int base = readInteger(baseText).value_or(0);
    if (base == -1) return result;
    // The sum is done in minutes since midnight, because hhmm does not carry at 60. With sunrise
    // 0615, SR-30 is 375 - 30 = 345 minutes, which the last line turns into 545.
    const int minutes = quotient(base, 100) * 60 + (base - 100 * quotient(base, 100));
    QChar sign = QLatin1Char('+');
    int offset = 0;
    if (e.size() != 2) {
      // The sign must directly follow the two letters: in "SR + 30" the third character is a
      // space, so the expression is not accepted.
      sign = e.at(2);
      const auto o = readInteger(e.mid(3));
      if (!o || *o == -1) return result;
      offset = *o;
    }
    // Passing midnight wraps around the day of 1440 minutes: with sunset 2330, SS+60 is 1410 + 60
    // = 1470, which becomes 30, or 0030. The loops allow for offsets longer than a day.
    int t = 0;
    if (sign == QLatin1Char('+')) {
      t = minutes + offset;
      while (t >= 1440) t -= 1440;
    } else if (sign == QLatin1Char('-')) {
      t = minutes - offset;
      while (t < 0) t += 1440;
    } else {
      return result;
    }
    return std::int16_t(quotient(t, 60) * 100 + (t - 60 * quotient(t, 60)));
  });
}

// The history is saved before the first box changes. With ignore_ raised, SpotCheck_Click does
// nothing for the single boxes, neither checking the row's times nor queueing a band action, and
// one filter update follows for them all.
void BandFilterUI::allOrNone(bool checked) {
  SaveHistory();
  ignore_ = true;
  SetXCVRBandOnlyCheck(false);
  for (int b = 0; b < kBands; ++b) SetSpotCheck(b, checked);
  if (visible_) Q_EMIT focusRequested(-1);
  Q_EMIT SpotDatabaseModule::FilteringEvents().spotStatisticsStale();
  QCoreApplication::processEvents();
  SpotDatabaseModule::UpdateBandFilter();
  ignore_ = false;
}

// Leaves one box checked; a band outside the rows clears them all. Unlike the button commands it
// saves no history and leaves the transceiver-only box alone.
void BandFilterUI::ShowTransceiverBand(int band) {
  ignore_ = true;
  for (int b = 0; b < kBands; ++b) SetSpotCheck(b, b == band);
  SpotDatabaseModule::UpdateBandFilter();
  Q_EMIT SpotDatabaseModule::FilteringEvents().spotStatisticsStale();
  ignore_ = false;
}

void BandFilterUI::AllBandCmd_Click() {
  Common::Trap("BandFilterUI.AllBandCmd_Click", [this] { allOrNone(true); });
}

void BandFilterUI::NoBandCmd_Click() {
  Common::Trap("BandFilterUI.NoBandCmd_Click", [this] { allOrNone(false); });
}

// Works as a toggle for the group: if at least one of its boxes is checked all are cleared,
// otherwise all are checked. With only row 3 of {2, 18, 3} checked, the first click clears it and
// the second checks all three. Other rows keep their state. The rows are read without a range
// check, so the lists must hold valid ones.
void BandFilterUI::groupCmd(const std::initializer_list<int>& bands) {
  SaveHistory();
  ignore_ = true;
  SetXCVRBandOnlyCheck(false);
  bool any = false;
  for (int b : bands) any = any || spotCheck_[b];
  for (int b : bands) SetSpotCheck(b, !any);
  if (visible_) Q_EMIT focusRequested(-1);
  Q_EMIT SpotDatabaseModule::FilteringEvents().spotStatisticsStale();
  QCoreApplication::processEvents();
  SpotDatabaseModule::UpdateBandFilter();
  ignore_ = false;
}

void BandFilterUI::TopBandCmd_Click() {
  Common::Trap("BandFilterUI.TopBandCmd_Click", [this] { groupCmd({1}); });
}
// The rows of a group need not be numbered in sequence: row 18 belongs with 2 and 3.
void BandFilterUI::LowBandCmd_Click() {
  Common::Trap("BandFilterUI.LowBandCmd_Click", [this] { groupCmd({2, 18, 3}); });
}
void BandFilterUI::TriBandCmd_Click() {
  Common::Trap("BandFilterUI.TriBandCmd_Click", [this] { groupCmd({5, 7, 9}); });
}
void BandFilterUI::WarcBandCmd_Click() {
  Common::Trap("BandFilterUI.WarcBandCmd_Click", [this] { groupCmd({4, 6, 8}); });
}
void BandFilterUI::HFBandCmd_Click() {
  Common::Trap("BandFilterUI.HFBandCmd_Click", [this] { groupCmd({19, 1, 2, 18, 3, 4, 5, 6, 7, 8, 9}); });
}
void BandFilterUI::VHFBandCmd_Click() {
  Common::Trap("BandFilterUI.VHFBandCmd_Click", [this] { groupCmd({20, 10, 21, 17, 11, 12}); });
}
void BandFilterUI::UHFBandCmd_Click() {
  Common::Trap("BandFilterUI.UHFBandCmd_Click", [this] { groupCmd({13, 14, 15}); });
}
void BandFilterUI::MicroBandCmd_Click() {
  Common::Trap("BandFilterUI.MicroBandCmd_Click", [this] { groupCmd({16}); });
}

// ---------------------------------------------------------------------------
// Event handlers

void BandFilterUI::Load() {
  if (loaded_) return;
  // Set before Form_Load runs, so a call made during loading does not start it again.
  loaded_ = true;
  Form_Load();
}

void BandFilterUI::Form_Load() {
  Common::Trap("BandFilterUI.Form_Load", [this] {
    sunriseSunsetTimer_.stop();
    // Form_Load does not lower this again, so handlers that test ignore_ skip their filter update
    // until other code lowers it.
    ignore_ = true;
    restoring_ = false;
    for (Slot& s : history_) s.valid = false;
    position_ = 0;
    prevEnabled_ = nextEnabled_ = false;
    Q_EMIT changed();
  });
}

void BandFilterUI::Form_QueryUnload(int& cancel, int unloadMode) {
  Common::Trap("BandFilterUI.Form_QueryUnload", [&] {
    // Only mode 0 is turned into hiding the window, which keeps its state; other modes leave
    // cancel as it came.
    if (unloadMode != 0) return;
    cancel = 1;
    SetVisible(false);
  });
}

// Checks a newly enabled row's times; false (with the box unchecked again)
// when one of them is not a time of day.
bool BandFilterUI::checkRowTimes(int band) {
  const std::int16_t start = BandFilterTime(start_[band]);
  const std::int16_t end = BandFilterTime(end_[band]);
  startRed_[band] = endRed_[band] = false;
  Q_EMIT changed();
  const auto refuse = [&](bool startBox) {
    if (startBox)
      startRed_[band] = true;
    else
      endRed_[band] = true;
    DisplayBandFilterErrorMessage(startBox ? QStringLiteral("specified start time is invalid")
                                           : QStringLiteral("specified stop time is invalid"),
                                  QStringLiteral("specify a time between 0 and 2359"));
    // Unchecking the box would run SpotCheck_Click again; ignore_ makes that nested call return at
    // once.
    ignore_ = true;
    SetSpotCheck(band, false);
    QCoreApplication::processEvents();
    ignore_ = false;
    return false;
  };
  // The start is tested first, so with two invalid times only the start box turns red.
  if (!Valid4DigitTime(start)) return refuse(true);
  if (!Valid4DigitTime(end)) return refuse(false);
  return true;
}

void BandFilterUI::SpotCheck_Click(int band) {
  Common::Trap("BandFilterUI.SpotCheck_Click", [&] {
    if (ignore_) return;
    // The times are checked before anything else, so a refused row leaves the filter and the
    // transceiver-only box as they were.
    if (advanced_ && spotCheck_[band] && !checkRowTimes(band)) return;
    // Choosing a band by hand ends the transceiver-only mode. Its own handler does nothing on
    // being switched off.
    if (spotCheck_[band]) SetXCVRBandOnlyCheck(false);
    SpotDatabaseModule::UpdateBandFilter();
    Q_EMIT focusRequested(band);
    Q_EMIT SpotDatabaseModule::FilteringEvents().spotStatisticsStale();
    // The band's entries are not rewritten here but when the queue's timer fires, so quick clicks
    // on several rows share one drain.
    SpotDatabaseModule::EnqueueBandAgeFilterAction(std::int16_t(band));
  });
}

// Comes before the click changes the box, so the history gets the earlier state.
void BandFilterUI::SpotCheck_MouseDown(int) {
  Common::Trap("BandFilterUI.SpotCheck_MouseDown", [this] {
    if (!ignore_) SaveHistory();
  });
}

// Setting keyAscii to 0 discards the key. What passes is what BandFilterTime can read: digits, S,
// R, the two signs and backspace, with s and r turned into capitals. The red mark goes at the
// first key, even one that is then refused.
void BandFilterUI::timeKeyPress(int band, int& keyAscii, bool start) {
  if (start)
    startRed_[band] = false;
  else
    endRed_[band] = false;
  Q_EMIT changed();
  if (RefuseChangeWhileEnabled(band)) {
    keyAscii = 0;
    return;
  }
  if (keyAscii == 's') keyAscii = 'S';
  if (keyAscii == 'r') keyAscii = 'R';
  if (keyAscii == '-' || keyAscii == '+' || keyAscii == 'S' || keyAscii == 'R' || keyAscii == kBackspace || isDigit(keyAscii))
    return;
  keyAscii = 0;
}

// A row's values may be changed only while its box is unchecked, so that enabling it again runs
// the time check and queues the band action with the new values.
bool BandFilterUI::RefuseChangeWhileEnabled(int band) {
  if (!inRange(band) || !spotCheck_[band]) return false;
  const QString label = SpotBandLabel(band);
  DisplayBandFilterErrorMessage(QStringLiteral("to modify this setting, first uncheck the ") + label + QStringLiteral(" Enable box"),
                                QStringLiteral("after modifying settings, check the ") + label + QStringLiteral(" Enable box"));
  return true;
}

void BandFilterUI::BandFilterStart_KeyPress(int band, int& keyAscii) {
  Common::Trap("BandFilterUI.BandFilterStart_KeyPress", [&] { timeKeyPress(band, keyAscii, true); });
}

void BandFilterUI::BandFilterEnd_KeyPress(int band, int& keyAscii) {
  Common::Trap("BandFilterUI.BandFilterEnd_KeyPress", [&] { timeKeyPress(band, keyAscii, false); });
}

void BandFilterUI::MaxSpotterDist_KeyPress(int band, int& keyAscii) {
  Common::Trap("BandFilterUI.MaxSpotterDist_KeyPress", [&] {
    if (RefuseChangeWhileEnabled(band)) {
      keyAscii = 0;
      return;
    }
    if (keyAscii != kBackspace && !isDigit(keyAscii)) keyAscii = 0;
  });
}

// The row number is appended to the key, so row 3 is stored as "BandFilterStart3".
void BandFilterUI::saveText(const char* key, int band, const QString& text) {
  Common::SaveSetting(app(), QStringLiteral("Spot"), QString::fromLatin1(key) + QString::number(band), text);
}

// Saving waits for the key's release because at the key press the text does not yet hold the new
// character.
void BandFilterUI::BandFilterStart_KeyUp(int band) {
  Common::Trap("BandFilterUI.BandFilterStart_KeyUp", [&] { saveText("BandFilterStart", band, start_[band]); });
}

void BandFilterUI::BandFilterEnd_KeyUp(int band) {
  Common::Trap("BandFilterUI.BandFilterEnd_KeyUp", [&] { saveText("BandFilterEnd", band, end_[band]); });
}

void BandFilterUI::MaxSpotterDist_KeyUp(int band) {
  Common::Trap("BandFilterUI.MaxSpotterDist_KeyUp", [&] { StoreMaxSpotterDist(band); });
}

// The box shows the distance in the locale's form; the setting keeps it with ".".
void BandFilterUI::StoreMaxSpotterDist(int band) {
  if (!inRange(band)) return;
  // Text that has no stored form is not saved, and the earlier setting remains.
  if (const std::optional<QString> stored = Common::StoredFormOfTyped(maxDist_[band])) saveText("MaxSpotterDist", band, *stored);
}

// The sun times can be typed only while start and end times are being ignored, so a half-typed
// time never moves a band's window.
void BandFilterUI::sunKeyPress(int& keyAscii) {
  if (ignoreStartEnd_) {
    if (keyAscii != kBackspace && !isDigit(keyAscii)) keyAscii = 0;
    return;
  }
  DisplayBandFilterErrorMessage(QStringLiteral("to modify this setting, first check the 'Ignore Start && End times' box"),
                                QStringLiteral("after modifying settings, uncheck the 'Ignore Start && End times' box"));
  keyAscii = 0;
}

void BandFilterUI::Sunrise_KeyPress(int& keyAscii) {
  Common::Trap("BandFilterUI.Sunrise_KeyPress", [&] { sunKeyPress(keyAscii); });
}

void BandFilterUI::Sunset_KeyPress(int& keyAscii) {
  Common::Trap("BandFilterUI.Sunset_KeyPress", [&] { sunKeyPress(keyAscii); });
}

void BandFilterUI::sunDblClick(bool sunrise) {
  if (!ignoreStartEnd_) {
    // Borrows the refusal message of sunKeyPress; there is no real key, so the result is thrown
    // away.
    int discarded = 0;
    sunKeyPress(discarded);
    return;
  }
  if (!Common::SuiteLink().serverConnected(3)) return;
  QCoreApplication::processEvents();
  if (sunrise)
    SetSunrise(Common::SuiteLink().sunrise());
  else
    SetSunset(Common::SuiteLink().sunset());
}

void BandFilterUI::Sunrise_DblClick() {
  Common::Trap("BandFilterUI.Sunrise_DblClick", [this] { sunDblClick(true); });
}

void BandFilterUI::Sunset_DblClick() {
  Common::Trap("BandFilterUI.Sunset_DblClick", [this] { sunDblClick(false); });
}

void BandFilterUI::sunChange(bool sunrise) {
  Common::SaveSetting(app(), QStringLiteral("Spot"), sunrise ? QStringLiteral("BandFilterSunrise") : QStringLiteral("BandFilterSunset"),
                      sunrise ? sunrise_ : sunset_);
  // Each change restarts the 2 seconds, so the filter is updated once after the last one. While
  // start and end times are ignored, the sun times have no effect on it and no update is needed.
  if (!ignoreStartEnd_) sunriseSunsetTimer_.start(2000);
}

void BandFilterUI::Sunrise_Change() {
  Common::Trap("BandFilterUI.Sunrise_Change", [this] { sunChange(true); });
}

void BandFilterUI::Sunset_Change() {
  Common::Trap("BandFilterUI.Sunset_Change", [this] { sunChange(false); });
}

void BandFilterUI::SunriseSunsetTimer_Timer() {
  Common::Trap("BandFilterUI.SunriseSunsetTimer_Timer", [this] {
    sunriseSunsetTimer_.stop();
    SpotDatabaseModule::UpdateBandFilter();
    Q_EMIT SpotDatabaseModule::FilteringEvents().spotStatisticsStale();
  });
}

// A failure switches the ignore box on, which runs IgnoreStartEndCheck_Click a second time inside
// the first. That inner call skips the sun checks and does the filter update, so the outer one
// just returns. A sunrise of 2460, with 24 hours, takes this way.
bool BandFilterUI::sunValid(const QString& text, const char* name) {
  const std::int16_t t = readInteger(text).value_or(-1);
  if (Valid4DigitTime(t)) return true;
  const QString n = QString::fromLatin1(name);
  DisplayBandFilterErrorMessage(QStringLiteral("specified ") + n + QStringLiteral(" time ") + text + QStringLiteral(" is invalid"),
                                QStringLiteral("specify a ") + n + QStringLiteral(" time between 0 and 2359"));
  SetIgnoreStartEndCheck(true);
  return false;
}

void BandFilterUI::AdvancedEnableCheck_Click() {
  Common::Trap("BandFilterUI.AdvancedEnableCheck_Click", [this] {
    Common::SaveSetting(app(), QStringLiteral("Spot"), QStringLiteral("AdvancedEnable"),
                        advanced_ ? QStringLiteral("1") : QStringLiteral("0"));
    // Saving the setting and enabling the controls happen even while ignore_ is raised; only the
    // filter update is held back.
    UpdateAdvanced();
    if (ignore_) return;
    SpotDatabaseModule::UpdateBandFilter();
    Q_EMIT SpotDatabaseModule::FilteringEvents().spotStatisticsStale();
  });
}

void BandFilterUI::IgnoreStartEndCheck_Click() {
  Common::Trap("BandFilterUI.IgnoreStartEndCheck_Click", [this] {
    // The update made below takes the place of one still waiting on the timer.
    sunriseSunsetTimer_.stop();
    if (!ignoreStartEnd_) {
      if (!sunValid(sunrise_, "sunrise")) return;
      if (!sunValid(sunset_, "sunset")) return;
    }
    if (ignore_) return;
    SpotDatabaseModule::UpdateBandFilter();
    Q_EMIT SpotDatabaseModule::FilteringEvents().spotStatisticsStale();
  });
}

void BandFilterUI::IgnoreMaxOriginCheck_Click() {
  Common::Trap("BandFilterUI.IgnoreMaxOriginCheck_Click", [this] {
    if (ignore_) return;
    SpotDatabaseModule::UpdateBandFilter();
    Q_EMIT SpotDatabaseModule::FilteringEvents().spotStatisticsStale();
  });
}

// Does not test ignore_, so putting back a history state that has this box checked also asks the
// main window for the frequency again. The band index is invalidated first, before newXcvrFreq
// runs.
void BandFilterUI::XCVRBandOnlyCheck_Click() {
  Common::Trap("BandFilterUI.XCVRBandOnlyCheck_Click", [this] {
    if (!xcvrBandOnly_) return;
    Common::MainWindow().invalidateLastBandIndex();
    Common::MainWindow().newXcvrFreq();
  });
}

void BandFilterUI::XCVRBandOnlyCheck_MouseDown() {
  Common::Trap("BandFilterUI.XCVRBandOnlyCheck_MouseDown", [this] { SaveHistory(); });
}

void BandFilterUI::PrevBandFilterCmd_Click() { RestorePreviousHistory(); }
void BandFilterUI::NextBandFilterCmd_Click() { RestoreNextHistory(); }
