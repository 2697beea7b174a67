// SplineData's knot storage as it grows: the first insert reserves room for a few knots, and
// the knots move once a curve outgrows it.
#include <gtest/gtest.h>

#include <algorithm>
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
