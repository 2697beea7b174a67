// Undo groups, CHANGE and NEWOBJ steps, redo.
#include "scene_fixture.h"

namespace scenetest {
namespace {

using SceneUndoTest = SceneTest;

// The rig a camera loader builds: a new camera with a new tag, both recorded as new objects.
struct Rig {
  // Neither pointer owns its node. The document holds the nodes, or after an undo the redo step
  // does, so they stay usable until that step is dropped.
  BaseObject* cam;
  BaseTag* tag;
};

// The camera goes into the document before the tag is recorded, because AddUndo refuses a NEWOBJ
// for a node outside the document. The link is set after both AddUndo calls but before EndUndo, so
// a redo has to bring back the state the nodes had when undone, not the one they had when
// recorded.
Rig BuildRig(BaseDocument* doc, BaseObject* input) {
  doc->StartUndo();
  BaseObject* cam = BaseObject::Alloc(Ocamera);
  doc->InsertObject(cam);
  BaseTag* tag = BaseTag::Alloc(kProbeTag);
  cam->InsertTag(tag);
  EXPECT_TRUE(doc->AddUndo(UNDOTYPE::NEWOBJ, tag));
  EXPECT_TRUE(doc->AddUndo(UNDOTYPE::NEWOBJ, cam));
  tag->GetDataInstance()->SetLink(kTarget, input);
  doc->EndUndo();
  return {cam, tag};
}

TEST_F(SceneUndoTest, OneUndoRemovesANewObjectAndItsTag) {
  BaseObject* input = Insert(Ocamera, "Input");
  const Rig rig = BuildRig(doc_, input);
  // The ids are read while the nodes are still in the document; later lookups go by id and so do
  // not depend on the pointers.
  const UInt64 camId = rig.cam->GetUniqueId();
  const UInt64 tagId = rig.tag->GetUniqueId();
  EXPECT_EQ(host::UndoCount(doc_), 1);

  ASSERT_TRUE(host::Undo(doc_));
  EXPECT_EQ(doc_->GetFirstObject(), input);
  EXPECT_EQ(input->GetNext(), nullptr);
  EXPECT_EQ(doc_->FindNode(camId), nullptr);
  EXPECT_EQ(doc_->FindNode(tagId), nullptr);
  EXPECT_EQ(host::LivePluginTagCount(), 1);  // held by the redo step, not freed

  // Redo must put the same nodes back rather than copies, hence the pointer comparisons, and the
  // link must resolve to the input again.
  ASSERT_TRUE(host::Redo(doc_));
  EXPECT_EQ(doc_->GetFirstObject(), rig.cam);
  EXPECT_EQ(rig.cam->GetFirstTag(), rig.tag);
  EXPECT_EQ(doc_->FindNode(tagId), rig.tag);
  EXPECT_EQ(rig.tag->GetDataInstance()->GetLink(kTarget, doc_), input);

  // Undone again and then overwritten by a new step: the held rig is freed.
  ASSERT_TRUE(host::Undo(doc_));
  // A new step empties the redo list, which frees the rig it held: the live tag count drops from 1
  // to 0, and rig.cam and rig.tag must not be used after this line.
  EXPECT_TRUE(doc_->AddUndo(UNDOTYPE::CHANGE, input));
  EXPECT_EQ(host::RedoCount(doc_), 0);
  EXPECT_EQ(host::LivePluginTagCount(), 0);
}

TEST_F(SceneUndoTest, ChangeRestoresContainerNameAndTracks) {
  BaseObject* cam = Insert(Ocamera, "Cam");
  BaseTag* tag = AddTag(cam);
  tag->GetDataInstance()->SetFloat(kSpeed, 1.0);
  CTrack* track = CTrack::Alloc(cam, DescID(CAMERA_FOCAL_LENGTH));
  cam->InsertTrackSorted(track);
  track->GetCurve()->AddKey(BaseTime(0, 30))->SetValue(track->GetCurve(), 50.0);

  doc_->StartUndo();
  // CHANGE captures the node as it is at the call, so both steps have to come before the edits
  // below.
  doc_->AddUndo(UNDOTYPE::CHANGE, tag);
  doc_->AddUndo(UNDOTYPE::CHANGE, cam);
  tag->GetDataInstance()->SetFloat(kSpeed, 9.0);
  // This id did not exist when the step was recorded. Undo must remove it again, so writing the
  // old values over the new container would not be enough.
  tag->GetDataInstance()->SetString(12345, "added");
  cam->SetName("Renamed");
  // The track stays and just its key goes, so undo has to restore what is inside the curve and not
  // merely the list of tracks.
  cam->GetFirstCTrack()->GetCurve()->FlushKeys();
  doc_->EndUndo();

  ASSERT_TRUE(host::Undo(doc_));
  EXPECT_EQ(tag->GetDataInstance()->GetFloat(kSpeed), 1.0);
  EXPECT_FALSE(tag->GetDataInstance()->Contains(12345));
  EXPECT_EQ(cam->GetName(), String("Cam"));
  // The track is fetched from the camera again, so the check does not rely on the earlier pointer
  // surviving the undo.
  ASSERT_NE(cam->GetFirstCTrack(), nullptr);
  EXPECT_EQ(cam->GetFirstCTrack()->GetCurve()->GetKeyCount(), 1);

  ASSERT_TRUE(host::Redo(doc_));
  EXPECT_EQ(tag->GetDataInstance()->GetFloat(kSpeed), 9.0);
  EXPECT_EQ(cam->GetName(), String("Renamed"));
  EXPECT_EQ(cam->GetFirstCTrack()->GetCurve()->GetKeyCount(), 0);
}

TEST_F(SceneUndoTest, GroupsNestByCount) {
  BaseObject* op = Insert(Onull, "N");
  // EndUndo without a group does nothing; an empty group records nothing.
  EXPECT_TRUE(doc_->EndUndo());
  doc_->StartUndo();
  doc_->EndUndo();
  EXPECT_EQ(host::UndoCount(doc_), 0);

  // The inner EndUndo lowers the nesting from 2 to 1 and closes nothing; the outer one brings it
  // to 0, and the two steps become one undo entry.
  doc_->StartUndo();
  doc_->AddUndo(UNDOTYPE::CHANGE, op);
  op->SetName("one");
  doc_->StartUndo();
  doc_->AddUndo(UNDOTYPE::CHANGE, op);
  op->SetName("two");
  doc_->EndUndo();
  EXPECT_EQ(host::UndoCount(doc_), 0);  // the outer group is still open
  doc_->EndUndo();
  EXPECT_EQ(host::UndoCount(doc_), 1);

  // Outside a group each step is a group of its own.
  doc_->AddUndo(UNDOTYPE::CHANGE, op);
  op->SetName("three");
  doc_->AddUndo(UNDOTYPE::CHANGE, op);
  op->SetName("four");
  EXPECT_EQ(host::UndoCount(doc_), 3);
  // The names ran N, two, three, four over three entries, so the undos give three, then two, then
  // N. The last entry holds two steps, saved at "N" and at "one"; they must be taken back newest
  // first, or the name would end as "one".
  ASSERT_TRUE(host::Undo(doc_));
  EXPECT_EQ(op->GetName(), String("three"));
  ASSERT_TRUE(host::Undo(doc_));
  ASSERT_TRUE(host::Undo(doc_));
  EXPECT_EQ(op->GetName(), String("N"));
  EXPECT_FALSE(host::Undo(doc_));
}

TEST_F(SceneUndoTest, UndoClosesAGroupLeftOpen) {
  BaseObject* op = Insert(Onull, "N");
  doc_->StartUndo();
  doc_->AddUndo(UNDOTYPE::CHANGE, op);
  op->SetName("changed");
  // The group is still open here, yet its step must be found and undone.
  ASSERT_TRUE(host::Undo(doc_));
  EXPECT_EQ(op->GetName(), String("N"));
  // The stray EndUndo of the module that left it open no longer matters.
  EXPECT_TRUE(doc_->EndUndo());
  // The late EndUndo must neither record a group nor clear the redo list, so the undone step can
  // still be redone.
  EXPECT_EQ(host::RedoCount(doc_), 1);
}

TEST_F(SceneUndoTest, RefusesWhatItCannotUndo) {
  BaseObject* loose = BaseObject::Alloc(Onull);
  EXPECT_FALSE(doc_->AddUndo(UNDOTYPE::NEWOBJ, loose));  // not in this document
  // The address of a plain integer has to be turned down as no node, just like the null pointer
  // after it.
  Int32 notANode = 0;
  EXPECT_FALSE(doc_->AddUndo(UNDOTYPE::CHANGE, &notANode));
  EXPECT_FALSE(doc_->AddUndo(UNDOTYPE::CHANGE, nullptr));
  EXPECT_EQ(host::UndoCount(doc_), 0);
  // The object never entered the document, so the test still owns it and frees it.
  BaseObject::Free(loose);
}

TEST_F(SceneUndoTest, NewChildReturnsToItsPlace) {
  BaseObject* parent = Insert(Onull, "Parent");
  BaseObject* first = Insert(Onull, "First", parent);
  BaseObject* added = BaseObject::Alloc(Onull);
  // No parent is given; the place follows from the predecessor, so the new object becomes a child
  // of Parent.
  doc_->InsertObject(added, nullptr, first);
  doc_->AddUndo(UNDOTYPE::NEWOBJ, added);
  BaseObject* last = BaseObject::Alloc(Onull);
  // This sibling is inserted after the step was recorded and has no step of its own. Undo must
  // close the gap to first -> last, and redo must put the new object back between the two.
  doc_->InsertObject(last, nullptr, added);

  ASSERT_TRUE(host::Undo(doc_));
  EXPECT_EQ(first->GetNext(), last);
  ASSERT_TRUE(host::Redo(doc_));
  EXPECT_EQ(added->GetUp(), parent);
  EXPECT_EQ(added->GetPred(), first);
  EXPECT_EQ(added->GetNext(), last);
}

TEST_F(SceneUndoTest, DeletingTheDocumentFreesHeldTags) {
  BuildRig(doc_, nullptr);
  ASSERT_TRUE(host::Undo(doc_));
  // Given a path, the count covers the tags belonging to it: 1 for the test's root, 0 for an
  // unrelated folder.
  EXPECT_EQ(host::LivePluginTagCount(root_.string().c_str()), 1);
  EXPECT_EQ(host::LivePluginTagCount("/elsewhere"), 0);
  // After the undo the tag is held by the redo step alone, so deleting the document has to release
  // its undo history as well for the count to reach 0.
  host::DeleteDocument(doc_);
  EXPECT_EQ(host::Host::Get().activeDocument, nullptr);
  EXPECT_EQ(host::LivePluginTagCount(), 0);
  doc_ = nullptr;
}

}  // namespace
}  // namespace scenetest
