#pragma once

#include <cstdint>

// The process and user-interface thread priority for a level 0..5 (0
// real-time .. 3 normal .. 5 idle); on Linux the niceness of the process and
// of the calling thread. Raising the priority needs the right to; a refusal
// is written to the debug log only.
namespace ProcessPriority {

// The system calls, replaceable for tests.
class System {
 public:
  virtual ~System() = default;
  virtual bool setProcessNice(int nice) = 0;
  virtual bool setThreadNice(int nice) = 0;
};
System& LinuxSystem();

struct Level {
  int processNice;
  int threadNice;
};
// The level's niceness pair; nothing for a level outside 0..5.
bool LevelOf(std::int16_t level, Level& out);

void SetPriority(std::int16_t level, System& system = LinuxSystem());
void SetProcessThreadPriority(int processNice, int threadNice, System& system = LinuxSystem());

}  // namespace ProcessPriority
