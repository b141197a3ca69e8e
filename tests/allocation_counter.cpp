// Replaces the global operator new and delete of the test program with counting forms over
// malloc and free. Kept in its own file so no caller inlines the pair; aligned forms are left as
// they are (they are paired with their own delete).
#include "tests/allocation_counter.h"

#include <cstdlib>
#include <new>

namespace {
long g_allocations = 0;  // the tests run on one thread
}

namespace test {
long AllocationCount() { return g_allocations; }
}  // namespace test

void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++g_allocations;
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return operator new(size, std::nothrow); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
