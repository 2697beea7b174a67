// Objects: parameters, matrices, children and tags.
#include "nodes.h"

namespace host::scene {

namespace {

// Defines the four object types through fixed parameter tables and keeps each object's values in
// its container, with the name held apart in core_.name. Matrices are not stored: the getters
// build them from position, rotation and scale, and the setters split a matrix back into those
// three. The tree is made of raw links changed by Unlink and Link, while the document's index
// follows through Detach and Attach. Moving an object therefore means Remove first, then Link, and
// freeing one starts from an object that is already unlinked.
std::vector<ParamDef> BaseParams(Int32 type) {
  return {
      {ID_BASELIST_NAME, DTYPE_STRING, "Name", GeData(String(ObjectTypeName(type)))},
      {OBJECT_REL_POSITION, DTYPE_VECTOR, "P", GeData(Vector())},
      {OBJECT_REL_ROTATION, DTYPE_VECTOR, "R", GeData(Vector())},
      {OBJECT_REL_SCALE, DTYPE_VECTOR, "S", GeData(Vector(1.0))},
      {OBJECT_USE_COLOR, DTYPE_LONG, "Use Color", GeData(Int32{0})},
      {OBJECT_DISPLAY_COLOR, DTYPE_VECTOR, "Display Color", GeData(Vector(0.8))},
  };
}

std::vector<ParamDef> CameraParams() {
  std::vector<ParamDef> p = BaseParams(Ocamera);
  p.push_back({CAMERA_FOCAL_LENGTH, DTYPE_REAL, "Focal Length", GeData(36.0)});
  p.push_back({CAMERA_APERTURE, DTYPE_REAL, "Sensor Size (Film Gate)", GeData(36.0)});
  p.push_back({CAMERA_FOCUS_DISTANCE, DTYPE_REAL, "Focus Distance", GeData(2000.0)});
  p.push_back({CAMERA_FOCUS_OBJECT, DTYPE_BASELISTLINK, "Focus Object", GeData(GeLink{})});
  return p;
}

Bool IsVectorComponent(Int32 id) { return id >= VECTOR_X && id <= VECTOR_Z; }

// The local matrix of position, HPB rotation and scale: axes of the rotation scaled per axis.
Matrix LocalMatrix(const BaseContainer& bc) {
  Matrix m = HPBToMatrix(bc.GetVector(OBJECT_REL_ROTATION), ROTATIONORDER::HPB);
  // Without a scale entry each axis keeps factor 1; a zero default would collapse the matrix.
  const Vector s = bc.GetVector(OBJECT_REL_SCALE, Vector(1.0));
  m.off = bc.GetVector(OBJECT_REL_POSITION);
  m.sqmat_v1 = m.sqmat_v1 * s.x;
  m.sqmat_v2 = m.sqmat_v2 * s.y;
  m.sqmat_v3 = m.sqmat_v3 * s.z;
  return m;
}

// Walks up from op, so the cost is op's depth and not the size of root's subtree. An object counts
// as inside itself, and a null op is inside nothing.
Bool Contains(const Object* root, const Object* op) {
  for (const Object* p = op; p != nullptr; p = p->parent_) {
    if (p == root) return true;
  }
  return false;
}

}  // namespace

// The id must not be empty, since its first level is read before the depth is looked at. On false,
// out is left as it was.
Bool ReadStoredParameter(const BaseContainer& data, const DescID& id, GeData& out) {
  const GeData* v = data.GetDataPointer(id[0].id);
  if (v == nullptr) return false;
  if (id.GetDepth() == 1) {
    out = *v;
    return true;
  }
  if (id.GetDepth() != 2 || v->GetType() != DA_VECTOR || !IsVectorComponent(id[1].id)) return false;
  const Vector vec = v->GetVector();
  // With a stored position of (1, 2, 3), the id (OBJECT_REL_POSITION, VECTOR_Y) yields 2.
  out = GeData(id[1].id == VECTOR_X ? vec.x : id[1].id == VECTOR_Y ? vec.y : vec.z);
  return true;
}

Bool WriteStoredComponent(BaseContainer& data, const DescID& id, const GeData& v) {
  const GeData* cur = data.GetDataPointer(id[0].id);
  if (id.GetDepth() != 2 || cur == nullptr || cur->GetType() != DA_VECTOR || !IsVectorComponent(id[1].id)) return false;
  // The container holds the Vector as one entry, so a component is changed in a copy that is then
  // stored whole: writing 5 to VECTOR_Y of (1, 1, 1) stores (1, 5, 1).
  Vector vec = cur->GetVector();
  const Float f = v.GetFloat();
  if (id[1].id == VECTOR_X)
    vec.x = f;
  else if (id[1].id == VECTOR_Y)
    vec.y = f;
  else
    vec.z = f;
  data.SetVector(id[0].id, vec);
  return true;
}

const std::vector<ParamDef>& ObjectParams(Int32 type) {
  // All tables are built on the first call and live until the program ends, so callers may keep
  // the returned reference. The empty one gives unknown types a lasting reference too.
  static const std::vector<ParamDef> camera = CameraParams();
  static const std::vector<ParamDef> null = BaseParams(Onull);
  static const std::vector<ParamDef> cube = BaseParams(Ocube);
  static const std::vector<ParamDef> light = BaseParams(Olight);
  static const std::vector<ParamDef> none;
  switch (type) {
    case Ocamera:
      return camera;
    case Onull:
      return null;
    case Ocube:
      return cube;
    case Olight:
      return light;
    default:
      return none;
  }
}

// Must agree with the switches in ObjectParams and ObjectTypeName: a type accepted here but absent
// there would be created without parameters or name.
Bool IsObjectType(Int32 type) { return type == Ocamera || type == Onull || type == Ocube || type == Olight; }

const char* ObjectTypeName(Int32 type) {
  switch (type) {
    case Ocamera:
      return "Camera";
    case Onull:
      return "Null";
    case Ocube:
      return "Cube";
    case Olight:
      return "Light";
    default:
      return "";
  }
}

Object::Object(Int32 type) : type_(type) {
  core_.uid = FreshId();
  core_.name = ObjectTypeName(type);
  for (const ParamDef& p : ObjectParams(type)) {
    // The name is skipped because it is read and written through core_.name. The entries seeded
    // here also decide what SetParameter accepts, as it refuses ids the container lacks.
    if (p.id != ID_BASELIST_NAME) core_.data.SetData(p.id, p.def);
  }
  RegisterNode(this, Kind::Object);
}

// Frees no children or tags and mends no links; FreeObjectTree does that before deleting. From
// here on AsObject no longer recognises this address.
Object::~Object() { UnregisterNode(this); }

Bool Object::GetParameter(const DescID& id, GeData& out, DESCFLAGS_GET flags) {
  (void)flags;
  if (id.IsEmpty()) return false;
  const Int32 first = id[0].id;
  // Tested before the name branch and keyed by the first level, so a simulated failure also covers
  // the name and single vector components.
  if (Host::Get().faults.ParameterReadFails(core_.uid, first)) return false;
  if (first == ID_BASELIST_NAME && id.GetDepth() == 1) {
    out = GeData(core_.name);
    return true;
  }
  return ReadStoredParameter(core_.data, id, out);
}

Bool Object::SetParameter(const DescID& id, const GeData& v, DESCFLAGS_SET flags) {
  (void)flags;
  if (id.IsEmpty()) return false;
  const Int32 first = id[0].id;
  if (Host::Get().faults.ParameterWriteFails(core_.uid, first)) return false;
  if (first == ID_BASELIST_NAME && id.GetDepth() == 1) {
    core_.name = v.GetString();
    return true;
  }
  if (!core_.data.Contains(first)) return false;  // objects have a fixed parameter set
  if (id.GetDepth() == 1) {
    core_.data.SetData(first, v);
    return true;
  }
  return WriteStoredComponent(core_.data, id, v);
}

Bool Object::GetDescription(Description* desc, DESCFLAGS_DESC flags) {
  (void)flags;
  if (desc == nullptr || Host::Get().faults.getDescriptionFails) return false;
  // The cast is unchecked: desc has to be the host's own Desc.
  return static_cast<Desc*>(desc)->LoadBuiltin(type_);
}

BaseDocument* Object::GetDocument() { return doc_; }

Object* Object::LastChild() const {
  Object* c = down_;
  while (c != nullptr && c->next_ != nullptr) c = c->next_;
  return c;
}

// Children, tags and doc_ stay with the object. The links are cleared last because the lines
// before them still need the old neighbours and parent.
void Object::Unlink() {
  if (pred_ != nullptr) pred_->next_ = next_;
  if (next_ != nullptr) next_->pred_ = pred_;
  if (parent_ != nullptr && parent_->down_ == this) parent_->down_ = next_;
  if (parent_ == nullptr && doc_ != nullptr && doc_->first_ == this) doc_->first_ = next_;
  parent_ = next_ = pred_ = nullptr;
}

// The subtree and tags come along and nothing is freed.
void Object::Remove() {
  Document* doc = doc_;
  Unlink();  // needs doc_ to fix the document's first object
  if (doc != nullptr) doc->Detach(this);
}

void Object::InsertTag(BaseTag* tag, BaseTag* pred) {
  Tag* t = AsTag(tag);
  if (t == nullptr) return;
  Tag* p = AsTag(pred);
  // A pred that is the tag itself or sits on another object is dropped, which puts the tag first.
  if (p == t || (p != nullptr && p->object_ != this)) p = nullptr;
  // Has to come before p->next_ is read: if t already followed p, p->next_ would be t and the tag
  // would be linked to itself.
  t->Remove();
  t->object_ = this;
  if (p == nullptr) {
    t->next_ = firstTag_;
    if (firstTag_ != nullptr) firstTag_->pred_ = t;
    firstTag_ = t;
  } else {
    t->pred_ = p;
    t->next_ = p->next_;
    if (p->next_ != nullptr) p->next_->pred_ = t;
    p->next_ = t;
  }
  if (doc_ != nullptr) doc_->AttachTag(t);
}

BaseTag* Object::GetFirstTag() { return firstTag_; }

BaseTag* Object::GetTag(Int32 type, Int32 nr) {
  for (Tag* t = firstTag_; t != nullptr; t = t->next_) {
    // nr drops only on a type match, because && stops early. For tags of types A, B, A, asking for
    // A with nr 1 passes the first A, ignores B and returns the last.
    if (t->GetType() == type && nr-- == 0) return t;
  }
  return nullptr;
}

Matrix Object::GetMl() { return LocalMatrix(core_.data); }

Matrix Object::GetMg() {
  const Matrix local = LocalMatrix(core_.data);
  // Recomputed up the whole parent chain on each call. Without rotation or scaling, a parent at x
  // = 100 and a child at local x = 10 give 110.
  return parent_ != nullptr ? parent_->GetMg() * local : local;
}

// Position is the offset, scale the axis lengths; the rotation is the HPB of the normalised
// axes, moved to the form nearest the current rotation so animation stays continuous.
void Object::SetMl(const Matrix& m) {
  // Read before the rotation is overwritten below, as it is the reference for choosing the nearest
  // angles.
  const Vector oldRot = core_.data.GetVector(OBJECT_REL_ROTATION);
  const Vector hpb = GetOptimalAngle(oldRot, MatrixToHPB(m, ROTATIONORDER::HPB), ROTATIONORDER::HPB);
  core_.data.SetVector(OBJECT_REL_POSITION, m.off);
  core_.data.SetVector(OBJECT_REL_ROTATION, hpb);
  core_.data.SetVector(OBJECT_REL_SCALE,
                       Vector(m.sqmat_v1.GetLength(), m.sqmat_v2.GetLength(), m.sqmat_v3.GetLength()));
}

// Undoes GetMg's product: under an unrotated, unscaled parent at x = 100, a global x of 110 is
// stored as local 10.
void Object::SetMg(const Matrix& m) { SetMl(parent_ != nullptr ? ~parent_->GetMg() * m : m); }

// Copies local values, so objects under different parents can still end up at different global
// places.
void Object::CopyMatrixTo(BaseObject* dest) {
  Object* d = AsObject(dest);
  if (d == nullptr) return;
  // The three parameters themselves, so the copy is exact and keeps the rotation's form.
  for (Int32 id : {OBJECT_REL_POSITION, OBJECT_REL_ROTATION, OBJECT_REL_SCALE}) {
    d->core_.data.SetData(id, core_.data.GetData(id));
  }
}

void FreeObjectTree(Object* op) {
  if (op == nullptr) return;
  while (op->down_ != nullptr) {
    Object* c = op->down_;
    // Unlink moves down_ on to the next child, which is what ends the loop.
    c->Unlink();
    FreeObjectTree(c);
  }
  while (op->firstTag_ != nullptr) {
    Tag* t = op->firstTag_;
    t->Unlink();
    FreeTag(t);
  }
  delete op;
}

// Expects op with cleared links, since the first-place branch leaves pred_ alone, and a pred that
// is already a child of parent. With neither parent nor pred, doc must be given.
void Object::Link(Document* doc, Object* parent, Object* pred, Object* op) {
  op->parent_ = parent;
  if (pred != nullptr) {
    op->pred_ = pred;
    op->next_ = pred->next_;
    if (pred->next_ != nullptr) pred->next_->pred_ = op;
    pred->next_ = op;
  } else {
    Object*& head = parent != nullptr ? parent->down_ : doc->first_;
    op->next_ = head;
    if (head != nullptr) head->pred_ = op;
    head = op;
  }
  // The parent's document wins over doc; under a parent outside any document, op is linked but not
  // attached.
  Document* target = parent != nullptr ? parent->doc_ : doc;
  if (target != nullptr) target->Attach(op);
}

// Inserts op after pred, or first under parent, or at the top; parent and pred must belong
// here and not lie inside op (that would make a cycle), otherwise op goes to the top.
void Document::InsertObject(BaseObject* opBase, BaseObject* parentBase, BaseObject* predBase) {
  Object* op = AsObject(opBase);
  if (op == nullptr) return;
  Object* parent = AsObject(parentBase);
  Object* pred = AsObject(predBase);
  if (pred == op || (pred != nullptr && (pred->doc_ != this || Contains(op, pred)))) pred = nullptr;
  if (parent != nullptr && (parent->doc_ != this || Contains(op, parent))) parent = nullptr;
  // A usable pred overrides the parent argument: with pred under A and parent B, op lands under A.
  if (pred != nullptr) parent = pred->parent_;
  // Follows the checks, which need the old tree, and precedes Link, so that the gap op leaves is
  // closed before pred's next link is read.
  op->Remove();
  Object::Link(this, parent, pred, op);
}

}  // namespace host::scene

namespace host {

using namespace scene;

BaseObject* NewObject(Int32 type) {
  // Unknown types return before the fault check, so they never reach an armed OBJECT fault.
  if (!IsObjectType(type)) return nullptr;
  if (Host::Get().faults.Hit(hostsdk::FaultKind::OBJECT)) return nullptr;
  return new Object(type);
}

void DeleteObject(BaseObject* opBase) {
  Object* op = AsObject(opBase);
  if (op == nullptr) return;
  // Takes the object out of its siblings' links and the document's index before the memory goes.
  // No undo step is recorded here.
  op->Remove();
  FreeObjectTree(op);
}

}  // namespace host
