// The global operator new and delete of the bench program, every form of them, replaced by
// malloc and free with a count of the allocations. Every form has to be replaced together: a form
// left to the library would hand the allocator's memory to our free, or ours to its delete.
#include "allocation_count.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace lectern::bench {
namespace {

// The one piece of state the replacement needs; operator new can reach nothing else. Atomic,
// because a benchmark may run on several threads and a lost count would be a wrong figure;
// relaxed, because a tally needs no ordering against other memory.
std::atomic<size_t> allocations{0};
// Bytes held by live allocations (as the allocator counts them, usable size), and the most held
// since the last reset: what a tool's run needs at its peak.
std::atomic<size_t> live_bytes{0};
std::atomic<size_t> peak_bytes{0};

void Held(void* p) {
  const size_t now = live_bytes.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) +
                     malloc_usable_size(p);
  size_t peak = peak_bytes.load(std::memory_order_relaxed);
  while (now > peak && !peak_bytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
}

void Release(void* p) {
  if (p != nullptr) live_bytes.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
  std::free(p);
}

// What operator new does on failure: ask the new-handler to free memory and try again, or throw
// when there is none.
void* Allocate(size_t size_bytes, size_t alignment_bytes) {
  // Every allocation returns a distinct pointer, even one of no bytes.
  if (size_bytes == 0) size_bytes = 1;
  for (;;) {
    void* p = nullptr;
    if (alignment_bytes <= alignof(std::max_align_t)) {
      p = std::malloc(size_bytes);
    } else {
      // aligned_alloc wants a size that is a whole number of alignments.
      const size_t rounded = (size_bytes + alignment_bytes - 1) / alignment_bytes * alignment_bytes;
      p = std::aligned_alloc(alignment_bytes, rounded);
    }
    if (p != nullptr) {
      allocations.fetch_add(1, std::memory_order_relaxed);
      Held(p);
      return p;
    }
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void* AllocateNoThrow(size_t size_bytes, size_t alignment_bytes) noexcept {
  try {
    return Allocate(size_bytes, alignment_bytes);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

constexpr size_t kDefaultAlignment = alignof(std::max_align_t);

}  // namespace

size_t AllocationCount() {
  return allocations.load(std::memory_order_relaxed);
}

size_t LiveBytes() {
  return live_bytes.load(std::memory_order_relaxed);
}

size_t PeakBytesSinceReset() {
  return peak_bytes.load(std::memory_order_relaxed);
}

void ResetPeakBytes() {
  peak_bytes.store(live_bytes.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

}  // namespace lectern::bench

using lectern::bench::Allocate;
using lectern::bench::AllocateNoThrow;
using lectern::bench::kDefaultAlignment;
using lectern::bench::Release;

void* operator new(size_t size_bytes) {
  return Allocate(size_bytes, kDefaultAlignment);
}
void* operator new[](size_t size_bytes) {
  return Allocate(size_bytes, kDefaultAlignment);
}
void* operator new(size_t size_bytes, const std::nothrow_t&) noexcept {
  return AllocateNoThrow(size_bytes, kDefaultAlignment);
}
void* operator new[](size_t size_bytes, const std::nothrow_t&) noexcept {
  return AllocateNoThrow(size_bytes, kDefaultAlignment);
}
void* operator new(size_t size_bytes, std::align_val_t alignment) {
  return Allocate(size_bytes, static_cast<size_t>(alignment));
}
void* operator new[](size_t size_bytes, std::align_val_t alignment) {
  return Allocate(size_bytes, static_cast<size_t>(alignment));
}
void* operator new(size_t size_bytes, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateNoThrow(size_bytes, static_cast<size_t>(alignment));
}
void* operator new[](size_t size_bytes, std::align_val_t alignment,
                     const std::nothrow_t&) noexcept {
  return AllocateNoThrow(size_bytes, static_cast<size_t>(alignment));
}

// malloc and aligned_alloc memory alike goes back through free, so every delete is the same.
void operator delete(void* p) noexcept {
  Release(p);
}
void operator delete[](void* p) noexcept {
  Release(p);
}
void operator delete(void* p, size_t) noexcept {
  Release(p);
}
void operator delete[](void* p, size_t) noexcept {
  Release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  Release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  Release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  Release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  Release(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept {
  Release(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept {
  Release(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  Release(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  Release(p);
}
