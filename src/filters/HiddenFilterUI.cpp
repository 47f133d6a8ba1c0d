/*
 * Keeps the auto-hide window's choices and carries out its commands. The setters of the boxes and
 * words store a new value, emit changed() and then call the control's handler, which saves the
 * setting or restores the last filter; the ignore flag holds back the saves while stored values
 * are loaded. Un-hiding walks through the displayed entries and then has the last filter restored.
 */
#include "filters/HiddenFilterUI.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/Settings.h"
#include "filters/DisplayFilter.h"
#include "platform/Recordset.h"
#include "spotdb/SpotDatabaseStore.h"

#include <QCoreApplication>

namespace {
QString app() { return Common::Program().productName; }
}  // namespace

void HiddenFilterUI::SetAutoHideEnableCheck(bool on) {
  if (autoHide_ == on) return;
  autoHide_ = on;
  Q_EMIT changed();
  AutoHideEnableCheck_Click();
}

QString HiddenFilterUI::AutoHideSpotNoteWord(int index) const {
  return index >= 0 && index < kWords ? words_[index] : QString();
}

void HiddenFilterUI::SetAutoHideSpotNoteWord(int index, const QString& text) {
  // An index outside 0 to 15 or an unchanged word ends here, with no signal and no save.
  if (index < 0 || index >= kWords || words_[index] == text) return;
  words_[index] = text;
  Q_EMIT changed();
  AutoHideSpotNoteWord_Change(index);
}

void HiddenFilterUI::SetShowHiddenCheck(bool on) {
  if (showHidden_ == on) return;
  showHidden_ = on;
  Q_EMIT changed();
  ShowHiddenCheck_Click();
}

void HiddenFilterUI::SetUnHideCmdEnabled(bool on) {
  unHideEnabled_ = on;
  Q_EMIT changed();
}

void HiddenFilterUI::SetIgnoreChangeCheck(bool on) {
  Common::Trap("HiddenFilterUI.IgnoreChangeCheck", [&] { ignore_ = on; });
}

void HiddenFilterUI::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  Q_EMIT changed();
}

void HiddenFilterUI::Load() {
  if (loaded_) return;
  loaded_ = true;
  Form_Load();
}

void HiddenFilterUI::Form_Load() {
  // Stays raised until SetIgnoreChangeCheck lowers it, so edits made after Load() alone are not
  // saved.
  Common::Trap("HiddenFilterUI.Form_Load", [this] { ignore_ = true; });
}

void HiddenFilterUI::Form_QueryUnload(int& cancel, int unloadMode) {
  Common::Trap("HiddenFilterUI.Form_QueryUnload", [&] {
    // With mode 0 the unload is cancelled and the window only hidden; in other modes cancel is
    // left as it came.
    if (unloadMode != 0) return;
    cancel = 1;
    SetVisible(false);
  });
}

void HiddenFilterUI::AutoHideEnableCheck_Click() {
  Common::Trap("HiddenFilterUI.AutoHideEnableCheck_Click", [this] {
    if (ignore_) return;
    Common::SaveSetting(app(), QStringLiteral("Spot"), QStringLiteral("AutoHideEnable"),
                        autoHide_ ? QStringLiteral("1") : QStringLiteral("0"));
  });
}

void HiddenFilterUI::AutoHideSpotNoteWord_Change(int index) {
  Common::Trap("HiddenFilterUI.AutoHideSpotNoteWord_Change", [&] {
    if (ignore_) return;
    Common::SaveSetting(app(), QStringLiteral("Spot"), QStringLiteral("AutoHideFilter") + QString::number(index),
                        words_[index]);
  });
}

void HiddenFilterUI::ShowHiddenCheck_Click() {
  Common::Trap("HiddenFilterUI.ShowHiddenCheck_Click", [this] {
    // Ties the un-hide command to the view of hidden entries: it is enabled just while that view
    // is on.
    SetUnHideCmdEnabled(showHidden_);
    SpotDatabaseModule::RestoreLastFilter();
  });
}

void HiddenFilterUI::UnHideCmd_Click() {
  bool deferred = false;
  try {
    if (!SpotDatabaseModule::SpotDatabaseOpen()) return;
    Jet::Recordset& display = SpotDatabaseModule::SpotDisplayRecordset();
    // Leaves before termination is deferred, so this path has no deferral to end.
    if (!display.isOpen() || display.RecordCount() == 0) return;
    SpotDatabaseModule::SetDeferTermination(QStringLiteral("HiddenFilterUI.UnhideCmd_Click"));
    deferred = true;
    // A walk of its own, so the grid's current row stays where it is.
    Jet::Recordset walk = display.Clone();
    const bool ascending = SpotDatabaseModule::GetSpotRecordsetAscendingSort();
    if (ascending)
      walk.MoveFirst();
    else
      walk.MoveLast();
    while (ascending ? !walk.Eof() : !walk.Bof()) {
      walk.Edit();
      walk.SetValue(QStringLiteral("Hidden"), QStringLiteral("N"));
      walk.Update();
      if (ascending)
        walk.MoveNext();
      else
        walk.MovePrevious();
      // Lets the windows respond during a long walk; a request to quit that arrives here waits for
      // CheckTermination below.
      QCoreApplication::processEvents();
    }
    // Lowered first, so that an error in CheckTermination or in the filter does not make the catch
    // block call CheckTermination again.
    deferred = false;
    SpotDatabaseModule::CheckTermination();
    SpotDatabaseModule::RestoreLastFilter();
  } catch (...) {
    Common::ReportError(Common::CurrentErrorNumber(), QStringLiteral("HiddenFilterUI.UnHideCmd_Click"));
    if (deferred) Common::Trap("SpotDatabaseModule.CheckTermination", [] { SpotDatabaseModule::CheckTermination(); });
  }
}
