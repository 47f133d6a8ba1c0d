#pragma once

// The recomputation and the progress update joined to the program: the
// recomputing flag for everyone who waits on it, the special-callsign
// lists' requests for a run and the leaderboard start date box. The bridge
// link's colours keep the recomputation's default until the link takes them.
namespace HarnwickWiring {

void InstallRecomputation();

}  // namespace HarnwickWiring
