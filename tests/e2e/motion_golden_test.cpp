// The tag driving its camera through whole example scenes: the golden handheld motion, and the
// camera landing exactly on what it follows once every shake, drift, jolt, smoothing and
// overshoot is switched off.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "../golden_hash.h"
#include "example_scene.h"
#include "module_fixture.h"
#include "scene_doc.h"
#include "scene_file.h"
#include "tag/StateIds.h"
#include "tag/VorbinCam.h"

namespace {

class Example : public ExampleTest {
 protected:
  void Load(const std::string& name) {
    ASSERT_NO_FATAL_FAILURE(ExampleTest::Load(name));
    data = tag->GetDataInstance();
  }

  Int32 FirstFrame() const { return doc->GetMinTime().GetFrame(doc->GetFps()); }
  Int32 LastFrame() const { return doc->GetMaxTime().GetFrame(doc->GetFps()); }

  Float Lens(BaseObject* op, Int32 id) const {
    GeData v;
    EXPECT_TRUE(op->GetParameter(DescID(id), v));
    return v.GetFloat();
  }

  // Plays the loaded example's range and compares the hash of every frame's matrix and lens
  // values with `golden`, printing the hash on a mismatch.
  void ExpectHash(UInt64 golden, const char* what) {
    Fnv1a h;
    for (Int32 f = FirstFrame(); f <= LastFrame(); ++f) {
      ASSERT_TRUE(host::EvaluateFrame(doc, f));
      const Matrix mg = camera->GetMg();
      h.Add(mg.off);
      h.Add(mg.V1());
      h.Add(mg.V2());
      h.Add(mg.V3());
      h.Add(Lens(camera, CAMERA_FOCAL_LENGTH));
      h.Add(Lens(camera, CAMERA_FOCUS_DISTANCE));
    }
    char text[32];
    std::snprintf(text, sizeof text, "0x%016llXull", static_cast<unsigned long long>(h.Get()));
    EXPECT_EQ(h.Get(), golden) << what << " motion hash: " << text;
  }

  BaseContainer* data = nullptr;
};

// Changing the engine's arithmetic changes these values on purpose; a change nobody meant is a
// fault. The same values hold at -O0, at -O2 and under the sanitizers (no fused multiply-add).
// Handheld: shake, drifts, smoothing and overshoot; jolt: interval and custom jolts; look-at:
// the aim at a moving target with the focus on it.
constexpr UInt64 kHandheldGolden = 0xB03FB8B4DB9B103Bull;
constexpr UInt64 kJoltGolden = 0xD4B7EF706B8C48DFull;
constexpr UInt64 kLookAtGolden = 0xDB8ADEA264A5D48Dull;

// A tag saved without the follower's input state at frame 20 of a dolly of about 15 units a
// frame: its first step decides the old way, and the follow strays by less than two frames of
// the dolly, then eases back onto the play it was saved from, within kOldStateGap from
// kOldStateBackBy on.
constexpr Float kOldStateEarlyGap = 30.0;
constexpr Float kOldStateGap = 1.0;
constexpr Int32 kOldStateBackBy = 60;

TEST_F(Example, MotionMatchesTheGoldenHashes) {
  struct Case {
    const char* example;
    UInt64 golden;
  } const cases[] = {
      {"handheld.json", kHandheldGolden},
      {"jolt.json", kJoltGolden},
      {"lookat.json", kLookAtGolden},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.example);
    Load(c.example);
    ExpectHash(c.golden, c.example);
  }
}

// Where the follow of a moving input and the start of the focus drift play no part, the motion is
// what it has always been, bit for bit: a still input camera, and a moving one with every
// overshoot 0, each with the focus drift off. These hashes are the motion before either changed.
constexpr UInt64 kStillInputGolden = 0xBFF44F84A1DAB26Dull;
constexpr UInt64 kNoOvershootGolden = 0x26F3075B3974A728ull;

TEST_F(Example, AStillInputAndNoOvershootMoveAsTheyAlwaysHave) {
  struct Case {
    const char* what;
    Bool still;
    UInt64 golden;
  } const cases[] = {
      {"still input", true, kStillInputGolden},
      {"no overshoot", false, kNoOvershootGolden},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load("handheld.json");
    data->SetBool(ENABLE_FOCUS, false);
    if (c.still) {
      while (CTrack* t = input->GetFirstCTrack()) CTrack::Free(t);
    } else {
      for (Int32 id : {INITIAL_POS_OVERSHOOT, INITIAL_ROT_OVERSHOOT, OVERSHOOT_TARGET, OVERSHOOT_ZOOM, OVERSHOOT_FOCUS})
        data->SetFloat(id, 0.0);
    }
    ExpectHash(c.golden, c.what);
  }
}

// A copied tag and a saved-and-loaded one go on as the tag they were made from: the copy of
// the document and the document saved as a scene file and loaded again, both taken mid-play
// (state in the container, trigger cache empty in the copies), play on frame for frame exactly
// as the original does, through a custom jolt and a jump.
TEST_F(Example, CopiedAndReloadedTagsGoOnAsTheOriginal) {
  Load("jolt.json");
  for (Int32 f = FirstFrame(); f <= 20; ++f) ASSERT_TRUE(host::EvaluateFrame(doc, f));

  BaseDocument* copy = host::CloneDocument(doc);
  ASSERT_NE(copy, nullptr);
  std::vector<std::string> warnings;
  const std::string text = vchost::WriteScene(vchost::CaptureDocument(doc, &warnings));
  EXPECT_TRUE(warnings.empty());
  const vchost::ParseResult parsed = vchost::ParseScene(text, "saved.json");
  ASSERT_TRUE(parsed.scene.has_value()) << parsed.error.Format();
  const vchost::BuildResult built = vchost::BuildDocument(*parsed.scene);
  ASSERT_NE(built.doc, nullptr) << built.error.Format();

  struct Run {
    const char* name;
    BaseDocument* doc;
    BaseObject* camera;
  };
  std::string error;
  const Run runs[] = {{"copy", copy, vchost::ObjectIndex(copy, {}).Find("VorbinCam", &error)},
                      {"loaded", built.doc, vchost::ObjectIndex(built.doc, built.refs).Find("VorbinCam", &error)}};
  for (const Run& r : runs) ASSERT_NE(r.camera, nullptr) << r.name << ": " << error;

  std::vector<Int32> frames;
  for (Int32 f = 21; f <= 80; ++f) frames.push_back(f);
  frames.push_back(120);  // a jump: reset, replay and one step
  frames.push_back(121);
  for (Int32 f : frames) {
    ASSERT_TRUE(host::EvaluateFrame(doc, f));
    for (const Run& r : runs) {
      ASSERT_TRUE(host::EvaluateFrame(r.doc, f));
      EXPECT_TRUE(r.camera->GetMg() == camera->GetMg()) << r.name << " at frame " << f;
      EXPECT_EQ(Lens(r.camera, CAMERA_FOCAL_LENGTH), Lens(camera, CAMERA_FOCAL_LENGTH)) << r.name << " " << f;
      EXPECT_EQ(Lens(r.camera, CAMERA_FOCUS_DISTANCE), Lens(camera, CAMERA_FOCUS_DISTANCE)) << r.name << " " << f;
    }
    if (HasFailure()) return;
  }
}

// A tag saved mid-play before the overshoot blocks kept the copy of their input's spring has none
// of those entries: it plays on and comes back onto the play it was saved from; a jump resets it
// onto exactly the same motion.
TEST_F(Example, ATagSavedWithoutTheFollowersInputStatePlaysOn) {
  Load("jolt.json");
  for (Int32 f = FirstFrame(); f <= 20; ++f) ASSERT_TRUE(host::EvaluateFrame(doc, f));
  BaseDocument* old = host::CloneDocument(doc);
  ASSERT_NE(old, nullptr);
  std::string error;
  BaseObject* oldCamera = vchost::ObjectIndex(old, {}).Find("VorbinCam", &error);
  ASSERT_NE(oldCamera, nullptr) << error;
  BaseContainer* oldData = oldCamera->GetTag(TAG_PLUGIN_ID)->GetDataInstance();
  for (Int32 base : {ROT_OVERSHOOT_BLOCK, POS_OVERSHOOT_BLOCK, TARGET_OVERSHOOT_BLOCK, ZOOM_OVERSHOOT_BLOCK,
                     FOCUS_OVERSHOOT_BLOCK}) {
    for (Int32 member : {OVERSHOOT_INPUT_CURRENT, OVERSHOOT_INPUT_ENERGY, OVERSHOOT_INPUT_MOVE}) {
      ASSERT_NE(oldData->GetDataPointer(base + member), nullptr);
      oldData->RemoveData(base + member);
    }
  }

  for (Int32 f = 21; f <= LastFrame(); ++f) {
    ASSERT_TRUE(host::EvaluateFrame(doc, f));
    ASSERT_TRUE(host::EvaluateFrame(old, f));
    const Vector gap = oldCamera->GetMg().off - camera->GetMg().off;
    ASSERT_TRUE(std::isfinite(gap.GetLength())) << f;
    EXPECT_LT(gap.GetLength(), f >= kOldStateBackBy ? kOldStateGap : kOldStateEarlyGap) << f;
    EXPECT_NEAR(Lens(oldCamera, CAMERA_FOCUS_DISTANCE), Lens(camera, CAMERA_FOCUS_DISTANCE), kOldStateGap) << f;
  }
  ASSERT_TRUE(host::EvaluateFrame(doc, 120));
  ASSERT_TRUE(host::EvaluateFrame(old, 120));
  EXPECT_TRUE(oldCamera->GetMg() == camera->GetMg());
}

// What the camera follows once every procedural part is off.
enum class Follows { INPUT, LOOK_AT, FOCUS_OBJECT };

struct StillCase {
  const char* example;
  const char* objectName;  // the target or focus object, "" for the input camera alone
  Follows follows;
};

class StillExample : public Example, public ::testing::WithParamInterface<StillCase> {
 protected:
  // Every shake, drift and jolt weight 0, every smoothing and overshoot 0.
  void SwitchOffTheProceduralParts() {
    const Int32 zero[] = {POSITION_SLOW,         POSITION_MEDIUM,    POSITION_FAST,      ROTATION_SLOW,
                          ROTATION_MEDIUM,       ROTATION_FAST,      ZOOM_DRIFT_SLOW,    ZOOM_DRIFT_MEDIUM,
                          ZOOM_DRIFT_FAST,       FOCUS_DRIFT_SLOW,   FOCUS_DRIFT_MEDIUM, FOCUS_DRIFT_FAST,
                          JOLT_POS_INTENSITY,    JOLT_ROT_INTENSITY, INITIAL_POS_SMOOTH, INITIAL_ROT_SMOOTH,
                          SHAKE_SMOOTH,          TARGET_SMOOTH,      ZOOM_SMOOTH,        ZOOM_DRIFT_SMOOTH,
                          FOCUS_SMOOTHING,       FOCUS_DRIFT_SMOOTH, JOLT_SMOOTH,        INITIAL_POS_OVERSHOOT,
                          INITIAL_ROT_OVERSHOOT, OVERSHOOT_TARGET,   OVERSHOOT_ZOOM,     OVERSHOOT_FOCUS};
    for (Int32 id : zero) data->SetFloat(id, 0.0);
  }
};

// A camera that matches what it follows to within rounding of a few operations on values of a
// few thousand units.
constexpr Float kStillTolerance = 1e-9;

void ExpectNear(const Vector& got, const Vector& want, const char* what, Int32 frame) {
  EXPECT_NEAR(got.x, want.x, kStillTolerance) << what << " x at frame " << frame;
  EXPECT_NEAR(got.y, want.y, kStillTolerance) << what << " y at frame " << frame;
  EXPECT_NEAR(got.z, want.z, kStillTolerance) << what << " z at frame " << frame;
}

TEST_P(StillExample, CameraLandsOnWhatItFollowsAtEveryFrameAlsoAfterJumps) {
  const StillCase c = GetParam();
  Load(c.example);
  SwitchOffTheProceduralParts();
  data->SetBool(ENABLE_TARGET, c.follows == Follows::LOOK_AT);
  if (c.follows != Follows::FOCUS_OBJECT) data->SetLink(FOCUS_OBJECT, nullptr);
  BaseObject* object = nullptr;
  if (*c.objectName != '\0') {
    std::string error;
    object = vchost::ObjectIndex(doc, {}).Find(c.objectName, &error);
    ASSERT_NE(object, nullptr) << error;
  }

  // The whole range, then a jump forward, a jump back and a scrub back to the start.
  std::vector<Int32> frames;
  for (Int32 f = FirstFrame(); f <= LastFrame(); ++f) frames.push_back(f);
  for (Int32 f : {100, 101, 102, 37, 38, 0, 1}) frames.push_back(f);

  for (Int32 f : frames) {
    ASSERT_TRUE(host::EvaluateFrame(doc, f));
    const Matrix mg = camera->GetMg();
    const Matrix in = input->GetMg().GetNormalized();
    ExpectNear(mg.off, in.off, "position", f);
    EXPECT_NEAR(Lens(camera, CAMERA_FOCAL_LENGTH), Lens(input, CAMERA_FOCAL_LENGTH), kStillTolerance) << f;
    if (c.follows == Follows::LOOK_AT) {
      // Aimed at the target, never banked.
      ExpectNear(mg.V3(), (object->GetMg().off - mg.off).GetNormalized(), "aim", f);
      EXPECT_NEAR(mg.V1().y, 0.0, kStillTolerance) << "bank at frame " << f;
    } else {
      ExpectNear(mg.V1(), in.V1(), "x axis", f);
      ExpectNear(mg.V2(), in.V2(), "y axis", f);
      ExpectNear(mg.V3(), in.V3(), "z axis", f);
    }
    const Float focus = c.follows == Follows::FOCUS_OBJECT ? (object->GetMg().off - mg.off).GetLength()
                                                           : Lens(input, CAMERA_FOCUS_DISTANCE);
    EXPECT_NEAR(Lens(camera, CAMERA_FOCUS_DISTANCE), focus, kStillTolerance) << "focus at frame " << f;
    if (HasFailure()) return;
  }
}

std::string StillName(const ::testing::TestParamInfo<StillCase>& info) {
  static const char* const kinds[] = {"input", "lookat", "focusobject"};
  const std::string example = info.param.example;
  return example.substr(0, example.find('.')) + "_" + kinds[static_cast<int>(info.param.follows)];
}

INSTANTIATE_TEST_SUITE_P(Examples, StillExample,
                         ::testing::Values(StillCase{"handheld.json", "", Follows::INPUT},
                                           StillCase{"handheld.json", "Subject", Follows::FOCUS_OBJECT},
                                           StillCase{"lookat.json", "Runner", Follows::LOOK_AT},
                                           StillCase{"jolt.json", "", Follows::INPUT}),
                         StillName);

}  // namespace
