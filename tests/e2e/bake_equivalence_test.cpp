// The property users rely on: for a tag whose parameters are not animated, "Quick Bake",
// "Brute Force Bake" and an uninterrupted play put the camera in the same place at every frame,
// and "Un-Bake" gives the camera back exactly what it had.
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
 protected:
  void Load(const std::string& name) {
    ASSERT_NO_FATAL_FAILURE(ExampleTest::Load(name));
    vc = tag->GetNodeData<VorbinCamClass>();
  }

  // Puts `op` under a new null that is moved, turned and tilted, keeping op's own values: so the
  // object's global place changes and its tracks become relative to the null.
  void Reparent(BaseObject* op) {
    BaseObject* null = BaseObject::Alloc(Onull);
    ASSERT_NE(null, nullptr);
    null->SetName("Rig");
    doc->InsertObject(null);
    Matrix m = HPBToMatrix(Vector(0.6, -0.2, 0.1), ROTATIONORDER::HPB);
    m.off = Vector(150.0, -40.0, 220.0);
    null->SetMg(m);
    op->Remove();
    doc->InsertObject(op, null);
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

  VorbinCamClass* vc = nullptr;
};

struct Setting {
  const char* name;
  const char* example;
  Int32 parented;  // 0: none, 1: the tagged camera, 2: the input camera
};
void PrintTo(const Setting& s, std::ostream* os) { *os << s.name; }
constexpr Setting kSettings[] = {
    {"handheld", "handheld.json", 0},
    {"lookat", "lookat.json", 0},
    {"jolt", "jolt.json", 0},
    {"tagged_camera_under_a_parent", "handheld.json", 1},
    {"input_camera_under_a_parent", "jolt.json", 2},
};

class BakeSettings : public BakeEquivalence, public ::testing::WithParamInterface<Setting> {};

TEST_P(BakeSettings, QuickBruteForceAndPlayAgreeAndUnBakeGivesBackTheTracks) {
  const Setting& s = GetParam();
  Load(s.example);
  if (s.parented == 1) Reparent(camera);
  if (s.parented == 2) Reparent(input);
  const std::vector<bakerig::TrackKeys> before = bakerig::Tracks(camera);
  const std::vector<Shot> played = Play();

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
