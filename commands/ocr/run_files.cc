#include "run_files.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Read by the signal handlers, so plain storage that needs no allocation.
char run_file[128];
constexpr int kMaxWorkers = 1024;
volatile pid_t workers[kMaxWorkers];
sigset_t blocked_for_fork;

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGPIPE};

void on_signal(int sig) {
  if (run_file[0] != 0) unlink(run_file);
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
}

std::string make_run_file() {
  std::string dir = "/tmp";
  const char* tmp = std::getenv("TMPDIR");
  if (tmp != nullptr && *tmp != 0 && std::strlen(tmp) < 50) dir = tmp;
  std::string pattern = dir + "/kvocr-XXXXXX";
  if (pattern.size() >= sizeof run_file) return "";
  // The name is in place for the handlers before the file exists.
  sigprocmask(SIG_BLOCK, &blocked_for_fork, nullptr);
  std::strcpy(run_file, pattern.c_str());
  const int fd = mkstemp(run_file);
  const int err = errno;
  if (fd < 0) run_file[0] = 0;
  sigprocmask(SIG_UNBLOCK, &blocked_for_fork, nullptr);
  if (fd < 0) {
    errno = err;
    return "";
  }
  close(fd);
  return run_file;
}

void remove_run_file() {
  sigprocmask(SIG_BLOCK, &blocked_for_fork, nullptr);
  if (run_file[0] != 0) unlink(run_file);
  run_file[0] = 0;
  sigprocmask(SIG_UNBLOCK, &blocked_for_fork, nullptr);
}

void worker_forking() {
  sigprocmask(SIG_BLOCK, &blocked_for_fork, nullptr);
}

void worker_started(pid_t pid) {
  if (pid == 0) {
    // A worker has no workers of its own and no run file yet.
    for (volatile pid_t& w : workers) w = 0;
    run_file[0] = 0;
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
