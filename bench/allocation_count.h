// Heap allocations made by the whole bench program so far, counted by its replacement of the
// global operator new. A benchmark reads the count before and after the work it measures; the
// difference is what that work allocated. Drawing is meant to allocate nothing per character, and
// these counts are how the benchmarks show whether it does.
#pragma once

#include <cstddef>

namespace lectern::bench {

size_t AllocationCount();

// Bytes held by the program's live allocations now, and the most held since ResetPeakBytes: a
// benchmark resets the peak, does its work, and reports the peak less what was held before.
size_t LiveBytes();
size_t PeakBytesSinceReset();
void ResetPeakBytes();

}  // namespace lectern::bench
