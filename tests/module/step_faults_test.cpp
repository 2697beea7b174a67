// The per-frame step under faults: a failed read ends it where it stands, a curve that cannot be
// allocated ends it before anything is written, and non-finite parameters neither crash nor hang.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "step_rig.h"

namespace {

using steprig::Snapshot;

class StepFaults : public steprig::Rig {
 protected:
  void SetUp() override {
    Rig::SetUp();
    Build();
    // A custom jolt at frame 2, the frame the faulty step runs at.
    data->SetString(JOLT_CUSTOM_TRIGGER, "2");
    data->SetFloat(START_FRAME, 0.0);
    vc->SetToFrameZero(data, camera, doc);
    StepAt(0);
    StepAt(1);
  }
  void StepAt(Int32 frame) {
    input->SetMg(steprig::InputAt(frame));
    doc->SetTime(BaseTime(frame, doc->GetFps()));
    vc->VorbinCamMainCode(data, camera);
    data->SetFloat(LAST_FRAME, static_cast<Float>(frame));
  }
};

// What a step at frame 2 changed, block by block.
struct Written {
  Bool shakeClock, focusClock, clockStep, focal, position, rotation, focus, jolt, matrix;
  Bool operator==(const Written&) const = default;
};

TEST_F(StepFaults, FailedReadEndsTheStepWhereItStands) {
  host::Host& h = host::Host::Get();
  struct Case {
    const char* name;
    std::function<void()> arm;
    Written written;
  };
  const UInt64 in = input->GetUniqueId();
  const auto tagRead = [&h](Int32 id) { return [&h, id] { h.faults.FailContainerRead(id); }; };
  const Case cases[] = {
      {"trigger text", tagRead(JOLT_CUSTOM_TRIGGER), {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"time offset", tagRead(TIME_OFFSET), {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"clock curve", [&h] { h.faults.Arm(hostsdk::FaultKind::SPLINE); }, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"focus speed", tagRead(FOCUS_SPEED), {1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"shake speed", tagRead(SHAKE_SPEED), {1, 1, 0, 0, 0, 0, 0, 0, 0}},
      {"input focal length",
       [&h, in] { h.faults.FailParameterRead(in, CAMERA_FOCAL_LENGTH); },
       {1, 1, 1, 0, 0, 0, 0, 0, 0}},
      {"zoom smoothing", tagRead(ZOOM_SMOOTH), {1, 1, 1, 0, 0, 0, 0, 0, 0}},
      {"z ratio", tagRead(RATIO_Z), {1, 1, 1, 1, 0, 0, 0, 0, 0}},
      {"fast rotation", tagRead(ROTATION_FAST), {1, 1, 1, 1, 1, 0, 0, 0, 0}},
      {"input focus distance",
       [&h, in] { h.faults.FailParameterRead(in, CAMERA_FOCUS_DISTANCE); },
       {1, 1, 1, 1, 1, 1, 0, 0, 0}},
      {"fast focus drift", tagRead(FOCUS_DRIFT_FAST), {1, 1, 1, 1, 1, 1, 0, 0, 0}},
      {"jolt interval", tagRead(JOLT_INTERVAL), {1, 1, 1, 1, 1, 1, 1, 0, 0}},
      {"nothing", [] {}, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
  };
  const BaseContainer afterOne = *data;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    *data = afterOne;
    camera->SetParameter(DescID(CAMERA_FOCAL_LENGTH), GeData(-1.0));
    camera->SetParameter(DescID(CAMERA_FOCUS_DISTANCE), GeData(-1.0));
    Matrix parked;
    parked.off = Vector(1e6, 0.0, 0.0);
    camera->SetMg(parked);
    c.arm();

    StepAt(2);
    h.faults.Reset();

    GeData focal, focus;
    camera->GetParameter(DescID(CAMERA_FOCAL_LENGTH), focal);
    camera->GetParameter(DescID(CAMERA_FOCUS_DISTANCE), focus);
    const auto changed = [&](Int32 id) { return data->GetData(id) != afterOne.GetData(id); };
    const Written got{changed(SHAKE_TIME),      changed(FOCUS_DRIFT_TIME), changed(CLOCK_STEP),
                      focal.GetFloat() != -1.0, changed(POS_CURRENT),      changed(ROT_CURRENT),
                      focus.GetFloat() != -1.0, changed(JOLT_POS_TARGET),  camera->GetMg().off != parked.off};
    EXPECT_TRUE(got == c.written);
  }
}

// A NaN or an infinity typed into any parameter must not crash or hang the host, and once the
// value is mended, a restart at the first frame gives the motion back as it was.
TEST_F(StepFaults, NonFiniteParametersNeitherCrashNorHangAndLeaveNoTrace) {
  const auto sequence = [this] {
    for (Int32 f = 0; f <= 5; ++f) EvaluateAt(f);
    EvaluateAt(30);  // a jump: replay over 30 frames
    EvaluateAt(2);   // and back
  };
  sequence();
  std::vector<Snapshot> baseline;
  for (Int32 f = 0; f <= 8; ++f) {
    EvaluateAt(f);
    baseline.push_back(Take());
  }

  const Float bad[] = {std::numeric_limits<Float>::quiet_NaN(), std::numeric_limits<Float>::infinity(),
                       -std::numeric_limits<Float>::infinity()};
  for (const auto& [id, good] : steprig::HandheldParameters()) {
    if (id == JOLT_CUSTOM_TRIGGER) continue;
    for (Float value : bad) {
      SCOPED_TRACE(testing::Message() << "parameter " << id << " = " << value);
      data->SetFloat(id, value);
      sequence();
      data->SetData(id, good);
      for (Int32 f = 0; f <= 8; ++f) {
        EvaluateAt(f);
        EXPECT_TRUE(Take() == baseline[static_cast<size_t>(f)]) << "frame " << f;
      }
    }
  }
}

}  // namespace
