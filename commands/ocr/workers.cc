#include "workers.h"

#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "run_files.h"

namespace {

bool write_all(int fd, const std::string& bytes) {
  size_t put = 0;
  while (put < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + put, bytes.size() - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    put += static_cast<size_t>(n);
  }
  return true;
}

void append_field(std::string& out, const std::string& field) {
  const uint32_t n = static_cast<uint32_t>(field.size());
  out.append(reinterpret_cast<const char*>(&n), sizeof n);
  out += field;
}

std::string encode(const PageResult& r) {
  std::string out(1, r.ok ? '\1' : '\0');
  append_field(out, r.error);
  append_field(out, r.text);
  append_field(out, r.tree);
  append_field(out, r.choice);
  return out;
}

bool take_field(const std::string& in, size_t* at, std::string* field) {
  uint32_t n = 0;
  if (in.size() - *at < sizeof n) return false;
  std::memcpy(&n, in.data() + *at, sizeof n);
  *at += sizeof n;
  if (in.size() - *at < n) return false;
  field->assign(in, *at, n);
  *at += n;
  return true;
}

bool decode(const std::string& in, PageResult* r) {
  if (in.empty()) return false;
  r->ok = in[0] == '\1';
  size_t at = 1;
  return take_field(in, &at, &r->error) && take_field(in, &at, &r->text) &&
         take_field(in, &at, &r->tree) && take_field(in, &at, &r->choice) && at == in.size();
}

// A worker takes pages one at a time: the parent writes a page's number (8 bytes) into its
// request pipe, and it answers with the result's length (8 bytes) and the result on its own
// pipe. It ends when the request pipe closes.
struct Worker {
  pid_t pid = -1;
  int to = -1;    // requests
  int from = -1;  // results
  size_t page = 0;
  bool busy = false;
  std::string received;
};

bool read_all(int fd, char* out, size_t n) {
  size_t got = 0;
  while (got < n) {
    const ssize_t r = read(fd, out + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    got += static_cast<size_t>(r);
  }
  return true;
}

[[noreturn]] void serve(int requests, int results,
                        const std::function<PageResult(size_t)>& recognise) {
  for (;;) {
    uint64_t page = 0;
    if (!read_all(requests, reinterpret_cast<char*>(&page), sizeof page)) _exit(0);
    const std::string result = encode(recognise(static_cast<size_t>(page)));
    const uint64_t n = result.size();
    if (!write_all(results, std::string(reinterpret_cast<const char*>(&n), sizeof n) + result))
      _exit(1);
  }
}

// Starts a worker; false with errno set when it cannot be.
bool start(Worker* w, const std::vector<Worker>& others,
           const std::function<PageResult(size_t)>& recognise) {
  // Requests go through a socket, so that one sent to a worker that has just died fails
  // (MSG_NOSIGNAL) instead of raising SIGPIPE here, which would end the whole command.
  int requests[2], results[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, requests) != 0) return false;
  if (pipe(results) != 0) {
    const int err = errno;
    close(requests[0]);
    close(requests[1]);
    errno = err;
    return false;
  }
  std::fflush(nullptr);
  worker_forking();
  const pid_t pid = fork();
  const int err = errno;
  worker_started(pid);
  if (pid == 0) {
    close(requests[1]);
    close(results[0]);
    for (const Worker& other : others) {
      if (other.to >= 0) close(other.to);
      if (other.from >= 0) close(other.from);
    }
    serve(requests[0], results[1], recognise);
  }
  close(requests[0]);
  close(results[1]);
  if (pid < 0) {
    close(requests[1]);
    close(results[0]);
    errno = err;
    return false;
  }
  *w = Worker{};
  w->pid = pid;
  w->to = requests[1];
  w->from = results[0];
  return true;
}

// Ends a worker: its request pipe is closed (or it is sent SIGTERM) and it is waited for;
// its exit status.
int stop(Worker& w, bool terminate) {
  if (terminate) kill(w.pid, SIGTERM);
  if (w.to >= 0) close(w.to);
  if (w.from >= 0) close(w.from);
  w.to = w.from = -1;
  int status = 0;
  while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
  }
  worker_ended(w.pid);
  return status;
}

// The result a worker's pipe holds whole at its front, taken off; false while it is not whole.
bool take_result(Worker& w, PageResult* r) {
  uint64_t n = 0;
  if (w.received.size() < sizeof n) return false;
  std::memcpy(&n, w.received.data(), sizeof n);
  if (w.received.size() - sizeof n < n) return false;
  if (!decode(w.received.substr(sizeof n, n), r)) {
    *r = PageResult{};
    r->error = "the recognition process ended without a result";
  }
  w.received.erase(0, sizeof n + n);
  return true;
}

}  // namespace

int usable_cpus() {
  // A set of the default size covers 1024 CPUs; larger machines need a larger one.
  for (size_t cpus = CPU_SETSIZE; cpus <= (size_t{1} << 16); cpus *= 2) {
    cpu_set_t* set = CPU_ALLOC(cpus);
    if (set == nullptr) break;
    const size_t size = CPU_ALLOC_SIZE(cpus);
    CPU_ZERO_S(size, set);
    if (sched_getaffinity(0, size, set) == 0) {
      const int count = CPU_COUNT_S(size, set);
      CPU_FREE(set);
      return count > 0 ? count : 1;
    }
    CPU_FREE(set);
    if (errno != EINVAL) break;
  }
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<int>(online) : 1;
}

void run_pages(size_t count, int jobs, const std::function<PageResult(size_t)>& recognise,
               const std::function<bool(size_t, const PageResult&)>& deliver) {
  if (jobs <= 1 || count <= 1) {
    for (size_t i = 0; i < count; ++i)
      if (!deliver(i, recognise(i))) return;
    return;
  }
  // At most jobs workers, each started once and given page after page; one that ends before
  // its page's result is whole is told for that page, and another takes the pages after it.
  std::vector<Worker> workers;
  std::map<size_t, PageResult> done;
  size_t next_page = 0, next_delivery = 0;
  auto give = [&](Worker& w) {
    const uint64_t page = next_page++;
    w.page = static_cast<size_t>(page);
    w.busy = true;
    if (send(w.to, &page, sizeof page, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof page)) {
      // The worker is gone: its result pipe tells how.
      close(w.to);
      w.to = -1;
    }
  };
  auto end_all = [&](bool terminate) {
    for (Worker& w : workers) stop(w, terminate);
    workers.clear();
  };
  while (next_delivery < count) {
    for (Worker& w : workers)
      if (!w.busy && next_page < count) give(w);
    while (workers.size() < static_cast<size_t>(jobs) && next_page < count) {
      Worker w;
      if (!start(&w, workers, recognise)) {
        done[next_page++].error =
            std::string("cannot start a recognition process: ") + std::strerror(errno);
        continue;
      }
      workers.push_back(std::move(w));
      give(workers.back());
    }
    while (done.count(next_delivery) != 0) {
      if (!deliver(next_delivery, done[next_delivery])) {
        end_all(true);
        return;
      }
      done.erase(next_delivery++);
    }
    if (next_delivery >= count) break;
    if (workers.empty()) continue;
    std::vector<pollfd> polled;
    for (const Worker& w : workers) polled.push_back({w.from, POLLIN, 0});
    if (poll(polled.data(), polled.size(), -1) < 0) continue;  // EINTR: poll again
    for (size_t k = workers.size(); k-- > 0;) {
      if (polled[k].revents == 0) continue;
      Worker& w = workers[k];
      char buffer[65536];
      const ssize_t n = read(w.from, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n > 0) {
        w.received.append(buffer, static_cast<size_t>(n));
        PageResult r;
        if (w.busy && take_result(w, &r)) {
          done[w.page] = std::move(r);
          w.busy = false;
        }
        continue;
      }
      // The worker has ended: a page it held gets what its end says.
      const bool held = w.busy;
      const size_t page = w.page;
      const int status = stop(w, false);
      if (held) {
        PageResult r;
        r.error = WIFSIGNALED(status) ? "the recognition process ended by signal " +
                                            std::to_string(WTERMSIG(status))
                                      : "the recognition process ended without a result";
        done[page] = std::move(r);
      }
      workers.erase(workers.begin() + static_cast<std::ptrdiff_t>(k));
    }
  }
  end_all(false);
}
