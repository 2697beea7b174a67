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
