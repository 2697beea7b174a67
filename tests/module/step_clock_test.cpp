// The per-frame step: guards, the noise clocks, the step's frame and the trigger list.
#include <gtest/gtest.h>

#include <functional>

#include "step_rig.h"

namespace {

using steprig::Snapshot;

class Step : public steprig::Rig {
 protected:
  void SetUp() override {
    Rig::SetUp();
    Build();
    data->SetFloat(START_FRAME, 0.0);
    vc->SetToFrameZero(data, camera, doc);
  }
  // One step at `frame`, with LAST_FRAME written after it as the dispatcher does.
  void StepAt(Int32 frame) {
    input->SetMg(steprig::InputAt(frame));
    doc->SetTime(BaseTime(frame, doc->GetFps()));
    EXPECT_EQ(vc->VorbinCamMainCode(data, camera), 0.0);
    data->SetFloat(LAST_FRAME, static_cast<Float>(frame));
  }
};

TEST_F(Step, WritesNothingWithoutDocumentInputCameraOrAtTheFrameSteppedLast) {
  struct Case {
    const char* name;
    std::function<void(Step&)> arrange;
  };
  const Case cases[] = {
      {"no input camera", [](Step& s) { s.data->SetLink(INPUT_CAMERA, nullptr); }},
      {"input is not a camera", [](Step& s) { s.data->SetLink(INPUT_CAMERA, s.target); }},
      {"empty settings", [](Step&) { host::Host::Get().faults.emptySettings = true; }},
      {"the frame stepped last", [](Step& s) { s.data->SetFloat(LAST_FRAME, 7.0); }},
      {"camera in no document", [](Step& s) { s.camera->Remove(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange(*this);
    doc->SetTime(BaseTime(7, 30));
    const Snapshot before = Take();
    vc->VorbinCamMainCode(data, camera);
    EXPECT_TRUE(Take() == before);
    host::Host::Get().faults.Reset();
    data->SetLink(INPUT_CAMERA, input);
    data->SetFloat(LAST_FRAME, -1.0);
    if (camera->GetDocument() == nullptr) doc->InsertObject(camera);
  }
}

TEST_F(Step, ClocksAdvanceByTheStepDrawnTheFrameBefore) {
  // Without variation the clock step is the shake speed itself; each drift clock runs at its speed.
  // A drift speed of 0 freezes that drift's clock alone.
  data->SetFloat(SPEED_VARIATION, 0.0);
  data->SetFloat(SHAKE_SPEED, 1.5);
  struct Case {
    Float focusSpeed, zoomSpeed;
  } const cases[] = {{0.5, 0.0}, {0.0, 0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.focusSpeed);
    vc->SetToFrameZero(data, camera, doc);
    data->SetFloat(FOCUS_SPEED, c.focusSpeed);
    data->SetFloat(ZOOM_SPEED, c.zoomSpeed);
    for (Int32 k = 1; k <= 6; ++k) {
      StepAt(k - 1);
      const Float expected = 1.5 * static_cast<Float>(k - 1);
      EXPECT_EQ(Clock(SHAKE_TIME), expected) << "after " << k << " steps";
      EXPECT_EQ(Clock(JOLT_TIME), expected);
      EXPECT_EQ(Clock(FOCUS_DRIFT_TIME), c.focusSpeed * expected);
      EXPECT_EQ(Clock(ZOOM_DRIFT_TIME), c.zoomSpeed * expected);
      EXPECT_EQ(Clock(CLOCK_STEP), 1.5);
    }
  }
}

TEST_F(Step, VariationMakesTheClockStepWanderAroundTheShakeSpeed) {
  data->SetFloat(SHAKE_SPEED, 1.0);
  data->SetFloat(SPEED_VARIATION, 0.5);
  Float low = 10.0, high = 0.0;
  for (Int32 f = 0; f < 120; ++f) {
    StepAt(f);
    low = std::fmin(low, Clock(CLOCK_STEP));
    high = std::fmax(high, Clock(CLOCK_STEP));
  }
  // SPEED_VARIATION 0.5 lets the step range over 1 +- 0.5 times the shake speed 1.
  EXPECT_GE(low, 0.5);
  EXPECT_LE(high, 1.5);
  EXPECT_GT(high - low, 0.05);
}

TEST_F(Step, WholeFramesStayWholeAtEveryFrameRate) {
  // 123 / 30 s times 30 is 122.99999999999999 in doubles; the jolt would take it for frame 122.
  data->SetTime(JOLT_INTERVAL, BaseTime());
  data->SetString(JOLT_CUSTOM_TRIGGER, "123");
  vc->joltTriggers.Reset();
  StepAt(122);
  EXPECT_LE(data->GetFloat(JOLT_POS_TARGET), 0.0);
  StepAt(123);
  EXPECT_GT(data->GetFloat(JOLT_POS_TARGET), 0.0);

  // A first frame of 7 at 25 fps (7.000000000000001 in doubles) is still the start frame: raw shake.
  host::SetDocumentFps(doc, 25);
  data->SetFloat(START_FRAME, 7.0);
  vc->SetToFrameZero(data, camera, doc);
  StepAt(7);
  EXPECT_EQ(data->GetVector(POS_SHAKE_ENERGY), Vector());
  EXPECT_NE(data->GetVector(POS_SHAKE_CURRENT), Vector());
}

TEST_F(Step, SettingsWithoutTheFrameRateGiveFrameZero) {
  host::DocumentSettings(doc)->RemoveData(DOCUMENT_FRAME_RATE);
  data->SetFloat(LAST_FRAME, 0.0);
  doc->SetTime(BaseTime(40, 30));
  const Snapshot before = Take();
  vc->VorbinCamMainCode(data, camera);
  EXPECT_TRUE(Take() == before);  // frame 0 is the frame stepped last
}

TEST_F(Step, TriggerListIsRebuiltOnlyWhenEmptyAndDroppedForThePlaceholder) {
  // A copied or loaded tag has an empty list: the step builds it from the text.
  ASSERT_TRUE(vc->joltTriggers.IsEmpty());
  StepAt(0);
  EXPECT_TRUE(vc->joltTriggers[12]);
  EXPECT_TRUE(vc->joltTriggers[30]);

  // Another text does not replace a filled list (edits are handled where the text is set).
  data->SetString(JOLT_CUSTOM_TRIGGER, "5");
  StepAt(1);
  EXPECT_TRUE(vc->joltTriggers[12]);
  EXPECT_FALSE(vc->joltTriggers[5]);

  // The placeholder, whatever its case, empties it.
  data->SetString(JOLT_CUSTOM_TRIGGER, "NUMBERS SEPERATED BY COMMAS");
  StepAt(2);
  EXPECT_TRUE(vc->joltTriggers.IsEmpty());
  StepAt(3);
  EXPECT_TRUE(vc->joltTriggers.IsEmpty());
}

}  // namespace
