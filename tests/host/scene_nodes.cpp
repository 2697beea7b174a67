// Objects and tags: parameters, matrices, the tree, links and unique ids.
#include <cmath>

#include "scene_fixture.h"

namespace scenetest {
namespace {

// Rounding of one matrix product chain (a few ulps of values near 100).
constexpr Float kMatrixTolerance = 1e-9;

// A two-level id that names one axis of a vector parameter, such as the y of a position.
DescID Component(Int32 param, Int32 comp) { return DescID(DescLevel(param), DescLevel(comp)); }

// For values that went through matrix products. Values that are only stored and read back are
// compared exactly in these tests.
void ExpectNear(const Vector& a, const Vector& b) {
  EXPECT_NEAR(a.x, b.x, kMatrixTolerance);
  EXPECT_NEAR(a.y, b.y, kMatrixTolerance);
  EXPECT_NEAR(a.z, b.z, kMatrixTolerance);
}

using SceneParametersTest = SceneTest;

// Each type starts with its own name and shared object values; only the camera also has the
// CAMERA_ parameters.
TEST_F(SceneParametersTest, NewObjectsHaveTheirTypesDefaults) {
  struct Case {
    Int32 type;
    const char* name;
    Bool camera;
  };
  for (const Case& c : {Case{Ocamera, "Camera", true}, Case{Onull, "Null", false}, Case{Ocube, "Cube", false},
                        Case{Olight, "Light", false}}) {
    SCOPED_TRACE(c.name);
    BaseObject* op = BaseObject::Alloc(c.type);
    ASSERT_NE(op, nullptr);
    GeData v;
    ASSERT_TRUE(op->GetParameter(DescID(ID_BASELIST_NAME), v));
    EXPECT_EQ(v.GetString(), String(c.name));
    ASSERT_TRUE(op->GetParameter(DescID(OBJECT_REL_SCALE), v));
    EXPECT_EQ(v.GetVector(), Vector(1.0));
    ASSERT_TRUE(op->GetParameter(DescID(OBJECT_USE_COLOR), v));
    EXPECT_EQ(v.GetType(), DA_LONG);
    EXPECT_EQ(v.GetInt32(), 0);
    ASSERT_TRUE(op->GetParameter(DescID(OBJECT_DISPLAY_COLOR), v));
    EXPECT_EQ(v.GetVector(), Vector(0.8));
    // The read must succeed for the camera and fail for the other three, so the result is compared
    // with the case's flag. Further values are read only in the camera branch, since a failed read
    // gives nothing to check.
    EXPECT_EQ(op->GetParameter(DescID(CAMERA_FOCAL_LENGTH), v), c.camera);
    if (c.camera) {
      EXPECT_EQ(v.GetFloat(), 36.0);
      ASSERT_TRUE(op->GetParameter(DescID(CAMERA_APERTURE), v));
      EXPECT_EQ(v.GetFloat(), 36.0);
      ASSERT_TRUE(op->GetParameter(DescID(CAMERA_FOCUS_DISTANCE), v));
      EXPECT_EQ(v.GetFloat(), 2000.0);
      ASSERT_TRUE(op->GetParameter(DescID(CAMERA_FOCUS_OBJECT), v));
      // A link id of 0 means that no object is linked.
      EXPECT_EQ(v.GetLinkId().uid, 0u);
    }
    BaseObject::Free(op);
    // Free takes the pointer by reference and nulls it.
    EXPECT_EQ(op, nullptr);
  }
  // The base type can't be allocated by itself, although it is a known type id.
  EXPECT_EQ(BaseObject::Alloc(Tbase), nullptr);
}

TEST_F(SceneParametersTest, ObjectAllocationFaultFailsOnce) {
  // The 2 means the second allocation from now: a succeeds, b fails, c succeeds again because the
  // fault is spent.
  host::Host::Get().faults.Arm(hostsdk::FaultKind::OBJECT, 2);
  BaseObject* a = BaseObject::Alloc(Onull);
  BaseObject* b = BaseObject::Alloc(Onull);
  BaseObject* c = BaseObject::Alloc(Onull);
  EXPECT_NE(a, nullptr);
  EXPECT_EQ(b, nullptr);
  EXPECT_NE(c, nullptr);
  BaseObject::Free(a);
  BaseObject::Free(c);

  // The host's camera command allocates the same way: when it hits, no camera appears.
  BaseObject* cube = Insert(Ocube, "Cube");
  host::Host::Get().faults.Arm(hostsdk::FaultKind::OBJECT);
  host::RunCommand(Ocamera, 0);
  EXPECT_EQ(host::CollectObjects(doc_), std::vector<BaseObject*>{cube});
  // The failed command must not leave an empty undo step behind.
  EXPECT_EQ(host::UndoCount(doc_), 0);
  // The same command works now, since the fault was used up by the call before.
  host::RunCommand(Ocamera, 0);
  EXPECT_EQ(doc_->GetFirstObject()->GetType(), Ocamera);
}

TEST_F(SceneParametersTest, ComponentsUnknownIdsAndReadFaults) {
  BaseObject* cam = Insert(Ocamera, "Cam");
  // Writing one axis keeps the others, so the whole vector reads back as (0, 7.5, 0).
  ASSERT_TRUE(cam->SetParameter(Component(OBJECT_REL_POSITION, VECTOR_Y), GeData(7.5)));
  GeData v;
  ASSERT_TRUE(cam->GetParameter(DescID(OBJECT_REL_POSITION), v));
  EXPECT_EQ(v.GetVector(), Vector(0.0, 7.5, 0.0));
  ASSERT_TRUE(cam->GetParameter(Component(OBJECT_REL_POSITION, VECTOR_Y), v));
  EXPECT_EQ(v.GetFloat(), 7.5);
  // A component of a non-vector, an id the node lacks and the empty id all fail.
  EXPECT_FALSE(cam->GetParameter(Component(CAMERA_FOCAL_LENGTH, VECTOR_X), v));
  EXPECT_FALSE(cam->GetParameter(DescID(123456), v));
  EXPECT_FALSE(cam->SetParameter(DescID(123456), GeData(1.0)));
  EXPECT_FALSE(cam->GetParameter(DescID(), v));
  // Stored as given: a Float into the Int32 colour mode stays a Float.
  ASSERT_TRUE(cam->SetParameter(DescID(OBJECT_USE_COLOR), GeData(0.0)));
  ASSERT_TRUE(cam->GetParameter(DescID(OBJECT_USE_COLOR), v));
  EXPECT_EQ(v.GetType(), DA_REAL);

  BaseObject* other = Insert(Ocamera, "Other");
  // The fault is tied to one node and one parameter. The next three reads check this: the same id
  // on cam fails, another id on cam and the same id on the other camera work.
  host::Host::Get().faults.FailParameterRead(cam->GetUniqueId(), CAMERA_FOCAL_LENGTH);
  EXPECT_FALSE(cam->GetParameter(DescID(CAMERA_FOCAL_LENGTH), v));
  EXPECT_TRUE(cam->GetParameter(DescID(CAMERA_FOCUS_DISTANCE), v));
  EXPECT_TRUE(other->GetParameter(DescID(CAMERA_FOCAL_LENGTH), v));

  // A failing write leaves the stored value; other ids and nodes still take theirs.
  host::Host::Get().faults.FailParameterWrite(cam->GetUniqueId(), CAMERA_FOCAL_LENGTH);
  EXPECT_FALSE(cam->SetParameter(DescID(CAMERA_FOCAL_LENGTH), GeData(85.0)));
  EXPECT_TRUE(cam->SetParameter(DescID(CAMERA_FOCUS_DISTANCE), GeData(500.0)));
  EXPECT_TRUE(other->SetParameter(DescID(CAMERA_FOCAL_LENGTH), GeData(85.0)));
  // Read through GetData because the read fault on this parameter is still active and GetParameter
  // would fail. The value is still the default of 36, not the refused 85.
  EXPECT_EQ(cam->GetData().GetFloat(CAMERA_FOCAL_LENGTH), 36.0);
  ASSERT_TRUE(other->GetParameter(DescID(CAMERA_FOCAL_LENGTH), v));
  EXPECT_EQ(v.GetFloat(), 85.0);
}

// Editor mode is kept outside the container, so comparing containers can't detect a change of it;
// it has to be read with GetEditorMode.
TEST_F(SceneParametersTest, EditorModeIsAFlagNotAParameter) {
  BaseObject* cam = Insert(Ocamera, "Cam");
  const BaseContainer before = cam->GetData();
  cam->SetEditorMode(MODE_OFF);
  EXPECT_EQ(cam->GetEditorMode(), MODE_OFF);
  EXPECT_EQ(cam->GetData(), before);
}

// Priority can be read and written as a parameter but isn't stored in the container, so copying
// the container alone doesn't carry it over.
TEST_F(SceneParametersTest, TagPriorityLivesInTheNode) {
  BaseTag* tag = AddTag(Insert(Onull, "N"));
  GeData v;
  ASSERT_TRUE(tag->GetParameter(DescID(EXPRESSION_PRIORITY), v));
  // This points at the data inside v. Changing it through pd alters only v, so the SetParameter
  // below is needed to bring the new priority to the tag.
  auto* pd = static_cast<PriorityData*>(v.GetCustomDataType(CUSTOMDATATYPE_PRIORITY));
  ASSERT_NE(pd, nullptr);
  EXPECT_EQ(pd->GetPriority(), 0);
  pd->SetPriorityValue(PRIORITYVALUE_PRIORITY, GeData(Int32{111}));
  ASSERT_TRUE(tag->SetParameter(DescID(EXPRESSION_PRIORITY), v));
  ASSERT_TRUE(tag->GetParameter(DescID(EXPRESSION_PRIORITY), v));
  EXPECT_EQ(static_cast<const PriorityData*>(v.GetCustomDataType(CUSTOMDATATYPE_PRIORITY))->GetPriority(), 111);
  EXPECT_FALSE(tag->GetDataInstance()->Contains(EXPRESSION_PRIORITY));
  // Here a value of the wrong type is refused, while container parameters such as OBJECT_USE_COLOR
  // store whatever type they are given.
  EXPECT_FALSE(tag->SetParameter(DescID(EXPRESSION_PRIORITY), GeData(5.0)));
}

// Marks are bits and not a count, so setting the same one twice reads the same as once. They don't
// spread to the object that carries the tag, and a null node reads as 0.
TEST_F(SceneParametersTest, DirtyMarksStayOnTheirNodeUntilCleared) {
  BaseTag* tag = AddTag(Insert(Onull, "N"));
  EXPECT_EQ(host::DirtyFlags(tag), 0);
  tag->SetDirty(DIRTYFLAGS::DESCRIPTION);
  tag->SetDirty(DIRTYFLAGS::DESCRIPTION);
  EXPECT_EQ(host::DirtyFlags(tag), static_cast<Int32>(DIRTYFLAGS::DESCRIPTION));
  EXPECT_EQ(host::DirtyFlags(tag->GetObject()), 0);
  host::ClearDirtyFlags(tag);
  EXPECT_EQ(host::DirtyFlags(tag), 0);
  EXPECT_EQ(host::DirtyFlags(nullptr), 0);
}

TEST_F(SceneParametersTest, DataInstanceFaultHidesTheContainerOnly) {
  BaseObject* cam = Insert(Ocamera, "Cam");
  BaseTag* tag = AddTag(cam);
  host::Faults& f = host::Host::Get().faults;
  // Limits the fault to the tag. The camera's container stays reachable until the id 0 further
  // down.
  f.FailDataInstance(tag->GetUniqueId());
  EXPECT_EQ(tag->GetDataInstance(), nullptr);
  EXPECT_NE(cam->GetDataInstance(), nullptr);
  // The node keeps its values: parameter access goes on.
  GeData v;
  // GetParameter doesn't depend on GetDataInstance, so it still finds the 2.5 written by Init.
  EXPECT_TRUE(tag->GetParameter(DescID(kSpeed), v));
  EXPECT_EQ(v.GetFloat(), 2.5);
  // Id 0 stands for every node, so the camera, untouched by the first fault, now fails too.
  f.FailDataInstance(0);
  EXPECT_EQ(cam->GetDataInstance(), nullptr);
  f.Reset();
  ASSERT_NE(tag->GetDataInstance(), nullptr);
  EXPECT_EQ(tag->GetDataInstance()->GetFloat(kSpeed), 2.5);
}

using SceneMatrixTest = SceneTest;

// Checks both directions: GetMg builds the global matrix from the local values up through the
// parent, and SetMg works out local values from a global matrix.
TEST_F(SceneMatrixTest, GlobalMatrixIsParentTimesLocal) {
  BaseObject* parent = Insert(Onull, "Parent");
  BaseObject* child = Insert(Onull, "Child", parent);
  parent->SetParameter(DescID(OBJECT_REL_POSITION), GeData(Vector(100.0, 0.0, 0.0)));
  parent->SetParameter(DescID(OBJECT_REL_ROTATION), GeData(Vector(PI / 2, 0.0, 0.0)));
  parent->SetParameter(DescID(OBJECT_REL_SCALE), GeData(Vector(2.0)));
  // Traced through: the local offset of 10 along z is doubled to 20, turned to -x, then added to
  // the parent's x of 100, which gives 80.
  child->SetParameter(DescID(OBJECT_REL_POSITION), GeData(Vector(0.0, 0.0, 10.0)));
  // Heading +90 degrees turns +z to -x; the parent's scale doubles the offset.
  ExpectNear(child->GetMg().off, Vector(80.0, 0.0, 0.0));
  ExpectNear(child->GetMg().V3(), Vector(-2.0, 0.0, 0.0));

  // SetMg writes the local values that give the asked global matrix.
  Matrix target = HPBToMatrix(Vector(0.3, -0.2, 0.1));
  // HPBToMatrix gives the rotation and the offset is set separately. The axes have length 1, which
  // matters for the scale check below.
  target.off = Vector(5.0, 6.0, 7.0);
  child->SetMg(target);
  const Matrix got = child->GetMg();
  ExpectNear(got.off, target.off);
  ExpectNear(got.V1(), target.V1());
  ExpectNear(got.V3(), target.V3());
  // The local position is the inverse parent matrix applied to the target. From (5, 6, 7), taking
  // off the parent's 100 gives (-95, 6, 7); turning back and halving gives (3.5, 3, 47.5).
  ExpectNear(Position(child), (~parent->GetMg() * target).off);
  // The target has unit scale under a parent of scale 2, so the child has to store 0.5.
  ExpectNear(child->GetDataInstance()->GetVector(OBJECT_REL_SCALE), Vector(0.5));
}

// A matrix can't tell 6.3 rad from about 0.017 rad, a full turn less. SetMg picks the form nearest
// to the rotation already stored: 6.3 is 0.1 away from 6.2, the other more than 6.
TEST_F(SceneMatrixTest, SetMgKeepsRotationContinuous) {
  BaseObject* op = Insert(Onull, "N");
  // This old value is what SetMg compares with, so it must be set first.
  op->SetParameter(DescID(OBJECT_REL_ROTATION), GeData(Vector(6.2, 0.0, 0.0)));
  op->SetMg(HPBToMatrix(Vector(6.3, 0.0, 0.0)));
  // 6.3 rad, not its principal form 6.3 - 2 pi: a rotation track written from it does not jump.
  EXPECT_NEAR(op->GetDataInstance()->GetVector(OBJECT_REL_ROTATION).x, 6.3, kMatrixTolerance);
}

// Local values are copied as they stand, not the global matrix. The copy therefore sits in its own
// parent's space: local x 1 under a parent at 50 gives global x 51.
TEST_F(SceneMatrixTest, CopyMatrixToCopiesTheLocalValues) {
  BaseObject* parent = Insert(Onull, "Parent");
  parent->SetParameter(DescID(OBJECT_REL_POSITION), GeData(Vector(50.0, 0.0, 0.0)));
  BaseObject* src = Insert(Ocamera, "Src");
  BaseObject* dst = Insert(Ocamera, "Dst", parent);
  src->SetParameter(DescID(OBJECT_REL_POSITION), GeData(Vector(1.0, 2.0, 3.0)));
  src->SetParameter(DescID(OBJECT_REL_ROTATION), GeData(Vector(7.0, 0.5, -0.25)));
  src->CopyMatrixTo(dst);
  EXPECT_EQ(Position(dst), Vector(1.0, 2.0, 3.0));
  // The heading of 7.0 is more than a full turn and must arrive unchanged, which a trip through a
  // matrix would not ensure. Hence the exact comparison.
  EXPECT_EQ(dst->GetDataInstance()->GetVector(OBJECT_REL_ROTATION), Vector(7.0, 0.5, -0.25));
  ExpectNear(dst->GetMg().off, Vector(51.0, 2.0, 3.0));
}

using SceneTreeTest = SceneTest;

// The document's objects by name in the order of CollectObjects, so one comparison checks both
// content and order.
std::vector<std::string> Names(BaseDocument* doc) {
  std::vector<std::string> out;
  for (BaseObject* op : host::CollectObjects(doc)) out.push_back(op->GetName().GetUtf8());
  return out;
}

TEST_F(SceneTreeTest, InsertionPlacesAndWalksDepthFirst) {
  // Insert puts each object at the top, so the later B stands before A.
  BaseObject* a = Insert(Onull, "A");
  BaseObject* b = Insert(Onull, "B");  // top: B, A
  BaseObject* c = BaseObject::Alloc(Onull);
  c->SetName("C");
  doc_->InsertObject(c, b, nullptr);  // first child of B
  BaseObject* d = BaseObject::Alloc(Onull);
  d->SetName("D");
  // With a predecessor given, the parent can be null: D takes its parent from C.
  doc_->InsertObject(d, nullptr, c);  // after C, so under B
  EXPECT_EQ(Names(doc_), (std::vector<std::string>{"B", "C", "D", "A"}));
  EXPECT_EQ(d->GetUp(), b);
  EXPECT_EQ(c->GetNext(), d);
  EXPECT_EQ(d->GetPred(), c);

  // A parent inside the object would make a cycle: the object goes to the top instead.
  doc_->InsertObject(b, d, nullptr);
  EXPECT_EQ(b->GetUp(), nullptr);
  EXPECT_EQ(doc_->GetFirstObject(), b);
  // Moving B to the top must leave its children in place: D is still under B after the refused
  // move.
  EXPECT_EQ(d->GetUp(), b);

  // Removing a parent takes its children out of the document with it.
  b->Remove();
  EXPECT_EQ(Names(doc_), (std::vector<std::string>{"A"}));
  EXPECT_EQ(d->GetDocument(), nullptr);
  EXPECT_EQ(doc_->FindNode(d->GetUniqueId()), nullptr);
  // Remove cuts B off from the document but keeps its subtree together, so C is still B's child
  // while none of them can be found through the document.
  EXPECT_EQ(b->GetDown(), c);
  // A removed object no longer belongs to the document, so the test has to free it itself.
  BaseObject::Free(b);
  EXPECT_EQ(a->GetDocument(), doc_);
}

// InsertTag takes the tag to insert after, which gives the order first, passive, second.
TEST_F(SceneTreeTest, TagsKeepOrderAndKnowTheirObject) {
  BaseObject* op = Insert(Onull, "N");
  BaseTag* first = AddTag(op);
  BaseTag* passive = BaseTag::Alloc(kPassiveTag);
  op->InsertTag(passive, first);
  BaseTag* second = BaseTag::Alloc(kProbeTag);
  op->InsertTag(second, passive);
  EXPECT_EQ(op->GetFirstTag(), first);
  EXPECT_EQ(first->GetNext(), passive);
  // The index starts at 0 and counts only tags of the asked type. The passive tag in between is
  // skipped, so second has index 1 and index 2 is already past the end.
  EXPECT_EQ(op->GetTag(kProbeTag, 1), second);
  EXPECT_EQ(op->GetTag(kPassiveTag), passive);
  EXPECT_EQ(op->GetTag(kProbeTag, 2), nullptr);
  EXPECT_EQ(second->GetObject(), op);
  EXPECT_EQ(second->GetDocument(), doc_);
  EXPECT_EQ(doc_->FindNode(second->GetUniqueId()), second);
  passive->Remove();
  // Removal closes the gap, and the removed tag can't be found by id either, even before it is
  // freed.
  EXPECT_EQ(first->GetNext(), second);
  EXPECT_EQ(doc_->FindNode(passive->GetUniqueId()), nullptr);
  BaseTag::Free(passive);
  EXPECT_EQ(BaseTag::Alloc(424242), nullptr);
}

using SceneLinkTest = SceneTest;

// A link stores the target's unique id and looks it up in the document passed to GetLink. The
// result depends on where the target is now, not on where it was when the link was set.
TEST_F(SceneLinkTest, LinksResolveOnlyInTheirOwnDocument) {
  BaseObject* target = Insert(Onull, "Target");
  BaseTag* tag = AddTag(Insert(Ocamera, "Cam"));
  tag->GetDataInstance()->SetLink(kTarget, target);
  BaseDocument* other = host::NewDocument();
  EXPECT_EQ(tag->GetDataInstance()->GetLink(kTarget, doc_), target);
  EXPECT_EQ(tag->GetDataInstance()->GetLink(kTarget, other), nullptr);
  EXPECT_EQ(other->FindNode(target->GetUniqueId()), nullptr);
  // Moved into the other document, the link follows it there.
  target->Remove();
  // The id goes with the object, so the stored link needs no change: it stops resolving in doc_
  // and starts resolving in the other document.
  other->InsertObject(target);
  EXPECT_EQ(tag->GetDataInstance()->GetLink(kTarget, doc_), nullptr);
  EXPECT_EQ(tag->GetDataInstance()->GetLink(kTarget, other), target);
}

// An undoable delete takes the node out of the document without destroying it, so undo brings back
// the same object, id and position. The link itself isn't rewritten; it merely finds nothing in
// between.
TEST_F(SceneLinkTest, DeletionEmptiesLinksAndUndoRestoresThem) {
  BaseObject* target = Insert(Onull, "Target");
  BaseObject* cam = Insert(Ocamera, "Cam");
  cam->GetDataInstance()->SetLink(CAMERA_FOCUS_OBJECT, target);
  const UInt64 uid = target->GetUniqueId();

  ASSERT_TRUE(host::UserDeleteObject(target));
  EXPECT_EQ(cam->GetDataInstance()->GetLink(CAMERA_FOCUS_OBJECT, doc_), nullptr);
  ASSERT_TRUE(host::Undo(doc_));
  EXPECT_EQ(cam->GetDataInstance()->GetLink(CAMERA_FOCUS_OBJECT, doc_), target);
  // The id must survive delete and undo, since links find their target only through it.
  EXPECT_EQ(target->GetUniqueId(), uid);
  EXPECT_EQ(Names(doc_), (std::vector<std::string>{"Cam", "Target"}));
  ASSERT_TRUE(host::Redo(doc_));
  EXPECT_EQ(cam->GetDataInstance()->GetLink(CAMERA_FOCUS_OBJECT, doc_), nullptr);

  // A plain delete frees the node: its id resolves to nothing for good.
  BaseObject* gone = Insert(Onull, "Gone");
  // Taken before the delete, as gone must not be used once the node has been freed.
  const UInt64 goneId = gone->GetUniqueId();
  cam->GetDataInstance()->SetLink(CAMERA_FOCUS_OBJECT, gone);
  host::DeleteObject(gone);
  EXPECT_EQ(doc_->FindNode(goneId), nullptr);
  EXPECT_EQ(cam->GetDataInstance()->GetLink(CAMERA_FOCUS_OBJECT, doc_), nullptr);
}

// An id can be assigned only while the node is outside a document. This keeps the lookup by id and
// existing links valid.
TEST_F(SceneLinkTest, IdsAreUniqueAndAssignable) {
  BaseObject* a = Insert(Onull, "A");
  BaseObject* b = Insert(Onull, "B");
  EXPECT_NE(a->GetUniqueId(), b->GetUniqueId());
  BaseObject* loose = BaseObject::Alloc(Onull);
  EXPECT_FALSE(host::AssignUniqueId(a, 999999));  // in a document
  // 0 is refused because a link with id 0 counts as empty.
  EXPECT_FALSE(host::AssignUniqueId(loose, 0));
  ASSERT_TRUE(host::AssignUniqueId(loose, 5000000));
  doc_->InsertObject(loose);
  EXPECT_EQ(doc_->FindNode(5000000), loose);
  BaseObject* next = BaseObject::Alloc(Onull);
  // Ids handed out later must lie above an assigned one, or a new node could one day get 5000000 a
  // second time.
  EXPECT_GT(next->GetUniqueId(), 5000000u);
  // This node was never inserted, so no document will free it.
  BaseObject::Free(next);
}

}  // namespace
}  // namespace scenetest
