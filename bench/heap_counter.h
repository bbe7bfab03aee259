#pragma once

#include <cstddef>

// Counts the heap bytes in use: every global operator new of this program goes
// through Allocate, and pugixml is pointed at the same pair, so the peak of an
// operation covers both libraries alike.
namespace HeapCounter {

void* Allocate(size_t size);  // null when the system has no memory left
void Release(void* p);

size_t InUse();
size_t Allocations();  // blocks allocated so far
size_t Peak();
void RestartPeak();  // the peak becomes the bytes in use now

// Blocks that `work` allocates.
template <class F>
size_t AllocationsOf(F&& work) {
  const size_t before = Allocations();
  work();
  return Allocations() - before;
}

// Highest number of bytes in use above the level before `work` ran.
template <class F>
size_t PeakAbove(F&& work) {
  const size_t base = InUse();
  RestartPeak();
  work();
  return Peak() - base;
}

}  // namespace HeapCounter
