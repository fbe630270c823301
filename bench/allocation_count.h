// Heap allocations made by the whole bench program so far, counted by its replacement of the
// global operator new. A benchmark reads the count before and after the work it measures; the
// difference is what that work allocated. Drawing is meant to allocate nothing per character, and
// these counts are how the benchmarks show whether it does.
#pragma once

#include <cstddef>

namespace lectern::bench {

size_t AllocationCount();

}  // namespace lectern::bench
