#include "workers.h"

#include <poll.h>
#include <signal.h>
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

struct Worker {
  size_t page = 0;
  pid_t pid = -1;
  int fd = -1;
  std::string received;
};

// A worker's result once its pipe has closed: what it sent, or why it sent nothing whole.
PageResult finish(Worker& w) {
  close(w.fd);
  int status = 0;
  while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
  }
  worker_ended(w.pid);
  PageResult r;
  if (decode(w.received, &r) && WIFEXITED(status) && WEXITSTATUS(status) == 0) return r;
  r = PageResult{};
  r.error = WIFSIGNALED(status)
                ? "the recognition process ended by signal " + std::to_string(WTERMSIG(status))
                : "the recognition process ended without a result";
  return r;
}

}  // namespace

void run_pages(size_t count, int jobs, const std::function<PageResult(size_t)>& recognise,
               const std::function<bool(size_t, const PageResult&)>& deliver) {
  if (jobs <= 1 || count <= 1) {
    for (size_t i = 0; i < count; ++i)
      if (!deliver(i, recognise(i))) return;
    return;
  }
  std::vector<Worker> running;
  std::map<size_t, PageResult> done;
  size_t next_page = 0, next_delivery = 0;
  while (next_delivery < count) {
    while (running.size() < static_cast<size_t>(jobs) && next_page < count) {
      int fds[2];
      Worker w;
      w.page = next_page++;
      if (pipe(fds) != 0) {
        done[w.page].error =
            std::string("cannot start a recognition process: ") + std::strerror(errno);
        continue;
      }
      std::fflush(nullptr);
      worker_forking();
      w.pid = fork();
      worker_started(w.pid);
      if (w.pid == 0) {
        close(fds[0]);
        for (const Worker& other : running) close(other.fd);
        const bool sent = write_all(fds[1], encode(recognise(w.page)));
        _exit(sent ? 0 : 1);
      }
      close(fds[1]);
      if (w.pid < 0) {
        close(fds[0]);
        done[w.page].error =
            std::string("cannot start a recognition process: ") + std::strerror(errno);
        continue;
      }
      w.fd = fds[0];
      running.push_back(std::move(w));
    }
    while (done.count(next_delivery) != 0) {
      if (!deliver(next_delivery, done[next_delivery])) {
        for (Worker& w : running) {
          kill(w.pid, SIGTERM);
          finish(w);
        }
        return;
      }
      done.erase(next_delivery++);
    }
    if (running.empty()) continue;
    std::vector<pollfd> polled;
    for (const Worker& w : running) polled.push_back({w.fd, POLLIN, 0});
    if (poll(polled.data(), polled.size(), -1) < 0) continue;  // EINTR: poll again
    for (size_t k = running.size(); k-- > 0;) {
      if (polled[k].revents == 0) continue;
      Worker& w = running[k];
      char buffer[65536];
      const ssize_t n = read(w.fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n > 0) {
        w.received.append(buffer, static_cast<size_t>(n));
        continue;
      }
      done[w.page] = finish(w);
      running.erase(running.begin() + static_cast<std::ptrdiff_t>(k));
    }
  }
}
