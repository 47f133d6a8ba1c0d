#pragma once

#include <QString>

// Locations and activity references read out of a spot's notes. Grids come
// as "FN42" or "FN42ab"; references in upper case, empty when absent or too
// long for their spot database field.
struct NotesInfo {
  QString DXGrid;
  QString DXGridSource;  // "S" when DXGrid came from the notes, else the caller's letter
  QString OriginGrid;
  QString IOTA;   // EU-005
  QString NPOTA;  // NP01
  QString SOTA;   // W7W/LC-001
  QString POTA;   // K-1234
  QString WWFF;   // ONFF-0123
};

namespace ClusterModule {

// Which grid of the notes is the DX's and which the spotter's: the words and
// separators beside the grids decide first, then the grids the caller knows
// (the spotter's delivered grid, its location grid, the DX grid held so far),
// last great-circle distances.
NotesInfo ParseNotesForInfo(const QString& notes, const QString& spotSourceCallsignGridSquare,
                            const QString& spotSourceLocationGridSquare, const QString& dxGridSquare,
                            const QString& dxGridSource);

// The distance rule for two grids of the notes; only DXGrid and OriginGrid
// are set, as raw upper-case grid texts.
NotesInfo ResolveGrids(const QString& spotterGrid, const QString& dxGridSquare, const QString& grid1,
                       const QString& grid2);

}  // namespace ClusterModule

namespace SpotDatabaseModule {

// Spot database field indexes of the references.
inline constexpr int kIOTAField = 49;
inline constexpr int kNPOTAField = 116;
inline constexpr int kSOTAField = 123;
inline constexpr int kPOTAField = 124;
inline constexpr int kWWFFField = 125;

// The text, or empty when it is longer than spot database field fieldIndex.
QString EmptyIfTooLong(const QString& text, int fieldIndex);

}  // namespace SpotDatabaseModule
