#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <cstdint>
#include <optional>

// The band filter window's state and handlers: one row per filter band (its
// Enable box, start and end time expressions and maximum spotter distance),
// the advanced switches, the sunrise and sunset times that band times may
// refer to, the transceiver-band-only switch and a 16-step history of band
// selections. These values are the band filter; the display filter reads
// them directly. The window's widgets (BandFilterWindow) mirror this object
// and pass the operator's clicks and keys to its handlers.
//
// Setting a check box or a text box runs its change handler as the
// operator's change does (only when the value changes).
class BandFilterUI : public QObject {
  Q_OBJECT

 public:
  static constexpr int kBands = 22;
  static constexpr int kHistorySlots = 16;

  BandFilterUI();

  // --- Controls -----------------------------------------------------------
  QString SpotBandLabel(int band) const;
  bool SpotCheck(int band) const;
  void SetSpotCheck(int band, bool checked);
  QString BandFilterStart(int band) const;
  QString BandFilterEnd(int band) const;
  QString MaxSpotterDist(int band) const;
  void SetBandFilterStart(int band, const QString& text);
  void SetBandFilterEnd(int band, const QString& text);
  void SetMaxSpotterDist(int band, const QString& text);
  // The box's distance as the operator's number is read; nothing when it holds none.
  // Every user of the distance reads it so.
  std::optional<float> MaxSpotterDistance(int band) const;
  // Stores the box's distance as a number is stored; a box holding no number leaves the setting.
  void StoreMaxSpotterDist(int band);
  // Text colour of a start or end box: red marks a time that was refused.
  bool StartRed(int band) const;
  bool EndRed(int band) const;
  void SetStartRed(int band, bool red);
  void SetEndRed(int band, bool red);
  QString MaxSpotterDistToolTip(int band) const;
  void SetMaxSpotterDistToolTip(int band, const QString& tip);

  bool AdvancedEnableCheck() const { return advanced_; }
  bool IgnoreStartEndCheck() const { return ignoreStartEnd_; }
  bool IgnoreMaxOriginCheck() const { return ignoreMaxOrigin_; }
  bool XCVRBandOnlyCheck() const { return xcvrBandOnly_; }
  void SetAdvancedEnableCheck(bool on);
  void SetIgnoreStartEndCheck(bool on);
  void SetIgnoreMaxOriginCheck(bool on);
  void SetXCVRBandOnlyCheck(bool on);
  // Whether the time and distance boxes, their headers and the Ignore frame are enabled.
  bool AdvancedControlsEnabled() const { return advancedControlsEnabled_; }

  QString Sunrise() const { return sunrise_; }
  QString Sunset() const { return sunset_; }
  void SetSunrise(const QString& text);
  void SetSunset(const QString& text);

  QString XcvrFreq() const { return xcvrFreq_; }
  bool XcvrFreqVisible() const { return xcvrFreqVisible_; }
  void SetXcvrFreq(const QString& caption);
  void SetXcvrFreqVisible(bool visible);

  bool PrevBandFilterCmdEnabled() const { return prevEnabled_; }
  bool NextBandFilterCmdEnabled() const { return nextEnabled_; }
  int HistoryPosition() const { return position_; }

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);

  QTimer& SunriseSunsetTimer() { return sunriseSunsetTimer_; }

  // The last warning shown in the band filter warning window.
  QString WarningLine1() const { return warning1_; }
  QString WarningLine2() const { return warning2_; }

  // Tooltips of a row's boxes.
  static QString EnableToolTip(int band);
  static QString StartToolTip(int band);
  static QString EndToolTip(int band);

  // --- Public procedures ------------------------------------------------------
  void UpdateAdvanced();
  void SaveHistory();
  void RestorePreviousHistory();
  void RestoreNextHistory();
  bool IgnoreSpotCheck() const { return ignore_; }
  void SetIgnoreSpotCheck(bool on) { ignore_ = on; }
  // Only the transceiver's band (a band index, 1..21) checked, the band
  // clause built anew and the filter in force applied again, without the
  // boxes' own handling.
  void ShowTransceiverBand(int band);
  void DisplayBandFilterErrorMessage(const QString& line1, const QString& line2);
  // Whether hhmm names a time of day; negative values (no time) pass.
  static bool Valid4DigitTime(std::int16_t time);
  // A time expression as hours times 100 plus minutes; negative for none.
  std::int16_t BandFilterTime(const QString& expression) const;
  void AllBandCmd_Click();
  void NoBandCmd_Click();

  // --- Event handlers -------------------------------------------------------------
  // Runs the load handler the first time; later calls do nothing.
  void Load();
  bool Loaded() const { return loaded_; }
  void Form_Load();
  // unloadMode 0: the operator's close, which only hides the window.
  void Form_QueryUnload(int& cancel, int unloadMode);
  void SpotCheck_Click(int band);
  void SpotCheck_MouseDown(int band);
  // Key filters: keyAscii is set to 0 to discard the key.
  void BandFilterStart_KeyPress(int band, int& keyAscii);
  // A band's times and distance change only while its Enable box is
  // unchecked: while it is checked, warns so and answers true, and the
  // change (a key, a paste, a cut, an undo) is to be undone.
  bool RefuseChangeWhileEnabled(int band);
  void BandFilterEnd_KeyPress(int band, int& keyAscii);
  void MaxSpotterDist_KeyPress(int band, int& keyAscii);
  void BandFilterStart_KeyUp(int band);
  void BandFilterEnd_KeyUp(int band);
  void MaxSpotterDist_KeyUp(int band);
  void Sunrise_DblClick();
  void Sunset_DblClick();
  void Sunrise_KeyPress(int& keyAscii);
  void Sunset_KeyPress(int& keyAscii);
  void Sunrise_Change();
  void Sunset_Change();
  void SunriseSunsetTimer_Timer();
  void AdvancedEnableCheck_Click();
  void IgnoreStartEndCheck_Click();
  void IgnoreMaxOriginCheck_Click();
  void XCVRBandOnlyCheck_Click();
  void XCVRBandOnlyCheck_MouseDown();
  void PrevBandFilterCmd_Click();
  void NextBandFilterCmd_Click();
  void TopBandCmd_Click();
  void LowBandCmd_Click();
  void TriBandCmd_Click();
  void WarcBandCmd_Click();
  void HFBandCmd_Click();
  void VHFBandCmd_Click();
  void UHFBandCmd_Click();
  void MicroBandCmd_Click();

 Q_SIGNALS:
  void changed();
  void warningShown(const QString& line1, const QString& line2);
  void focusRequested(int band);  // -1: the window itself

 private:
  struct Slot {
    std::array<std::int16_t, kBands> bands{};
    std::int16_t xcvr = 0;
    bool valid = false;
  };

  bool checkRowTimes(int band);
  void timeKeyPress(int band, int& keyAscii, bool start);
  void sunKeyPress(int& keyAscii);
  void sunDblClick(bool sunrise);
  void sunChange(bool sunrise);
  bool sunValid(const QString& text, const char* name);
  void groupCmd(const std::initializer_list<int>& bands);
  void allOrNone(bool checked);
  void putBack(const Slot& slot);
  void updateHistoryButtons();
  void saveText(const char* key, int band, const QString& text);

  std::array<bool, kBands> spotCheck_{};
  std::array<QString, kBands> start_, end_, maxDist_, maxDistTip_;
  std::array<bool, kBands> startRed_{}, endRed_{};
  bool advanced_ = false, ignoreStartEnd_ = false, ignoreMaxOrigin_ = false, xcvrBandOnly_ = false;
  bool advancedControlsEnabled_ = true;
  QString sunrise_, sunset_;
  QString xcvrFreq_ = QStringLiteral("Freq");
  bool xcvrFreqVisible_ = false;
  bool visible_ = false;
  bool loaded_ = false;
  bool ignore_ = false, restoring_ = false;
  std::array<Slot, kHistorySlots> history_{};
  int position_ = 0;
  bool prevEnabled_ = false, nextEnabled_ = false;
  QString warning1_, warning2_;
  QTimer sunriseSunsetTimer_;
};
