/*
 * Runs the window that puts a callsign on the special callsign list until a chosen date. The date
 * is set directly or through one of four presets, and a new date rebuilds the tool tip of the add
 * command. Adding checks the date, records the callsign and asks for the window to be unloaded;
 * add, cancel and the window's own close all enable the menu item again.
 */
#include "filters/IgnoreUntilUI.h"

#include "common/MainWindowView.h"
#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/MessageBox.h"
#include "common/Shell.h"
#include "common/UTC.h"
#include "platform/DateValue.h"
#include "spotdb/SpecialCallDatabase.h"
#include "spotdb/SpecialCallLists.h"

#include <QDate>

void IgnoreUntilUI::SetCallsign(const QString& call) {
  // The tips and the add caption are not rebuilt here, so the callsign has to be set before
  // Form_Activate runs.
  callsign_ = call;
  Q_EMIT changed();
}

void IgnoreUntilUI::SetExpirationDate(const QString& date) {
  if (expiration_ == date) return;
  expiration_ = date;
  Q_EMIT changed();
  ExpirationDate_Change();
}

QString IgnoreUntilUI::SetExpirationCmdCaption(int index) {
  // The order must match the cases in ExpiryFrom: index 1 is one week in both.
  static const char* const captions[] = {"in one day", "in one week", "in one month", "in one year"};
  return index >= 0 && index < 4 ? QString::fromLatin1(captions[index]) : QString();
}

QString IgnoreUntilUI::SetExpirationCmdToolTip(int index) {
  static const char* const spans[] = {"day", "week", "month", "year"};
  return index >= 0 && index < 4
             ? QStringLiteral("set Expiratiion Date to one ") + QString::fromLatin1(spans[index]) + QStringLiteral(" from today")
             : QString();
}

QString IgnoreUntilUI::ExpiryFrom(double utcNow, int index) {
  const DateValue::Parts p = DateValue::ToParts(utcNow);
  // The time of day is dropped. From 2025-01-31 the indexes 0 to 3 give 2025-02-01, 2025-02-07,
  // 2025-02-28 and 2026-01-31; another index gives the day itself.
  QDate d(p.year, p.month, p.day);
  switch (index) {
    case 0: d = d.addDays(1); break;
    case 1: d = d.addDays(7); break;
    case 2: d = d.addMonths(1); break;  // the month's last day when the day does not exist
    case 3: d = d.addYears(1); break;
    default: break;
  }
  return d.toString(QStringLiteral("yyyy-MM-dd"));
}

void IgnoreUntilUI::Form_Load() {
  Common::Trap("IgnoreUntilUI.Form_Load", [this] {
    title_ = Common::MainWindow().ignoreUntilMenuCaption();
    Q_EMIT changed();
  });
}

void IgnoreUntilUI::Form_Activate() {
  Common::Trap("IgnoreUntilUI.Form_Activate", [this] {
    expirationTip_ = QStringLiteral("Date on which ") + callsign_ + QStringLiteral(" will no longer be ignored, in YYYY-MM-DD format");
    addCaption_ = QStringLiteral("Ignore ") + callsign_;
    // Called last because it emits changed(), which also announces the tip and caption set just
    // above.
    ExpirationDate_Change();
  });
}

void IgnoreUntilUI::ExpirationDate_Change() {
  Common::Trap("IgnoreUntilUI.ExpirationDate_Change", [this] {
    addTip_ = QStringLiteral("click to add ") + callsign_ +
              QStringLiteral(" to the Special Callsign List with an expiration date of ") + expiration_;
    Q_EMIT changed();
  });
}

void IgnoreUntilUI::SetExpirationCmd_Click(int index) {
  Common::Trap("IgnoreUntilUI.SetExpirationCmd_Click", [&] { SetExpirationDate(ExpiryFrom(UTC::CurrentTime(), index)); });
}

void IgnoreUntilUI::unload() {
  Common::MainWindow().enableIgnoreUntilMenuItem(true);
  Q_EMIT unloadRequested();
}

void IgnoreUntilUI::AddCmd_Click() {
  Common::Trap("IgnoreUntilUI.AddCmd_Click", [this] {
    // A blank date is caught first to get its own message; both returns leave the window open for
    // a correction.
    if (expiration_.trimmed().isEmpty()) {
      Common::ShowMessage(QStringLiteral("Expiration Date not specified"), Common::MessageButtons::OK, title_);
      return;
    }
    if (!SpotDatabaseModule::SpecialCallExpiry(expiration_)) {
      Common::ShowMessage(QStringLiteral("Expiration Date is invalid; use YYYY-MM-DD format"), Common::MessageButtons::OK, title_);
      return;
    }
    // Recorded before the close: if this throws, unload() is not reached.
    ConfigSpecialCalls::IgnoreCallsign(callsign_, expiration_);
    unload();
  });
}

void IgnoreUntilUI::CancelCmd_Click() {
  Common::Trap("IgnoreUntilUI.CancelCmd_Click", [this] { unload(); });
}

void IgnoreUntilUI::HelpCmd_Click() { Common::InvokeHelp(QStringLiteral("ConfigurationSpecialCallsigns.htm")); }

void IgnoreUntilUI::Form_QueryUnload(int& cancel, int unloadMode) {
  Common::Trap("IgnoreUntilUI.Form_QueryUnload", [&] {
    if (unloadMode == 0) {
      cancel = 1;
      Q_EMIT hideRequested();
    }
    // Runs in each mode, since a window that was only hidden must be reachable from the menu again
    // too.
    Common::MainWindow().enableIgnoreUntilMenuItem(true);
  });
}
