// The timeline jump replay: the noise clocks up to the frame before a jump.
#include <gtest/gtest.h>

#include <functional>

#include "step_rig.h"

namespace {

class Replay : public steprig::Rig {
 protected:
  void SetUp() override {
    Rig::SetUp();
    Build();
  }
  void Replayed(Int32 frame) { vc->RecalculateNoises(frame, data, camera); }
  // The clock step a start-frame evaluation draws from the first frame's noise.
  Float FirstFramesClockStep() {
    EvaluateAt(0);
    return Clock(CLOCK_STEP);
  }
};

TEST_F(Replay, JumpToTheFrameAfterTheFirstReplaysExactlyTheFirst) {
  const Float expected = FirstFramesClockStep();
  Replayed(1);
  EXPECT_EQ(Clock(SHAKE_TIME), 0.0);
  EXPECT_EQ(Clock(FOCUS_DRIFT_TIME), 0.0);
  EXPECT_EQ(Clock(ZOOM_DRIFT_TIME), 0.0);
  EXPECT_EQ(Clock(JOLT_TIME), 0.0);
  EXPECT_EQ(Clock(CLOCK_STEP), expected);
}

TEST_F(Replay, FrameAtOrBeforeTheFirstReplaysNothing) {
  host::SetDocumentTimeRange(doc, BaseTime(10, 30), BaseTime(240, 30));
  for (Int32 frame : {10, 9, -50}) {
    SCOPED_TRACE(frame);
    data->SetFloat(SHAKE_TIME, 7.0);
    data->SetFloat(CLOCK_STEP, 7.0);
    Replayed(frame);
    EXPECT_EQ(Clock(SHAKE_TIME), 0.0);
    EXPECT_EQ(Clock(CLOCK_STEP), 0.0);
  }
}

TEST_F(Replay, WithoutVariationTheShakeClockCountsWholeSteps) {
  data->SetFloat(SPEED_VARIATION, 0.0);
  data->SetFloat(SHAKE_SPEED, 1.25);
  for (Int32 k : {1, 2, 10, 1000}) {
    SCOPED_TRACE(k);
    Replayed(k);  // k frames replayed: 0 to k - 1
    EXPECT_EQ(Clock(SHAKE_TIME), 1.25 * static_cast<Float>(k - 1));
    EXPECT_EQ(Clock(CLOCK_STEP), 1.25);
  }
}

TEST_F(Replay, PutsTheCameraOnTheInputCameraWithItsLensValues) {
  input->SetMg(steprig::InputAt(50));
  Replayed(50);
  const Matrix mg = camera->GetMg();
  constexpr Float kPoseTolerance = 1e-9;  // the host keeps the matrix as position and HPB
  EXPECT_LT((mg.off - steprig::InputAt(50).off).GetLength(), kPoseTolerance);
  EXPECT_LT((mg.V3() - steprig::InputAt(50).V3()).GetLength(), kPoseTolerance);
  GeData focal, focus;
  camera->GetParameter(DescID(CAMERA_FOCAL_LENGTH), focal);
  camera->GetParameter(DescID(CAMERA_FOCUS_DISTANCE), focus);
  EXPECT_EQ(focal.GetFloat(), 35.0);
  EXPECT_EQ(focus.GetFloat(), 600.0);
  EXPECT_EQ(data->GetFloat(LAST_FRAME), -1.0);
}

TEST_F(Replay, EndsWhereALinkOrReadFailsWithTheClocksReplayedSoFar) {
  host::Host& h = host::Host::Get();
  struct Case {
    const char* name;
    std::function<void()> arm;
    Bool cameraMoved;
  };
  const UInt64 in = input->GetUniqueId();
  const Case cases[] = {
      {"no input camera", [this] { data->SetLink(INPUT_CAMERA, nullptr); }, false},
      {"look-at switch", [&h] { h.faults.FailContainerRead(ENABLE_TARGET); }, false},
      {"input focal length", [&h, in] { h.faults.FailParameterRead(in, CAMERA_FOCAL_LENGTH); }, false},
      {"seed", [&h] { h.faults.FailContainerRead(SEED); }, true},
      {"shake speed", [&h] { h.faults.FailContainerRead(SHAKE_SPEED); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Matrix parked;
    parked.off = Vector(1e6, 0.0, 0.0);
    camera->SetMg(parked);
    data->SetFloat(SHAKE_TIME, 7.0);
    data->SetFloat(CLOCK_STEP, 7.0);
    c.arm();
    Replayed(40);
    h.faults.Reset();
    data->SetLink(INPUT_CAMERA, input);
    // The first replayed frame advances by the cleared step, so a loop that ends at once keeps 0.
    EXPECT_EQ(Clock(SHAKE_TIME), 0.0);
    EXPECT_EQ(Clock(CLOCK_STEP), 0.0);
    EXPECT_EQ(camera->GetMg().off != parked.off, c.cameraMoved);
  }
}

TEST_F(Replay, LookAtPutsTheCameraOnTheTargetWithoutBank) {
  data->SetBool(ENABLE_TARGET, true);
  Replayed(20);
  const Matrix mg = camera->GetMg();
  const Vector aim = (target->GetMg().off - mg.off).GetNormalized();
  constexpr Float kAimTolerance = 1e-9;
  EXPECT_LT((mg.V3() - aim).GetLength(), kAimTolerance);
  EXPECT_NEAR(MatrixToHPB(mg, ROTATIONORDER::HPB).z, 0.0, kAimTolerance);
}

}  // namespace
