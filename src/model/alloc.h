// Allocation of page-model objects: null when memory is short, never an exception. Every
// caller tests the result and abandons its step.
#pragma once

#include <cstdint>
#include <new>
#include <utility>

// 1 when the next model allocation is to fail: a test asked for it with
// model_fail_allocations_after. Counts the allocation otherwise.
int16_t model_alloc_refused();
// Test hook: the next `after` allocations succeed, every later one fails; -1 lets all
// succeed again.
void model_fail_allocations_after(int32_t after);

// new T(args...), or null.
template <class T, class... Args>
T* model_new(Args&&... args) {
  if (model_alloc_refused()) return nullptr;
  return new (std::nothrow) T(std::forward<Args>(args)...);
}

// new T[n] zero-filled, or null (n <= 0 gives null too).
template <class T>
T* model_new_array(int32_t n) {
  if (n <= 0 || model_alloc_refused()) return nullptr;
  return new (std::nothrow) T[n]();
}
