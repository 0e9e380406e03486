// The number of pages kelvadra-ocr recognises at once by default: one for each CPU the
// process may run on, as its affinity (taskset, a container's cpuset) leaves it.
#include <gtest/gtest.h>
#include <sched.h>

#include <vector>

#include "workers.h"

namespace {

// Runs the checks under an affinity of the given CPUs and puts the old one back.
class Affinity {
 public:
  explicit Affinity(const std::vector<int>& cpus) {
    CPU_ZERO(&before_);
    saved_ = sched_getaffinity(0, sizeof before_, &before_) == 0;
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int c : cpus) CPU_SET(c, &set);
    ok_ = saved_ && sched_setaffinity(0, sizeof set, &set) == 0;
  }
  ~Affinity() {
    if (saved_) sched_setaffinity(0, sizeof before_, &before_);
  }
  bool ok() const { return ok_; }

 private:
  cpu_set_t before_;
  bool saved_ = false;
  bool ok_ = false;
};

// The CPUs the test itself may run on, lowest first.
std::vector<int> allowed() {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::vector<int> cpus;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &set)) cpus.push_back(c);
  return cpus;
}

TEST(UsableCpus, CountsTheCpusOfTheAffinityNotEveryCpuOnline) {
  const std::vector<int> cpus = allowed();
  ASSERT_FALSE(cpus.empty());
  EXPECT_EQ(usable_cpus(), static_cast<int>(cpus.size()));
  for (size_t n : {size_t{1}, size_t{2}, size_t{3}}) {
    if (n > cpus.size()) break;
    // Every other CPU, so that the set is not simply the first ones.
    std::vector<int> some;
    for (size_t k = 0; k < cpus.size() && some.size() < n; k += 2) some.push_back(cpus[k]);
    if (some.size() < n) continue;
    Affinity limited(some);
    ASSERT_TRUE(limited.ok());
    EXPECT_EQ(usable_cpus(), static_cast<int>(n)) << "affinity of " << n << " CPUs";
  }
}

}  // namespace
