// The look-at through the step: the aim, whatever the follow held before it was switched on.
#include <gtest/gtest.h>

#include "step_rig.h"

namespace {

// Round-off of the pose through HPB matrices.
constexpr Float kPoseTolerance = 1e-9;

// A still input camera rolled over (bank 180 degrees) with the target 1000 units behind it;
// no smoothing, overshoot, shake, drift or jolt, so every frame lands on what it follows.
class LookAt : public steprig::Rig {
 protected:
  void SetUp() override {
    Rig::SetUp();
    Build();
    for (Int32 id : {TARGET_SMOOTH, OVERSHOOT_TARGET, INITIAL_ROT_SMOOTH, INITIAL_ROT_OVERSHOOT, INITIAL_POS_SMOOTH,
                     INITIAL_POS_OVERSHOOT})
      data->SetFloat(id, 0.0);
    for (Int32 id : {ENABLE_POS_X, ENABLE_POS_Y, ENABLE_POS_Z, ENABLE_ROT_H, ENABLE_ROT_P, ENABLE_ROT_B, ENABLE_ZOOM,
                     ENABLE_FOCUS, ENABLE_JOLT, ENABLE_TARGET})
      data->SetBool(id, false);
    Matrix rolled = HPBToMatrix(Vector(0.0, 0.0, PI), ROTATIONORDER::HPB);
    rolled.off = Vector(0.0, 100.0, 0.0);
    input->SetMg(rolled);
    Matrix behind;
    behind.off = Vector(0.0, 100.0, -1000.0);
    target->SetMg(behind);
  }
  // Plays frames 0 to 8 with the look-at switched on at `onAt`; the camera's matrix per frame.
  std::vector<Matrix> Play(Int32 onAt) {
    std::vector<Matrix> poses;
    for (Int32 f = 0; f <= 8; ++f) {
      if (f == onAt) data->SetBool(ENABLE_TARGET, true);
      host::EvaluateFrame(doc, f);
      poses.push_back(camera->GetMg());
    }
    return poses;
  }
};

void ExpectNear(const Vector& a, const Vector& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, kPoseTolerance) << what;
  EXPECT_NEAR(a.y, b.y, kPoseTolerance) << what;
  EXPECT_NEAR(a.z, b.z, kPoseTolerance) << what;
}

TEST_F(LookAt, SwitchedOnAfterARolledInputItAimsUpright) {
  const std::vector<Matrix> late = Play(4);
  // Before the switch the camera follows the input, rolled over.
  EXPECT_NEAR(late[3].V2().y, -1.0, kPoseTolerance);
  for (Int32 f = 4; f <= 8; ++f) {
    SCOPED_TRACE(f);
    ExpectNear(late[f].V3(), Vector(0.0, 0.0, -1.0), "looks at the target");
    ExpectNear(late[f].V2(), Vector(0.0, 1.0, 0.0), "upright");
  }

  // The same as a look-at that was on from the start.
  const std::vector<Matrix> early = Play(0);
  for (Int32 f = 4; f <= 8; ++f) {
    SCOPED_TRACE(f);
    ExpectNear(late[f].V1(), early[f].V1(), "x axis");
    ExpectNear(late[f].V2(), early[f].V2(), "y axis");
    ExpectNear(late[f].off, early[f].off, "position");
  }
}

// Links are taken as objects by asking the node, so an object type the engine does not name
// is a target and a focus object like any other; a tag is neither.
TEST_F(LookAt, AnyObjectIsATargetAndAFocusObjectButATagIsNeither) {
  BaseObject* sphere = Insert(Osphere, "Sphere");
  Matrix at;
  at.off = Vector(1000.0, 100.0, 0.0);  // to the camera's left: heading -90 degrees
  sphere->SetMg(at);
  data->SetLink(TARGET_OBJECT, sphere);
  data->SetLink(FOCUS_OBJECT, sphere);
  data->SetBool(ENABLE_TARGET, true);
  data->SetFloat(FOCUS_SMOOTHING, 0.0);
  data->SetFloat(OVERSHOOT_FOCUS, 0.0);
  host::EvaluateFrame(doc, 0);
  host::EvaluateFrame(doc, 1);
  ExpectNear(camera->GetMg().V3(), Vector(1.0, 0.0, 0.0), "looks at the sphere");
  GeData focus;
  ASSERT_TRUE(camera->GetParameter(DescID(CAMERA_FOCUS_DISTANCE), focus));
  EXPECT_NEAR(focus.GetFloat(), 1000.0, kPoseTolerance);

  // The tag itself linked as both: no target (the rolled input's rotation) and no focus object.
  ASSERT_TRUE(tag->IsInstanceOf(Tbase));
  data->SetLink(TARGET_OBJECT, tag);
  data->SetLink(FOCUS_OBJECT, tag);
  host::EvaluateFrame(doc, 2);
  ExpectNear(camera->GetMg().V3(), Vector(0.0, 0.0, 1.0), "follows the input");
  EXPECT_NEAR(camera->GetMg().V2().y, -1.0, kPoseTolerance);
  ASSERT_TRUE(camera->GetParameter(DescID(CAMERA_FOCUS_DISTANCE), focus));
  EXPECT_NEAR(focus.GetFloat(), 600.0, kPoseTolerance) << "the input camera's focus distance";
}

}  // namespace
