#include "bench/heap_counter.h"

#include <cstdlib>
#include <new>

#include <pugixml.hpp>

namespace HeapCounter {

namespace {

size_t gInUse = 0;
size_t gPeak = 0;
size_t gAllocations = 0;

// Each block carries its size in front, keeping the payload 16-byte aligned.
constexpr size_t kHeader = 16;

}  // namespace

void* Allocate(size_t size) {
  void* block = std::malloc(size + kHeader);
  if (!block) return nullptr;
  *static_cast<size_t*>(block) = size;
  ++gAllocations;
  gInUse += size;
  if (gInUse > gPeak) gPeak = gInUse;
  return static_cast<char*>(block) + kHeader;
}

void Release(void* p) {
  if (!p) return;
  void* block = static_cast<char*>(p) - kHeader;
  gInUse -= *static_cast<size_t*>(block);
  std::free(block);
}

namespace {

// pugixml allocates through malloc unless told otherwise.
const bool gPugixmlCounted = (pugi::set_memory_management_functions(Allocate, Release), true);

}  // namespace

size_t InUse() { return gInUse; }
size_t Allocations() { return gAllocations; }
size_t Peak() { return gPeak; }
void RestartPeak() { gPeak = gInUse; }

}  // namespace HeapCounter

// The program's global allocation functions; the other forms of the library
// (nothrow, sized, arrays) forward to these.
void* operator new(size_t size) {
  if (void* p = HeapCounter::Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { HeapCounter::Release(p); }
void operator delete[](void* p) noexcept { HeapCounter::Release(p); }
void operator delete(void* p, size_t) noexcept { HeapCounter::Release(p); }
void operator delete[](void* p, size_t) noexcept { HeapCounter::Release(p); }
