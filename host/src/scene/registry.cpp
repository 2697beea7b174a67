// Live nodes, unique ids and lifetime queries.
#include <iostream>
#include <unordered_map>

#include "nodes.h"

namespace host::scene {

namespace {

// The key is the node's address and the value is its kind, so a bare pointer can be classified by
// lookup without being dereferenced.
struct Registry {
  UInt64 nextId = 1;
  std::unordered_map<const void*, Kind> live;
};

// A function-local static is built on first use, so nodes created during the start-up of other
// files already find it.
Registry& Reg() {
  static Registry r;
  return r;
}

}  // namespace

UInt64 FreshId() { return Reg().nextId++; }

// Keeps FreshId ahead of ids that were set by hand: with nextId 5, reserving 10 moves it to 11,
// while reserving 3 changes nothing.
void ReserveId(UInt64 uid) {
  if (uid >= Reg().nextId) Reg().nextId = uid + 1;
}

void RegisterNode(const void* node, Kind kind) { Reg().live[node] = kind; }
void UnregisterNode(const void* node) { Reg().live.erase(node); }

// Writes *kind only when it returns true, so callers must test the result before they read it.
Bool KindOf(const void* p, Kind* kind) {
  if (p == nullptr) return false;
  const auto it = Reg().live.find(p);
  if (it == Reg().live.end()) return false;
  *kind = it->second;
  return true;
}

// The casts mirror how the pointer reached us: a module converts BaseObject* (or
// BaseTag*, BaseDocument*) to void* or to a base pointer, all at the same address.
Object* AsObject(const void* p) {
  Kind k;
  if (!KindOf(p, &k) || k != Kind::Object) return nullptr;
  return static_cast<Object*>(static_cast<BaseObject*>(const_cast<void*>(p)));
}

Tag* AsTag(const void* p) {
  Kind k;
  if (!KindOf(p, &k) || k != Kind::Tag) return nullptr;
  return static_cast<Tag*>(static_cast<BaseTag*>(const_cast<void*>(p)));
}

Document* AsDocument(const void* p) {
  Kind k;
  if (!KindOf(p, &k) || k != Kind::Document) return nullptr;
  return static_cast<Document*>(static_cast<BaseDocument*>(const_cast<void*>(p)));
}

// Returns a snapshot of borrowed pointers in hash order. It owns nothing, and a pointer goes stale
// once its tag is freed.
std::vector<Tag*> LiveTags() {
  std::vector<Tag*> out;
  for (const auto& [p, k] : Reg().live) {
    if (k == Kind::Tag) out.push_back(AsTag(p));
  }
  return out;
}

std::vector<Document*> LiveDocuments() {
  std::vector<Document*> out;
  for (const auto& [p, k] : Reg().live) {
    if (k == Kind::Document) out.push_back(AsDocument(p));
  }
  return out;
}

void HostConsole(const std::string& line) {
  Host::Get().records.console.emplace_back(line);
  if (Host::Get().records.echoConsole) std::cout << line << '\n';
}

}  // namespace host::scene

namespace host {

using namespace scene;

Int32 LivePluginTagCount(const Filename& moduleFolder) {
  Int32 n = 0;
  for (Tag* t : LiveTags()) {
    // An empty folder counts the tags of all modules.
    if (moduleFolder.IsEmpty() || t->ModuleFolder() == moduleFolder) ++n;
  }
  return n;
}

Int32 LivePluginTagCountOf(const void* module) {
  Int32 n = 0;
  for (Tag* t : LiveTags()) {
    if (t->Module() == module) ++n;
  }
  return n;
}

namespace {
// Relies on AsObject, AsTag and AsDocument answering null for a null or unregistered node, which
// ends in nullptr here.
NodeCore* CoreOf(BaseList2D* node) {
  if (Object* op = AsObject(node)) return &op->core_;
  if (Tag* tag = AsTag(node)) return &tag->core_;
  if (Document* doc = AsDocument(node)) return &doc->core_;
  return nullptr;
}
}  // namespace

Int32 DirtyFlags(BaseList2D* node) {
  const NodeCore* core = CoreOf(node);
  return core != nullptr ? core->dirty : 0;
}

void ClearDirtyFlags(BaseList2D* node) {
  if (NodeCore* core = CoreOf(node)) core->dirty = 0;
}

// Only objects and tags outside a document qualify, and a refused call changes nothing. The id is
// reserved afterwards so that FreshId does not hand it out again.
Bool AssignUniqueId(BaseList2D* node, UInt64 uid) {
  if (node == nullptr || uid == 0 || node->GetDocument() != nullptr) return false;
  if (Object* op = AsObject(node)) {
    op->core_.uid = uid;
  } else if (Tag* tag = AsTag(node)) {
    tag->core_.uid = uid;
  } else {
    return false;
  }
  ReserveId(uid);
  return true;
}

}  // namespace host
