// The user's interface actions on tags, and host commands.
#include "scene_fixture.h"

namespace scenetest {
namespace {

using SceneInterfaceTest = SceneTest;

// Leaves out the "init" and "execute" records, so tests can index messages by position. The result
// is a copy and doesn't grow with later events.
std::vector<ProbeEvent> Messages() {
  std::vector<ProbeEvent> out;
  for (const ProbeEvent& e : Events()) {
    if (e.what == "message") out.push_back(e);
  }
  return out;
}

TEST_F(SceneInterfaceTest, SettingAParameterWritesFirstThenTellsTheTag) {
  BaseTag* tag = AddTag(Insert(Onull, "N"));
  Float seenInMessage = 0.0;
  // The hook runs inside the probe's Message, so what it reads is the container as the tag sees it
  // at that moment. Reading 0.75 there proves that the value was written before the message was
  // sent.
  MessageHook() = [&](BaseTag* t, Int32 type, void* data) {
    if (type != MSG_DESCRIPTION_CHECKUPDATE) return;
    EXPECT_EQ(static_cast<DescriptionCheckUpdate*>(data)->doc, doc_);
    seenInMessage = t->GetDataInstance()->GetFloat(kSpeed);
  };
  Events().clear();
  ASSERT_TRUE(host::UserSetParameter(tag, DescID(kSpeed), GeData(0.75)));
  const std::vector<ProbeEvent> m = Messages();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].type, MSG_DESCRIPTION_CHECKUPDATE);
  EXPECT_EQ(m[0].id, kSpeed);
  EXPECT_EQ(seenInMessage, 0.75);
  // The edit is one undo step.
  ASSERT_TRUE(host::Undo(doc_));
  // 2.5 is the value Init wrote, so undo returns to the state before the edit and not to the
  // description default of 0.5.
  EXPECT_EQ(tag->GetDataInstance()->GetFloat(kSpeed), 2.5);
}

// Each of the four actions sends exactly one message, so m[0] to m[3] follow the order of the
// calls.
TEST_F(SceneInterfaceTest, ButtonsDoubleClicksDocumentInfoAndIcons) {
  BaseTag* tag = AddTag(Insert(Onull, "N"));
  Events().clear();
  EXPECT_TRUE(host::UserPressButton(tag, DescID(kPress)));
  EXPECT_TRUE(host::UserDoubleClick(tag));
  EXPECT_TRUE(host::UserDocumentInfo(tag, MSG_DOCUMENTINFO_TYPE_LOAD));
  // 4242 is what the probe writes into the icon record, so the function returns the tag's answer.
  // Without a tag it returns 0.
  EXPECT_EQ(host::UserRequestIcon(tag), 4242);
  const std::vector<ProbeEvent> m = Messages();
  ASSERT_EQ(m.size(), 4u);
  EXPECT_EQ(m[0].type, MSG_DESCRIPTION_COMMAND);
  EXPECT_EQ(m[0].id, kPress);
  EXPECT_EQ(m[1].type, MSG_EDIT);
  EXPECT_EQ(m[2].type, MSG_DOCUMENTINFO);
  EXPECT_EQ(m[2].id, MSG_DOCUMENTINFO_TYPE_LOAD);
  EXPECT_EQ(m[3].type, MSG_GETCUSTOMICON);
  EXPECT_EQ(host::UserRequestIcon(nullptr), 0);
}

// A drop is sent twice: first with the mouse button held, then released. The probe copies the
// host's mouse state into each event, which is how the two are told apart.
TEST_F(SceneInterfaceTest, DropArrivesHeldThenReleased) {
  BaseTag* tag = AddTag(Insert(Ocamera, "Cam"));
  BaseObject* null = Insert(Onull, "Null");
  Events().clear();
  const host::DropResult r = host::UserDropObjects(tag, {null});
  EXPECT_EQ(r.flagsHeld & DRAG_ACCEPT, DRAG_ACCEPT);
  EXPECT_EQ(r.flagsReleased & DRAG_ACCEPT, DRAG_ACCEPT);
  const std::vector<ProbeEvent> m = Messages();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].type, MSG_DRAGANDDROP);
  EXPECT_TRUE(m[0].mouseDown);
  EXPECT_FALSE(m[1].mouseDown);
  // The simulated button must not stay pressed after the drop, or later messages would look like
  // drags.
  EXPECT_FALSE(host::Host::Get().script.mouseDown);
  // Two objects: the probe declines, as the flags show.
  EXPECT_EQ(host::UserDropObjects(tag, {null, null}).flagsReleased, 0);
}

// Insertion and selection together form a single undo step, and redo brings back the same node,
// not a new camera.
TEST_F(SceneInterfaceTest, CameraCommandAddsAnActiveCameraAsOneUndoStep) {
  BaseObject* existing = Insert(Onull, "Existing");
  host::RunCommand(Ocamera, 0);
  BaseObject* cam = doc_->GetFirstObject();
  ASSERT_NE(cam, existing);
  EXPECT_EQ(cam->GetType(), Ocamera);
  EXPECT_EQ(cam->GetName(), String("Camera"));
  EXPECT_EQ(doc_->GetActiveObject(), cam);
  EXPECT_EQ(host::UndoCount(doc_), 1);
  ASSERT_TRUE(host::Undo(doc_));
  EXPECT_EQ(host::CollectObjects(doc_), std::vector<BaseObject*>{existing});
  ASSERT_TRUE(host::Redo(doc_));
  EXPECT_EQ(doc_->GetFirstObject(), cam);
  host::Host::Get().activeDocument = nullptr;
  host::RunCommand(Ocamera, 0);  // no document: nothing but the record
  host::RunCommand(555, 0);
  // Calls are recorded even when they do nothing, as with the missing document and the unknown id
  // 555.
  EXPECT_EQ(host::Host::Get().records.commandsCalled, (std::vector<Int32>{Ocamera, Ocamera, 555}));
  EXPECT_EQ(host::CollectObjects(doc_).size(), 2u);
}

// Results are kept in static members so that the test can read them without holding on to the
// instance it gives to the host.
class CountingCommand : public CommandData {
 public:
  Bool Execute(BaseDocument* doc) override {
    last = doc;
    ++runs;
    return true;
  }
  static inline BaseDocument* last = nullptr;
  static inline Int32 runs = 0;
};

TEST_F(SceneInterfaceTest, PluginCommandsRunOnTheActiveDocument) {
  host::CommandPlugin p;
  p.id = 1900100;
  p.data = NewObjClear<CountingCommand>();
  host::Host::Get().commandPlugins[p.id] = p;
  // Static members outlive a test, so the count must start from zero for repeated runs in one
  // process.
  CountingCommand::runs = 0;
  host::RunCommand(1900100, 0);
  EXPECT_EQ(CountingCommand::runs, 1);
  EXPECT_EQ(CountingCommand::last, doc_);
}

// The document's selection and the view's camera both refer to a node that can be deleted. They
// must read as null while it is gone and find the same node again after undo. The active tag goes
// with the object that carries it.
TEST_F(SceneInterfaceTest, SelectionAndViewFollowTheDocument) {
  BaseObject* cam = Insert(Ocamera, "Cam");
  BaseTag* tag = AddTag(cam);
  doc_->SetActiveObject(cam);
  doc_->SetActiveTag(tag);
  BaseDraw* view = doc_->GetActiveBaseDraw();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetSceneCamera(doc_), nullptr);
  view->SetSceneCamera(cam);
  EXPECT_EQ(view->GetSceneCamera(doc_), cam);
  // Deleted, the object is neither selected nor looked through.
  ASSERT_TRUE(host::UserDeleteObject(cam));
  EXPECT_EQ(doc_->GetActiveObject(), nullptr);
  EXPECT_EQ(doc_->GetActiveTag(), nullptr);
  EXPECT_EQ(view->GetSceneCamera(doc_), nullptr);
  ASSERT_TRUE(host::Undo(doc_));
  EXPECT_EQ(doc_->GetActiveObject(), cam);
  EXPECT_EQ(view->GetSceneCamera(doc_), cam);
  // Passing false takes the view away, which gives tests a document without an active BaseDraw.
  EXPECT_EQ(host::SetActiveView(doc_, false), nullptr);
  EXPECT_EQ(doc_->GetActiveBaseDraw(), nullptr);
}

}  // namespace
}  // namespace scenetest
