// Counts the heap allocations made through operator new by the program that links
// allocation_count.cpp (which replaces the global operator new and delete).
#pragma once

#include <cstddef>

namespace mosaro::bench {

// Allocations made so far by every thread.
std::size_t AllocationCount();

}  // namespace mosaro::bench
