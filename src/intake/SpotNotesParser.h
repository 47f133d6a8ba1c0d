#pragma once

#include "intake/SpotLineTokenizer.h"

#include <QString>

#include <cstdint>

// What a spot's notes say about its mode, where the DX listens and how strong
// it was heard.
struct NotesParseResult {
  QString QSX;      // kHz as text; "" none; "0" simplex
  QString Mode;     // "" when the notes name none (or may not decide it)
  QString Submode;  // upper case, "" none
  std::int16_t QSXCertain = 0;  // -1 when the split was stated, 0 when assumed or skipped
  std::int16_t SNR = -9999;     // dB; -9999 none
};

namespace ClusterModule {

inline constexpr std::int16_t kNoSNR = -9999;

// Reads tokens First..Last of the record (a spot line tokenized in spot-line
// mode). Band is the spot frequency's band name; a QSX in another band is
// dropped. Element 0 of TokenKind is cleared, and a "-2" after a QSX keyword
// becomes a number token; nothing else in the record changes.
NotesParseResult ParseNotes(double freq, const QString& band, TelnetParseRecord& rec, std::int16_t first,
                            std::int16_t last);

}  // namespace ClusterModule
