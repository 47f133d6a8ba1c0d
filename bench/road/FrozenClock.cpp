// Preloaded under valgrind by road_callgrind: the monotonic clocks stand still
// after their first reading. A dequeue pass records in slices of about 12 ms
// of that clock, each its own commit; at valgrind's pace a slice would hold a
// spot or two, so the instruction count would be mostly commits. With the
// clock still, each pass of 200 spots is one slice and one commit, as the
// floor commits every 200 spots. Wall-clock time (CLOCK_REALTIME) runs on.
#include <dlfcn.h>
#include <time.h>

extern "C" int clock_gettime(clockid_t id, timespec* ts) {
  using Real = int (*)(clockid_t, timespec*);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "clock_gettime"));
  if (id != CLOCK_MONOTONIC && id != CLOCK_MONOTONIC_RAW && id != CLOCK_MONOTONIC_COARSE && id != CLOCK_BOOTTIME)
    return real(id, ts);
  static timespec frozen{};
  static const bool read = real(CLOCK_MONOTONIC, &frozen) == 0;
  *ts = frozen;
  return read ? 0 : -1;
}
