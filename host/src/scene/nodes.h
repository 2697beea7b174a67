// The host's concrete scene classes (internal to host/src/scene).
//
// Objects, tags and documents share their BaseList2D state (id, name, container,
// tracks) through NodeCore, held by the ListNode mixin. Every node registers
// itself in one host-wide table of live nodes, so a pointer coming back from a
// module (AddUndo's void*, a BaseList2D*) is checked and its concrete kind found
// without RTTI. All inheritance is single and non-virtual: the address of a node
// is the address of each of its sdk bases.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "host/host.h"
#include "host/scene.h"
#include "hostsdk/c4d.h"

namespace host::scene {

class Track;
class Object;
class Tag;
class Document;

enum class Kind { Object, Tag, Document };

constexpr Int32 kDocumentType = 110059;

// ---------------------------------------------------------------------------
// Live-node registry and ids.

UInt64 FreshId();
// Raises the counter so later fresh ids stay above uid.
void ReserveId(UInt64 uid);
void RegisterNode(const void* node, Kind kind);
void UnregisterNode(const void* node);
// The kind of a live node, or false when p is no live node of ours.
Bool KindOf(const void* p, Kind* kind);
Object* AsObject(const void* p);  // null unless p is a live object
Tag* AsTag(const void* p);
Document* AsDocument(const void* p);
// Every live tag (for lifetime counting).
std::vector<Tag*> LiveTags();
std::vector<Document*> LiveDocuments();

// A console line from the host itself (recorded, echoed when vchost asks).
void HostConsole(const std::string& line);

// ---------------------------------------------------------------------------
// Animation.

class Curve;

// A key of one curve, which it tells when its data comes or goes.
class Key final : public CKey {
 public:
  Key(const BaseTime& t, Curve* curve) : time_(t), curve_(curve) {}
  Key(const Key&) = default;  // a copy in the same curve
  Key& operator=(const Key&) = delete;
  // A copy of k in another curve.
  Key(const Key& k, Curve* curve) : Key(k) { curve_ = curve; }
  BaseTime GetTime() const override { return time_; }
  Float GetValue() const override { return value_; }
  void SetValue(CCurve* curve, Float v) override {
    (void)curve;
    value_ = v;
  }
  GeData GetGeData() const override { return data_; }
  // The curve given is not trusted: the key's own curve is told.
  void SetGeData(CCurve* curve, const GeData& d) override {
    (void)curve;
    SetData(d);
  }
  Bool IsStep() const override { return step_; }
  void SetStep(Bool step) override { step_ = step; }
  ~Key() override = default;

  const GeData& Data() const { return data_; }
  void SetData(const GeData& d);

 private:
  BaseTime time_;
  Float value_ = 0.0;
  GeData data_;
  Bool step_ = false;
  Curve* curve_;
};

// Keys sorted by time, one key per time.
class Curve final : public CCurve {
 public:
  Curve() = default;
  Curve(const Curve&) = delete;  // its keys point back at it
  Curve& operator=(const Curve&) = delete;
  Int32 GetKeyCount() const override { return static_cast<Int32>(keys_.size()); }
  CKey* GetKey(Int32 index) override;
  void FlushKeys(Bool undo = false, Bool sync = false) override;
  CKey* AddKey(const BaseTime& t, Int32* index = nullptr, Bool undo = false, Bool sync = false) override;
  Float GetValue(const BaseTime& t) const override;
  CKey* FindKey(const BaseTime& t, Int32* index = nullptr, FINDANIM match = FINDANIM::EXACT) override;
  ~Curve() override = default;

  // A key at t without counting the KEY fault (clones, loading).
  Key* AddKeyUnchecked(const BaseTime& t, Int32* index = nullptr);
  // True when any key holds a GeData: the curve animates a non-Float parameter.
  Bool IsDataCurve() const { return dataKeys_ > 0; }
  // The last key at or before t; the first key before all keys; null without keys.
  const Key* KeyAtOrBefore(const BaseTime& t) const;
  std::unique_ptr<Curve> Clone() const;
  const std::vector<Key*>& Keys() const { return keys_; }

 private:
  // Index of the first key whose time is not before t.
  size_t LowerBound(const BaseTime& t) const;
  // A new key at t placed at keys_[i].
  Key* InsertAt(size_t i, const BaseTime& t);
  // Keys are made in blocks the curve owns, each filled only up to the capacity it was made with,
  // so a key keeps its address while others are added and a bake's thousands of keys cost a few
  // allocations, not one each. Blocks grow from kFirstBlock keys to kLastBlock.
  static constexpr size_t kFirstBlock = 4;
  static constexpr size_t kLastBlock = 1024;
  std::vector<std::vector<Key>> blocks_;
  std::vector<Key*> keys_;  // by time
  // Keys whose data is not none, kept by their SetData, so an evaluation asks in constant time.
  size_t dataKeys_ = 0;
  friend class Key;
};

struct NodeCore;

class Track final : public CTrack {
 public:
  explicit Track(const DescID& id) : id_(id) {}
  ~Track() override = default;

  DescID GetDescriptionID() const override { return id_; }
  CCurve* GetCurve(CCURVE type = CCURVE::CURVE, Bool create = true) override;
  CTrack* GetNext() override;

  Curve* CurveOrNull() { return curve_.get(); }
  void SetCurve(std::unique_ptr<Curve> c) { curve_ = std::move(c); }
  NodeCore* owner = nullptr;  // the node whose list holds the track, or null
  std::unique_ptr<Track> Clone() const;

 private:
  DescID id_;
  std::unique_ptr<Curve> curve_;
};

// ---------------------------------------------------------------------------
// Node state shared by objects, tags and documents.

using TrackList = std::vector<std::unique_ptr<Track>>;

struct NodeCore {
  UInt64 uid = 0;
  String name;
  BaseContainer data;
  TrackList tracks;
  Int32 dirty = 0;  // the DIRTYFLAGS set since the node was made or last cleared, or-ed

  // Inserts ordered by DescID (after equal ids); takes the track out of any other list first.
  void InsertTrackSorted(std::unique_ptr<Track> t);
  // Takes the track out of this list (the caller owns it); null when it is not here.
  std::unique_ptr<Track> TakeTrack(Track* t);
  Track* FindTrack(const DescID& id) const;
  void AdoptTracks();  // points every track's owner here (after a swap or a copy)
  TrackList CloneTracks() const;
};

template <typename Base>
class ListNode : public Base {
 public:
  using Base::GetData;
  UInt64 GetUniqueId() const override { return core_.uid; }
  void SetDirty(DIRTYFLAGS flags) override { core_.dirty |= static_cast<Int32>(flags); }
  String GetName() const override { return core_.name; }
  void SetName(const String& name) override { core_.name = name; }
  BaseContainer* GetDataInstance() override {
    return Host::Get().faults.DataInstanceFails(core_.uid) ? nullptr : &core_.data;
  }
  BaseContainer GetData() override { return core_.data; }
  void SetData(const BaseContainer& bc, Bool merge = true) override {
    if (merge) {
      core_.data.MergeContainer(bc);
    } else {
      const Int32 keep = core_.data.GetId();
      core_.data = bc;
      core_.data.SetId(keep);
    }
  }
  CTrack* GetFirstCTrack() override { return core_.tracks.empty() ? nullptr : core_.tracks.front().get(); }
  CTrack* FindCTrack(const DescID& id) override { return core_.FindTrack(id); }
  void InsertTrackSorted(CTrack* track) override;

  NodeCore core_;
};

// ---------------------------------------------------------------------------
// Objects.

struct ParamDef {
  Int32 id;
  Int32 dtype;
  const char* name;
  GeData def;  // a new object's value (the name entry: the type's name)
};
// The parameters of an object type in description order (empty for an unknown type).
const std::vector<ParamDef>& ObjectParams(Int32 type);
Bool IsObjectType(Int32 type);
// A parameter kept in a node's container: the whole entry for a one-level id, or one component of a
// Vector entry for (id, VECTOR_X..VECTOR_Z). False for an absent entry or any other id.
Bool ReadStoredParameter(const BaseContainer& data, const DescID& id, GeData& out);
// Writes one component of a stored Vector entry; false when id does not address one.
Bool WriteStoredComponent(BaseContainer& data, const DescID& id, const GeData& v);
const char* ObjectTypeName(Int32 type);

class Object final : public ListNode<BaseObject> {
 public:
  explicit Object(Int32 type);
  ~Object() override;

  Int32 GetType() const override { return type_; }
  Bool IsInstanceOf(Int32 type) const override { return type == type_ || type == Obase; }
  Bool GetParameter(const DescID& id, GeData& out, DESCFLAGS_GET flags = DESCFLAGS_GET::NONE) override;
  Bool SetParameter(const DescID& id, const GeData& v, DESCFLAGS_SET flags = DESCFLAGS_SET::NONE) override;
  Bool GetDescription(Description* desc, DESCFLAGS_DESC flags = DESCFLAGS_DESC::NONE) override;
  Bool Message(Int32 type, void* data = nullptr) override {
    (void)type;
    (void)data;
    return true;
  }
  BaseDocument* GetDocument() override;
  NodeData* GetNodeData() override { return nullptr; }

  BaseObject* GetNext() override { return next_; }
  BaseObject* GetPred() override { return pred_; }
  BaseObject* GetUp() override { return parent_; }
  BaseObject* GetDown() override { return down_; }
  void Remove() override;

  void InsertTag(BaseTag* tag, BaseTag* pred = nullptr) override;
  BaseTag* GetFirstTag() override;
  BaseTag* GetTag(Int32 type, Int32 nr = 0) override;

  Matrix GetMg() override;
  void SetMg(const Matrix& m) override;
  Matrix GetMl() override;
  void SetMl(const Matrix& m) override;
  void CopyMatrixTo(BaseObject* dest) override;
  Int32 GetEditorMode() const override { return editorMode_; }
  void SetEditorMode(Int32 mode) override { editorMode_ = mode; }

  // Tree links (raw; the tree owns its nodes through Free).
  Object* parent_ = nullptr;
  Object* next_ = nullptr;
  Object* pred_ = nullptr;
  Object* down_ = nullptr;
  Tag* firstTag_ = nullptr;
  Document* doc_ = nullptr;  // set on every node of a subtree inside a document
  Int32 editorMode_ = 0;

  Object* LastChild() const;
  // Unlinks from parent or document list without touching the document's index.
  void Unlink();
  // Links the unlinked op under parent (null: the top of doc) after pred (null: first), and
  // attaches it when the parent is in a document (or doc is given for the top level).
  static void Link(Document* doc, Object* parent, Object* pred, Object* op);

 private:
  Int32 type_;
};

// Frees the subtree (children, tags, tracks). The object must be unlinked.
void FreeObjectTree(Object* op);

// ---------------------------------------------------------------------------
// Tags.

class Tag final : public ListNode<BaseTag> {
 public:
  Tag(Int32 type, const TagPlugin& plugin, NodeData* data);
  ~Tag() override;

  Int32 GetType() const override { return type_; }
  Bool IsInstanceOf(Int32 type) const override { return type == type_ || type == Tbase; }
  Bool GetParameter(const DescID& id, GeData& out, DESCFLAGS_GET flags = DESCFLAGS_GET::NONE) override;
  Bool SetParameter(const DescID& id, const GeData& v, DESCFLAGS_SET flags = DESCFLAGS_SET::NONE) override;
  Bool GetDescription(Description* desc, DESCFLAGS_DESC flags = DESCFLAGS_DESC::NONE) override;
  Bool Message(Int32 type, void* data = nullptr) override;
  BaseDocument* GetDocument() override;
  NodeData* GetNodeData() override { return data_; }

  BaseObject* GetObject() override { return object_; }
  BaseTag* GetNext() override { return next_; }
  void Remove() override;

  Bool IsExpression() const { return (info_ & TAG_EXPRESSION) != 0; }
  const Filename& ModuleFolder() const { return moduleFolder_; }
  const void* Module() const { return module_; }

  Object* object_ = nullptr;
  Tag* next_ = nullptr;
  Tag* pred_ = nullptr;
  PriorityData priority_;

  // Unlinks from its object without touching the document's index.
  void Unlink();

 private:
  Int32 type_;
  Int32 info_;
  Filename moduleFolder_;
  const void* module_;
  NodeData* data_;
};

// Alloc + Init of a registered tag type; null when anything fails. No description defaults.
Tag* MakeTag(Int32 type);
// Fills the tag's container with the DESC_DEFAULT of value entries it lacks (one full build).
void FillDescriptionDefaults(Tag* tag);
// Frees a tag that is unlinked.
void FreeTag(Tag* tag);

// ---------------------------------------------------------------------------
// Undo.

// A snapshot of what a CHANGE step restores.
struct NodeState {
  String name;
  BaseContainer data;
  TrackList tracks;
  PriorityData priority;
  Int32 editorMode = 0;
};

struct UndoStep {
  enum class Op { Change, New, Delete };
  Op op = Op::Change;
  UInt64 uid = 0;
  Kind kind = Kind::Object;
  NodeState state;               // Change: the state to swap in
  Object* heldObject = nullptr;  // New/Delete: the node while it is out of the document (owned)
  Tag* heldTag = nullptr;
  UInt64 placeParent = 0;  // object: parent (0: top); tag: its object
  UInt64 placePred = 0;    // the predecessor (0: first)

  UndoStep() = default;
  UndoStep(const UndoStep&) = delete;
  UndoStep& operator=(const UndoStep&) = delete;
  UndoStep(UndoStep&& b) noexcept;
  UndoStep& operator=(UndoStep&&) = delete;
  ~UndoStep();
};
using UndoGroup = std::vector<UndoStep>;

// ---------------------------------------------------------------------------
// Views and documents.

class Draw final : public BaseDraw {
 public:
  explicit Draw(Document* doc) : doc_(doc) {}
  ~Draw() override = default;
  BaseObject* GetSceneCamera(const BaseDocument* doc) override;
  void SetSceneCamera(BaseObject* op, Bool animate = false) override;
  UInt64 camera = 0;

 private:
  Document* doc_;
};

class Document final : public ListNode<BaseDocument> {
 public:
  Document();
  ~Document() override;

  Int32 GetType() const override { return kDocumentType; }
  Bool IsInstanceOf(Int32 type) const override { return type == kDocumentType; }
  Bool GetParameter(const DescID& id, GeData& out, DESCFLAGS_GET flags = DESCFLAGS_GET::NONE) override;
  Bool SetParameter(const DescID& id, const GeData& v, DESCFLAGS_SET flags = DESCFLAGS_SET::NONE) override;
  Bool GetDescription(Description* desc, DESCFLAGS_DESC flags = DESCFLAGS_DESC::NONE) override;
  Bool Message(Int32 type, void* data = nullptr) override {
    (void)type;
    (void)data;
    return true;
  }
  BaseDocument* GetDocument() override { return this; }
  NodeData* GetNodeData() override { return nullptr; }

  BaseObject* GetFirstObject() override { return first_; }
  BaseObject* GetActiveObject() override;
  BaseTag* GetActiveTag() override;
  void InsertObject(BaseObject* op, BaseObject* parent = nullptr, BaseObject* pred = nullptr) override;
  void SetActiveObject(BaseObject* op, Int32 mode = SELECTION_NEW) override;
  void SetActiveTag(BaseTag* tag, Int32 mode = SELECTION_NEW) override;
  BaseDraw* GetActiveBaseDraw() override { return view_.get(); }

  Bool StartUndo() override;
  Bool AddUndo(UNDOTYPE type, void* node) override;
  Bool EndUndo() override;

  BaseTime GetTime() const override { return time_; }
  void SetTime(const BaseTime& t) override { time_ = t; }
  BaseTime GetMinTime() const override { return minTime_; }
  BaseTime GetMaxTime() const override { return maxTime_; }
  Int32 GetFps() const override { return fps_; }
  using ListNode<BaseDocument>::GetData;
  BaseContainer GetData(DOCUMENTSETTINGS type) override;
  Bool ExecutePasses(BaseThread* bt, Bool animation, Bool expressions, Bool caches, BUILDFLAGS flags) override;

  BaseList2D* FindNode(UInt64 uid) const override;

  // Index upkeep: every object and tag of the document is in index_.
  void Attach(Object* op);  // op and its subtree join the document (ids kept unless taken)
  void Detach(Object* op);
  void AttachTag(Tag* tag);
  void DetachTag(Tag* tag);
  // A node of this document, or one held by its undo and redo steps (whole subtrees).
  BaseList2D* ResolveForUndo(UInt64 uid);

  Bool DoUndo();
  Bool DoRedo();
  void CloseOpenGroup();
  void ClearRedo();
  void PushGroup(UndoGroup&& g);

  Object* first_ = nullptr;
  Int32 fps_ = 30;
  BaseTime minTime_;
  BaseTime maxTime_{90, 30};
  BaseTime time_;
  BaseContainer settings_;
  std::unique_ptr<Draw> view_;
  struct Indexed {
    BaseList2D* node;
    Kind kind;
  };
  UInt64 activeObject_ = 0;
  UInt64 activeTag_ = 0;
  std::vector<UndoGroup> undo_;
  std::vector<UndoGroup> redo_;
  Int32 undoDepth_ = 0;
  UndoGroup open_;

 private:
  std::unordered_map<UInt64, Indexed> index_;
};

// Swaps the node's restorable state with st (CHANGE undo and redo).
void SwapState(BaseList2D* node, NodeState& st);
NodeState CaptureState(BaseList2D* node);

// ---------------------------------------------------------------------------
// Descriptions.

class Desc final : public Description {
 public:
  Desc() = default;
  ~Desc() override = default;

  Bool LoadDescription(Int32 nodeType) override;
  const DescID* GetSingleDescID() override { return single_ ? &*single_ : nullptr; }
  Bool SetParameter(const DescID& id, const BaseContainer& attributes, const DescID& parent) override;
  void* BrowseInit() override;
  Bool GetNext(void* handle, const BaseContainer** attributes, DescID& id, DescID& group) override;
  void BrowseFree(void*& handle) override;

  void SetSingle(const DescID* id) {
    if (id != nullptr)
      single_ = *id;
    else
      single_.reset();
  }
  // Adds or replaces an entry without the refusal fault (built-ins, resources).
  void Put(const DescID& id, std::optional<BaseContainer> attributes, const DescID& parent);
  // Built-in description of an object type; false for an unknown type.
  Bool LoadBuiltin(Int32 type);
  const std::vector<DescEntry>& Entries() const { return entries_; }
  void Clear() {
    entries_.clear();
    added_ = 0;
  }

 private:
  std::vector<DescEntry> entries_;
  std::optional<DescID> single_;
  Int32 added_ = 0;  // entries accepted through SetParameter (for the refusal fault)
  struct Cursor {
    size_t next = 0;
  };
  std::vector<std::unique_ptr<Cursor>> cursors_;
};

// Parses a description resource file into d; false (d unchanged, *error set) on any fault.
Bool LoadDescriptionResource(const Filename& file, Desc& d, std::string* error);

// ---------------------------------------------------------------------------
// Object and tag copies.

// Copies of a subtree / tag; keepIds: the copies take the sources' ids.
Object* CopyObjectTree(Object* src, Bool keepIds);
Tag* CopyTag(Tag* src, Bool keepIds);

}  // namespace host::scene
