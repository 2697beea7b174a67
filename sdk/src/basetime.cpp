#include "hostsdk/basetime.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <numeric>

namespace {

__extension__ typedef __int128 Wide;

constexpr Int64 kMaxDenominator = Int64{1} << 20;
constexpr Int64 kInt64Max = std::numeric_limits<Int64>::max();
constexpr Int64 kInt64Min = std::numeric_limits<Int64>::min();

// Euclid's algorithm on absolute values. Gcd(0, d) is d, so Reduce turns any zero into 0/1.
Wide Gcd(Wide a, Wide b) {
  if (a < 0) a = -a;
  if (b < 0) b = -b;
  while (b != 0) {
    const Wide r = a % b;
    a = b;
    b = r;
  }
  return a;
}

Bool Fits64(Wide v) { return v >= kInt64Min && v <= kInt64Max; }

// Reduces n/d (d > 0) and narrows it to 64 bits. A value beyond the Int64 range saturates; a fraction
// that fits in value but not in its parts drops low bits of both rather than wrapping.
void Reduce(Wide n, Wide d, Int64& num, Int64& den) {
  if (n >= -kInt64Max && n <= kInt64Max && d <= kInt64Max) {
    // Both parts fit, so the reduced fraction does: the same fraction by 64-bit division, which
    // costs a fraction of the 128-bit library calls.
    const auto n64 = static_cast<Int64>(n);
    const auto d64 = static_cast<Int64>(d);
    const auto g = static_cast<Int64>(std::gcd(static_cast<UInt64>(n64 < 0 ? -n64 : n64), static_cast<UInt64>(d64)));
    num = n64 / g;
    den = d64 / g;
    return;
  }
  const Wide g = Gcd(n, d);
  if (g > 1) {
    n /= g;
    d /= g;
  }
  if (n / d > kInt64Max || n / d < -kInt64Max) {
    num = n < 0 ? -kInt64Max : kInt64Max;
    den = 1;
    return;
  }
  while (n > kInt64Max || n < -kInt64Max || d > kInt64Max) {
    n /= 2;
    d /= 2;
  }
  num = static_cast<Int64>(n);
  den = static_cast<Int64>(d);
}

// floor(n / d) for d > 0, by 64-bit division when both fit.
Wide FloorDiv(Wide n, Wide d) {
  if (Fits64(n) && Fits64(d)) {
    const auto n64 = static_cast<Int64>(n);
    const auto d64 = static_cast<Int64>(d);
    return n64 / d64 - (n64 % d64 != 0 && n64 < 0 ? 1 : 0);
  }
  return n / d - (n % d != 0 && n < 0 ? 1 : 0);
}

}  // namespace

BaseTime::BaseTime(Float seconds) {
  // NaN and infinities return before either member is assigned, so the default value stays.
  if (!std::isfinite(seconds)) return;
  const bool negative = seconds < 0.0;
  Float x = std::fabs(seconds);
  // Past 2^42 s a numerator over the full denominator range would not fit: whole seconds then.
  if (x >= 4398046511104.0) {
    // The cap lies just below 2^63, which keeps the cast to Int64 defined for huge inputs.
    const auto whole = static_cast<Int64>(std::fmin(std::round(x), 9.2e18));
    num_ = negative ? -whole : whole;
    return;
  }
  // Continued-fraction convergents h/k of x, stopped at the denominator bound; the last
  // semiconvergent below the bound competes with the last convergent.
  Int64 h2 = 0, h1 = 1, k2 = 1, k1 = 0;
  // Trace for 2.5: the first pass has a = 2 and gives 2/1, the remainder 0.5 makes x = 2, and the
  // second pass gives (2*2+1)/(2*1+0) = 5/2 with no remainder left.
  Int64 bestN = 0, bestD = 1;
  for (int iter = 0; iter < 64; ++iter) {
    const Float a = std::floor(x);
    // Tested in floating point before the cast, because a tiny remainder makes a so large that the
    // integer products would overflow. k1 is 0 on the first pass, hence the guard on the division.
    const bool past = k1 > 0 && a > static_cast<Float>(kMaxDenominator - k2) / static_cast<Float>(k1);
    const Int64 ai = past ? 0 : static_cast<Int64>(a);
    const Int64 h = ai * h1 + h2;
    const Int64 k = ai * k1 + k2;
    if (past || k > kMaxDenominator) {
      // The largest multiplier that keeps the denominator within the bound. With s = 0 the
      // fraction would only be the previous convergent, so it does not compete.
      const Int64 s = (kMaxDenominator - k2) / k1;
      const Int64 sn = s * h1 + h2, sd = s * k1 + k2;
      const long double target = std::fabs(static_cast<long double>(seconds));
      const long double errBest = std::fabs(static_cast<long double>(h1) / static_cast<long double>(k1) - target);
      const long double errSemi = std::fabs(static_cast<long double>(sn) / static_cast<long double>(sd) - target);
      bestN = h1;
      bestD = k1;
      if (s > 0 && errSemi < errBest) {
        bestN = sn;
        bestD = sd;
      }
      break;
    }
    h2 = h1;
    h1 = h;
    k2 = k1;
    k1 = k;
    bestN = h;
    bestD = k;
    const Float frac = x - a;
    if (frac <= 0.0) break;
    x = 1.0 / frac;
  }
  Reduce(negative ? -Wide{bestN} : Wide{bestN}, bestD, num_, den_);
}

BaseTime::BaseTime(Int64 frame, Int64 fps) {
  if (fps <= 0) return;
  Reduce(frame, fps, num_, den_);
}

BaseTime BaseTime::FromFraction(Int64 numerator, Int64 denominator) {
  BaseTime t;
  if (denominator == 0) return t;
  // Widened before the sign flip, since negating the smallest Int64 would overflow in 64 bits.
  Wide n = numerator, d = denominator;
  if (d < 0) {
    n = -n;
    d = -d;
  }
  Reduce(n, d, t.num_, t.den_);
  return t;
}

Float BaseTime::Get() const { return static_cast<Float>(num_) / static_cast<Float>(den_); }

Int32 BaseTime::GetFrame(Float fps) const {
  if (!(fps > 0.0)) return 0;
  Wide frame = 0;
  if (fps == std::floor(fps) && fps < 2147483648.0) {
    // Whole rates are exact: floor((2 * num * fps + den) / (2 * den)) rounds halves up.
    frame = FloorDiv(Wide{2} * num_ * static_cast<Int64>(fps) + den_, Wide{2} * den_);
  } else {
    const Float f = std::floor(Get() * fps + 0.5);
    if (!std::isfinite(f)) return f > 0 ? std::numeric_limits<Int32>::max() : std::numeric_limits<Int32>::min();
    frame = static_cast<Wide>(std::fmax(-4.0e18, std::fmin(4.0e18, f)));
  }
  if (frame > std::numeric_limits<Int32>::max()) return std::numeric_limits<Int32>::max();
  if (frame < std::numeric_limits<Int32>::min()) return std::numeric_limits<Int32>::min();
  return static_cast<Int32>(frame);
}

// Over one denominator the sum is of the numerators alone: the same reduced fraction with a
// smaller product to reduce.
BaseTime BaseTime::operator+(const BaseTime& b) const {
  BaseTime r;
  if (den_ == b.den_) {
    Reduce(Wide{num_} + b.num_, den_, r.num_, r.den_);
  } else {
    Reduce(Wide{num_} * b.den_ + Wide{b.num_} * den_, Wide{den_} * b.den_, r.num_, r.den_);
  }
  return r;
}

BaseTime BaseTime::operator-(const BaseTime& b) const {
  BaseTime r;
  if (den_ == b.den_) {
    Reduce(Wide{num_} - b.num_, den_, r.num_, r.den_);
  } else {
    Reduce(Wide{num_} * b.den_ - Wide{b.num_} * den_, Wide{den_} * b.den_, r.num_, r.den_);
  }
  return r;
}
