/*
 * Turns filter panel clicks, transceiver frequency changes and history steps into calls on the
 * filter engine. Quick filters note their kind in lastKind_, which later decides whether a new
 * frequency filters again and how the Marathon box rebuilds the display. Box changes arrive
 * through the panel's boxChanged signal, are saved, and then run a filter action under a command
 * guard. Stepping through the history sets the same boxes with the panel's ignore flag raised, so
 * their handlers neither save nor filter, and then applies the recorded filter once. Band and
 * frequency tracking share lastBandIndex_ and freqSuspended_.
 */
#include "mainwindow/FilterPanelCommands.h"

#include "common/ErrorLog.h"
#include "common/SuiteLinkView.h"
#include "common/ErrorNumbers.h"
#include "common/MainWindowView.h"
#include "common/MessageBox.h"
#include "common/NumberText.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/Settings.h"
#include "filters/BandAgeFilterQueue.h"
#include "filters/DisplayFilter.h"
#include "filters/DisplayRefresh.h"
#include "filters/FilterEvents.h"
#include "filters/FilterWindows.h"
#include "filters/QuickFilters.h"
#include "filters/BandFilterUI.h"
#include "intake/NumberFormat.h"
#include "filters/SQLFilterUI.h"
#include "reference/BandTables.h"
#include "spotdb/ProgressRecomputer.h"
#include "spotdb/SpotDatabaseMaintenance.h"
#include "filters/SQLFilterMacros.h"
#include "mainwindow/MainWindowState.h"

#include <QCoreApplication>

namespace {

QString product() { return Common::Program().productName; }

void saveBox(const char* key, bool on) {
  Common::SaveSetting(product(), QStringLiteral("Spot"), QLatin1String(key), on ? QStringLiteral("1") : QStringLiteral("0"));
}

int ageMinutes() {
  // A missing or unreadable duration counts as 0, which both callers treat as no age filter, since
  // they require at least 1.
  return Common::StoredTextToInteger(Options::Read(OptionKeys::AgeFilter)).value_or(0);
}

// While the boxes are set from a history entry their handlers stay quiet.
class IgnoreBoxes {
 public:
  IgnoreBoxes() { FilterWindows::Panel().SetIgnoreFilterCheckboxChange(true); }
  ~IgnoreBoxes() { FilterWindows::Panel().SetIgnoreFilterCheckboxChange(false); }
};

}  // namespace

FilterPanelCommands& FilterPanelCommands::Instance() {
  static FilterPanelCommands commands;
  return commands;
}

FilterPanelCommands::FilterPanelCommands() {
  // Connected in the constructor, so box changes are handled only once Instance() has been called
  // for the first time.
  connect(&FilterWindows::Panel(), &FilterPanel::boxChanged, this, &FilterPanelCommands::boxChanged);
}

void FilterPanelCommands::Reset() {
  lastKind_ = None;
  freqSuspended_ = false;
  ignoreAudio_ = false;
  filters_.clear();
  // Signals the buttons after the history is emptied, so they reflect its new state.
  filterButtons();
}

// --- Quick filters and X -------------------------------------------------------

void FilterPanelCommands::textFilter(Kind kind, void (*apply)(const QString&)) {
  // Reads the panel's text at the moment of the click. The arguments used for empty text are those
  // of FilterClearCmd_Click() without Ctrl alone held.
  const QString text = FilterWindows::Panel().FilterField();
  if (text.isEmpty()) {
    // No text: the quick filter goes, the standard clauses stay.
    lastKind_ = None;
    SpotDatabaseModule::FilterDisplay(QString(), QStringLiteral("All"), false, true, false);
    return;
  }
  // Set before the filter is applied, so code that asks GetLastFilter() while apply runs already
  // sees the new kind.
  lastKind_ = kind;
  apply(text);
  Q_EMIT focusFilterField(true);
}

void FilterPanelCommands::FilterCallCmd_Click() { textFilter(Call, &SpotDatabaseModule::FilterCall); }
void FilterPanelCommands::FilterDXCCCmd_Click() { textFilter(DXCC, &SpotDatabaseModule::FilterDXCC); }
void FilterPanelCommands::FilterTagCmd_Click() { textFilter(Tag, &SpotDatabaseModule::FilterTag); }

void FilterPanelCommands::FilterNeededCmd_Click(int shift) {
  // The two kinds are kept apart because marathonChanged() rebuilds Need and EntityNeed with
  // different engine calls.
  if (shift == 0) {
    lastKind_ = Need;
    SpotDatabaseModule::FilterNeeded();
  } else {
    lastKind_ = EntityNeed;
    SpotDatabaseModule::FilterDXCCCountryNeeded();
  }
  Q_EMIT focusFilterField(true);
}

void FilterPanelCommands::FilterClearCmd_Click(int shift) {
  lastKind_ = None;
  // The shift value is compared with 2 exactly, so Ctrl together with Shift or Alt clears only the
  // quick filter.
  SpotDatabaseModule::FilterDisplay(QString(), QStringLiteral("All"), shift == 2, true, false);
  Q_EMIT focusFilterField(false);
}

namespace {

// The transceiver's listening frequency in kHz; 0 without one.
double xcvrKHz() {
  const std::optional<QString> text = Common::SuiteLink().listeningFreq();
  // Text that does not convert to a number also gives 0, so callers cannot tell it from an absent
  // transceiver.
  return text ? Common::StoredTextToDouble(*text).value_or(0) : 0;
}

QString kHzText(double kHz) { return NumberFormat::Format(kHz, NumberFormat::kGroupedOneDecimal); }

}  // namespace

void FilterPanelCommands::FilterFreqCmd_Click() {
  lastKind_ = Freq;
  // Ends a suspension left by an SQL button, so NewFreq() moves the filter along with the
  // transceiver again.
  freqSuspended_ = false;
  // Passes true for a changed band whatever lastBandIndex_ holds, because this click starts a new
  // filter rather than shifting one.
  SpotDatabaseModule::FilterFreq(xcvrKHz(), true);
  Q_EMIT focusFilterField(true);
}

void FilterPanelCommands::sqlFilter(const QString& sql, const QString& caption, const QString& filterText) {
  Common::Trap("SpotDatabaseUI.FilterSQLCmd_Click", [&] {
    // The caption's leading "SQL" is relied on later: applyFilterHistory() recognises SQL entries
    // by it. A button captioned Contest gives "SQL [Contest]".
    SpotDatabaseModule::FilterSQL(sql, QStringLiteral("SQL [") + caption + QLatin1Char(']'), filterText);
  });
  Q_EMIT focusFilterField(true);
}

void FilterPanelCommands::FilterTextboxSQL() {
  const QString text = FilterWindows::Panel().FilterField();
  // The typed text serves as both expression and caption, so no separate filter text is passed on.
  sqlFilter(text, text, QString());
}

void FilterPanelCommands::FilterSQLCmd_Click(int index) {
  const SQLFilterUI& filters = FilterWindows::SQL();
  // Keeps NewFreq() from replacing the SQL result with a frequency filter while lastKind_ is still
  // Freq. FilterFreqCmd_Click() lifts this again.
  freqSuspended_ = true;
  sqlFilter(filters.SQLFilter(index), filters.SQLCaption(index), FilterWindows::Panel().FilterField());
}

void FilterPanelCommands::InitiateSQLFilter(int index) {
  Common::Trap("SpotDatabaseUI.InitiateSQLFilter", [&] {
    Common::DebugLog(QStringLiteral("SpotDatabaseUI.InitiateSQLFilter"));
    // Each of these tasks blocks the request, which is refused with a message rather than queued;
    // the caller has to ask again.
    if (ConfigSpotDatabase::GetPruneInProgress() || ConfigSpotDatabase::GetCompactInProgress() ||
        ConfigSpotDatabase::GetDatabaseClearInProgress() || SpotDatabaseModule::Recomputer().recomputing() ||
        MainWindowState::Instance().GetCommandInProgress()) {
      Common::ShowMessage(QStringLiteral("Cannot activate SQL filter ") + FilterWindows::SQL().SQLCaption(index) +
                          QStringLiteral(" as requested because another action is underway"));
      return;
    }
    {
      // Held while processEvents() runs, because events delivered there can start other handlers.
      // The inner block releases it before the caption is updated.
      CommandGuard guard;
      FilterSQLCmd_Click(index);
      QCoreApplication::processEvents();
    }
    Common::MainWindow().updateCaption();
    Common::DebugLog(QStringLiteral("SpotDatabaseUI.InitiateSQLFilter complete"));
  });
}

// --- Following the transceiver ----------------------------------------------------

void FilterPanelCommands::NewFreq(double kHz) {
  // Shows the frequency, then updates the band, then the Freq filter. The order matters because
  // bandChanged, worked out in the middle step, is passed to FilterFreq().
  Common::Trap("SpotDatabaseUI.NewFreq", [&] {
    const bool connected = Common::SuiteLink().transceiverConnected();
    if (connected) Q_EMIT xcvrFreqShown(kHzText(kHz));
    const std::int16_t band = SpotDatabaseModule::FreqBandFilterIndex(kHz);
    bool bandChanged = false;
    BandFilterUI& bands = FilterWindows::Band();
    if (bands.XCVRBandOnlyCheck() && connected) {
      if (Common::GetDebug()) bands.SetXcvrFreq(QString::number(kHz));
      // An index of 0 leaves the band boxes and the remembered band alone. With 3 remembered,
      // index 5 sets the boxes to band 5 and counts as a change; a second frequency in band 5 does
      // neither.
      if (band != 0 && band != lastBandIndex_) {
        bandChanged = true;
        lastBandIndex_ = band;
        bands.ShowTransceiverBand(band);
      }
    } else if (band != lastBandIndex_) {
      bandChanged = true;
      lastBandIndex_ = band;
    }
    // Filters again at each new frequency, even within a band, to keep the Freq filter centred.
    if (lastKind_ == Freq && !freqSuspended_) SpotDatabaseModule::FilterFreq(kHz, bandChanged);
  });
}

void FilterPanelCommands::NewXcvrFreq() { NewFreq(xcvrKHz()); }

// --- The filter boxes ------------------------------------------------------------

void FilterPanelCommands::boxChanged(const QString& box) {
  // The signal carries only the box's name, so the new value is read back from the panel. Names
  // not listed here are ignored.
  FilterPanel& panel = FilterWindows::Panel();
  if (box == QLatin1String("LotWFilterCheck")) lotwOrEqslChanged("LotWFilter", panel.LotWFilterCheck());
  else if (box == QLatin1String("eQSLFilterCheck")) lotwOrEqslChanged("eQSLFilter", panel.eQSLFilterCheck());
  else if (box == QLatin1String("AgeFilterCheck")) ageChanged(panel.AgeFilterCheck());
  else if (box == QLatin1String("MarathonNeedFilterCheck")) marathonChanged(panel.MarathonNeedFilterCheck());
}

// A box's new value is saved at once; it is applied only when no other
// command runs, else it takes effect with the next filter.
void FilterPanelCommands::lotwOrEqslChanged(const char* key, bool on) {
  // The key names both the setting and the trap: "LotWFilter" is stored under Spot and traced as
  // SpotDatabaseUI.LotWFilterCheck_Click.
  const QString name = QStringLiteral("SpotDatabaseUI.") + QLatin1String(key) + QStringLiteral("Check_Click");
  Common::Trap(name, [&] {
    // Tested before saving, so boxes set from a history entry do not overwrite the stored choice.
    if (FilterWindows::Panel().IgnoreFilterCheckboxChange()) return;
    saveBox(key, on);
    CommandGuard guard;
    if (!guard.acquired()) return;
    SpotDatabaseModule::UpdateFilter(false);
    QCoreApplication::processEvents();
    Common::MainWindow().updateCaption();
    Q_EMIT focusFilterField(true);
  });
}

void FilterPanelCommands::ageChanged(bool on) {
  Common::Trap("SpotDatabaseUI.AgeFilterCheck_Click", [&] {
    if (FilterWindows::Panel().IgnoreFilterCheckboxChange()) return;
    saveBox("AgeFilterEnable", on);
    if (MainWindowState::Instance().GetCommandInProgress()) return;
    // With no duration of at least a minute the box has nothing to apply. Its value has already
    // been saved and will count once a duration is set.
    if (ageMinutes() < 1) return;
    CommandGuard guard;
    // Queued as an age filter action instead of calling UpdateFilter() directly as the LotW and
    // eQSL boxes do.
    SpotDatabaseModule::EnqueueBandAgeFilterAction(SpotDatabaseModule::kAgeFilterAction);
    QCoreApplication::processEvents();
    Common::MainWindow().updateCaption();
    Q_EMIT focusFilterField(true);
  });
}

// The Marathon box changes what Need means and the need colours: a Need
// filter is built again, any other display is refreshed for its colours.
void FilterPanelCommands::marathonChanged(bool on) {
  Common::Trap("SpotDatabaseUI.MarathonNeedFilterCheck_Click", [&] {
    if (FilterWindows::Panel().IgnoreFilterCheckboxChange()) return;
    // Saved before the guard is tried, so the choice is kept even when another command prevents
    // the display from being rebuilt now.
    saveBox("MarathonNeed", on);
    CommandGuard guard;
    if (!guard.acquired()) return;
    if (lastKind_ == EntityNeed) {
      SpotDatabaseModule::FilterMarathonCountryNeeded();
    } else if (lastKind_ == Need) {
      SpotDatabaseModule::FilterNeeded();
    } else {
      if (Common::SuiteLink().bandSpreadFilter() != QLatin1String("0")) Q_EMIT SpotDatabaseModule::FilteringEvents().bandspreadStale(true);
      // The recordsets are updated before the grid is refreshed, and the newest entry is selected
      // after that, so the selection applies to the refreshed grid.
      SpotDatabaseModule::UpdateSpotRecordsets(QStringLiteral("SpotDatabaseUI.MarathonNeedFilterCheck_Click"));
      MainWindowView& w = Common::MainWindow();
      w.startGridRefreshTimer();
      w.refreshGrid();
      w.selectMostRecentEntry();
      w.setAutoScrollEnabled(true);
    }
    QCoreApplication::processEvents();
    Common::MainWindow().updateCaption();
  });
}

bool FilterPanelCommands::AgeFilterEnabled() const {
  return Common::Trap("SpotDatabaseUI.AgeFilterEnabled", false, [] {
    // The stored duration is read last, and only if the engine's flag and the box are both on.
    return MainWindowState::Instance().GetEnableAgeFilter() && FilterWindows::Panel().AgeFilterCheck() && ageMinutes() >= 1;
  });
}

// --- The Audio box -----------------------------------------------------------------

void FilterPanelCommands::MainAudioCheck_Click(bool checked) {
  Common::Trap("SpotDatabaseUI.MainAudioCheck_Click", [&] {
    // Lets code set the box through SetIgnoreMainAudioCheck() without changing the alarm option or
    // the timer.
    if (ignoreAudio_) return;
    Options::Set(OptionKeys::AudioAlarm, checked);
    MainWindowState& s = MainWindowState::Instance();
    // Checking the box by hand cancels a pending automatic one; unchecking starts the timer only
    // when the option asks for it.
    if (checked) s.ClearAudioReenableTimer();
    else if (Options::Read(OptionKeys::AudioAutoReenable)) s.SetAudioReenableTimer();
  });
}

// --- The filter history ------------------------------------------------------------

void FilterPanelCommands::NewFilterHistory(const QString& filter, const QString& caption, bool standAlone) {
  Common::Trap(QStringLiteral("SpotDatabaseModule.NewFilterHistory, theFilter = ") + filter, [&] {
    const FilterPanel& p = FilterWindows::Panel();
    // The four boxes are stored with the filter as they stand now, because the same expression can
    // show different entries under other box settings.
    filters_.record({filter, caption, standAlone, p.AgeFilterCheck(), p.LotWFilterCheck(), p.eQSLFilterCheck(),
                     p.MarathonNeedFilterCheck()});
    filterButtons();
  });
}

// The boxes come back as recorded without saving or filtering of their own,
// and the filter is applied again without a new history entry.
void FilterPanelCommands::applyFilterHistory(const FilterHistoryEntry& e) {
  // Lives until the function returns, so the handlers stay quiet during FilterDisplay() as well as
  // while the boxes are set.
  IgnoreBoxes quiet;
  FilterPanel& p = FilterWindows::Panel();
  p.SetAgeFilterCheck(e.ageCheck);
  p.SetLotWFilterCheck(e.lotwCheck);
  p.SetEQSLFilterCheck(e.eqslCheck);
  p.SetMarathonNeedFilterCheck(e.marathonNeedCheck);
  // Makes the recorded expression the engine's current SQL filter before display; other kinds of
  // filter skip this.
  if (e.filterCaption.startsWith(QLatin1String("SQL"))) SpotDatabaseModule::SetCurrentSQLFilter(e.filterExpression, e.filterCaption);
  SpotDatabaseModule::FilterDisplay(e.filterExpression, e.filterCaption, e.standAlone, true, true);
}

void FilterPanelCommands::PreviousFilterHistory() {
  Common::Trap("SpotDatabaseModule.PreviousFilterHistory", [this] {
    // At the end of the history stepBack() yields no entry and the display stays as it is; the
    // buttons are signalled either way.
    if (const auto entry = filters_.stepBack()) applyFilterHistory(*entry);
    filterButtons();
  });
}

void FilterPanelCommands::NextFilterHistory() {
  Common::Trap("SpotDatabaseModule.NextFilterHistory", [this] {
    if (const auto entry = filters_.stepForward()) applyFilterHistory(*entry);
    filterButtons();
  });
}

void FilterPanelCommands::filterButtons() { Q_EMIT filterHistoryButtons(filters_.canStepBack(), filters_.canStepForward()); }
