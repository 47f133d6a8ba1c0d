/*
 * Turns the check boxes of the filter windows into Jet WHERE clauses and applies them, joined with
 * a quick filter or replaced by an SQL filter, to SpotRecordset. The clauses, their caption words
 * and the last filter live in one shared FilterState, which the builders write and FilterDisplay
 * reads. FilterDisplay does nothing while one of the four clauses is still empty, so the four
 * builders have to run once after InitializeFilterState before a filter can take effect. A changed
 * box goes through updateClause: build, display, save. Setting the filter does not change the grid
 * by itself; FilterDisplay then calls UpdateSpotRecordsets, which opens a new display recordset
 * from it.
 */
#include "filters/DisplayFilter.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "spotdb/SpotDatabaseEvents.h"

#include "common/MainWindowView.h"
#include "common/ErrorLog.h"
#include "common/SuiteLinkView.h"
#include "common/ErrorNumbers.h"
#include "common/NumberText.h"
#include "common/UTC.h"
#include "filters/BandAgeFilterQueue.h"
#include "filters/DisplayRefresh.h"
#include "filters/FilterEvents.h"
#include "filters/FilterSettings.h"
#include "filters/FilterWindows.h"
#include "filters/QuickFilters.h"
#include "filters/SQLFilterMacros.h"
#include "filters/SpotDisplayModel.h"
#include "platform/DateValue.h"
#include "platform/Recordset.h"
#include "reference/ModeTables.h"
#include "reference/OriginRegions.h"
#include "spotdb/SpotDatabaseStore.h"

namespace SpotDatabaseModule {

namespace {

// Empty strings carry meaning here. An empty clause (band, mode, cont, origin) means it has not
// been built yet, since a built one holds at least TRUE or FALSE. An empty caption word means that
// no box of that window is cleared, and the builders use it as their "all checked" flag.
struct FilterState {
  QString band, mode, cont, origin;
  QString bandCaption, modeCaption, contCaption, originCaption;
  QString lastFilter;
  QString lastFilterCaption = QStringLiteral("All");
  bool allDisabled = false;
  bool inProgress = false;
  QString composed;  // the text last set as the Filter of SpotRecordset
};

// The state is created on first use and then shared by all functions here, so callers hold a
// reference to the same object and see one another's changes at once.
FilterState& filters() {
  static FilterState s;
  return s;
}

// The caption decides whether a filter counts as an SQL filter: the filter text itself is not
// examined. A caption that starts with "SQL" therefore switches FilterDisplay and UpdateFilter to
// the SQL path.
bool isSQLCaption(const QString& caption) { return caption.startsWith(QLatin1String("SQL")); }

// "FALSE" when nothing, "TRUE" when everything, else the condition.
QString clauseOf(bool allChecked, bool noneChecked, const QString& condition) {
  if (allChecked) return QStringLiteral("TRUE");
  if (noneChecked) return QStringLiteral("FALSE");
  return condition;
}

// The age limit in minutes from the configuration window; 0 when it does not convert.
int ageMinutes() {
  // FilterDisplay adds an age clause only for a value above 0, so text that does not convert
  // leaves the age unrestricted instead of hiding all entries.
  return Common::StoredTextToInteger(Options::Read(OptionKeys::AgeFilter)).value_or(0);
}

}  // namespace

// Clearing the clauses also blocks FilterDisplay until the four builders have run again.
void InitializeFilterState() {
  FilterState& s = filters();
  s = FilterState{};
  SetCurrentSQLFilter(QString(), QString());
  SetQuickFilterText(QString());
}

// ---------------------------------------------------------------------------
// Clause builders

void UpdateModeFilterString() {
  Common::Trap("SpotDatabaseModule.UpdateModeFilterString", [] {
    FilterState& s = filters();
    // The caption must be emptied before the loop: one cleared box sets it, and if it is still
    // empty afterwards all rows were checked.
    s.mode.clear();
    s.modeCaption.clear();
    const CheckFilterUI& w = FilterWindows::Mode();
    QStringList items;
    for (int i = 0; i < kModeRowCount; ++i) {
      // Row 6 stands for two stored mode names. With that row alone checked the clause becomes
      // (Mode in ('PSK','PSK31')).
      if (w.Check(i))
        items << (i == 6 ? QStringLiteral("'PSK','PSK31'") : QLatin1Char('\'') + ModeDisplayName(i) + QLatin1Char('\''));
      else
        s.modeCaption = QStringLiteral("Mode");
    }
    // The condition is composed even when it is not used: with no box checked it would read "(Mode
    // in ())", which clauseOf discards in favour of FALSE.
    s.mode = clauseOf(s.modeCaption.isEmpty(), items.isEmpty(),
                      QStringLiteral("(Mode in (") + items.join(QLatin1Char(',')).toUpper() + QStringLiteral("))"));
  });
}

// Builds one "field = 'Y'" test for each checked origin and joins them with OR, so an entry passes
// when at least one checked origin applies to it. The outer parentheses keep the ORs together when
// FilterDisplay joins the clause with AND.
void UpdateOriginFilterString() {
  Common::Trap("SpotDatabaseModule.UpdateOriginFilterString", [] {
    FilterState& s = filters();
    s.origin.clear();
    s.originCaption.clear();
    const CheckFilterUI& w = FilterWindows::Origin();
    QStringList items;
    for (int i = 0; i < kOriginCount; ++i) {
      if (w.Check(i))
        items << QLatin1Char('(') + GetOriginFieldNameFromIndex(std::int16_t(i)) + QStringLiteral(" = 'Y')");
      else
        s.originCaption = QStringLiteral("Origin");
    }
    s.origin = clauseOf(s.originCaption.isEmpty(), items.isEmpty(),
                        (QLatin1Char('(') + items.join(QStringLiteral(" OR ")) + QLatin1Char(')')).toUpper());
  });
}

void UpdateContFilterString() {
  Common::Trap("SpotDatabaseModule.UpdateContFilterString", [] {
    FilterState& s = filters();
    s.cont.clear();
    s.contCaption.clear();
    const CheckFilterUI& w = FilterWindows::Cont();
    QStringList items;
    for (int i = 0; i < kContinentCount; ++i) {
      if (w.Check(i))
        items << QStringLiteral("(Cont = '") + w.Label(i) + QStringLiteral("')");
      else
        s.contCaption = QStringLiteral("Cont");
    }
    QString text = items.join(QStringLiteral(" OR "));
    // Row 0 also admits entries whose Cont is empty. The text can start with " OR " because the
    // loop has already added the item of row 0 in front of it.
    if (w.Check(0)) text += QStringLiteral(" OR (len(Cont) =0)");
    s.cont = clauseOf(s.contCaption.isEmpty(), items.isEmpty(), (QLatin1Char('(') + text + QLatin1Char(')')).toUpper());
  });
}

// Builds the band clause from the checked bands and, when the advanced box is on, from up to two
// more tests: BFA='Y' unless start and end times are ignored, and ODX<=OMDX unless the distance is
// ignored. These tests restrict the display even when all bands are checked.
void UpdateBandFilterString() {
  Common::Trap("SpotDatabaseModule.UpdateBandFilterString", [] {
    FilterState& s = filters();
    s.band.clear();
    s.bandCaption.clear();
    const BandFilterUI& w = FilterWindows::Band();
    QString list;
    bool any = false;
    for (int i = 0; i < BandFilterUI::kBands; ++i) {
      if (w.SpotCheck(i)) {
        // No spaces are needed around OR because the parentheses separate the words. Labels 20m
        // and 40m give (Band='20m')OR(Band='40m'), which is upper-cased further down.
        if (any) list += QStringLiteral("OR");
        list += QStringLiteral("(Band='") + w.SpotBandLabel(i) + QStringLiteral("')");
        any = true;
      } else {
        s.bandCaption = QStringLiteral("Band");
      }
    }
    const bool a = w.AdvancedEnableCheck();
    const bool times = !w.IgnoreStartEndCheck();
    const bool distance = !w.IgnoreMaxOriginCheck();
    // With all bands checked the list of bands is left out and the advanced tests stand alone.
    // They need no outer parentheses, as they hold no OR and FilterDisplay joins them with AND.
    if (s.bandCaption.isEmpty()) {
      if (!a || (!times && !distance))
        s.band = QStringLiteral("TRUE");
      else if (times && distance)
        s.band = QStringLiteral("(BFA='Y')and(ODX<=OMDX)");
      else if (times)
        s.band = QStringLiteral("BFA='Y'");
      else
        s.band = QStringLiteral("ODX<=OMDX");
    } else if (!any) {
      // No band checked admits nothing, whatever the advanced boxes say.
      s.band = QStringLiteral("FALSE");
    } else if (a && times && distance) {
      // The list has its own parentheses because AND binds tighter than OR; without them the
      // advanced tests would apply to the first band alone.
      s.band = (QStringLiteral("((BFA='Y')and(ODX<=OMDX)and(") + list + QStringLiteral("))")).toUpper();
    } else if (a && times) {
      s.band = (QStringLiteral("((BFA='Y')and(") + list + QStringLiteral("))")).toUpper();
    } else if (a && distance) {
      s.band = (QStringLiteral("((ODX<=OMDX)and(") + list + QStringLiteral("))")).toUpper();
    } else {
      // Reached when the advanced box is off or when both of its tests are ignored.
      s.band = (QLatin1Char('(') + list + QLatin1Char(')')).toUpper();
    }
  });
}

namespace {

// Rebuilds one clause, re-applies the current filter without history and stores the window's boxes.
void updateClause(const char* name, void (*build)(), void (*save)()) {
  Common::Trap(name, [&] {
    // The clause has to be rebuilt first, since FilterDisplay reads it from the shared state.
    // FilterDisplay reports its own errors and returns normally, so the boxes are saved even when
    // the filter could not be applied; an error while building skips the save.
    build();
    FilterDisplay(filters().lastFilter, filters().lastFilterCaption, false, true, true);
    save();
  });
}

}  // namespace

void UpdateBandFilter() { updateClause("SpotDatabaseModule.UpdateBandFilter", UpdateBandFilterString, SaveBandFilterParameters); }
void UpdateModeFilter() { updateClause("SpotDatabaseModule.UpdateModeFilter", UpdateModeFilterString, SaveModeFilterParameters); }
void UpdateContFilter() { updateClause("SpotDatabaseModule.UpdateContFilter", UpdateContFilterString, SaveContFilterParameters); }
void UpdateOriginFilter() {
  updateClause("SpotDatabaseModule.UpdateOriginFilter", UpdateOriginFilterString, SaveOriginFilterParameters);
}

// ---------------------------------------------------------------------------
// FilterDisplay

void FilterDisplay(const QString& theFilter, const QString& theCaption, bool unfiltered, bool clearBandspread,
                   bool noHistory) {
  // With unfiltered set, theFilter is applied without the standard clauses, and an empty one shows
  // all entries. clearBandspread is passed on with the bandspread event, and noHistory keeps the
  // filter out of the history.
  FilterState& s = filters();
  // Returns before anything is remembered, so the last filter and its caption stay as they were.
  if (!SpotDatabaseIsOpen() || s.band.isEmpty() || s.mode.isEmpty() || s.cont.isEmpty() || s.origin.isEmpty()) return;
  // Numbers the step being worked on; the value appears in the error report below.
  int state = 0;
  try {
    s.inProgress = true;
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.FilterDisplay"));
    // Callers may pass lastFilter itself as theFilter. Assigning a QString to itself is harmless,
    // but lastFilter must not be cleared before this line.
    s.lastFilter = theFilter;
    s.lastFilterCaption = theCaption;
    s.allDisabled = unfiltered && theFilter.trimmed().isEmpty();
    const bool sqlCaption = isSQLCaption(theCaption);
    FilterPanel& panel = FilterWindows::Panel();

    state = 3;
    const bool hidden = FilterWindows::Hidden().ShowHiddenCheck();
    // One of the two tests is part of the standard clauses in either case: the display shows
    // hidden entries or the others, not both together.
    const QString hiddenClause = hidden ? QStringLiteral(" AND (Hidden = 'Y')") : QStringLiteral(" AND (Hidden = 'N')");
    const QString hiddenCaption = hidden ? QStringLiteral(" and Hidden") : QString();
    state = 4;
    const bool lotw = panel.LotWFilterCheck();
    const QString lotwClause = lotw ? QStringLiteral(" AND LotW = 'Y'") : QString();
    const QString lotwCaption = lotw ? QStringLiteral(" and LotW") : QString();
    state = 5;
    const bool eqsl = panel.eQSLFilterCheck();
    const QString eqslClause = eqsl ? QStringLiteral(" AND eQSL = 'A'") : QString();
    const QString eqslCaption = eqsl ? QStringLiteral(" and eQSL-AG") : QString();
    state = 6;
    QString ageClause, ageCaption;
    if (panel.AgeFilterCheck()) {
      const int n = ageMinutes();
      if (n > 0) {
        // The limit is written into the text as a fixed UTC time. With n = 60 at 12:00 the filter
        // keeps entries later than 11:00, and it goes on using 11:00 until the filter is composed
        // again.
        ageClause = QStringLiteral(" AND (LASTTIME > (DATEADD(\"n\",-") + QString::number(n) + QStringLiteral(",'") +
                    Common::ISODateTime(UTC::CurrentTime(), QStringLiteral(" ")) + QStringLiteral("')))");
        ageCaption = QStringLiteral(" and (Age < ") + QString::number(n) + QStringLiteral(" minutes)");
      }
    }
    Common::MainWindow().setEnableAgeFilter(true);

    state = 7;
    // The optional parts bring their own leading " AND ", so an empty one leaves no gap. With all
    // boxes checked and no options on, the result is TRUE AND TRUE AND TRUE AND TRUE AND (Hidden =
    // 'N').
    const QString standard = s.band + QStringLiteral(" AND ") + s.mode + QStringLiteral(" AND ") + s.cont +
                             QStringLiteral(" AND ") + s.origin + hiddenClause + lotwClause + eqslClause + ageClause;
    QString filter;
    bool expanded = true;
    // For an SQL caption the text comes from GetCurrentSQLFilter and is expanded here; theFilter
    // merely has to be non-empty or unfiltered set. The standard clauses are not appended to it.
    if (sqlCaption && (unfiltered || !theFilter.isEmpty())) {
      filter = GetExpandedSQL(GetCurrentSQLFilter(), panel.FilterField(), &expanded);
    } else if (unfiltered) {
      filter = theFilter;
    } else if (!theFilter.isEmpty()) {
      // The parentheses keep an OR inside the quick filter from escaping the standard clauses: A
      // OR B becomes (A OR B) AND the rest.
      filter = QLatin1Char('(') + theFilter + QStringLiteral(") AND ") + standard;
    } else {
      filter = standard;
    }
    if (unfiltered) Common::MainWindow().setEnableAgeFilter(false);
    if (!expanded) {
      // The expansion failed and was reported: the filter in force stays.
      s.inProgress = false;
      return;
    }
    SpotRecordset().SetFilter(filter);
    // Stored after SetFilter has succeeded, so a text that SetFilter throws on does not replace
    // the one kept for a re-open.
    s.composed = filter;

    state = 8;
    if (Options::Read(OptionKeys::AudioAlarmFollowSDBFilter)) {
      Options::Set(OptionKeys::AudioAlarmSQLFilter, SpotRecordset().Filter());
      Options::Set(OptionKeys::AudioAlarmStyle, QStringLiteral("2"));
    }
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.FilterDisplay, Filter = ") + SpotRecordset().Filter());

    state = 9;
    UpdateSpotRecordsets(QStringLiteral("SpotDatabaseModule.FilterDisplay"));
    state = 10;
    Common::MainWindow().startGridRefreshTimer();
    Common::MainWindow().refreshGrid();
    state = 11;
    Common::MainWindow().selectMostRecentEntry();

    state = 20;
    QString caption;
    if (sqlCaption) {
      state = 21;
      Common::MainWindow().setEnableAgeFilter(false);
      caption = QStringLiteral("Filter: ") + theCaption;
    } else if (unfiltered) {
      state = 22;
      caption = QStringLiteral("Filter: None");
    } else {
      state = 24;
      QStringList words;
      // Joins the words of the restricted windows, then the quick filter in brackets. If some
      // bands are cleared, the caption is "DX" and LotW is on, the result is "Filter: Band and
      // [DX] and LotW"; with no window restricted it starts with "[DX]".
      for (const QString* w : {&s.bandCaption, &s.modeCaption, &s.contCaption, &s.originCaption})
        if (!w->isEmpty()) words << *w;
      QString text = words.join(QStringLiteral(" and "));
      if (theCaption != QLatin1String("All"))
        text += (words.isEmpty() ? QStringLiteral("[") : QStringLiteral(" and [")) + theCaption + QLatin1Char(']');
      else if (words.isEmpty())
        text = QStringLiteral("All");
      caption = QStringLiteral("Filter: ") + text + hiddenCaption + lotwCaption + eqslCaption + ageCaption;
    }
    panel.SetFilterFrameCaption(caption);

    state = 25;
    if (Common::MainWindow().initialized() && Common::SuiteLink().bandSpreadFilter() != QLatin1String("0")) {
      state = 26;
      Q_EMIT SpotDatabaseModule::FilteringEvents().bandspreadStale(clearBandspread);
    }
    state = 27;
    panel.SetFilterFrameToolTip(caption);
    s.inProgress = false;
    Common::MainWindow().updateCaption();
    // For an SQL filter the history receives the text before expansion, so it can be expanded
    // afresh when it is used again.
    if (!noHistory) Common::MainWindow().newFilterHistory(sqlCaption ? GetCurrentSQLFilter() : theFilter, theCaption, unfiltered);
  } catch (...) {
    const int number = Common::CurrentErrorNumber();
    // An error ends here and is not passed on. The flag has to be lowered on this path too, or
    // GetFilterDisplayInProgress would go on returning true.
    s.inProgress = false;
    Common::ReportError(number, QStringLiteral("SpotDatabaseModule.FilterDisplay, State = ") + QString::number(state));
  }
}

void UpdateFilter(bool noHistory) {
  Common::Trap("SpotDatabaseModule.UpdateFilter", [noHistory] {
    if (SQLFilterActive()) {
      bool ok = true;
      // Expanding here first means a failed expansion returns before FilterDisplay changes any
      // state. FilterDisplay expands the current SQL filter again and uses that result as the
      // filter.
      const QString expanded = GetExpandedSQL(GetCurrentSQLFilter(), FilterWindows::Panel().FilterField(), &ok);
      if (!ok) return;
      FilterDisplay(expanded, GetExpandedCaption(GetCurrentSQLCaption()), false, true, noHistory);
    } else {
      FilterDisplay(filters().lastFilter, filters().lastFilterCaption, false, true, noHistory);
    }
  });
}

void RestoreLastFilter() {
  Common::Trap("SpotDatabaseModule.RestoreLastFilter",
               [] { FilterDisplay(filters().lastFilter, filters().lastFilterCaption, false, true, false); });
}

bool SQLFilterActive() { return isSQLCaption(filters().lastFilterCaption); }

QString GetSpotFilter() {
  try {
    return SpotRecordset().isOpen() ? SpotRecordset().Filter() : QString();
  } catch (...) {
    return {};
  }
}

// Gives the same text as GetLastFilter, whether or not the last filter was an SQL filter.
QString GetLastSQLFilter() { return filters().lastFilter; }

bool BandFilterIsActive(int band) {
  return Common::Trap("SpotDatabaseModule.BandFilterIsActive", true, [band] {
    const DateValue::Parts p = DateValue::ToParts(UTC::CurrentTime());
    // Times are compared as hour * 100 + minute, so 05:59 is 559 and the largest value is 2359.
    const int now = p.hour * 100 + p.minute;
    const BandFilterUI& w = FilterWindows::Band();
    const int start = w.BandFilterTime(w.BandFilterStart(band));
    const int end = w.BandFilterTime(w.BandFilterEnd(band));
    // A time outside 0 to 2400 sets no limit, and the band counts as active.
    if (start < 0 || end < 0 || start > 2400 || end > 2400) return true;
    if (start < end) return start <= now && now < end;
    // The window runs past midnight. From 2200 to 600, both 2330 and 559 lie inside and 1200 does
    // not. Equal start and end also arrive here and cover the whole day.
    return now >= start || now < end;
  });
}

QString GetDisplayFilterText() { return filters().composed; }
// Changes just the kept text; the Filter of SpotRecordset is left alone.
void SetDisplayFilterText(const QString& filter) { filters().composed = filter; }

QString GetBandFilter() { return filters().band; }
QString GetModeFilter() { return filters().mode; }
QString GetContFilter() { return filters().cont; }
QString GetOriginFilter() { return filters().origin; }
QString GetLastFilter() { return filters().lastFilter; }
QString GetLastFilterCaption() { return filters().lastFilterCaption; }
bool GetAllSDBFilteringDisabled() { return filters().allDisabled; }
bool GetFilterDisplayInProgress() { return filters().inProgress; }

// The unique connection makes a second call harmless: rebind still runs once for each replacement.
void InstallDisplayFiltering() {
  // The grid's model follows the display recordset wherever it is replaced.
  QObject::connect(&Events(), &SpotDatabaseEvents::displayRecordsetReplaced, &DisplayModel(), &SpotDisplayModel::rebind,
                   Qt::UniqueConnection);
}

}  // namespace SpotDatabaseModule
