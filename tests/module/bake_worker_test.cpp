// The Quick Bake worker: what each calculator receives frame by frame from animated parameters,
// links and trigger texts, and how the worker ends when something cannot be made or read.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "bake_rig.h"

namespace {

// What the calculators were handed at one frame.
struct Seen {
  Float positionSeed = 0.0;
  Bool shakeX = false, shakeY = false;
  Float positionIntensity = 0.0;
  Vector inputPosition;
  BaseObject* target = nullptr;
  Vector targetPosition;
  Int32 focusSeed = 0;
  BaseObject* focusObject = nullptr;
  Vector focusPosition;
  Float interval = 0.0;
  Bool triggered = false;       // the frame is marked in the list the jolt calculator reads
  maxon::Int markedFrames = 0;  // frames that list stores
};

// Records the calculators' inputs by frame and runs them as they are.
class Spy : public VorbinCamClass {
 public:
  // Reading with operator[] adds a default entry for a frame no calculator met, so an absent frame
  // looks like zeros, false and null.
  std::map<Int32, Seen> seen;

  Vector CalculatePosition(Float smoothing, Float timeOffset, BaseContainer* data, Float slowWeight, Float mediumWeight,
                           Float fastWeight, Float frame, Vector target, Float overshootAmount, Float overshootFade,
                           Float shakeSmoothing, Float seed, Bool shakeX, Bool shakeY, Bool shakeZ, Float intensity,
                           Float scale, Float ratioX, Float ratioY, Float ratioZ, Float shakeSpeed, Float shakeClock,
                           Float scaleFactor) override {
    Seen& s = seen[static_cast<Int32>(frame)];
    s.positionSeed = seed;
    s.shakeX = shakeX;
    s.shakeY = shakeY;
    s.positionIntensity = intensity;
    s.inputPosition = target;
    return VorbinCamClass::CalculatePosition(smoothing, timeOffset, data, slowWeight, mediumWeight, fastWeight, frame,
                                             target, overshootAmount, overshootFade, shakeSmoothing, seed, shakeX,
                                             shakeY, shakeZ, intensity, scale, ratioX, ratioY, ratioZ, shakeSpeed,
                                             shakeClock, scaleFactor);
  }
  Vector CalculateRotation(BaseContainer* data, BaseObject* targetObject, Bool lookAt, Vector targetPosition,
                           Vector cameraPosition, Float lookAtSmoothing, Float timeOffset, Float lookAtOvershootAmount,
                           Float lookAtOvershootFade, Vector inputRotation, Float smoothing, Float overshootAmount,
                           Float overshootFade, Float seed, Bool shakeH, Bool shakeP, Bool shakeB, Float intensity,
                           Float ratioH, Float ratioP, Float ratioB, Float shakeSpeed, Float shakeClock,
                           Float shakeSmoothing, Float slowWeight, Float mediumWeight, Float fastWeight, Float frame,
                           Float intensityFactor) override {
    Seen& s = seen[static_cast<Int32>(frame)];
    s.target = targetObject;
    s.targetPosition = targetPosition;
    return VorbinCamClass::CalculateRotation(
        data, targetObject, lookAt, targetPosition, cameraPosition, lookAtSmoothing, timeOffset, lookAtOvershootAmount,
        lookAtOvershootFade, inputRotation, smoothing, overshootAmount, overshootFade, seed, shakeH, shakeP, shakeB,
        intensity, ratioH, ratioP, ratioB, shakeSpeed, shakeClock, shakeSmoothing, slowWeight, mediumWeight, fastWeight,
        frame, intensityFactor);
  }
  Float CalculateFocus(BaseContainer* data, Float targetDistance, BaseObject* focusObject, Float smoothing,
                       Float overshootAmount, Float overshootFade, Vector focusPosition, Vector cameraPosition,
                       Float driftSmoothing, Bool driftOn, Float timeOffset, Float slowWeight, Float mediumWeight,
                       Float fastWeight, Int32 seed, Float driftSpeed, Float shakeSpeed, Float frame) override {
    Seen& s = seen[static_cast<Int32>(frame)];
    s.focusSeed = seed;
    s.focusObject = focusObject;
    s.focusPosition = focusPosition;
    return VorbinCamClass::CalculateFocus(data, targetDistance, focusObject, smoothing, overshootAmount, overshootFade,
                                          focusPosition, cameraPosition, driftSmoothing, driftOn, timeOffset,
                                          slowWeight, mediumWeight, fastWeight, seed, driftSpeed, shakeSpeed, frame);
  }
  void CalculateJoltValues(BaseContainer* data, Float noiseTime, Float seed, Float interval, Int32 joltCounter,
                           Float timeOffset, Float posJoltIntensity, Float rotJoltIntensity, Float joltSmoothing,
                           Bool joltOffsets, Float scale, Float positionIntensity, Float shakeSpeed, Float ratioX,
                           Float ratioY, Float ratioZ, Float ratioH, Float ratioP, Float ratioB,
                           Float rotationIntensity, Float falloff, Int32 frame, Bool customTriggers) override {
    seen[frame].interval = interval;
    seen[frame].triggered = joltTriggers[frame];
    seen[frame].markedFrames = joltTriggers.GetMarkedCount();
    VorbinCamClass::CalculateJoltValues(data, noiseTime, seed, interval, joltCounter, timeOffset, posJoltIntensity,
                                        rotJoltIntensity, joltSmoothing, joltOffsets, scale, positionIntensity,
                                        shakeSpeed, ratioX, ratioY, ratioZ, ratioH, ratioP, ratioB, rotationIntensity,
                                        falloff, frame, customTriggers);
  }
};

// Runs the worker directly over frames 0 to 60 with the spy as the tag's node data. A test changes
// the container or adds tracks first, then calls Run, then looks at single frames through At.
class Worker : public bakerig::Rig {
 protected:
  void SetUp() override {
    Rig::SetUp();
    // The template argument makes the tag's node data a Spy, which is what lets the next line
    // fetch it as one.
    BuildBake<Spy>(0, 60);
    spy = tag->GetNodeData<Spy>();
    // The calculators carry state from frame to frame, and no button press precedes Run, so the
    // reset is made here. It happens once per test; a test that calls Run several times gets no
    // further reset from the fixture.
    vc->SetToFrameZero(data, camera, doc);
  }
  // The worker on a copy of the container, as "Quick Bake" calls it.
  Bool Run() {
    // Without this, a frame the worker skipped would still show what an earlier case recorded
    // there.
    spy->seen.clear();
    return vc->CalculateBakeFrames(*data, camera, tag);
  }
  const Seen& At(Int32 frame) { return spy->seen[frame]; }
  BaseObject* AddCamera(const char* name, const Vector& at) {
    BaseObject* op = Insert(Ocamera, name);
    Matrix m;
    m.off = at;
    op->SetMg(m);
    return op;
  }
  // Borrowed from the tag, so it is valid just as long as the tag is.
  Spy* spy = nullptr;
};

TEST_F(Worker, AnimatedParametersReachTheCalculatorsAtEachFrame) {
  const Int32 fps = 30;
  // Linear keys: at frame 3 the seed is 10 + 10 * 3/10 = 13, and after the last key it holds at
  // 20.
  bakerig::AddTrack(tag, SEED, 0, {{0, 10.0}, {10, 20.0}}, fps);
  bakerig::AddTrack(tag, POSITION_INTENSITY, 0, {{0, 0.0}, {10, 1.0}}, fps);
  bakerig::AddDataTrack(tag, ENABLE_POS_X, {{0, GeData(true)}, {10, GeData(false)}}, fps);
  // A toggle key between two frames is never met: the value before it stays.
  CTrack* y = CTrack::Alloc(tag, DescID(ENABLE_POS_Y));
  tag->InsertTrackSorted(y);
  // 19/60 s is frame 9.5 at 30 fps, so neither frame 9 nor frame 10 lands on the key, and frame 10
  // still shows the toggle on.
  y->GetCurve()->AddKey(BaseTime(19, 60))->SetGeData(y->GetCurve(), GeData(false));
  // The key holds a time, 10/30 s, which reaches the calculator as 10 frames. Before frame 20 the
  // container's own interval applies; the first key is not carried backwards.
  bakerig::AddDataTrack(tag, JOLT_INTERVAL, {{20, GeData(BaseTime(10, 30))}}, fps);
  ASSERT_TRUE(Run());

  EXPECT_EQ(At(3).positionSeed, 13.0);
  EXPECT_EQ(At(3).focusSeed, 13);
  EXPECT_EQ(At(30).positionSeed, 20.0);
  EXPECT_DOUBLE_EQ(At(5).positionIntensity, 0.5);
  EXPECT_TRUE(At(9).shakeX);
  EXPECT_FALSE(At(10).shakeX);
  EXPECT_FALSE(At(40).shakeX);
  EXPECT_TRUE(At(10).shakeY);
  EXPECT_EQ(At(19).interval, 45.0);  // the rig's 1.5 s
  EXPECT_EQ(At(20).interval, 10.0);
  EXPECT_EQ(At(60).interval, 10.0);
}

// The input camera's curves give its place frame by frame; a switch of the linked camera takes
// the new camera's curves from then on.
TEST_F(Worker, InputCameraLinkKeysTakeEffectAtTheirFrames) {
  struct Case {
    const char* name;
    // Full times rather than frame numbers, since some keys lie before frame 0 or between two
    // frames.
    std::vector<std::pair<BaseTime, Int32>> keys;  // time, camera (0: the rig's input, 1: A, 2: B)
    std::vector<std::pair<Int32, Int32>> expect;   // frame, camera followed
  };
  BaseObject* a = AddCamera("A", Vector(1000.0, 0.0, 0.0));
  BaseObject* b = AddCamera("B", Vector(2000.0, 0.0, 0.0));
  // B climbs 10 units a frame while A has no tracks, so the recorded position tells which camera
  // was followed and whether its curves were read.
  bakerig::AddTrack(b, OBJECT_REL_POSITION, VECTOR_Y, {{0, 0.0}, {60, 600.0}}, 30);
  // The order must match the camera numbers used in the cases.
  BaseObject* cams[] = {input, a, b};
  // In the last case 81/120 s is frame 20.25 and 102/150 s is frame 20.4, so both belong to frame
  // 20 with the key at 20 itself. The latest of the three wins, which makes frame 20 follow camera
  // 0.
  const Case cases[] = {
      {"a switch at frame 50", {{BaseTime(0, 30), 1}, {BaseTime(50, 30), 2}}, {{0, 1}, {49, 1}, {50, 2}, {60, 2}}},
      // Every key at or before a frame counts at that frame, however many there are.
      {"keys before the first frame",
       {{BaseTime(-5, 30), 1}, {BaseTime(-3, 30), 2}, {BaseTime(-2, 30), 0}},
       {{0, 0}, {30, 0}}},
      // The first key counts before its frame as the input camera is set; frame 20 holds three.
      {"keys within one frame",
       {{BaseTime(20, 30), 1}, {BaseTime(81, 120), 2}, {BaseTime(102, 150), 0}},
       {{0, 1}, {19, 1}, {20, 0}, {21, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    while (CTrack* t = tag->FindCTrack(DescID(INPUT_CAMERA))) CTrack::Free(t);
    // Earlier link tracks are freed first, so the worker meets this case's keys alone.
    CTrack* link = CTrack::Alloc(tag, DescID(INPUT_CAMERA));
    tag->InsertTrackSorted(link);
    CCurve* curve = link->GetCurve();
    for (const auto& [time, cam] : c.keys) curve->AddKey(time)->SetGeData(curve, GeData(cams[cam]));
    ASSERT_TRUE(Run());
    for (const auto& [frame, cam] : c.expect) {
      SCOPED_TRACE(frame);
      Vector expected = cams[cam]->GetMg().off;
      // The rig's tracks move the input camera in x and z: at frame 30 it stands at x = 360 and z
      // = -680. Its y has no track and comes from the matrix.
      if (cams[cam] == input) expected.x = 12.0 * frame, expected.z = -800.0 + 4.0 * frame;
      // B's curve is read at the document frame, not counted from the switch: on taking over at
      // frame 50 its y is already 500.
      if (cams[cam] == b) expected.y = 10.0 * frame;
      constexpr Float kCurveRounding = 1e-9;  // linear keys evaluated in seconds
      EXPECT_LT((At(frame).inputPosition - expected).GetLength(), kCurveRounding);
    }
  }
}

TEST_F(Worker, TargetAndFocusLinksFollowTheirKeys) {
  data->SetBool(ENABLE_TARGET, true);
  const GeData none(GeLink{0});  // a link key to nothing
  bakerig::AddDataTrack(tag, TARGET_OBJECT, {{10, none}}, 30);
  // The focus link holds from frame 0 through 29, and the empty key takes effect at frame 30
  // itself.
  bakerig::AddDataTrack(tag, FOCUS_OBJECT, {{0, GeData(focusObject)}, {30, none}}, 30);
  ASSERT_TRUE(Run());
  // An empty target link changes nothing; an empty focus link unlinks the focus object.
  EXPECT_EQ(At(20).target, target);
  EXPECT_EQ(At(29).focusObject, focusObject);
  EXPECT_EQ(At(30).focusObject, nullptr);
  // With the object unlinked the position falls back to zero instead of keeping the last known
  // place.
  EXPECT_EQ(At(30).focusPosition, Vector());
}

// A track the backup emptied animates nothing: the object stays where it is.
TEST_F(Worker, ATrackWithoutKeysLeavesItsObjectWhereItIs) {
  data->SetBool(ENABLE_TARGET, true);
  // One object for each role whose position the worker takes from curves: input camera, target and
  // focus object.
  for (BaseObject* op : {input, target, focusObject}) {
    CTrack* t = CTrack::Alloc(op, BakeTrackId(OBJECT_REL_POSITION, VECTOR_Y));
    op->InsertTrackSorted(t);
    // Creates the curve without adding a key, so the track exists with nothing to evaluate. Taking
    // such a curve's value as the position would lose the object's own y.
    t->GetCurve();
  }
  ASSERT_TRUE(Run());
  // Just y is compared here, because the input camera's x and z tracks do have keys and have moved
  // it by frame 12. The other two objects stand still and are compared whole.
  EXPECT_EQ(At(12).inputPosition.y, input->GetMg().off.y);
  EXPECT_EQ(At(12).targetPosition, target->GetMg().off);
  EXPECT_EQ(At(12).focusPosition, focusObject->GetMg().off);
}

// The jolts fire where a play fires: the list is built from the text in effect while it is
// empty, the placeholder empties it, and a list that holds frames is kept.
TEST_F(Worker, TriggerTextsFireTheJoltsWhereAPlayFiresThem) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<std::pair<Int32, const char*>> keys;
    std::vector<Int32> fired;
  };
  const Case cases[] = {
      {"a word, then 7", "go,7", {}, {7}},
      {"the placeholder in capitals", "NUMBERS SEPERATED BY COMMAS", {}, {}},
      {"empty", "", {}, {}},
      {"only a negative frame", "-3", {}, {}},
      {"keyed texts: the first one met is kept", "12", {{0, "5"}, {10, "20"}}, {5}},
      {"keyed texts after the placeholder", "12", {{0, "Numbers seperated by commas"}, {10, "20"}}, {20}},
      {"keyed: emptied by the placeholder, then built again",
       "12",
       {{0, "5,30"}, {10, "numbers seperated by commas"}, {20, "40"}},
       {5, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    while (CTrack* t = tag->FindCTrack(DescID(JOLT_CUSTOM_TRIGGER))) CTrack::Free(t);
    std::vector<std::pair<Int32, GeData>> keys;
    for (const auto& [frame, text] : c.keys) keys.push_back({frame, GeData(String(text))});
    if (!keys.empty()) bakerig::AddDataTrack(tag, JOLT_CUSTOM_TRIGGER, keys, 30);
    data->SetString(JOLT_CUSTOM_TRIGGER, c.text);
    ASSERT_TRUE(Run());
    std::vector<Int32> fired;
    for (Int32 f = 0; f <= 60; ++f) {
      if (At(f).triggered) fired.push_back(f);
    }
    EXPECT_EQ(fired, c.fired);
    EXPECT_EQ(data->GetString(JOLT_CUSTOM_TRIGGER), String(c.text));  // the copy is the worker's alone
    EXPECT_TRUE(vc->joltTriggers.IsEmpty());                          // and so is its list
  }
}

// The worker's list starts as the tag's and ends there: the tag's own list is as it was, so the
// live play after a bake fires where the play before it did.
TEST_F(Worker, TheTagsTriggerListIsAsItWas) {
  data->SetString(JOLT_CUSTOM_TRIGGER, "33");
  vc->CollectTriggers(data);
  bakerig::AddDataTrack(
      tag, JOLT_CUSTOM_TRIGGER,
      {{0, GeData(String("25"))}, {10, GeData(String("Numbers seperated by commas"))}, {12, GeData(String("50"))}}, 30);
  ASSERT_TRUE(Run());
  EXPECT_FALSE(At(25).triggered);  // the tag's list (33) was kept over the first text, then emptied
  EXPECT_FALSE(At(33).triggered);
  EXPECT_TRUE(At(50).triggered);
  EXPECT_EQ(vc->joltTriggers.GetMarkedCount(), 1);
  EXPECT_TRUE(vc->joltTriggers[33]);
}

// A far trigger frame costs one entry, not a flag for every frame before it.
TEST_F(Worker, AFarTriggerFrameIsKeptSparse) {
  data->SetString(JOLT_CUSTOM_TRIGGER, "7,2000000000");
  ASSERT_TRUE(Run());
  EXPECT_EQ(At(7).markedFrames, 2);
  EXPECT_TRUE(At(7).triggered);
  EXPECT_FALSE(At(8).triggered);
}

// The worker keys only: the document time, the camera and the live container stay as they are.
TEST_F(Worker, KeysWithoutMovingTheCameraOrTheLiveState) {
  // A frame inside the range but at neither end, so a worker that left the time at 0 or 60 would
  // be noticed.
  doc->SetTime(BaseTime(17, 30));
  const steprig::Snapshot before = Take();
  ASSERT_TRUE(Run());
  EXPECT_TRUE(Take() == before);
  EXPECT_EQ(doc->GetTime(), BaseTime(17, 30));
  // 61 keys for frames 0 to 60, both included, which shows that the unchanged state is not due to
  // a run that did nothing.
  EXPECT_EQ(bakerig::LastCurve(camera, BakeTrackId(OBJECT_REL_ROTATION, VECTOR_Z))->GetKeyCount(), 61);
}

TEST_F(Worker, EndsWithFalseAndAClearBarWhenSomethingCannotBeMadeOrRead) {
  host::Host& h = host::Host::Get();
  // Parameter faults are tied to a node's id, so the reads that fail are those of the input
  // camera.
  const UInt64 in = input->GetUniqueId();
  struct Case {
    const char* name;
    std::function<void()> arm;
    // Zero in these cases: each failure comes before the first key, yet after the tracks and their
    // curves were made.
    Int32 keysPerTrack;  // on the tracks made
  };
  const Case cases[] = {
      {"trigger text", [&h] { h.faults.FailContainerRead(JOLT_CUSTOM_TRIGGER); }, 0},
      {"time offset", [&h] { h.faults.FailContainerRead(TIME_OFFSET); }, 0},
      {"a toggle", [&h] { h.faults.FailContainerRead(ENABLE_FOCUS); }, 0},
      {"jolt interval", [&h] { h.faults.FailContainerRead(JOLT_INTERVAL); }, 0},
      {"input focus distance", [&h, in] { h.faults.FailParameterRead(in, CAMERA_FOCUS_DISTANCE); }, 0},
      {"settings", [&h] { h.faults.emptySettings = true; }, 0},
      {"clock curve", [&h] { h.faults.Arm(hostsdk::FaultKind::SPLINE); }, 0},
      {"input focal length", [&h, in] { h.faults.FailParameterRead(in, CAMERA_FOCAL_LENGTH); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    while (CTrack* t = camera->GetFirstCTrack()) CTrack::Free(t);
    // Emptied just before the run, so the count of status clears belongs to this case. The
    // camera's tracks are freed above for the same reason: LastCurve must not find those of an
    // earlier case.
    h.records = host::Records{};
    c.arm();
    EXPECT_FALSE(Run());
    // Disarmed before the checks, so the fault reaches neither them nor the next case.
    h.faults.Reset();
    // Exactly one: the failing path has to clear the bar, and must not do it twice.
    EXPECT_EQ(h.records.statusClears, 1);
    for (const BakeTrackSpec& s : kBakeTracks) {
      CCurve* curve = bakerig::LastCurve(camera, BakeTrackId(s.param, s.component));
      ASSERT_NE(curve, nullptr);
      EXPECT_EQ(curve->GetKeyCount(), c.keysPerTrack);
    }
  }
}

}  // namespace
