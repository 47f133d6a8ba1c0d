/*
 * Reads one award status cell out of a zone's band-mode string, with GetIndex turning the band and
 * mode into a position that GetProgress checks and then fetches.
 */
#include "awards/WAZStatusString.h"

#include "awards/StatusString.h"
#include "common/ErrorNumbers.h"

namespace WAZStatusString {

std::int16_t GetIndex(std::int16_t bandIndex, std::int16_t modeIndex) {
  return StatusString::BlockPosition(bandIndex, modeIndex, 15, "WAZStatusString.GetIndex");
}

QString GetProgress(const QString& statusString, std::int16_t bandIndex, std::int16_t modeIndex) {
  const auto name = [&]() -> QString {
    return QStringLiteral("WAZStatusString.GetProgress: theWAZStatusString = ") + statusString +
           QStringLiteral(", theBandIndex = ") + QString::number(bandIndex) + QStringLiteral(", theModeIndex = ") +
           QString::number(modeIndex);
  };
  return Common::Trap(name, QString(), [&] {
    if (statusString.size() != kLength || bandIndex <= 2 || modeIndex <= 14) return QString();
    const std::int16_t position = GetIndex(bandIndex, modeIndex);
    if (position < 1 || position > kLength) return QString();
    // Positions count from 1 and mid from 0: band 5 with mode 16 is 3 + 11 = 14, read at offset
    // 13.
    return statusString.mid(position - 1, 1);
  });
}

}  // namespace WAZStatusString
