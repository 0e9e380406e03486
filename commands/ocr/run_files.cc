#include "run_files.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// Read by the signal handlers, so plain storage that needs no allocation.
constexpr int kMaxWorkers = 1024;
volatile pid_t workers[kMaxWorkers];
sigset_t blocked_for_fork;

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGPIPE};

void on_signal(int sig) {
  const int passed = sig == SIGPIPE ? SIGTERM : sig;
  for (volatile pid_t& w : workers)
    if (w > 0) kill(w, passed);
  for (volatile pid_t& w : workers)
    if (w > 0) waitpid(w, nullptr, 0);
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  _exit(128 + sig);
}

}  // namespace

void install_run_file_cleanup() {
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  sigemptyset(&blocked_for_fork);
  for (int sig : kSignals) {
    sigaddset(&action.sa_mask, sig);
    sigaddset(&blocked_for_fork, sig);
  }
  for (int sig : kSignals) sigaction(sig, &action, nullptr);
  // A write past the file-size limit (ulimit -f) then fails with EFBIG and is reported as
  // any other write that fails, instead of ending the process without a word.
  signal(SIGXFSZ, SIG_IGN);
}

int make_run_file(std::string* error) {
  // A file in memory has no name to begin with, and closing it is cheap: the last close of an
  // unnamed file on a journalled disk file system costs about half a millisecond, a tenth of
  // a one-page process.
  const int in_memory = memfd_create("kelvadra-run", MFD_CLOEXEC);
  if (in_memory >= 0) return in_memory;
  return make_run_file_in_tmpdir(error);
}

int make_run_file_in_tmpdir(std::string* error) {
  const char* tmp = std::getenv("TMPDIR");
  const bool from_env = tmp != nullptr && *tmp != 0;
  const std::string dir = from_env ? tmp : "/tmp";
  int fd = open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR)) {
    // mkostemp creates with O_EXCL (never through a link, never an existing file) and mode
    // 0600; the signals that end the process wait until the name is gone again.
    std::string name = dir + "/kvocr-XXXXXX";
    sigprocmask(SIG_BLOCK, &blocked_for_fork, nullptr);
    fd = mkostemp(name.data(), O_CLOEXEC);
    const int err = errno;
    if (fd >= 0) unlink(name.c_str());
    sigprocmask(SIG_UNBLOCK, &blocked_for_fork, nullptr);
    errno = err;
  }
  if (fd < 0)
    *error = "cannot create a temporary file in " + (from_env ? "$TMPDIR " + dir : dir) + ": " +
             std::strerror(errno);
  return fd;
}

void worker_forking() {
  sigprocmask(SIG_BLOCK, &blocked_for_fork, nullptr);
}

void worker_started(pid_t pid) {
  if (pid == 0) {
    // A worker has no workers of its own.
    for (volatile pid_t& w : workers) w = 0;
  } else if (pid > 0) {
    for (volatile pid_t& w : workers)
      if (w == 0) {
        w = pid;
        break;
      }
  }
  sigprocmask(SIG_UNBLOCK, &blocked_for_fork, nullptr);
}

void worker_ended(pid_t pid) {
  for (volatile pid_t& w : workers)
    if (w == pid) w = 0;
}
