/*
 * Carries out pop-up menu choices by mapping an item name to an action on the record read from the
 * clicked row. The actions reach other programs through the suite, windows through the neighbours,
 * and the Spots table through clones found again by index. The record is a snapshot, so commands
 * that need the live row look it up first and do nothing when it is gone. QSY commands rely on
 * PreparePopupMenu having already settled the record's QSX, and rotation and forecasts rely on the
 * position being updated first.
 */
#include "grid/PopupCommands.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/MainWindowView.h"
#include "common/MessageBox.h"
#include "common/NumberText.h"
#include "filters/DisplayFilter.h"
#include "filters/QuickFilters.h"
#include "grid/SpotActivation.h"
#include "intake/SpotNotesHelpers.h"
#include "intake/SpotQueue.h"
#include "reference/BandTables.h"
#include "spotdb/SpecialCallDatabase.h"
#include "spotdb/SpecialCallLists.h"
#include "platform/Recordset.h"
#include "spotdb/SpotDatabaseStore.h"
#include "spotdb/SpotUndelete.h"

#include <QHash>

#include <functional>

namespace SpotDatabaseUI {

namespace {

const QString kOverridesTitle = QStringLiteral("Harnwick View Overrides");

// Copies the record into the form ServeOrTune takes. The QSX comes from the caller instead of the
// record, which is how one record serves both the split and the simplex command. The bookmark and
// network are not carried over.
SelectedSpotInfo entryOf(const PopupSpotInfo& p, const QString& qsx) {
  SelectedSpotInfo s;
  s.index = p.index;
  s.callsign = p.callsign;
  s.frequency = p.frequency;
  s.band = p.band;
  s.qsx = qsx;
  s.mode = p.mode;
  s.submode = p.submode;
  s.dxccPrefix = p.dxccPrefix;
  s.dxGrid = p.dxGrid;
  s.cq = p.cq;
  s.itu = p.itu;
  s.iota = p.iota;
  s.primary = p.primary;
  s.secondary = p.secondary;
  s.regCode = p.regCode;
  s.cont = p.cont;
  s.tags = p.tags;
  s.npota = p.npota;
  s.sota = p.sota;
  s.pota = p.pota;
  s.wwff = p.wwff;
  return s;
}

// Moves a clone of the whole Spots table to the entry; false when it is gone.
bool findEntry(Jet::Recordset& clone, std::int32_t index) {
  // Tested before MoveLast because an empty clone has no last record to move to.
  if (clone.RecordCount() == 0) return false;
  clone.MoveLast();
  return clone.FindFirst(QStringLiteral("[Index] = ?"), {index});
}

}  // namespace

// The return value says whether the item was recognised, not whether its command succeeded: a
// command that gives up early still yields true.
bool PopupCommands::run(const QString& item, PopupSpotInfo& info, const ActivationOptions& o) {
  using Command = std::function<void()>;
  // The lambdas hold info and the options by reference and the table lives for this call only, so
  // no command may be kept for later. popQSY passes the record's own QSX, which PreparePopupMenu
  // has emptied when split does not apply; popQSYsimplex passes an empty one whatever the record
  // holds.
  const QHash<QString, Command> commands = {
      {"popQSY", [&] { DoPopQSY(info, info.qsx, o); }},
      {"popQSYsimplex", [&] { DoPopQSY(info, QString(), o); }},
      {"popQSYNoModeChange", [&] { QSYNoModeChange(info); }},
      {"popShortpath", [&] {
         Common::DebugLog("SpotDatabaseUI.popShortpath_Click, PopGrid = " + info.dxGrid);
         positionUpdate(info);
         suite_.rotate(true);
       }},
      {"popLongpath", [&] {
         Common::DebugLog("SpotDatabaseUI.popLongpath_Click, PopGrid = " + info.dxGrid);
         positionUpdate(info);
         suite_.rotate(false);
       }},
      {"popPredict", [&] {
         positionUpdate(info);
         // This and popPredictLong differ in the last argument alone: false for the short path,
         // true for the long path.
         suite_.requestForecast(info.frequency, info.mode, true, false);
       }},
      {"popPredictLong", [&] {
         positionUpdate(info);
         suite_.requestForecast(info.frequency, info.mode, true, true);
       }},
      {"popLookup", [&] { lookup(info); }},
      {"popDisplayAward", [&] { neighbours_.showAwardTracking(info); }},
      {"popDisplayNotes", [&] { displayNotes(info); }},
      {"popDisplayNear", [&] { displayNear(info); }},
      {"popPredictSNR", [&] { predictSNR(info); }},
      {"popOveride", [&] { createOverride(info); }},
      {"popHide", [&] { hide(info); }},
      {"popUndelete", [] { SpotDatabaseModule::UndeleteEntry(); }},
      {"popIgnore", [&] { ignore(info); }},
      {"popIgnoreUntil", [&] { ignoreUntil(info); }},
      {"PopFilterCall", [&] { neighbours_.setFilterPanelText(info.callsign); }},
      {"PopFilterPrefix", [&] { neighbours_.setFilterPanelText(info.dxccPrefix); }},
      {"popEnableAutoScroll", [&] { enableAutoScroll(); }},
  };
  const auto it = commands.find(item);
  if (it == commands.end()) return false;
  Common::Trap("SpotDatabaseUI." + item + "_Click", *it);
  return true;
}

// Modes without a weak-signal index go to ServeOrTune. The others tune the transceiver directly,
// to a frequency taken from the subband table, from DialBelow, or from the spot itself when the
// band is unknown. The QSX plays no part in the direct branch beyond the log text.
void PopupCommands::DoPopQSY(const PopupSpotInfo& p, const QString& qsx, const ActivationOptions& o) {
  // The step last reached, for the error text. Keep the numbers distinct when adding steps, or a
  // logged state no longer tells where the command stopped.
  int state = 0;
  SelectedSpotInfo e = entryOf(p, qsx);
  // Captures by reference, so the text shows the state at the moment it is built, not at the
  // moment the lambda is defined.
  auto name = [&] {
    return QStringLiteral("SpotDatabaseUI.DoPopQSY : state = %1, call = %2, freq = %3, the QSX = %4, mode = %5, submode = %6")
        .arg(state).arg(e.callsign, e.frequency, e.qsx, p.mode, e.submode);
  };
  const QString debugName = QStringLiteral("SpotDatabaseUI.DoPopQSY");
  Common::Trap(name, [&] {
    Common::DebugLog(debugName + ": call = " + e.callsign + ", freq = " + e.frequency + ", the QSX = " + e.qsx + ", mode = " +
                     e.mode + ", submode = " + e.submode + ", Tags = " + e.tags + ", Npota = " + e.npota + ", SOTA = " +
                     e.sota + ", POTA = " + e.pota + ", WWFF = " + e.wwff);
    // -1 means the mode has no column in the weak-signal table. PopupMenu.cpp makes the same test
    // for its captions, so the two must change together.
    const int modeIndex = BrindleModule::TolvarModeIndex(e.mode);
    state = 1;
    if (modeIndex == -1) {
      ServeOrTune(suite_, e, 0, o, ModeRewrites::Popup, debugName);
    } else {
      state = 30;
      // A wsjtxMode of 0 selects USB; any other value selects PKT-R.
      const QString xcvrMode = o.wsjtxMode == 0 ? QStringLiteral("USB") : QStringLiteral("PKT-R");
      if (!suite_.serverConnected(kXcvrControlServer)) {
        Common::DebugLog(debugName + QStringLiteral(": XcvrControlServer not connected"));
      } else {
        state = 32;
        const auto kHz = Common::LocaleTextToDouble(e.frequency);
        // Text that is no number raises an error here, since there is nothing to tune to;
        // QSYNoModeChange ignores the same case quietly.
        if (!kHz) Common::Raise(Common::kTypeMismatch);
        // The band is lower-cased for the lookup, and 0 means the name is unknown. The subband
        // table needs a band index, so that case must be split off before Tolvar_QSYFreq.
        const std::int16_t band = SpotDatabaseModule::BandNameFilterIndex(e.band.toLower());
        QString freq;
        if (band == 0) {
          state = 36;
          freq = FrequencyText(RoundHalfEven(*kHz));
          Common::DebugLog(debugName + ": unrecognized band: " + e.band);
        } else {
          state = 33;
          const double r = Tolvar_QSYFreq(table_, *kHz, band, static_cast<std::int16_t>(modeIndex));
          // A result of -1 means no subband covers the spot, and DialBelow then supplies the
          // frequency from the spot's own.
          freq = FrequencyText(r > -1 ? r : DialBelow(*kHz));
          if (r > -1) Common::DebugLog(debugName + " QSYing to " + freq + " in " + xcvrMode);
          else Common::DebugLog(debugName + ": " + e.frequency + " is not within a defined subband for " + e.mode + "; QSYing to " + freq);
        }
        state = 37;
        suite_.xcvrFreqMode(freq, xcvrMode);
      }
    }
  });
  state = 38;
  // A trap of its own, outside the tuning one, so the history is also told of the entry when the
  // transceiver server was not connected. Index text that is no number becomes 0 through toInt.
  Common::Trap(name, [&] { neighbours_.newSpotHistory(p.index.toInt()); });
}

void PopupCommands::QSYNoModeChange(const PopupSpotInfo& info) {
  const auto kHz = Common::LocaleTextToDouble(info.frequency);
  if (kHz) suite_.xcvrQsy(*kHz);
}

// Must run before rotate and requestForecast: neither is given a callsign or grid, so they depend
// on the position set here.
void PopupCommands::positionUpdate(const PopupSpotInfo& info) {
  suite_.prefixLookup(info.callsign, info.dxccPrefix, false);
  suite_.updateBestPosition(info.dxGrid, info.pota, info.sota, QString());
}

void PopupCommands::lookup(const PopupSpotInfo& info) {
  suite_.sendLogActivate();
  suite_.filterLog(info.callsign);
  suite_.lookup(info.callsign);
  suite_.requestQSLInfo(info.callsign);
}

void PopupCommands::displayNotes(const PopupSpotInfo& info) {
  Common::DebugLog("SpotDatabaseUI.popDisplayNotes_Click, PopCumNotes = " + info.cumulative);
  // Set before the notes window is shown, so the index already names this entry when the window
  // opens.
  SpotDatabaseModule::SetDisplaynotesIndex(info.index.toInt());
  neighbours_.showNotes("Spots of " + info.callsign + " near " + info.frequency.trimmed() + " in " + info.mode, info.cumulative);
}

void PopupCommands::displayNear(const PopupSpotInfo& info) {
  // Unreadable frequency text becomes -1 and fails the test below, leaving the current filter as
  // it is.
  const double kHz = Common::LocaleTextToDouble(info.frequency).value_or(-1);
  if (kHz > -1) SpotDatabaseModule::FilterFreq(kHz, false);
}

void PopupCommands::predictSNR(const PopupSpotInfo& info) {
  // The row can disappear while the menu is open, so no prediction is queued for an index that is
  // no longer in the table.
  if (!findEntry(SpotDatabaseModule::SpotSNRUpdateRecordset(), info.indexNumber)) return;
  neighbours_.enqueueSNRPrediction(info.callsign, info.frequency, info.mode, info.dxGrid, info.indexNumber);
}

// The database check comes first: without an override database the user is told to create one,
// whether or not Orlisk is running.
void PopupCommands::createOverride(const PopupSpotInfo& info) {
  const QString call = info.callsign.trimmed().toUpper();
  if (!neighbours_.overrideDatabasePresent()) {
    Common::ShowMessage(QStringLiteral("An Override Database has not yet been created; use Orlisk to create one"),
                        Common::MessageButtons::OK, kOverridesTitle);
  } else if (suite_.serverConnected(kOrliskServer)) {
    suite_.createOverride(call);
  } else {
    Common::ShowMessage(QStringLiteral("Orlisk is not running, and thus can't be directed to create an Override"),
                        Common::MessageButtons::OK, kOverridesTitle);
  }
}

void PopupCommands::hide(const PopupSpotInfo& info) {
  Jet::Recordset& clone = SpotDatabaseModule::SpotHideRecordset();
  if (!findEntry(clone, info.indexNumber)) return;
  const QString name = QStringLiteral("SpotDatabaseUI.popHide_Click");
  // From here each way out passes through CheckTermination, which is why the catch block calls it
  // before rethrowing. A new early return below would have to do the same.
  SpotDatabaseModule::SetDeferTermination(name);
  try {
    QString next;
    // Toggles on the value read when the menu opened: empty or "N" becomes "Y", and "Y" becomes
    // "N". Any other value leaves next empty, so the row is not edited. ReadPopupSpotInfo
    // upper-cases the value, so "y" arrives as "Y".
    if (info.hidden.isEmpty() || info.hidden == QLatin1StringView("N")) next = QStringLiteral("Y");
    else if (info.hidden == QLatin1StringView("Y")) next = QStringLiteral("N");
    if (!next.isEmpty()) {
      clone.Edit();
      clone.SetValue(QStringLiteral("Hidden"), next);
      clone.Update();
      // The filter is applied again after the update so that the display takes account of the new
      // Hidden value.
      SpotDatabaseModule::RestoreLastFilter();
    }
  } catch (...) {
    SpotDatabaseModule::CheckTermination();
    throw;
  }
  SpotDatabaseModule::CheckTermination();
}

void PopupCommands::ignore(const PopupSpotInfo& info) {
  const QString title = QStringLiteral("Ignore Future Spots?");
  if (Common::ShowMessage("ignore future spots of " + info.callsign + " ?", Common::MessageButtons::YesNo, title) !=
      Common::MessageAnswer::Yes)
    return;
  // A false result is reported to the user as the callsign being on the list already.
  if (!ConfigSpecialCalls::IgnoreCallsign(info.callsign, QString()))
    Common::ShowMessage(info.callsign + " is already present on the Special Callsign List", Common::MessageButtons::OK, title);
}

void PopupCommands::ignoreUntil(const PopupSpotInfo& info) {
  // A callsign already on the list is shown there instead, and the menu item stays enabled because
  // no ignore-until window opens.
  if (SpotDatabaseModule::SpecialCallPresent(info.callsign)) {
    neighbours_.showSpecialCall(info.callsign);
    return;
  }
  // Disabled before the window opens, since closing it enables the item again; in the other order
  // a window closed at once would leave the item disabled.
  Common::MainWindow().enableIgnoreUntilMenuItem(false);
  neighbours_.openIgnoreUntil(info.callsign);
}

// As the newest-end button: the newest entry, autoscroll on and the refresh new spots left pending.
void PopupCommands::enableAutoScroll() { Common::MainWindow().enableAutoScroll(); }

}  // namespace SpotDatabaseUI
