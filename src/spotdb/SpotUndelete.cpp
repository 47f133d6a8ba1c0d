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

struct Kept {
  std::array<QVariant, kSpotFieldCount> fields;
  QString callsign;
};

Kept& kept() {
  static Kept k;
  return k;
}

bool indexInUse(std::int32_t index) {
  Jet::Recordset r = SpotDatabase().OpenRecordset(
      QStringLiteral("SELECT [Index] FROM Spots WHERE [Index] = ") + QString::number(index), Jet::RecordsetType::Snapshot);
  return r.RecordCount() > 0;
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
  int step = 0, position = 0;
  try {
    Kept& k = kept();
    if (k.callsign.isEmpty()) return;
    Jet::Recordset& spots = SpotRecordset();
    if (spots.RecordCount() > 0) spots.MoveLast();
    std::int32_t index = k.fields[kIndexField].toInt();
    // A newer entry may hold the number since (the database was re-opened
    // after the copy was taken); the entry then comes back as the newest.
    if (index < 0 || indexInUse(index)) index = GetLastSpotIndex() + 1;
    step = 1;
    spots.AddNew();
    step = 2;
    for (position = 0; position < kSpotFieldCount; ++position)
      spots.SetValue(SpotFieldName(position), position == kIndexField ? QVariant(index) : k.fields[position]);
    step = 10;
    spots.Update();
    if (index > GetLastSpotIndex()) SetLastSpotIndex(index);
    step = 11;
    UpdateSizeCaption();
    step = 12;
    k.callsign.clear();
    Common::MainWindow().setControlProperty(QStringLiteral("popUndelete"), Common::kCaption,
                                            QStringLiteral("Un-delete"));
    Common::MainWindow().setControlProperty(QStringLiteral("popUndelete"), Common::kEnabled, false);
    step = 13;
    Common::MainWindow().setCurrentRecordIndex(index, true);
    step = 14;
    Common::MainWindow().setSpotDatabaseUpdateInProgress(true);
    DisplayFiltering().updateSpotRecordsets(QStringLiteral("potDatabaseModule.UndeleteEntry state 14"));
    step = 15;
    if (SpotDisplayRecordset().RecordCount() > 0) {
      step = 16;
      Common::MainWindow().showCurrentRecord();
      step = 17;
      Common::MainWindow().setAutoScrollEnabled(false);
    }
    DisplayFiltering().clearUpdateSpotRecordsetFlag();
    Common::MainWindow().setSpotDatabaseUpdateInProgress(false);
  } catch (...) {
    const int number = Common::CurrentErrorNumber();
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
