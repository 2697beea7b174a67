// The tag's interactive buttons through the host, as a user presses them.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tag_rig.h"

namespace {

using Buttons = TagRig;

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
  EXPECT_TRUE(tag->Message(MSG_DESCRIPTION_COMMAND, nullptr));
  EXPECT_EQ(host::UndoCount(doc), before + 1);

  BaseTag* loose = BaseTag::Alloc(TAG_PLUGIN_ID);
  ASSERT_NE(loose, nullptr);
  const BaseContainer kept = *loose->GetDataInstance();
  EXPECT_TRUE(host::UserPressButton(loose, DescID(SCALE_CAR)));
  EXPECT_EQ(*loose->GetDataInstance(), kept);
  host::DeleteTag(loose);
}

TEST_F(Buttons, ScaleButtonsSetOnlyTheOverallScale) {
  const struct {
    Int32 id;
    Float scale;
  } cases[] = {{SCALE_COFFEE_CUP, 0.2}, {SCALE_HUMAN, 1.0}, {SCALE_CAR, 1.3}, {SCALE_HOUSE, 5.0},
               {SCALE_SKYSCRAPER, 20.0}};
  data->SetFloat(OVERALL_SCALE, 7.0);
  data->SetFloat(POSITION_SLOW, 0.4);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    BaseContainer expected = *data;
    expected.SetFloat(OVERALL_SCALE, c.scale);
    EXPECT_TRUE(Press(c.id));
    EXPECT_EQ(data->GetData(OVERALL_SCALE).GetType(), DA_REAL);
    EXPECT_EQ(data->GetFloat(OVERALL_SCALE), c.scale);  // exactly the table's value
    EXPECT_EQ(*data, expected);
  }
  ASSERT_TRUE(host::Undo(doc));
  EXPECT_EQ(data->GetFloat(OVERALL_SCALE), 5.0);
}

TEST_F(Buttons, RandomizeSeedsStoresAnInt32BelowOneHundredThousand) {
  data->SetFloat(SEED, 12345.5);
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
  EXPECT_EQ(data->GetData(SEED), GeData(12345.5));
}

TEST_F(Buttons, CreateTargetTwiceMakesTwoNullsAndLinksTheSecond) {
  ASSERT_TRUE(Press(CREATE_TARGET_OBJECT));
  BaseObject* first = doc->GetFirstObject();
  ASSERT_TRUE(Press(CREATE_TARGET_OBJECT));
  BaseObject* second = doc->GetFirstObject();
  ASSERT_NE(first, second);
  for (BaseObject* op : {first, second}) {
    EXPECT_EQ(op->GetType(), Onull);
    EXPECT_EQ(op->GetName(), String("Target Null"));
    EXPECT_EQ(op->GetUp(), nullptr);
    EXPECT_EQ(op->GetMg().off, Vector());
  }
  EXPECT_EQ(Link(TARGET_OBJECT), second);
  EXPECT_EQ(Link(FOCUS_OBJECT), nullptr);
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

  const size_t objects = host::CollectObjects(doc).size();
  host::Host::Get().faults.Arm(hostsdk::FaultKind::OBJECT);
  EXPECT_TRUE(Press(CREATE_FOCUS_OBJECT));
  EXPECT_EQ(host::CollectObjects(doc).size(), objects);
  EXPECT_EQ(Link(FOCUS_OBJECT), made);
}

TEST_F(Buttons, InputCameraButtonTakesTheLinkedCameraOver) {
  input->SetName("Camera");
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
  camera->GetParameter(DescID(CAMERA_FOCAL_LENGTH), focal);
  EXPECT_EQ(focal.GetFloat(), 36.0);
  EXPECT_EQ(input->GetName(), String("Camera"));
}

TEST_F(Buttons, InputCameraButtonWithoutTwoCamerasChangesNothing) {
  BaseObject* null = Insert(Onull, "Null");
  const struct {
    const char* what;
    BaseList2D* link;
  } cases[] = {{"no input camera", nullptr}, {"input is not a camera", null}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    data->SetLink(INPUT_CAMERA, c.link);
    const BaseContainer kept = *data;
    EXPECT_TRUE(Press(INPUT_CAMERA));
    EXPECT_EQ(*data, kept);
    GeData focal;
    camera->GetParameter(DescID(CAMERA_FOCAL_LENGTH), focal);
    EXPECT_EQ(focal.GetFloat(), 36.0);
  }

  // The tag on something other than a camera: nothing either.
  BaseTag* other = BaseTag::Alloc(TAG_PLUGIN_ID);
  null->InsertTag(other);
  other->GetDataInstance()->SetLink(INPUT_CAMERA, input);
  EXPECT_TRUE(host::UserPressButton(other, DescID(INPUT_CAMERA)));
  EXPECT_EQ(other->GetDataInstance()->GetLink(INPUT_CAMERA, doc), input);
}

TEST_F(Buttons, InputCameraButtonOnItsOwnCameraEmptiesTheLinkSilently) {
  data->SetLink(INPUT_CAMERA, camera);
  EXPECT_TRUE(Press(INPUT_CAMERA));
  EXPECT_EQ(Link(INPUT_CAMERA), nullptr);
  EXPECT_TRUE(Seen().dialogs.empty());
}

TEST_F(Buttons, InputCameraButtonFailsWhenTheInputsDescriptionCannotBeRead) {
  input->SetName("Camera");
  host::Host::Get().faults.getDescriptionFails = true;
  EXPECT_FALSE(Press(INPUT_CAMERA));
  EXPECT_EQ(input->GetName(), String("Camera"));
}

TEST_F(Buttons, HelpOpensTheConfiguredPage) {
  EXPECT_TRUE(Press(HELP_BUTTON));
  ASSERT_EQ(Seen().openedHtml.size(), 1u);
  EXPECT_EQ(Seen().openedHtml[0], String(VC_HELP_ADDRESS));
}

TEST_F(Buttons, ZeroButtonsZeroTheirRowAndShowCustom) {
  BaseObject* target = Insert(Onull, "Target");
  const Int32 all[] = {POSITION_SLOW,      POSITION_MEDIUM,      POSITION_FAST,        ROTATION_SLOW,
                       ROTATION_MEDIUM,    ROTATION_FAST,        TARGET_SMOOTH,        OVERSHOOT_TARGET,
                       INITIAL_ROT_SMOOTH, INITIAL_ROT_OVERSHOOT, INITIAL_POS_SMOOTH, INITIAL_POS_OVERSHOOT};
  const struct {
    const char* what;
    Int32 id;
    Bool withTarget;
    std::vector<Int32> zeroed;
  } cases[] = {
      {"Zero Pos", ZERO_POS, false, {POSITION_SLOW, POSITION_MEDIUM, POSITION_FAST}},
      {"Zero Rot", ZERO_ROT, false, {ROTATION_SLOW, ROTATION_MEDIUM, ROTATION_FAST}},
      {"Zero Initials, no target", ZERO_INITIALS, false,
       {INITIAL_ROT_SMOOTH, INITIAL_ROT_OVERSHOOT, INITIAL_POS_SMOOTH, INITIAL_POS_OVERSHOOT}},
      {"Zero Initials, target", ZERO_INITIALS, true,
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

}  // namespace
