// The timeline jump replay: the noise clocks up to the frame before a jump.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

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
      {"camera in no document", [this] { camera->Remove(); }, false},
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
    if (camera->GetDocument() == nullptr) doc->InsertObject(camera);
    // The first replayed frame advances by the cleared step, so a loop that ends at once keeps 0.
    EXPECT_EQ(Clock(SHAKE_TIME), 0.0);
    EXPECT_EQ(Clock(CLOCK_STEP), 0.0);
    EXPECT_EQ(camera->GetMg().off != parked.off, c.cameraMoved);
  }
}

TEST_F(Replay, LookAtPutsTheCameraOnTheTargetWithoutBank) {
  struct Case {
    const char* name;
    Vector toTarget;  // from the input camera
  } cases[] = {
      {"ahead", Vector(300.0, -30.0, 1100.0)},
      {"steeply above and behind", Vector(-20.0, 500.0, -150.0)},  // heading near pi, pitch near 75 degrees
  };
  data->SetBool(ENABLE_TARGET, true);
  input->SetMg(steprig::InputAt(20));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Matrix tm;
    tm.off = input->GetMg().off + c.toTarget;
    target->SetMg(tm);
    Replayed(20);
    const Matrix mg = camera->GetMg();
    constexpr Float kAimTolerance = 1e-9;
    EXPECT_LT((mg.V3() - c.toTarget.GetNormalized()).GetLength(), kAimTolerance);
    // Level and upright: the x axis has no height and the y axis points up.
    EXPECT_NEAR(mg.V1().y, 0.0, kAimTolerance);
    EXPECT_GT(mg.V2().y, 0.0);
  }
}

// A play stores whatever the seed entry holds; the replay must draw the noise the step drew.
TEST_F(Replay, ClocksMatchAPlayWhateverTheSeedHolds) {
  const struct {
    const char* name;
    GeData seed;
  } cases[] = {
      {"whole Int32", GeData(Int32{4711})},
      {"Float with a fraction", GeData(4711.75)},
      {"largest Int32", GeData(std::numeric_limits<Int32>::max())},
  };
  const Int32 clocks[] = {SHAKE_TIME, FOCUS_DRIFT_TIME, ZOOM_DRIFT_TIME, JOLT_TIME, CLOCK_STEP};
  constexpr Int32 kJumpTo = 25;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    data->SetData(SEED, c.seed);
    for (Int32 f = 0; f < kJumpTo; ++f) EvaluateAt(f);
    Float played[5];
    for (int i = 0; i < 5; ++i) played[i] = Clock(clocks[i]);
    Replayed(kJumpTo);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Clock(clocks[i]), played[i]) << "clock " << clocks[i];
  }
}

}  // namespace
