// Undo and redo.
//
// A group is a list of steps; undo runs them backwards, redo forwards. Steps name
// their node by unique id, not by pointer, and look it up when they run: in the
// document, or inside a subtree that another step holds (a new tag on a new
// object: undoing the object's step takes the tag out with it, and the tag's own
// step then finds the tag inside the held object). A NEWOBJ step and a user's
// delete are the same move in opposite directions: take the node out of the
// document and hold it, or put the held node back at its recorded place. Held
// nodes are freed with their step (when the redo list is cleared or the document
// is freed).
#include "nodes.h"

namespace host::scene {

namespace {

Object* ObjOf(BaseList2D* n) { return n != nullptr ? AsObject(n) : nullptr; }
Tag* TagOf(BaseList2D* n) { return n != nullptr ? AsTag(n) : nullptr; }

BaseList2D* FindInSubtree(Object* op, UInt64 uid) {
  if (op->core_.uid == uid) return op;
  for (Tag* t = op->firstTag_; t != nullptr; t = t->next_) {
    if (t->core_.uid == uid) return t;
  }
  for (Object* c = op->down_; c != nullptr; c = c->next_) {
    if (BaseList2D* n = FindInSubtree(c, uid)) return n;
  }
  return nullptr;
}

BaseList2D* FindHeld(const UndoGroup& g, UInt64 uid) {
  for (const UndoStep& s : g) {
    if (s.heldObject != nullptr) {
      if (BaseList2D* n = FindInSubtree(s.heldObject, uid)) return n;
    }
    if (s.heldTag != nullptr && s.heldTag->core_.uid == uid) return s.heldTag;
  }
  return nullptr;
}

void TakeOut(Document* doc, UndoStep& s) {
  if (s.heldObject != nullptr || s.heldTag != nullptr) return;
  BaseList2D* n = doc->ResolveForUndo(s.uid);
  if (Object* op = ObjOf(n); op != nullptr && s.kind == Kind::Object) {
    if (op->doc_ != doc) return;  // not in the document: nothing to take out
    s.placeParent = op->parent_ != nullptr ? op->parent_->core_.uid : 0;
    s.placePred = op->pred_ != nullptr ? op->pred_->core_.uid : 0;
    op->Remove();
    s.heldObject = op;
  } else if (Tag* tag = TagOf(n); tag != nullptr && s.kind == Kind::Tag) {
    if (tag->object_ == nullptr) return;
    s.placeParent = tag->object_->core_.uid;
    s.placePred = tag->pred_ != nullptr ? tag->pred_->core_.uid : 0;
    tag->Remove();
    s.heldTag = tag;
  }
}

void PutBack(Document* doc, UndoStep& s) {
  if (s.heldObject != nullptr) {
    Object* op = s.heldObject;
    Object* parent = s.placeParent != 0 ? ObjOf(doc->ResolveForUndo(s.placeParent)) : nullptr;
    if (s.placeParent != 0 && parent == nullptr) return;  // its parent is gone: keep holding it
    Object* pred = s.placePred != 0 ? ObjOf(doc->ResolveForUndo(s.placePred)) : nullptr;
    if (pred != nullptr && pred->parent_ != parent) pred = nullptr;
    if (pred != nullptr && parent == nullptr && pred->doc_ != doc) pred = nullptr;
    s.heldObject = nullptr;
    if (parent != nullptr && parent->doc_ == nullptr) {
      Object::Link(nullptr, parent, pred, op);  // the parent is itself held by another step
    } else {
      Object::Link(doc, parent, pred, op);
    }
  } else if (s.heldTag != nullptr) {
    Object* owner = ObjOf(doc->ResolveForUndo(s.placeParent));
    if (owner == nullptr) return;
    Tag* pred = s.placePred != 0 ? TagOf(doc->ResolveForUndo(s.placePred)) : nullptr;
    if (pred != nullptr && pred->object_ != owner) pred = nullptr;
    Tag* tag = s.heldTag;
    s.heldTag = nullptr;
    owner->InsertTag(tag, pred);
  }
}

void Run(Document* doc, UndoStep& s, Bool undoing) {
  switch (s.op) {
    case UndoStep::Op::Change:
      if (BaseList2D* n = doc->ResolveForUndo(s.uid)) SwapState(n, s.state);
      break;
    case UndoStep::Op::New:
      if (undoing)
        TakeOut(doc, s);
      else
        PutBack(doc, s);
      break;
    case UndoStep::Op::Delete:
      if (undoing)
        PutBack(doc, s);
      else
        TakeOut(doc, s);
      break;
  }
}

}  // namespace

UndoStep::UndoStep(UndoStep&& b) noexcept
    : op(b.op),
      uid(b.uid),
      kind(b.kind),
      state(std::move(b.state)),
      heldObject(b.heldObject),
      heldTag(b.heldTag),
      placeParent(b.placeParent),
      placePred(b.placePred) {
  b.heldObject = nullptr;
  b.heldTag = nullptr;
}

UndoStep::~UndoStep() {
  FreeObjectTree(heldObject);
  FreeTag(heldTag);
}

NodeState CaptureState(BaseList2D* node) {
  NodeState st;
  if (Object* op = AsObject(node)) {
    st.name = op->core_.name;
    st.data = op->core_.data;
    st.tracks = op->core_.CloneTracks();
    st.editorMode = op->editorMode_;
  } else if (Tag* tag = AsTag(node)) {
    st.name = tag->core_.name;
    st.data = tag->core_.data;
    st.tracks = tag->core_.CloneTracks();
    st.priority = tag->priority_;
  }
  return st;
}

void SwapState(BaseList2D* node, NodeState& st) {
  NodeCore* core = nullptr;
  if (Object* op = AsObject(node)) {
    std::swap(op->editorMode_, st.editorMode);
    core = &op->core_;
  } else if (Tag* tag = AsTag(node)) {
    std::swap(tag->priority_, st.priority);
    core = &tag->core_;
  }
  if (core == nullptr) return;
  std::swap(core->name, st.name);
  std::swap(core->data, st.data);
  std::swap(core->tracks, st.tracks);
  core->AdoptTracks();
  for (auto& t : st.tracks) t->owner = nullptr;
}

BaseList2D* Document::ResolveForUndo(UInt64 uid) {
  if (uid == 0) return nullptr;
  if (BaseList2D* n = FindNode(uid)) return n;
  if (BaseList2D* n = FindHeld(open_, uid)) return n;
  for (const UndoGroup& g : undo_) {
    if (BaseList2D* n = FindHeld(g, uid)) return n;
  }
  for (const UndoGroup& g : redo_) {
    if (BaseList2D* n = FindHeld(g, uid)) return n;
  }
  return nullptr;
}

Bool Document::StartUndo() {
  ++undoDepth_;
  return true;
}

Bool Document::AddUndo(UNDOTYPE type, void* node) {
  UndoStep s;
  BaseList2D* target = nullptr;
  BaseDocument* home = nullptr;
  if (Object* op = AsObject(node)) {
    s.kind = Kind::Object;
    s.uid = op->core_.uid;
    target = op;
    home = op->doc_;
  } else if (Tag* tag = AsTag(node)) {
    s.kind = Kind::Tag;
    s.uid = tag->core_.uid;
    target = tag;
    home = tag->GetDocument();
  } else {
    return false;  // not a node of ours (or a document)
  }
  switch (type) {
    case UNDOTYPE::CHANGE:
      s.op = UndoStep::Op::Change;
      s.state = CaptureState(target);
      break;
    case UNDOTYPE::NEWOBJ:
      if (home != this) return false;  // recorded after insertion, so it must be here
      s.op = UndoStep::Op::New;
      break;
    default:
      return false;
  }
  if (undoDepth_ > 0) {
    open_.push_back(std::move(s));
  } else {
    UndoGroup g;
    g.push_back(std::move(s));
    PushGroup(std::move(g));
  }
  return true;
}

Bool Document::EndUndo() {
  if (undoDepth_ == 0) return true;  // no group: nothing to close
  if (--undoDepth_ == 0) {
    UndoGroup g = std::move(open_);
    open_.clear();
    PushGroup(std::move(g));
  }
  return true;
}

void Document::CloseOpenGroup() {
  if (undoDepth_ == 0) return;
  undoDepth_ = 0;
  UndoGroup g = std::move(open_);
  open_.clear();
  PushGroup(std::move(g));
}

void Document::ClearRedo() { redo_.clear(); }

void Document::PushGroup(UndoGroup&& g) {
  if (g.empty()) return;
  ClearRedo();
  undo_.push_back(std::move(g));
}

Bool Document::DoUndo() {
  CloseOpenGroup();
  if (undo_.empty()) return false;
  UndoGroup g = std::move(undo_.back());
  undo_.pop_back();
  for (auto it = g.rbegin(); it != g.rend(); ++it) Run(this, *it, true);
  redo_.push_back(std::move(g));
  return true;
}

Bool Document::DoRedo() {
  if (redo_.empty()) return false;
  UndoGroup g = std::move(redo_.back());
  redo_.pop_back();
  for (UndoStep& s : g) Run(this, s, false);
  undo_.push_back(std::move(g));
  return true;
}

}  // namespace host::scene

namespace host {

using namespace scene;

Bool Undo(BaseDocument* doc) {
  Document* d = AsDocument(doc);
  return d != nullptr && d->DoUndo();
}

Bool Redo(BaseDocument* doc) {
  Document* d = AsDocument(doc);
  return d != nullptr && d->DoRedo();
}

Int32 UndoCount(BaseDocument* doc) {
  Document* d = AsDocument(doc);
  return d != nullptr ? static_cast<Int32>(d->undo_.size()) : 0;
}

Int32 RedoCount(BaseDocument* doc) {
  Document* d = AsDocument(doc);
  return d != nullptr ? static_cast<Int32>(d->redo_.size()) : 0;
}

Bool UserDeleteObject(BaseObject* opBase) {
  Object* op = AsObject(opBase);
  if (op == nullptr || op->doc_ == nullptr) return false;
  Document* doc = op->doc_;
  UndoStep s;
  s.op = UndoStep::Op::Delete;
  s.kind = Kind::Object;
  s.uid = op->core_.uid;
  // A delete runs forwards when it is made: the step takes the object out and holds it.
  s.placeParent = op->parent_ != nullptr ? op->parent_->core_.uid : 0;
  s.placePred = op->pred_ != nullptr ? op->pred_->core_.uid : 0;
  op->Remove();
  s.heldObject = op;
  if (doc->undoDepth_ > 0) {
    doc->open_.push_back(std::move(s));
  } else {
    UndoGroup g;
    g.push_back(std::move(s));
    doc->PushGroup(std::move(g));
  }
  return true;
}

}  // namespace host
