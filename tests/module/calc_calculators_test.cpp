// The four calculators of a step: focal length, position, rotation (and look-at), focus.
//
// Each runs on a loose state container, as the Quick Bake worker runs them on its copy. The
// document starts at frame 5, so frame 0 is an ordinary frame and only frame 5 is the start.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

#include "module_fixture.h"
#include "tag/StateIds.h"
#include "tag/VorbinCam.h"

namespace {

constexpr Float kStart = 5.0;  // START_FRAME
constexpr Float kLater = 9.0;  // any frame but the start
// Round-off of angles through HPB matrices and of the overshoot follower at rest.
constexpr Float kAngleTolerance = 1e-9;
// An entry a calculator must leave alone holds this.
constexpr Float kMarker = -7.25;
const Vector kMarkerVector(kMarker, 2.0 * kMarker, 3.0 * kMarker);

struct PositionArgs {
  Float smoothing = 0.0, timeOffset = 0.0, slow = 1.0, medium = 1.0, fast = 1.0, frame = kLater;
  Vector target{100.0, 50.0, -20.0};
  Float overshoot = 0.0, fade = 0.3, shakeSmoothing = 0.5, seed = 3.0;
  Bool x = true, y = true, z = true;
  Float intensity = 1.0, scale = 0.15, ratioX = 1.0, ratioY = 0.8, ratioZ = 0.6, speed = 1.0, clock = 7.5,
        factor = 1.0;
};
struct ZoomArgs {
  Float timeOffset = 0.0, seed = 3.0;
  Bool drift = true;
  Float driftSpeed = 1.0, slow = 1.0, medium = 1.0, fast = 1.0, speed = 1.0, driftSmoothing = 0.5, smoothing = 0.0,
        overshoot = 0.0, fade = 0.3, focal = 50.0, frame = kLater, clock = 11.5;
};
struct RotationArgs {
  Bool hasTarget = false, lookAt = false;
  Vector targetPos{300.0, 100.0, 400.0}, cameraPos{0.0, 0.0, 0.0};
  Float lookAtSmoothing = 0.0, timeOffset = 0.0, lookAtOvershoot = 0.0, lookAtFade = 0.3;
  Vector input{0.4, -0.2, 0.1};
  Float smoothing = 0.0, overshoot = 0.0, fade = 0.3, seed = 3.0;
  Bool h = false, p = false, b = false;
  Float intensity = 1.0, ratioH = 1.0, ratioP = 0.8, ratioB = 0.5, speed = 1.0, clock = 7.5, shakeSmoothing = 0.5,
        slow = 1.0, medium = 1.0, fast = 1.0, frame = kLater, factor = 1.0;
};
struct FocusArgs {
  Float distance = 3000.0;
  Bool hasObject = false;
  Float smoothing = 0.0, overshoot = 0.0, fade = 0.3;
  Vector objectPos{0.0, 0.0, 2000.0}, cameraPos{0.0, 0.0, 0.0};
  Float driftSmoothing = 0.5;
  Bool drift = true;
  Float timeOffset = 0.0, slow = 1.0, medium = 1.0, fast = 1.0;
  Int32 seed = 3;
  Float driftSpeed = 1.0, speed = 1.0, frame = kLater;
};

class Calculators : public ModuleHostTest {
 protected:
  void SetUp() override {
    ModuleHostTest::SetUp();
    vc_ = static_cast<VorbinCamClass*>(VorbinCamClass::Alloc());
    ASSERT_NE(vc_, nullptr);
    object_ = BaseObject::Alloc(Onull);
    ASSERT_NE(object_, nullptr);
    AtRest();
  }
  void TearDown() override {
    BaseObject::Free(object_);
    BaseData::Destructor(vc_);
    ModuleHostTest::TearDown();
  }

  // A state at rest, as a reset leaves it (every block on its value, energies zero).
  void AtRest() {
    data_ = BaseContainer();
    data_.SetFloat(START_FRAME, kStart);
    data_.SetFloat(FOCUS_DRIFT_TIME, 12.25);
    const Matrix identity;
    vc_->SetContainersEmpty(POS_OVERSHOOT_BLOCK, &data_, BLOCK_KIND_POSITION, identity, 0.0);
    vc_->SetContainersEmpty(ROT_OVERSHOOT_BLOCK, &data_, BLOCK_KIND_ANGLE, identity, 0.0);
    vc_->SetContainersEmpty(TARGET_OVERSHOOT_BLOCK, &data_, BLOCK_KIND_ANGLE, identity, 0.0);
    vc_->SetContainersEmpty(ZOOM_OVERSHOOT_BLOCK, &data_, BLOCK_KIND_SCALAR, identity, 0.0);
    vc_->SetContainersEmpty(FOCUS_OVERSHOOT_BLOCK, &data_, BLOCK_KIND_SCALAR, identity, 0.0);
  }

  Vector Position(const PositionArgs& a) {
    return vc_->CalculatePosition(a.smoothing, a.timeOffset, &data_, a.slow, a.medium, a.fast, a.frame, a.target,
                                  a.overshoot, a.fade, a.shakeSmoothing, a.seed, a.x, a.y, a.z, a.intensity, a.scale,
                                  a.ratioX, a.ratioY, a.ratioZ, a.speed, a.clock, a.factor);
  }
  Float Zoom(const ZoomArgs& a) {
    return vc_->CalculateZoom(&data_, a.timeOffset, a.seed, a.drift, a.driftSpeed, a.slow, a.medium, a.fast, a.speed,
                              a.driftSmoothing, a.smoothing, a.overshoot, a.fade, a.focal, a.frame, a.clock);
  }
  Vector Rotation(const RotationArgs& a) {
    return vc_->CalculateRotation(&data_, a.hasTarget ? object_ : nullptr, a.lookAt, a.targetPos, a.cameraPos,
                                  a.lookAtSmoothing, a.timeOffset, a.lookAtOvershoot, a.lookAtFade, a.input,
                                  a.smoothing, a.overshoot, a.fade, a.seed, a.h, a.p, a.b, a.intensity, a.ratioH,
                                  a.ratioP, a.ratioB, a.speed, a.clock, a.shakeSmoothing, a.slow, a.medium, a.fast,
                                  a.frame, a.factor);
  }
  Float Focus(const FocusArgs& a) {
    return vc_->CalculateFocus(&data_, a.distance, a.hasObject ? object_ : nullptr, a.smoothing, a.overshoot, a.fade,
                               a.objectPos, a.cameraPos, a.driftSmoothing, a.drift, a.timeOffset, a.slow, a.medium,
                               a.fast, a.seed, a.driftSpeed, a.speed, a.frame);
  }

  // The noise channels' raw values for the same arguments.
  Vector RawPositionShake(const PositionArgs& a) {
    const Float s = a.scale * a.factor;
    return Vector(
        a.x ? vc_->GetVectorValueX(a.seed, a.timeOffset, a.slow, a.medium, a.fast, a.ratioX, a.intensity, s, a.speed,
                                   a.clock)
            : 0.0,
        a.y ? vc_->GetVectorValueY(a.seed, a.timeOffset, a.slow, a.medium, a.fast, a.ratioY, a.intensity, s, a.speed,
                                   a.clock)
            : 0.0,
        a.z ? vc_->GetVectorValueZ(a.seed, a.timeOffset, a.slow, a.medium, a.fast, a.ratioZ, a.intensity, s, a.speed,
                                   a.clock)
            : 0.0);
  }
  Vector RawRotationShake(const RotationArgs& a, Int32 offset) {
    const Float i = a.intensity * a.factor;
    return Vector(
        a.h ? vc_->GetVectorValueH(a.seed, offset, a.slow, a.medium, a.fast, a.ratioH, i, a.speed, a.clock) : 0.0,
        a.p ? vc_->GetVectorValueP(a.seed, offset, a.slow, a.medium, a.fast, a.ratioP, i, a.speed, a.clock) : 0.0,
        a.b ? vc_->GetVectorValueB(a.seed, offset, a.slow, a.medium, a.fast, a.ratioB, i, a.speed, a.clock) : 0.0);
  }
  Float RawZoomDrift(const ZoomArgs& a, Int32 offset) {
    return vc_->GetZoomValue(offset, a.seed, a.driftSpeed, a.slow, a.medium, a.fast, a.speed, a.clock) * a.focal;
  }
  Float RawFocusDrift(const FocusArgs& a, Int32 offset, Float scale) {
    return vc_->GetFocusValue(&data_, offset, a.slow, a.medium, a.fast, a.seed, a.driftSpeed, a.speed, scale);
  }

  // The look-at rotation toward d, from its direction alone: level (bank 0), looking along d.
  static Vector Aim(const Vector& d) { return Vector(std::atan2(-d.x, d.z), std::asin(d.y / d.GetLength()), 0.0); }

  VorbinCamClass* vc_ = nullptr;
  BaseObject* object_ = nullptr;  // stands for the target or focus object
  BaseContainer data_;
};

void ExpectNear(const Vector& a, const Vector& b, Float tol, const char* what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

Bool StrictlyBetween(Float v, Float a, Float b) { return (v > a && v < b) || (v < a && v > b); }

// ---- Position ---------------------------------------------------------------------------

TEST_F(Calculators, PositionWithEveryShakeToggleClearIsTheFollowAlone) {
  data_.SetVector(POS_SHAKE_CURRENT, kMarkerVector);
  data_.SetVector(POS_SHAKE_ENERGY, kMarkerVector);
  PositionArgs a;
  a.x = a.y = a.z = false;
  // Smoothing 0 from rest and overshoot 0: the follow lands on the target in one step.
  EXPECT_EQ(Position(a), a.target);
  EXPECT_EQ(data_.GetVector(POS_CURRENT), a.target);
  EXPECT_EQ(data_.GetVector(POS_SHAKE_CURRENT), kMarkerVector);
  EXPECT_EQ(data_.GetVector(POS_SHAKE_ENERGY), kMarkerVector);

  a.x = true;
  EXPECT_NE(Position(a), a.target) << "a shaking axis moves the camera off the follow";
}

TEST_F(Calculators, PositionAxisSwitchedOffSpringsBackToRest) {
  data_.SetVector(POS_SHAKE_CURRENT, Vector(0.0, 5.0, -5.0));
  PositionArgs a;
  a.y = a.z = false;
  Position(a);
  const Vector shake = data_.GetVector(POS_SHAKE_CURRENT);
  EXPECT_TRUE(StrictlyBetween(shake.y, 5.0, 0.0)) << shake.y;
  EXPECT_TRUE(StrictlyBetween(shake.z, -5.0, 0.0)) << shake.z;
}

TEST_F(Calculators, PositionShakeIsRawAtTheStartFrameAndUnderTheBypass) {
  struct Case {
    const char* name;
    Float frame;
    Bool bypass;
    Bool raw;
  } cases[] = {
      {"start frame", kStart, false, true},
      {"bypass", kLater, true, true},
      {"later frame", kLater, false, false},
      {"frame 0 is not the start", 0.0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AtRest();
    const Vector before(3.0, -3.0, 2.0);
    data_.SetVector(POS_SHAKE_CURRENT, before);
    data_.SetVector(POS_SHAKE_ENERGY, Vector(1.0, 1.0, 1.0));
    data_.SetBool(SHAKE_SPRING_BYPASS, c.bypass);
    PositionArgs a;
    a.frame = c.frame;
    a.smoothing = 0.5;
    const Vector raw = RawPositionShake(a);
    Position(a);
    EXPECT_EQ(data_.GetVector(POS_SHAKE_CURRENT) == raw, c.raw);
    EXPECT_EQ(data_.GetVector(POS_SHAKE_ENERGY) == Vector(), c.raw);
    // The followed position is smoothed whatever the shake does.
    EXPECT_TRUE(StrictlyBetween(data_.GetVector(POS_CURRENT).x, 0.0, a.target.x));
  }
}

// ---- Zoom -------------------------------------------------------------------------------

TEST_F(Calculators, ZoomDriftOffGivesTheFollowAndKeepsTheDriftForLater) {
  data_.SetFloat(ZOOM_DRIFT_CURRENT, 2.0);
  data_.SetFloat(ZOOM_DRIFT_ENERGY, 0.5);
  ZoomArgs a;
  a.drift = false;
  EXPECT_EQ(Zoom(a), a.focal);
  EXPECT_EQ(data_.GetFloat(ZOOM_CURRENT), a.focal);
  EXPECT_EQ(data_.GetFloat(ZOOM_DRIFT_CURRENT), 2.0);
  EXPECT_EQ(data_.GetFloat(ZOOM_DRIFT_ENERGY), 0.5);

  // Switched on again, the drift spring resumes from the kept state, not from rest.
  a.drift = true;
  const BaseContainer kept = data_;
  const Float resumed = Zoom(a);
  data_ = kept;
  data_.SetFloat(ZOOM_DRIFT_CURRENT, 0.0);
  data_.SetFloat(ZOOM_DRIFT_ENERGY, 0.0);
  EXPECT_NE(resumed, Zoom(a));
}

TEST_F(Calculators, ZoomDriftIsRawOnlyAtTheStartFrame) {
  struct Case {
    const char* name;
    Float frame;
    Bool bypass;
    Bool raw;
  } cases[] = {
      {"start frame", kStart, false, true},
      {"the shake bypass does not reach the drift", kLater, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AtRest();
    data_.SetFloat(ZOOM_DRIFT_CURRENT, 4.0);
    data_.SetFloat(ZOOM_DRIFT_ENERGY, 1.0);
    data_.SetBool(SHAKE_SPRING_BYPASS, c.bypass);
    ZoomArgs a;
    a.frame = c.frame;
    a.smoothing = 0.5;
    const Float raw = RawZoomDrift(a, 0);
    Zoom(a);
    EXPECT_EQ(data_.GetFloat(ZOOM_DRIFT_CURRENT) == raw, c.raw);
    EXPECT_EQ(data_.GetFloat(ZOOM_DRIFT_ENERGY) == 0.0, c.raw);
    // The focal length itself is smoothed at every frame.
    EXPECT_TRUE(StrictlyBetween(data_.GetFloat(ZOOM_CURRENT), 0.0, a.focal));
  }
}

// ---- Time offsets -----------------------------------------------------------------------

TEST_F(Calculators, TimeOffsetReachesAllButThePositionShakeInWholeFrames) {
  struct Case {
    Float offset;
    Int32 whole;  // truncated toward zero, neither rounded nor floored
  } cases[] = {{2.9, 2}, {1.7, 1}, {-2.9, -2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    AtRest();
    PositionArgs pa;
    pa.frame = kStart;
    pa.timeOffset = c.offset;
    Position(pa);
    EXPECT_EQ(data_.GetVector(POS_SHAKE_CURRENT), RawPositionShake(pa));
    PositionArgs whole = pa;
    whole.timeOffset = c.whole;
    EXPECT_NE(RawPositionShake(pa), RawPositionShake(whole)) << "the position shake sees the fraction";

    ZoomArgs za;
    za.frame = kStart;
    za.timeOffset = c.offset;
    Zoom(za);
    EXPECT_EQ(data_.GetFloat(ZOOM_DRIFT_CURRENT), RawZoomDrift(za, c.whole));

    RotationArgs ra;
    ra.frame = kStart;
    ra.timeOffset = c.offset;
    ra.h = ra.p = ra.b = true;
    Rotation(ra);
    EXPECT_EQ(data_.GetVector(ROT_SHAKE_CURRENT), RawRotationShake(ra, c.whole));

    FocusArgs fa;
    fa.frame = kStart;
    fa.timeOffset = c.offset;
    data_.SetFloat(FOCUS_CURRENT, 1000.0);
    const Float drift = RawFocusDrift(fa, c.whole, 1000.0);
    EXPECT_EQ(Focus(fa), fa.distance + drift);
  }
}

// ---- Rotation ---------------------------------------------------------------------------

TEST_F(Calculators, LookAtRunsOnlyWithATargetAndTheToggle) {
  struct Case {
    const char* name;
    Bool hasTarget;
    Bool lookAt;
  } cases[] = {
      {"look-at on without a target", false, true},
      {"target with the look-at off", true, false},
      {"target with the look-at on", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AtRest();
    RotationArgs a;
    a.hasTarget = c.hasTarget;
    a.lookAt = c.lookAt;
    a.cameraPos = Vector(10.0, 20.0, 30.0);
    a.overshoot = a.lookAtOvershoot = 0.5;
    const Vector aim = Aim(a.targetPos - a.cameraPos);
    // Each block rests on the rotation it follows, so a stepped block returns it unchanged;
    // its last move shows which block was stepped.
    vc_->SetContainersEmpty(ROT_OVERSHOOT_BLOCK, &data_, BLOCK_KIND_ANGLE, HPBToMatrix(a.input), 0.0);
    vc_->SetContainersEmpty(TARGET_OVERSHOOT_BLOCK, &data_, BLOCK_KIND_ANGLE, HPBToMatrix(aim), 0.0);
    data_.SetFloat(ROT_OVERSHOOT_BLOCK + OVERSHOOT_LAST_MOVE, kMarker);
    data_.SetFloat(TARGET_OVERSHOOT_BLOCK + OVERSHOOT_LAST_MOVE, kMarker);

    const Bool aimed = c.hasTarget && c.lookAt;
    ExpectNear(Rotation(a), aimed ? aim : a.input, kAngleTolerance, "rotation");
    EXPECT_EQ(data_.GetFloat(ROT_OVERSHOOT_BLOCK + OVERSHOOT_LAST_MOVE) == kMarker, aimed) << "input block";
    EXPECT_EQ(data_.GetFloat(TARGET_OVERSHOOT_BLOCK + OVERSHOOT_LAST_MOVE) == kMarker, !aimed) << "look-at block";
  }
}

TEST_F(Calculators, RotationStartFrameLandsOnItsTargetWithTheRawShake) {
  for (Bool lookAt : {false, true}) {
    SCOPED_TRACE(lookAt ? "look-at" : "input");
    AtRest();
    data_.SetVector(ROT_ENERGY, kMarkerVector);
    data_.SetVector(ROT_SHAKE_ENERGY, kMarkerVector);
    RotationArgs a;
    a.frame = kStart;
    a.hasTarget = a.lookAt = lookAt;
    a.input = Vector(4.0, 0.2, -3.5);  // beyond +-pi: the start unwraps it toward 0
    a.h = a.p = a.b = true;
    a.smoothing = a.lookAtSmoothing = 0.8;
    const Vector target = GetOptimalAngle(Vector(), lookAt ? Aim(a.targetPos - a.cameraPos) : a.input);
    const Vector raw = RawRotationShake(a, 0);
    ExpectNear(Rotation(a), target + raw, kAngleTolerance, "rotation");
    ExpectNear(data_.GetVector(ROT_CURRENT), target, kAngleTolerance, "rotation current");
    EXPECT_EQ(data_.GetVector(ROT_REFERENCE), data_.GetVector(ROT_CURRENT));
    EXPECT_EQ(data_.GetVector(ROT_ENERGY), Vector());
    EXPECT_EQ(data_.GetVector(ROT_SHAKE_CURRENT), raw);
    EXPECT_EQ(data_.GetVector(ROT_SHAKE_ENERGY), Vector());
  }
}

TEST_F(Calculators, RotationShakeTogglesAndBypass) {
  // All toggles clear: the shake state stays as it was and nothing is added.
  data_.SetVector(ROT_SHAKE_CURRENT, kMarkerVector);
  data_.SetVector(ROT_SHAKE_ENERGY, kMarkerVector);
  RotationArgs a;
  ExpectNear(Rotation(a), a.input, kAngleTolerance, "rotation");
  EXPECT_EQ(data_.GetVector(ROT_SHAKE_CURRENT), kMarkerVector);
  EXPECT_EQ(data_.GetVector(ROT_SHAKE_ENERGY), kMarkerVector);

  // The bypass passes the raw noise at any frame and leaves no energy.
  a.h = a.p = a.b = true;
  data_.SetBool(SHAKE_SPRING_BYPASS, true);
  Rotation(a);
  EXPECT_EQ(data_.GetVector(ROT_SHAKE_CURRENT), RawRotationShake(a, 0));
  EXPECT_EQ(data_.GetVector(ROT_SHAKE_ENERGY), Vector());
  data_.SetBool(SHAKE_SPRING_BYPASS, false);
  a.clock += 3.0;  // new noise, so a spring would lag behind it
  Rotation(a);
  EXPECT_NE(data_.GetVector(ROT_SHAKE_CURRENT), RawRotationShake(a, 0));
}

TEST_F(Calculators, RotationTurningPastPiKeepsItsDirection) {
  // The input camera turns steadily by 0.6 a frame, one and a half turns in all; its HPB
  // jumps from near +pi to near -pi on the way.
  RotationArgs a;
  for (int i = 0; i < 16; ++i) {
    const Float turned = 3.0 + 0.6 * i;
    a.frame = kStart + i;
    a.input = Vector(turned - PI2 * std::round(turned / PI2), 0.0, 0.0);
    EXPECT_NEAR(Rotation(a).x, turned, kAngleTolerance) << "frame " << a.frame;
  }
}

TEST_F(Calculators, SwitchingTheLookAtOnContinuesFromTheLastOutput) {
  RotationArgs a;
  a.input = Vector(0.2, 0.0, 0.0);
  a.targetPos = Vector(-1000.0, 0.0, 1000.0);  // heading pi/4
  Rotation(a);
  ASSERT_NEAR(data_.GetVector(ROT_CURRENT).x, 0.2, kAngleTolerance);

  // The camera has rolled a whole turn: the look-at's bank 0 unwraps to 2 pi in the reference,
  // but the follow itself heads for a level camera.
  data_.SetVector(ROT_REFERENCE, Vector(0.2, 0.0, PI2));
  data_.SetVector(ROT_CURRENT, Vector(0.2, 0.0, PI2 - 0.1));
  a.hasTarget = a.lookAt = true;
  a.lookAtSmoothing = 0.5;
  a.frame = kLater + 1.0;
  const Vector r = Rotation(a);
  EXPECT_TRUE(StrictlyBetween(r.x, 0.2, PI / 4.0)) << r.x;
  EXPECT_TRUE(StrictlyBetween(r.z, PI2 - 0.1, 0.0)) << r.z;
  ExpectNear(data_.GetVector(ROT_REFERENCE), Vector(PI / 4.0, 0.0, PI2), kAngleTolerance,
             "the reference is the unsmoothed, unwrapped aim");
}

// ---- Focus ------------------------------------------------------------------------------

TEST_F(Calculators, FocusDriftStateStaysWhenTheDriftIsSilentOrOff) {
  struct Case {
    const char* name;
    Bool objectAtCamera;
    Bool weights;
    Bool drift;
  } cases[] = {
      {"focus object at the camera", true, true, true},
      {"every drift weight 0", false, false, true},
      {"drift off", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AtRest();
    data_.SetFloat(FOCUS_CURRENT, 1000.0);
    data_.SetFloat(FOCUS_DRIFT_CURRENT, kMarker);
    data_.SetFloat(FOCUS_DRIFT_ENERGY, kMarker);
    FocusArgs a;
    a.drift = c.drift;
    if (!c.weights) a.slow = a.medium = a.fast = 0.0;
    if (c.objectAtCamera) {
      a.hasObject = true;
      a.objectPos = a.cameraPos = Vector(5.0, 6.0, 7.0);
    }
    EXPECT_EQ(Focus(a), c.objectAtCamera ? 0.0 : a.distance);
    EXPECT_EQ(data_.GetFloat(FOCUS_DRIFT_CURRENT), kMarker);
    EXPECT_EQ(data_.GetFloat(FOCUS_DRIFT_ENERGY), kMarker);
  }
}

TEST_F(Calculators, FocusDriftScalesWithTheDistanceItFollows) {
  FocusArgs a;
  a.frame = kStart;  // the drift is raw here
  // Without a focus object: the distance of the previous step, not this step's target.
  data_.SetFloat(FOCUS_CURRENT, 1000.0);
  const Float fromPrevious = RawFocusDrift(a, 0, 1000.0);
  EXPECT_EQ(Focus(a), a.distance + fromPrevious);
  EXPECT_NE(fromPrevious, RawFocusDrift(a, 0, a.distance));

  // With one: this step's distance from the camera to the object.
  a.hasObject = true;
  a.cameraPos = Vector(0.0, 0.0, 500.0);
  EXPECT_EQ(Focus(a), 1500.0 + RawFocusDrift(a, 0, 1500.0));
}

TEST_F(Calculators, FocusDriftKeepsTheRawNoiseAsItsCurrent) {
  data_.SetFloat(FOCUS_CURRENT, 1000.0);
  data_.SetFloat(FOCUS_DRIFT_CURRENT, kMarker);
  data_.SetFloat(FOCUS_DRIFT_ENERGY, kMarker);
  FocusArgs a;
  a.frame = kStart;
  const Float startNoise = RawFocusDrift(a, 0, 1000.0);
  EXPECT_EQ(Focus(a), a.distance + startNoise);
  EXPECT_EQ(data_.GetFloat(FOCUS_DRIFT_CURRENT), kMarker) << "the start frame writes no drift state";
  EXPECT_EQ(data_.GetFloat(FOCUS_DRIFT_ENERGY), kMarker);

  data_.SetFloat(FOCUS_DRIFT_CURRENT, 0.0);
  data_.SetFloat(FOCUS_DRIFT_ENERGY, 0.0);
  data_.SetFloat(FOCUS_DRIFT_TIME, 40.0);
  a.frame = kLater;
  const Float noise = RawFocusDrift(a, 0, a.distance);
  const Float drift = Focus(a) - a.distance;
  EXPECT_EQ(data_.GetFloat(FOCUS_DRIFT_CURRENT), noise);
  EXPECT_TRUE(StrictlyBetween(drift, 0.0, noise)) << "the drift is smoothed from the last raw noise (0)";
}

// ---- Non-finite values -----------------------------------------------------------------

// A NaN or an infinity in any parameter must leave each calculator: no hang, no trap. Each
// value is tried in every Float argument on its own, for a start frame and two frames after.
TEST_F(Calculators, NonFiniteArgumentsNeverHang) {
  const Float values[] = {std::numeric_limits<Float>::quiet_NaN(), std::numeric_limits<Float>::infinity(),
                          -std::numeric_limits<Float>::infinity()};
  const std::vector<Float PositionArgs::*> position = {
      &PositionArgs::smoothing, &PositionArgs::timeOffset, &PositionArgs::slow,      &PositionArgs::medium,
      &PositionArgs::fast,      &PositionArgs::overshoot,  &PositionArgs::fade,      &PositionArgs::shakeSmoothing,
      &PositionArgs::seed,      &PositionArgs::intensity,  &PositionArgs::scale,     &PositionArgs::ratioX,
      &PositionArgs::speed,     &PositionArgs::clock,      &PositionArgs::factor};
  const std::vector<Float ZoomArgs::*> zoom = {
      &ZoomArgs::timeOffset, &ZoomArgs::seed,      &ZoomArgs::driftSpeed, &ZoomArgs::slow,
      &ZoomArgs::speed,      &ZoomArgs::driftSmoothing, &ZoomArgs::smoothing, &ZoomArgs::overshoot,
      &ZoomArgs::fade,       &ZoomArgs::focal,     &ZoomArgs::clock};
  const std::vector<Float RotationArgs::*> rotation = {
      &RotationArgs::lookAtSmoothing, &RotationArgs::timeOffset, &RotationArgs::lookAtOvershoot,
      &RotationArgs::lookAtFade,      &RotationArgs::smoothing,  &RotationArgs::overshoot,
      &RotationArgs::fade,            &RotationArgs::seed,       &RotationArgs::intensity,
      &RotationArgs::ratioH,          &RotationArgs::speed,      &RotationArgs::clock,
      &RotationArgs::shakeSmoothing,  &RotationArgs::slow,       &RotationArgs::factor};
  const std::vector<Float FocusArgs::*> focus = {
      &FocusArgs::distance, &FocusArgs::smoothing, &FocusArgs::overshoot, &FocusArgs::fade,
      &FocusArgs::driftSmoothing, &FocusArgs::timeOffset, &FocusArgs::slow, &FocusArgs::driftSpeed,
      &FocusArgs::speed};
  const Float frames[] = {kStart, kStart + 1.0, kStart + 2.0};

  for (Float v : values) {
    SCOPED_TRACE(v);
    for (auto member : position) {
      AtRest();
      PositionArgs a;
      a.x = a.y = a.z = true;
      a.*member = v;
      for (Float f : frames) {
        a.frame = f;
        Position(a);
      }
    }
    for (auto member : zoom) {
      AtRest();
      ZoomArgs a;
      a.*member = v;
      for (Float f : frames) {
        a.frame = f;
        Zoom(a);
      }
    }
    for (Bool lookAt : {false, true}) {
      for (auto member : rotation) {
        AtRest();
        RotationArgs a;
        a.hasTarget = a.lookAt = lookAt;
        a.h = a.p = a.b = true;
        a.*member = v;
        for (Float f : frames) {
          a.frame = f;
          Rotation(a);
        }
      }
    }
    for (Bool object : {false, true}) {
      for (auto member : focus) {
        AtRest();
        data_.SetFloat(FOCUS_CURRENT, 1000.0);
        FocusArgs a;
        a.hasObject = object;
        a.*member = v;
        for (Float f : frames) {
          a.frame = f;
          Focus(a);
        }
      }
    }
  }
}

}  // namespace
