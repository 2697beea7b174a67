// A play repeats itself: the same document played from its first frame again, in the same run,
// gives the camera exactly the same motion, whatever the earlier play left in the tag's state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "example_scene.h"
#include "module_fixture.h"
#include "tag/Bakes.h"
#include "tag/StateIds.h"
#include "tag/VorbinCam.h"

namespace {

// One frame as the camera shows it: its global matrix and its two lens values.
struct Frame {
  Matrix mg;
  Float focal = 0.0;
  Float focus = 0.0;
  bool operator==(const Frame& o) const { return mg == o.mg && focal == o.focal && focus == o.focus; }
};

// Frames of a short play: the jolt on the first frame of "jolt-at-0" is still live after them.
constexpr Int32 kShortPlay = 5;
// A baked position is a key value: the matrix built from it again differs by rounding only.
constexpr Float kBakedTolerance = 1e-9;
// The frame from which a play switches the look-at on.
constexpr Int32 kLookAtOnFrame = 20;

class RepeatedPlay : public ExampleTest, public ::testing::WithParamInterface<const char*> {
 protected:
  Int32 First() const { return doc->GetMinTime().GetFrame(doc->GetFps()); }
  Int32 Last() const { return doc->GetMaxTime().GetFrame(doc->GetFps()); }

  Float Lens(Int32 id) const {
    GeData v;
    EXPECT_TRUE(camera->GetParameter(DescID(id), v));
    return v.GetFloat();
  }

  // Plays from the first frame to `last` (the document's last frame by default).
  std::vector<Frame> Play(Int32 last = -1) {
    if (last < 0) last = Last();
    std::vector<Frame> frames;
    for (Int32 f = First(); f <= last; ++f) {
      EXPECT_TRUE(host::EvaluateFrame(doc, f));
      frames.push_back({camera->GetMg(), Lens(CAMERA_FOCAL_LENGTH), Lens(CAMERA_FOCUS_DISTANCE)});
    }
    return frames;
  }

  void ExpectSame(const std::vector<Frame>& a, const std::vector<Frame>& b, const char* what) {
    ASSERT_EQ(a.size(), b.size()) << what;
    for (size_t i = 0; i < a.size(); ++i)
      ASSERT_TRUE(a[i] == b[i]) << what << ": first difference at frame " << First() + static_cast<Int32>(i);
  }

  // Loads the example; "jolt-at-0" is the jolt example with a custom jolt on its first frame.
  void LoadCase(const std::string& name) {
    if (name == "jolt-at-0") {
      ASSERT_NO_FATAL_FAILURE(Load("jolt.json"));
      BaseContainer* data = tag->GetDataInstance();
      data->SetString(JOLT_CUSTOM_TRIGGER, "0");
      tag->GetNodeData<VorbinCamClass>()->CollectTriggers(data);
      return;
    }
    ASSERT_NO_FATAL_FAILURE(Load(name));
  }
};

TEST_P(RepeatedPlay, PlayingFromTheFirstFrameAgainGivesBitIdenticalMotion) {
  ASSERT_NO_FATAL_FAILURE(LoadCase(GetParam()));
  // Short plays end while a jolt is still live (the jolt scenes fire one in the first frames).
  const std::vector<Frame> first = Play(First() + kShortPlay);
  ExpectSame(first, Play(First() + kShortPlay), "second play");
  ExpectSame(first, Play(First() + kShortPlay), "third play");
  const std::vector<Frame> whole = Play();
  ExpectSame(whole, Play(), "second whole play");

  // Part of a play, a jump into the middle and on, then back to the first frame.
  for (Int32 f = First(); f <= First() + kShortPlay; ++f) ASSERT_TRUE(host::EvaluateFrame(doc, f));
  for (Int32 f = First() + 50; f <= First() + 55; ++f) ASSERT_TRUE(host::EvaluateFrame(doc, f));
  ExpectSame(whole, Play(), "play after a jump back to the first frame");
}

// The look-at off at the start and switched on during the play: its follow starts where the
// rotation follow has handed over, not from the swing the last play left in the look-at block.
TEST_F(RepeatedPlay, ALookAtSwitchedOnDuringThePlayStartsAlikeInEveryPlay) {
  ASSERT_NO_FATAL_FAILURE(Load("lookat.json"));
  BaseContainer* data = tag->GetDataInstance();
  const auto play = [&] {
    std::vector<Frame> frames;
    for (Int32 f = First(); f <= Last(); ++f) {
      data->SetBool(ENABLE_TARGET, f >= kLookAtOnFrame);
      EXPECT_TRUE(host::EvaluateFrame(doc, f));
      frames.push_back({camera->GetMg(), Lens(CAMERA_FOCAL_LENGTH), Lens(CAMERA_FOCUS_DISTANCE)});
    }
    return frames;
  };
  const std::vector<Frame> first = play();
  ExpectSame(first, play(), "second play");
}

// Both bakes start from a reset too: baked after a play that stopped while a jolt was live, the
// camera moves as in a fresh play.
TEST_F(RepeatedPlay, ABakeAfterAPlayStoppedMidJoltMovesAsAFreshPlay) {
  ASSERT_NO_FATAL_FAILURE(LoadCase("jolt-at-0"));
  const std::vector<Frame> fresh = Play();
  for (Int32 button : {QUICK_BAKE, BRUTE_FORCE_BAKE}) {
    SCOPED_TRACE(button == QUICK_BAKE ? "quick bake" : "brute force bake");
    Play(First() + kShortPlay);
    ASSERT_TRUE(host::UserPressButton(tag, DescID(button)));
    ASSERT_TRUE(tag->GetData().GetBool(BAKED));
    const std::vector<Frame> baked = Play();
    ASSERT_EQ(baked.size(), fresh.size());
    for (size_t i = 0; i < fresh.size(); ++i) {
      const Float gap = (baked[i].mg.off - fresh[i].mg.off).GetLength();
      ASSERT_LT(gap, kBakedTolerance) << "frame " << First() + static_cast<Int32>(i);
    }
    ASSERT_TRUE(host::UserPressButton(tag, DescID(UNBAKE)));
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, RepeatedPlay,
                         ::testing::Values("handheld.json", "jolt.json", "lookat.json", "jolt-at-0"),
                         [](const ::testing::TestParamInfo<const char*>& example) {
                           std::string name = example.param;
                           name = name.substr(0, name.find('.'));
                           for (char& ch : name)
                             if (ch == '-') ch = '_';
                           return name;
                         });

}  // namespace
