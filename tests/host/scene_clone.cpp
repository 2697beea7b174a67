// Copies of objects, tags and documents.
#include "scene_fixture.h"

namespace scenetest {
namespace {

using SceneCloneTest = SceneTest;

// Copies objects, tags and a whole document, then checks which ids, links and values carry over.
// An object's copy gets a new id and its inner links follow the copied nodes, while a document's
// copy keeps the ids, so stored links resolve within it. Copied objects and tags start unattached.
// Inits counts the "init" events since the log was last cleared, so a test clears it just before
// the copy it measures.
Int32 Inits() {
  Int32 n = 0;
  for (const ProbeEvent& e : Events()) n += e.what == "init" ? 1 : 0;
  return n;
}

TEST_F(SceneCloneTest, ObjectCopyKeepsEverythingAndRemapsInnerLinks) {
  BaseObject* outside = Insert(Onull, "Outside");
  BaseObject* rig = Insert(Ocamera, "Rig");
  BaseObject* child = Insert(Onull, "Child", rig);
  rig->SetParameter(DescID(CAMERA_FOCAL_LENGTH), GeData(80.0));
  rig->GetDataInstance()->SetLink(CAMERA_FOCUS_OBJECT, child);
  BaseTag* tag = AddTag(rig);
  tag->GetDataInstance()->SetFloat(kSpeed, 7.0);
  tag->GetDataInstance()->SetLink(kTarget, outside);
  BaseContainer nested;
  // A link one container deeper, to show that remapping reaches nested containers.
  nested.SetLink(1, child);
  tag->GetDataInstance()->SetContainer(8000, nested);
  CTrack* track = CTrack::Alloc(rig, DescID(CAMERA_FOCAL_LENGTH));
  rig->InsertTrackSorted(track);
  CCurve* curve = track->GetCurve();
  curve->AddKey(BaseTime(0, 30))->SetValue(curve, 20.0);
  curve->AddKey(BaseTime(10, 30))->SetValue(curve, 30.0);
  curve->GetKey(1)->SetStep(true);

  // Drops the init logged when the source tag was made.
  Events().clear();
  BaseObject* copy = host::CloneObject(rig);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Inits(), 1);  // the copied tag got its own Init
  // The copy belongs to no document until it is inserted, so its links are resolved only further
  // down.
  EXPECT_EQ(copy->GetDocument(), nullptr);
  EXPECT_NE(copy->GetUniqueId(), rig->GetUniqueId());
  EXPECT_EQ(copy->GetName(), String("Rig"));
  EXPECT_EQ(copy->GetDataInstance()->GetFloat(CAMERA_FOCAL_LENGTH), 80.0);
  BaseObject* copyChild = copy->GetDown();
  ASSERT_NE(copyChild, nullptr);
  BaseTag* copyTag = copy->GetFirstTag();
  ASSERT_NE(copyTag, nullptr);
  EXPECT_EQ(copyTag->GetDataInstance()->GetFloat(kSpeed), 7.0);  // the source's, not Init's 2.5
  CTrack* copyTrack = copy->FindCTrack(DescID(CAMERA_FOCAL_LENGTH));
  ASSERT_NE(copyTrack, nullptr);
  ASSERT_EQ(copyTrack->GetCurve()->GetKeyCount(), 2);
  EXPECT_TRUE(copyTrack->GetCurve()->GetKey(1)->IsStep());
  // Halfway from 20 to 30. The step flag on the second key affects only what follows it.
  EXPECT_EQ(copyTrack->GetCurve()->GetValue(BaseTime(5, 30)), 25.0);
  // Emptying the source curve proves that the copy has keys of its own.
  curve->FlushKeys();
  EXPECT_EQ(copyTrack->GetCurve()->GetKeyCount(), 2);

  // Put next to the source: links into the copied subtree name the copies, others stay.
  doc_->InsertObject(copy);
  EXPECT_EQ(copy->GetDataInstance()->GetLink(CAMERA_FOCUS_OBJECT, doc_), copyChild);
  EXPECT_EQ(copyTag->GetDataInstance()->GetContainer(8000).GetLink(1, doc_), copyChild);
  EXPECT_EQ(copyTag->GetDataInstance()->GetLink(kTarget, doc_), outside);
  // Remapping must leave the source's links alone.
  EXPECT_EQ(rig->GetDataInstance()->GetLink(CAMERA_FOCUS_OBJECT, doc_), child);
}

TEST_F(SceneCloneTest, DocumentCopyKeepsIdsSoLinksResolveInTheCopy) {
  host::SetDocumentFps(doc_, 24);
  doc_->SetTime(BaseTime(12, 24));
  BaseObject* target = Insert(Onull, "Target");
  BaseObject* cam = Insert(Ocamera, "Cam");
  BaseTag* tag = AddTag(cam);
  tag->GetDataInstance()->SetLink(kTarget, target);
  doc_->SetActiveObject(cam);
  doc_->GetActiveBaseDraw()->SetSceneCamera(cam);
  // Gives the source an undo step, so the count of 0 in the copy shows that undo history isn't
  // carried over.
  doc_->AddUndo(UNDOTYPE::CHANGE, cam);

  BaseDocument* copy = host::CloneDocument(doc_);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetFps(), 24);
  EXPECT_EQ(copy->GetTime(), BaseTime(12, 24));
  EXPECT_EQ(copy->GetData(DOCUMENTSETTINGS::GENERAL).GetInt32(DOCUMENT_FRAME_RATE), 24);
  EXPECT_EQ(host::UndoCount(copy), 0);
  // Insert puts the newer object in front, so the camera comes first and the target is its next
  // sibling.
  BaseObject* copyCam = copy->GetFirstObject();
  ASSERT_NE(copyCam, nullptr);
  EXPECT_NE(copyCam, cam);
  EXPECT_EQ(copyCam->GetUniqueId(), cam->GetUniqueId());
  EXPECT_EQ(copy->GetActiveObject(), copyCam);
  // The active object and the view's camera must name the copied camera, not the source's.
  EXPECT_EQ(copy->GetActiveBaseDraw()->GetSceneCamera(copy), copyCam);
  BaseList2D* linked = copyCam->GetFirstTag()->GetDataInstance()->GetLink(kTarget, copy);
  ASSERT_NE(linked, nullptr);
  EXPECT_EQ(linked, copyCam->GetNext());
  EXPECT_EQ(tag->GetDataInstance()->GetLink(kTarget, doc_), target);

  // A node brought back into the original, where its id is taken, gets a fresh one.
  BaseObject* stray = copyCam->GetNext();
  // Taken out of the copied document first; it still carries the id of the original target.
  stray->Remove();
  doc_->InsertObject(stray);
  EXPECT_NE(stray->GetUniqueId(), target->GetUniqueId());
  // The node already there keeps its id, so links stored by that id still find it.
  EXPECT_EQ(doc_->FindNode(target->GetUniqueId()), target);
}

TEST_F(SceneCloneTest, TagCopyRunsInitThenTakesTheContainer) {
  BaseTag* tag = AddTag(Insert(Onull, "N"));
  // Differs from the 2.5 that Init sets, so finding 9 in the copy shows the container was taken
  // over after Init.
  tag->GetDataInstance()->SetFloat(kSpeed, 9.0);
  tag->SetName("Named");
  Events().clear();
  BaseTag* copy = host::CloneTag(tag);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Inits(), 1);
  EXPECT_EQ(copy->GetDataInstance()->GetFloat(kSpeed), 9.0);
  EXPECT_EQ(copy->GetName(), String("Named"));
  EXPECT_EQ(copy->GetObject(), nullptr);
  // The copy has no owner, so the test frees it itself.
  BaseTag::Free(copy);

  // A loaded tag is made the same way: its saved container replaces Init's, no defaults are added.
  BaseContainer saved;
  saved.SetFloat(kSpeed, 4.0);
  Events().clear();
  BaseTag* loaded = host::LoadTag(kProbeTag, saved);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(Inits(), 1);
  // Compares the whole container: an entry left over from Init would make it differ.
  EXPECT_EQ(loaded->GetData(), saved);
  BaseTag::Free(loaded);

  // A type no longer registered cannot be copied.
  host::Host::Get().tagPlugins.erase(kProbeTag);
  EXPECT_EQ(host::CloneTag(tag), nullptr);
  // One tag that can't be copied fails the whole object; no copy comes back with the tag missing.
  EXPECT_EQ(host::CloneObject(tag->GetObject()), nullptr);
}

}  // namespace
}  // namespace scenetest
