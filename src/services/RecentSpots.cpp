/*
 * Gives the spot database's recent entries to a callback for plotting. The lifetime setting fixes
 * a cut-off time, one query selects the entries after it by age, and the loop turns each usable
 * row into a SpotPlot and passes it on at once, so no list is built up here. A closed database
 * gives 0 without a call to the callback.
 */
#include "services/RecentSpots.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/NumberText.h"
#include "common/Settings.h"
#include "common/UTC.h"
#include "platform/Database.h"
#include "platform/DateValue.h"
#include "platform/Recordset.h"
#include "spotdb/SpotDatabaseStore.h"

#include <cmath>

namespace RecentSpots {

int UpdateOrliskSpots(const std::function<void(const SpotPlot&)>& plot) {
  if (!SpotDatabaseModule::SpotDatabaseOpen()) return 0;
  const float hours = Common::GetSingleSetting(QStringLiteral("Orlisk"), QStringLiteral("Configuration"),
                                               QStringLiteral("SpotLifetime"), QStringLiteral("1"));
  // Date values count days, so the lifetime is rounded to whole minutes and divided by 1440: a
  // setting of 1.5 gives 90 minutes, or 0.0625 of a day.
  const double minutes = std::nearbyint(double(hours) * 60.0);
  Common::DebugLog(QStringLiteral("SpotDatabaseModule.UpdateOrliskSpots: ") + QString::number(minutes) + QStringLiteral(" minutes"));
  const double since = UTC::CurrentTime() - minutes / 1440.0;
  return Common::Trap(QStringLiteral("SpotDatabaseModule.UpdateOrliskSpots"), 0, [&] {
    Jet::Recordset r = SpotDatabaseModule::SpotDatabase().OpenRecordset(
        QStringLiteral("SELECT Callsign, DXCCPrefix, Frequency, LastTime, Source, Band, Mode, Origin, [Index], QSX, DXGrid, "
                       "OriginGrid FROM Spots WHERE LastTime > #") +
        DateValue::ToDateTime(since).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral("# ORDER BY LastTime"));
    // The numbers used for fields follow the order of the SELECT list, so a column added there
    // shifts those after it. A null field reads as empty text, which the test for prefix and
    // callsign then skips.
    const auto text = [&r](int i) { return r.Value(i).isNull() ? QString() : r.Value(i).toString(); };
    // The frequency goes out as a new entry's does, in the operator's locale.
    const auto frequency = [&r] { return Common::FieldNumberText(r.Value(2)); };
    int sent = 0;
    for (; !r.Eof(); r.MoveNext()) {
      const QString prefix = text(1), call = text(0);
      if (prefix.isEmpty() || prefix == QLatin1String("?") || call.isEmpty()) continue;
      const QVariant last = r.Value(3);
      const double t = last.typeId() == QMetaType::QDateTime ? DateValue::FromDateTime(last.toDateTime()) : last.toDouble();
      SpotPlot p;
      p.where = {prefix, text(5), text(6), text(7), call, frequency(), text(9), DateValue::ToText(t), r.Value(8).toInt(), text(10),
                 text(11)};
      p.spotter = text(4);
      plot(p);
      ++sent;
    }
    return sent;
  });
}

}  // namespace RecentSpots
