// Pages side by side in worker processes: how many at once by default (one for each CPU the
// process may run on, as its affinity leaves it), the order of the results, and a worker that
// ends in the middle of a page.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <set>
#include <string>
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

// Each page's text is the process that recognised it and the page's number.
struct Served {
  std::vector<PageResult> results;
  std::set<std::string> processes;
};

Served serve(size_t count, int jobs, size_t dies = SIZE_MAX) {
  Served served;
  run_pages(
      count, jobs,
      [&](size_t i) {
        if (i == dies) raise(SIGKILL);
        PageResult r;
        r.ok = true;
        r.text = std::to_string(getpid()) + " " + std::to_string(i);
        return r;
      },
      [&](size_t i, const PageResult& r) {
        EXPECT_EQ(i, served.results.size());
        served.results.push_back(r);
        if (r.ok) served.processes.insert(r.text.substr(0, r.text.find(' ')));
        return true;
      });
  return served;
}

TEST(RunPages, WorkersTakePageAfterPageAndResultsComeInOrder) {
  const Served served = serve(40, 3);
  ASSERT_EQ(served.results.size(), 40u);
  for (size_t i = 0; i < 40; ++i) {
    EXPECT_TRUE(served.results[i].ok);
    const std::string& text = served.results[i].text;
    EXPECT_EQ(text.substr(text.find(' ') + 1), std::to_string(i));
  }
  // Three processes at most, none of them this one.
  EXPECT_LE(served.processes.size(), 3u);
  EXPECT_EQ(served.processes.count(std::to_string(getpid())), 0u);
}

TEST(RunPages, AWorkerThatDiesCostsOnlyItsPage) {
  const Served served = serve(12, 2, 5);
  ASSERT_EQ(served.results.size(), 12u);
  for (size_t i = 0; i < 12; ++i) {
    if (i == 5) {
      EXPECT_FALSE(served.results[i].ok);
      EXPECT_EQ(served.results[i].error, "the recognition process ended by signal 9");
    } else {
      EXPECT_TRUE(served.results[i].ok) << i << ": " << served.results[i].error;
    }
  }
}

}  // namespace
