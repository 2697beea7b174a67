// SplineData's knot storage as it grows (the first insert reserves room for a few knots, and
// the knots move once a curve outgrows it), and knots inserted together in one sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

#include "hostsdk/customdata.h"

namespace {

struct InsertOrder {
  const char* name;
  std::vector<Float> xs;
};

}  // namespace

TEST(SplineKnots, EveryKnotKeepsItsPlaceAndDataWhileTheCurveGrows) {
  const InsertOrder orders[] = {
      {"rising", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"falling", {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
      {"mixed, with repeated x", {5, 1, 5, 9, 0, 5, 3, 9, 2, 5, 7, 5}},
  };
  for (const InsertOrder& o : orders) {
    SCOPED_TRACE(o.name);
    SplineData s;
    for (size_t i = 0; i < o.xs.size(); ++i) {
      const Float x = o.xs[i];
      const auto id = static_cast<Int32>(i);
      // The new knot lands after every earlier knot whose x is not greater.
      const auto before = std::count_if(o.xs.begin(), o.xs.begin() + static_cast<std::ptrdiff_t>(i),
                                        [x](Float earlier) { return earlier <= x; });
      const Int32 at = s.InsertKnot(x, -x, id);
      ASSERT_EQ(at, before) << "insert " << i;
      CustomSplineKnot* k = s.GetKnot(at);
      ASSERT_NE(k, nullptr);
      ASSERT_EQ(k->lFlagsSettings, id);
      k->vTangentLeft = Vector(-1.0, id, 0.0);
      k->vTangentRight = Vector(1.0, id, 2.0 * id);
    }
    ASSERT_EQ(s.GetKnotCount(), static_cast<Int32>(o.xs.size()));
    // Sorted by x, equal x in insertion order, and each knot still carries what was written to it.
    for (Int32 i = 0; i < s.GetKnotCount(); ++i) {
      const CustomSplineKnot& k = *s.GetKnot(i);
      const Int32 id = k.lFlagsSettings;
      EXPECT_EQ(k.vPos, Vector(o.xs[static_cast<size_t>(id)], -o.xs[static_cast<size_t>(id)], 0.0));
      EXPECT_EQ(k.vTangentLeft, Vector(-1.0, id, 0.0));
      EXPECT_EQ(k.vTangentRight, Vector(1.0, id, 2.0 * id));
      if (i > 0) {
        const CustomSplineKnot& prev = *s.GetKnot(i - 1);
        EXPECT_TRUE(prev.vPos.x < k.vPos.x || (prev.vPos.x == k.vPos.x && prev.lFlagsSettings < id)) << i;
      }
    }
    // A copy is equal, and starting over leaves an empty curve that fills again.
    const SplineData copy = s;
    EXPECT_EQ(copy, s);
    s.DeleteAllPoints();
    EXPECT_EQ(s.GetKnotCount(), 0);
    EXPECT_EQ(s.GetKnot(0), nullptr);
    EXPECT_EQ(s.InsertKnot(0.5, 0.5), 0);
    EXPECT_EQ(s.GetKnotCount(), 1);
    EXPECT_FALSE(copy == s);
  }
}

TEST(SplineKnots, InsertingManyAtOnceGivesTheOrderOfOneByOne) {
  constexpr Float kInf = std::numeric_limits<Float>::infinity();
  const InsertOrder orders[] = {
      {"rising", {0, 1, 2, 3, 4}},
      {"falling", {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
      {"repeated x", {5, 1, 5, 9, 0, 5, 3, 9, 2, 5, 7, 5}},
      {"signed zeros and infinities", {0.0, -0.0, kInf, -kInf, 0.0, kInf, -0.0}},
  };
  for (const InsertOrder& o : orders) {
    SCOPED_TRACE(o.name);
    // Two knots already there: equal x of the new ones go after them.
    SplineData one, many;
    for (SplineData* s : {&one, &many}) {
      s->InsertKnot(5.0, 0.5, -1);
      s->InsertKnot(0.0, 0.5, -2);
    }
    std::vector<CustomSplineKnot> knots;
    for (size_t i = 0; i < o.xs.size(); ++i) {
      CustomSplineKnot k;
      k.vPos = Vector(o.xs[i], 2.0 * static_cast<Float>(i), 1.0);
      k.vTangentLeft = Vector(-1.0, static_cast<Float>(i), 0.0);
      k.vTangentRight = Vector(1.0, static_cast<Float>(i), 0.0);
      k.lFlagsSettings = static_cast<Int32>(i);
      knots.push_back(k);
      CustomSplineKnot* slot = one.GetKnot(one.InsertKnot(k.vPos.x, k.vPos.y, k.lFlagsSettings));
      ASSERT_NE(slot, nullptr);
      *slot = k;
    }
    many.InsertKnots(knots.data(), static_cast<Int32>(knots.size()));
    ASSERT_EQ(many.GetKnotCount(), one.GetKnotCount());
    for (Int32 i = 0; i < one.GetKnotCount(); ++i) {
      // Bitwise, so -0.0 and 0.0 keep their own places.
      EXPECT_EQ(std::signbit(many.GetKnot(i)->vPos.x), std::signbit(one.GetKnot(i)->vPos.x)) << i;
      EXPECT_EQ(*many.GetKnot(i), *one.GetKnot(i)) << i;
    }
  }
}

TEST(SplineKnots, KnotsWithoutAnXGoLastInTheirOrder) {
  const Float nan = std::numeric_limits<Float>::quiet_NaN();
  const Float xs[] = {nan, 3.0, nan, 1.0, 2.0};
  std::vector<CustomSplineKnot> knots;
  for (size_t i = 0; i < std::size(xs); ++i) {
    CustomSplineKnot k;
    k.vPos = Vector(xs[i], 0.0, 0.0);
    k.lFlagsSettings = static_cast<Int32>(i);
    knots.push_back(k);
  }
  SplineData s;
  s.InsertKnots(knots.data(), static_cast<Int32>(knots.size()));
  std::vector<Int32> order;
  for (Int32 i = 0; i < s.GetKnotCount(); ++i) order.push_back(s.GetKnot(i)->lFlagsSettings);
  EXPECT_EQ(order, (std::vector<Int32>{3, 4, 1, 0, 2}));
  s.InsertKnots(nullptr, 3);  // nothing to insert: unchanged
  EXPECT_EQ(s.GetKnotCount(), 5);
}

TEST(SplineKnots, CurvesAcrossTheInlineKnotsReadAndCompareAlike) {
  // The knots an easing curve holds in itself, one more, and a curve that shrinks back: the
  // same knots give the same points and compare equal wherever they are kept.
  constexpr Int32 kCounts[] = {1, SplineData::kInlineKnots, SplineData::kInlineKnots + 1, 9};
  for (Int32 n : kCounts) {
    SCOPED_TRACE(n);
    SplineData one, many;
    std::vector<CustomSplineKnot> knots;
    for (Int32 i = n - 1; i >= 0; --i) {
      const Float x = static_cast<Float>(i) / static_cast<Float>(n);
      one.InsertKnot(x, x * x, i);
      CustomSplineKnot k;
      k.vPos = Vector(x, x * x, 0.0);
      k.lFlagsSettings = i;
      knots.push_back(k);
    }
    many.InsertKnots(knots.data(), static_cast<Int32>(knots.size()));
    ASSERT_EQ(one.GetKnotCount(), n);
    EXPECT_EQ(one, many);
    for (Int32 i = 0; i < n; ++i) EXPECT_EQ(one.GetKnot(i)->lFlagsSettings, i);
    for (Float t : {-0.5, 0.0, 0.3, 0.77, 1.0, 2.0}) EXPECT_EQ(one.GetPoint(t), many.GetPoint(t)) << t;

    // Emptied and filled with two knots again, a grown curve equals one that never grew.
    one.DeleteAllPoints();
    SplineData two;
    for (SplineData* s : {&one, &two}) {
      s->InsertKnot(1.0, 1.0);
      s->InsertKnot(0.0, 0.0);
    }
    EXPECT_EQ(one, two);
    EXPECT_EQ(one.GetPoint(0.25), two.GetPoint(0.25));
    one.InsertKnot(0.5, 0.9);
    EXPECT_FALSE(one == two);
    EXPECT_EQ(one.GetKnot(1)->vPos, Vector(0.5, 0.9, 0.0));
  }
}
