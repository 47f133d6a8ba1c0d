/*
 * Builds an SQL condition and a caption for each quick filter and hands the pair to FilterDisplay.
 * Typed text passes through JetSql::QuoteText before it joins a condition, while the need filters
 * are put together from fixed fragments. NeedFilterMode picks between unworked and unconfirmed
 * fragments, and the log's active awards decide which of them are joined. GetNeedSQL and
 * GetNeedDescription must follow the same award tests, so that the caption tells what the
 * condition selects. The callsign, DXCC and tag filters also store their text in one shared
 * string; the frequency and need filters leave it alone.
 */
#include "filters/QuickFilters.h"

#include "awards/LogDatabaseModule.h"
#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/LocaleInfo.h"
#include "common/NumberText.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "filters/DisplayFilter.h"
#include "filters/FilterWindows.h"
#include "platform/JetSql.h"
#include "reference/DXCCDatabaseModule.h"
#include "reference/EntityOverrides.h"

#include <QLocale>

namespace SpotDatabaseModule {

namespace {

// A function-local static is built on first use, so static initialisation in another file cannot
// reach it too early. Getter, setter and filters share this one string.
QString& quickFilterText() {
  static QString text;
  return text;
}

// Mode 0 picks the unworked fragments; any other stored value picks the unconfirmed ones.
bool needFilterUnworked() { return Options::Read(OptionKeys::NeedFilterMode) == 0; }

// In SQL, and binds tighter than or, so the outer parentheses are needed for the 60M exclusion to
// reach all three alternatives. Without them it would guard CountryProgress alone.
const char* const kDXCCUnworked =
    "(((BandSought='Y')and(BandProgress='U'))or((ModeSought='Y')and(ModeProgress='U'))or(CountryProgress='U')) and "
    "(Band<>'60M')";
// Adds rows with progress 'W' whose matching Worked field is not 'Y'. With BandSought 'Y' and
// BandProgress 'W', a BandWorked of 'N' matches and 'Y' does not; a Null fails the <> test as
// well.
const char* const kDXCCUnconfirmed =
    "(((BandSought='Y')and(BandProgress='U'))or((BandSought='Y')and(BandProgress='W')and(BandWorked<>'Y'))or(("
    "ModeSought='Y')and(ModeProgress='U'))or((ModeSought='Y')and(ModeProgress='W')and(ModeWorked<>'Y'))or("
    "CountryProgress='U')or((CountryProgress='W')and(CountryWorked<>'Y')))and (Band<>'60M')";
// No outer parentheses are needed here: the alternatives are joined by or, and GetNeedSQL appends
// them with or too.
const char* const kWAZUnworked =
    "((CQZBandEn='Y')and(CQZBandProg='U'))or((CQZModeEn='Y')and(CQZModeProg='U'))or((CQZen='Y')and(CQZProg='U'))or(("
    "CQZBandModeEn='Y')and(CQZBandModeProg='U'))";
const char* const kWAZUnconfirmed =
    "((CQZBandEn='Y')and(CQZBandProg='U'))or((CQZBandEn='Y')and(CQZBandProg='W')and(CQZBandWB4<>'Y'))or(("
    "CQZModeEn='Y')and(CQZModeProg='U'))or((CQZModeEn='Y')and(CQZModeProg='W')and(CQZModeWB4<>'Y'))or((CQZen='Y')"
    "and(CQZProg='U'))or((CQZen='Y')and(CQZProg='W')and(CQZWB4<>'Y'))or((CQZBandModeEn='Y')and(CQZBandModeProg='U'))"
    "or((CQZBandModeEn='Y')and(CQZBandModeWB4<>'Y')and(CQZBandModeProg='W'))";
// There is no unconfirmed twin: GetNeedSQL adds this text in both modes, so progress 'U' is what
// counts either way.
const char* const kMarathon =
    "((MarBandEn='Y')and(MarCntryBandProg='U'))or((MarModeEn='Y')and(MarCntryModeProg='U'))or((MarMixedEn='Y')and("
    "MarCntryProg='U'))or((MarBandEn='Y')and(MarZoneBandProg='U'))or((MarModeEn='Y')and(MarZoneModeProg='U'))or(("
    "MarMixedEn='Y')and(MarZoneProg='U'))";
const char* const kIOTAUnworked = "((IOTAMixedEn='Y')and(IotaProg='U'))or((IOTACatEn='Y')and(IotaCatProg='U'))";
const char* const kIOTAUnconfirmed =
    "((IOTAMixedEn='Y')and(IotaProg='U'))or((IOTAMixedEn='Y')and(IotaProg='W')and(IotaWB4<>'Y'))or((IOTACatEn='Y')"
    "and(IotaCatProg='U'))or((IOTACatEn='Y')and(IotaCatProg='W')and(IotaCatWB4<>'Y'))";
const char* const kVUCCUnworked = "((GridBandEn='Y')and(GridBandProg='U'))";
const char* const kVUCCUnconfirmed =
    "((GridBandEn='Y')and(GridBandProg='U'))or((GridBandEn='Y')and(GridBandProg='W')and(GridBandWB4<>'Y'))";
// Like the DXCC fragments, this one wraps its alternatives so that the 60M exclusion covers them
// together.
const char* const kWASUnworked =
    "(((StateBandEn='Y')and(StateBandProg='U'))or((StateModeEn='Y')and(StateModeProg='U'))or((StateProg='U')and("
    "StateEn='Y')))and (Band<>'60M')";
const char* const kWASUnconfirmed =
    "(((StateBandEn='Y')and(StateBandProg='U'))or((StateBandEn='Y')and(StateBandProg='W')and(StateBandWB4<>'Y'))or(("
    "StateModeEn='Y')and(StateModeProg='U'))or((StateModeEn='Y')and(StateModeProg='W')and(StateModeWB4<>'Y'))or(("
    "StateEn='Y')and(StateProg='U'))or((StateEn='Y')and(StateProg='W')and(StateWB4<>'Y')))and (Band<>'60M')";
const char* const kWPXUnworked =
    "((WPXBandEn='Y')and(WPXBandProg='U'))or((WPXModeEn='Y')and(WPXModeProg='U'))or((WPXProg='U')and(WPXEn='Y'))";
const char* const kWPXUnconfirmed =
    "((WPXBandEn='Y')and(WPXBandProg='U'))or((WPXBandEn='Y')and(WPXBandProg='W')and(WPXBandWB4<>'Y'))or(("
    "WPXModeEn='Y')and(WPXModeProg='U'))or((WPXModeEn='Y')and(WPXModeProg='W')and(WPXModeWB4<>'Y'))or((WPXEn='Y')"
    "and(WPXProg='U'))or((WPXEn='Y')and(WPXProg='W')and(WPXWB4<>'Y'))";

// Shared by GetNeedSQL and GetNeedDescription, so condition and caption agree on whether Marathon
// takes part.
bool marathonCounts() {
  return FilterWindows::Panel().MarathonNeedFilterCheck() && LogDatabaseModule::GetMarathonActive();
}

// A bound written in the shortest general form with a full stop.
QString bound(double value) {
  // A decimal comma, as in 14022,5, would split the number in SQL, hence the conversion from the
  // locale's form.
  return LocaleInfo::ConvertStandardNumericString(Common::LocaleNumberText(value));
}

}  // namespace

QString GetQuickFilterText() { return quickFilterText(); }
void SetQuickFilterText(const QString& text) { quickFilterText() = text; }

void FilterCall(const QString& text) {
  Common::Trap("SpotDatabaseModule.FilterCall", [&] {
    quickFilterText() = text;
    // The text serves as a LIKE pattern as typed, so wildcards in it work; capitals are applied to
    // the caption alone.
    FilterDisplay(QStringLiteral("Callsign LIKE ") + JetSql::QuoteText(text), QStringLiteral("Call=") + text.toUpper(),
                  false, true, false);
  });
}

void FilterFreq(double kHz, bool clearBandspread) {
  Common::Trap("SpotDatabaseModule.FilterFreq", [&] {
    const QString rangeText = Options::Read(OptionKeys::FreqFilterRange);
    // These limits stand when the stored range is not a number. With a range of 2.5, 14025 gives
    // 14022.5 and 14027.5.
    double low = kHz - 5, high = kHz + 5;
    if (const auto r = Common::StoredTextToSingle(rangeText)) {
      low = kHz - double(*r);
      high = kHz + double(*r);
    }
    // Both comparisons are strict, so a spot exactly on a limit is left out.
    const QString condition = QStringLiteral("(Frequency > ") + bound(low) + QStringLiteral(") AND (Frequency < ") +
                              bound(high) + QLatin1Char(')');
    // Qt's C locale leaves out group separators by default; resetting the number options brings
    // them back, so 14025 is written 14,025.0 before it is turned into the locale's form.
    QLocale standard = QLocale::c();
    standard.setNumberOptions(QLocale::DefaultNumberOptions);
    // The range is stored with a full stop; the operator reads it, as the frequency, in the locale's form.
    const QString shownRange = Common::PlainDecimal(QStringView(rangeText).trimmed())
                                   ? LocaleInfo::ConvertLocaleNumericString(rangeText)
                                   : rangeText;
    const QString caption = QStringLiteral("Freq=") + LocaleInfo::ConvertLocaleNumericString(standard.toString(kHz, 'f', 1)) +
                            QStringLiteral(" +/- ") + shownRange + QStringLiteral(" khz");
    FilterDisplay(condition, caption, false, clearBandspread, false);
  });
}

void FilterDXCC(const QString& text) {
  Common::Trap("SpotDatabaseModule.FilterDXCC", [&] {
    quickFilterText() = text;
    QString prefix;
    // An override comes first, then the KG4 exception, then the DXCC lookup; the later steps run
    // only while no prefix has been found.
    if (EntityOverrides::SeekOverride(text, QString())) prefix = EntityOverrides::GetOverridePrefix();
    if (prefix.isEmpty()) {
      // KG4 stands as its own prefix, in capitals or not, and skips the lookup.
      if (text.toUpper() == QLatin1String("KG4"))
        prefix = text;
      else
        prefix = DXCCDatabaseModule::Lookup(text).DXCCPrefix;
    }
    // A known prefix is compared with =. Otherwise the typed text becomes a LIKE pattern, so if
    // nothing is found for VP*, it selects the prefixes that begin with VP.
    if (!prefix.isEmpty())
      FilterDisplay(QStringLiteral("DXCCPrefix = ") + JetSql::QuoteText(prefix), QStringLiteral("DXCC=") + prefix.toUpper(),
                    false, true, false);
    else
      FilterDisplay(QStringLiteral("DXCCPrefix LIKE ") + JetSql::QuoteText(text), QStringLiteral("DXCC=") + text.toUpper(),
                    false, true, false);
  });
}

void FilterTag(const QString& tag) {
  Common::Trap("SpotDatabaseModule.FilterTag", [&] {
    quickFilterText() = tag;
    // The operator's "*" is a wildcard; ?, # and [ in a tag stand for themselves.
    const QString literal = JetSql::LikeStarPattern(tag);
    // The angle brackets mark the ends of a tag within the field, so ABC finds <ABC> but not
    // <ABCD>.
    const QString exact = QStringLiteral("(Tags LIKE ") +
                          JetSql::QuoteText(QStringLiteral("*<") + literal + QStringLiteral(">*")) + QLatin1Char(')');
    // A tag with a hyphen gets the exact pattern alone; no family pattern is added.
    if (tag.contains(QLatin1Char('-'))) {
      FilterDisplay(exact, QStringLiteral("Tag = <") + tag + QLatin1Char('>'), false, true, false);
      return;
    }
    // The hyphen follows the tag directly and the end is left open: ABC also finds <ABC-1>, but
    // still not <ABCD>.
    const QString family = QStringLiteral("(Tags LIKE ") +
                           JetSql::QuoteText(QStringLiteral("*<") + literal + QStringLiteral("-*")) + QLatin1Char(')');
    FilterDisplay(exact + QStringLiteral(" or ") + family,
                  QStringLiteral("Tag = <") + tag + QStringLiteral("> or <") + tag + QStringLiteral("-*>"), false, true, false);
  });
}

QString GetNeedSQL() {
  QString sql;
  try {
    const bool u = needFilterUnworked();
    // DXCC opens the condition whatever awards are active, so each later clause can begin with or.
    sql = QLatin1Char('(') + QString::fromLatin1(u ? kDXCCUnworked : kDXCCUnconfirmed) +
          QStringLiteral(") or (Needed like '*J*') or (Needed like '*K*') or (Needed like '*L*')");
    const auto add = [&](const char* text) { sql += QStringLiteral(" or ") + QString::fromLatin1(text); };
    if (LogDatabaseModule::GetWAZActive()) add(u ? kWAZUnworked : kWAZUnconfirmed);
    if (marathonCounts()) add(kMarathon);
    if (LogDatabaseModule::GetIOTAActive()) add(u ? kIOTAUnworked : kIOTAUnconfirmed);
    if (LogDatabaseModule::GetVUCCActive()) add(u ? kVUCCUnworked : kVUCCUnconfirmed);
    if (LogDatabaseModule::GetWASActive()) add(u ? kWASUnworked : kWASUnconfirmed);
    if (LogDatabaseModule::GetWPXActive()) add(u ? kWPXUnworked : kWPXUnconfirmed);
  } catch (...) {
    // sql lives outside the try and grows by whole clauses, so after a failure the caller gets the
    // clauses joined so far, or an empty string if even the first could not be built.
    Common::ReportError(Common::CurrentErrorNumber(), QStringLiteral("SpotDatabaseModule.GetNeedSQL"));
  }
  return sql;
}

QString GetNeedDescription() {
  return Common::Trap("SpotDatabaseModule.GetNeedDescription", QString(), [] {
    // DXCC is named whatever is active, to match the condition; the rest follow in alphabetical
    // order, for example Unworked DXCC, IOTA, WAS.
    QString text = QStringLiteral("DXCC");
    if (LogDatabaseModule::GetIOTAActive()) text += QStringLiteral(", IOTA");
    if (marathonCounts()) text += QStringLiteral(", Marathon");
    if (LogDatabaseModule::GetVUCCActive()) text += QStringLiteral(", VUCC");
    if (LogDatabaseModule::GetWASActive()) text += QStringLiteral(", WAS");
    if (LogDatabaseModule::GetWAZActive()) text += QStringLiteral(", WAZ");
    if (LogDatabaseModule::GetWPXActive()) text += QStringLiteral(", WPX");
    return (needFilterUnworked() ? QStringLiteral("Unworked ") : QStringLiteral("Unconfirmed ")) + text;
  });
}

void FilterNeeded() {
  // Condition and caption are built afresh at each call, so a change of awards or mode is picked
  // up the next time this runs.
  Common::Trap("SpotDatabaseModule.FilterNeeded", [] { FilterDisplay(GetNeedSQL(), GetNeedDescription(), false, true, false); });
}

namespace {

// The 60 m band counts for no entity award, so it stays out of the entity need
// whichever box asked for it.
void filterEntityNeeded() {
  // Here the Worked flag must equal 'N', whereas the need filter tests for anything other than
  // 'Y'. Parentheses again keep the band test outside the or.
  if (needFilterUnworked())
    FilterDisplay(QStringLiteral("(CountryProgress='U') and (BAND<>'60M')"), QStringLiteral("Entity Unworked"), false, true,
                  false);
  else
    FilterDisplay(QStringLiteral("((CountryProgress='U') or ((CountryProgress='W')and (CountryWorked='N')))and (BAND<>'60M')"),
                  QStringLiteral("Entity Unworked or Unconfirmed"), false, true, false);
}

}  // namespace

void FilterDXCCCountryNeeded() { Common::Trap("SpotDatabaseModule.FilterDXCCCountryNeeded", filterEntityNeeded); }

// Differs from the DXCC version in the name given to Trap alone; both apply the same entity
// condition.
void FilterMarathonCountryNeeded() { Common::Trap("SpotDatabaseModule.FilterMarathonCountryNeeded", filterEntityNeeded); }

}  // namespace SpotDatabaseModule
