// Recorded bit patterns of the noise and of the easing curves' solve.
//
// The camera's whole motion is a chain of SNoise and SplineData::GetPoint values, and the
// golden motion hash depends on every bit of them. Faster versions of either must give the
// same doubles, not merely close ones; these hashes say which input range broke first.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>

#include "../golden_hash.h"
#include "hostsdk/customdata.h"
#include "hostsdk/vector.h"

namespace {

// Inputs that do not depend on the standard library's distributions: splitmix64 mapped
// exactly onto [lo, hi).
class Inputs {
 public:
  explicit Inputs(UInt64 seed) : s_(seed) {}
  Float Next(Float lo, Float hi) {
    UInt64 z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return lo + (hi - lo) * (static_cast<Float>(z >> 11) * 0x1p-53);
  }
  // x, then y, then z (named steps: argument order is up to the compiler).
  Vector NextVector(Float lo, Float hi) {
    const Float x = Next(lo, hi);
    const Float y = Next(lo, hi);
    return Vector(x, y, Next(lo, hi));
  }

 private:
  UInt64 s_;
};

std::string Hex(UInt64 h) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%016llXull", static_cast<unsigned long long>(h));
  return text;
}

struct EngineCurve {
  const char* name;
  Float r0x, r0y, l1x, l1y, r1x, r1y;  // knots (0, 0) and (1, 1)
  UInt64 hash;
};

constexpr EngineCurve kEngineCurves[] = {
    {"smoothing entry", 0.019, 0.063, -0.531, -0.109, 0.531, 0.109, 0xCF6E0B356F69A0F7ull},
    {"smoothing coefficient", 0.0, 0.711, -0.238, -0.078, 0.238, 0.078, 0x1A4E450737C8C086ull},
    {"shake smoothing", 0.0, 0.352, -0.125, 0.0, 0.125, 0.0, 0xD6314701CB50995Cull},
    {"overshoot", 0.0, 0.45, -0.25, -0.01, 0.25, 0.01, 0x068588EEBDACFBFFull},
    {"zoom easing", 0.25, 0.0, -0.25, 0.0, 0.25, 0.0, 0xCED04E3B194BE241ull},
    {"clock easing", 0.5, 0.0, -0.5, 0.0, 0.5, 0.0, 0x94F240BE1BFA7E36ull},
};

}  // namespace

TEST(ExactValues, SNoiseKeepsItsBits) {
  struct Range {
    const char* what;
    Float lo, hi;
    UInt64 hash;
  };
  // Each range samples x, y, z and t independently.
  const Range ranges[] = {
      {"unit cells", -4.0, 4.0, 0x6E78E6A74258B91Aull},
      {"thousands", -5000.0, 5000.0, 0x1182CF6BE6246538ull},
      {"millions", -3e6, 3e6, 0xCBC409D278F015FFull},
      {"around 2^52, where fractions end", 4.4e15, 4.6e15, 0xB6807ABEF0484BF1ull},
  };
  for (const Range& r : ranges) {
    Inputs in(17);
    Fnv1a h;
    for (int i = 0; i < 20000; ++i) {
      const Vector p = in.NextVector(r.lo, r.hi);
      h.Add(SNoise(p, in.Next(r.lo, r.hi)));
    }
    EXPECT_EQ(h.Get(), r.hash) << r.what << ": " << Hex(h.Get());
  }
  // The module's pattern: whole-number points, a clock that advances per frame.
  Fnv1a h;
  for (int f = 0; f < 5000; ++f) {
    h.Add(SNoise(Vector(7081.0, 88990.0, 99980.0), 0.035 * (f * 1.25)));
    h.Add(SNoise(Vector(-12.0, 0.0, 3.0), -0.5 * f));
  }
  EXPECT_EQ(h.Get(), 0xE7103265E9DF027Full) << "whole-number points: " << Hex(h.Get());
}

TEST(ExactValues, EasingCurvesKeepTheirBits) {
  for (const EngineCurve& c : kEngineCurves) {
    SplineData s;
    s.InsertKnot(0.0, 0.0);
    s.GetKnot(0)->vTangentRight = Vector(c.r0x, c.r0y, 0.0);
    s.InsertKnot(1.0, 1.0);
    s.GetKnot(1)->vTangentLeft = Vector(c.l1x, c.l1y, 0.0);
    s.GetKnot(1)->vTangentRight = Vector(c.r1x, c.r1y, 0.0);
    Fnv1a h;
    for (int i = -100; i <= 10100; ++i) h.Add(s.GetPoint(i / 10000.0));
    Inputs in(5);
    for (int i = 0; i < 10000; ++i) h.Add(s.GetPoint(in.Next(0.0, 1.0)));
    EXPECT_EQ(h.Get(), c.hash) << c.name << ": " << Hex(h.Get());
  }
}

TEST(ExactValues, CurvesOffTheUnitSquareKeepTheirBits) {
  // Knots away from (0, 0) and (1, 1), out of order, lifted off the z = 0 plane, and more of
  // them than a small curve holds.
  SplineData s;
  Inputs in(23);
  for (int k = 0; k < 9; ++k) {
    const Vector pos = in.NextVector(-3.0, 3.0);
    CustomSplineKnot* knot = s.GetKnot(s.InsertKnot(pos.x, pos.y, k));
    knot->vPos.z = k % 2 == 0 ? pos.z : 0.0;
    // Outward x tangents keep each segment's x monotone.
    knot->vTangentLeft = in.NextVector(-0.4, 0.4);
    knot->vTangentLeft.x = -std::fabs(knot->vTangentLeft.x);
    knot->vTangentRight = in.NextVector(-0.4, 0.4);
    knot->vTangentRight.x = std::fabs(knot->vTangentRight.x);
  }
  Fnv1a h;
  for (int i = 0; i < 20000; ++i) h.Add(s.GetPoint(in.Next(-3.5, 3.5)));
  EXPECT_EQ(h.Get(), 0x834F15D474DF0ADEull) << Hex(h.Get());
}
