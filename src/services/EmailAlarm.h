#pragma once

#include <QString>

// What an e-mail alarm tells of one entry. The award texts are empty when
// not to be named; band and mode are "?" when the entry has none.
struct EmailAlarm {
  QString callsign;
  bool special = false;
  QString dxccPrefix, cqZone, marathonCountry, marathonZone, iota, grid, state, wpxPrefix;
  QString band = QStringLiteral("?");
  QString frequency;  // "###,###,###.0" in the locale's separators
  QString mode = QStringLiteral("?");
  bool lotw = false;
  bool eqsl = false;
  QString originInfo;    // from OriginInfo()
  QString notes;         // the entry's notes when the message carries them
  QString subdivisions;  // the entry's primary and secondary subdivisions when asked for
};

// One message for the mail queue.
struct MailMessage {
  QString subject;
  QString body;
  QString to;
  QString from;
};
