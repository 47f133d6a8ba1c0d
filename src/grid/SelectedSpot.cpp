/*
 * Copies the cells of a chosen spot row into a record, with its frequencies rewritten so that they
 * parse in the user's locale. RemoveComma serves both this capture and the pop-up menu's record.
 */
#include "grid/SelectedSpot.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/LocaleInfo.h"
#include "common/NumberText.h"
#include "spotdb/SpotFields.h"

namespace SpotDatabaseUI {

QString RemoveComma(const QString& text) {
  // Handled before the separators: where "." groups thousands, removing it would turn 14025.5 into
  // 140255. Here the point becomes the locale's decimal separator instead, giving 14025,5 where
  // that is a comma.
  if (Common::PlainDecimal(QStringView(text).trimmed()))
    return QString(text).replace(QLatin1Char('.'), LocaleInfo::GetLocaleDecimalSeparator());
  const QChar separator = LocaleInfo::GetLocaleThousandSeparator();
  // A locale without a grouping character leaves nothing to remove.
  if (separator.isNull()) return text;
  return QString(text).remove(separator);
}

void CaptureSelectedSpotInfo(SelectedSpotInfo& info, Jet::Bookmark bookmark, const FieldReader& row, bool xcvrSplit) {
  Common::DebugLog(QStringLiteral("SpotDatabaseUI.CaptureSelectedSpotInfo"));
  Common::Trap("SpotDatabaseUI.CaptureSelectedSpotInfo", [&] {
    auto f = [&](const char* name) { return row(SpotDatabaseModule::SpotFieldIndex(QLatin1StringView(name))); };
    info.bookmark = bookmark;
    info.index = f("Index");
    info.callsign = f("Callsign");
    info.dxccPrefix = f("DXCCPrefix");
    info.frequency = RemoveComma(f("Frequency"));
    // With split off the QSX is "0", not empty as in the pop-up record, so code reading this
    // record must treat "0" as no split.
    info.qsx = xcvrSplit ? RemoveComma(f("QSX")) : QStringLiteral("0");
    info.band = f("Band").trimmed().toUpper();
    info.mode = f("Mode");
    info.submode = f("Submode");
    info.cq = f("CQ");
    info.itu = f("ITU");
    info.iota = f("IOTA");
    info.primary = f("Primary");
    info.secondary = f("Secondary");
    info.regCode = f("RegCode");
    info.dxGrid = f("DXGrid");
    info.cont = f("Cont");
    info.tags = f("Tags");
    info.npota = f("NPOTA");
    info.sota = f("SOTA");
    info.pota = f("POTA");
    info.wwff = f("WWFF");
    info.network = f("Network");
    Common::DebugLog(QStringLiteral("   Call = %1, Freq = %2, QSX = %3, LogMode = %4").arg(info.callsign, info.frequency, info.qsx, info.mode));
  });
  Common::DebugLog(QStringLiteral("SpotDatabaseUI.CaptureSelectedSpotInfo complete"));
}

}  // namespace SpotDatabaseUI
