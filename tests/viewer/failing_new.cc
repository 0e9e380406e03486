#include "failing_new.h"

#include <new>

namespace {
int failing_in = 0;
}  // namespace

void fail_nothrow_array_new(int n) {
  failing_in = n;
}

// The memory comes from the ordinary array new, so the ordinary delete[] frees it (and a
// sanitizer build still tracks it).
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  if (failing_in > 0 && --failing_in == 0) return nullptr;
  try {
    return ::operator new[](size);
  } catch (...) {
    return nullptr;
  }
}
