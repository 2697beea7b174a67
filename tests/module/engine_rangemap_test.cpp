// Range mapping and the easing-curve recipe.
#include <cmath>
#include <limits>

#include "engine_fixture.h"

namespace {

// Straight-line results carry a rounding or two of the mapping arithmetic.
constexpr Float kLineTolerance = 1e-12;

// The smallest positive doubles: bit patterns 1, 2, ... read as signed integers.
Float Denormal(int steps) { return std::numeric_limits<Float>::denorm_min() * steps; }

// One call of RangeMapper with its expected result. The rows fill these fields by position, so a
// reordered or inserted field shifts every value after it. The curve flag picks between a real
// spline and null.
struct MapCase {
  const char* what;
  Float value, inMin, inMax, outMin, outMax;
  Bool curve, wrap, clampLow, clampHigh;
  Float expected;
};

const MapCase kMapCases[] = {
    {"equal input bounds give outMin", 7.0, 2.0, 2.0, 3.0, 9.0, true, true, true, true, 3.0},
    {"equal input bounds without curve", -4.0, 1.0, 1.0, 3.0, 9.0, false, false, false, false, 3.0},
    {"equal output bounds give that bound", 0.3, 0.0, 1.0, 4.0, 4.0, true, false, true, true, 4.0},
    {"range start with a curve", 0.0, 0.0, 1.0, 2.0, 12.0, true, false, false, false, 2.0},
    {"range end with a curve", 1.0, 0.0, 1.0, 2.0, 12.0, true, false, false, false, 12.0},
    {"above the range bypasses the curve", 1.5, 0.0, 1.0, 0.0, 0.95, true, false, false, false, 0.95 * 1.5},
    {"bypass continues the line from a shifted range", 5.0, 1.0, 3.0, 10.0, 20.0, true, false, false, false, 30.0},
    {"wrap at exactly 2 eases the parameter 0", 2.0, 0.0, 1.0, 5.0, 15.0, true, true, false, false, 5.0},
    {"wrap without a curve keeps the fraction", 3.25, 0.0, 1.0, 0.0, 10.0, false, true, false, false, 2.5},
    {"no curve, inside", 0.5, 0.0, 1.0, 0.0, 10.0, false, false, false, false, 5.0},
    {"no curve, clampHigh", 3.0, 0.0, 1.0, 0.0, 10.0, false, false, false, true, 10.0},
    {"no curve, no flags continues the line", 3.0, 0.0, 1.0, 0.0, 10.0, false, false, false, false, 30.0},
    {"no curve, clampLow", -1.0, 0.0, 1.0, 0.0, 10.0, false, false, true, false, 0.0},
    {"no curve, below without clampLow", -1.0, 0.0, 1.0, 0.0, 10.0, false, false, false, false, -10.0},
    {"below the range never wraps", -0.5, 0.0, 1.0, 0.0, 10.0, false, true, false, false, -5.0},
    {"clamps hold a reversed output range", 2.0, 0.0, 1.0, 10.0, 0.0, false, false, true, true, 0.0},
    {"tolerantly zero span leaves the value unscaled", 0.25, 0.0, Denormal(7), 0.0, 10.0, false, false, false, false,
     2.5},
    {"a span of eight ulps scales", 0.25, 0.0, Denormal(8), 0.0, 10.0, false, false, false, true, 10.0},
};

}  // namespace

TEST_F(EngineTest, RangeMapperCases) {
  for (const MapCase& c : kMapCases) {
    AutoAlloc<SplineData> curve;
    // Built for every row, even those that pass null; a failed build ends the test here, before a
    // curve row could run without a usable spline.
    ASSERT_TRUE(engine::BuildEasingCurve(curve, engine::kSmoothingEntryCurve));
    const Float r = tag().RangeMapper(c.value, c.inMin, c.inMax, c.outMin, c.outMax, c.curve ? curve.Get() : nullptr,
                                      c.wrap, c.clampLow, c.clampHigh);
    EXPECT_NEAR(r, c.expected, kLineTolerance) << c.what;
  }
}

TEST_F(EngineTest, RangeMapperEasesInsideTheRangeAndInWrappedFractions) {
  AutoAlloc<SplineData> curve;
  ASSERT_TRUE(engine::BuildEasingCurve(curve, engine::kOvershootCurve));
  const Float y = curve->GetPoint(0.25).y;
  ASSERT_NE(y, 0.25);  // the curve really eases, so the checks below can tell

  EXPECT_DOUBLE_EQ(tag().RangeMapper(0.25, 0.0, 1.0, 10.0, 20.0, curve, false, false, false), 10.0 + 10.0 * y);
  EXPECT_DOUBLE_EQ(tag().RangeMapper(2.25, 0.0, 1.0, 10.0, 20.0, curve, true, false, false), 10.0 + 10.0 * y);
  // Without wrap the same value leaves the curve and continues the line.
  EXPECT_NEAR(tag().RangeMapper(2.25, 0.0, 1.0, 10.0, 20.0, curve, false, false, false), 32.5, kLineTolerance);
  // A curve's own result is never clamped.
  EXPECT_DOUBLE_EQ(tag().RangeMapper(0.25, 0.0, 1.0, 10.0, 20.0, curve, false, true, true), 10.0 + 10.0 * y);
}

TEST_F(EngineTest, EasingCurveRecipe) {
  AutoAlloc<SplineData> curve;
  ASSERT_TRUE(engine::BuildEasingCurve(curve, engine::kSmoothingEntryCurve));
  // Fatal on a mismatch, because the two knot pointers fetched next are dereferenced without a
  // null check.
  ASSERT_EQ(curve->GetKnotCount(), 2);
  const CustomSplineKnot* k0 = curve->GetKnot(0);
  const CustomSplineKnot* k1 = curve->GetKnot(1);
  EXPECT_EQ(k0->vPos, Vector(0.0, 0.0, 0.0));
  EXPECT_EQ(k0->vTangentLeft, Vector(0.0, 0.0, 0.0));
  EXPECT_EQ(k0->vTangentRight, Vector(0.019, 0.063, 0.0));
  EXPECT_EQ(k1->vPos, Vector(1.0, 1.0, 0.0));
  // Tangents are offsets from their knot, so this handle lies at (1 - 0.531, 1 - 0.109) = (0.469,
  // 0.891). The right tangent is its mirror image.
  EXPECT_EQ(k1->vTangentLeft, Vector(-0.531, -0.109, 0.0));
  EXPECT_EQ(k1->vTangentRight, Vector(0.531, 0.109, 0.0));
  EXPECT_EQ(k0->lFlagsSettings, 0);
  EXPECT_EQ(k1->lFlagsSettings, 0);

  // Every engine curve runs from (0, 0) to (1, 1).
  for (const engine::EasingCurve& c :
       {engine::kSmoothingEntryCurve, engine::kSmoothingCoefficientCurve, engine::kShakeSmoothingCurve,
        engine::kOvershootCurve, engine::kZoomEasingCurve, engine::kClockEasingCurve}) {
    AutoAlloc<SplineData> s;
    ASSERT_TRUE(engine::BuildEasingCurve(s, c));
    // Compared without a tolerance: a mapping reaches its output bounds exactly only if the easing
    // returns exactly 0 and 1 at the ends.
    EXPECT_EQ(s->GetPoint(0.0).y, 0.0);
    EXPECT_EQ(s->GetPoint(1.0).y, 1.0);
  }
}

TEST_F(EngineTest, EasingCurveRefusesAFailedAllocation) {
  // Has to come before the AutoAlloc, which allocates in its constructor; armed afterwards, the
  // fault would miss this spline.
  FailSpline(1);
  AutoAlloc<SplineData> curve;
  EXPECT_EQ(curve.Get(), nullptr);
  EXPECT_FALSE(engine::BuildEasingCurve(curve, engine::kOvershootCurve));
}
