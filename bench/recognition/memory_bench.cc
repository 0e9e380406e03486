// Memory of kelvadra-ocr on a short and a tall page of the same width: the peak resident set
// of the command itself, and, in this process, the peak number of heap blocks of one image
// row's size that the run holds (its ring of decoded rows and any row-sized work buffer).
//
//   kv-memory-bench KELVADRA-OCR TREES SHORT.pcx TALL.pcx
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

#include "ocr_page.h"

namespace {

// Every block carries its size in front of it, so that delete can tell row-sized blocks.
constexpr size_t kHeader = 16;
size_t watched_size = 0;
long live_watched = 0;
long peak_watched = 0;

void* allocate(size_t n) {
  char* p = static_cast<char*>(std::malloc(n + kHeader));
  if (p == nullptr) return nullptr;
  *reinterpret_cast<size_t*>(p) = n;
  if (watched_size != 0 && n == watched_size && ++live_watched > peak_watched)
    peak_watched = live_watched;
  return p + kHeader;
}

void release(void* q) {
  if (q == nullptr) return;
  char* p = static_cast<char*>(q) - kHeader;
  if (watched_size != 0 && *reinterpret_cast<size_t*>(p) == watched_size) --live_watched;
  std::free(p);
}

uint16_t bytes_per_line(const char* path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char h[128] = {};
  in.read(reinterpret_cast<char*>(h), 128);
  return uint16_t(h[66] | h[67] << 8);
}

uint16_t rows_of(const char* path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char h[128] = {};
  in.read(reinterpret_cast<char*>(h), 128);
  return uint16_t(h[10] | h[11] << 8);
}

// Peak resident set in KiB of one kelvadra-ocr run on the page.
long child_peak_kib(const char* ocr, const char* trees, const char* page) {
  std::fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(126);
    execl(ocr, ocr, "--trees", trees, page, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    std::fprintf(stderr, "kelvadra-ocr failed on %s (status %d)\n", page, status);
  return usage.ru_maxrss;
}

long rows_held(const char* trees, const char* page) {
  if (chdir(trees) != 0) return -1;
  watched_size = bytes_per_line(page);
  live_watched = peak_watched = 0;
  PageOutcome outcome = recognise_page(page, 1, "/tmp/kv-memory-bench.txt");
  watched_size = 0;
  std::remove("/tmp/kv-memory-bench.txt");
  if (!outcome.recognised) std::fprintf(stderr, "%s:%s\n", page, outcome.message.c_str());
  return peak_watched;
}

}  // namespace

void* operator new(size_t n) {
  if (void* p = allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t n) {
  if (void* p = allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new(size_t n, const std::nothrow_t&) noexcept {
  return allocate(n);
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept {
  return allocate(n);
}
void operator delete(void* p) noexcept {
  release(p);
}
void operator delete[](void* p) noexcept {
  release(p);
}
void operator delete(void* p, size_t) noexcept {
  release(p);
}
void operator delete[](void* p, size_t) noexcept {
  release(p);
}

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fputs("usage: kv-memory-bench KELVADRA-OCR TREES SHORT.pcx TALL.pcx\n", stderr);
    return 2;
  }
  const char* ocr = argv[1];
  const char* trees = argv[2];
  long peak[2];
  for (int k = 0; k < 2; ++k) {
    const char* page = argv[3 + k];
    // The peak of one run moves by up to 150 KiB from run to run (where the kernel places
    // the mappings), more than the page's own share: the least of five runs counts.
    peak[k] = child_peak_kib(ocr, trees, page);
    for (int run = 1; run < 5; ++run) {
      const long again = child_peak_kib(ocr, trees, page);
      if (again < peak[k]) peak[k] = again;
    }
    long held = rows_held(trees, page);
    std::printf(
        "%5u rows x %u bytes: peak RSS %ld KiB; row-sized blocks held at once: %ld "
        "(the ring's 174 rows and its spare, and one row-wide column mask)\n",
        rows_of(page), bytes_per_line(page), peak[k], held);
  }
  // Flat in height: the two peaks within 200 KiB of each other; and a one-page process
  // within 3 MiB.
  const long diff = peak[1] - peak[0];
  const long most = peak[0] > peak[1] ? peak[0] : peak[1];
  const bool flat = diff <= 200 && diff >= -200;
  const bool small = most <= 3072;
  std::printf("tall page minus short page: %ld KiB (limit 200 KiB either way): %s\n", diff,
              flat ? "within" : "OVER");
  std::printf("highest peak: %ld KiB (limit 3072 KiB): %s\n", most, small ? "within" : "OVER");
  return flat && small ? 0 : 1;
}
