// DescLevel and DescID: the address of a parameter, one or more levels deep.
#pragma once

#include <cstddef>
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

// Up to kInlineLevels levels live in the id itself, so the one-level ids that every parameter
// read makes cost no heap memory; deeper ids keep all their levels on the heap.
class DescID {
 public:
  static constexpr Int32 kInlineLevels = 3;

  DescID() = default;
  DescID(Int32 id) : inline_{DescLevel(id)}, depth_(1) {}  // NOLINT(google-explicit-constructor)
  DescID(const DescLevel& a) : inline_{a}, depth_(1) {}    // NOLINT(google-explicit-constructor)
  DescID(const DescLevel& a, const DescLevel& b) : inline_{a, b}, depth_(2) {}
  DescID(const DescLevel& a, const DescLevel& b, const DescLevel& c) : inline_{a, b, c}, depth_(3) {}

  Int32 GetDepth() const { return depth_; }
  Bool IsEmpty() const { return depth_ == 0; }
  // A level past the depth reads as the empty level (id 0).
  const DescLevel& operator[](Int32 pos) const {
    static constexpr DescLevel kEmpty;
    if (pos < 0 || pos >= depth_) return kEmpty;
    return deep_.empty() ? inline_[pos] : deep_[static_cast<std::size_t>(pos)];
  }
  void PushId(const DescLevel& l);

  // True when this id's levels start with all levels of `requested` (pos: the depth matched).
  Bool IsPartOf(const DescID& requested, Int32* pos = nullptr) const;

  Bool operator==(const DescID& b) const;
  Bool operator!=(const DescID& b) const { return !(*this == b); }
  // Ordering by level ids, shorter first on a common prefix (the host's track order).
  Bool operator<(const DescID& b) const;

 private:
  DescLevel inline_[kInlineLevels];
  Int32 depth_ = 0;
  std::vector<DescLevel> deep_;  // every level, once there are more than kInlineLevels
};
