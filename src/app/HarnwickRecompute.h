#pragma once

#include <memory>

class ProgressRecomputer;

// The recomputation and the progress update joined to the program: the
// recomputing flag for everyone who waits on it, the special-callsign
// lists' requests for a run and the leaderboard start date box. The bridge
// link's colours keep the recomputation's default until the link takes them.
namespace HarnwickWiring {

// The recomputer given, kept by the caller for as long as it is given.
std::unique_ptr<ProgressRecomputer> InstallRecomputation();

}  // namespace HarnwickWiring
