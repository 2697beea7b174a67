/*
 * Checks the arithmetic helpers on inputs where plain C++ is undefined: float conversions out of
 * range, signed overflow, and remainders by zero or of INT32_MIN by -1. Each test walks a table of
 * edge values with the exact result expected.
 */
#include "hostsdk/checked.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

using namespace hostsdk;

namespace {
constexpr Float kNaN = std::numeric_limits<Float>::quiet_NaN();
constexpr Float kInf = std::numeric_limits<Float>::infinity();
}  // namespace

TEST(Checked, FloatToInt32TruncatesAndSaturatesToMin) {
  struct Case {
    Float in;
    Int32 out;
  };
  // The range is judged after truncation: 2147483647.9 still gives INT32_MAX, but 2147483648.0
  // does not fit and gives INT32_MIN. Too large, too small and NaN share that one result.
  const Case cases[] = {
      {0.0, 0},
      {-0.0, 0},
      {-0.9, 0},
      {1.9, 1},
      {-1.9, -1},
      {2147483647.0, INT32_MAX},
      {2147483647.9, INT32_MAX},
      {-2147483648.0, INT32_MIN},
      {-2147483648.9, INT32_MIN},
      {2147483648.0, INT32_MIN},
      {-2147483649.0, INT32_MIN},
      {1e300, INT32_MIN},
      {kNaN, INT32_MIN},
      {kInf, INT32_MIN},
      {-kInf, INT32_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(FloatToInt32(c.in), c.out) << c.in;
}

TEST(Checked, WrappingArithmeticMatchesTwosComplement) {
  struct Case {
    Int32 a, b, mul, add, sub;
  };
  // Results are kept modulo 2^32: 65536 * 65536 is 2^32 and becomes 0, and INT32_MAX * 2 is 2^32 -
  // 2 and becomes -2.
  const Case cases[] = {
      {INT32_MIN, -1, INT32_MIN, INT32_MAX, INT32_MIN + 1},
      {-1, -1, 1, -2, 0},
      {0, INT32_MIN, 0, INT32_MIN, INT32_MIN},
      {65536, 65536, 0, 131072, 0},
      {INT32_MAX, 2, -2, INT32_MIN + 1, INT32_MAX - 2},
      {INT32_MAX, 1, INT32_MAX, INT32_MIN, INT32_MAX - 1},
      {INT32_MIN, 1, INT32_MIN, INT32_MIN + 1, INT32_MAX},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WrapMul(c.a, c.b), c.mul) << c.a << " * " << c.b;
    EXPECT_EQ(WrapAdd(c.a, c.b), c.add) << c.a << " + " << c.b;
    EXPECT_EQ(WrapSub(c.a, c.b), c.sub) << c.a << " - " << c.b;
  }
}

TEST(Checked, SafeRemNeverTraps) {
  struct Case {
    Int32 a, b, r;
  };
  // The sign follows the dividend, so -7 % 3 is -1 and 7 % -3 is 1. A zero divisor gives 0.
  const Case cases[] = {
      {INT32_MIN, -1, 0}, {INT32_MIN, 0, 0},          {5, 0, 0}, {-1, -1, 0}, {0, 5, 0}, {-7, 3, -1}, {7, -3, 1},
      {INT32_MIN, 2, 0},  {INT32_MIN, INT32_MAX, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(SafeRem(c.a, c.b), c.r) << c.a << " % " << c.b;
}
