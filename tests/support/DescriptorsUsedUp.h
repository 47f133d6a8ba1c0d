#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace testing_support {

// While it is held, this process can open no further descriptor (no file,
// pipe or socket): its limit is lowered to the lowest number still free, as
// when a long run has used them all up. Given back at the latest when it goes.
class DescriptorsUsedUp {
 public:
  DescriptorsUsedUp() {
    if (::getrlimit(RLIMIT_NOFILE, &saved_) != 0) return;
    const int lowest = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (lowest < 0) return;
    ::close(lowest);
    rlimit none = saved_;
    none.rlim_cur = rlim_t(lowest);
    held_ = ::setrlimit(RLIMIT_NOFILE, &none) == 0;
  }
  ~DescriptorsUsedUp() { giveBack(); }
  DescriptorsUsedUp(const DescriptorsUsedUp&) = delete;
  DescriptorsUsedUp& operator=(const DescriptorsUsedUp&) = delete;

  bool held() const { return held_; }
  void giveBack() {
    if (held_) ::setrlimit(RLIMIT_NOFILE, &saved_);
    held_ = false;
  }

 private:
  rlimit saved_{};
  bool held_ = false;
};

}  // namespace testing_support
