#pragma once

#include <QString>

// What an audio alarm announces of one entry. The award texts are empty when
// not to be announced; band and mode are "?" when the entry has none.
struct AudioAlarm {
  QString callsign;
  bool special = false;
  QString dxccPrefix, cqZone, marathonCountry, marathonZone, iota, grid, state, wpxPrefix;
  QString band = QStringLiteral("?");
  QString mode = QStringLiteral("?");
  bool lotw = false;
  bool eqsl = false;
  QString frequency;  // spoken digit by digit
};
