// DescLevel and DescID: the address of a parameter, one or more levels deep.
#pragma once

#include <initializer_list>
#include <vector>

#include "hostsdk/core.h"

struct DescLevel {
  Int32 id = 0;
  Int32 dtype = 0;
  Int32 creator = 0;

  constexpr DescLevel() = default;
  constexpr DescLevel(Int32 i) : id(i) {}  // NOLINT(google-explicit-constructor)
  constexpr DescLevel(Int32 i, Int32 t, Int32 c) : id(i), dtype(t), creator(c) {}
  // Levels are the same parameter when their ids are; a data type of 0 on either side matches any.
  Bool operator==(const DescLevel& b) const { return id == b.id && (dtype == 0 || b.dtype == 0 || dtype == b.dtype); }
  Bool operator!=(const DescLevel& b) const { return !(*this == b); }
};

class DescID {
 public:
  DescID() = default;
  DescID(Int32 id) : levels_{DescLevel(id)} {}  // NOLINT(google-explicit-constructor)
  DescID(const DescLevel& a) : levels_{a} {}    // NOLINT(google-explicit-constructor)
  DescID(const DescLevel& a, const DescLevel& b) : levels_{a, b} {}
  DescID(const DescLevel& a, const DescLevel& b, const DescLevel& c) : levels_{a, b, c} {}

  Int32 GetDepth() const { return static_cast<Int32>(levels_.size()); }
  Bool IsEmpty() const { return levels_.empty(); }
  // A level past the depth reads as the empty level (id 0).
  const DescLevel& operator[](Int32 pos) const;
  void PushId(const DescLevel& l) { levels_.push_back(l); }

  // True when this id's levels start with all levels of `requested` (pos: the depth matched).
  Bool IsPartOf(const DescID& requested, Int32* pos = nullptr) const;

  Bool operator==(const DescID& b) const;
  Bool operator!=(const DescID& b) const { return !(*this == b); }
  // Ordering by level ids, shorter first on a common prefix (the host's track order).
  Bool operator<(const DescID& b) const;

 private:
  std::vector<DescLevel> levels_;
};
