// A program's own allocator that counts heap allocations: every operator new, and every malloc
// and calloc of the code the program links with "LINKER:--wrap=malloc" and "LINKER:--wrap=calloc".
// Include it in exactly one file of the program (it defines them); read g_allocs before and after the work.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <new>

std::int64_t g_allocs = 0;  // heap allocations since the program started

extern "C" void* __real_malloc(std::size_t n);
extern "C" void* __wrap_malloc(std::size_t n) {
  ++g_allocs;
  return __real_malloc(n);
}
extern "C" void* __real_calloc(std::size_t k, std::size_t n);
extern "C" void* __wrap_calloc(std::size_t k, std::size_t n) {
  ++g_allocs;
  return __real_calloc(k, n);
}

// operator new counts through the malloc wrapper.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  if (void* p = __wrap_malloc(n != 0 ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return __wrap_malloc(n != 0 ? n : 1); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return __wrap_malloc(n != 0 ? n : 1); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
