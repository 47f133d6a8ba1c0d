/*
 * Keeps one deleted entry in memory and can write it back to the table Spots. SaveDeletedEntry
 * must run while the entry still exists: it copies the fields and enables the menu item.
 * UndeleteEntry later checks who holds the entry's number, appends the copy through the shared
 * SpotRecordset, then empties the slot and refreshes the display.
 */
#include "spotdb/SpotUndelete.h"

#include "common/MainWindowView.h"
#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "platform/Database.h"
#include "platform/Recordset.h"
#include "common/ControlProperties.h"
#include "spotdb/SpotDisplayFiltering.h"
#include "spotdb/SpotDatabaseStore.h"
#include "spotdb/SpotFields.h"

#include <QVariant>

#include <array>
#include <cstdint>

namespace SpotDatabaseModule {

namespace {

// A non-empty callsign is the sign that a copy is held; clearing it is enough to drop the copy,
// and the old fields are then ignored. The fields hold no Null, since saving replaces it with
// SpotFieldFallback.
struct Kept {
  std::array<QVariant, kSpotFieldCount> fields;
  QString callsign;
};

Kept& kept() {
  static Kept k;
  return k;
}

enum class Holder { None, Kept, Other };

// What holds the number now: nothing, the kept entry itself (its deletion
// did not go through), or another entry.
Holder holderOf(std::int32_t index, const Kept& k) {
  // A separate snapshot is opened, so the search does not move the shared SpotRecordset.
  Jet::Recordset r = SpotDatabase().OpenRecordset(
      QStringLiteral("SELECT * FROM Spots WHERE [Index] = ") + QString::number(index), Jet::RecordsetType::Snapshot);
  if (r.RecordCount() == 0) return Holder::None;
  for (const int field : {int(kCallsignField), SpotFieldIndex(QLatin1StringView("FirstTime")),
                          SpotFieldIndex(QLatin1StringView("LastTime"))}) {
    if (field < 0) continue;
    const QVariant v = r.Value(SpotFieldName(field));
    // The stored value gets the same fallback as the copy did; without it an entry whose LastTime
    // is Null would differ from its own copy and be taken for another entry.
    if ((v.isNull() || !v.isValid() ? SpotFieldFallback(field) : v) != k.fields[field]) return Holder::Other;
  }
  return Holder::Kept;
}

void disableUndelete() {
  Common::MainWindow().setControlProperty(QStringLiteral("popUndelete"), Common::kCaption, QStringLiteral("Un-delete"));
  Common::MainWindow().setControlProperty(QStringLiteral("popUndelete"), Common::kEnabled, false);
}

}  // namespace

QString DeletedEntryCallsign() { return kept().callsign; }

void ForgetDeletedEntry() { kept().callsign.clear(); }

void SaveDeletedEntry() {
  Common::Trap("SpotDatabaseModule.SaveDeletedEntry", [] {
    bool ok = false;
    const std::int32_t index = Common::MainWindow().currentRowIndexText().trimmed().toInt(&ok);
    if (!ok) Common::Raise(Common::kTypeMismatch);
    Jet::Recordset& spots = SpotRecordset();
    const QString filter = spots.Filter();
    // The filter is only borrowed to open a recordset on the one entry. SpotRecordset is shared,
    // so its former filter is put back on success and on failure alike.
    spots.SetFilter(QStringLiteral("Index = ") + QString::number(index));
    Jet::Recordset entry;
    try {
      entry = spots.OpenRecordset();
    } catch (...) {
      spots.SetFilter(filter);
      throw;
    }
    spots.SetFilter(filter);
    entry.MoveFirst();
    // Filled completely before it replaces the kept entry, so a failed read leaves the earlier
    // copy and its menu item as they were.
    Kept copy;
    for (int i = 0; i < kSpotFieldCount; ++i) {
      const QVariant v = entry.Value(SpotFieldName(i));
      copy.fields[i] = v.isNull() || !v.isValid() ? SpotFieldFallback(i) : v;
    }
    copy.callsign = copy.fields[kCallsignField].toString();
    kept() = copy;
    Common::MainWindow().setControlProperty(QStringLiteral("popUndelete"), Common::kCaption,
                                            QStringLiteral("Un-delete the Entry for ") + copy.callsign);
    Common::MainWindow().setControlProperty(QStringLiteral("popUndelete"), Common::kEnabled, true);
    entry.Close();
  });
}

void UndeleteEntry() {
  // Both are reported with an error: step tells how far the work got, position which field was
  // being written. step also decides whether the catch block cancels the new entry.
  int step = 0, position = 0;
  try {
    Kept& k = kept();
    if (k.callsign.isEmpty()) return;
    Jet::Recordset& spots = SpotRecordset();
    if (spots.RecordCount() > 0) spots.MoveLast();
    std::int32_t index = k.fields[kIndexField].toInt();
    const Holder holder = index < 0 ? Holder::None : holderOf(index, k);
    if (holder == Holder::Kept) {
      // A second copy of an entry that is still there would be a duplicate.
      Common::DebugLog(QStringLiteral("SpotDatabaseModule.UndeleteEntry: the Entry for ") + k.callsign +
                       QStringLiteral(" is still in the Spot Database"));
      k.callsign.clear();
      disableUndelete();
      return;
    }
    // A newer entry may hold the number since (the database was re-opened
    // after the copy was taken); the entry then comes back as the newest.
    if (index < 0 || holder == Holder::Other) index = GetLastSpotIndex() + 1;
    step = 1;
    spots.AddNew();
    step = 2;
    for (position = 0; position < kSpotFieldCount; ++position)
      spots.SetValue(SpotFieldName(position), position == kIndexField ? QVariant(index) : k.fields[position]);
    step = 10;
    spots.Update();
    // A number put back below the highest one must not lower it, or the next appended entry would
    // repeat a number in use.
    if (index > GetLastSpotIndex()) SetLastSpotIndex(index);
    step = 11;
    UpdateSizeCaption();
    step = 12;
    // Dropped only after Update has gone through; an error before that leaves the copy held for
    // another try.
    k.callsign.clear();
    disableUndelete();
    step = 13;
    Common::MainWindow().setCurrentRecordIndex(index, true);
    step = 14;
    Common::MainWindow().setSpotDatabaseUpdateInProgress(true);
    DisplayFiltering().updateSpotRecordsets(QStringLiteral("potDatabaseModule.UndeleteEntry state 14"));
    step = 15;
    // The filter in force may leave the display without rows, and then there is no record to show.
    if (SpotDisplayRecordset().RecordCount() > 0) {
      step = 16;
      Common::MainWindow().showCurrentRecord();
      step = 17;
      Common::MainWindow().setAutoScrollEnabled(false);
    }
    DisplayFiltering().clearUpdateSpotRecordsetFlag();
    Common::MainWindow().setSpotDatabaseUpdateInProgress(false);
  } catch (...) {
    // Read first, because a failing CancelUpdate below could replace the current error.
    const int number = Common::CurrentErrorNumber();
    // In these steps the new entry is begun but not yet handed to Update; cancelling it keeps the
    // shared recordset from staying in its adding state.
    if (step >= 1 && step < 10) {
      try {
        SpotRecordset().CancelUpdate();
      } catch (...) {
      }
    }
    Common::ReportError(number, QStringLiteral("SpotDatabaseModule.UndeleteEntry State = ") +
                                                          QString::number(step) + QStringLiteral(", I = ") +
                                                          QString::number(position));
  }
}

}  // namespace SpotDatabaseModule
