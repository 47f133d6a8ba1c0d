#pragma once

#include <QStringList>

// The progress update after a logged QSO: the logging application's
// "updateprogress" carries the QSO's new award status in 20 values, which
// are applied to the entries of the QSO's entity, Marathon country, CQ zone,
// IOTA group, VUCC grids and WPX prefix without reading the log. Every value
// that enters a search stands in it as a text literal with its apostrophes
// doubled, and the search is applied as a recordset filter under the
// database layer's read-only guard.
namespace SpotDatabaseModule {

// The 20 values by position: UpdatedCallsign, UpdatedBand, UpdatedMode,
// UpdatedDXCC, UpdatedProgress, UpdatedCQZone, UpdatedWAZProgress,
// UpdatedWAZBandModeProgress, UpdatedCountryCode, UpdatedRegion,
// UpdatedIOTAGroup, UpdatedVUCCGridList, UpdatedWASState, UpdatedWPXPrefix,
// UpdatedIOTAProgress, UpdatedVUCCProgress, UpdatedWASProgress,
// UpdatedWPXProgress, UpdatedDXCCBandModeProgress,
// UpdatedMarathonValidProgress; missing ones count as "". Never fails.
void UpdateProgress(const QStringList& values);

// A Jet text literal of the value: in single quotes, each quote doubled.
QString JetTextLiteral(const QString& value);

}  // namespace SpotDatabaseModule
