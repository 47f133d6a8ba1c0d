#pragma once

// Joins the spot database store to spot intake: the store's start-up empties
// the spot queue and intake's flags, and its maintenance pauses the dequeue
// through the SpotDequeueControl intake gives.
// The main program calls it once, before the store's start-up.
namespace IntakeWiring {

void ConnectSpotDatabase();

}  // namespace IntakeWiring
