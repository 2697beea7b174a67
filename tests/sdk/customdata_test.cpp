#include "hostsdk/customdata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "fake_table.h"
#include "hostsdk/container.h"

namespace {

constexpr Float kInverseTolerance = 1e-9;  // y found through the x solve vs. y evaluated at the same u

struct Tangents {
  Float r0x, r0y, l1x, l1y, r1x, r1y;
};

// The engine's recipe: knots (0, 0) and (1, 1) with the given tangents.
SplineData TwoKnots(const Tangents& t) {
  SplineData s;
  s.InsertKnot(0.0, 0.0);
  s.GetKnot(0)->vTangentLeft = Vector();
  s.GetKnot(0)->vTangentRight = Vector(t.r0x, t.r0y, 0);
  s.InsertKnot(1.0, 1.0);
  s.GetKnot(1)->vTangentLeft = Vector(t.l1x, t.l1y, 0);
  s.GetKnot(1)->vTangentRight = Vector(t.r1x, t.r1y, 0);
  return s;
}

Float Cubic(Float a, Float b, Float c, Float d, Float u) {
  const Float v = 1 - u;
  return v * v * v * a + 3 * v * v * u * b + 3 * v * u * u * c + u * u * u * d;
}

// The engine's curves, and a few steeper ones.
const Tangents kCurves[] = {
    {0.5, 0, -0.5, 0, 0.5, 0},                     // clock easing
    {0.019, 0.063, -0.531, -0.109, 0.531, 0.109},  // smoothing entry
    {0, 0.711, -0.238, -0.078, 0.238, 0.078},      // smoothing coefficient
    {0, 0.352, -0.125, 0, 0.125, 0},               // shake smoothing
    {0, 0.45, -0.25, -0.01, 0.25, 0.01},           // overshoot
    {0.25, 0, -0.25, 0, 0.25, 0},                  // zoom easing
    {0, 0, 0, 0, 0, 0},                            // straight line
    {1, 0, -1, 0, 0, 0},                           // control points at the far ends
    {0, 3, 0, 2, 0, 0},                            // y overshoots past the knots
};

}  // namespace

TEST(SplineData, GetPointIsExactAtTheKnotsAndHoldsTheEnds) {
  for (const Tangents& t : kCurves) {
    const SplineData s = TwoKnots(t);
    EXPECT_EQ(s.GetPoint(0.0).y, 0.0);
    EXPECT_EQ(s.GetPoint(1.0).y, 1.0);
    EXPECT_EQ(s.GetPoint(-0.5).y, 0.0);
    EXPECT_EQ(s.GetPoint(7.0).y, 1.0);
    EXPECT_EQ(s.GetPoint(std::nan("")).y, 0.0);
    EXPECT_EQ(s.GetPoint(0.3).x, 0.3);
  }
  SplineData three;
  three.InsertKnot(2.0, 5.0);
  three.InsertKnot(-1.0, 1.0);
  three.InsertKnot(0.5, -2.0);
  EXPECT_EQ(three.GetPoint(0.5).y, -2.0);
  EXPECT_EQ(three.GetPoint(-1.0).y, 1.0);
  EXPECT_EQ(three.GetPoint(2.0).y, 5.0);
  // Without tangents every segment is the straight line between its knots.
  EXPECT_NEAR(three.GetPoint(1.25).y, 1.5, 1e-12);
  EXPECT_EQ(SplineData().GetPoint(0.7), Vector(0.7, 0, 0));
  SplineData one;
  one.InsertKnot(0.2, 0.9);
  EXPECT_EQ(one.GetPoint(-5).y, 0.9);
  EXPECT_EQ(one.GetPoint(5).y, 0.9);
}

TEST(SplineData, GetPointSolvesTheBezierX) {
  // Walk the curve by its own parameter u; asking for the x found there must give back its y.
  for (const Tangents& t : kCurves) {
    const SplineData s = TwoKnots(t);
    const Vector p0(0, 0, 0), p1 = Vector(t.r0x, t.r0y, 0), p2 = Vector(1 + t.l1x, 1 + t.l1y, 0), p3(1, 1, 0);
    for (int i = 1; i < 1000; ++i) {
      const Float u = i / 1000.0;
      const Float x = Cubic(p0.x, p1.x, p2.x, p3.x, u);
      const Float y = Cubic(p0.y, p1.y, p2.y, p3.y, u);
      // Where x(u) is flat the y of a tiny x step legitimately differs more; skip those few.
      const Float slope = std::fabs(Cubic(p0.x, p1.x, p2.x, p3.x, u + 1e-6) - x) / 1e-6;
      if (slope < 1e-3) continue;
      ASSERT_NEAR(s.GetPoint(x).y, y, kInverseTolerance / slope + 1e-12) << "u " << u;
    }
  }
}

TEST(SplineData, TwoKnotCurvesWithOutwardTangentsAreMonotone) {
  // Non-negative right and non-positive left tangent x (up to the knot spacing) keep x(u) monotone, so
  // with flat y tangents, where y(u) rises, the eased value never runs backwards.
  std::mt19937 rng(9);
  std::uniform_real_distribution<Float> len(0.0, 1.0);
  for (int c = 0; c < 200; ++c) {
    const Tangents t{len(rng), 0, -len(rng), 0, 0, 0};
    const SplineData s = TwoKnots(t);
    Float prev = s.GetPoint(0.0).y;
    for (int i = 1; i <= 2000; ++i) {
      const Float y = s.GetPoint(i / 2000.0).y;
      ASSERT_GE(y, prev - 1e-12) << "curve " << c << " step " << i;
      prev = y;
    }
  }
}

TEST(SplineData, KnotsStaySortedByX) {
  SplineData s;
  EXPECT_EQ(s.InsertKnot(1.0, 1.0), 0);
  EXPECT_EQ(s.InsertKnot(0.0, 0.0), 0);
  EXPECT_EQ(s.InsertKnot(0.5, 0.2, 3), 1);
  EXPECT_EQ(s.InsertKnot(0.5, 0.4), 2);  // after the knot of equal x
  ASSERT_EQ(s.GetKnotCount(), 4);
  EXPECT_EQ(s.GetKnot(1)->lFlagsSettings, 3);
  EXPECT_EQ(s.GetKnot(2)->vPos.y, 0.4);
  EXPECT_EQ(s.GetKnot(4), nullptr);
  EXPECT_EQ(s.GetKnot(-1), nullptr);
  s.DeleteAllPoints();
  EXPECT_EQ(s.GetKnotCount(), 0);
}

TEST(SplineData, SecondKnotInTheInlineRoomKeepsTheOrder) {
  // Equal x and a NaN go after the first knot, a smaller x before it; the first keeps its values.
  struct Case {
    Float x;
    Int32 index;
  };
  const Case cases[] = {{0.5, 1}, {1.0, 1}, {0.0, 0}, {std::numeric_limits<Float>::quiet_NaN(), 1}};
  for (const Case& c : cases) {
    SplineData s;
    s.InsertKnot(0.5, 7.0, 2);
    EXPECT_EQ(s.InsertKnot(c.x, 9.0, 5), c.index) << c.x;
    ASSERT_EQ(s.GetKnotCount(), 2);
    const CustomSplineKnot* first = s.GetKnot(1 - c.index);
    EXPECT_EQ(first->vPos.y, 7.0);
    EXPECT_EQ(first->lFlagsSettings, 2);
    const CustomSplineKnot* second = s.GetKnot(c.index);
    EXPECT_EQ(second->vPos.y, 9.0);
    EXPECT_EQ(second->lFlagsSettings, 5);
    EXPECT_EQ(second->vTangentLeft, Vector());
    EXPECT_EQ(second->vTangentRight, Vector());
  }
}

TEST(SplineData, AllocationAsksTheHost) {
  FakeHost::Reset();
  const hostsdk::HostTable table = FakeHost::Make();
  TableScope scope(&table);
  SplineData* s = SplineData::Alloc();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetKnotCount(), 0);
  SplineData::Free(s);
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(FakeHost::frees, 1);
  FakeHost::splineAllowed = false;
  EXPECT_EQ(SplineData::Alloc(), nullptr);
  {
    AutoAlloc<SplineData> held;  // the owning holder the engine uses
    EXPECT_EQ(held.Get(), nullptr);
  }
  FakeHost::splineAllowed = true;
  FakeHost::failAllocAt = FakeHost::allocs + 1;  // the memory itself runs out
  EXPECT_EQ(SplineData::Alloc(), nullptr);
}

TEST(CustomData, PriorityAndSplineInGeData) {
  PriorityData prio;
  EXPECT_TRUE(prio.SetPriorityValue(PRIORITYVALUE_PRIORITY, GeData(Int32{111})));
  EXPECT_FALSE(prio.SetPriorityValue(99, GeData(Int32{1})));
  EXPECT_EQ(prio.GetPriority(), 111);
  EXPECT_EQ(prio.GetPriorityValue(PRIORITYVALUE_PRIORITY).GetInt32(), 111);

  GeData d(CUSTOMDATATYPE_PRIORITY, prio);
  EXPECT_EQ(d.GetType(), CUSTOMDATATYPE_PRIORITY);
  auto* held = static_cast<PriorityData*>(d.GetCustomDataType(CUSTOMDATATYPE_PRIORITY));
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->GetPriority(), 111);
  EXPECT_EQ(d.GetCustomDataType(CUSTOMDATATYPE_SPLINE), nullptr);
  held->SetPriorityValue(PRIORITYVALUE_PRIORITY, GeData(Int32{5}));
  EXPECT_NE(d, GeData(CUSTOMDATATYPE_PRIORITY, prio));

  SplineData curve;
  curve.InsertKnot(0, 0);
  GeData a(CUSTOMDATATYPE_SPLINE, curve);
  GeData b = a;
  auto* sb = static_cast<SplineData*>(b.GetCustomDataType(CUSTOMDATATYPE_SPLINE));
  ASSERT_NE(sb, nullptr);
  sb->InsertKnot(1, 1);  // writing the copy leaves the original alone
  EXPECT_EQ(static_cast<const SplineData*>(std::as_const(a).GetCustomDataType(CUSTOMDATATYPE_SPLINE))->GetKnotCount(),
            1);
  EXPECT_NE(a, b);
  EXPECT_EQ(GeData(99, curve).GetType(), DA_NIL);  // an unknown custom type holds nothing
}
