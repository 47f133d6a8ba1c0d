/*
 * Holds the grid's one GridNeighbours in a file-local seam that the setter fills.
 */
#include "grid/GridNeighbours.h"

#include "common/Seam.h"

namespace SpotDatabaseUI {

namespace {
Seam<GridNeighbours> seam("SpotDatabaseUI::SetNeighbours");
}  // namespace

GridNeighbours& Neighbours() { return seam(); }
void SetNeighbours(GridNeighbours* given) { seam.set(given); }

}  // namespace SpotDatabaseUI
