// SNoise: 4D gradient noise without period.
//
// Classic gradient noise on the integer lattice of (x, y, z, t): each lattice point
// gets one of 32 gradients (the edge vectors with one zero and three +-1
// components), picked by a 64-bit integer hash of its coordinates. A hash instead
// of a permutation table means there is no period: seeds 0 and 256 sample
// unrelated noise. The value at a point blends the 16 corner contributions with
// the quintic fade 6f^5 - 15f^4 + 10f^3, which makes the noise C2-smooth.
//
// The hash is split for speed: each of the eight cell coordinates is mixed once
// per axis, the y, z and w parts are summed, and each corner finishes with two
// multiply-xorshift rounds over (x part ^ yzw sum). (One round was not enough: a
// chi-square test of neighbouring gradient pairs showed dependence along z; with two
// rounds no axis or diagonal does.)
//
// The module samples at whole-number points (seed + constant); gradient noise is 0
// at every lattice point, so the input is shifted by fixed irrational offsets to
// keep such points off the lattice.
#include <cmath>

#include "hostsdk/vector.h"

namespace {

constexpr Float kOffset[4] = {0.3183098861837907, 0.5772156649015329, 0.7071067811865476, 0.1618033988749895};
// Past 2^62 a double has no fractional part left and a cell would not fit an Int64: such points give 0.
constexpr Float kCellLimit = 4611686018427387904.0;  // 2^62
// The raw sum peaks at about 1.15; this scale puts almost every value inside [-1, 1]
// (a few samples in ten million reach the clamp).
constexpr Float kScale = 0.87;

constexpr UInt64 kAxis[4] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
                             0xD6E8FEB86659FD93ull};
constexpr UInt64 kMixA = 0xBF58476D1CE4E5B9ull;
constexpr UInt64 kMixB = 0x94D049BB133111EBull;

// One axis coordinate's share of the lattice hash.
inline UInt64 AxisHash(UInt64 cell, int axis) {
  UInt64 h = cell * kAxis[axis];
  h ^= h >> 29;
  return h * kMixA;
}

// The corner's gradient index (0..31) from its x share and its y + z + w share.
inline UInt64 CornerIndex(UInt64 hx, UInt64 hyzw) {
  UInt64 h = (hx ^ hyzw) * kMixB;
  h ^= h >> 31;
  return (h * kAxis[3]) >> 59;
}

// The 32 edge gradients as a table, two lanes at a time: (gx, gy) and (gz, gw).
typedef Float Lanes __attribute__((vector_size(16)));
struct alignas(16) GradientTable {
  Float g[32][4];
  constexpr GradientTable() : g() {
    for (int h = 0; h < 32; ++h) {
      const int zero = h >> 3;  // which component is 0; the low three bits give the signs of the others
      int k = 0;
      for (int c = 0; c < 4; ++c) {
        if (c == zero) {
          g[h][c] = 0.0;
        } else {
          g[h][c] = ((h >> k) & 1) != 0 ? -1.0 : 1.0;
          ++k;
        }
      }
    }
  }
};
constexpr GradientTable kGradients;

// Dot product of the corner's gradient with its offset, given as the lane pairs (dx, dy) and (dz, dw).
inline Float Grad(UInt64 index, Lanes xy, Lanes zw) {
  const Float* g = kGradients.g[index];
  Lanes a, b;
  __builtin_memcpy(&a, g, sizeof a);
  __builtin_memcpy(&b, g + 2, sizeof b);
  const Lanes s = a * xy + b * zw;
  return s[0] + s[1];
}

inline Float Fade(Float f) { return f * f * f * (f * (f * 6.0 - 15.0) + 10.0); }
inline Float Lerp(Float a, Float b, Float s) { return a + s * (b - a); }

// Splits one coordinate (|v| < 2^62) into its lattice cell (as hash shares of both corners) and the fraction.
inline Float Cell(Float v, int axis, UInt64& h0, UInt64& h1) {
  // floor without a library call: truncate, then step down for negative non-integers.
  auto cell = static_cast<Int64>(v);
  cell -= static_cast<Float>(cell) > v ? 1 : 0;
  const auto i = static_cast<UInt64>(cell);
  h0 = AxisHash(i, axis);
  h1 = AxisHash(i + 1, axis);
  return v - static_cast<Float>(cell);
}

// Two corners that differ only in x, blended along x.
inline Float AlongX(UInt64 hx0, UInt64 hx1, UInt64 hyzw, Float fx, Float dy, Lanes zw, Float ux) {
  const Float g0 = Grad(CornerIndex(hx0, hyzw), Lanes{fx, dy}, zw);
  const Float g1 = Grad(CornerIndex(hx1, hyzw), Lanes{fx - 1.0, dy}, zw);
  return Lerp(g0, g1, ux);
}

// The cube of eight corners at one w layer (hw: that layer's hash share, dw: the offset from it).
struct Cube {
  UInt64 x0, x1, y0, y1, z0, z1;
  Float fx, fy, fz, ux, uy, uz;
};
inline Float Layer(const Cube& c, UInt64 hw, Float dw) {
  const UInt64 a = c.z0 + hw, b = c.z1 + hw;
  const Lanes za{c.fz, dw}, zb{c.fz - 1.0, dw};
  const Float gy = c.fy - 1.0;
  const Float n0 = Lerp(AlongX(c.x0, c.x1, c.y0 + a, c.fx, c.fy, za, c.ux),
                        AlongX(c.x0, c.x1, c.y1 + a, c.fx, gy, za, c.ux), c.uy);
  const Float n1 = Lerp(AlongX(c.x0, c.x1, c.y0 + b, c.fx, c.fy, zb, c.ux),
                        AlongX(c.x0, c.x1, c.y1 + b, c.fx, gy, zb, c.ux), c.uy);
  return Lerp(n0, n1, c.uz);
}

}  // namespace

Float SNoise(const Vector& p, Float t) {
  const Float x = p.x + kOffset[0], y = p.y + kOffset[1], z = p.z + kOffset[2], w = t + kOffset[3];
  // Bitwise | keeps this one branch; NaN fails every comparison.
  if (!(std::fabs(x) < kCellLimit) | !(std::fabs(y) < kCellLimit) | !(std::fabs(z) < kCellLimit) |
      !(std::fabs(w) < kCellLimit)) {
    return 0.0;
  }
  Cube c;
  UInt64 w0, w1;
  c.fx = Cell(x, 0, c.x0, c.x1);
  c.fy = Cell(y, 1, c.y0, c.y1);
  c.fz = Cell(z, 2, c.z0, c.z1);
  const Float fw = Cell(w, 3, w0, w1);
  c.ux = Fade(c.fx);
  c.uy = Fade(c.fy);
  c.uz = Fade(c.fz);
  const Float n = Lerp(Layer(c, w0, fw), Layer(c, w1, fw - 1.0), Fade(fw)) * kScale;
  return n > 1.0 ? 1.0 : (n < -1.0 ? -1.0 : n);
}
