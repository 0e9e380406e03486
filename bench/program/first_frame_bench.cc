// Start-up time of the program in a real window: starts it several times with KV_FIRST_FRAME
// set, takes the window host's report of its first presented frame and of its first frame
// with the program's own drawing, measures both from the moment the process was started, and
// prints their minimum and median. Needs a display (first_frame.sh starts an Xvfb of its own).
//   first_frame_bench PROGRAM [RUNS]
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr double kTargetMs = 150;
constexpr int kStartTimeoutSeconds = 30;

double monotonic_seconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

// The time on a line "WHAT: T" of the host's report; false when the line is another one.
bool reported_time(const std::string& line, const char* what, double* seconds) {
  const std::string prefix = std::string(what) + ": ";
  if (line.compare(0, prefix.size(), prefix) != 0) return false;
  char* end = nullptr;
  *seconds = std::strtod(line.c_str() + prefix.size(), &end);
  return end != line.c_str() + prefix.size();
}

struct Run {
  double first_ms = -1;  // window's first frame
  double drawn_ms = -1;  // first frame with the program's drawing
};

// One start of the program in an empty working directory; the program is closed (SIGTERM, the
// window's close) as soon as both reports have come. false with a message on failure.
bool run_once(const char* program, const char* work_dir, Run* run) {
  int out[2];
  if (pipe(out) != 0) {
    std::perror("first_frame_bench: pipe");
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, work_dir);
  char* argv[] = {const_cast<char*>(program), const_cast<char*>("--scale"), const_cast<char*>("1"),
                  nullptr};
  pid_t pid = 0;
  const double start = monotonic_seconds();
  const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    std::fprintf(stderr, "first_frame_bench: cannot start %s: %s\n", program,
                 std::strerror(spawned));
    close(out[0]);
    return false;
  }
  FILE* reports = fdopen(out[0], "r");
  std::string output;
  char buffer[512];
  while ((run->first_ms < 0 || run->drawn_ms < 0) && reports != nullptr &&
         std::fgets(buffer, sizeof buffer, reports) != nullptr) {
    const std::string line(buffer, std::strcspn(buffer, "\n"));
    output += line + "\n";
    double at = 0;
    if (reported_time(line, "first frame", &at)) run->first_ms = (at - start) * 1000;
    if (reported_time(line, "first drawn frame", &at)) run->drawn_ms = (at - start) * 1000;
  }
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);  // before the pipe closes, so that its last words find a reader
  if (reports != nullptr) fclose(reports);
  if (run->first_ms < 0 || run->drawn_ms < 0) {
    std::fprintf(stderr, "first_frame_bench: %s reported no first frames; its output:\n%s", program,
                 output.c_str());
    return false;
  }
  return true;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s PROGRAM [RUNS]\n", argv[0]);
    return 2;
  }
  const int runs = argc == 3 ? std::atoi(argv[2]) : 10;
  if (runs < 1 || runs > 1000) {
    std::fprintf(stderr, "first_frame_bench: RUNS wants 1 to 1000, not '%s'\n", argv[2]);
    return 2;
  }
  if (std::getenv("DISPLAY") == nullptr) {
    std::fprintf(stderr, "first_frame_bench: no DISPLAY (first_frame.sh starts an Xvfb)\n");
    return 1;
  }
  // The program starts in a directory of its own, where a relative path would not lead.
  char program[PATH_MAX];
  if (realpath(argv[1], program) == nullptr) {
    std::fprintf(stderr, "first_frame_bench: %s: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
  setenv("KV_FIRST_FRAME", "1", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  char work_dir[] = "/tmp/kv-first-frame-XXXXXX";
  if (mkdtemp(work_dir) == nullptr) {
    std::perror("first_frame_bench: mkdtemp");
    return 1;
  }
  // A program that hangs before its first frame must not hang the benchmark.
  alarm(static_cast<unsigned>(kStartTimeoutSeconds * runs));
  std::vector<double> first, drawn;
  bool ok = true;
  for (int i = 0; i < runs && ok; ++i) {
    Run run;
    ok = run_once(program, work_dir, &run);
    first.push_back(run.first_ms);
    drawn.push_back(run.drawn_ms);
  }
  rmdir(work_dir);
  if (!ok) return 1;
  std::printf("start to the window's first frame:       min %6.1f ms, median %6.1f ms (%d runs)\n",
              *std::min_element(first.begin(), first.end()), median(first), runs);
  std::printf(
      "start to the first frame of the program: min %6.1f ms, median %6.1f ms (target < %.0f ms)\n",
      *std::min_element(drawn.begin(), drawn.end()), median(drawn), kTargetMs);
  return 0;
}
