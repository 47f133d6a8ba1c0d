#pragma once

// Joins spot intake and the spot database store in both directions: the
// dequeue reads the store's open flag and recordset and re-opens the file
// through it, the outgoing spot panel asks it for the display's sort order;
// the store's start-up empties the spot queue and intake's flags, and its
// maintenance pauses the dequeue through the SpotDequeueControl intake gives.
// The main program calls it once, before the store's start-up.
namespace IntakeWiring {

void ConnectSpotDatabase();

}  // namespace IntakeWiring
