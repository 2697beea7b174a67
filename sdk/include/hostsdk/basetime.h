// BaseTime: an exact time as a reduced fraction of seconds.
#pragma once

#include "hostsdk/core.h"

class BaseTime {
 public:
  BaseTime() = default;
  // Nearest fraction with denominator up to 2^20 (exact for whole frames at common rates).
  explicit BaseTime(Float seconds);
  // frame / fps exactly; fps <= 0 gives time 0.
  BaseTime(Int64 frame, Int64 fps);
  // Reduced; a denominator of 0 gives time 0. Sums and differences stay exact while they fit in
  // 64 bits; past that they saturate (or lose low bits) instead of wrapping.
  static BaseTime FromFraction(Int64 numerator, Int64 denominator);

  Float Get() const;  // seconds
  // Nearest whole frame at fps, halves up (toward +infinity); fps <= 0 gives 0.
  Int32 GetFrame(Float fps) const;
  Int64 GetNumerator() const { return num_; }
  Int64 GetDenominator() const { return den_; }

  // Inline, as a key search compares at every step. Exact cross products in 128 bits: two
  // multiplications, no division.
  Bool operator==(const BaseTime& b) const { return num_ == b.num_ && den_ == b.den_; }
  Bool operator!=(const BaseTime& b) const { return !(*this == b); }
  Bool operator<(const BaseTime& b) const {
    __extension__ using Wide = __int128;
    return Wide{num_} * b.den_ < Wide{b.num_} * den_;
  }
  Bool operator<=(const BaseTime& b) const { return !(b < *this); }
  Bool operator>(const BaseTime& b) const { return b < *this; }
  Bool operator>=(const BaseTime& b) const { return !(*this < b); }
  BaseTime operator+(const BaseTime& b) const;
  BaseTime operator-(const BaseTime& b) const;

 private:
  Int64 num_ = 0;
  Int64 den_ = 1;
};
