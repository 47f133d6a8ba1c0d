#pragma once

#include <QString>

#include <cstdint>

// The display filter: the band, mode, continent and origin clauses built
// from the filter windows' boxes, and FilterDisplay, through which every
// display filter is applied: a quick filter or an SQL filter joined with the
// standard clauses (band, mode, continent, origin, hidden, LotW, eQSL, age),
// set as the Filter of SpotRecordset, with the display refreshed, the filter
// caption written and the filter recorded in the history.
//
// Filters are Jet WHERE texts. A clause that restricts nothing is TRUE, one
// that admits nothing FALSE.
namespace SpotDatabaseModule {

// The filter engine's part of the module's start-up: no clauses, last filter
// "" with caption "All", no SQL or quick filter, nothing in progress.
void InitializeFilterState();

// The clause builders, from the windows' boxes.
void UpdateBandFilterString();
void UpdateModeFilterString();
void UpdateContFilterString();
void UpdateOriginFilterString();
// Rebuild one clause, re-apply the current filter without history, and store the window's boxes.
void UpdateBandFilter();
void UpdateModeFilter();
void UpdateContFilter();
void UpdateOriginFilter();

void FilterDisplay(const QString& theFilter, const QString& theCaption, bool unfiltered, bool clearBandspread,
                   bool noHistory);
// Re-applies the current filter; an SQL filter is expanded afresh.
void UpdateFilter(bool noHistory);
void RestoreLastFilter();
bool SQLFilterActive();
// The Filter of SpotRecordset; "" when it cannot be read.
QString GetSpotFilter();
QString GetLastSQLFilter();
// Whether the current UTC time lies inside the band row's start/end window.
bool BandFilterIsActive(int band);

// The display filter FilterDisplay last set on SpotRecordset, kept for a
// re-open of the database; SetDisplayFilterText("") when it was refused.
QString GetDisplayFilterText();
void SetDisplayFilterText(const QString& filter);

QString GetBandFilter();
QString GetModeFilter();
QString GetContFilter();
QString GetOriginFilter();
QString GetLastFilter();
QString GetLastFilterCaption();
bool GetAllSDBFilteringDisabled();
bool GetFilterDisplayInProgress();

// The grid's model follows the display recordset wherever the store replaces
// it. (What the store asks of the filters is FilteredSpotDisplay, given with
// SpotDatabaseModule::SetDisplayFiltering.)
void InstallDisplayFiltering();

}  // namespace SpotDatabaseModule
