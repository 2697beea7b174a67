// The tag's interactive buttons through the host, as a user presses them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "tag/PresetIds.h"
#include "tag_rig.h"

namespace {

using Buttons = TagRig;

// Press goes through the rig's own tag, and each press is measured against a count taken just
// before it. Besides the undo count, the return value must be true for known and unknown IDs
// alike.
TEST_F(Buttons, EveryPressIsOneUndoStepWhateverTheId) {
  // Buttons that change nothing here and IDs that are no button alike.
  for (const Int32 id : {HELP_BUTTON, 999, 0, -6003, RANDOMIZE_SEEDS}) {
    SCOPED_TRACE(id);
    const Int32 before = host::UndoCount(doc);
    EXPECT_TRUE(Press(id));
    EXPECT_EQ(host::UndoCount(doc), before + 1);
  }
  // A command without its record still records the step; no document records nothing.
  const Int32 before = host::UndoCount(doc);
  // Sends the command message directly with a null record, so the handler has to cope without an
  // ID to read and still answer true.
  EXPECT_TRUE(tag->Message(MSG_DESCRIPTION_COMMAND, nullptr));
  EXPECT_EQ(host::UndoCount(doc), before + 1);

  // This tag is allocated but never inserted, so it belongs to no document. Press cannot be used
  // here because it drives the rig's tag.
  BaseTag* loose = BaseTag::Alloc(TAG_PLUGIN_ID);
  ASSERT_NE(loose, nullptr);
  // A copy by value, not a reference: SCALE_CAR would write 1.3 in a document, and the comparison
  // below needs the state from before the press.
  const BaseContainer kept = *loose->GetDataInstance();
  EXPECT_TRUE(host::UserPressButton(loose, DescID(SCALE_CAR)));
  EXPECT_EQ(*loose->GetDataInstance(), kept);
  // The tag was never handed to an object, so the test has to free it itself.
  host::DeleteTag(loose);
}

// Each press is compared against a full copy of the container with one entry replaced, so a stray
// write to any other entry fails the test as well.
TEST_F(Buttons, ScaleButtonsSetOnlyTheOverallScale) {
  const struct {
    Int32 id;
    Float scale;
  } cases[] = {
      {SCALE_COFFEE_CUP, 0.2}, {SCALE_HUMAN, 1.0}, {SCALE_CAR, 1.3}, {SCALE_HOUSE, 5.0}, {SCALE_SKYSCRAPER, 20.0}};
  // 7.0 is none of the table's values, so the first press has to write something to pass.
  data->SetFloat(OVERALL_SCALE, 7.0);
  data->SetFloat(POSITION_SLOW, 0.4);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    BaseContainer expected = *data;
    expected.SetFloat(OVERALL_SCALE, c.scale);
    EXPECT_TRUE(Press(c.id));
    // The type is checked separately because several scales are whole numbers: an integer 5 would
    // also read back as 5.0 through GetFloat.
    EXPECT_EQ(data->GetData(OVERALL_SCALE).GetType(), DA_REAL);
    EXPECT_EQ(data->GetFloat(OVERALL_SCALE), c.scale);  // exactly the table's value
    EXPECT_EQ(*data, expected);
  }
  // The last press set 20.0 for the skyscraper. Undoing that one step must bring back the house's
  // 5.0, not the initial 7.0.
  ASSERT_TRUE(host::Undo(doc));
  EXPECT_EQ(data->GetFloat(OVERALL_SCALE), 5.0);
}

TEST_F(Buttons, RandomizeSeedsStoresAnInt32BelowOneHundredThousand) {
  // Starts from a Float with a fraction, so the press has to change the entry's type as well as
  // its value, and the last undo has to restore both.
  data->SetFloat(SEED, 12345.5);
  // Both seeds are kept for the undo check. They are not compared with each other, since two
  // random draws may be equal.
  Int32 seen[2];
  for (Int32& s : seen) {
    ASSERT_TRUE(Press(RANDOMIZE_SEEDS));
    ASSERT_EQ(data->GetData(SEED).GetType(), DA_LONG);
    s = data->GetInt32(SEED);
    EXPECT_GE(s, 0);
    EXPECT_LT(s, 100000);
  }
  ASSERT_TRUE(host::Undo(doc));
  EXPECT_EQ(data->GetInt32(SEED), seen[0]);
  ASSERT_TRUE(host::Undo(doc));
  // Compares as GeData, because reading through GetInt32 would lose the .5 that the undo has to
  // bring back.
  EXPECT_EQ(data->GetData(SEED), GeData(12345.5));
}

TEST_F(Buttons, CreateTargetTwiceMakesTwoNullsAndLinksTheSecond) {
  ASSERT_TRUE(Press(CREATE_TARGET_OBJECT));
  // A new null is expected at the front of the object list, so GetFirstObject finds the one just
  // made after each press.
  BaseObject* first = doc->GetFirstObject();
  ASSERT_TRUE(Press(CREATE_TARGET_OBJECT));
  BaseObject* second = doc->GetFirstObject();
  ASSERT_NE(first, second);
  for (BaseObject* op : {first, second}) {
    EXPECT_EQ(op->GetType(), Onull);
    EXPECT_EQ(op->GetName(), String("Target Null"));
    // No parent and a zero offset: the null lies at the top level of the document, at the world
    // origin.
    EXPECT_EQ(op->GetUp(), nullptr);
    EXPECT_EQ(op->GetMg().off, Vector());
  }
  EXPECT_EQ(Link(TARGET_OBJECT), second);
  EXPECT_EQ(Link(FOCUS_OBJECT), nullptr);
  // A lower bound for two presses. The test does not fix how often one press stops the threads,
  // only that the total reaches two.
  EXPECT_GE(Seen().stopAllThreads, 2);

  // One undo takes the second null away and gives the link back to the first.
  ASSERT_TRUE(host::Undo(doc));
  EXPECT_EQ(doc->GetFirstObject(), first);
  EXPECT_EQ(Link(TARGET_OBJECT), first);
}

TEST_F(Buttons, CreateFocusObjectLinksAFocusNullOrKeepsTheLinkWhenNoneCanBeMade) {
  ASSERT_TRUE(Press(CREATE_FOCUS_OBJECT));
  BaseObject* made = doc->GetFirstObject();
  EXPECT_EQ(made->GetName(), String("Focus Null"));
  EXPECT_EQ(Link(FOCUS_OBJECT), made);

  // The object count is taken after the successful press, so the failed one below must leave
  // exactly this number.
  const size_t objects = host::CollectObjects(doc).size();
  // With the OBJECT fault armed, the next press cannot get its null. It must still return true and
  // leave the earlier link in place instead of clearing it.
  host::Host::Get().faults.Arm(hostsdk::FaultKind::OBJECT);
  EXPECT_TRUE(Press(CREATE_FOCUS_OBJECT));
  EXPECT_EQ(host::CollectObjects(doc).size(), objects);
  EXPECT_EQ(Link(FOCUS_OBJECT), made);
}

// The focal length moves from the input camera to the rig's camera, while the name and display
// colour of the rig's camera stay. The input camera is renamed as part of the same undo step.
TEST_F(Buttons, InputCameraButtonTakesTheLinkedCameraOver) {
  input->SetName("Camera");
  // 85.0 differs from the rig camera's 36.0, so the value read after the press shows which camera
  // it came from.
  input->SetParameter(DescID(CAMERA_FOCAL_LENGTH), GeData(85.0));
  input->SetParameter(DescID(OBJECT_USE_COLOR), GeData(Int32{2}));
  ASSERT_TRUE(Press(INPUT_CAMERA));
  GeData focal, colour;
  camera->GetParameter(DescID(CAMERA_FOCAL_LENGTH), focal);
  camera->GetParameter(DescID(OBJECT_USE_COLOR), colour);
  EXPECT_EQ(focal.GetFloat(), 85.0);
  EXPECT_EQ(colour.GetInt32(), 0);  // the display colour stays the rig's own
  EXPECT_EQ(camera->GetName(), String("Rig"));
  EXPECT_EQ(input->GetName(), String("VC Input Cam"));

  // One undo gives both cameras back.
  ASSERT_TRUE(host::Undo(doc));
  // Read again into the same variable, which still holds 85.0 from before the undo.
  camera->GetParameter(DescID(CAMERA_FOCAL_LENGTH), focal);
  EXPECT_EQ(focal.GetFloat(), 36.0);
  EXPECT_EQ(input->GetName(), String("Camera"));
}

// Covers three ways to lack a camera pair: no link, a link to a null object, and a tag that itself
// sits on a null object. Each press returns true and leaves the data alone.
TEST_F(Buttons, InputCameraButtonWithoutTwoCamerasChangesNothing) {
  BaseObject* null = Insert(Onull, "Null");
  const struct {
    const char* what;
    BaseList2D* link;
  } cases[] = {{"no input camera", nullptr}, {"input is not a camera", null}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    data->SetLink(INPUT_CAMERA, c.link);
    // Copied after the link is set, so the comparison also proves that an unusable link is kept
    // and not emptied.
    const BaseContainer kept = *data;
    EXPECT_TRUE(Press(INPUT_CAMERA));
    EXPECT_EQ(*data, kept);
    GeData focal;
    camera->GetParameter(DescID(CAMERA_FOCAL_LENGTH), focal);
    EXPECT_EQ(focal.GetFloat(), 36.0);
  }

  // The tag on something other than a camera: nothing either.
  BaseTag* other = BaseTag::Alloc(TAG_PLUGIN_ID);
  // Once inserted, the tag belongs to the null object, so unlike a loose tag it is not freed here.
  null->InsertTag(other);
  other->GetDataInstance()->SetLink(INPUT_CAMERA, input);
  EXPECT_TRUE(host::UserPressButton(other, DescID(INPUT_CAMERA)));
  EXPECT_EQ(other->GetDataInstance()->GetLink(INPUT_CAMERA, doc), input);
}

// A camera cannot be its own input: the press removes the link, and the empty dialog list shows
// that the user is not asked or told anything.
TEST_F(Buttons, InputCameraButtonOnItsOwnCameraEmptiesTheLinkSilently) {
  data->SetLink(INPUT_CAMERA, camera);
  EXPECT_TRUE(Press(INPUT_CAMERA));
  EXPECT_EQ(Link(INPUT_CAMERA), nullptr);
  EXPECT_TRUE(Seen().dialogs.empty());
}

TEST_F(Buttons, InputCameraButtonFailsWhenTheInputsDescriptionCannotBeRead) {
  input->SetName("Camera");
  // Makes the host's description read fail. In contrast to the cases that merely have nothing to
  // do, this press has to report false, and the input camera must not have been renamed by then.
  host::Host::Get().faults.getDescriptionFails = true;
  EXPECT_FALSE(Press(INPUT_CAMERA));
  EXPECT_EQ(input->GetName(), String("Camera"));
}

TEST_F(Buttons, HelpOpensTheConfiguredPage) {
  EXPECT_TRUE(Press(HELP_BUTTON));
  // ASSERT rather than EXPECT, because the next line indexes the list and needs its one entry.
  ASSERT_EQ(Seen().openedHtml.size(), 1u);
  EXPECT_EQ(Seen().openedHtml[0], String(VC_HELP_ADDRESS));
}

// A tag that counts the update messages (7) it is sent.
class UpdateSpyTag : public VorbinCamClass {
 public:
  static NodeData* Alloc() { return NewObjClear<UpdateSpyTag>(); }
  Bool Message(GeListNode* node, Int32 type, void* msgData) override {
    // Counts first and then forwards, so the tag still behaves as the real one while it is being
    // watched.
    if (type == MSG_UPDATE) ++updates;
    return VorbinCamClass::Message(node, type, msgData);
  }
  Int32 updates = 0;
};
constexpr Int32 kUpdateSpyTag = 1000779;

// The zeroed values reach the host's other threads and the attribute manager: each Zero button
// stops the threads first and tells the tag it changed.
TEST_F(Buttons, ZeroButtonsStopTheThreadsAndSendTheUpdate) {
  // The spy is registered as a plugin of its own, with the same description name, so that the host
  // creates UpdateSpyTag instances through Alloc.
  ASSERT_TRUE(RegisterTagPlugin(kUpdateSpyTag, "Update spy", TAG_VISIBLE | TAG_EXPRESSION, &UpdateSpyTag::Alloc,
                                "VorbinCam", nullptr, 0));
  BaseTag* spyTag = BaseTag::Alloc(kUpdateSpyTag);
  ASSERT_NE(spyTag, nullptr);
  // The tag needs an object in the document before its buttons can act as they do for a user.
  camera->InsertTag(spyTag);
  auto* spy = spyTag->GetNodeData<UpdateSpyTag>();
  for (const Int32 id : {ZERO_POS, ZERO_ROT, ZERO_INITIALS}) {
    SCOPED_TRACE(id);
    // Both counters are read anew before each press, since inserting the tag and the earlier
    // buttons may already have raised them. Exactly one more of each is then required.
    const Int32 updates = spy->updates;
    const Int32 stops = Seen().stopAllThreads;
    ASSERT_TRUE(host::UserPressButton(spyTag, DescID(id)));
    EXPECT_EQ(spy->updates, updates + 1);
    EXPECT_EQ(Seen().stopAllThreads, stops + 1);
  }
}

// For each case, twelve values are set to 0.5 and the press must turn just the listed ones into
// 0.0. One undo must then restore the whole container, including the preset menu.
TEST_F(Buttons, ZeroButtonsZeroTheirRowAndShowCustom) {
  BaseObject* target = Insert(Onull, "Target");
  const Int32 all[] = {POSITION_SLOW,      POSITION_MEDIUM,       POSITION_FAST,      ROTATION_SLOW,
                       ROTATION_MEDIUM,    ROTATION_FAST,         TARGET_SMOOTH,      OVERSHOOT_TARGET,
                       INITIAL_ROT_SMOOTH, INITIAL_ROT_OVERSHOOT, INITIAL_POS_SMOOTH, INITIAL_POS_OVERSHOOT};
  const struct {
    const char* what;
    Int32 id;
    // Decides which rotation pair Zero Initials clears: TARGET_SMOOTH and OVERSHOOT_TARGET with a
    // target linked, INITIAL_ROT_SMOOTH and INITIAL_ROT_OVERSHOOT without one. The position pair
    // is cleared either way.
    Bool withTarget;
    std::vector<Int32> zeroed;
  } cases[] = {
      {"Zero Pos", ZERO_POS, false, {POSITION_SLOW, POSITION_MEDIUM, POSITION_FAST}},
      {"Zero Rot", ZERO_ROT, false, {ROTATION_SLOW, ROTATION_MEDIUM, ROTATION_FAST}},
      {"Zero Initials, no target",
       ZERO_INITIALS,
       false,
       {INITIAL_ROT_SMOOTH, INITIAL_ROT_OVERSHOOT, INITIAL_POS_SMOOTH, INITIAL_POS_OVERSHOOT}},
      {"Zero Initials, target",
       ZERO_INITIALS,
       true,
       {TARGET_SMOOTH, OVERSHOOT_TARGET, INITIAL_POS_SMOOTH, INITIAL_POS_OVERSHOOT}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const Int32 id : all) data->SetFloat(id, 0.5);
    data->SetInt32(PRESET, 2);
    data->SetLink(TARGET_OBJECT, c.withTarget ? target : nullptr);
    const BaseContainer before = *data;

    EXPECT_TRUE(Press(c.id));
    for (const Int32 id : all) {
      const Bool zeroed = std::find(c.zeroed.begin(), c.zeroed.end(), id) != c.zeroed.end();
      EXPECT_EQ(data->GetData(id), GeData(zeroed ? 0.0 : 0.5)) << id;
    }
    EXPECT_EQ(data->GetData(PRESET), GeData(Int32{PRESET_CUSTOM}));

    ASSERT_TRUE(host::Undo(doc));
    EXPECT_EQ(*data, before);
  }
}

// A pool preset: a few motion values, each marked, and a trigger text.
BaseContainer PoolPreset(Float positionSlow, const char* triggers) {
  BaseContainer bc;
  bc.SetFloat(POSITION_SLOW, positionSlow);
  // The mark of an entry is a Bool stored under the negated ID.
  bc.SetBool(-POSITION_SLOW, true);
  bc.SetString(JOLT_CUSTOM_TRIGGER, triggers);
  bc.SetBool(-JOLT_CUSTOM_TRIGGER, true);
  // Values of the five that never travel: the press must not take them.
  bc.SetFloat(OVERALL_SCALE, 99.0);
  bc.SetBool(-OVERALL_SCALE, true);
  bc.SetString(PRESET_PATH, "/elsewhere");
  bc.SetBool(-PRESET_PATH, true);
  return bc;
}

// Adds a small preset pool to the rig. POSITION_SLOW serves as the name of a preset, so the values
// given to one pool should differ from each other.
class Lucky : public TagRig {
 protected:
  void FillPool(std::initializer_list<Float> values) {
    vc->luckyPool.Reset();
    Int32 n = 0;
    // The first preset gets trigger text "3" and the others "7". A failed ASSERT here leaves this
    // helper but not the calling test.
    for (const Float v : values) ASSERT_TRUE(vc->luckyPool.Append(PoolPreset(v, n++ == 0 ? "3" : "7")));
  }
  std::vector<Float> PoolOrder() const {
    std::vector<Float> out;
    for (const BaseContainer& bc : vc->luckyPool) out.push_back(bc.GetFloat(POSITION_SLOW));
    return out;
  }
};

TEST_F(Lucky, WalksThePoolThenReshufflesIt) {
  FillPool({0.1, 0.2, 0.3});
  BaseObject* target = Insert(Onull, "Target");
  data->SetLink(TARGET_OBJECT, target);
  data->SetLink(FOCUS_OBJECT, target);
  data->SetFloat(OVERALL_SCALE, 1.3);
  data->SetString(PRESET_PATH, "/mine");
  data->SetFloat(ROTATION_FAST, 0.4);  // not in the pool presets: reset to 0.0
  data->SetFloat(POSITION_FAST, 0.4);  // not in them and without reset value: kept
  data->SetInt32(CATEGORY, 0);
  data->SetInt32(PRESET, 1);

  // The saved index starts at 0 and is advanced before use, giving 1 and 2. The third press runs
  // past the last of three presets, reshuffles and starts at 0.
  const Int32 expected[] = {1, 2, 0};
  for (Int32 press = 0; press < 3; ++press) {
    SCOPED_TRACE(press);
    const std::vector<Float> order = PoolOrder();
    ASSERT_TRUE(Press(FEELING_LUCKY));
    EXPECT_EQ(data->GetInt32(LUCKY_INDEX), expected[press]);
    // Reads the pool after the press, so on the third press the applied preset is compared with
    // the new order.
    EXPECT_EQ(data->GetFloat(POSITION_SLOW), vc->luckyPool[expected[press]].GetFloat(POSITION_SLOW));
    if (press < 2) {
      EXPECT_EQ(PoolOrder(), order);
    }
  }
  // After the reshuffle the pool holds each preset once.
  std::vector<Float> order = PoolOrder();
  // The shuffled order is random, so it is sorted before the comparison.
  std::sort(order.begin(), order.end());
  EXPECT_EQ(order, (std::vector<Float>{0.1, 0.2, 0.3}));

  EXPECT_EQ(data->GetFloat(ROTATION_FAST), 0.0);
  EXPECT_EQ(data->GetFloat(POSITION_FAST), 0.4);
  EXPECT_EQ(Link(TARGET_OBJECT), target);
  EXPECT_EQ(Link(FOCUS_OBJECT), target);
  EXPECT_EQ(Link(INPUT_CAMERA), input);
  // The pool presets carry a marked 99.0 and "/elsewhere"; the user's 1.3 and "/mine" have to
  // survive three presses.
  EXPECT_EQ(data->GetFloat(OVERALL_SCALE), 1.3);
  EXPECT_EQ(data->GetString(PRESET_PATH), String("/mine"));
  EXPECT_EQ(data->GetData(CATEGORY), GeData(Int32{CATEGORY_USER}));
  EXPECT_EQ(data->GetData(PRESET), GeData(Int32{PRESET_CUSTOM}));
  EXPECT_EQ(data->GetData(SEED).GetType(), DA_LONG);
  EXPECT_LT(data->GetInt32(SEED), 100000);
}

TEST_F(Lucky, AValueTheTagCannotTakeCountsAsNotCarried) {
  FillPool({0.1});
  // Edits the preset in place. The reference stays usable because nothing is appended to the pool
  // afterwards.
  BaseContainer& bad = vc->luckyPool[0];
  bad.SetFloat(ROTATION_FAST, std::nan(""));
  bad.SetBool(-ROTATION_FAST, true);
  bad.SetString(SHAKE_SPEED, "fast");
  bad.SetBool(-SHAKE_SPEED, true);
  data->SetFloat(ROTATION_FAST, 0.4);
  data->SetFloat(SHAKE_SPEED, 3.0);
  // With one preset in the pool, -1 leads to index 0 and so to the edited preset.
  data->SetInt32(LUCKY_INDEX, -1);
  ASSERT_TRUE(Press(FEELING_LUCKY));
  EXPECT_EQ(data->GetFloat(ROTATION_FAST), 0.0);  // reset, not NaN
  EXPECT_EQ(data->GetData(SHAKE_SPEED), GeData(1.0));
}

// As every preset application: a number beyond its limits is clamped into them, and one far past
// an open end of its slider counts as not carried.
TEST_F(Lucky, AValueOutsideItsLimitsIsClamped) {
  FillPool({0.1});
  BaseContainer& wild = vc->luckyPool[0];
  wild.SetFloat(INITIAL_POS_SMOOTH, 7.0);
  wild.SetBool(-INITIAL_POS_SMOOTH, true);
  // This far out the value is dropped instead of clamped. POSITION_MEDIUM then keeps the tag's own
  // 0.4, whereas the 7.0 above comes down to the limit 1.0.
  wild.SetFloat(POSITION_MEDIUM, 1e308);
  wild.SetBool(-POSITION_MEDIUM, true);
  data->SetFloat(POSITION_MEDIUM, 0.4);
  data->SetInt32(LUCKY_INDEX, -1);
  ASSERT_TRUE(Press(FEELING_LUCKY));
  EXPECT_EQ(data->GetFloat(INITIAL_POS_SMOOTH), 1.0);
  EXPECT_EQ(data->GetFloat(POSITION_MEDIUM), 0.4);
}

TEST_F(Lucky, JoltsFollowTheAppliedPresetsTriggers) {
  FillPool({0.1, 0.2});
  // Fills joltTriggers from the text before the press, so the check below passes only if the press
  // collects the triggers again.
  vc->CollectTriggers(data);
  ASSERT_TRUE(Press(FEELING_LUCKY));
  const Int32 frame = data->GetString(JOLT_CUSTOM_TRIGGER) == String("3") ? 3 : 7;
  EXPECT_TRUE(vc->joltTriggers[frame]);
}

TEST_F(Lucky, OneUndoGivesEveryValueBack) {
  FillPool({0.1, 0.2, 0.3});
  data->SetFloat(POSITION_SLOW, 0.9);
  data->SetInt32(SEED, 5);
  const BaseContainer before = *data;
  ASSERT_TRUE(Press(FEELING_LUCKY));
  // Makes sure the press changed something; otherwise the undo check would prove nothing.
  ASSERT_NE(*data, before);
  ASSERT_TRUE(host::Undo(doc));
  EXPECT_EQ(*data, before);
}

TEST_F(Lucky, AnIndexOutsideThePoolStartsANewRound) {
  // Valid indices here are 0 to 2. The cases lie below, just past the end, at the largest Int32,
  // where adding one would overflow, and at a NaN that has no integer value.
  for (const GeData& saved : {GeData(Int32{-7}), GeData(Int32{3}), GeData(Int32{INT32_MAX}), GeData(std::nan(""))}) {
    FillPool({0.1, 0.2, 0.3});
    data->SetData(LUCKY_INDEX, saved);
    ASSERT_TRUE(Press(FEELING_LUCKY));
    EXPECT_EQ(data->GetInt32(LUCKY_INDEX), 0);
    EXPECT_EQ(data->GetFloat(POSITION_SLOW), vc->luckyPool[0].GetFloat(POSITION_SLOW));
  }
}

TEST_F(Lucky, AnEmptyPoolDoesNothingAndAnEmptyPresetKeepsItsSlot) {
  vc->luckyPool.Reset();
  data->SetInt32(PRESET, 1);
  ASSERT_TRUE(Press(FEELING_LUCKY));
  EXPECT_EQ(data->GetInt32(PRESET), 1);
  EXPECT_EQ(data->GetInt32(LUCKY_INDEX), 0);

  // An empty container is a preset like any other: every reshuffle keeps all three.
  for (Int32 round = 0; round < 20; ++round) {
    FillPool({0.1, 0.2});
    ASSERT_TRUE(vc->luckyPool.Append(BaseContainer()));
    // Index 2 is the last of the three presets, so each press forces a reshuffle. Twenty rounds
    // give the random order many chances to lose or double one.
    data->SetInt32(LUCKY_INDEX, 2);
    ASSERT_TRUE(Press(FEELING_LUCKY));
    Int32 empty = 0;
    for (const BaseContainer& bc : vc->luckyPool) empty += bc.GetCount() == 0 ? 1 : 0;
    std::vector<Float> order = PoolOrder();
    std::sort(order.begin(), order.end());
    // The empty container has no POSITION_SLOW and therefore reads as 0.0. The separate count
    // shows that it is still truly empty.
    EXPECT_EQ(order, (std::vector<Float>{0.0, 0.1, 0.2}));
    EXPECT_EQ(empty, 1);
  }
}

TEST_F(Lucky, AValueThatCannotBeReadEndsThePressWhereItIs) {
  FillPool({0.1, 0.2, 0.3});
  data->SetFloat(POSITION_SLOW, 0.9);
  data->SetFloat(ROTATION_FAST, 0.4);
  data->SetInt32(PRESET, 1);
  data->SetInt32(LUCKY_INDEX, 0);
  // Index 0 makes the preset at 1 the next one. Reading its trigger text fails, which stops the
  // press partway, yet the press still returns true.
  host::Host::Get().faults.FailContainerRead(JOLT_CUSTOM_TRIGGER);
  ASSERT_TRUE(Press(FEELING_LUCKY));
  // What came before the failed read is applied; the menus, index and seed are not touched.
  EXPECT_EQ(data->GetFloat(POSITION_SLOW), vc->luckyPool[1].GetFloat(POSITION_SLOW));
  EXPECT_EQ(data->GetFloat(ROTATION_FAST), 0.0);
  EXPECT_EQ(data->GetInt32(PRESET), 1);
  EXPECT_EQ(data->GetInt32(LUCKY_INDEX), 0);
}

}  // namespace
