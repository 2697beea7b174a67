// Copies of documents, objects and tags.
#include <unordered_map>

#include "nodes.h"

namespace host::scene {

namespace {

using IdMap = std::unordered_map<UInt64, UInt64>;

// Pairs every node of a source subtree with its copy (same shape by construction).
void MapIds(Object* src, Object* dst, IdMap& map) {
  // Links store a target's uid, so pairs of uids are all the remap needs. Both tag lists and both
  // child lists advance in step, which relies on CopyObjectTree keeping the source order.
  map[src->core_.uid] = dst->core_.uid;
  for (Tag *a = src->firstTag_, *b = dst->firstTag_; a != nullptr && b != nullptr; a = a->next_, b = b->next_) {
    map[a->core_.uid] = b->core_.uid;
  }
  for (Object *a = src->down_, *b = dst->down_; a != nullptr && b != nullptr; a = a->next_, b = b->next_) {
    MapIds(a, b, map);
  }
}

// Rewrites links to copied nodes, also inside nested containers.
Bool RemapContainer(BaseContainer& bc, const IdMap& map) {
  Bool changed = false;
  for (Int32 i = 0; i < bc.GetCount(); ++i) {
    Int32 id = 0;
    const GeData* d = nullptr;
    if (!bc.GetIndex(i, &id, &d) || d == nullptr) continue;
    if (d->GetType() == DA_ALIASLINK) {
      const auto it = map.find(d->GetLinkId().uid);
      // A target outside the map keeps its id. With {7: 21, 8: 22}, a link to 8 becomes 22, while
      // a link to 5 still names the original node 5.
      if (it != map.end()) {
        bc.SetData(id, GeData(GeLink{it->second}));
        changed = true;
      }
    } else if (d->GetType() == DA_CONTAINER) {
      // GetIndex gives const access, so the nested container is edited as a copy. The result of
      // the recursive call tells whether that copy must be stored back.
      BaseContainer sub = d->GetContainer();
      if (RemapContainer(sub, map)) {
        bc.SetContainer(id, sub);
        changed = true;
      }
    }
  }
  return changed;
}

void RemapCore(NodeCore& core, const IdMap& map) {
  RemapContainer(core.data, map);
  for (auto& t : core.tracks) {
    Curve* c = t->CurveOrNull();
    // A track can exist before its curve does; it then has no keys that could hold links.
    if (c == nullptr) continue;
    for (auto& k : c->Keys()) {
      if (k->Data().GetType() != DA_ALIASLINK) continue;
      const auto it = map.find(k->Data().GetLinkId().uid);
      if (it != map.end()) k->SetData(GeData(GeLink{it->second}));
    }
  }
}

void RemapTree(Object* op, const IdMap& map) {
  RemapCore(op->core_, map);
  for (Tag* t = op->firstTag_; t != nullptr; t = t->next_) RemapCore(t->core_, map);
  for (Object* c = op->down_; c != nullptr; c = c->next_) RemapTree(c, map);
}

}  // namespace

Tag* CopyTag(Tag* src, Bool keepIds) {
  Tag* t = MakeTag(src->GetType());
  if (t == nullptr) return nullptr;
  // Without keepIds the copy stays with the fresh id it got when it was made.
  if (keepIds) t->core_.uid = src->core_.uid;
  t->core_.name = src->core_.name;
  t->core_.data = src->core_.data;
  t->core_.tracks = src->core_.CloneTracks();
  t->core_.AdoptTracks();
  t->priority_ = src->priority_;
  if (src->GetNodeData() != nullptr && t->GetNodeData() != nullptr) {
    // Runs last, so the module's CopyTo finds the copy's container, tracks and priority already in
    // place.
    src->GetNodeData()->CopyTo(t->GetNodeData(), src, t, COPYFLAGS::NONE);
  }
  return t;
}

Object* CopyObjectTree(Object* src, Bool keepIds) {
  auto* o = new Object(src->GetType());
  if (keepIds) o->core_.uid = src->core_.uid;
  o->core_.name = src->core_.name;
  o->core_.data = src->core_.data;
  o->core_.tracks = src->core_.CloneTracks();
  o->core_.AdoptTracks();
  o->editorMode_ = src->editorMode_;
  Tag* lastTag = nullptr;
  for (Tag* t = src->firstTag_; t != nullptr; t = t->next_) {
    Tag* c = CopyTag(t, keepIds);
    if (c == nullptr) {
      FreeObjectTree(o);  // a copy without one of its tags would lose data: no copy at all
      return nullptr;
    }
    // Inserting behind the previous copy keeps the tag order, without which MapIds would pair the
    // wrong tags.
    o->InsertTag(c, lastTag);
    lastTag = c;
  }
  Object* lastChild = nullptr;
  for (Object* ch = src->down_; ch != nullptr; ch = ch->next_) {
    Object* c = CopyObjectTree(ch, keepIds);
    if (c == nullptr) {
      FreeObjectTree(o);
      return nullptr;
    }
    // The subtree is still loose, so no document is given; CloneDocument passes its own when it
    // links each top object.
    Object::Link(nullptr, o, lastChild, c);
    lastChild = c;
  }
  return o;
}

}  // namespace host::scene

namespace host {

using namespace scene;

BaseDocument* CloneDocument(BaseDocument* docBase) {
  Document* src = AsDocument(docBase);
  if (src == nullptr) return nullptr;
  auto* doc = new Document();
  doc->core_.uid = src->core_.uid;
  doc->core_.name = src->core_.name;
  doc->core_.data = src->core_.data;
  doc->core_.tracks = src->core_.CloneTracks();
  doc->core_.AdoptTracks();
  doc->fps_ = src->fps_;
  doc->minTime_ = src->minTime_;
  doc->maxTime_ = src->maxTime_;
  doc->time_ = src->time_;
  doc->settings_ = src->settings_;
  Object* last = nullptr;
  for (Object* op = src->first_; op != nullptr; op = op->next_) {
    // Ids are kept, so links inside the copied document resolve to the copied nodes and no remap
    // pass follows.
    Object* c = CopyObjectTree(op, true);
    if (c == nullptr) {
      // The document owns the objects linked so far, so they go with it.
      delete doc;
      return nullptr;
    }
    Object::Link(doc, nullptr, last, c);
    last = c;
  }
  doc->activeObject_ = src->activeObject_;
  doc->activeTag_ = src->activeTag_;
  if (src->view_ == nullptr) {
    // A new document starts with a view, which must be dropped when the source has none. The other
    // branch relies on that view being there.
    doc->view_.reset();
  } else {
    doc->view_->camera = src->view_->camera;
  }
  return doc;
}

BaseObject* CloneObject(BaseObject* opBase) {
  Object* src = AsObject(opBase);
  if (src == nullptr) return nullptr;
  Object* copy = CopyObjectTree(src, false);
  if (copy == nullptr) return nullptr;
  IdMap map;
  // The map is built only once the whole tree is copied, because a link in an early child may
  // point to a later sibling.
  MapIds(src, copy, map);
  RemapTree(copy, map);
  return copy;
}

BaseTag* CloneTag(BaseTag* tagBase) {
  Tag* src = AsTag(tagBase);
  if (src == nullptr) return nullptr;
  Tag* copy = CopyTag(src, false);
  if (copy == nullptr) return nullptr;
  // The only pair is the tag itself: links to itself follow the copy, and links to other nodes
  // stay as they are.
  RemapCore(copy->core_, IdMap{{src->core_.uid, copy->core_.uid}});
  return copy;
}

}  // namespace host
