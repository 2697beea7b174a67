// The camera loader command and both forms of the input-camera takeover.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CameraLoader.h"
#include "module_fixture.h"
#include "tag/VorbinCam.h"

namespace {

// The loader only passes these values on, so the tests compare them exactly, without a tolerance.
const Vector kPos(100.0, 200.0, -300.0);
const Vector kRot(0.5, -0.25, 0.125);
// 80 against the new camera's 36 lets a test tell from the focal length alone whether settings
// were copied.
constexpr Float kFocal = 80.0;
constexpr Float kFocus = 750.0;
const Vector kRed(1.0, 0.0, 0.0);
// What a new camera has (the host's defaults).
constexpr Float kNewFocal = 36.0;
const Vector kNewColor(0.8, 0.8, 0.8);

// A failed read is reported with its id and yields an empty GeData, so the test goes on to its
// other checks.
GeData Param(BaseObject* op, Int32 id) {
  GeData d;
  EXPECT_TRUE(op->GetParameter(DescID(id), d)) << "parameter " << id;
  return d;
}

// Keeps the order in which the host lists the objects, so comparing the result checks the rig's
// place at the top as well as the names.
std::vector<std::string> Names(BaseDocument* doc) {
  std::vector<std::string> names;
  for (BaseObject* op : host::CollectObjects(doc)) names.push_back(op->GetName().GetUtf8());
  return names;
}

// Starts the plug-in, so the command is registered with the host, and gives each test an empty
// document that is also the host's active one.
class Loader : public ModuleHostTest {
 protected:
  void SetUp() override {
    ModuleHostTest::SetUp();
    ASSERT_TRUE(PluginStart());
    FreshDocument();
  }

  // A new, empty active document in place of the test's one.
  void FreshDocument() {
    // Tests with a table of cases call this once per case. Object pointers from the previous case
    // are dead afterwards, so each case adds its camera anew.
    if (doc_ != nullptr) host::DeleteDocument(doc_);
    doc_ = host::NewDocument();
    host::Host::Get().activeDocument = doc_;
  }

  // A camera of the user's, set up away from every default, inserted at the top.
  BaseObject* AddCamera(const char* name) {
    BaseObject* cam = BaseObject::Alloc(Ocamera);
    cam->SetName(name);
    cam->SetParameter(DescID(OBJECT_REL_POSITION), GeData(kPos));
    cam->SetParameter(DescID(OBJECT_REL_ROTATION), GeData(kRot));
    cam->SetParameter(DescID(CAMERA_FOCAL_LENGTH), GeData(kFocal));
    cam->SetParameter(DescID(CAMERA_FOCUS_DISTANCE), GeData(kFocus));
    // Mode 2 is stored as an integer. The command writes a real 0.0 over it, which lets the tests
    // tell its write from the original value.
    cam->SetParameter(DescID(OBJECT_USE_COLOR), GeData(Int32(2)));
    cam->SetParameter(DescID(OBJECT_DISPLAY_COLOR), GeData(kRed));
    doc_->InsertObject(cam);
    return cam;
  }

  // Gives direct access to Execute, so a test can see its return value and choose the document.
  // Tests that want the user's path go through host::RunCommand instead.
  VorbinCommand* Command() {
    return static_cast<VorbinCommand*>(host::Host::Get().commandPlugins.at(COMMAND_PLUGIN_ID).data);
  }

  // The rig's camera and tag, checked for what every successful run leaves.
  BaseObject* ExpectRig() {
    // The loader puts its camera at the top of the document, so the first object is taken as the
    // rig. Null comes back only for an empty document; callers assert on it before going on.
    BaseObject* rig = doc_->GetFirstObject();
    EXPECT_NE(rig, nullptr);
    if (rig == nullptr) return nullptr;
    EXPECT_EQ(rig->GetName(), String("VorbinCam"));
    EXPECT_EQ(rig->GetType(), Ocamera);
    BaseTag* tag = rig->GetFirstTag();
    EXPECT_NE(tag, nullptr);
    if (tag == nullptr) return rig;
    EXPECT_EQ(tag->GetType(), TAG_PLUGIN_ID);
    EXPECT_EQ(doc_->GetActiveObject(), rig);
    EXPECT_EQ(doc_->GetActiveTag(), tag);
    // The rig keeps a new camera's display colour whatever it took over.
    EXPECT_EQ(Param(rig, OBJECT_USE_COLOR).GetInt32(), 0);
    EXPECT_EQ(Param(rig, OBJECT_DISPLAY_COLOR).GetVector(), kNewColor);
    return rig;
  }

  // Resolves the tag's link within doc_ and gives null when no camera is linked. The rig must
  // carry a tag, since its first tag is used directly.
  BaseList2D* InputCamera(BaseObject* rig) {
    return rig->GetFirstTag()->GetDataInstance()->GetLink(INPUT_CAMERA, doc_);
  }

  BaseDocument* doc_ = nullptr;
};

// Covers the full takeover by the command: settings copied to the rig, source linked, renamed
// where it applies, set to colour mode 0 and hidden, all in one undo step.
TEST_F(Loader, ActiveCameraIsTakenOverLinkedAndHidden) {
  struct Case {
    const char* name;
    const char* after;
  };
  // Only the whole name "Camera", in exactly that letter case, is renamed.
  const Case cases[] = {
      {"Camera", "VC Input Cam"}, {"Shot 12", "Shot 12"},   {"camera", "camera"},
      {"CAMERA", "CAMERA"},       {"Camera 2", "Camera 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshDocument();
    BaseObject* src = AddCamera(c.name);
    doc_->SetActiveObject(src);
    // The host's records run on from case to case, so the checks compare differences with these
    // starting values instead of absolute counts.
    const Int32 undoBefore = host::UndoCount(doc_);
    const Int32 stopsBefore = host::Host::Get().records.stopAllThreads;

    EXPECT_TRUE(Command()->Execute(doc_));

    BaseObject* rig = ExpectRig();
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(Names(doc_), (std::vector<std::string>{"VorbinCam", c.after}));
    EXPECT_EQ(Param(rig, OBJECT_REL_POSITION).GetVector(), kPos);
    EXPECT_EQ(Param(rig, OBJECT_REL_ROTATION).GetVector(), kRot);
    EXPECT_EQ(Param(rig, CAMERA_FOCAL_LENGTH).GetFloat(), kFocal);
    EXPECT_EQ(Param(rig, CAMERA_FOCUS_DISTANCE).GetFloat(), kFocus);
    EXPECT_EQ(InputCamera(rig), src);
    // Compared as a whole GeData holding a real, where AddCamera had stored an integer 2. The
    // display colour itself stays red; just the mode is changed.
    EXPECT_EQ(Param(src, OBJECT_USE_COLOR), GeData(0.0));
    EXPECT_EQ(Param(src, OBJECT_DISPLAY_COLOR).GetVector(), kRed);
    EXPECT_EQ(src->GetEditorMode(), MODE_OFF);
    EXPECT_EQ(doc_->GetActiveBaseDraw()->GetSceneCamera(doc_), rig);
    // Making the rig, copying, renaming and hiding must add up to a single step for the user.
    EXPECT_EQ(host::UndoCount(doc_), undoBefore + 1);
    EXPECT_EQ(host::Host::Get().records.stopAllThreads, stopsBefore + 1);
    EXPECT_TRUE(host::Host::Get().records.dialogs.empty()) << "no question with a camera selected";
  }
}

TEST_F(Loader, OneUndoRemovesTheRigAndGivesTheInputCameraBack) {
  BaseObject* src = AddCamera("Camera");
  doc_->SetActiveObject(src);
  host::RunCommand(COMMAND_PLUGIN_ID, 0);  // as the user runs it
  ASSERT_EQ(Names(doc_), (std::vector<std::string>{"VorbinCam", "VC Input Cam"}));
  ASSERT_EQ(src->GetEditorMode(), MODE_OFF);

  ASSERT_TRUE(host::Undo(doc_));
  // Compares pointers, so the user's own camera object has to be back, not a lookalike.
  EXPECT_EQ(host::CollectObjects(doc_), std::vector<BaseObject*>{src});
  EXPECT_TRUE(host::CollectTags(doc_).empty());
  // The user's camera as it was: name, display-colour mode and visibility.
  EXPECT_EQ(src->GetName(), String("Camera"));
  EXPECT_EQ(Param(src, OBJECT_USE_COLOR), GeData(Int32(2)));
  EXPECT_EQ(src->GetEditorMode(), 0);

  ASSERT_TRUE(host::Redo(doc_));
  BaseObject* rig = ExpectRig();
  ASSERT_NE(rig, nullptr);
  // After the redo the link must lead to the same source object again.
  EXPECT_EQ(InputCamera(rig), src);
  EXPECT_EQ(src->GetName(), String("VC Input Cam"));
  EXPECT_EQ(src->GetEditorMode(), MODE_OFF);
}

TEST_F(Loader, AfterAYesOneUndoAlsoRemovesTheHostsCamera) {
  BaseObject* cube = BaseObject::Alloc(Ocube);
  doc_->InsertObject(cube);
  // Queues a Yes for the question. The cube is in the document but not selected, and no camera is,
  // so the loader asks.
  host::Host::Get().script.questions.push_back(true);
  host::RunCommand(COMMAND_PLUGIN_ID, 0);
  ASSERT_EQ(Names(doc_), (std::vector<std::string>{"VorbinCam", "VC Input Cam", "Cube"}));
  EXPECT_EQ(host::UndoCount(doc_), 1) << "the host's camera joins the loader's group";

  ASSERT_TRUE(host::Undo(doc_));
  // The camera made by the host's command and the rig go together, leaving the cube that was there
  // before the run.
  EXPECT_EQ(host::CollectObjects(doc_), std::vector<BaseObject*>{cube});

  ASSERT_TRUE(host::Redo(doc_));
  ASSERT_EQ(Names(doc_), (std::vector<std::string>{"VorbinCam", "VC Input Cam", "Cube"}));
  BaseObject* rig = ExpectRig();
  ASSERT_NE(rig, nullptr);
  // The host made this camera, so the test has no pointer to it and finds it by its place directly
  // below the rig.
  EXPECT_EQ(InputCamera(rig), rig->GetNext());
}

TEST_F(Loader, WithoutCameraAYesMakesTheHostsCameraTheInput) {
  host::Host::Get().script.questions.push_back(true);
  EXPECT_TRUE(Command()->Execute(doc_));

  const auto& dialogs = host::Host::Get().records.dialogs;
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].text, String("No camera selected, create a camera?"));
  // The loader makes the camera by calling the host's own camera command, whose id is Ocamera, and
  // then picks up the result.
  EXPECT_EQ(host::Host::Get().records.commandsCalled, std::vector<Int32>{Ocamera});

  BaseObject* rig = ExpectRig();
  ASSERT_NE(rig, nullptr);
  BaseObject* input = rig->GetNext();
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->GetName(), String("VC Input Cam"));
  EXPECT_EQ(Param(input, OBJECT_USE_COLOR), GeData(0.0));
  EXPECT_EQ(input->GetEditorMode(), MODE_OFF);
  EXPECT_EQ(InputCamera(rig), input);
  // Nothing is copied: the rig has a new camera's settings.
  EXPECT_EQ(Param(rig, CAMERA_FOCAL_LENGTH).GetFloat(), kNewFocal);
}

// A selected object that is not a camera counts as no camera, so the question comes up. After a No
// the rig is still built, with an empty link and a new camera's settings.
TEST_F(Loader, ActiveCubeAndANoBuildTheRigWithoutInput) {
  BaseObject* cube = BaseObject::Alloc(Ocube);
  doc_->InsertObject(cube);
  doc_->SetActiveObject(cube);
  // No scripted answer: the question is answered No.
  EXPECT_TRUE(Command()->Execute(doc_));

  BaseObject* rig = ExpectRig();
  ASSERT_NE(rig, nullptr);
  EXPECT_EQ(Names(doc_), (std::vector<std::string>{"VorbinCam", "Cube"}));
  EXPECT_EQ(InputCamera(rig), nullptr);
  // The cube keeps its name, colour mode and visibility, in contrast to the test below where a Yes
  // lets the loader touch it.
  EXPECT_EQ(Param(cube, OBJECT_USE_COLOR).GetInt32(), 0);
  EXPECT_EQ(cube->GetEditorMode(), 0);
  EXPECT_EQ(Param(rig, CAMERA_FOCAL_LENGTH).GetFloat(), kNewFocal);
  EXPECT_TRUE(host::Host::Get().records.commandsCalled.empty());
}

TEST_F(Loader, AYesWhoseFirstObjectIsNoCameraRenamesButDoesNotLink) {
  // The host's camera command makes its camera in the host's active document; with none,
  // the first object of the loader's document afterwards is still the user's cube.
  BaseObject* cube = BaseObject::Alloc(Ocube);
  doc_->InsertObject(cube);
  host::Host::Get().script.questions.push_back(true);
  // Execute still gets doc_, so the rig is built there while the host's camera command has no
  // document to work in.
  host::Host::Get().activeDocument = nullptr;

  EXPECT_TRUE(Command()->Execute(doc_));
  BaseObject* rig = ExpectRig();
  ASSERT_NE(rig, nullptr);
  EXPECT_EQ(Names(doc_), (std::vector<std::string>{"VorbinCam", "VC Input Cam"}));
  // The rename and the colour mode reach whatever object is first, so the cube gets both. Hiding
  // and linking need a camera, so its editor mode stays 0 and the link stays empty.
  EXPECT_EQ(Param(cube, OBJECT_USE_COLOR), GeData(0.0));
  EXPECT_EQ(cube->GetEditorMode(), 0);
  EXPECT_EQ(InputCamera(rig), nullptr);
}

TEST_F(Loader, WithoutActiveViewEverythingButTheViewIsDone) {
  // ExpectRig looks at names, selection and colours but not at the view, so all its checks apply
  // here unchanged.
  host::SetActiveView(doc_, false);
  BaseObject* src = AddCamera("Camera");
  doc_->SetActiveObject(src);
  EXPECT_TRUE(Command()->Execute(doc_));
  BaseObject* rig = ExpectRig();
  ASSERT_NE(rig, nullptr);
  EXPECT_EQ(InputCamera(rig), src);
}

TEST_F(Loader, TagThatCannotBeAllocatedLeavesACameraWithoutLink) {
  BaseObject* src = AddCamera("Camera");
  doc_->SetActiveObject(src);
  // A tag the user had selected: the run replaces the selection even without a tag of its own.
  BaseTag* selected = BaseTag::Alloc(TAG_PLUGIN_ID);
  ASSERT_NE(selected, nullptr);
  src->InsertTag(selected);
  doc_->SetActiveTag(selected);
  ASSERT_EQ(doc_->GetActiveTag(), selected);
  // Armed after the user's tag was allocated; any earlier and the fault would hit that allocation
  // instead of the loader's.
  host::Host::Get().faults.Arm(hostsdk::FaultKind::TAG);

  EXPECT_TRUE(Command()->Execute(doc_));
  BaseObject* rig = doc_->GetFirstObject();
  ASSERT_NE(rig, nullptr);
  EXPECT_EQ(rig->GetName(), String("VorbinCam"));
  EXPECT_EQ(rig->GetFirstTag(), nullptr);
  EXPECT_EQ(doc_->GetActiveObject(), rig);
  // The user's tag must not stay active on a camera that is no longer selected, so the selection
  // is cleared even with no new tag to take its place.
  EXPECT_EQ(doc_->GetActiveTag(), nullptr);
  EXPECT_EQ(doc_->GetActiveBaseDraw()->GetSceneCamera(doc_), rig);
  EXPECT_EQ(src->GetEditorMode(), 0) << "not linked, so not hidden";
  // The camera's undo step is still there.
  ASSERT_TRUE(host::Undo(doc_));
  EXPECT_EQ(host::CollectObjects(doc_), std::vector<BaseObject*>{src});
}

// The description can fail at three points: allocating it, reading it and starting to browse it.
// In each the command reports failure and leaves objects, names, modes and undo steps as they
// were.
TEST_F(Loader, UnreadableDescriptionFailsAndChangesNothing) {
  enum class Way { ALLOC, READ, BROWSE };
  for (Way way : {Way::ALLOC, Way::READ, Way::BROWSE}) {
    SCOPED_TRACE(static_cast<int>(way));
    FreshDocument();
    // The two flags set below stay on until they are reset, so without this the failure of one
    // round would carry over into the next.
    host::Host::Get().faults.Reset();
    BaseObject* src = AddCamera("Camera");
    doc_->SetActiveObject(src);
    const Int32 undoBefore = host::UndoCount(doc_);
    // Requesting an update is part of what must not happen here. The run that fails to allocate
    // its camera does request one, as its own test below shows.
    const Int32 eventsBefore = host::Host::Get().records.eventAdds;
    switch (way) {
      case Way::ALLOC:
        host::Host::Get().faults.Arm(hostsdk::FaultKind::DESCRIPTION);
        break;
      case Way::READ:
        host::Host::Get().faults.getDescriptionFails = true;
        break;
      case Way::BROWSE:
        host::Host::Get().faults.browseInitFails = true;
        break;
    }

    EXPECT_FALSE(Command()->Execute(doc_));
    EXPECT_EQ(host::CollectObjects(doc_), std::vector<BaseObject*>{src});
    EXPECT_EQ(src->GetName(), String("Camera"));
    EXPECT_EQ(Param(src, OBJECT_USE_COLOR).GetInt32(), 2);
    EXPECT_EQ(host::UndoCount(doc_), undoBefore);
    EXPECT_EQ(host::Host::Get().records.eventAdds, eventsBefore) << "no update requested";
  }
}

// Both early exits close the undo group they opened: an undo step of the user's own afterwards
// is a group of its own, undone alone.
TEST_F(Loader, EarlyExitsCloseTheirUndoGroup) {
  // The two exits differ in their result: a camera that cannot be allocated still counts as
  // success, a missing description does not.
  struct Case {
    const char* name;
    hostsdk::FaultKind fault;
    Bool result;
  } cases[] = {
      {"no camera", hostsdk::FaultKind::OBJECT, true},
      {"no description", hostsdk::FaultKind::DESCRIPTION, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshDocument();
    BaseObject* src = AddCamera("Camera");
    doc_->SetActiveObject(src);
    // Armed after AddCamera, which allocates an object itself and would otherwise use up the fault
    // in the first case.
    host::Host::Get().faults.Arm(c.fault);
    EXPECT_EQ(Command()->Execute(doc_), c.result);
    // Read after the run, so anything the run left behind is already counted and the rise by one
    // below belongs to the user's step alone.
    const Int32 undoBefore = host::UndoCount(doc_);

    ASSERT_TRUE(doc_->AddUndo(UNDOTYPE::CHANGE, src));
    src->SetName("Mine");
    EXPECT_EQ(host::UndoCount(doc_), undoBefore + 1);
    // One undo must bring back the name and the count together, which shows that the step was not
    // mixed with the loader's group.
    ASSERT_TRUE(host::Undo(doc_));
    EXPECT_EQ(src->GetName(), String("Camera"));
    EXPECT_EQ(host::UndoCount(doc_), undoBefore);
  }
}

TEST_F(Loader, CameraThatCannotBeAllocatedEndsWithSuccessAndNoChange) {
  BaseObject* src = AddCamera("Camera");
  doc_->SetActiveObject(src);
  // Armed once the source camera exists, so the allocation that fails is the rig's.
  host::Host::Get().faults.Arm(hostsdk::FaultKind::OBJECT);
  const Int32 eventsBefore = host::Host::Get().records.eventAdds;

  EXPECT_TRUE(Command()->Execute(doc_));
  EXPECT_EQ(host::CollectObjects(doc_), std::vector<BaseObject*>{src});
  EXPECT_EQ(src->GetName(), String("Camera"));
  // This exit still asks the host for an update, unlike the failed description, which returns
  // false and asks for none.
  EXPECT_EQ(host::Host::Get().records.eventAdds, eventsBefore + 1);
}

TEST_F(Loader, UnreadableParameterIsNotWrittenAsNothing) {
  // A value that was never read must not replace the new camera's own setting.
  BaseObject* src = AddCamera("Camera");
  doc_->SetActiveObject(src);
  // Tied to the source camera's id, so the checks below can still read the same parameter from the
  // rig.
  host::Host::Get().faults.FailParameterRead(src->GetUniqueId(), CAMERA_FOCAL_LENGTH);

  EXPECT_TRUE(Command()->Execute(doc_));
  BaseObject* rig = ExpectRig();
  ASSERT_NE(rig, nullptr);
  // Compared as a whole GeData: had the empty result of the failed read been written, the entry
  // would not equal a real 36.0.
  EXPECT_EQ(Param(rig, CAMERA_FOCAL_LENGTH), GeData(kNewFocal));
  EXPECT_EQ(Param(rig, OBJECT_REL_POSITION).GetVector(), kPos);
  EXPECT_EQ(Param(rig, CAMERA_FOCUS_DISTANCE).GetFloat(), kFocus) << "the walk went on past the failed read";
}

// The tag form, as the tag's input-camera button and a dropped camera use it.
class TakeOver : public Loader {
 protected:
  void SetUp() override {
    Loader::SetUp();
    src_ = AddCamera("Camera");
    dst_ = BaseObject::Alloc(Ocamera);
    dst_->SetName("My Rig");
    // Mode 1 differs from the source's 2 and a new camera's 0, so a test can tell whether the mode
    // was kept, copied or reset.
    dst_->SetParameter(DescID(OBJECT_USE_COLOR), GeData(Int32(1)));
    doc_->InsertObject(dst_);
  }
  BaseObject* src_ = nullptr;
  BaseObject* dst_ = nullptr;
};

// The destination already belongs to the user here, so its name and colour mode 1 survive the
// copy. The source is renamed but keeps mode 2 and stays visible, unlike after the command.
TEST_F(TakeOver, TagFormCopiesAllButColourAndNameAndLeavesTheSourcesModes) {
  EXPECT_TRUE(TakeOverInputCamera(src_, dst_, TakeOverForm::TAG));
  EXPECT_EQ(src_->GetName(), String("VC Input Cam"));
  EXPECT_EQ(dst_->GetName(), String("My Rig"));
  EXPECT_EQ(Param(dst_, OBJECT_REL_POSITION).GetVector(), kPos);
  EXPECT_EQ(Param(dst_, CAMERA_FOCAL_LENGTH).GetFloat(), kFocal);
  EXPECT_EQ(Param(dst_, OBJECT_USE_COLOR).GetInt32(), 1);
  EXPECT_EQ(Param(dst_, OBJECT_DISPLAY_COLOR).GetVector(), kNewColor);
  EXPECT_EQ(Param(src_, OBJECT_USE_COLOR).GetInt32(), 2);
  EXPECT_EQ(src_->GetEditorMode(), 0);
}

TEST_F(TakeOver, FailedReadStopsWithSuccessKeepingWhatWasCopied) {
  // Position (903) comes before rotation (904) in a camera's description, focal length after.
  host::Host::Get().faults.FailParameterRead(src_->GetUniqueId(), OBJECT_REL_ROTATION);
  // The copy follows the description's order and ends at the first failed read: position 903 has
  // arrived, rotation 904 fails, and the focal length keeps its 36. The command's form, in
  // contrast, skips a failed value and goes on.
  EXPECT_TRUE(TakeOverInputCamera(src_, dst_, TakeOverForm::TAG));
  EXPECT_EQ(Param(dst_, OBJECT_REL_POSITION).GetVector(), kPos);
  EXPECT_EQ(Param(dst_, OBJECT_REL_ROTATION).GetVector(), Vector());
  EXPECT_EQ(Param(dst_, CAMERA_FOCAL_LENGTH).GetFloat(), kNewFocal);
  // The name came across first; the camera carrying the tag still gets its own back.
  EXPECT_EQ(dst_->GetName(), String("My Rig"));
}

TEST_F(TakeOver, RefusedDescriptionTouchesNeitherCamera) {
  host::Host::Get().faults.getDescriptionFails = true;
  EXPECT_FALSE(TakeOverInputCamera(src_, dst_, TakeOverForm::TAG));
  // The source is still called "Camera", so the rename must not happen before the description has
  // been obtained.
  EXPECT_EQ(src_->GetName(), String("Camera"));
  EXPECT_EQ(Param(dst_, OBJECT_REL_POSITION).GetVector(), Vector());
  EXPECT_EQ(dst_->GetName(), String("My Rig"));
}

}  // namespace
