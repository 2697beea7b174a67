// The bake buttons: the key backup and Un-Bake giving the user's keys back, the frames both
// bakes key, and what happens when a bake cannot finish.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>

#include "bake_rig.h"

namespace {

using bakerig::Bake;
using bakerig::Key;

constexpr Bake kBoth[] = {Bake::QUICK, Bake::BRUTE_FORCE};

// The messages a press showed, in order.
std::vector<String> Messages() {
  std::vector<String> out;
  for (const host::DialogRecord& d : host::Host::Get().records.dialogs)
    if (d.kind == "message") out.push_back(d.text);
  return out;
}

class BakeButtons : public bakerig::Rig {
 protected:
  void SetUp() override {
    Rig::SetUp();
    BuildBake();
  }
  // Quick Bake pressed: the refusal shown, nothing baked, the tag as it was.
  void ExpectQuickBakeRefused() {
    const auto before = bakerig::Tracks(camera);
    const BaseContainer tagData = tag->GetData();
    host::Host::Get().records = host::Records{};
    ASSERT_TRUE(Press(Bake::QUICK));
    EXPECT_EQ(Messages(), (std::vector<String>{kQuickBakeCannotFollow}));
    EXPECT_EQ(bakerig::Tracks(camera), before);
    EXPECT_EQ(tag->GetData(), tagData);
  }
  // The user's own animation: position x keys at 0 and 10 (one of them a step key), a focal
  // length track (one level), and a track of another parameter that no bake may touch.
  void AnimateCamera() {
    const Int32 fps = doc->GetFps();
    bakerig::AddTrack(camera, OBJECT_REL_POSITION, VECTOR_X, {{0, 5.0, true}, {10, 25.0}}, fps);
    bakerig::AddTrack(camera, CAMERA_FOCAL_LENGTH, 0, {{0, 35.0}, {10, 50.0, true}}, fps);
    bakerig::AddTrack(camera, CAMERA_APERTURE, 0, {{0, 36.0}, {40, 24.0}}, fps);
  }
  BaseContainer Backup() const { return tag->GetData().GetContainer(SAVED_TRACKS); }
};

TEST_F(BakeButtons, UnBakeGivesBackTheUsersKeysAfterEitherBake) {
  AnimateCamera();
  const auto before = bakerig::Tracks(camera);
  for (Bake b : kBoth) {
    SCOPED_TRACE(bakerig::Name(b));
    ASSERT_TRUE(Press(b));
    EXPECT_TRUE(tag->GetData().GetBool(BAKED));
    // The backup as older scenes hold it: a value and a present flag per key frame, then the
    // track's fields, in the camera's track order; the focal-length track has no second level.
    const BaseContainer saved = Backup();
    const BaseContainer x = saved.GetContainer(1);
    EXPECT_EQ(x.GetInt32(SAVED_TRACK_PARAM), OBJECT_REL_POSITION);
    EXPECT_EQ(x.GetInt32(SAVED_TRACK_COMPONENT), VECTOR_X);
    EXPECT_EQ(x.GetInt32(SAVED_TRACK_LAST_FRAME), 10);
    EXPECT_EQ(x.GetFloat(10), 25.0);
    EXPECT_TRUE(x.GetBool(10 + SAVED_KEY_OFFSET));
    EXPECT_FALSE(x.GetBool(5 + SAVED_KEY_OFFSET));
    const BaseContainer focal = saved.GetContainer(0);
    EXPECT_EQ(focal.GetInt32(SAVED_TRACK_PARAM), CAMERA_FOCAL_LENGTH);
    EXPECT_EQ(focal.GetInt32(SAVED_TRACK_COMPONENT), 0);
    EXPECT_FALSE(saved.Contains(2));  // the sensor width is not the bakes' business
    // One track per parameter: the baked one stands in for the user's.
    EXPECT_EQ(bakerig::TrackCount(camera, BakeTrackId(OBJECT_REL_POSITION, VECTOR_X)), 1);
    EXPECT_EQ(bakerig::TrackCount(camera, BakeTrackId(CAMERA_APERTURE, 0)), 1);
    EXPECT_EQ(bakerig::LastCurve(camera, BakeTrackId(CAMERA_FOCAL_LENGTH, 0))->GetKeyCount(), Frames());

    ASSERT_TRUE(UnBake());
    EXPECT_FALSE(tag->GetData().GetBool(BAKED));
    EXPECT_EQ(bakerig::Tracks(camera), before);
    // The backup stays with the tag until the next bake replaces it.
    EXPECT_EQ(Backup().GetCount(), 2);
  }
}

TEST_F(BakeButtons, ACameraWithoutTracksGetsNoneBack) {
  for (Bake b : kBoth) {
    SCOPED_TRACE(bakerig::Name(b));
    ASSERT_TRUE(Press(b));
    EXPECT_EQ(Backup().GetCount(), 0);
    EXPECT_TRUE(tag->GetData().Contains(SAVED_TRACKS));
    ASSERT_TRUE(UnBake());
    EXPECT_EQ(camera->GetFirstCTrack(), nullptr);
  }
}

TEST_F(BakeButtons, EachBakeKeysEveryFrameOnceOnEightTracks) {
  for (Bake b : kBoth) {
    SCOPED_TRACE(bakerig::Name(b));
    ASSERT_TRUE(Press(b));
    for (const BakeTrackSpec& s : kBakeTracks) {
      CCurve* c = bakerig::LastCurve(camera, BakeTrackId(s.param, s.component));
      ASSERT_NE(c, nullptr);
      ASSERT_EQ(c->GetKeyCount(), 91);
      for (Int32 f = 0; f <= 90; ++f) EXPECT_EQ(c->GetKey(f)->GetTime(), BaseTime(f, 30));
    }
    ASSERT_TRUE(UnBake());
  }
}

// Keys before frame 0, between frames, at the frames the track fields use and far beyond:
// none is lost, moved or merged.
TEST_F(BakeButtons, KeysAtAnyTimeComeBackExactly) {
  CTrack* t = CTrack::Alloc(camera, BakeTrackId(OBJECT_REL_POSITION, VECTOR_Y));
  camera->InsertTrackSorted(t);
  CCurve* c = t->GetCurve();
  const BaseTime times[] = {BaseTime(-5, 30),    BaseTime(1, 60),     BaseTime(2, 60),
                            BaseTime(10029, 30), BaseTime(10031, 30), BaseTime(2000000000LL, 30)};
  Float v = 1.0;
  for (const BaseTime& time : times) {
    CKey* k = c->AddKey(time);
    k->SetValue(c, v);
    k->SetStep(v == 3.0);
    v += 1.0;
  }
  const auto before = bakerig::Tracks(camera);
  for (Bake b : kBoth) {
    SCOPED_TRACE(bakerig::Name(b));
    ASSERT_TRUE(Press(b));
    ASSERT_TRUE(UnBake());
    EXPECT_EQ(bakerig::Tracks(camera), before);
  }
}

// A backup written without the exact keys, as older scenes carry it.
TEST_F(BakeButtons, AnOlderBackupIsRestoredFromTheEntriesPresentOnly) {
  BaseContainer track;
  track.SetFloat(0, 4.0);
  track.SetBool(SAVED_KEY_OFFSET, true);
  track.SetFloat(7, 9.0);
  track.SetBool(7 + SAVED_KEY_OFFSET, true);
  track.SetFloat(8, 99.0);  // a value without its present flag is no key
  track.SetInt32(SAVED_TRACK_PARAM, CAMERA_FOCUS_DISTANCE);
  track.SetInt32(SAVED_TRACK_COMPONENT, 0);
  track.SetInt32(SAVED_TRACK_LAST_FRAME, 2000000000);
  BaseContainer saved;
  saved.SetContainer(0, track);
  data->SetContainer(SAVED_TRACKS, saved);
  data->SetBool(BAKED, true);

  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(UnBake());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  CTrack* restored = camera->FindCTrack(DescID(CAMERA_FOCUS_DISTANCE));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->GetDescriptionID().GetDepth(), 1);
  const auto keys = bakerig::Tracks(camera)[0];
  EXPECT_EQ(keys.times, (std::vector<BaseTime>{BaseTime(0, 30), BaseTime(7, 30)}));
  EXPECT_EQ(keys.values, (std::vector<Float>{4.0, 9.0}));
}

TEST_F(BakeButtons, ABakeWhileBakedDoesNothing) {
  AnimateCamera();
  const auto before = bakerig::Tracks(camera);
  for (Bake first : kBoth) {
    for (Bake second : kBoth) {
      SCOPED_TRACE(std::string(bakerig::Name(first)) + " then " + bakerig::Name(second));
      ASSERT_TRUE(Press(first));
      const auto baked = bakerig::Tracks(camera);
      const BaseContainer backup = Backup();
      ASSERT_TRUE(Press(second));
      EXPECT_EQ(bakerig::Tracks(camera), baked);
      EXPECT_EQ(Backup(), backup);
      ASSERT_TRUE(UnBake());
      EXPECT_EQ(bakerig::Tracks(camera), before);
    }
  }
}

TEST_F(BakeButtons, OneUndoRestoresTheTracksAndTheTagTogether) {
  AnimateCamera();
  const auto before = bakerig::Tracks(camera);
  for (Bake b : kBoth) {
    SCOPED_TRACE(bakerig::Name(b));
    ASSERT_TRUE(Press(b));
    ASSERT_TRUE(host::Undo(doc));
    EXPECT_EQ(bakerig::Tracks(camera), before);
    EXPECT_FALSE(tag->GetData().GetBool(BAKED));
    // And Un-Bake undone gives the baked camera back.
    ASSERT_TRUE(Press(b));
    const auto baked = bakerig::Tracks(camera);
    ASSERT_TRUE(UnBake());
    ASSERT_TRUE(host::Undo(doc));
    EXPECT_EQ(bakerig::Tracks(camera), baked);
    EXPECT_TRUE(tag->GetData().GetBool(BAKED));
    ASSERT_TRUE(UnBake());
  }
}

TEST_F(BakeButtons, WithoutAnInputCameraNothingIsBacked) {
  AnimateCamera();
  const auto before = bakerig::Tracks(camera);
  data->SetLink(INPUT_CAMERA, nullptr);
  for (Bake b : kBoth) {
    SCOPED_TRACE(bakerig::Name(b));
    EXPECT_TRUE(Press(b));
    EXPECT_EQ(bakerig::Tracks(camera), before);
    EXPECT_FALSE(tag->GetData().GetBool(BAKED));
  }
  // The worker itself makes no track without one.
  EXPECT_FALSE(vc->CalculateBakeFrames(tag->GetData(), camera, tag));
  EXPECT_EQ(bakerig::Tracks(camera), before);
}

// A fault armed for one press: a counted allocation or key, or a read of the input's focal length.
struct Fault {
  const char* name;
  hostsdk::FaultKind kind;
  Int32 nth;  // 0: the read fault instead
};

// A bake that cannot make a track, a curve or a key, or cannot read the input's focal length,
// says so and gives back what was there: the user's tracks, BAKED clear, the status bar clear
// and the document time where it was.
TEST_F(BakeButtons, ABakeThatCannotFinishGivesBackWhatWasThereAndSaysSo) {
  AnimateCamera();
  const auto before = bakerig::Tracks(camera);
  host::Host& h = host::Host::Get();
  const Fault faults[] = {
      {"first baked track", hostsdk::FaultKind::TRACK, 1},   {"fifth baked track", hostsdk::FaultKind::TRACK, 5},
      {"a baked curve", hostsdk::FaultKind::CURVE, 3},       {"the first key", hostsdk::FaultKind::KEY, 1},
      {"a key some frames in", hostsdk::FaultKind::KEY, 50}, {"the input's focal length", hostsdk::FaultKind::COUNT, 0},
  };
  for (Bake b : kBoth) {
    for (const Fault& c : faults) {
      SCOPED_TRACE(std::string(bakerig::Name(b)) + ": " + c.name);
      doc->SetTime(BaseTime(42, 30));
      h.records = host::Records{};
      if (c.nth == 0) {
        h.faults.FailParameterRead(input->GetUniqueId(), CAMERA_FOCAL_LENGTH);
      } else {
        h.faults.Arm(c.kind, c.nth);
      }
      Press(b);
      h.faults.Reset();
      EXPECT_EQ(Messages(), (std::vector<String>{b == Bake::QUICK ? kQuickBakeFailed : kBruteForceBakeFailed}));
      EXPECT_EQ(bakerig::Tracks(camera), before);
      EXPECT_FALSE(tag->GetData().GetBool(BAKED));
      EXPECT_TRUE(h.records.statusBar.empty() || h.records.statusClears >= 1);
      if (b == Bake::BRUTE_FORCE) {
        EXPECT_EQ(doc->GetTime(), BaseTime(42, 30));
      }
      // Nothing is left to give back: a bake now works as if the failed one never happened.
      h.records = host::Records{};
      ASSERT_TRUE(UnBake());
      EXPECT_EQ(bakerig::Tracks(camera), before);
      EXPECT_TRUE(Messages().empty());
    }
  }
}

// An Un-Bake that cannot make a track, a curve or a key says so and keeps BAKED and the backup,
// so the next press finishes it.
TEST_F(BakeButtons, AnUnBakeThatCannotFinishIsFinishedByTheNextPress) {
  AnimateCamera();
  const auto before = bakerig::Tracks(camera);
  host::Host& h = host::Host::Get();
  const Fault faults[] = {
      {"a track", hostsdk::FaultKind::TRACK, 1},
      {"a curve", hostsdk::FaultKind::CURVE, 2},
      {"the first key", hostsdk::FaultKind::KEY, 1},
      {"a later key", hostsdk::FaultKind::KEY, 2},
  };
  for (Bake b : kBoth) {
    for (const Fault& c : faults) {
      SCOPED_TRACE(std::string(bakerig::Name(b)) + ": " + c.name);
      ASSERT_TRUE(Press(b));
      const BaseContainer backup = Backup();
      h.records = host::Records{};
      h.faults.Arm(c.kind, c.nth);
      ASSERT_TRUE(UnBake());
      h.faults.Reset();
      EXPECT_EQ(Messages(), (std::vector<String>{kUnBakeFailed}));
      EXPECT_TRUE(tag->GetData().GetBool(BAKED));
      EXPECT_EQ(Backup(), backup);
      EXPECT_NE(bakerig::Tracks(camera), before);

      ASSERT_TRUE(UnBake());
      EXPECT_EQ(bakerig::Tracks(camera), before);
      EXPECT_FALSE(tag->GetData().GetBool(BAKED));
    }
  }
}

// Un-Bake acts on a baked camera only: a never-baked camera's tracks, and keys edited since
// the last Un-Bake, are the user's.
TEST_F(BakeButtons, UnBakeOnATagThatIsNotBakedChangesNothing) {
  AnimateCamera();
  const auto animated = bakerig::Tracks(camera);
  ASSERT_TRUE(UnBake());
  EXPECT_EQ(bakerig::Tracks(camera), animated);

  ASSERT_TRUE(Press(Bake::QUICK));
  ASSERT_TRUE(UnBake());
  CCurve* x = bakerig::LastCurve(camera, BakeTrackId(OBJECT_REL_POSITION, VECTOR_X));
  x->AddKey(BaseTime(20, 30))->SetValue(x, 70.0);
  x->GetKey(0)->SetValue(x, -3.0);
  const auto edited = bakerig::Tracks(camera);
  const BaseContainer tagData = tag->GetData();
  ASSERT_TRUE(UnBake());
  EXPECT_EQ(bakerig::Tracks(camera), edited);
  EXPECT_EQ(tag->GetData(), tagData);
}

// Refused before anything changes: Quick Bake of a tag on a null (the bakes key camera
// parameters), and either bake when the input camera is the tagged camera itself.
TEST_F(BakeButtons, ABakeThatCannotBeMadeChangesNothing) {
  AnimateCamera();
  struct Case {
    const char* name;
    Bake bake;
    Bool onNull;
  };
  const Case cases[] = {
      {"quick bake on a null", Bake::QUICK, true},
      {"quick bake following itself", Bake::QUICK, false},
      {"brute force bake following itself", Bake::BRUTE_FORCE, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BaseTag* pressed = tag;
    BaseObject* carrier = camera;
    if (c.onNull) {
      carrier = Insert(Onull, "Dolly");
      bakerig::AddTrack(carrier, OBJECT_REL_POSITION, VECTOR_X, {{0, 1.0}, {30, 2.0}}, 30);
      pressed = BaseTag::Alloc(TAG_PLUGIN_ID);
      ASSERT_NE(pressed, nullptr);
      carrier->InsertTag(pressed);
      pressed->GetDataInstance()->SetBool(FIRST_RUN, false);
      pressed->GetDataInstance()->SetLink(INPUT_CAMERA, input);
    } else {
      data->SetLink(INPUT_CAMERA, camera);
    }
    const auto before = bakerig::Tracks(carrier);
    const BaseContainer tagData = pressed->GetData();
    EXPECT_TRUE(host::UserPressButton(pressed, DescID(c.bake == Bake::QUICK ? QUICK_BAKE : BRUTE_FORCE_BAKE)));
    EXPECT_EQ(bakerig::Tracks(carrier), before);
    EXPECT_EQ(pressed->GetData(), tagData);
    data->SetLink(INPUT_CAMERA, input);
  }
}

// An object or an ancestor that an expression moves cannot be followed through curves: Quick
// Bake says so, points to Brute Force Bake and bakes nothing.
TEST_F(BakeButtons, QuickBakeRefusesAParentMovedByAnExpression) {
  AnimateCamera();
  BaseObject* driven = Insert(Ocamera, "Driven dolly");
  BaseTag* driver = BaseTag::Alloc(TAG_PLUGIN_ID);
  ASSERT_NE(driver, nullptr);
  driven->InsertTag(driver);
  input->Remove();
  doc->InsertObject(input, driven);
  ExpectQuickBakeRefused();
}

// The input camera carrying a tag of its own (a chain of VorbinCam cameras) is refused alike.
TEST_F(BakeButtons, QuickBakeRefusesAnInputMovedByAnExpression) {
  AnimateCamera();
  BaseTag* driver = BaseTag::Alloc(TAG_PLUGIN_ID);
  ASSERT_NE(driver, nullptr);
  input->InsertTag(driver);
  ExpectQuickBakeRefused();
}

// The baked keys interpolate linearly between frames, as the live tag's motion does between
// two evaluations: step keys would make the camera jump at every frame.
TEST_F(BakeButtons, TheBakedCameraMovesLinearlyBetweenFrames) {
  constexpr Float kMidway = 1e-9;  // the curve's linear value against the mean of two keys
  for (Bake b : kBoth) {
    SCOPED_TRACE(bakerig::Name(b));
    ASSERT_TRUE(Press(b));
    for (const BakeTrackSpec& s : kBakeTracks) {
      CCurve* c = bakerig::LastCurve(camera, BakeTrackId(s.param, s.component));
      ASSERT_NE(c, nullptr);
      for (Int32 f = 10; f < 20; ++f) {
        const Float a = c->GetValue(BaseTime(f, 30));
        const Float z = c->GetValue(BaseTime(f + 1, 30));
        EXPECT_NEAR(c->GetValue(BaseTime(2 * f + 1, 60)), 0.5 * (a + z), kMidway) << "frame " << f;
      }
    }
    ASSERT_TRUE(UnBake());
  }
}

TEST_F(BakeButtons, ProgressRunsOverTheRangeAndEndsCleared) {
  host::Host& h = host::Host::Get();
  struct Case {
    Int32 first, last;
    std::vector<Int32> expected;  // the values set, in order
  };
  const Case cases[] = {
      {10, 12, {83, 91, 100}},
      {-2, 0, {100, 100, 100}},  // a last frame of 0 leaves nothing to divide by
      {5, 4, {}},                // a range ending before it starts
  };
  for (Bake b : kBoth) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(bakerig::Name(b)) + " " + std::to_string(c.first) + ".." + std::to_string(c.last));
      host::SetDocumentTimeRange(doc, BaseTime(c.first, 30), BaseTime(c.last, 30));
      h.records = host::Records{};
      ASSERT_TRUE(Press(b));
      EXPECT_EQ(h.records.statusBar, c.expected);
      EXPECT_GE(h.records.statusClears, 1);
      const Int32 keys = c.last >= c.first ? c.last - c.first + 1 : 0;
      EXPECT_EQ(bakerig::LastCurve(camera, BakeTrackId(OBJECT_REL_POSITION, VECTOR_X))->GetKeyCount(), keys);
      ASSERT_TRUE(UnBake());
    }
  }
}

// Frame -1 is the frame a reset marks as stepped last; a bake over it must still step it.
TEST_F(BakeButtons, ARangeHoldingFrameMinusOneKeysEveryFrameAsTheWorkerDoes) {
  host::SetDocumentTimeRange(doc, BaseTime(-10, 30), BaseTime(20, 30));
  host::Host::Get().records = host::Records{};
  ASSERT_TRUE(Press(Bake::QUICK));
  EXPECT_EQ(host::Host::Get().records.statusBar.front(), -50);  // -10 / 20, as a share of the last frame
  const auto quick = bakerig::Tracks(camera);
  ASSERT_TRUE(UnBake());
  ASSERT_TRUE(Press(Bake::BRUTE_FORCE));
  const auto brute = bakerig::Tracks(camera);
  ASSERT_EQ(quick.size(), brute.size());
  constexpr Float kSameMotion = 1e-9;  // the two bakes run the same calculators on the same inputs
  for (size_t t = 0; t < quick.size(); ++t) {
    SCOPED_TRACE(t);
    ASSERT_EQ(quick[t].times, brute[t].times);
    ASSERT_EQ(quick[t].values.size(), 31u);
    const Bool angle = quick[t].id[0].id == OBJECT_REL_ROTATION;  // the bakes may key a turn apart
    for (size_t i = 0; i < quick[t].values.size(); ++i) {
      const Float d = quick[t].values[i] - brute[t].values[i];
      EXPECT_LT(std::fabs(angle ? std::remainder(d, 2.0 * PI) : d), kSameMotion)
          << "frame " << static_cast<Int32>(i) - 10;
    }
  }
  // Frame -1 moved on from frame -2 (position x, shaken).
  ASSERT_EQ(brute[1].id, BakeTrackId(OBJECT_REL_POSITION, VECTOR_X));
  EXPECT_NE(brute[1].values[9], brute[1].values[8]);
}

// A range that starts at frame 10 with a moving input camera: both bakes start from the input
// camera where it is at frame 10, as a play from the first frame does.
class BakeFromFrameTen : public bakerig::Rig {
 protected:
  void SetUp() override {
    Rig::SetUp();
    BuildBake(10, 40);
    // The input camera moves before the range too, so time 0 is not where the range starts.
    CCurve* x = input->FindCTrack(BakeTrackId(OBJECT_REL_POSITION, VECTOR_X))->GetCurve();
    x->AddKey(BaseTime(0, 30))->SetValue(x, -500.0);
  }
};

TEST_F(BakeFromFrameTen, BakesStartWhereAPlayFromTheFirstFrameStarts) {
  struct Shot {
    Vector position, rotation;
    Float focal, focus;
  };
  std::vector<Shot> played;
  for (Int32 f = 10; f <= 40; ++f) {
    ASSERT_TRUE(host::EvaluateFrame(doc, f));
    GeData focal, focus;
    camera->GetParameter(DescID(CAMERA_FOCAL_LENGTH), focal);
    camera->GetParameter(DescID(CAMERA_FOCUS_DISTANCE), focus);
    played.push_back(
        {camera->GetMg().off, MatrixToHPB(camera->GetMg(), ROTATIONORDER::HPB), focal.GetFloat(), focus.GetFloat()});
  }
  constexpr Float kSameMotion = 1e-9;
  for (Bake b : kBoth) {
    SCOPED_TRACE(bakerig::Name(b));
    ASSERT_TRUE(Press(b));
    for (Int32 f = 10; f <= 40; ++f) {
      SCOPED_TRACE(f);
      const Shot& s = played[static_cast<size_t>(f - 10)];
      const BaseTime t(f, 30);
      const auto keyed = [&](Int32 param, Int32 component) {
        return bakerig::LastCurve(camera, BakeTrackId(param, component))->GetValue(t);
      };
      EXPECT_NEAR(keyed(OBJECT_REL_POSITION, VECTOR_X), s.position.x, kSameMotion);
      EXPECT_NEAR(keyed(OBJECT_REL_POSITION, VECTOR_Z), s.position.z, kSameMotion);
      EXPECT_LT(std::fabs(std::remainder(keyed(OBJECT_REL_ROTATION, VECTOR_X) - s.rotation.x, 2.0 * PI)), kSameMotion);
      EXPECT_NEAR(keyed(CAMERA_FOCAL_LENGTH, 0), s.focal, kSameMotion);
      EXPECT_NEAR(keyed(CAMERA_FOCUS_DISTANCE, 0), s.focus, kSameMotion);
    }
    ASSERT_TRUE(UnBake());
  }
}

}  // namespace
