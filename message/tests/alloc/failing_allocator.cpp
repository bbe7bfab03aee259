/*
 * Sends each replaced form of global new and delete through one pair of functions, which count the
 * calls, refuse the chosen ones and keep the number of live blocks. The counters are plain globals
 * without a lock, so a chosen step is repeatable only while one thread allocates.
 */
#include "message/tests/alloc/failing_allocator.h"

#include <cstdlib>
#include <new>

namespace {

int64_t gFailAt = 0;
size_t gFailAbove = 0;
int64_t gCounted = 0;
bool gFailed = false;
int64_t gLive = 0;

void* Allocate(size_t size) {
  // Counted before the test, so FailAt(1) refuses the very next call; refused calls count as well.
  ++gCounted;
  if ((gFailAt != 0 && gCounted == gFailAt) || (gFailAbove != 0 && size > gFailAbove)) {
    gFailed = true;
    return nullptr;
  }
  // malloc(0) may give null, which operator new would report as a failure.
  void* p = std::malloc(size ? size : 1);
  if (p) ++gLive;
  return p;
}

void Release(void* p) {
  if (!p) return;
  --gLive;
  std::free(p);
}

}  // namespace

namespace FailingAllocator {

void FailAt(int64_t n) {
  gFailAt = n;
  gCounted = 0;
  gFailed = false;
}
void FailAbove(size_t bytes) { gFailAbove = bytes; }
int64_t Counted() { return gCounted; }
bool Failed() { return gFailed; }
int64_t Live() { return gLive; }

}  // namespace FailingAllocator

void* operator new(size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
