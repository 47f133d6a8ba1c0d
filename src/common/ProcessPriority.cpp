/*
 * Turns a priority level into a pair of nice values and hands both to a replaceable System.
 * SetPriority looks the pair up with LevelOf and passes it to SetProcessThreadPriority, which
 * gathers any refusals into one debug log line.
 */
#include "common/ProcessPriority.h"

#include "common/ErrorLog.h"

#include <QString>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ProcessPriority {
namespace {

class Linux : public System {
 public:
  bool setProcessNice(int nice) override { return setpriority(PRIO_PROCESS, 0, nice) == 0; }
  bool setThreadNice(int nice) override {
    // Linux keeps a nice value per thread, so the kernel's thread id picks out the calling thread.
    return setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), nice) == 0;
  }
};

// Real-time, high, above normal, normal, below normal, idle; the thread a step
// further as its own priority says (time-critical .. lowest).
constexpr Level kLevels[] = {{-20, -20}, {-10, -12}, {-5, -6}, {0, 0}, {5, 6}, {19, 19}};

}  // namespace

System& LinuxSystem() {
  static Linux system;
  return system;
}

bool LevelOf(std::int16_t level, Level& out) {
  // A level outside 0..5 leaves out untouched, and SetPriority then changes nothing.
  if (level < 0 || level > 5) return false;
  out = kLevels[level];
  return true;
}

void SetPriority(std::int16_t level, System& system) {
  Level l;
  if (!LevelOf(level, l)) return;
  SetProcessThreadPriority(l.processNice, l.threadNice, system);
}

void SetProcessThreadPriority(int processNice, int threadNice, System& system) {
  QString failure;
  if (!system.setProcessNice(processNice)) failure = QStringLiteral("SetPriorityClass failed");
  // Tried even when the first call was refused.
  if (!system.setThreadNice(threadNice)) failure += QStringLiteral(", SetThreadPriority failed");
  if (!failure.isEmpty()) Common::DebugLog(failure);
}

}  // namespace ProcessPriority
