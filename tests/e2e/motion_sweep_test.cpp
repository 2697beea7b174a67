// No value the interface allows sends the camera off to infinity: every numeric parameter, one at
// a time, at its minimum, its maximum and the ends of its slider, on a moving camera with every
// shake, drift and jolt on, keeps each frame's matrix and lens values finite over a long play.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "example_scene.h"
#include "module_fixture.h"
#include "tag/ParamTable.h"
#include "tag/StateIds.h"
#include "tag/VorbinCam.h"

namespace {

// Frames played for each value: long enough for a slow divergence (a smoothing at 500 % reached
// about -1e18 by frame 200) to show.
constexpr Int32 kFrames = 300;

Bool Finite(const Vector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class ParameterSweep : public ExampleTest {
 protected:
  Float Lens(Int32 id) const {
    GeData v;
    EXPECT_TRUE(camera->GetParameter(DescID(id), v));
    return v.GetFloat();
  }

  // Writes `value` to the parameter as the tag holds it: a whole number for the seed, seconds for
  // a time, else a Float.
  static void Set(BaseContainer& data, const ParamEntry& e, Float value) {
    if (e.kind == EntryKind::SEED_FIELD) {
      data.SetInt32(e.id, static_cast<Int32>(value));
    } else if (e.kind == EntryKind::TIME) {
      data.SetTime(e.id, BaseTime(value));
    } else {
      data.SetFloat(e.id, value);
    }
  }

  // Plays kFrames frames from the first frame; the first frame that is not finite, or -1.
  Int32 FirstNonFiniteFrame() {
    for (Int32 f = 0; f < kFrames; ++f) {
      EXPECT_TRUE(host::EvaluateFrame(doc, f));
      const Matrix mg = camera->GetMg();
      if (!Finite(mg.off) || !Finite(mg.V1()) || !Finite(mg.V2()) || !Finite(mg.V3()) ||
          !std::isfinite(Lens(CAMERA_FOCAL_LENGTH)) || !std::isfinite(Lens(CAMERA_FOCUS_DISTANCE)))
        return f;
    }
    return -1;
  }
};

TEST_F(ParameterSweep, EveryNumericParameterAtItsLimitsKeepsEveryFrameFinite) {
  ASSERT_NO_FATAL_FAILURE(Load("handheld.json"));
  BaseContainer* data = tag->GetDataInstance();
  // The moving input (held past the end of its tracks) and a live list of custom jolts.
  data->SetString(JOLT_CUSTOM_TRIGGER, "0,40,41,200");
  tag->GetNodeData<VorbinCamClass>()->CollectTriggers(data);

  Int32 swept = 0;
  for (const ParamEntry& e : TagParameters()) {
    const Bool numeric = e.kind == EntryKind::REAL || e.kind == EntryKind::REAL_FIELD ||
                         e.kind == EntryKind::SEED_FIELD || e.kind == EntryKind::TIME;
    if (!numeric) continue;
    const GeData before = data->GetData(e.id);
    std::vector<Float> values;
    for (const EntryValue& v : {e.min, e.max, e.sliderMin, e.sliderMax})
      if (v.IsSet()) values.push_back(v.number);
    for (Float v : values) {
      Set(*data, e, v);
      EXPECT_EQ(FirstNonFiniteFrame(), -1) << e.name << " (" << e.id << ") at " << v;
    }
    data->SetData(e.id, before);
    swept += values.empty() ? 0 : 1;
  }
  // The sweep ran on the table, not on nothing.
  EXPECT_GT(swept, 0);
}

}  // namespace
