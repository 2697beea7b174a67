// A host function table for the sdk's tests: an allocator whose Nth call can fail, and the
// two fault queries the value types ask. Every other entry is null, which the glue must survive.
#pragma once

#include <cstdlib>
#include <vector>

#include "hostsdk/table.h"

struct FakeHost {
  static inline int allocs = 0;       // AllocClear calls so far
  static inline int frees = 0;        // Free calls with a non-null pointer
  static inline int failAllocAt = 0;  // the call number that fails (0: none)
  static inline bool splineAllowed = true;
  static inline std::vector<Int32> failingReads;

  static void Reset() {
    allocs = frees = failAllocAt = 0;
    splineAllowed = true;
    failingReads.clear();
  }

  static hostsdk::HostTable Make() {
    hostsdk::HostTable t{};
    t.version = hostsdk::kTableVersion;
    t.size = sizeof(hostsdk::HostTable);
    t.AllocClear = [](size_t n) -> void* {
      if (++allocs == failAllocAt) return nullptr;
      return std::calloc(1, n == 0 ? 1 : n);
    };
    t.Free = [](void* p) {
      if (p != nullptr) ++frees;
      std::free(p);
    };
    t.SplineAllocAllowed = []() -> Bool { return splineAllowed; };
    t.ContainerReadFault = [](Int32 id) -> Bool {
      for (Int32 f : failingReads) {
        if (f == id) return true;
      }
      return false;
    };
    return t;
  }
};

// Installs a table for the lifetime of the scope and takes it away again.
class TableScope {
 public:
  explicit TableScope(const hostsdk::HostTable* t) { hostsdk::SetTable(t); }
  ~TableScope() { hostsdk::SetTable(nullptr); }
  TableScope(const TableScope&) = delete;
  TableScope& operator=(const TableScope&) = delete;
};
