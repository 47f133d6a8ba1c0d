/*
 * Gives a pending spot entry its worked-before, progress and need fields when there is no log to
 * consult. RecordAwardFieldsWithoutLog is the way in: it runs NoLogOpen on the context's entry,
 * then sets the context's need letters and its unworked and unconfirmed flags. NoLogOpen first
 * writes the worked-before marks, then goes award by award, writing progress and, while seeking,
 * collecting need letters. Awards that are not active keep their fields untouched.
 */
#include "awards/LogDatabaseModule.h"
#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "recording/SpotRecording.h"
#include "recording/SpotRecordingContext.h"

#include <initializer_list>

// The award fields of a new entry while no log is open: fixed values, and
// with "Seek everything" every active award counts as unworked.
namespace SpotDatabaseModule {
namespace {

namespace L = LogDatabaseModule;

void Fill(PendingEntry& e, std::initializer_list<int> fields, const QString& text) {
  for (int f : fields) e.SetText(f, text);
}

// The initializers query the log module on construction, so one instance is a snapshot and both
// passes over the awards see the same answers.
struct Active {
  bool waz = L::GetWAZActive();
  bool marathon = L::GetMarathonActive();
  bool iota = L::GetIOTAActive();
  bool vucc = L::GetVUCCActive();
  bool was = L::GetWASActive();
  bool wpx = L::GetWPXActive();
};

// Writes the fields and returns the need letters as collected; "" when
// "Seek everything" is off or a write fails.
QString NoLogOpen(SpotRecordingContext& c) {
  // Both lambdas capture this by reference, so a label built after a failure shows the last step
  // reached, such as 132 when seeking and 133 when not.
  int step = 0;
  return Common::Trap([&] { return QStringLiteral("SpotDatabaseModule.NoLogOpen, State = ") + QString::number(step); },
                      QString(), [&]() -> QString {
    PendingEntry& e = c.entry;
    const QString q = QStringLiteral("?"), u = QStringLiteral("U"), y = QStringLiteral("Y"), n = QStringLiteral("N");
    Fill(e, {Field<"BandWorked">(), Field<"ModeWorked">(), Field<"BandModeWorked">(), Field<"CountryWorked">()}, q);
    step = 1;
    const Active a;
    if (a.waz) Fill(e, {Field<"CQZWB4">(), Field<"CQZBandWB4">(), Field<"CQZModeWB4">()}, q);
    if (a.iota) Fill(e, {Field<"IotaWB4">(), Field<"IotaCatWB4">()}, q);
    if (a.vucc) Fill(e, {Field<"GridBandWB4">()}, q);
    if (a.was) Fill(e, {Field<"StateWB4">(), Field<"StateBandWB4">(), Field<"StateModeWB4">()}, q);
    if (a.wpx) Fill(e, {Field<"WPXWB4">(), Field<"WPXBandWB4">(), Field<"WPXModeWB4">()}, q);
    step = 3;
    const bool seek = Options::Read(OptionKeys::SeekEverything);
    // The two values go together: "U" with "Y" when seeking, "?" with "N" otherwise.
    const QString status = seek ? u : q;
    const QString sought = seek ? y : n;
    step = seek ? 132 : 133;
    if (seek && c.debug) Common::WriteErrorLog(QStringLiteral("SpotDatabaseModule.NoLogOpen: SeekEverything = true"));
    QString letters;
    Fill(e, {Field<"CountryProgress">(), Field<"BandProgress">(), Field<"ModeProgress">()}, status);
    // Whatever "Maintain DXCC entity-band-mode fields" says: the pair is as
    // unknown as the rest.
    if (seek) e.SetText(Field<"BandModeProgress">(), u);
    Fill(e, {Field<"BandSought">(), Field<"ModeSought">()}, sought);
    // The entity letter depends on no award flag, so a seeking run collects at least "D".
    if (seek) letters += QLatin1Char('D');
    if (a.waz) {
      Fill(e, {Field<"CQZProg">(), Field<"CQZBandProg">(), Field<"CQZModeProg">(), Field<"CQZBandModeProg">()}, status);
      Fill(e, {Field<"CQZBandEn">(), Field<"CQZModeEn">(), Field<"CQZBandModeEn">()}, sought);
      if (seek) letters += QLatin1Char('Z');
    }
    if (a.marathon) {
      Fill(e, {Field<"MarCntryProg">(), Field<"MarCntryBandProg">(), Field<"MarCntryModeProg">(), Field<"MarZoneProg">(),
               Field<"MarZoneBandProg">(), Field<"MarZoneModeProg">()},
           status);
      Fill(e, {Field<"MarMixedEn">(), Field<"MarBandEn">(), Field<"MarModeEn">()}, sought);
      if (seek) letters += QStringLiteral("MN");
    }
    if (a.iota) {
      Fill(e, {Field<"IotaProg">(), Field<"IotaCatProg">()}, status);
      if (seek) letters += QLatin1Char('I');
    }
    // The enable field is written only when not seeking; a seeking run leaves it as the entry
    // holds it. WPX below works the same way.
    if (a.vucc) {
      e.SetText(Field<"GridBandProg">(), status);
      if (seek) letters += QLatin1Char('G');
      else e.SetText(Field<"GridBandEn">(), n);
    }
    if (a.was) {
      if (!seek) {
        Fill(e, {Field<"StateProg">(), Field<"StateBandProg">(), Field<"StateModeProg">()}, q);
        Fill(e, {Field<"StateEn">(), Field<"StateBandEn">(), Field<"StateModeEn">()}, n);
      } else {
        // The entry's DXCCPrefix must be filled in before this runs. While seeking, only the three
        // United States prefixes count for states; with "VE", for example, the state progress
        // fields stay as they were and no "S" is added.
        const QString prefix = e.Text(Field<"DXCCPrefix">());
        if (prefix == QLatin1String("K") || prefix == QLatin1String("KH6") || prefix == QLatin1String("KL7")) {
          Fill(e, {Field<"StateProg">(), Field<"StateBandProg">(), Field<"StateModeProg">()}, u);
          letters += QLatin1Char('S');
        }
      }
    }
    if (a.wpx) {
      Fill(e, {Field<"WPXProg">(), Field<"WPXBandProg">(), Field<"WPXModeProg">()}, status);
      if (seek) letters += QLatin1Char('P');
      else Fill(e, {Field<"WPXEn">(), Field<"WPXBandEn">(), Field<"WPXModeEn">()}, n);
    }
    // Seeking with only WAZ and VUCC active collects "DZG"; the entry stores the alphabetized
    // form, while the caller receives the collected order.
    e.SetText(kNeededField, AlphabetizeNeed(letters));
    return letters;
  });
}

}  // namespace

void RecordAwardFieldsWithoutLog(SpotRecordingContext& c) {
  if (c.debug) Common::DebugLog(QStringLiteral("SpotDatabaseModule.AppendSpot: no log open"));
  c.spotNeeded = NoLogOpen(c);
  // Read from the option rather than from the letters, so it stays true when seeking even if
  // NoLogOpen failed and returned an empty string.
  c.unworked = Options::Read(OptionKeys::SeekEverything);
  c.unconfirmed = false;
}

}  // namespace SpotDatabaseModule
