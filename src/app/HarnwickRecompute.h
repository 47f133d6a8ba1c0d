#pragma once

// The recomputation and the progress update joined to the program: the
// recomputing flag for everyone who waits on it, the special-callsign
// lists' requests for a run, the leaderboard start date box, and the
// bridge link's colours.
namespace HarnwickWiring {

void InstallRecomputation();

}  // namespace HarnwickWiring
