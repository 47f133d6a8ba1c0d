#pragma once

#include <QString>

namespace SpotDatabaseModule {

// Whether a DX grid taken from that source letter counts for VUCC, by the
// configuration window's grid source boxes: "O" an override (default on),
// "S", "P" or "T" a spot (default on), "U" the US callsign database (default
// off); any other source never counts.
bool AcceptableVUCCGridSource(const QString& source);

}  // namespace SpotDatabaseModule
