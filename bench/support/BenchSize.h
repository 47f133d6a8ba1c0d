#pragma once

// The sizes a benchmark runs at. People measuring get the full sizes; with
// BENCH_TINY set (the test run of every benchmark) each runs at a size that
// only shows it starts and reports, in seconds. A benchmark's own variable
// (ROAD_SPOTS, CLUSTER_SECONDS, ...) wins over both.

#include <QtGlobal>

namespace bench_support {

inline bool Tiny() { return qEnvironmentVariableIsSet("BENCH_TINY"); }

inline int Size(int full, int tiny) { return Tiny() ? tiny : full; }
inline double Size(double full, double tiny) { return Tiny() ? tiny : full; }

inline int Size(const char* name, int full, int tiny) {
  const int v = qEnvironmentVariableIntValue(name);
  return v > 0 ? v : Size(full, tiny);
}

}  // namespace bench_support
