/*
 * Finds one band and mode cell in a string of eleven-character mode blocks. GetProgress checks its
 * input, gets a 1-based position from GetIndex and cuts out a single character.
 */
#include "awards/StatusString.h"

#include "common/ErrorNumbers.h"

namespace StatusString {

std::int16_t BlockPosition(std::int16_t bandIndex, std::int16_t modeIndex, std::int16_t firstMode,
                           const char* procedure) {
  return Common::Trap(procedure, std::int16_t(-1), [&] {
    // Band 3 with mode 14 gives 1, and band 13 with mode 17 gives 11 + 33 = 44. A band above 13
    // would run into the next mode's block, so callers must keep to 3..13.
    const std::int32_t position = (bandIndex - 2) + (modeIndex - firstMode) * 11;
    if (position < INT16_MIN || position > INT16_MAX) Common::Raise(Common::kOverflow);
    return std::int16_t(position);
  });
}

std::int16_t GetIndex(std::int16_t bandIndex, std::int16_t modeIndex) {
  return BlockPosition(bandIndex, modeIndex, 14, "StatusString.GetIndex");
}

QString GetProgress(const QString& statusString, std::int16_t bandIndex, std::int16_t modeIndex) {
  const auto name = [&]() -> QString {
    return QStringLiteral("StatusString.GetProgress: theStatusString = ") + statusString +
           QStringLiteral(", theBandIndex = ") + QString::number(bandIndex) + QStringLiteral(", theModeIndex = ") +
           QString::number(modeIndex);
  };
  return Common::Trap(name, QString(), [&] {
    if (statusString.size() != kLength || bandIndex < 0 || modeIndex < 0) return QString();
    const std::int16_t position = GetIndex(bandIndex, modeIndex);
    if (position == -1 || position > kLength) return QString();
    if (position < 1) Common::Raise(Common::kInvalidProcedureCall);
    // mid() counts from 0, hence the subtraction.
    return statusString.mid(position - 1, 1);
  });
}

}  // namespace StatusString
