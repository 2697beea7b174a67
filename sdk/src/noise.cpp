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
// The two w layers of the cell are worked out side by side, one per lane of a
// two-double vector. Each lane does the scalar blend's own operations in its order,
// so the result is the same double as blending each layer on its own, in about half
// the instructions.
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

// The share of a cell coordinate already multiplied by its axis constant (so the next cell's
// share starts from m + kAxis[axis]: (i + 1) * k and i * k + k are the same 64-bit product).
inline UInt64 AxisHash(UInt64 m) {
  m ^= m >> 29;
  return m * kMixA;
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

// The corner's gradient row from its x share and its y + z + w share: the index (0..31) is the
// top five bits of the final product, taken here already scaled to the row's byte offset.
static_assert(sizeof kGradients.g[0] == 32, "a row is 2^5 bytes: the index shifts down by 59 - 5");
inline const Float* CornerGradient(UInt64 hx, UInt64 hyzw) {
  UInt64 h = (hx ^ hyzw) * kMixB;
  h ^= h >> 31;
  const UInt64 offset = ((h * kAxis[3]) >> 54) & (31u * sizeof kGradients.g[0]);
  return reinterpret_cast<const Float*>(reinterpret_cast<const char*>(kGradients.g) + offset);
}

inline Lanes Load(const Float* g) {
  Lanes v;
  __builtin_memcpy(&v, g, sizeof v);
  return v;
}

// Two corners that differ only in w, as the lanes (w0, w1): each corner's gradient dotted with its
// offset, (gx dx + gz dz) + (gy dy + gw dw), the sum the single-corner form takes.
inline Lanes DotPair(UInt64 hx, UInt64 hyzw0, UInt64 hyzw1, Lanes xy, Lanes zw0, Lanes zw1) {
  const Float* g0 = CornerGradient(hx, hyzw0);
  const Float* g1 = CornerGradient(hx, hyzw1);
  const Lanes s0 = Load(g0) * xy + Load(g0 + 2) * zw0;
  const Lanes s1 = Load(g1) * xy + Load(g1 + 2) * zw1;
  return __builtin_shufflevector(s0, s1, 0, 2) + __builtin_shufflevector(s0, s1, 1, 3);
}

inline Float Fade(Float f) { return f * f * f * (f * (f * 6.0 - 15.0) + 10.0); }
inline Float Lerp(Float a, Float b, Float s) { return a + s * (b - a); }
inline Lanes Lerp(Lanes a, Lanes b, Float s) { return a + Lanes{s, s} * (b - a); }

// Splits one coordinate (|v| < 2^62) into its lattice cell (as hash shares of both corners) and the fraction.
inline Float Cell(Float v, int axis, UInt64 h[2]) {
  // floor without a library call: truncate, then step down for negative non-integers. Such a v
  // is below 2^52 in size, so whole - 1.0 is the stepped-down cell exactly. The module's points
  // are positive and take the branch that skips the compare.
  auto cell = static_cast<Int64>(v);
  Float whole = static_cast<Float>(cell);
  if (v < 0.0 && whole > v) {
    cell -= 1;
    whole -= 1.0;
  }
  const UInt64 m = static_cast<UInt64>(cell) * kAxis[axis];
  h[0] = AxisHash(m);
  h[1] = AxisHash(m + kAxis[axis]);
  return v - whole;
}

}  // namespace

Float SNoise(const Vector& p, Float t) {
  const Float x = p.x + kOffset[0], y = p.y + kOffset[1], z = p.z + kOffset[2], w = t + kOffset[3];
  // Bitwise | keeps this one branch; NaN fails every comparison.
  if (!(std::fabs(x) < kCellLimit) | !(std::fabs(y) < kCellLimit) | !(std::fabs(z) < kCellLimit) |
      !(std::fabs(w) < kCellLimit)) {
    return 0.0;
  }
  UInt64 hx[2], hy[2], hz[2], hw[2];
  const Float fx = Cell(x, 0, hx), fy = Cell(y, 1, hy), fz = Cell(z, 2, hz), fw = Cell(w, 3, hw);
  const Float gx = fx - 1.0, gy = fy - 1.0, gz = fz - 1.0, gw = fw - 1.0;
  const Float ux = Fade(fx);

  // The 16 corners blend along x, then y, then z, each w layer in its own lane, then along w.
  // hy + (hz + hw) is the y + z + w share of a corner.
  const Lanes zw00{fz, fw}, zw01{fz, gw}, zw10{gz, fw}, zw11{gz, gw};  // (dz, dw) by [z][w]
  const auto alongX = [&](UInt64 hyz0, UInt64 hyz1, Float dy, Lanes zw0, Lanes zw1) {
    return Lerp(DotPair(hx[0], hyz0, hyz1, Lanes{fx, dy}, zw0, zw1),
                DotPair(hx[1], hyz0, hyz1, Lanes{gx, dy}, zw0, zw1), ux);
  };
  const UInt64 z0w0 = hz[0] + hw[0], z0w1 = hz[0] + hw[1], z1w0 = hz[1] + hw[0], z1w1 = hz[1] + hw[1];
  const Lanes y0z0 = alongX(hy[0] + z0w0, hy[0] + z0w1, fy, zw00, zw01);
  const Lanes y1z0 = alongX(hy[1] + z0w0, hy[1] + z0w1, gy, zw00, zw01);
  const Lanes y0z1 = alongX(hy[0] + z1w0, hy[0] + z1w1, fy, zw10, zw11);
  const Lanes y1z1 = alongX(hy[1] + z1w0, hy[1] + z1w1, gy, zw10, zw11);
  const Float uy = Fade(fy);
  const Lanes layers = Lerp(Lerp(y0z0, y1z0, uy), Lerp(y0z1, y1z1, uy), Fade(fz));
  const Float n = Lerp(layers[0], layers[1], Fade(fw)) * kScale;
  return n > 1.0 ? 1.0 : (n < -1.0 ? -1.0 : n);
}
