// The property users rely on: in every rig a user builds (animated parents at any depth, input
// cameras switched by link keys, keyed trigger texts and seeds), "Quick Bake", "Brute Force Bake"
// and an uninterrupted play put the camera in the same place at every frame, a play from the
// first frame repeats itself, and "Un-Bake" gives the camera back exactly what it had.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "bake_rig.h"
#include "example_scene.h"
#include "module_fixture.h"
#include "scene_doc.h"
#include "scene_file.h"
#include "tag/Bakes.h"
#include "tag/StateIds.h"
#include "tag/VorbinCam.h"

namespace {

// Two ways of computing one motion agree to this; both run the same calculators on the same
// inputs, so what is left is the rounding of matrices built and taken apart again.
constexpr Float kSameMotion = 1e-9;

// One frame of what the camera shows: global position, HPB rotation, focal length, focus distance.
struct Shot {
  Vector position;
  Vector rotation;
  Float focal = 0.0;
  Float focus = 0.0;
};

// a and b as angles: equal up to whole turns per component.
Float AngleGap(const Vector& a, const Vector& b) {
  Float worst = 0.0;
  for (Float d : {a.x - b.x, a.y - b.y, a.z - b.z}) worst = std::max(worst, std::fabs(std::remainder(d, 2.0 * PI)));
  return worst;
}

class BakeEquivalence : public ExampleTest {
 public:
  // The rig builders of the table below add to the loaded example.
  using ExampleTest::camera;
  using ExampleTest::doc;
  using ExampleTest::input;
  using ExampleTest::tag;

  void Load(const std::string& name) {
    ASSERT_NO_FATAL_FAILURE(ExampleTest::Load(name));
    vc = tag->GetNodeData<VorbinCamClass>();
  }

  // Puts `op` under a new null that is moved, turned and tilted, keeping op's own values: so the
  // object's global place changes and its tracks become relative to the null.
  BaseObject* Reparent(BaseObject* op, BaseObject* under = nullptr) {
    BaseObject* null = BaseObject::Alloc(Onull);
    EXPECT_NE(null, nullptr);
    null->SetName("Rig");
    doc->InsertObject(null, under);
    Matrix m = HPBToMatrix(Vector(0.6, -0.2, 0.1), ROTATIONORDER::HPB);
    m.off = Vector(150.0, -40.0, 220.0);
    null->SetMg(m);
    op->Remove();
    doc->InsertObject(op, null);
    return null;
  }

  // Puts `op` under `levels` nested nulls, each travelling by curves of its own over the range;
  // the outermost also turns (and, where `scaled`, grows) and the others stand turned, so op's
  // global place follows every ancestor.
  void UnderAnimatedParents(BaseObject* op, Int32 levels, Bool scaled) {
    BaseObject* under = nullptr;
    BaseObject* parents[4] = {};
    for (Int32 i = 0; i < levels; ++i) {
      parents[i] = BaseObject::Alloc(Onull);
      doc->InsertObject(parents[i], under);
      under = parents[i];
    }
    op->Remove();
    doc->InsertObject(op, under);
    const Int32 fps = doc->GetFps();
    for (Int32 i = 0; i < levels; ++i) {
      const Float k = 1.0 + i;
      bakerig::AddTrack(parents[i], OBJECT_REL_POSITION, VECTOR_X,
                        {{First(), 0.0}, {Last() / 2, 300.0 * k}, {Last(), -100.0}}, fps);
      bakerig::AddTrack(parents[i], OBJECT_REL_POSITION, VECTOR_Z, {{First(), 50.0 * k}, {Last(), 400.0}}, fps);
      if (i > 0) {
        parents[i]->SetParameter(DescID(OBJECT_REL_ROTATION), GeData(Vector(0.3, 0.0, -0.2)));
        continue;
      }
      bakerig::AddTrack(parents[i], OBJECT_REL_ROTATION, VECTOR_X, {{First(), 0.0}, {Last(), 0.8 / k}}, fps);
      bakerig::AddTrack(parents[i], OBJECT_REL_ROTATION, VECTOR_Y, {{First(), 0.1}, {Last(), -0.2}}, fps);
      if (scaled) {
        for (Int32 c = VECTOR_X; c <= VECTOR_Z; ++c)
          bakerig::AddTrack(parents[i], OBJECT_REL_SCALE, c, {{First(), 1.0}, {Last(), 1.5}}, fps);
      }
    }
  }

  Int32 First() const { return doc->GetMinTime().GetFrame(doc->GetFps()); }
  Int32 Last() const { return doc->GetMaxTime().GetFrame(doc->GetFps()); }

  // The camera as every frame of the range shows it, played from the first frame on.
  std::vector<Shot> Play() {
    std::vector<Shot> shots;
    for (Int32 f = First(); f <= Last(); ++f) {
      EXPECT_TRUE(host::EvaluateFrame(doc, f));
      const Matrix mg = camera->GetMg();
      Shot s{mg.off, MatrixToHPB(mg, ROTATIONORDER::HPB), 0.0, 0.0};
      GeData v;
      camera->GetParameter(DescID(CAMERA_FOCAL_LENGTH), v);
      s.focal = v.GetFloat();
      camera->GetParameter(DescID(CAMERA_FOCUS_DISTANCE), v);
      s.focus = v.GetFloat();
      shots.push_back(s);
    }
    return shots;
  }

  void ExpectSameShots(const std::vector<Shot>& a, const std::vector<Shot>& b, const char* what) {
    ASSERT_EQ(a.size(), b.size()) << what;
    for (size_t i = 0; i < a.size(); ++i) {
      SCOPED_TRACE(std::string(what) + ", frame " + std::to_string(First() + static_cast<Int32>(i)));
      EXPECT_LT((a[i].position - b[i].position).GetLength(), kSameMotion);
      EXPECT_LT(AngleGap(a[i].rotation, b[i].rotation), kSameMotion);
      EXPECT_NEAR(a[i].focal, b[i].focal, kSameMotion);
      EXPECT_NEAR(a[i].focus, b[i].focus, kSameMotion);
    }
  }

  // The values keyed on the camera's track of (param, component), one per frame of the range.
  std::vector<Float> Keyed(Int32 param, Int32 component) {
    std::vector<Float> out;
    CTrack* t = camera->FindCTrack(BakeTrackId(param, component));
    if (t == nullptr || t->GetCurve(CCURVE::CURVE, false) == nullptr) return out;
    CCurve* c = t->GetCurve(CCURVE::CURVE, false);
    for (Int32 f = First(); f <= Last(); ++f) {
      CKey* k = c->FindKey(BaseTime(f, doc->GetFps()), nullptr, FINDANIM::EXACT);
      out.push_back(k != nullptr ? k->GetValue() : std::nan(""));
    }
    return out;
  }
  std::vector<std::vector<Float>> AllKeyed() {
    std::vector<std::vector<Float>> out;
    for (const BakeTrackSpec& s : kBakeTracks) out.push_back(Keyed(s.param, s.component));
    return out;
  }

  BaseObject* Find(const char* name) {
    for (BaseObject* op = doc->GetFirstObject(); op != nullptr; op = op->GetNext())
      if (op->GetName() == String(name)) return op;
    ADD_FAILURE() << "no object " << name;
    return nullptr;
  }

  VorbinCamClass* vc = nullptr;
};

// A rig built on an example: what a user adds to it before baking.
using RigBuilder = void (*)(BakeEquivalence& t);
struct Setting {
  const char* name;
  const char* example;
  RigBuilder rig;
};
void PrintTo(const Setting& s, std::ostream* os) { *os << s.name; }

// The tag's own animation: a data track on the tag of one parameter.
void KeyTag(BakeEquivalence& t, Int32 param, const std::vector<std::pair<Int32, GeData>>& keys) {
  ASSERT_NE(bakerig::AddDataTrack(t.tag, param, keys, t.doc->GetFps()), nullptr);
}

// A second camera with a lens of its own, both cameras' lens animated, and the input-camera
// link keyed away to it and back; a focus-object key clears the focus object, so the focus
// distance follows the input camera from then on.
void SwitchedLens(BakeEquivalence& t) {
  const Int32 fps = t.doc->GetFps();
  BaseObject* other = BaseObject::Alloc(Ocamera);
  other->SetName("Camera B");
  t.doc->InsertObject(other);
  other->SetParameter(DescID(OBJECT_REL_POSITION), GeData(Vector(300.0, 200.0, -600.0)));
  bakerig::AddTrack(other, OBJECT_REL_POSITION, VECTOR_X, {{0, 300.0}, {239, -200.0}}, fps);
  bakerig::AddTrack(other, CAMERA_FOCAL_LENGTH, 0, {{0, 60.0}, {239, 20.0}}, fps);
  bakerig::AddTrack(other, CAMERA_FOCUS_DISTANCE, 0, {{0, 1500.0}, {239, 400.0}}, fps);
  bakerig::AddTrack(t.input, CAMERA_FOCAL_LENGTH, 0, {{0, 35.0}, {239, 80.0}}, fps);
  bakerig::AddTrack(t.input, CAMERA_FOCUS_DISTANCE, 0, {{0, 900.0}, {239, 2000.0}}, fps);
  KeyTag(t, INPUT_CAMERA, {{0, GeData(t.input)}, {60, GeData(other)}, {150, GeData(t.input)}});
  KeyTag(t, FOCUS_OBJECT, {{0, GeData(t.Find("Subject"))}, {100, GeData(static_cast<BaseList2D*>(nullptr))}});
}

constexpr Setting kSettings[] = {
    {"handheld", "handheld.json", nullptr},
    {"lookat", "lookat.json", nullptr},
    {"jolt", "jolt.json", nullptr},
    {"tagged_camera_under_a_parent", "handheld.json", [](BakeEquivalence& t) { t.Reparent(t.camera); }},
    {"input_camera_under_a_parent", "jolt.json", [](BakeEquivalence& t) { t.Reparent(t.input); }},
    {"tagged_camera_under_an_animated_parent", "handheld.json",
     [](BakeEquivalence& t) { t.UnderAnimatedParents(t.camera, 1, false); }},
    {"input_camera_two_levels_under_animated_parents", "jolt.json",
     [](BakeEquivalence& t) { t.UnderAnimatedParents(t.input, 2, true); }},
    {"target_and_focus_under_an_animated_parent", "lookat.json",
     [](BakeEquivalence& t) { t.UnderAnimatedParents(t.Find("Runner"), 1, true); }},
    {"input_camera_with_an_animated_lens", "jolt.json",
     [](BakeEquivalence& t) {
       bakerig::AddTrack(t.input, CAMERA_FOCAL_LENGTH, 0, {{0, 28.0}, {80, 70.0}, {149, 24.0}}, t.doc->GetFps());
       bakerig::AddTrack(t.input, CAMERA_FOCUS_DISTANCE, 0, {{0, 1500.0}, {149, 300.0}}, t.doc->GetFps());
     }},
    {"input_lens_switched_away_and_back", "handheld.json", &SwitchedLens},
    // Played, the list holds the first text met and keeps it (the step rebuilds only an empty
    // list): the second key must not change where the jolts fire, in a play or a bake.
    {"keyed_trigger_text", "jolt.json",
     [](BakeEquivalence& t) {
       t.vc->joltTriggers.Reset();
       t.tag->GetDataInstance()->SetString(JOLT_CUSTOM_TRIGGER, String(""));
       KeyTag(t, JOLT_CUSTOM_TRIGGER, {{0, GeData("60,110")}, {30, GeData("45,100")}, {70, GeData("90")}});
     }},
    // A key back to the placeholder empties the list; the next play still starts from the text
    // of its first frame, not from the list the last play built after it.
    {"keyed_trigger_text_through_the_placeholder", "jolt.json",
     [](BakeEquivalence& t) {
       t.vc->joltTriggers.Reset();
       t.tag->GetDataInstance()->SetString(JOLT_CUSTOM_TRIGGER, String(""));
       KeyTag(t, JOLT_CUSTOM_TRIGGER,
              {{0, GeData("10,20")}, {30, GeData("Numbers seperated by commas")}, {70, GeData("90")}});
     }},
    {"jolt_at_the_first_frame", "jolt.json",
     [](BakeEquivalence& t) { t.tag->GetDataInstance()->SetString(JOLT_CUSTOM_TRIGGER, String("0,1,2")); }},
    // The host applies a data key's data: the seed of the key in effect, not the curve's value.
    {"seed_keyed_with_data_keys", "handheld.json",
     [](BakeEquivalence& t) {
       KeyTag(t, SEED, {{0, GeData(Int32(12345))}, {100, GeData(Int32(777))}, {180, GeData(Int32(4))}});
     }},
};

class BakeSettings : public BakeEquivalence, public ::testing::WithParamInterface<Setting> {};

TEST_P(BakeSettings, QuickBruteForceAndPlayAgreeAndUnBakeGivesBackTheTracks) {
  const Setting& s = GetParam();
  Load(s.example);
  if (s.rig != nullptr) {
    ASSERT_NO_FATAL_FAILURE(s.rig(*this));
  }
  const std::vector<bakerig::TrackKeys> before = bakerig::Tracks(camera);
  const std::vector<Shot> played = Play();
  ExpectSameShots(played, Play(), "played again");

  ASSERT_TRUE(host::UserPressButton(tag, DescID(QUICK_BAKE)));
  ASSERT_TRUE(tag->GetData().GetBool(BAKED));
  const std::vector<std::vector<Float>> quick = AllKeyed();
  ExpectSameShots(played, Play(), "quick bake played");

  ASSERT_TRUE(host::UserPressButton(tag, DescID(UNBAKE)));
  EXPECT_EQ(bakerig::Tracks(camera), before);
  ExpectSameShots(played, Play(), "after un-baking the quick bake");

  ASSERT_TRUE(host::UserPressButton(tag, DescID(BRUTE_FORCE_BAKE)));
  const std::vector<std::vector<Float>> brute = AllKeyed();
  ExpectSameShots(played, Play(), "brute force bake played");
  for (size_t t = 0; t < 8; ++t) {
    SCOPED_TRACE("track " + std::to_string(t));
    ASSERT_EQ(quick[t].size(), static_cast<size_t>(Last() - First() + 1));
    ASSERT_EQ(brute[t].size(), quick[t].size());
    for (size_t i = 0; i < quick[t].size(); ++i) {
      const Float gap = t >= 3 && t <= 5 ? std::fabs(std::remainder(quick[t][i] - brute[t][i], 2.0 * PI))
                                         : std::fabs(quick[t][i] - brute[t][i]);
      EXPECT_LT(gap, kSameMotion) << "frame " << First() + static_cast<Int32>(i);
    }
  }

  ASSERT_TRUE(host::UserPressButton(tag, DescID(UNBAKE)));
  EXPECT_EQ(bakerig::Tracks(camera), before);
  EXPECT_FALSE(tag->GetData().GetBool(BAKED));
  ExpectSameShots(played, Play(), "after un-baking the brute force bake");
}

INSTANTIATE_TEST_SUITE_P(Examples, BakeSettings, ::testing::ValuesIn(kSettings),
                         [](const ::testing::TestParamInfo<Setting>& i) { return std::string(i.param.name); });

}  // namespace
