#include "hostsdk/basetime.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

TEST(BaseTime, FramesAreExactAtCommonRates) {
  for (Int64 fps : {24, 25, 30, 60}) {
    for (Int64 f = -100; f <= 1000; ++f) {
      const BaseTime t(f, fps);
      ASSERT_EQ(t.GetFrame(static_cast<Float>(fps)), f) << f << " @ " << fps;
      // Seconds computed in floating point land on the same exact fraction.
      ASSERT_EQ(BaseTime(static_cast<Float>(f) / static_cast<Float>(fps)), t) << f << " @ " << fps;
      ASSERT_EQ(t.Get(), static_cast<Float>(f) / static_cast<Float>(fps));
    }
  }
  // Stepping a frame at a time lands exactly on whole seconds.
  BaseTime t;
  for (int i = 0; i < 30; ++i) t = t + BaseTime(1, 30);
  EXPECT_EQ(t, BaseTime(1, 1));
  EXPECT_EQ(t - BaseTime(2, 1), BaseTime(-1, 1));
}

TEST(BaseTime, GetFrameRoundsToNearestHalvesUp) {
  struct Case {
    Int64 num, den;
    Float fps;
    Int32 frame;
  };
  const Case cases[] = {
      {1, 60, 30, 1},     // +0.5 frame
      {-1, 60, 30, 0},    // -0.5 frame rounds up, toward +infinity
      {-3, 60, 30, -1},   // -1.5
      {1, 90, 30, 0},     // 0.333
      {2, 90, 30, 1},     // 0.667
      {-2, 90, 30, -1},   // -0.667
      {1, 1, 29.97, 30},  // a fractional rate goes through seconds
      {5, 2, 0.0, 0},     // no rate
      {5, 2, -24.0, 0},
      {INT64_MAX, 1, 60, INT32_MAX},  // saturates instead of overflowing
      {INT64_MIN + 1, 1, 60, INT32_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BaseTime::FromFraction(c.num, c.den).GetFrame(c.fps), c.frame) << c.num << "/" << c.den << " @ " << c.fps;
  }
}

TEST(BaseTime, FractionsAreReducedAndSigned) {
  const BaseTime half(30, 60);
  EXPECT_EQ(half.GetNumerator(), 1);
  EXPECT_EQ(half.GetDenominator(), 2);
  const BaseTime neg = BaseTime::FromFraction(2, -4);
  EXPECT_EQ(neg.GetNumerator(), -1);
  EXPECT_EQ(neg.GetDenominator(), 2);
  EXPECT_EQ(BaseTime::FromFraction(1, 0), BaseTime());
  EXPECT_EQ(BaseTime(7, 0), BaseTime());
  EXPECT_EQ(BaseTime(0.1), BaseTime::FromFraction(1, 10));
  EXPECT_EQ(BaseTime(std::numeric_limits<Float>::quiet_NaN()), BaseTime());
  EXPECT_EQ(BaseTime(-2.75), BaseTime::FromFraction(-11, 4));
  EXPECT_LT(BaseTime(1, 3), BaseTime(1, 2));
  EXPECT_GT(BaseTime(-1, 3), BaseTime(-1, 2));
  EXPECT_LE(BaseTime(2, 4), BaseTime(1, 2));
  // Huge values neither wrap nor trap.
  EXPECT_GT(BaseTime(1e20).Get(), 1e18);
  const BaseTime big = BaseTime(INT64_MAX, 1) + BaseTime(1, 3);
  EXPECT_GT(big.Get(), 9e18);
  EXPECT_GT(BaseTime(1, INT64_MAX) + BaseTime(1, INT64_MAX - 1), BaseTime());
}

// Sums and differences over one denominator and over two, at the edges of 64 bits: an
// intermediate past the range must not wrap where the reduced result fits, and a result past it
// saturates at +-INT64_MAX (never INT64_MIN, whose negation overflows).
TEST(BaseTime, SumsAndDifferencesStayExactAtTheEdgesOf64Bits) {
  constexpr Int64 kMax = INT64_MAX;
  const auto T = [](Int64 n, Int64 d) { return BaseTime::FromFraction(n, d); };
  struct Case {
    const char* what;
    BaseTime a, b, sum, difference;
  };
  const Case cases[] = {
      {"one denominator, reduced after", T(1, 30), T(2, 30), T(1, 10), T(-1, 30)},
      {"two denominators", T(25, 3), T(1, 2), T(53, 6), T(47, 6)},
      {"a whole time and a fraction", T(0, 1), T(-25, 3), T(-25, 3), T(25, 3)},
      {"numerators past 64 bits, the sum not", T(kMax, 2), T(kMax, 2), T(kMax, 1), T(0, 1)},
      {"below the range, the difference not", T(-kMax, 2), T(kMax, 2), T(0, 1), T(-kMax, 1)},
      {"past the top saturates", T(kMax, 1), T(1, 1), T(kMax, 1), T(kMax - 1, 1)},
      {"INT64_MIN, past the bottom, saturates", T(-kMax, 1), T(-1, 1), T(-kMax, 1), T(1 - kMax, 1)},
      {"fine denominators", T(3, Int64{1} << 40), T(1, Int64{1} << 40), T(1, Int64{1} << 38), T(1, Int64{1} << 39)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const BaseTime sum = c.a + c.b;
    const BaseTime difference = c.a - c.b;
    EXPECT_EQ(sum.GetNumerator(), c.sum.GetNumerator());
    EXPECT_EQ(sum.GetDenominator(), c.sum.GetDenominator());
    EXPECT_EQ(difference.GetNumerator(), c.difference.GetNumerator());
    EXPECT_EQ(difference.GetDenominator(), c.difference.GetDenominator());
  }
  EXPECT_EQ(T(INT64_MIN, 1), T(-kMax, 1));
  EXPECT_EQ(T(INT64_MIN, INT64_MIN), T(1, 1));
  // Orders decided by the numerators over one denominator, by cross products past 64 bits.
  EXPECT_LT(T(-kMax, 3), T(kMax, 3));
  EXPECT_LT(T(kMax, kMax - 1), T(kMax - 1, kMax - 2));
  EXPECT_GT(T(-kMax, kMax - 1), T(1 - kMax, kMax - 2));
  EXPECT_LE(T(kMax, 7), T(kMax, 7));
}
