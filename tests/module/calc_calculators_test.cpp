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
#include "tag/CalculatorInputs.h"
#include "tag/StateIds.h"
#include "tag/VorbinCam.h"

namespace {

constexpr Float kStart = 5.0;  // START_FRAME
constexpr Float kLater = 9.0;  // any frame but the start
// Round-off of angles through HPB matrices and of the overshoot follower at rest.
constexpr Float kAngleTolerance = 1e-9;
// An entry a calculator must leave alone holds this.
constexpr Float kMarker = -7.25;
// The components are -7.25, -14.5 and -21.75, so a write to a single axis is noticed too.
const Vector kMarkerVector(kMarker, 2.0 * kMarker, 3.0 * kMarker);

// Inputs with every weight, ratio and factor set, at an ordinary frame, from rest.
PositionInputs DefaultPosition() {
  // Fields not set here keep the defaults of the struct. The tests rely on smoothing,
  // overshootAmount and timeOffset being zero unless they set them.
  PositionInputs in;
  in.slowWeight = in.mediumWeight = in.fastWeight = 1.0;
  in.frame = kLater;
  in.target = Vector(100.0, 50.0, -20.0);
  in.overshootFade = 0.3;
  in.shakeSmoothing = 0.5;
  in.seed = 3.0;
  in.shakeX = in.shakeY = in.shakeZ = true;
  in.intensity = 1.0;
  in.scale = 0.15;
  // Three different ratios, so the axes do not simply share one amplitude.
  in.ratioX = 1.0;
  in.ratioY = 0.8;
  in.ratioZ = 0.6;
  in.shakeSpeed = 1.0;
  in.shakeClock = 7.5;
  in.scaleFactor = 1.0;
  return in;
}
ZoomInputs DefaultZoom() {
  ZoomInputs in;
  in.seed = 3.0;
  in.driftOn = true;
  in.driftSpeed = 1.0;
  in.slowWeight = in.mediumWeight = in.fastWeight = 1.0;
  in.shakeSpeed = 1.0;
  in.driftSmoothing = 0.5;
  in.overshootFade = 0.3;
  // The drift is a fraction of the focal length, so this value also sets how large the drift gets.
  in.targetFocal = 50.0;
  in.frame = kLater;
  in.driftClock = 11.5;
  return in;
}
RotationInputs DefaultRotation() {
  // The shake toggles, the target object and the look-at flag are left at their defaults. Without
  // further changes this gives the plain follow of the input rotation.
  RotationInputs in;
  in.targetPosition = Vector(300.0, 100.0, 400.0);
  in.lookAtOvershootFade = 0.3;
  in.inputRotation = Vector(0.4, -0.2, 0.1);
  in.overshootFade = 0.3;
  in.seed = 3.0;
  in.intensity = 1.0;
  in.ratioH = 1.0;
  in.ratioP = 0.8;
  in.ratioB = 0.5;
  in.shakeSpeed = 1.0;
  in.shakeClock = 7.5;
  in.shakeSmoothing = 0.5;
  in.slowWeight = in.mediumWeight = in.fastWeight = 1.0;
  in.frame = kLater;
  in.intensityFactor = 1.0;
  return in;
}
FocusInputs DefaultFocus() {
  FocusInputs in;
  // Used when there is no focus object. With one, the distance from the camera to focusPosition
  // counts instead, 2000 from the origin.
  in.targetDistance = 3000.0;
  in.overshootFade = 0.3;
  in.focusPosition = Vector(0.0, 0.0, 2000.0);
  in.driftSmoothing = 0.5;
  in.driftOn = true;
  in.slowWeight = in.mediumWeight = in.fastWeight = 1.0;
  in.seed = 3;
  in.driftSpeed = 1.0;
  in.shakeSpeed = 1.0;
  in.frame = kLater;
  return in;
}

// Each test sets up data_, runs a calculator on it through a short wrapper and then reads the
// state back. The state carries over from one step to the next, so tests that loop over cases call
// AtRest first in each.
class Calculators : public ModuleHostTest {
 protected:
  void SetUp() override {
    ModuleHostTest::SetUp();
    vc_ = static_cast<VorbinCamClass*>(VorbinCamClass::Alloc());
    ASSERT_NE(vc_, nullptr);
    object_ = BaseObject::Alloc(Onull);
    ASSERT_NE(object_, nullptr);
    // Must come after vc_ is made, because AtRest fills the overshoot blocks through it.
    AtRest();
  }
  void TearDown() override {
    // Undoes SetUp in reverse: the object and the node data go before the base fixture is torn
    // down.
    BaseObject::Free(object_);
    BaseData::Destructor(vc_);
    ModuleHostTest::TearDown();
  }

  // A state at rest, as a reset leaves it (every block on its value, energies zero).
  void AtRest() {
    // A fresh container drops markers, energies and the bypass flag of the previous case, so cases
    // cannot influence each other.
    data_ = BaseContainer();
    data_.SetFloat(START_FRAME, kStart);
    // The focus drift takes its clock from the state, while the other noise channels get theirs
    // through the inputs. A value other than 0 keeps the noise away from the start of its clock.
    data_.SetFloat(FOCUS_DRIFT_TIME, 12.25);
    const Matrix identity;
    // Five blocks in three kinds: one position, two angles and two scalars. Identity matrix and
    // value 0.0 put them at rest at the origin, facing forward.
    vc_->SetContainersEmpty(POS_OVERSHOOT_BLOCK, &data_, BLOCK_KIND_POSITION, identity, 0.0);
    vc_->SetContainersEmpty(ROT_OVERSHOOT_BLOCK, &data_, BLOCK_KIND_ANGLE, identity, 0.0);
    vc_->SetContainersEmpty(TARGET_OVERSHOOT_BLOCK, &data_, BLOCK_KIND_ANGLE, identity, 0.0);
    vc_->SetContainersEmpty(ZOOM_OVERSHOOT_BLOCK, &data_, BLOCK_KIND_SCALAR, identity, 0.0);
    vc_->SetContainersEmpty(FOCUS_OVERSHOOT_BLOCK, &data_, BLOCK_KIND_SCALAR, identity, 0.0);
  }

  // These wrappers each advance data_ by one step, so calling one twice with the same inputs need
  // not give the same result.
  Vector Position(const PositionInputs& a) { return CallCalculatePosition(*vc_, &data_, a); }
  Float Zoom(const ZoomInputs& a) { return CallCalculateZoom(*vc_, &data_, a); }
  Vector Rotation(const RotationInputs& a) { return CallCalculateRotation(*vc_, &data_, a); }
  Float Focus(const FocusInputs& a) { return CallCalculateFocus(*vc_, &data_, a); }

  // The noise channels' raw values for the same arguments.
  Vector RawPositionShake(const PositionInputs& a) {
    // The calculator's overall size is the product of both scales, 0.15 * 1.0 with the defaults.
    // An axis that is switched off contributes 0.0.
    const Float s = a.scale * a.scaleFactor;
    return Vector(a.shakeX ? vc_->GetVectorValueX(a.seed, a.timeOffset, a.slowWeight, a.mediumWeight, a.fastWeight,
                                                  a.ratioX, a.intensity, s, a.shakeSpeed, a.shakeClock)
                           : 0.0,
                  a.shakeY ? vc_->GetVectorValueY(a.seed, a.timeOffset, a.slowWeight, a.mediumWeight, a.fastWeight,
                                                  a.ratioY, a.intensity, s, a.shakeSpeed, a.shakeClock)
                           : 0.0,
                  a.shakeZ ? vc_->GetVectorValueZ(a.seed, a.timeOffset, a.slowWeight, a.mediumWeight, a.fastWeight,
                                                  a.ratioZ, a.intensity, s, a.shakeSpeed, a.shakeClock)
                           : 0.0);
  }
  // The offset is passed as whole frames rather than taken from the inputs, so that a test can
  // state which truncated value it expects.
  Vector RawRotationShake(const RotationInputs& a, Int32 offset) {
    const Float i = a.intensity * a.intensityFactor;
    return Vector(a.shakeH ? vc_->GetVectorValueH(a.seed, offset, a.slowWeight, a.mediumWeight, a.fastWeight, a.ratioH,
                                                  i, a.shakeSpeed, a.shakeClock)
                           : 0.0,
                  a.shakeP ? vc_->GetVectorValueP(a.seed, offset, a.slowWeight, a.mediumWeight, a.fastWeight, a.ratioP,
                                                  i, a.shakeSpeed, a.shakeClock)
                           : 0.0,
                  a.shakeB ? vc_->GetVectorValueB(a.seed, offset, a.slowWeight, a.mediumWeight, a.fastWeight, a.ratioB,
                                                  i, a.shakeSpeed, a.shakeClock)
                           : 0.0);
  }
  Float RawZoomDrift(const ZoomInputs& a, Int32 offset) {
    // The noise is relative and is multiplied by the target focal length, which is why a focal
    // length of 0 has no drift.
    return vc_->GetZoomValue(offset, a.seed, a.driftSpeed, a.slowWeight, a.mediumWeight, a.fastWeight, a.shakeSpeed,
                             a.driftClock) *
           a.targetFocal;
  }
  Float RawFocusDrift(const FocusInputs& a, Int32 offset, Float scale) {
    // Reads the drift clock from data_, so the expected value depends on the state as well as on
    // the arguments. The scale is the distance that the drift is proportional to.
    return vc_->GetFocusValue(&data_, offset, a.slowWeight, a.mediumWeight, a.fastWeight, a.seed, a.driftSpeed,
                              a.shakeSpeed, scale);
  }

  // The look-at rotation toward d, from its direction alone: level (bank 0), looking along d.
  static Vector Aim(const Vector& d) { return Vector(std::atan2(-d.x, d.z), std::asin(d.y / d.GetLength()), 0.0); }

  VorbinCamClass* vc_ = nullptr;
  // The calculators are given positions through the inputs. In these tests the object is never
  // moved; passing it or nullptr switches the path.
  BaseObject* object_ = nullptr;  // stands for the target or focus object
  BaseContainer data_;
};

// Uses EXPECT for each component, so one failure does not hide the other two.
void ExpectNear(const Vector& a, const Vector& b, Float tol, const char* what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

// Accepts the bounds in either order: -3 lies between -5 and 0 as well as between 0 and -5. A
// value equal to a bound fails, and so does NaN, since its comparisons are false.
Bool StrictlyBetween(Float v, Float a, Float b) { return (v > a && v < b) || (v < a && v > b); }

// ---- Position ---------------------------------------------------------------------------

TEST_F(Calculators, PositionWithEveryShakeToggleClearIsTheFollowAlone) {
  // Markers in the shake state show whether the calculator wrote to it; with the toggles clear it
  // must not.
  data_.SetVector(POS_SHAKE_CURRENT, kMarkerVector);
  data_.SetVector(POS_SHAKE_ENERGY, kMarkerVector);
  PositionInputs a = DefaultPosition();
  a.shakeX = a.shakeY = a.shakeZ = false;
  // Smoothing 0 from rest and overshoot 0: the follow lands on the target in one step.
  EXPECT_EQ(Position(a), a.target);
  EXPECT_EQ(data_.GetVector(POS_CURRENT), a.target);
  EXPECT_EQ(data_.GetVector(POS_SHAKE_CURRENT), kMarkerVector);
  EXPECT_EQ(data_.GetVector(POS_SHAKE_ENERGY), kMarkerVector);

  a.shakeX = true;
  EXPECT_NE(Position(a), a.target) << "a shaking axis moves the camera off the follow";
}

TEST_F(Calculators, PositionAxisSwitchedOffSpringsBackToRest) {
  // The two axes start on opposite sides of rest, so the spring has to pull one down and the other
  // up.
  data_.SetVector(POS_SHAKE_CURRENT, Vector(0.0, 5.0, -5.0));
  PositionInputs a = DefaultPosition();
  // X stays on deliberately. With all three toggles clear the shake state would not be stepped at
  // all and nothing would spring back.
  a.shakeY = a.shakeZ = false;
  Position(a);
  const Vector shake = data_.GetVector(POS_SHAKE_CURRENT);
  EXPECT_TRUE(StrictlyBetween(shake.y, 5.0, 0.0)) << shake.y;
  EXPECT_TRUE(StrictlyBetween(shake.z, -5.0, 0.0)) << shake.z;
}

// At the start frame and under the bypass, the shake state takes the noise itself and its energy
// is cleared. On other frames the spring must give something else, and frame 0 counts as such a
// frame because the start is 5.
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
    // The old shake and its energy are nonzero, so taking the raw noise has to overwrite both to
    // pass.
    const Vector before(3.0, -3.0, 2.0);
    data_.SetVector(POS_SHAKE_CURRENT, before);
    data_.SetVector(POS_SHAKE_ENERGY, Vector(1.0, 1.0, 1.0));
    data_.SetBool(SHAKE_SPRING_BYPASS, c.bypass);
    PositionInputs a = DefaultPosition();
    a.frame = c.frame;
    a.smoothing = 0.5;
    const Vector raw = RawPositionShake(a);
    Position(a);
    // Compares two truth values, so the same line also fails when a spring case happens to land on
    // the raw noise.
    EXPECT_EQ(data_.GetVector(POS_SHAKE_CURRENT) == raw, c.raw);
    EXPECT_EQ(data_.GetVector(POS_SHAKE_ENERGY) == Vector(), c.raw);
    // The followed position is smoothed whatever the shake does.
    EXPECT_TRUE(StrictlyBetween(data_.GetVector(POS_CURRENT).x, 0.0, a.target.x));
  }
}

// ---- Zoom -------------------------------------------------------------------------------

TEST_F(Calculators, ZoomDriftOffGivesTheFollowAndKeepsTheDriftForLater) {
  // A drift in mid-motion, with an energy, which has to survive the step with the drift switched
  // off.
  data_.SetFloat(ZOOM_DRIFT_CURRENT, 2.0);
  data_.SetFloat(ZOOM_DRIFT_ENERGY, 0.5);
  ZoomInputs a = DefaultZoom();
  a.driftOn = false;
  EXPECT_EQ(Zoom(a), a.targetFocal);
  EXPECT_EQ(data_.GetFloat(ZOOM_CURRENT), a.targetFocal);
  EXPECT_EQ(data_.GetFloat(ZOOM_DRIFT_CURRENT), 2.0);
  EXPECT_EQ(data_.GetFloat(ZOOM_DRIFT_ENERGY), 0.5);

  // Switched on again, the drift spring resumes from the kept state, not from rest.
  a.driftOn = true;
  // Both runs must start from the same state. The copy is put back before the second run, and then
  // only the drift entries are zeroed, so a different result can come from nowhere else.
  const BaseContainer kept = data_;
  const Float resumed = Zoom(a);
  data_ = kept;
  data_.SetFloat(ZOOM_DRIFT_CURRENT, 0.0);
  data_.SetFloat(ZOOM_DRIFT_ENERGY, 0.0);
  EXPECT_NE(resumed, Zoom(a));
}

// Unlike the position shake, the zoom drift goes raw at the start frame alone. The second case
// sets the bypass and expects the spring to keep working.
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
    // Starting away from rest makes the spring's output differ from the raw noise on an ordinary
    // frame, which the second case depends on.
    data_.SetFloat(ZOOM_DRIFT_CURRENT, 4.0);
    data_.SetFloat(ZOOM_DRIFT_ENERGY, 1.0);
    data_.SetBool(SHAKE_SPRING_BYPASS, c.bypass);
    ZoomInputs a = DefaultZoom();
    a.frame = c.frame;
    a.smoothing = 0.5;
    const Float raw = RawZoomDrift(a, 0);
    Zoom(a);
    EXPECT_EQ(data_.GetFloat(ZOOM_DRIFT_CURRENT) == raw, c.raw);
    EXPECT_EQ(data_.GetFloat(ZOOM_DRIFT_ENERGY) == 0.0, c.raw);
    // The focal length itself is smoothed at every frame.
    EXPECT_TRUE(StrictlyBetween(data_.GetFloat(ZOOM_CURRENT), 0.0, a.targetFocal));
  }
}

TEST_F(Calculators, ZoomDriftOfAZeroFocalLengthIsZero) {
  ZoomInputs a = DefaultZoom();
  a.frame = kStart;  // the raw drift, which is far from 0 for a real lens
  // Shows that the noise is not zero by chance at these inputs. The zero result below then comes
  // from the focal length.
  ASSERT_NE(RawZoomDrift(a, 0), 0.0);
  a.targetFocal = 0.0;
  EXPECT_EQ(Zoom(a), 0.0);
  EXPECT_EQ(data_.GetFloat(ZOOM_DRIFT_CURRENT), 0.0);
}

// ---- Time offsets -----------------------------------------------------------------------

TEST_F(Calculators, TimeOffsetReachesAllButThePositionShakeInWholeFrames) {
  struct Case {
    Float offset;
    // 2.9 to 2 rules out rounding, which gives 3, and -2.9 to -2 rules out flooring, which gives
    // -3.
    Int32 whole;  // truncated toward zero, neither rounded nor floored
  } cases[] = {{2.9, 2}, {1.7, 1}, {-2.9, -2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    AtRest();
    PositionInputs pa = DefaultPosition();
    // At the start frame the stored shake is the raw noise, so it can be compared directly without
    // a spring in between. The other calculators below use the same frame for this reason.
    pa.frame = kStart;
    pa.timeOffset = c.offset;
    Position(pa);
    EXPECT_EQ(data_.GetVector(POS_SHAKE_CURRENT), RawPositionShake(pa));
    PositionInputs whole = pa;
    whole.timeOffset = c.whole;
    // Without this check the test could not tell the two apart: if the fraction made no difference
    // to the noise, a truncated offset would pass as well.
    EXPECT_NE(RawPositionShake(pa), RawPositionShake(whole)) << "the position shake sees the fraction";

    ZoomInputs za = DefaultZoom();
    za.frame = kStart;
    za.timeOffset = c.offset;
    Zoom(za);
    EXPECT_EQ(data_.GetFloat(ZOOM_DRIFT_CURRENT), RawZoomDrift(za, c.whole));

    RotationInputs ra = DefaultRotation();
    ra.frame = kStart;
    ra.timeOffset = c.offset;
    // The default rotation inputs leave the shake off, and the shake state would then not be
    // written.
    ra.shakeH = ra.shakeP = ra.shakeB = true;
    Rotation(ra);
    EXPECT_EQ(data_.GetVector(ROT_SHAKE_CURRENT), RawRotationShake(ra, c.whole));

    FocusInputs fa = DefaultFocus();
    fa.frame = kStart;
    fa.timeOffset = c.offset;
    // Without a focus object, the drift is scaled by the distance of the previous step. At 0 there
    // would be no drift to compare.
    data_.SetFloat(FOCUS_CURRENT, 1000.0);
    const Float drift = RawFocusDrift(fa, c.whole, 1000.0);
    EXPECT_EQ(Focus(fa), fa.targetDistance + drift);
  }
}

// ---- Rotation ---------------------------------------------------------------------------

TEST_F(Calculators, LookAtRunsOnlyWithATargetAndTheToggle) {
  // Look-at needs both an object and the flag. If either is missing, the input rotation is
  // followed.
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
    RotationInputs a = DefaultRotation();
    a.targetObject = c.hasTarget ? object_ : nullptr;
    a.lookAt = c.lookAt;
    // A camera away from the origin makes sure the aim comes from the difference of the two
    // positions.
    a.cameraPosition = Vector(10.0, 20.0, 30.0);
    a.overshootAmount = a.lookAtOvershootAmount = 0.5;
    const Vector aim = Aim(a.targetPosition - a.cameraPosition);
    // Each block rests on the rotation it follows, so a stepped block returns it unchanged;
    // its last move shows which block was stepped.
    vc_->SetContainersEmpty(ROT_OVERSHOOT_BLOCK, &data_, BLOCK_KIND_ANGLE, HPBToMatrix(a.inputRotation), 0.0);
    vc_->SetContainersEmpty(TARGET_OVERSHOOT_BLOCK, &data_, BLOCK_KIND_ANGLE, HPBToMatrix(aim), 0.0);
    // Written after SetContainersEmpty, which sets up the whole block. A marker that is still
    // there after the step means that block was not stepped.
    data_.SetFloat(ROT_OVERSHOOT_BLOCK + OVERSHOOT_LAST_MOVE, kMarker);
    data_.SetFloat(TARGET_OVERSHOOT_BLOCK + OVERSHOOT_LAST_MOVE, kMarker);

    const Bool aimed = c.hasTarget && c.lookAt;
    ExpectNear(Rotation(a), aimed ? aim : a.inputRotation, kAngleTolerance, "rotation");
    EXPECT_EQ(data_.GetFloat(ROT_OVERSHOOT_BLOCK + OVERSHOOT_LAST_MOVE) == kMarker, aimed) << "input block";
    // The mirror image of the line above: exactly one of the two blocks may be stepped in each
    // case.
    EXPECT_EQ(data_.GetFloat(TARGET_OVERSHOOT_BLOCK + OVERSHOOT_LAST_MOVE) == kMarker, !aimed) << "look-at block";
  }
}

// The start frame skips the smoothing: the follow lands on its target, energies are cleared, and
// the raw shake is added on top. It is run once for the input rotation and once for the look-at.
TEST_F(Calculators, RotationStartFrameLandsOnItsTargetWithTheRawShake) {
  for (Bool lookAt : {false, true}) {
    SCOPED_TRACE(lookAt ? "look-at" : "input");
    AtRest();
    // Old energies that the start has to clear.
    data_.SetVector(ROT_ENERGY, kMarkerVector);
    data_.SetVector(ROT_SHAKE_ENERGY, kMarkerVector);
    RotationInputs a = DefaultRotation();
    a.frame = kStart;
    a.targetObject = lookAt ? object_ : nullptr;
    a.lookAt = lookAt;
    a.inputRotation = Vector(4.0, 0.2, -3.5);  // beyond +-pi: the start unwraps it toward 0
    a.shakeH = a.shakeP = a.shakeB = true;
    // On an ordinary frame this much smoothing would leave the result far behind its target, so
    // landing on it proves the start frame's own path.
    a.smoothing = a.lookAtSmoothing = 0.8;
    // Unwrapping against zero brings each angle within half a turn: 4.0 becomes 4.0 - 2 pi, about
    // -2.28, and -3.5 becomes about 2.78.
    const Vector target =
        GetOptimalAngle(Vector(), lookAt ? Aim(a.targetPosition - a.cameraPosition) : a.inputRotation);
    const Vector raw = RawRotationShake(a, 0);
    ExpectNear(Rotation(a), target + raw, kAngleTolerance, "rotation");
    // The stored follow excludes the shake, which is added to the returned rotation alone.
    // Otherwise the shake would feed back into the next step.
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
  // The default inputs leave the three shake toggles clear.
  RotationInputs a = DefaultRotation();
  ExpectNear(Rotation(a), a.inputRotation, kAngleTolerance, "rotation");
  EXPECT_EQ(data_.GetVector(ROT_SHAKE_CURRENT), kMarkerVector);
  EXPECT_EQ(data_.GetVector(ROT_SHAKE_ENERGY), kMarkerVector);

  // The bypass passes the raw noise at any frame and leaves no energy.
  a.shakeH = a.shakeP = a.shakeB = true;
  // The bypass is tested on an ordinary frame, since the start frame gives the raw noise anyway.
  data_.SetBool(SHAKE_SPRING_BYPASS, true);
  Rotation(a);
  EXPECT_EQ(data_.GetVector(ROT_SHAKE_CURRENT), RawRotationShake(a, 0));
  EXPECT_EQ(data_.GetVector(ROT_SHAKE_ENERGY), Vector());
  data_.SetBool(SHAKE_SPRING_BYPASS, false);
  a.shakeClock += 3.0;  // new noise, so a spring would lag behind it
  Rotation(a);
  // With the bypass off, the spring starts from the old noise and cannot reach the new one within
  // a step.
  EXPECT_NE(data_.GetVector(ROT_SHAKE_CURRENT), RawRotationShake(a, 0));
}

TEST_F(Calculators, RotationTurningPastPiKeepsItsDirection) {
  // The input camera turns steadily by 0.6 a frame, one and a half turns in all; its HPB
  // jumps from near +pi to near -pi on the way.
  RotationInputs a = DefaultRotation();
  // Sixteen frames take the heading from 3.0 to 12.0. The first is the start frame and the rest
  // are ordinary steps, each relying on the reference left by the one before.
  for (int i = 0; i < 16; ++i) {
    const Float turned = 3.0 + 0.6 * i;
    a.frame = kStart + i;
    // Wraps the heading the way a matrix would. At i = 1, 3.6 becomes 3.6 - 2 pi, about -2.68, and
    // the calculator must still return 3.6.
    a.inputRotation = Vector(turned - PI2 * std::round(turned / PI2), 0.0, 0.0);
    EXPECT_NEAR(Rotation(a).x, turned, kAngleTolerance) << "frame " << a.frame;
  }
}

TEST_F(Calculators, RotationReferenceHoldsTheUnwrappedOvershootOutput) {
  // At rest on heading 3.0, the input turns on past pi (its HPB wraps to near -pi). With
  // smoothing and overshoot the follow lags behind; the reference the next input is unwrapped
  // against is that output, not the input.
  const Vector rest(3.0, 0.1, 0.0);
  // The block, the current rotation and the reference are all put on the same heading; if one
  // differed, the step would begin with a jump.
  vc_->SetContainersEmpty(ROT_OVERSHOOT_BLOCK, &data_, BLOCK_KIND_ANGLE, HPBToMatrix(rest), 0.0);
  data_.SetVector(ROT_CURRENT, rest);
  data_.SetVector(ROT_REFERENCE, rest);
  RotationInputs a = DefaultRotation();
  a.smoothing = 0.5;
  a.overshootAmount = 0.5;
  // About -2.98 as given, but 3.3 once unwrapped against the reference 3.0. A step of 0.3 onwards
  // remains instead of nearly a full turn back.
  a.inputRotation = Vector(3.3 - PI2, 0.1, 0.0);
  const Vector out = Rotation(a);
  const Vector reference = data_.GetVector(ROT_REFERENCE);
  EXPECT_EQ(reference, out);
  EXPECT_EQ(reference, data_.GetVector(ROT_CURRENT));
  EXPECT_TRUE(StrictlyBetween(reference.x, 3.0, 3.3)) << "unwrapped past pi, behind the input: " << reference.x;
}

// At the camera the direction has length zero, and straight above it has no heading. Both must
// still give ordinary angles rather than NaN.
TEST_F(Calculators, LookAtAtOrStraightAboveTheCameraGivesAFiniteAim) {
  struct Case {
    const char* name;
    Vector target;
    Vector aim;  // heading, pitch, bank
  } const cases[] = {
      {"target at the camera", Vector(10.0, 20.0, 30.0), Vector(0.0, 0.0, 0.0)},
      {"target straight above", Vector(10.0, 520.0, 30.0), Vector(0.0, PI / 2.0, 0.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The start frame lands directly on the aim, while the later frame goes through the follow, so
    // both are checked.
    for (Float frame : {kStart, kLater}) {
      AtRest();
      RotationInputs a = DefaultRotation();
      a.targetObject = object_;
      a.lookAt = true;
      a.cameraPosition = Vector(10.0, 20.0, 30.0);
      a.targetPosition = c.target;
      a.frame = frame;
      ExpectNear(Rotation(a), c.aim, kAngleTolerance, "aim");
    }
  }
}

TEST_F(Calculators, SwitchingTheLookAtOnContinuesFromTheLastOutput) {
  RotationInputs a = DefaultRotation();
  // The first step follows the input rotation with no smoothing, which leaves the follow on
  // heading 0.2 as the starting point for the switch.
  a.inputRotation = Vector(0.2, 0.0, 0.0);
  a.targetPosition = Vector(-1000.0, 0.0, 1000.0);  // heading pi/4
  Rotation(a);
  ASSERT_NEAR(data_.GetVector(ROT_CURRENT).x, 0.2, kAngleTolerance);

  // The camera has rolled a whole turn: the look-at's bank 0 unwraps to 2 pi in the reference,
  // but the follow itself heads for a level camera.
  data_.SetVector(ROT_REFERENCE, Vector(0.2, 0.0, PI2));
  // The bank stands 0.1 short of a whole turn, so heading for 2 pi and heading for 0 give opposite
  // movements.
  data_.SetVector(ROT_CURRENT, Vector(0.2, 0.0, PI2 - 0.1));
  a.targetObject = object_;
  a.lookAt = true;
  a.lookAtSmoothing = 0.5;
  a.frame = kLater + 1.0;
  const Vector r = Rotation(a);
  // Half smoothing moves the heading part of the way from 0.2 towards about 0.785, so it neither
  // stays nor jumps.
  EXPECT_TRUE(StrictlyBetween(r.x, 0.2, PI / 4.0)) << r.x;
  // The bank has to fall from about 6.18 towards 0. Following the reference instead would raise it
  // towards 6.28 and fail here.
  EXPECT_TRUE(StrictlyBetween(r.z, PI2 - 0.1, 0.0)) << r.z;
  ExpectNear(data_.GetVector(ROT_REFERENCE), Vector(PI / 4.0, 0.0, PI2), kAngleTolerance,
             "the reference is the unsmoothed, unwrapped aim");
}

// ---- Focus ------------------------------------------------------------------------------

TEST_F(Calculators, FocusDriftStateStaysWhenTheDriftIsSilentOrOff) {
  // Three ways to have no drift: a distance of 0 to scale it, no weight on any noise layer, and
  // the toggle off. In each, the spring's stored state is left untouched.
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
    // A previous distance other than 0, so in the second and third case the drift is not silent
    // merely for lack of a scale.
    data_.SetFloat(FOCUS_CURRENT, 1000.0);
    data_.SetFloat(FOCUS_DRIFT_CURRENT, kMarker);
    data_.SetFloat(FOCUS_DRIFT_ENERGY, kMarker);
    FocusInputs a = DefaultFocus();
    a.driftOn = c.drift;
    if (!c.weights) a.slowWeight = a.mediumWeight = a.fastWeight = 0.0;
    if (c.objectAtCamera) {
      a.focusObject = object_;
      // Camera and object share one point, so the distance is 0 and the result must be exactly
      // 0.0.
      a.focusPosition = a.cameraPosition = Vector(5.0, 6.0, 7.0);
    }
    EXPECT_EQ(Focus(a), c.objectAtCamera ? 0.0 : a.targetDistance);
    EXPECT_EQ(data_.GetFloat(FOCUS_DRIFT_CURRENT), kMarker);
    EXPECT_EQ(data_.GetFloat(FOCUS_DRIFT_ENERGY), kMarker);
  }
}

TEST_F(Calculators, FocusDriftScalesWithTheDistanceItFollows) {
  FocusInputs a = DefaultFocus();
  a.frame = kStart;  // the drift is raw here
  // Without a focus object: the distance of the previous step, not this step's target.
  data_.SetFloat(FOCUS_CURRENT, 1000.0);
  // The scale is the stored 1000 although the target is 3000, so the step has to return 3000 plus
  // the drift for 1000.
  const Float fromPrevious = RawFocusDrift(a, 0, 1000.0);
  EXPECT_EQ(Focus(a), a.targetDistance + fromPrevious);
  // Confirms that the two scales give different noise; otherwise the check above could not tell
  // them apart.
  EXPECT_NE(fromPrevious, RawFocusDrift(a, 0, a.targetDistance));

  // With one: this step's distance from the camera to the object.
  a.focusObject = object_;
  // From z = 500 to the object's z = 2000 gives 1500. The stored distance and targetDistance no
  // longer play a part.
  a.cameraPosition = Vector(0.0, 0.0, 500.0);
  EXPECT_EQ(Focus(a), 1500.0 + RawFocusDrift(a, 0, 1500.0));
}

// Three steps in turn: at the start frame, under the bypass, and with the spring active. In each
// one the stored current is the raw noise, even when the returned drift is smoothed.
TEST_F(Calculators, FocusDriftKeepsTheRawNoiseAsItsCurrent) {
  data_.SetFloat(FOCUS_CURRENT, 1000.0);
  // Markers again, so a step that ignored the start or the bypass would carry them into its
  // result.
  data_.SetFloat(FOCUS_DRIFT_CURRENT, kMarker);
  data_.SetFloat(FOCUS_DRIFT_ENERGY, kMarker);
  FocusInputs a = DefaultFocus();
  a.frame = kStart;
  const Float startNoise = RawFocusDrift(a, 0, 1000.0);
  EXPECT_EQ(Focus(a), a.targetDistance + startNoise);
  // At the start the drift stands on its raw noise, at rest, so the next step goes on from it.
  EXPECT_EQ(data_.GetFloat(FOCUS_DRIFT_CURRENT), startNoise);
  EXPECT_EQ(data_.GetFloat(FOCUS_DRIFT_ENERGY), 0.0);

  // Right after a jump likewise, on any frame.
  data_.SetFloat(FOCUS_CURRENT, 1000.0);
  data_.SetFloat(FOCUS_DRIFT_CURRENT, kMarker);
  data_.SetFloat(FOCUS_DRIFT_ENERGY, kMarker);
  data_.SetBool(SHAKE_SPRING_BYPASS, true);
  a.frame = kLater;
  const Float jumpNoise = RawFocusDrift(a, 0, 1000.0);
  EXPECT_EQ(Focus(a), a.targetDistance + jumpNoise);
  EXPECT_EQ(data_.GetFloat(FOCUS_DRIFT_CURRENT), jumpNoise);
  EXPECT_EQ(data_.GetFloat(FOCUS_DRIFT_ENERGY), 0.0);
  // The bypass stays in the state until cleared, and the last part needs the spring to work.
  data_.SetBool(SHAKE_SPRING_BYPASS, false);

  data_.SetFloat(FOCUS_DRIFT_CURRENT, 0.0);
  data_.SetFloat(FOCUS_DRIFT_ENERGY, 0.0);
  // Moves the clock on so the noise is a new one, and the spring has a distance to cover from 0.
  data_.SetFloat(FOCUS_DRIFT_TIME, 40.0);
  a.frame = kLater;
  // The last step followed without smoothing, so the stored distance is now targetDistance, and
  // that is the scale to expect.
  const Float noise = RawFocusDrift(a, 0, a.targetDistance);
  const Float drift = Focus(a) - a.targetDistance;
  EXPECT_EQ(data_.GetFloat(FOCUS_DRIFT_CURRENT), noise);
  EXPECT_TRUE(StrictlyBetween(drift, 0.0, noise)) << "the drift is smoothed from the last raw noise (0)";
}

TEST_F(Calculators, FocusDriftSmoothingZeroAddsTheOldEnergyToTheNoise) {
  // lag 0 and decay 0: the drift is the old energy plus this step's noise; no energy is kept.
  data_.SetFloat(FOCUS_CURRENT, 1000.0);
  // The old current of 4.0 must not show up in the result, which is 0.75 plus the noise.
  data_.SetFloat(FOCUS_DRIFT_CURRENT, 4.0);
  data_.SetFloat(FOCUS_DRIFT_ENERGY, 0.75);
  FocusInputs a = DefaultFocus();
  a.driftSmoothing = 0.0;
  const Float noise = RawFocusDrift(a, 0, 1000.0);
  ASSERT_NE(noise, 0.0);
  // Taking the distance of 3000 off again costs a little precision, hence a tolerance instead of
  // equality.
  EXPECT_NEAR(Focus(a) - a.targetDistance, 0.75 + noise, 1e-12);
  EXPECT_EQ(data_.GetFloat(FOCUS_DRIFT_ENERGY), 0.0);
  EXPECT_EQ(data_.GetFloat(FOCUS_DRIFT_CURRENT), noise);
}

// ---- Non-finite values -----------------------------------------------------------------

// A NaN or an infinity in any parameter must leave each calculator: no hang, no trap. Each
// value is tried in every Float argument on its own, for a start frame and two frames after.
TEST_F(Calculators, NonFiniteArgumentsNeverHang) {
  const Float values[] = {std::numeric_limits<Float>::quiet_NaN(), std::numeric_limits<Float>::infinity(),
                          -std::numeric_limits<Float>::infinity()};
  // Pointers to members let one loop place the value in a different field each time, while the
  // remaining fields keep their default values.
  const std::vector<Float PositionInputs::*> position = {
      &PositionInputs::smoothing,     &PositionInputs::timeOffset,     &PositionInputs::slowWeight,
      &PositionInputs::mediumWeight,  &PositionInputs::fastWeight,     &PositionInputs::overshootAmount,
      &PositionInputs::overshootFade, &PositionInputs::shakeSmoothing, &PositionInputs::seed,
      &PositionInputs::intensity,     &PositionInputs::scale,          &PositionInputs::ratioX,
      &PositionInputs::shakeSpeed,    &PositionInputs::shakeClock,     &PositionInputs::scaleFactor};
  const std::vector<Float ZoomInputs::*> zoom = {
      &ZoomInputs::timeOffset,    &ZoomInputs::seed,           &ZoomInputs::driftSpeed, &ZoomInputs::slowWeight,
      &ZoomInputs::shakeSpeed,    &ZoomInputs::driftSmoothing, &ZoomInputs::smoothing,  &ZoomInputs::overshootAmount,
      &ZoomInputs::overshootFade, &ZoomInputs::targetFocal,    &ZoomInputs::driftClock};
  const std::vector<Float RotationInputs::*> rotation = {&RotationInputs::lookAtSmoothing,
                                                         &RotationInputs::timeOffset,
                                                         &RotationInputs::lookAtOvershootAmount,
                                                         &RotationInputs::lookAtOvershootFade,
                                                         &RotationInputs::smoothing,
                                                         &RotationInputs::overshootAmount,
                                                         &RotationInputs::overshootFade,
                                                         &RotationInputs::seed,
                                                         &RotationInputs::intensity,
                                                         &RotationInputs::ratioH,
                                                         &RotationInputs::shakeSpeed,
                                                         &RotationInputs::shakeClock,
                                                         &RotationInputs::shakeSmoothing,
                                                         &RotationInputs::slowWeight,
                                                         &RotationInputs::intensityFactor};
  const std::vector<Float FocusInputs::*> focus = {
      &FocusInputs::targetDistance, &FocusInputs::smoothing,      &FocusInputs::overshootAmount,
      &FocusInputs::overshootFade,  &FocusInputs::driftSmoothing, &FocusInputs::timeOffset,
      &FocusInputs::slowWeight,     &FocusInputs::driftSpeed,     &FocusInputs::shakeSpeed};
  // The state is kept across these three frames, so a NaN or infinity stored by the first step is
  // also read back by the next two.
  const Float frames[] = {kStart, kStart + 1.0, kStart + 2.0};

  for (Float v : values) {
    SCOPED_TRACE(v);
    for (auto member : position) {
      // Each field starts from a clean state, so a hang can be traced to the one value and field
      // being tried.
      AtRest();
      PositionInputs a = DefaultPosition();
      a.shakeX = a.shakeY = a.shakeZ = true;
      a.*member = v;
      for (Float f : frames) {
        a.frame = f;
        Position(a);
      }
    }
    for (auto member : zoom) {
      AtRest();
      ZoomInputs a = DefaultZoom();
      a.*member = v;
      for (Float f : frames) {
        a.frame = f;
        Zoom(a);
      }
    }
    // Input rotation and look-at use different smoothing and overshoot arguments, so each field is
    // tried on both paths.
    for (Bool lookAt : {false, true}) {
      for (auto member : rotation) {
        AtRest();
        RotationInputs a = DefaultRotation();
        a.targetObject = lookAt ? object_ : nullptr;
        a.lookAt = lookAt;
        // The shake must be on, or the seed, ratio and clock fields would not be used at all.
        a.shakeH = a.shakeP = a.shakeB = true;
        a.*member = v;
        for (Float f : frames) {
          a.frame = f;
          Rotation(a);
        }
      }
    }
    // With an object the distance is computed from positions, without one it is targetDistance,
    // which is where the bad value enters directly.
    for (Bool object : {false, true}) {
      for (auto member : focus) {
        AtRest();
        // With a previous distance of 0 the drift would be silent on the first step, and its
        // arguments would go untested there.
        data_.SetFloat(FOCUS_CURRENT, 1000.0);
        FocusInputs a = DefaultFocus();
        a.focusObject = object ? object_ : nullptr;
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
