// Springs and the smoothing coefficients.
#include "engine_fixture.h"

namespace {

// Marks an output that an operation must leave alone.
constexpr Float kUntouched = -123.0;

using SmoothingOp = void (VorbinCamClass::*)(Float, Float&, Float&);

// A two-knot easing curve from (0, 0) to (1, 1), evaluated here on its own: the cubic Bezier
// (0, 0), knot 0 + its right tangent, knot 1 + its left tangent, (1, 1), solved for x by
// bisection (x rises monotonically on these curves).
struct Easing {
  Float r0x, r0y, l1x, l1y;
  Float operator()(Float x) const {
    const auto at = [](Float u, Float a, Float b) {
      const Float v = 1.0 - u;
      return 3.0 * v * v * u * a + 3.0 * v * u * u * b + u * u * u;
    };
    Float lo = 0.0, hi = 1.0;
    for (int i = 0; i < 200; ++i) {
      const Float mid = 0.5 * (lo + hi);
      (at(mid, r0x, 1.0 + l1x) < x ? lo : hi) = mid;
    }
    return at(0.5 * (lo + hi), r0y, 1.0 + l1y);
  }
};
// The curves by their tangents (knot 1's right tangent does not act inside the range).
constexpr Easing kEntry{0.019, 0.063, -0.531, -0.109};
constexpr Easing kCoefficient{0.0, 0.711, -0.238, -0.078};
constexpr Easing kShake{0.0, 0.352, -0.125, 0.0};
// The host solves a curve's x to 1e-12; through its slope that moves y a little more.
constexpr Float kCurveTolerance = 1e-9;

}  // namespace

TEST_F(EngineTest, SmoothingAtTheEndsOfTheRangeIsExact) {
  struct Case {
    const char* what;
    SmoothingOp op;
    Float smoothing, lag, decay;
  } const cases[] = {
      {"PosSmoothing 0", &VorbinCamClass::PosSmoothing, 0.0, 0.0, 0.15},
      {"PosSmoothing 1", &VorbinCamClass::PosSmoothing, 1.0, 0.95, 1.0},
      {"RotSmoothing 0", &VorbinCamClass::RotSmoothing, 0.0, 0.0, 0.15},
      {"RotSmoothing 1", &VorbinCamClass::RotSmoothing, 1.0, 0.95, 1.0},
      {"PosShakeSmoothing 0", &VorbinCamClass::PosShakeSmoothing, 0.0, 0.0, 0.0},
      {"PosShakeSmoothing 1", &VorbinCamClass::PosShakeSmoothing, 1.0, 0.95, 0.25},
  };
  for (const Case& c : cases) {
    Float lag = kUntouched, decay = kUntouched;
    (tag().*c.op)(c.smoothing, lag, decay);
    EXPECT_EQ(lag, c.lag) << c.what;
    EXPECT_EQ(decay, c.decay) << c.what;
  }
}

// The interface allows smoothing values above 1 (and a typed value may be below 0): each
// smoothing acts as at the nearer end of 0..1, where its curves end, instead of running on
// along the straight line to a lag or decay past 1.
TEST_F(EngineTest, SmoothingOutsideTheRangeActsAsItsNearerEnd) {
  for (SmoothingOp op :
       {&VorbinCamClass::PosSmoothing, &VorbinCamClass::RotSmoothing, &VorbinCamClass::PosShakeSmoothing}) {
    Float lag0 = kUntouched, decay0 = kUntouched, lag1 = kUntouched, decay1 = kUntouched;
    (tag().*op)(0.0, lag0, decay0);
    (tag().*op)(1.0, lag1, decay1);
    for (Float s : {1.0 + 1e-9, 1.5, 5.0, 100.0}) {
      Float lag = kUntouched, decay = kUntouched;
      (tag().*op)(s, lag, decay);
      EXPECT_EQ(lag, lag1) << s;
      EXPECT_EQ(decay, decay1) << s;
    }
    for (Float s : {-1e-9, -0.5, -100.0}) {
      Float lag = kUntouched, decay = kUntouched;
      (tag().*op)(s, lag, decay);
      EXPECT_EQ(lag, lag0) << s;
      EXPECT_EQ(decay, decay0) << s;
    }
  }
}

TEST_F(EngineTest, SmoothingFollowsItsCurvesInsideTheRange) {
  for (int i = 1; i < 20; ++i) {
    const Float s = i * 0.05;
    SCOPED_TRACE(s);
    // Position and rotation: the entry curve shapes the smoothing, the coefficient curve maps it.
    const Float shaped = kEntry(s);
    const Float lag = 0.95 * kCoefficient(shaped);
    const Float decay = 0.15 + 0.85 * kCoefficient(shaped);
    for (SmoothingOp op : {&VorbinCamClass::PosSmoothing, &VorbinCamClass::RotSmoothing}) {
      Float l = kUntouched, d = kUntouched;
      (tag().*op)(s, l, d);
      EXPECT_NEAR(l, lag, kCurveTolerance);
      EXPECT_NEAR(d, decay, kCurveTolerance);
    }
    // Shake and drift: the shake curve alone.
    Float l = kUntouched, d = kUntouched;
    tag().PosShakeSmoothing(s, l, d);
    EXPECT_NEAR(l, 0.95 * kShake(s), kCurveTolerance);
    EXPECT_NEAR(d, 0.25 * kShake(s), kCurveTolerance);
  }
}

TEST_F(EngineTest, SmoothingLeavesOutputsWhoseCurveCannotBeAllocated) {
  struct Case {
    const char* what;
    SmoothingOp op;
    Int32 failingCurve;
    Bool lagWritten, decayWritten;
  } const cases[] = {
      {"PosSmoothing, entry curve", &VorbinCamClass::PosSmoothing, 1, false, false},
      {"PosSmoothing, lag curve", &VorbinCamClass::PosSmoothing, 2, false, false},
      {"PosSmoothing, decay curve", &VorbinCamClass::PosSmoothing, 3, true, false},
      {"RotSmoothing, lag curve", &VorbinCamClass::RotSmoothing, 2, false, false},
      {"RotSmoothing, decay curve", &VorbinCamClass::RotSmoothing, 3, true, false},
      {"PosShakeSmoothing, lag curve", &VorbinCamClass::PosShakeSmoothing, 1, false, false},
      {"PosShakeSmoothing, decay curve", &VorbinCamClass::PosShakeSmoothing, 2, true, false},
  };
  for (const Case& c : cases) {
    host::Host::Get().faults.Reset();
    FailSpline(c.failingCurve);
    Float lag = kUntouched, decay = kUntouched;
    (tag().*c.op)(1.0, lag, decay);
    EXPECT_EQ(lag == kUntouched, !c.lagWritten) << c.what;
    EXPECT_EQ(decay == kUntouched, !c.decayWritten) << c.what;
    if (c.lagWritten) {
      EXPECT_EQ(lag, 0.95) << c.what;
    }
  }
}

TEST_F(EngineTest, SpringStep) {
  // excursion = 2 * 0.75 + 5 - 1 = 5.5: energy 5.5 * 0.5, current 1 + 5.5 * 0.5.
  EXPECT_EQ(tag().SpringFloatEnergy(0.5, 0.25, 2.0, 1.0, 5.0), 2.75);
  EXPECT_EQ(tag().SpringFloatCurrent(0.5, 0.25, 2.0, 1.0, 5.0), 3.75);
  // Vectors step per component, each exactly as the scalar form.
  const Vector e(2.0, -1.0, 0.5), c(1.0, 3.0, -2.0), t(5.0, 0.0, 7.0);
  const Vector ve = tag().SpringEnergy(0.3, 0.6, e, c, t);
  const Vector vc = tag().SpringCurrent(0.3, 0.6, e, c, t);
  EXPECT_EQ(ve,
            Vector(tag().SpringFloatEnergy(0.3, 0.6, e.x, c.x, t.x), tag().SpringFloatEnergy(0.3, 0.6, e.y, c.y, t.y),
                   tag().SpringFloatEnergy(0.3, 0.6, e.z, c.z, t.z)));
  EXPECT_EQ(vc,
            Vector(tag().SpringFloatCurrent(0.3, 0.6, e.x, c.x, t.x), tag().SpringFloatCurrent(0.3, 0.6, e.y, c.y, t.y),
                   tag().SpringFloatCurrent(0.3, 0.6, e.z, c.z, t.z)));
}

TEST_F(EngineTest, SpringAtRestStaysAndLagZeroLandsInOneStep) {
  const Vector at(3.5, -2.0, 100.0);
  EXPECT_EQ(tag().SpringEnergy(0.8, 0.4, Vector(), at, at), Vector());
  EXPECT_EQ(tag().SpringCurrent(0.8, 0.4, Vector(), at, at), at);
  EXPECT_EQ(tag().SpringFloatEnergy(0.8, 0.4, 0.0, 36.0, 36.0), 0.0);
  EXPECT_EQ(tag().SpringFloatCurrent(0.8, 0.4, 0.0, 36.0, 36.0), 36.0);

  // lag 0: no energy is held back and the current is old energy * (1 - decay) + target.
  EXPECT_EQ(tag().SpringFloatEnergy(0.0, 0.15, 0.0, 10.0, 50.0), 0.0);
  EXPECT_EQ(tag().SpringFloatCurrent(0.0, 0.15, 0.0, 10.0, 50.0), 50.0);
  EXPECT_EQ(tag().SpringFloatCurrent(0.0, 0.5, 4.0, 10.0, 50.0), 52.0);
  EXPECT_EQ(tag().SpringCurrent(0.0, 0.15, Vector(), Vector(1.0, 2.0, 3.0), at), at);
}

TEST_F(EngineTest, SmoothedSpringSettlesOnItsTarget) {
  Float lag = 0.0, decay = 0.0;
  tag().PosSmoothing(0.8, lag, decay);
  Float e = 0.0, c = 0.0;
  const Float target = 100.0;
  for (int i = 0; i < 400; ++i) {
    const Float ne = tag().SpringFloatEnergy(lag, decay, e, c, target);
    c = tag().SpringFloatCurrent(lag, decay, e, c, target);
    e = ne;
  }
  EXPECT_NEAR(c, target, 1e-6);
  EXPECT_NEAR(e, 0.0, 1e-6);
}
