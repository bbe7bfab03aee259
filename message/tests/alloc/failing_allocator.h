#pragma once

#include <cstddef>
#include <cstdint>

// The program's global operator new and delete, replaced: every allocation is
// counted, and one can be made to fail with std::bad_alloc. A program that
// links failing_allocator.cpp allocates only through it.
namespace FailingAllocator {

// The n-th allocation from now fails (1: the next one); 0: none fails.
void FailAt(int64_t n);
// Every allocation of more than `bytes` fails from now on; 0: none does.
void FailAbove(size_t bytes);
// Allocations since the last FailAt.
int64_t Counted();
// Whether the allocation FailAt asked for has failed.
bool Failed();
// Blocks allocated and not freed yet.
int64_t Live();

}  // namespace FailingAllocator
