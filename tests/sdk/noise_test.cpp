#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "hostsdk/vector.h"

namespace {

// The steepest slope the scaled noise can have is well below this (units of value per unit of input).
constexpr Float kSlopeBound = 8.0;
constexpr Float kStep = 1e-4;

// The point at which the module's noise clock samples a seed.
Vector SeedPoint(Float seed) { return Vector(seed + 7845, seed + 3569, seed + 4856); }

}  // namespace

TEST(SNoise, StaysInsideMinusOneToOneAndUsesTheRange) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<Float> coord(-1e4, 1e4);
  Float lo = 0.0, hi = 0.0, sumSq = 0.0;
  constexpr int kSamples = 1000000;
  for (int i = 0; i < kSamples; ++i) {
    const Float n = SNoise(Vector(coord(rng), coord(rng), coord(rng)), coord(rng));
    ASSERT_GE(n, -1.0);
    ASSERT_LE(n, 1.0);
    lo = std::fmin(lo, n);
    hi = std::fmax(hi, n);
    sumSq += n * n;
  }
  // Not a squashed signal: both signs come near the bounds and the spread is that of real noise.
  EXPECT_LT(lo, -0.8);
  EXPECT_GT(hi, 0.8);
  EXPECT_GT(std::sqrt(sumSq / kSamples), 0.15);
}

TEST(SNoise, IsDeterministicWithFixedValues) {
  // Host and module share this function and every camera's shake follows from it: these exact
  // values (the same at -O0, -O2 and with clang) change only when the noise is meant to change.
  struct Case {
    Vector p;
    Float t;
    Float value;
  };
  const Case cases[] = {
      {Vector(0, 0, 0), 0.0, 0x1.083832e804ad8p-1},
      {SeedPoint(12345), 2.5, 0x1.fb89800d85ff2p-2},
      {Vector(-1.25, 1e6, 3.75), -7.125, -0x1.70a51ba82dd59p-2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SNoise(c.p, c.t), c.value) << std::hexfloat << SNoise(c.p, c.t);
  }
}

TEST(SNoise, IsSmoothAlsoAtCoordinatesInTheMillions) {
  std::mt19937_64 rng(11);
  for (Float base : {0.0, 1.6e6, -2.5e6}) {
    std::uniform_real_distribution<Float> coord(base - 50.0, base + 50.0);
    for (int i = 0; i < 20000; ++i) {
      const Vector p(coord(rng), coord(rng), coord(rng));
      const Float t = coord(rng);
      const Float n = SNoise(p, t);
      const Float dx = SNoise(p + Vector(kStep, 0, 0), t) - n;
      const Float dy = SNoise(p + Vector(0, kStep, 0), t) - n;
      const Float dz = SNoise(p + Vector(0, 0, kStep), t) - n;
      const Float dt = SNoise(p, t + kStep) - n;
      ASSERT_LE(std::fabs(dx), kSlopeBound * kStep) << base;
      ASSERT_LE(std::fabs(dy), kSlopeBound * kStep) << base;
      ASSERT_LE(std::fabs(dz), kSlopeBound * kStep) << base;
      ASSERT_LE(std::fabs(dt), kSlopeBound * kStep) << base;
    }
  }
  // A dense sweep through many lattice cells shows no step at any cell boundary.
  for (Float base : {0.0, 1.6e6}) {
    Float prev = SNoise(Vector(base, base * 0.5, 3.0), 0.25);
    for (int i = 1; i <= 20000; ++i) {
      const Float s = base + i * 1e-3;
      const Float n = SNoise(Vector(s, base * 0.5 + i * 7e-4, 3.0 - i * 3e-4), 0.25 + i * 5e-4);
      ASSERT_LE(std::fabs(n - prev), kSlopeBound * 2e-3) << "step " << i;
      prev = n;
    }
  }
}

TEST(SNoise, HasNoPeriodAndMovesWithTheSeed) {
  // The module's clock noise for seeds 0, 256 and 1 over 100 frames.
  Float diff256 = 0.0, diff1 = 0.0;
  for (int f = 0; f < 100; ++f) {
    const Float t = 0.025 * f;
    diff256 = std::fmax(diff256, std::fabs(SNoise(SeedPoint(0), t) - SNoise(SeedPoint(256), t)));
    diff1 = std::fmax(diff1, std::fabs(SNoise(SeedPoint(0), t) - SNoise(SeedPoint(1), t)));
  }
  EXPECT_GT(diff256, 0.05);
  EXPECT_GT(diff1, 0.05);
  // Shifting any one axis by 256 (a permutation table's period) gives unrelated values.
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<Float> coord(-100, 100);
  const Vector shifts[] = {Vector(256, 0, 0), Vector(0, 256, 0), Vector(0, 0, 256)};
  for (const Vector& shift : shifts) {
    Float meanAbs = 0.0;
    for (int i = 0; i < 1000; ++i) {
      const Vector p(coord(rng), coord(rng), coord(rng));
      const Float t = coord(rng);
      meanAbs += std::fabs(SNoise(p, t) - SNoise(p + shift, t)) / 1000;
    }
    EXPECT_GT(meanAbs, 0.05);
  }
}

TEST(SNoise, WholeNumberPointsAreNotAllZero) {
  // The module samples at seed + constant: a frozen clock must still give a value per seed.
  int nonZero = 0;
  for (int seed = 0; seed < 100; ++seed) nonZero += SNoise(SeedPoint(seed), 0.0) != 0.0 ? 1 : 0;
  EXPECT_EQ(nonZero, 100);
}

TEST(SNoise, NonFiniteAndHugeInputsGiveZero) {
  const Float nan = std::numeric_limits<Float>::quiet_NaN();
  const Float inf = std::numeric_limits<Float>::infinity();
  EXPECT_EQ(SNoise(Vector(nan, 0, 0), 0.0), 0.0);
  EXPECT_EQ(SNoise(Vector(0, 0, 0), inf), 0.0);
  EXPECT_EQ(SNoise(Vector(0, -inf, 0), 1.0), 0.0);
  EXPECT_EQ(SNoise(Vector(1e300, 0, 0), 1.0), 0.0);
  const Float big = SNoise(Vector(4.0e18, -4.0e18, 1.0), 2.0);  // still on the lattice: in range
  EXPECT_GE(big, -1.0);
  EXPECT_LE(big, 1.0);
}
