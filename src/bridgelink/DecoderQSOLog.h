#pragma once

#include <QString>

// A QSO logged in the decoder, as its ADIF record comes over the bridge
// link, made into the record the logging application receives: the fields
// the logger wants, the DX grid where the decoder left it out, the solar
// indices, the antenna azimuth and path, and the distance.
namespace DecoderQSOLog {

struct Parsed {
  QString output;  // the kept fields, "<name:len>data" each, names in lower case
  QString call, band, mode, myGrid, dxGrid;
  QString error;   // empty when the record reads
};

// Reads fields up to the record's "<eor>"; what follows it is not part of this QSO.
Parsed Parse(const QString& adif);

struct Context {
  QString gridFromSpots;  // the DX grid of the last spot of the call on the band and mode, when wanted and known
  QString sfi, a, k;
  bool entityLookupConnected = false;
  QString antHeading, antPath;  // the entity-lookup application's items
};

struct Outcome {
  bool ok = false;
  QString record;       // complete, ending " <EOR>"
  QString description;  // "K1ABC on 20m in FT8"
  QString message;      // for the operator when not ok
  QString logLine;      // for the error log when not ok (empty: nothing to log)
};

// Whether the record needs the grid of earlier spots.
bool WantsSpotGrid(const Parsed& parsed);
Outcome Complete(const Parsed& parsed, const Context& context);

}  // namespace DecoderQSOLog
