// The evaluation dispatcher: which evaluation resets, steps, replays or does nothing, and what
// each path writes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "step_rig.h"

namespace {

using steprig::Snapshot;

class Dispatch : public steprig::Rig {
 protected:
  void SetUp() override {
    Rig::SetUp();
    Build();
  }
  void PlayTo(Int32 last) {
    for (Int32 f = doc->GetMinTime().GetFrame(doc->GetFps()); f <= last; ++f) EvaluateAt(f);
  }
};

TEST_F(Dispatch, GuardsWriteNothing) {
  struct Case {
    const char* name;
    std::function<void(Dispatch&)> arrange;
    std::function<void(Dispatch&)> call;
    Bool writesStartFrame;
  };
  const auto execute = [](BaseTag* t, BaseDocument* d, BaseObject* o) {
    return [t, d, o](Dispatch& r) { r.vc->Execute(t, d, o, nullptr, 0, EXECUTIONFLAGS::NONE); };
  };
  BaseObject* light = Insert(Olight, "Light");
  const Case cases[] = {
      {"no document", nullptr, execute(tag, nullptr, camera), false},
      {"no object", nullptr, execute(tag, doc, nullptr), false},
      {"a null object carries the tag", nullptr, execute(tag, doc, target), false},
      {"a light object carries the tag", nullptr, execute(tag, doc, light), false},
      {"no tag", nullptr, execute(nullptr, doc, camera), false},
      {"baked", [](Dispatch& r) { r.data->SetBool(BAKED, true); }, execute(tag, doc, camera), false},
      {"empty settings", [](Dispatch&) { host::Host::Get().faults.emptySettings = true; }, execute(tag, doc, camera),
       true},
      {"no input camera", [](Dispatch& r) { r.data->SetLink(INPUT_CAMERA, nullptr); }, execute(tag, doc, camera), true},
      {"input camera deleted", [](Dispatch& r) { ASSERT_TRUE(host::UserDeleteObject(r.input)); },
       execute(tag, doc, camera), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.arrange) c.arrange(*this);
    data->RemoveData(START_FRAME);
    doc->SetTime(BaseTime(0, 30));
    const Snapshot before = Take();

    c.call(*this);

    EXPECT_EQ(data->Contains(START_FRAME), c.writesStartFrame);
    data->RemoveData(START_FRAME);
    EXPECT_TRUE(Take() == before);
    if (host::UndoCount(doc) > 0) host::Undo(doc);
    host::Host::Get().faults.Reset();
    data->SetBool(BAKED, false);
    data->SetLink(INPUT_CAMERA, input);
  }
}

TEST_F(Dispatch, OwnCameraAsInputIsUnlinkedAndNothingElseHappens) {
  data->SetLink(INPUT_CAMERA, camera);
  doc->SetTime(BaseTime(0, 30));
  Snapshot before = Take();

  vc->Execute(tag, doc, camera, nullptr, 0, EXECUTIONFLAGS::NONE);

  EXPECT_EQ(data->GetLink(INPUT_CAMERA, doc), nullptr);
  before.data.SetLink(INPUT_CAMERA, nullptr);
  before.data.SetFloat(START_FRAME, 0.0);
  EXPECT_TRUE(Take() == before);
}

TEST_F(Dispatch, FirstFrameRestartsOnEveryEvaluation) {
  EvaluateAt(0);
  const Snapshot first = Take();
  EXPECT_EQ(data->GetFloat(LAST_FRAME), 0.0);
  EXPECT_EQ(Clock(SHAKE_TIME), 0.0);  // the first step after a reset leaves the clocks
  EXPECT_NE(Clock(CLOCK_STEP), 0.0);  // ... and draws the next clock step

  EvaluateAt(0);
  EXPECT_TRUE(Take() == first);

  PlayTo(5);
  EvaluateAt(0);
  EXPECT_TRUE(Take() == first);
}

TEST_F(Dispatch, NextFrameStepsOnceAndTheSameFrameDoesNothing) {
  Float steps = 0.0;
  for (Int32 f = 0; f <= 3; ++f) {
    EvaluateAt(f);
    EXPECT_EQ(data->GetFloat(LAST_FRAME), static_cast<Float>(f));
    // Each step advanced the shake clock by the clock step the step before it drew.
    EXPECT_EQ(Clock(SHAKE_TIME), steps);
    steps += Clock(CLOCK_STEP);
  }
  // A plain step keeps the shake on its spring.
  EXPECT_NE(data->GetVector(POS_SHAKE_ENERGY), Vector());

  const Snapshot atThree = Take();
  EvaluateAt(3);
  EXPECT_TRUE(Take() == atThree);
  ExecuteAt(3);
  EXPECT_TRUE(Take() == atThree);
}

struct JumpCase {
  Int32 firstFrame;
  Int32 from;
  Int32 to;
};

class DispatchJump : public steprig::Rig, public ::testing::WithParamInterface<JumpCase> {};

// What matters to a person scrubbing: after a jump the shake continues the noise an uninterrupted
// play would have reached, while the springs restart on the input camera.
TEST_P(DispatchJump, JumpLeavesTheClocksOfAnUninterruptedPlayAndBypassesTheShakeSprings) {
  const JumpCase c = GetParam();
  Build(30, c.firstFrame);
  const Int32 clocks[] = {SHAKE_TIME, FOCUS_DRIFT_TIME, ZOOM_DRIFT_TIME, JOLT_TIME, CLOCK_STEP};

  for (Int32 f = c.firstFrame; f <= c.to; ++f) EvaluateAt(f);
  Float played[5];
  for (int i = 0; i < 5; ++i) played[i] = Clock(clocks[i]);

  for (Int32 f = c.firstFrame; f <= c.from; ++f) EvaluateAt(f);
  EvaluateAt(c.to);

  for (int i = 0; i < 5; ++i) EXPECT_EQ(Clock(clocks[i]), played[i]) << "clock " << clocks[i];
  EXPECT_EQ(data->GetFloat(LAST_FRAME), static_cast<Float>(c.to));
  EXPECT_FALSE(data->GetBool(SHAKE_SPRING_BYPASS));
  // The step after the jump passed the raw shake noise: the shake springs hold no energy.
  EXPECT_EQ(data->GetVector(POS_SHAKE_ENERGY), Vector());
  EXPECT_EQ(data->GetVector(ROT_SHAKE_ENERGY), Vector());
  // The followed position restarted on the input camera: at rest there, it stays there.
  EXPECT_EQ(data->GetVector(POS_ENERGY), Vector());
}

INSTANTIATE_TEST_SUITE_P(Paths, DispatchJump,
                         ::testing::Values(JumpCase{0, 3, 10},    // forward
                                           JumpCase{0, 3, 2},     // back by one
                                           JumpCase{0, 3, 1},     // back to the frame after the first
                                           JumpCase{0, 40, 200},  // across interval and custom jolts
                                           JumpCase{5, 8, 20}),   // a document starting at frame 5
                         [](const ::testing::TestParamInfo<JumpCase>& i) {
                           return "first" + std::to_string(i.param.firstFrame) + "_from" +
                                  std::to_string(i.param.from) + "_to" + std::to_string(i.param.to);
                         });

TEST_F(Dispatch, JumpZeroesTheJoltState) {
  // A custom trigger at frame 12 leaves the jolt running a few frames later.
  PlayTo(14);
  ASSERT_GT(data->GetFloat(JOLT_POS_AMOUNT), 0.0);
  data->SetString(JOLT_CUSTOM_TRIGGER, "Numbers seperated by commas");
  data->SetTime(JOLT_INTERVAL, BaseTime());

  EvaluateAt(40);

  // Nothing fired at the new frame, so the amounts are back at zero and the targets only fell.
  EXPECT_EQ(data->GetFloat(JOLT_POS_AMOUNT), 0.0);
  EXPECT_EQ(data->GetFloat(JOLT_ROT_AMOUNT), 0.0);
  EXPECT_EQ(data->GetFloat(JOLT_POS_PREV_AMOUNT), 0.0);
  EXPECT_EQ(data->GetFloat(JOLT_ROT_PREV_AMOUNT), 0.0);
  EXPECT_LE(data->GetFloat(JOLT_POS_TARGET), 0.0);
  EXPECT_EQ(data->GetVector(JOLT_POS_OFFSET), Vector());
  EXPECT_EQ(data->GetVector(JOLT_ROT_OFFSET), Vector());
}

// The jump zeroes the jolt amounts itself: with ENABLE_TARGET unreadable the replay and the
// reset stop before their own jolt clears and the step before the jolts.
TEST_F(Dispatch, JumpZeroesTheJoltAmountsItself) {
  PlayTo(14);
  ASSERT_GT(data->GetFloat(JOLT_POS_AMOUNT), 0.0);
  ASSERT_GT(data->GetFloat(JOLT_POS_PREV_AMOUNT), 0.0);
  host::Host::Get().faults.FailContainerRead(ENABLE_TARGET);

  EvaluateAt(40);

  EXPECT_EQ(data->GetFloat(LAST_FRAME), 40.0);
  for (Int32 id : {JOLT_POS_AMOUNT, JOLT_ROT_AMOUNT, JOLT_POS_PREV_AMOUNT, JOLT_ROT_PREV_AMOUNT, JOLT_POS_TARGET,
                   JOLT_ROT_TARGET, JOLT_POS_AMOUNT_ENERGY, JOLT_ROT_AMOUNT_ENERGY}) {
    EXPECT_EQ(data->GetFloat(id), 0.0) << id;
  }
  EXPECT_EQ(data->GetVector(JOLT_ROT_OFFSET_ENERGY), Vector());
}

TEST_F(Dispatch, DocumentStartingAtFiveRestartsThereAndJumpsBelowIt) {
  host::SetDocumentTimeRange(doc, BaseTime(5, 30), BaseTime(240, 30));
  EvaluateAt(5);
  EXPECT_EQ(data->GetFloat(START_FRAME), 5.0);
  EXPECT_EQ(data->GetFloat(LAST_FRAME), 5.0);
  const Float stepAtFive = Clock(CLOCK_STEP);

  EvaluateAt(6);
  EXPECT_EQ(Clock(SHAKE_TIME), stepAtFive);

  // Frame 4 lies before the first frame: a jump with nothing to replay, then one step.
  EvaluateAt(4);
  EXPECT_EQ(data->GetFloat(LAST_FRAME), 4.0);
  EXPECT_EQ(Clock(SHAKE_TIME), 0.0);
  EXPECT_NE(Clock(CLOCK_STEP), 0.0);
}

TEST_F(Dispatch, NegativeTimeRestartsOnEveryEvaluation) {
  ExecuteAt(-3);
  EXPECT_EQ(data->GetFloat(LAST_FRAME), -3.0);
  EXPECT_EQ(Clock(SHAKE_TIME), 0.0);
  const Snapshot first = Take();
  ExecuteAt(-3);
  EXPECT_TRUE(Take() == first);

  // The same frame again after the input camera moved: a restart lands on it (a same-frame
  // evaluation would leave the camera where it was).
  Matrix moved = input->GetMg();
  moved.off += Vector(500.0, 0.0, 0.0);
  input->SetMg(moved);
  vc->Execute(tag, doc, camera, nullptr, 0, EXECUTIONFLAGS::NONE);
  constexpr Float kMoveTolerance = 1e-9;  // the same offsets added to a moved position
  EXPECT_NEAR(camera->GetMg().off.x, first.mg.off.x + 500.0, kMoveTolerance);

  // The frame after: a restart again, not a step (a step would advance the clocks).
  ExecuteAt(-2);
  EXPECT_EQ(data->GetFloat(LAST_FRAME), -2.0);
  EXPECT_EQ(Clock(SHAKE_TIME), 0.0);
  EXPECT_EQ(Clock(ZOOM_DRIFT_TIME), 0.0);
}

TEST_F(Dispatch, RestartPutsTheCameraOnTheInputCameraWhenTheStepFails) {
  // A failed read ends the step, not the evaluation: the frame still counts as evaluated.
  host::Host::Get().faults.FailContainerRead(INITIAL_POS_SMOOTH);
  EvaluateAt(0);

  EXPECT_EQ(data->GetFloat(LAST_FRAME), 0.0);
  EXPECT_EQ(camera->GetMg().off, input->GetMg().off);
  // The zoom ran before the failing read: the input's 35 plus the drift.
  GeData focal;
  ASSERT_TRUE(camera->GetParameter(DescID(CAMERA_FOCAL_LENGTH), focal));
  EXPECT_NE(focal.GetFloat(), 35.0);
}

TEST_F(Dispatch, StateDoesNotGrowWithTheFramesPlayed) {
  // Every path once (restart, steps, a jump) writes every entry the simulation has.
  PlayTo(60);
  EvaluateAt(17);
  const Int32 entries = data->GetCount();
  const maxon::Int triggers = vc->joltTriggers.GetMarkedCount();
  PlayTo(240);
  EvaluateAt(100);
  EvaluateAt(3);
  EXPECT_EQ(data->GetCount(), entries);
  EXPECT_EQ(vc->joltTriggers.GetMarkedCount(), triggers);
}

}  // namespace
