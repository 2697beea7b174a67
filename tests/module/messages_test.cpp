// The tag's message handling through the host: drops, icons, double-click, document
// information and parameter edits.
#include <gtest/gtest.h>

#include <filesystem>

#include "tag_rig.h"

namespace {

using Messages = TagRig;

GeData Param(BaseObject* op, Int32 id) {
  GeData v;
  op->GetParameter(DescID(id), v);
  return v;
}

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
    data->SetLink(TARGET_OBJECT, nullptr);
    data->SetLink(FOCUS_OBJECT, nullptr);
    Script().qualifiers = c.qualifiers;

    // While the button is held the drop is accepted and nothing is linked yet.
    AtomArray atoms;
    atoms.Append(null);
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
    EXPECT_EQ(Link(TARGET_OBJECT), c.target ? null : nullptr);
    EXPECT_EQ(Link(FOCUS_OBJECT), c.focus ? null : nullptr);
  }
}

TEST_F(Messages, DropsThatAreRefusedOrCannotReadTheInputChangeNothing) {
  BaseObject* null = Insert(Onull, "Null");
  const BaseContainer kept = *data;

  // The tag's own camera, and two objects at once: not even accepted.
  EXPECT_EQ(host::UserDropObjects(tag, {camera}).flagsReleased, 0);
  EXPECT_EQ(host::UserDropObjects(tag, {null, input}).flagsReleased, 0);
  // An input query that fails: accepted, but no link is made.
  host::Host::Get().faults.inputStateFails = true;
  EXPECT_EQ(host::UserDropObjects(tag, {null}).flagsReleased, DRAG_ACCEPT);
  EXPECT_EQ(*data, kept);
}

TEST_F(Messages, DroppedCameraBecomesTheInputAndOneUndoGivesBothCamerasBack) {
  BaseObject* other = Insert(Ocamera, "Camera");
  other->SetParameter(DescID(CAMERA_FOCAL_LENGTH), GeData(24.0));
  const Int32 undos = host::UndoCount(doc);
  const host::DropResult r = host::UserDropObjects(tag, {other});
  EXPECT_EQ(r.flagsReleased, DRAG_ACCEPT);
  EXPECT_EQ(Link(INPUT_CAMERA), other);
  EXPECT_EQ(Param(camera, CAMERA_FOCAL_LENGTH).GetFloat(), 24.0);
  EXPECT_EQ(camera->GetName(), String("Rig"));
  EXPECT_EQ(other->GetName(), String("VC Input Cam"));
  EXPECT_EQ(host::UndoCount(doc), undos + 1);

  ASSERT_TRUE(host::Undo(doc));
  EXPECT_EQ(Link(INPUT_CAMERA), input);
  EXPECT_EQ(Param(camera, CAMERA_FOCAL_LENGTH).GetFloat(), 36.0);
  EXPECT_EQ(other->GetName(), String("Camera"));
}

TEST_F(Messages, DroppedCameraOnATagOffACameraIsOnlyLinked) {
  BaseObject* null = Insert(Onull, "Holder");
  BaseTag* other = BaseTag::Alloc(TAG_PLUGIN_ID);
  null->InsertTag(other);
  input->SetName("Camera");
  host::UserDropObjects(other, {input});
  EXPECT_EQ(other->GetDataInstance()->GetLink(INPUT_CAMERA, doc), input);
  EXPECT_EQ(input->GetName(), String("Camera"));
}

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
  ASSERT_TRUE(host::UserDeleteObject(input));
  EXPECT_EQ(host::UserRequestIcon(tag), ICON_EMPTY_ID);
}

TEST_F(Messages, IconFileThatDoesNotLoadLeavesTheHostsIcon) {
  std::filesystem::remove(moduleFolder / "res" / "Vorbin_Cam_Icon.png");
  EXPECT_EQ(host::UserRequestIcon(tag), 0);
  data->SetLink(INPUT_CAMERA, nullptr);
  EXPECT_EQ(host::UserRequestIcon(tag), ICON_EMPTY_ID);
}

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

TEST_F(Messages, EditedTriggerTextRebuildsTheTriggerList) {
  ASSERT_TRUE(host::UserSetParameter(tag, DescID(JOLT_CUSTOM_TRIGGER), GeData(String("5, 9"))));
  EXPECT_TRUE(vc->joltTriggers[5]);
  EXPECT_TRUE(vc->joltTriggers[9]);
  EXPECT_FALSE(vc->joltTriggers[6]);
}

TEST_F(Messages, GuardsAnswerTheHost) {
  EXPECT_TRUE(vc->Message(nullptr, MSG_EDIT, nullptr));
  EXPECT_TRUE(tag->Message(12345, nullptr));
  host::Host::Get().faults.FailDataInstance(tag->GetUniqueId());
  EXPECT_FALSE(tag->Message(MSG_EDIT, nullptr));
}

}  // namespace
