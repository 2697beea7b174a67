// FNV-1a, 64 bits, over each double's bit pattern (low byte first): the hash golden tests
// compare with a recorded constant, so any change of a single bit shows.
#pragma once

#include <bit>

#include "hostsdk/vector.h"

class Fnv1a {
 public:
  void Add(Float v) {
    UInt64 bits = std::bit_cast<UInt64>(v);
    for (int i = 0; i < 8; ++i) {
      hash_ = (hash_ ^ (bits & 0xFFu)) * 0x100000001B3ull;
      bits >>= 8;
    }
  }
  void Add(const Vector& v) {
    Add(v.x);
    Add(v.y);
    Add(v.z);
  }
  UInt64 Get() const { return hash_; }

 private:
  UInt64 hash_ = 0xCBF29CE484222325ull;
};
