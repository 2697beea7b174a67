// The per-frame step hands every parameter to the calculator slot it belongs in, and builds the
// camera from what the calculators return. Each parameter gets a value of its own, so a swapped
// argument among the calculators' long lists shows as a mismatch.
#include <gtest/gtest.h>

#include <vector>

#include "step_rig.h"

namespace {

using Args = std::vector<Float>;

// Each overload flattens one argument kind into Floats, so lists of mixed types compare with a
// plain vector ==. The type itself is not kept: true and 1.0 give the same entry, as do Int32 4
// and 4.0.
void Put(Args& a, Float v) { a.push_back(v); }
void Put(Args& a, Bool v) { a.push_back(v ? 1.0 : 0.0); }
void Put(Args& a, Int32 v) { a.push_back(static_cast<Float>(v)); }
// A Vector takes three consecutive slots, which shifts the index of everything packed after it.
void Put(Args& a, const Vector& v) {
  a.push_back(v.x);
  a.push_back(v.y);
  a.push_back(v.z);
}
// The comma fold runs Put from left to right, so slot order is argument order. Expected and
// recorded lists are built by this same function, and a mismatch therefore means a different
// value, order or length.
template <typename... T>
Args Pack(const T&... v) {
  Args a;
  (Put(a, v), ...);
  return a;
}

// Records what the step passes and answers fixed values, so the camera's matrix can be checked
// against the step's own composition.
class SpyTag : public VorbinCamClass {
 public:
  // The arguments of the latest call to each calculator. Every call replaces its list, so a test
  // that runs a second step sees only that step.
  Args zoom, position, rotation, focus, jolt;
  // Objects are kept as pointers beside the lists, because a list of Floats cannot hold which
  // object was passed.
  BaseObject* rotationTarget = nullptr;
  BaseObject* focusTarget = nullptr;
  static constexpr Float kFocal = 77.0;
  static constexpr Float kFocus = 888.0;
  // Returned by CalculatePosition and then expected as the camera position in the rotation and
  // focus calls. It differs from the input camera's position, so it shows which of the two the
  // step passes on.
  static constexpr Vector kPosition{1.0, 2.0, 3.0};
  static constexpr Vector kRotation{4.0, 0.1, 0.2};  // heading past pi: the camera gets its nearest form
  static constexpr Vector kJoltPosition{10.0, 20.0, 30.0};
  static constexpr Vector kJoltRotation{0.5, 0.0, 0.0};

  Float CalculateZoom(BaseContainer* data, Float timeOffset, Float seed, Bool driftOn, Float driftSpeed,
                      Float slowWeight, Float mediumWeight, Float fastWeight, Float shakeSpeed, Float driftSmoothing,
                      Float smoothing, Float overshootAmount, Float overshootFade, Float targetFocal, Float frame,
                      Float driftClock) override {
    (void)data;
    // The container is left out of the packed list here and in the other overrides; only values
    // the step read from it or derived are compared.
    zoom = Pack(timeOffset, seed, driftOn, driftSpeed, slowWeight, mediumWeight, fastWeight, shakeSpeed, driftSmoothing,
                smoothing, overshootAmount, overshootFade, targetFocal, frame, driftClock);
    return kFocal;
  }
  Vector CalculatePosition(Float smoothing, Float timeOffset, BaseContainer* data, Float slowWeight, Float mediumWeight,
                           Float fastWeight, Float frame, Vector target, Float overshootAmount, Float overshootFade,
                           Float shakeSmoothing, Float seed, Bool shakeX, Bool shakeY, Bool shakeZ, Float intensity,
                           Float scale, Float ratioX, Float ratioY, Float ratioZ, Float shakeSpeed, Float shakeClock,
                           Float scaleFactor) override {
    (void)data;
    position = Pack(smoothing, timeOffset, slowWeight, mediumWeight, fastWeight, frame, target, overshootAmount,
                    overshootFade, shakeSmoothing, seed, shakeX, shakeY, shakeZ, intensity, scale, ratioX, ratioY,
                    ratioZ, shakeSpeed, shakeClock, scaleFactor);
    return kPosition;
  }
  Vector CalculateRotation(BaseContainer* data, BaseObject* targetObject, Bool lookAt, Vector targetPosition,
                           Vector cameraPosition, Float lookAtSmoothing, Float timeOffset, Float lookAtOvershootAmount,
                           Float lookAtOvershootFade, Vector inputRotation, Float smoothing, Float overshootAmount,
                           Float overshootFade, Float seed, Bool shakeH, Bool shakeP, Bool shakeB, Float intensity,
                           Float ratioH, Float ratioP, Float ratioB, Float shakeSpeed, Float shakeClock,
                           Float shakeSmoothing, Float slowWeight, Float mediumWeight, Float fastWeight, Float frame,
                           Float intensityFactor) override {
    (void)data;
    rotationTarget = targetObject;
    // The target object goes to rotationTarget instead, so slot 0 is the look-at switch and slots
    // 1 to 3 are the target position. The test without links slices by these indexes, so a new
    // order here has to be carried over there.
    rotation = Pack(lookAt, targetPosition, cameraPosition, lookAtSmoothing, timeOffset, lookAtOvershootAmount,
                    lookAtOvershootFade, inputRotation, smoothing, overshootAmount, overshootFade, seed, shakeH, shakeP,
                    shakeB, intensity, ratioH, ratioP, ratioB, shakeSpeed, shakeClock, shakeSmoothing, slowWeight,
                    mediumWeight, fastWeight, frame, intensityFactor);
    return kRotation;
  }
  Float CalculateFocus(BaseContainer* data, Float targetDistance, BaseObject* focusObject, Float smoothing,
                       Float overshootAmount, Float overshootFade, Vector focusPosition, Vector cameraPosition,
                       Float driftSmoothing, Bool driftOn, Float timeOffset, Float slowWeight, Float mediumWeight,
                       Float fastWeight, Int32 seed, Float driftSpeed, Float shakeSpeed, Float frame) override {
    (void)data;
    focusTarget = focusObject;
    // Four single values come first, which puts the focus position in slots 4 to 6; the test
    // without links relies on that too.
    focus =
        Pack(targetDistance, smoothing, overshootAmount, overshootFade, focusPosition, cameraPosition, driftSmoothing,
             driftOn, timeOffset, slowWeight, mediumWeight, fastWeight, seed, driftSpeed, shakeSpeed, frame);
    return kFocus;
  }
  void CalculateJoltValues(BaseContainer* data, Float noiseTime, Float seed, Float interval, Int32 joltCounter,
                           Float timeOffset, Float posJoltIntensity, Float rotJoltIntensity, Float joltSmoothing,
                           Bool joltOffsets, Float scale, Float positionIntensity, Float shakeSpeed, Float ratioX,
                           Float ratioY, Float ratioZ, Float ratioH, Float ratioP, Float ratioB,
                           Float rotationIntensity, Float falloff, Int32 frame, Bool customTriggers) override {
    jolt = Pack(noiseTime, seed, interval, joltCounter, timeOffset, posJoltIntensity, rotJoltIntensity, joltSmoothing,
                joltOffsets, scale, positionIntensity, shakeSpeed, ratioX, ratioY, ratioZ, ratioH, ratioP, ratioB,
                rotationIntensity, falloff, frame, customTriggers);
    // This calculator returns nothing: its result travels through the container, where the step
    // picks up both offsets and adds them to the position and rotation. Without these writes the
    // pose test would not see the fixed jolt.
    data->SetVector(JOLT_POS_OFFSET, kJoltPosition);
    data->SetVector(JOLT_ROT_OFFSET, kJoltRotation);
  }
};

// SetUp runs one complete step at frame 4 before each test, so most tests only compare what the
// spy recorded or what the camera ended up with.
class StepWiring : public steprig::Rig {
 protected:
  void SetUp() override {
    Rig::SetUp();
    Build<SpyTag>();
    // The cast holds only because Build was given SpyTag, which makes the registered allocator
    // create that type.
    spy = static_cast<SpyTag*>(vc);
    // Every Float parameter its own value; toggles mixed; an interval of 17 frames.
    for (const auto& [id, value] : steprig::HandheldParameters()) {
      // Different ids give different values, for example 2.125 for an id of 2000. Only entries
      // already stored as Float are replaced; the switches, seed, interval and trigger text keep
      // their types and are set below or stay as Build left them.
      if (value.GetType() == DA_REAL) data->SetFloat(id, static_cast<Float>(id) / 1000.0 + 0.125);
    }
    data->SetInt32(SEED, 4242);
    // Neighbouring axes get opposite switches: X, Y, Z arrive as 1, 0, 1 and H, P, B as 0, 1, 0,
    // so a switch that slips by one place shows.
    const Int32 on[] = {ENABLE_ZOOM, ENABLE_POS_X, ENABLE_POS_Z, ENABLE_ROT_P, ENABLE_TARGET, ENABLE_JOLT};
    const Int32 off[] = {ENABLE_POS_Y, ENABLE_ROT_H, ENABLE_ROT_B, ENABLE_FOCUS};
    for (Int32 id : on) data->SetBool(id, true);
    for (Int32 id : off) data->SetBool(id, false);
    data->SetTime(JOLT_INTERVAL, BaseTime(17, 30));
    data->SetFloat(START_FRAME, 0.0);
    // With the document at frame 4 below, a last frame of 3 makes this the next frame of a running
    // play.
    data->SetFloat(LAST_FRAME, 3.0);
    // The step advances the clocks by the value stored here before it stores a new one, so the
    // expected clocks follow from these numbers: the shake clock goes from 8 to 8.75. Such binary
    // fractions add without rounding, which allows exact comparison.
    data->SetFloat(CLOCK_STEP, 0.75);
    data->SetFloat(SHAKE_TIME, 8.0);
    data->SetFloat(ZOOM_DRIFT_TIME, 2.0);
    data->SetFloat(JOLT_TIME, 9.5);
    input->SetMg(steprig::InputAt(4));
    doc->SetTime(BaseTime(4, 30));
    // Calls the step directly instead of through Execute, so the frame and clock values set above
    // are exactly what it starts from.
    spy->VorbinCamMainCode(data, camera);
  }
  Float P(Int32 id) const { return data->GetFloat(id); }
  Bool B(Int32 id) const { return data->GetBool(id); }

  SpyTag* spy = nullptr;
};

TEST_F(StepWiring, ZoomGetsItsParametersTheInputFocalLengthAndTheAdvancedDriftClock) {
  // The drift clock went from 2 by the stored step times the zoom speed.
  EXPECT_EQ(P(ZOOM_DRIFT_TIME), 2.0 + 0.75 * P(ZOOM_SPEED));
  // P(ZOOM_DRIFT_TIME) is read after the step and so is the advanced clock, whose value the check
  // above has pinned down. The 35 is the input camera's focal length from Build.
  EXPECT_EQ(spy->zoom, Pack(P(TIME_OFFSET), 4242.0, true, P(ZOOM_SPEED), P(ZOOM_DRIFT_SLOW), P(ZOOM_DRIFT_MEDIUM),
                            P(ZOOM_DRIFT_FAST), P(SHAKE_SPEED), P(ZOOM_DRIFT_SMOOTH), P(ZOOM_SMOOTH), P(OVERSHOOT_ZOOM),
                            P(OVERSHOOT_ZOOM_FADE), 35.0, 4.0, P(ZOOM_DRIFT_TIME)));
}

TEST_F(StepWiring, PositionFollowsTheInputCameraWithTheScaledShake) {
  // Not every parameter passes unchanged: the slow weight is doubled and the overall scale is
  // multiplied by 0.15. The target is the input camera's position at frame 4, which is (48, 152,
  // -784).
  EXPECT_EQ(spy->position,
            Pack(P(INITIAL_POS_SMOOTH), P(TIME_OFFSET), 2.0 * P(POSITION_SLOW), P(POSITION_MEDIUM), P(POSITION_FAST),
                 4.0, steprig::InputAt(4).off, P(INITIAL_POS_OVERSHOOT), P(POS_OVERSHOOT_FADE), P(SHAKE_SMOOTH), 4242.0,
                 true, false, true, P(POSITION_INTENSITY), 0.15 * P(OVERALL_SCALE), P(RATIO_X), P(RATIO_Y), P(RATIO_Z),
                 P(SHAKE_SPEED), 8.0 + 0.75, 1.0));
}

TEST_F(StepWiring, RotationAimsFromTheStepsPositionAndFollowsTheInputRotation) {
  EXPECT_EQ(spy->rotationTarget, target);
  // The aim starts from what CalculatePosition returned, (1, 2, 3), without the jolt offset. The
  // position therefore has to be calculated before the rotation.
  EXPECT_EQ(spy->rotation,
            Pack(true, target->GetMg().off, SpyTag::kPosition, P(TARGET_SMOOTH), P(TIME_OFFSET), P(OVERSHOOT_TARGET),
                 P(OVERSHOOT_TARGET_FADE), MatrixToHPB(steprig::InputAt(4), ROTATIONORDER::HPB), P(INITIAL_ROT_SMOOTH),
                 P(INITIAL_ROT_OVERSHOOT), P(ROT_OVERSHOOT_FADE), 4242.0, false, true, false, P(ROTATION_INTENSITY),
                 P(RATIO_H), P(RATIO_P), P(RATIO_B), P(SHAKE_SPEED), 8.75, P(SHAKE_SMOOTH), P(ROTATION_SLOW),
                 P(ROTATION_MEDIUM), P(ROTATION_FAST), 4.0, 1.0));
}

TEST_F(StepWiring, FocusMeasuresFromTheStepsPositionToTheFocusObject) {
  EXPECT_EQ(spy->focusTarget, focusObject);
  // The distance is also measured from the position before the jolt, (1, 2, 3) and not (11, 22,
  // 33). The 600 is the input camera's own focus distance.
  EXPECT_EQ(spy->focus,
            Pack(600.0, P(FOCUS_SMOOTHING), P(OVERSHOOT_FOCUS), P(OVERSHOOT_FOCUS_FADE), focusObject->GetMg().off,
                 SpyTag::kPosition, P(FOCUS_DRIFT_SMOOTH), false, P(TIME_OFFSET), P(FOCUS_DRIFT_SLOW),
                 P(FOCUS_DRIFT_MEDIUM), P(FOCUS_DRIFT_FAST), Int32{4242}, P(FOCUS_SPEED), P(SHAKE_SPEED), 4.0));
}

TEST_F(StepWiring, JoltsGetTheIntervalInFramesAndTheTruncatedClock) {
  // The jolt clock goes from 9.5 by 0.75 to 10.25 and is cut to the counter 10. The interval of
  // BaseTime(17, 30) becomes 17 frames at the document's 30 fps, and the falloff is passed on at a
  // tenth of its value.
  EXPECT_EQ(spy->jolt, Pack(1.25, 4242.0, 17.0, Int32{10}, P(TIME_OFFSET), P(JOLT_POS_INTENSITY), P(JOLT_ROT_INTENSITY),
                            P(JOLT_SMOOTH), true, 0.15 * P(OVERALL_SCALE), P(POSITION_INTENSITY), P(SHAKE_SPEED),
                            P(RATIO_X), P(RATIO_Y), P(RATIO_Z), P(RATIO_H), P(RATIO_P), P(RATIO_B),
                            P(ROTATION_INTENSITY), 0.1 * P(JOLT_FALLOFF), Int32{4}, true));
}

TEST_F(StepWiring, CameraGetsTheLensValuesAndTheJoltedPoseInItsNearestForm) {
  GeData focal, focus;
  ASSERT_TRUE(camera->GetParameter(DescID(CAMERA_FOCAL_LENGTH), focal));
  ASSERT_TRUE(camera->GetParameter(DescID(CAMERA_FOCUS_DISTANCE), focus));
  EXPECT_EQ(focal.GetFloat(), SpyTag::kFocal);
  EXPECT_EQ(focus.GetFloat(), SpyTag::kFocus);

  const Matrix mg = camera->GetMg();
  constexpr Float kPoseTolerance = 1e-12;  // the host keeps the matrix as position and HPB
  // The jolt is added on top of the calculated position, giving (11, 22, 33).
  const Vector off = SpyTag::kPosition + SpyTag::kJoltPosition;
  EXPECT_NEAR(mg.off.x, off.x, kPoseTolerance);
  EXPECT_NEAR(mg.off.y, off.y, kPoseTolerance);
  EXPECT_NEAR(mg.off.z, off.z, kPoseTolerance);
  // Built from the plain sum, whose heading is 4.5. A whole turn leaves the axes unchanged, so
  // they must match the camera's even though its heading reads 4.5 - 2 pi, about -1.78.
  const Matrix r = HPBToMatrix(SpyTag::kRotation + SpyTag::kJoltRotation, ROTATIONORDER::HPB);
  const Vector hpb = MatrixToHPB(mg, ROTATIONORDER::HPB);
  EXPECT_NEAR(hpb.x, 4.5 - PI2, kPoseTolerance);  // within a turn of zero
  for (const auto& [got, want] : {std::pair{mg.V1(), r.V1()}, std::pair{mg.V2(), r.V2()}, std::pair{mg.V3(), r.V3()}}) {
    EXPECT_NEAR(got.x, want.x, kPoseTolerance);
    EXPECT_NEAR(got.y, want.y, kPoseTolerance);
    EXPECT_NEAR(got.z, want.z, kPoseTolerance);
  }
}

TEST_F(StepWiring, WithoutTargetOrFocusObjectTheirPositionsAreZero) {
  data->SetLink(TARGET_OBJECT, nullptr);
  data->SetLink(FOCUS_OBJECT, nullptr);
  // The value a timeline replay also leaves behind. The document still stands at frame 4 for this
  // second step.
  data->SetFloat(LAST_FRAME, -1.0);
  spy->VorbinCamMainCode(data, camera);
  // The step in SetUp recorded real objects here, so null proves that the second step reached the
  // calculators and passed on the missing links.
  EXPECT_EQ(spy->rotationTarget, nullptr);
  EXPECT_EQ(spy->focusTarget, nullptr);
  // Skips slot 0, the look-at switch, and compares the three target position slots with a zero
  // vector.
  EXPECT_EQ(Args(spy->rotation.begin() + 1, spy->rotation.begin() + 4), Pack(Vector()));
  EXPECT_EQ(Args(spy->focus.begin() + 4, spy->focus.begin() + 7), Pack(Vector()));
}

}  // namespace
