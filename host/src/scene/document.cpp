// Documents: the node index, selection, view, settings and evaluation.
#include <algorithm>

#include "nodes.h"

namespace host::scene {

namespace {

// Visits each object before its children and the children before the next sibling: A with child B,
// followed by C, gives A, B, C. The links are read after fn returns, so fn must not free or unlink
// the object it is given.
template <typename Fn>
void WalkObjects(Object* op, const Fn& fn) {
  for (; op != nullptr; op = op->next_) {
    fn(op);
    WalkObjects(op->down_, fn);
  }
}

// Sets every animated parameter of one node from its tracks at time t. Tracks without
// keys (emptied by a bake's backup, say) animate nothing.
void Animate(BaseList2D* node, NodeCore& core, const BaseTime& t) {
  for (const auto& track : core.tracks) {
    Curve* c = track->CurveOrNull();
    if (c == nullptr || c->GetKeyCount() == 0) continue;
    if (c->IsDataCurve()) {
      // Data parameters jump: the last key at or before t (the first key before all keys).
      const Key* k = c->KeyAtOrBefore(t);
      node->SetParameter(track->GetDescriptionID(), k->Data().IsNone() ? GeData(k->GetValue()) : k->Data());
    } else {
      node->SetParameter(track->GetDescriptionID(), GeData(c->GetValue(t)));
    }
  }
}

}  // namespace

Document::Document() : view_(std::make_unique<Draw>(this)) {
  core_.uid = FreshId();
  // The frame rate is held both in fps_ and in the settings container; SetDocumentFps updates the
  // two together.
  settings_.SetInt32(DOCUMENT_FRAME_RATE, fps_);
  RegisterNode(this, Kind::Document);
}

Document::~Document() {
  while (first_ != nullptr) {
    Object* op = first_;
    // The loop ends because Remove takes the object off the top-level list, and it must come
    // before the free so that first_ never points at freed memory.
    op->Remove();
    FreeObjectTree(op);
  }
  open_.clear();
  undo_.clear();
  redo_.clear();
  UnregisterNode(this);
}

// The name is the one parameter a document has, addressed by a one-level id; other ids answer
// false.
Bool Document::GetParameter(const DescID& id, GeData& out, DESCFLAGS_GET flags) {
  (void)flags;
  if (id.GetDepth() != 1 || id[0].id != ID_BASELIST_NAME) return false;
  out = GeData(core_.name);
  return true;
}

Bool Document::SetParameter(const DescID& id, const GeData& v, DESCFLAGS_SET flags) {
  (void)flags;
  if (id.GetDepth() != 1 || id[0].id != ID_BASELIST_NAME) return false;
  core_.name = v.GetString();
  return true;
}

// Succeeds without adding entries, since documents describe no parameters.
Bool Document::GetDescription(Description* desc, DESCFLAGS_DESC flags) {
  (void)flags;
  return desc != nullptr && !Host::Get().faults.getDescriptionFails;
}

void Document::Attach(Object* op) {
  // A node whose id is taken here (one brought over from a copy of this document) gets a fresh id.
  auto add = [this](BaseList2D* n, NodeCore& core, Kind k) {
    auto it = index_.find(core.uid);
    if (it != index_.end() && it->second.node != n) core.uid = FreshId();
    index_[core.uid] = Indexed{n, k};
  };
  // The object is indexed before its tags and children, so if two nodes of the subtree share an
  // id, the first one reached keeps it.
  add(op, op->core_, Kind::Object);
  op->doc_ = this;
  for (Tag* t = op->firstTag_; t != nullptr; t = t->next_) add(t, t->core_, Kind::Tag);
  for (Object* c = op->down_; c != nullptr; c = c->next_) Attach(c);
}

void Document::Detach(Object* op) {
  auto drop = [this](BaseList2D* n, UInt64 uid) {
    auto it = index_.find(uid);
    // The entry is erased only if it belongs to this very node, as another node may be indexed
    // under the same id.
    if (it != index_.end() && it->second.node == n) index_.erase(it);
  };
  drop(op, op->core_.uid);
  op->doc_ = nullptr;
  for (Tag* t = op->firstTag_; t != nullptr; t = t->next_) drop(t, t->core_.uid);
  for (Object* c = op->down_; c != nullptr; c = c->next_) Detach(c);
}

// Follows the same id rule as Attach: a tag already indexed keeps its id, and one whose id belongs
// to another node gets a fresh one.
void Document::AttachTag(Tag* tag) {
  auto it = index_.find(tag->core_.uid);
  if (it != index_.end() && it->second.node != tag) tag->core_.uid = FreshId();
  index_[tag->core_.uid] = Indexed{tag, Kind::Tag};
}

void Document::DetachTag(Tag* tag) {
  auto it = index_.find(tag->core_.uid);
  if (it != index_.end() && it->second.node == tag) index_.erase(it);
}

BaseList2D* Document::FindNode(UInt64 uid) const {
  const auto it = index_.find(uid);
  return it == index_.end() ? nullptr : it->second.node;
}

// The selection is stored as an id, so an object that has left the document yields null instead of
// a dangling pointer. The kind check keeps the cast valid.
BaseObject* Document::GetActiveObject() {
  const auto it = index_.find(activeObject_);
  return it != index_.end() && it->second.kind == Kind::Object ? static_cast<BaseObject*>(it->second.node) : nullptr;
}

BaseTag* Document::GetActiveTag() {
  const auto it = index_.find(activeTag_);
  return it != index_.end() && it->second.kind == Kind::Tag ? static_cast<BaseTag*>(it->second.node) : nullptr;
}

void Document::SetActiveObject(BaseObject* op, Int32 mode) {
  (void)mode;  // one selected object: every mode replaces the selection
  Object* o = AsObject(op);
  // Null or an object of another document clears the selection; 0 stands for none.
  activeObject_ = o != nullptr && o->doc_ == this ? o->core_.uid : 0;
}

void Document::SetActiveTag(BaseTag* tag, Int32 mode) {
  (void)mode;
  Tag* t = AsTag(tag);
  activeTag_ = t != nullptr && t->GetDocument() == this ? t->core_.uid : 0;
}

// Returns a copy, so changes to it do not reach the document; DocumentSettings gives the live
// container.
BaseContainer Document::GetData(DOCUMENTSETTINGS type) {
  if (type != DOCUMENTSETTINGS::GENERAL || Host::Get().faults.emptySettings) return BaseContainer();
  return settings_;
}

// The animation pass, then every expression tag by priority (lower first, then document
// order). The tags are collected first and each is looked up again before it runs, so an
// expression (or a bake inside one's Message) may change the document or evaluate it again.
Bool Document::ExecutePasses(BaseThread* bt, Bool animation, Bool expressions, Bool caches, BUILDFLAGS flags) {
  (void)bt;
  (void)caches;
  (void)flags;
  // Holds the tag's id and not its pointer, because an earlier expression may delete the tag
  // before its turn.
  struct Job {
    Int32 priority;
    UInt64 uid;
  };
  std::vector<Job> jobs;
  const BaseTime t = time_;
  WalkObjects(first_, [&](Object* op) {
    // Animation is applied during the walk, so each node has its values for time t before the
    // first expression runs.
    if (animation) Animate(op, op->core_, t);
    for (Tag* tag = op->firstTag_; tag != nullptr; tag = tag->next_) {
      if (animation) Animate(tag, tag->core_, t);
      if (expressions && tag->IsExpression() && tag->GetNodeData() != nullptr) {
        jobs.push_back({tag->priority_.GetPriority(), tag->core_.uid});
      }
    }
  });
  // Priorities 5, 0, 5 run as second, first, third: the stable sort keeps document order between
  // equal ones.
  std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.priority < b.priority; });
  for (const Job& j : jobs) {
    const auto it = index_.find(j.uid);
    // A tag removed by an earlier expression is skipped. One added meanwhile is not in the list
    // and waits for the next evaluation.
    if (it == index_.end() || it->second.kind != Kind::Tag) continue;
    Tag* tag = static_cast<Tag*>(static_cast<BaseTag*>(it->second.node));
    if (tag->GetNodeData() == nullptr) continue;
    auto* data = static_cast<TagData*>(tag->GetNodeData());
    data->Execute(tag, this, tag->object_, nullptr, j.priority, EXECUTIONFLAGS::NONE);
  }
  return true;
}

BaseObject* Draw::GetSceneCamera(const BaseDocument* doc) {
  (void)doc;  // a view shows its own document
  // The camera is looked up by id on every call, so replacing or deleting the object leaves no
  // stale pointer in the view.
  return AsObject(doc_->FindNode(camera));
}

void Draw::SetSceneCamera(BaseObject* op, Bool animate) {
  (void)animate;
  Object* o = AsObject(op);
  // A camera from another document is not accepted and resets the id to 0.
  camera = o != nullptr && o->doc_ == doc_ ? o->core_.uid : 0;
}

}  // namespace host::scene

namespace host {

using namespace scene;

BaseDocument* NewDocument() { return new Document(); }

void DeleteDocument(BaseDocument* docBase) {
  Document* doc = AsDocument(docBase);
  if (doc == nullptr) return;
  // Cleared before the delete so the host does not keep a pointer to a freed document.
  if (Host::Get().activeDocument == doc) Host::Get().activeDocument = nullptr;
  delete doc;
}

void DeleteAllDocuments() {
  for (Document* d : LiveDocuments()) DeleteDocument(d);
}

void SetDocumentFps(BaseDocument* docBase, Int32 fps) {
  Document* doc = AsDocument(docBase);
  if (doc == nullptr) return;
  // Rates below 1 become 1, so EvaluateFrame never builds a time with a zero denominator from a
  // rate set here.
  doc->fps_ = std::max(fps, 1);
  doc->settings_.SetInt32(DOCUMENT_FRAME_RATE, doc->fps_);
}

void SetDocumentTimeRange(BaseDocument* docBase, const BaseTime& minTime, const BaseTime& maxTime) {
  Document* doc = AsDocument(docBase);
  if (doc == nullptr) return;
  doc->minTime_ = minTime;
  doc->maxTime_ = maxTime;
}

// Hands out the live container. Writing DOCUMENT_FRAME_RATE through it leaves fps_ unchanged; use
// SetDocumentFps for the rate.
BaseContainer* DocumentSettings(BaseDocument* docBase) {
  Document* doc = AsDocument(docBase);
  return doc != nullptr ? &doc->settings_ : nullptr;
}

BaseDraw* SetActiveView(BaseDocument* docBase, Bool present) {
  Document* doc = AsDocument(docBase);
  if (doc == nullptr) return nullptr;
  if (!present) {
    doc->view_.reset();
  } else if (doc->view_ == nullptr) {
    // Reached only when there is no view, so asking for a present view keeps an existing one
    // together with its camera.
    doc->view_ = std::make_unique<Draw>(doc);
  }
  return doc->view_.get();
}

// The callback runs in the middle of the walk; to delete or move objects, take the list from
// CollectObjects first.
void ForEachObject(BaseDocument* docBase, const std::function<void(BaseObject*)>& fn) {
  Document* doc = AsDocument(docBase);
  if (doc == nullptr) return;
  WalkObjects(doc->first_, [&](Object* op) { fn(op); });
}

std::vector<BaseObject*> CollectObjects(BaseDocument* doc) {
  std::vector<BaseObject*> out;
  ForEachObject(doc, [&](BaseObject* op) { out.push_back(op); });
  return out;
}

std::vector<BaseTag*> CollectTags(BaseDocument* doc) {
  std::vector<BaseTag*> out;
  ForEachObject(doc, [&](BaseObject* op) {
    for (BaseTag* t = op->GetFirstTag(); t != nullptr; t = t->GetNext()) out.push_back(t);
  });
  return out;
}

// Moves the document to t and leaves it there, then runs animation followed by expressions.
Bool Evaluate(BaseDocument* doc, const BaseTime& t) {
  if (doc == nullptr) return false;
  doc->SetTime(t);
  return doc->ExecutePasses(nullptr, true, true, true, BUILDFLAGS::NONE);
}

Bool EvaluateFrame(BaseDocument* doc, Int32 frame) {
  if (doc == nullptr) return false;
  // The time is frame divided by the frame rate: frame 50 at 25 fps is 2 seconds.
  return Evaluate(doc, BaseTime(frame, doc->GetFps()));
}

}  // namespace host
