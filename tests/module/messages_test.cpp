// The tag's message handling through the host: drops, icons, double-click, document
// information and parameter edits.
#include <gtest/gtest.h>

#include <filesystem>

#include "tag/PresetFiles.h"
#include "tag/PresetIds.h"
#include "tag_rig.h"

namespace {

using Messages = TagRig;

// Reads through the object's GetParameter, not its container, so the tests compare the value the
// host reports.
GeData Param(BaseObject* op, Int32 id) {
  GeData v;
  op->GetParameter(DescID(id), v);
  return v;
}

// Shift links the focus and no Shift links the target. Ctrl only matters together with Shift,
// where it adds the target to the focus, so Ctrl alone gives the same result as no qualifier.
TEST_F(Messages, DroppedObjectsLinkByQualifierOnceTheButtonIsReleased) {
  BaseObject* null = Insert(Onull, "Null");
  const struct {
    const char* what;
    Int32 qualifiers;
    Bool target, focus;
  } cases[] = {
      {"no qualifier", 0, true, false},
      {"Ctrl alone", QCTRL, true, false},
      {"Shift", QSHIFT, false, true},
      {"Shift and Ctrl", QSHIFT | QCTRL, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both links are cleared for each row, otherwise a link left by the row before would pass for
    // one made by this drop.
    data->SetLink(TARGET_OBJECT, nullptr);
    data->SetLink(FOCUS_OBJECT, nullptr);
    Script().qualifiers = c.qualifiers;

    // While the button is held the drop is accepted and nothing is linked yet.
    AtomArray atoms;
    atoms.Append(null);
    // The message is built by hand so the drag can be observed while the button is still down. It
    // only points at the local array, which has to outlive the Message call.
    DragAndDrop held;
    held.type = DRAGTYPE_ATOMARRAY;
    held.data = &atoms;
    Script().mouseDown = true;
    EXPECT_TRUE(tag->Message(MSG_DRAGANDDROP, &held));
    EXPECT_EQ(held.flags & DRAG_ACCEPT, DRAG_ACCEPT);
    EXPECT_EQ(Link(TARGET_OBJECT), nullptr);
    EXPECT_EQ(Link(FOCUS_OBJECT), nullptr);
    Script().mouseDown = false;

    const host::DropResult r = host::UserDropObjects(tag, {null});
    EXPECT_EQ(r.flagsReleased & DRAG_ACCEPT, DRAG_ACCEPT);
    // Here null is the scene object inserted above, while nullptr means that no link was made.
    EXPECT_EQ(Link(TARGET_OBJECT), c.target ? null : nullptr);
    EXPECT_EQ(Link(FOCUS_OBJECT), c.focus ? null : nullptr);
  }
}

TEST_F(Messages, DropsThatAreRefusedOrCannotReadTheInputChangeNothing) {
  BaseObject* null = Insert(Onull, "Null");
  // A copy of the whole container, so that a change to any value shows at the end, not just one to
  // the two links.
  const BaseContainer kept = *data;

  // The tag's own camera, and two objects at once: not even accepted.
  EXPECT_EQ(host::UserDropObjects(tag, {camera}).flagsReleased, 0);
  EXPECT_EQ(host::UserDropObjects(tag, {null, input}).flagsReleased, 0);
  // An input query that fails: accepted, but no link is made.
  host::Host::Get().faults.inputStateFails = true;
  // An exact comparison: acceptance is reported even though the failed query prevents the link.
  EXPECT_EQ(host::UserDropObjects(tag, {null}).flagsReleased, DRAG_ACCEPT);
  EXPECT_EQ(*data, kept);
}

// The tag takes over the dropped camera: its focal length of 24 goes to the rig camera, the rig
// camera is named "Rig" and the dropped one "VC Input Cam".
TEST_F(Messages, DroppedCameraBecomesTheInputAndOneUndoGivesBothCamerasBack) {
  BaseObject* other = Insert(Ocamera, "Camera");
  other->SetParameter(DescID(CAMERA_FOCAL_LENGTH), GeData(24.0));
  // Counted beforehand because only the difference matters: link, copied parameters and both names
  // must add exactly one undo step.
  const Int32 undos = host::UndoCount(doc);
  const host::DropResult r = host::UserDropObjects(tag, {other});
  EXPECT_EQ(r.flagsReleased, DRAG_ACCEPT);
  EXPECT_EQ(Link(INPUT_CAMERA), other);
  EXPECT_EQ(Param(camera, CAMERA_FOCAL_LENGTH).GetFloat(), 24.0);
  EXPECT_EQ(camera->GetName(), String("Rig"));
  EXPECT_EQ(other->GetName(), String("VC Input Cam"));
  EXPECT_EQ(host::UndoCount(doc), undos + 1);

  // One undo must revert the link, the focal length (24 back to 36) and the dropped camera's name
  // together.
  ASSERT_TRUE(host::Undo(doc));
  EXPECT_EQ(Link(INPUT_CAMERA), input);
  EXPECT_EQ(Param(camera, CAMERA_FOCAL_LENGTH).GetFloat(), 36.0);
  EXPECT_EQ(other->GetName(), String("Camera"));
}

// With a Null as the tag's owner there is no rig camera to take settings over, so only the link is
// made and neither copying nor renaming follows.
TEST_F(Messages, DroppedCameraOnATagOffACameraIsOnlyLinked) {
  BaseObject* null = Insert(Onull, "Holder");
  BaseTag* other = BaseTag::Alloc(TAG_PLUGIN_ID);
  null->InsertTag(other);
  // A name other than "VC Input Cam", so that a rename by the tag would be noticed.
  input->SetName("Camera");
  host::UserDropObjects(other, {input});
  EXPECT_EQ(other->GetDataInstance()->GetLink(INPUT_CAMERA, doc), input);
  EXPECT_EQ(input->GetName(), String("Camera"));
}

// Message returns false when the takeover fails, but the link already made is not rolled back.
TEST_F(Messages, DroppedCameraWhoseDescriptionCannotBeReadFails) {
  BaseObject* other = Insert(Ocamera, "Other");
  host::Host::Get().faults.getDescriptionFails = true;
  AtomArray atoms;
  atoms.Append(other);
  DragAndDrop drop;
  drop.type = DRAGTYPE_ATOMARRAY;
  drop.data = &atoms;
  EXPECT_FALSE(tag->Message(MSG_DRAGANDDROP, &drop));
  EXPECT_EQ(Link(INPUT_CAMERA), other);  // the link is made before the takeover
}

// A missing input camera outranks the baked flag: the baked icon needs both the flag and a linked
// camera.
TEST_F(Messages, IconFollowsTheBakedFlagAndTheInputCamera) {
  const struct {
    const char* what;
    Bool baked, linked;
    Int32 icon;
  } cases[] = {
      {"plain", false, true, ICON_ID},
      {"baked", true, true, ICON_BAKED_ID},
      {"baked, input removed", true, false, ICON_EMPTY_ID},
      {"no input", false, false, ICON_EMPTY_ID},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    data->SetBool(BAKED, c.baked);
    data->SetLink(INPUT_CAMERA, c.linked ? input : nullptr);
    EXPECT_EQ(host::UserRequestIcon(tag), c.icon);
  }

  // A deleted input camera counts as none.
  data->SetBool(BAKED, true);
  data->SetLink(INPUT_CAMERA, input);
  // BAKED stays true here, so the empty icon can only come from the link no longer yielding a
  // camera.
  ASSERT_TRUE(host::UserDeleteObject(input));
  EXPECT_EQ(host::UserRequestIcon(tag), ICON_EMPTY_ID);
}

TEST_F(Messages, IconFileThatDoesNotLoadLeavesTheHostsIcon) {
  std::filesystem::remove(moduleFolder / "res" / "Vorbin_Cam_Icon.png");
  EXPECT_EQ(host::UserRequestIcon(tag), 0);
  data->SetLink(INPUT_CAMERA, nullptr);
  // The failure is confined to the one missing image; the icon for a missing input still loads.
  EXPECT_EQ(host::UserRequestIcon(tag), ICON_EMPTY_ID);
}

// The view starts on neither camera, so the first double-click goes to the input and later ones
// alternate. Selection follows the view, and on the way back to the rig the tag is selected as
// well.
TEST_F(Messages, DoubleClickSwitchesTheViewBetweenInputAndRig) {
  BaseDraw* view = doc->GetActiveBaseDraw();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(host::UserDoubleClick(tag));
  EXPECT_EQ(view->GetSceneCamera(doc), input);
  EXPECT_EQ(doc->GetActiveObject(), input);

  EXPECT_TRUE(host::UserDoubleClick(tag));
  EXPECT_EQ(view->GetSceneCamera(doc), camera);
  EXPECT_EQ(doc->GetActiveObject(), camera);
  EXPECT_EQ(doc->GetActiveTag(), tag);

  EXPECT_TRUE(host::UserDoubleClick(tag));
  EXPECT_EQ(view->GetSceneCamera(doc), input);
}

TEST_F(Messages, DoubleClickWithoutViewOrInputDoesNothing) {
  data->SetLink(INPUT_CAMERA, nullptr);
  EXPECT_TRUE(host::UserDoubleClick(tag));
  EXPECT_EQ(doc->GetActiveBaseDraw()->GetSceneCamera(doc), nullptr);
  EXPECT_EQ(doc->GetActiveObject(), nullptr);

  data->SetLink(INPUT_CAMERA, input);
  // With no active view the selection must stay untouched too, although an input camera is linked
  // again.
  host::SetActiveView(doc, false);
  EXPECT_TRUE(host::UserDoubleClick(tag));
  EXPECT_EQ(doc->GetActiveObject(), nullptr);
}

TEST_F(Messages, OnlyTheLoadKindOfDocumentInformationAsksForARecheck) {
  const BaseContainer kept = *data;
  EXPECT_TRUE(host::UserDocumentInfo(tag, 1002));
  EXPECT_EQ(*data, kept);
  EXPECT_TRUE(host::UserDocumentInfo(tag, MSG_DOCUMENTINFO_TYPE_LOAD));
  EXPECT_TRUE(data->GetBool(PRESET_RECHECK));
}

// The list is indexed by the numbers in the text: "5, 9" sets entries 5 and 9 and leaves 6, which
// lies between them, unset.
TEST_F(Messages, EditedTriggerTextRebuildsTheTriggerList) {
  ASSERT_TRUE(host::UserSetParameter(tag, DescID(JOLT_CUSTOM_TRIGGER), GeData(String("5, 9"))));
  EXPECT_TRUE(vc->joltTriggers[5]);
  EXPECT_TRUE(vc->joltTriggers[9]);
  EXPECT_FALSE(vc->joltTriggers[6]);
}

// A null node and an unknown message are answered with true; only a tag whose container cannot be
// obtained answers false.
TEST_F(Messages, GuardsAnswerTheHost) {
  EXPECT_TRUE(vc->Message(nullptr, MSG_EDIT, nullptr));
  EXPECT_TRUE(tag->Message(12345, nullptr));
  host::Host::Get().faults.FailDataInstance(tag->GetUniqueId());
  EXPECT_FALSE(tag->Message(MSG_EDIT, nullptr));
}

// A user folder with one applied preset, for the edits that may depart from it.
class PresetEdits : public TagRig {
 protected:
  // The order matters: the folder setting and the preset file must exist before AlphabetizePresets
  // lists the category, and PRESET must select entry 0 before the preset is applied as that index.
  void SetUp() override {
    TagRig::SetUp();
    const std::filesystem::path user = scratch_ / "user";
    std::filesystem::create_directories(user);
    const Filename folder(user.string().c_str());
    BaseContainer world;
    world.SetFilename(USER_PRESET_FOLDER, folder);
    SetWorldPluginData(TAG_PLUGIN_ID, world);
    BaseContainer preset;
    preset.SetString(PRESET_NAME, "Calm");
    preset.SetFloat(POSITION_SLOW, 0.5);
    // The negated id marks a parameter as part of the preset. Parameters without such a mark are
    // the "unmarked" ones in the tests below.
    preset.SetBool(-POSITION_SLOW, true);
    preset.SetInt32(SEED, 77);
    preset.SetBool(-SEED, true);
    preset.SetFloat(INITIAL_POS_SMOOTH, 7.0);  // beyond its maximum of 100 %: applied as 1.0
    preset.SetBool(-INITIAL_POS_SMOOTH, true);
    ASSERT_TRUE(WritePresetFile(folder + "00_Calm", preset));
    data->SetInt32(CATEGORY, CATEGORY_USER);
    vc->AlphabetizePresets(Filename(), data);
    data->SetInt32(PRESET, 0);
    vc->SetPresetIndexFieldAndPresets(data, preset);
    ASSERT_EQ(data->GetInt32(APPLIED_PRESET_INDEX), 0);
  }
  // Goes through the host like a user's edit, so the tag reacts to it; the tests write to data
  // directly when they only want to prepare a state.
  Bool Edit(Int32 id, const GeData& v) { return host::UserSetParameter(tag, DescID(id), v); }
};

// A marked parameter is compared with the value as applied: 7.0 was limited to 1.0, so editing it
// to 1.0 is no departure. An unmarked one is compared with its reset value, if it has one:
// ROTATION_FAST at 0.0 stays, at 0.1 departs.
TEST_F(PresetEdits, AnEditLeavesThePresetOnlyWhenItDepartsFromIt) {
  const struct {
    const char* what;
    Int32 id;
    GeData value;
    Bool departs;
  } cases[] = {
      {"the preset's own value", POSITION_SLOW, GeData(0.5), false},
      {"the same seed as a Float", SEED, GeData(77.0), false},
      {"the reset value of an unmarked parameter", ROTATION_FAST, GeData(0.0), false},
      {"an unmarked parameter without reset value", POSITION_FAST, GeData(0.3), false},
      {"the scale, which never travels", OVERALL_SCALE, GeData(5.0), false},
      {"the value applied for one beyond the limits", INITIAL_POS_SMOOTH, GeData(1.0), false},
      {"another slider value", POSITION_SLOW, GeData(0.6), true},
      {"away from the reset value", ROTATION_FAST, GeData(0.1), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both values are restored for each row, because once PRESET_MODIFIED is set even an edit that
    // matches the preset switches to custom.
    data->SetInt32(PRESET, 0);
    data->SetBool(PRESET_MODIFIED, false);
    ASSERT_TRUE(Edit(c.id, c.value));
    EXPECT_EQ(data->GetInt32(PRESET), c.departs ? PRESET_CUSTOM : 0);
    EXPECT_EQ(data->GetBool(PRESET_MODIFIED), c.departs);
  }
}

TEST_F(PresetEdits, OnceModifiedEveryValueEditShowsCustomButTheMenusAndFolders) {
  data->SetBool(PRESET_MODIFIED, true);
  data->SetInt32(PRESET, 0);
  // 0.5 is the preset's own value, so custom appears here only because the modified flag was
  // already set.
  ASSERT_TRUE(Edit(POSITION_SLOW, GeData(0.5)));
  EXPECT_EQ(data->GetData(PRESET), GeData(Int32{PRESET_CUSTOM}));

  // These edits choose or configure something rather than change a preset value, so PRESET keeps
  // its 0 even with the modified flag set.
  for (const Int32 id : {PRESET, CATEGORY, JOLT_CUSTOM_TRIGGER, PRESET_PATH}) {
    SCOPED_TRACE(id);
    data->SetInt32(PRESET, 0);
    const GeData value = id == JOLT_CUSTOM_TRIGGER ? GeData(String("4"))
                         : id == PRESET_PATH       ? GeData(String("not a folder"))
                         : id == PRESET            ? GeData(Int32{0})
                                                   : GeData(Int32{CATEGORY_USER});
    ASSERT_TRUE(Edit(id, value));
    EXPECT_EQ(data->GetInt32(PRESET), 0);
  }
}

TEST_F(PresetEdits, WithoutAnAppliedPresetAnEditChangesNothing) {
  // PRESET_CUSTOM as the applied index means that no preset is in force. The 0.9 below would
  // otherwise depart from the preset's 0.5.
  data->SetInt32(APPLIED_PRESET_INDEX, PRESET_CUSTOM);
  data->SetInt32(PRESET, 0);
  ASSERT_TRUE(Edit(POSITION_SLOW, GeData(0.9)));
  EXPECT_EQ(data->GetInt32(PRESET), 0);
  EXPECT_FALSE(data->GetBool(PRESET_MODIFIED));
}

// The names are emptied after listing, so the single "Calm" at the end can only come from the
// category edit itself.
TEST_F(PresetEdits, ACategoryEditListsThatCategorysPresets) {
  data->SetInt32(CATEGORY, CATEGORY_ALL);
  vc->AlphabetizePresets(Filename(), data);
  vc->presetNames.Reset();
  ASSERT_TRUE(Edit(CATEGORY, GeData(Int32{CATEGORY_USER})));
  ASSERT_EQ(vc->presetNames.GetCount(), 1);
  EXPECT_EQ(vc->presetNames[0], String("Calm"));
}

}  // namespace
