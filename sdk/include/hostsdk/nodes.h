// Host objects as a module sees them: abstract classes implemented by the host.
//
// A module never constructs these itself: static Alloc functions go through the
// host's function table, and every other call is a virtual call into the host.
// Host objects are told apart by GetType(), never by RTTI.
#pragma once

#include "hostsdk/container.h"
#include "hostsdk/core.h"
#include "hostsdk/descid.h"

class BaseDocument;
class BaseObject;
class BaseTag;
class CTrack;
class CCurve;
class Description;
class NodeData;

class C4DAtom {
 public:
  virtual Int32 GetType() const = 0;
  // Fails for an id the node does not have (or an armed fault); flags are unused (0).
  virtual Bool GetParameter(const DescID& id, GeData& out, DESCFLAGS_GET flags = DESCFLAGS_GET::NONE) = 0;
  virtual Bool SetParameter(const DescID& id, const GeData& v, DESCFLAGS_SET flags = DESCFLAGS_SET::NONE) = 0;
  // Fills desc with the node's description (the built-in one of objects, or a tag's built one).
  virtual Bool GetDescription(Description* desc, DESCFLAGS_DESC flags = DESCFLAGS_DESC::NONE) = 0;
  virtual Bool Message(Int32 type, void* data = nullptr) = 0;
  virtual void SetDirty(DIRTYFLAGS flags) = 0;
  // Unique for the node's life; kept through undo, copy, save and load.
  virtual UInt64 GetUniqueId() const = 0;
  // True when the node is of `type` or of a kind that includes it: every object is an Obase,
  // every tag a Tbase, whatever its own type.
  virtual Bool IsInstanceOf(Int32 type) const = 0;

 protected:
  C4DAtom() = default;
  virtual ~C4DAtom() = default;
};

class GeListNode : public C4DAtom {
 public:
  // The document the node is in, or null.
  virtual BaseDocument* GetDocument() = 0;
  // The module's object behind a plug-in node (tags of a module), or null.
  virtual NodeData* GetNodeData() = 0;
  template <typename T>
  T* GetNodeData() {
    return static_cast<T*>(GetNodeData());
  }
};

class BaseList2D : public GeListNode {
 public:
  virtual String GetName() const = 0;
  virtual void SetName(const String& name) = 0;
  // The live container, or null.
  virtual BaseContainer* GetDataInstance() = 0;
  virtual BaseContainer GetData() = 0;
  virtual void SetData(const BaseContainer& bc, Bool merge = true) = 0;

  virtual CTrack* GetFirstCTrack() = 0;
  // The track of exactly that id, or null.
  virtual CTrack* FindCTrack(const DescID& id) = 0;
  // Inserts the track ordered by its DescID levels.
  virtual void InsertTrackSorted(CTrack* track) = 0;
};

class BaseObject : public BaseList2D {
 public:
  // A new object (camera 5103, null 5140, cube 5159, sphere 5160, light 5102), or null.
  static BaseObject* Alloc(Int32 type);
  // Frees an object that is in no document.
  static void Free(BaseObject*& op);

  virtual BaseObject* GetNext() = 0;
  virtual BaseObject* GetPred() = 0;
  virtual BaseObject* GetUp() = 0;
  virtual BaseObject* GetDown() = 0;
  // Takes the object out of its document (the caller owns it afterwards).
  virtual void Remove() = 0;

  // With no predecessor the tag becomes the first tag. The object owns its tags.
  virtual void InsertTag(BaseTag* tag, BaseTag* pred = nullptr) = 0;
  virtual BaseTag* GetFirstTag() = 0;
  virtual BaseTag* GetTag(Int32 type, Int32 nr = 0) = 0;

  virtual Matrix GetMg() = 0;
  virtual void SetMg(const Matrix& m) = 0;
  virtual Matrix GetMl() = 0;
  virtual void SetMl(const Matrix& m) = 0;
  // Copies the local matrix onto dest.
  virtual void CopyMatrixTo(BaseObject* dest) = 0;
  virtual Int32 GetEditorMode() const = 0;
  virtual void SetEditorMode(Int32 mode) = 0;
};

class BaseTag : public BaseList2D {
 public:
  // A new tag of that type (the registered allocator, then Init, then description defaults), or null.
  static BaseTag* Alloc(Int32 type);
  // Frees a tag that sits on no object.
  static void Free(BaseTag*& tag);

  // The object that carries the tag, or null.
  virtual BaseObject* GetObject() = 0;
  virtual BaseTag* GetNext() = 0;
  virtual void Remove() = 0;
};

class BaseDraw {
 public:
  virtual BaseObject* GetSceneCamera(const BaseDocument* doc) = 0;
  virtual void SetSceneCamera(BaseObject* op, Bool animate = false) = 0;

 protected:
  virtual ~BaseDraw() = default;
};

class BaseThread;

class BaseDocument : public BaseList2D {
 public:
  virtual BaseObject* GetFirstObject() = 0;
  virtual BaseObject* GetActiveObject() = 0;
  virtual BaseTag* GetActiveTag() = 0;
  // With no parent and no predecessor the object goes to the top. The document owns it.
  virtual void InsertObject(BaseObject* op, BaseObject* parent = nullptr, BaseObject* pred = nullptr) = 0;
  virtual void SetActiveObject(BaseObject* op, Int32 mode = SELECTION_NEW) = 0;
  // Null clears the active tag.
  virtual void SetActiveTag(BaseTag* tag, Int32 mode = SELECTION_NEW) = 0;
  virtual BaseDraw* GetActiveBaseDraw() = 0;

  // Undo groups nest by count; an AddUndo outside a group forms a group of its own;
  // an EndUndo without a group does nothing.
  virtual Bool StartUndo() = 0;
  // CHANGE snapshots the node before a change; NEWOBJ is recorded after insertion.
  virtual Bool AddUndo(UNDOTYPE type, void* node) = 0;
  virtual Bool EndUndo() = 0;

  virtual BaseTime GetTime() const = 0;
  virtual void SetTime(const BaseTime& t) = 0;
  virtual BaseTime GetMinTime() const = 0;
  virtual BaseTime GetMaxTime() const = 0;
  virtual Int32 GetFps() const = 0;
  using BaseList2D::GetData;
  // A copy of the settings; GENERAL holds DOCUMENT_FRAME_RATE (1001).
  virtual BaseContainer GetData(DOCUMENTSETTINGS type) = 0;
  // Animation pass, then every expression tag by priority (lower first, then document order).
  virtual Bool ExecutePasses(BaseThread* bt, Bool animation, Bool expressions, Bool caches, BUILDFLAGS flags) = 0;

  // The node with that unique id inside this document (objects, tags), or null.
  virtual BaseList2D* FindNode(UInt64 uid) const = 0;
};

class CKey {
 public:
  virtual BaseTime GetTime() const = 0;
  virtual Float GetValue() const = 0;
  virtual void SetValue(CCurve* curve, Float v) = 0;
  virtual GeData GetGeData() const = 0;
  virtual void SetGeData(CCurve* curve, const GeData& d) = 0;
  // Step keys hold their value up to the next key.
  virtual Bool IsStep() const = 0;
  virtual void SetStep(Bool step) = 0;

 protected:
  virtual ~CKey() = default;
};

class CCurve {
 public:
  virtual Int32 GetKeyCount() const = 0;
  virtual CKey* GetKey(Int32 index) = 0;
  virtual void FlushKeys(Bool undo = false, Bool sync = false) = 0;
  // A key at that time (the existing one when there is one), or null when it cannot be made.
  virtual CKey* AddKey(const BaseTime& t, Int32* index = nullptr, Bool undo = false, Bool sync = false) = 0;
  // Linear between keys (step keys hold), the first value before and the last after; 0 without keys.
  virtual Float GetValue(const BaseTime& t) const = 0;
  virtual CKey* FindKey(const BaseTime& t, Int32* index = nullptr, FINDANIM match = FINDANIM::EXACT) = 0;

 protected:
  virtual ~CCurve() = default;
};

class CTrack {
 public:
  // A new track of owner's parameter id (not yet inserted), or null.
  static CTrack* Alloc(BaseList2D* owner, const DescID& id);
  // Removes the track from its node and frees it; sets the pointer to null.
  static void Free(CTrack*& track);

  virtual DescID GetDescriptionID() const = 0;
  virtual CCurve* GetCurve(CCURVE type = CCURVE::CURVE, Bool create = true) = 0;
  virtual CTrack* GetNext() = 0;

 protected:
  virtual ~CTrack() = default;
};

// A description: entries with attribute containers and parents.
class Description {
 public:
  static Description* Alloc();
  static void Free(Description*& d);

  // Loads the description registered for the node type (for a plug-in tag, its resource).
  virtual Bool LoadDescription(Int32 nodeType) = 0;
  // Null for a full build; otherwise the one id the host asks for.
  virtual const DescID* GetSingleDescID() = 0;
  // Adds one entry; false when the host refuses it.
  virtual Bool SetParameter(const DescID& id, const BaseContainer& attributes, const DescID& parent) = 0;
  // Browsing: a handle, then entries in order; an entry may have no attribute container.
  virtual void* BrowseInit() = 0;
  virtual Bool GetNext(void* handle, const BaseContainer** attributes, DescID& id, DescID& group) = 0;
  virtual void BrowseFree(void*& handle) = 0;

 protected:
  virtual ~Description() = default;
};

// The host's tagged binary file: magic, version, identifier, then values.
class HyperFile {
 public:
  static HyperFile* Alloc();
  static void Free(HyperFile*& hf);

  virtual Bool Open(Int32 ident, const Filename& name, FILEOPEN mode, FILEDIALOG error) = 0;
  virtual Bool Close() = 0;
  virtual Bool WriteContainer(const BaseContainer& bc) = 0;
  virtual Bool ReadContainer(BaseContainer* bc, Bool flush = true) = 0;

 protected:
  virtual ~HyperFile() = default;
};

// Lists one folder, sorted by name (byte order), "." and ".." left out.
class BrowseFiles {
 public:
  static BrowseFiles* Alloc();
  static void Free(BrowseFiles*& bf);

  virtual void Init(const Filename& folder, Int32 flags) = 0;
  virtual Bool GetNext() = 0;
  virtual Filename GetFilename() = 0;
  virtual Bool IsDir() = 0;

 protected:
  virtual ~BrowseFiles() = default;
};

enum class IMAGERESULT : Int32 { OK = 1, NOTEXISTING = -1, WRONGTYPE = -2, OUTOFMEMORY = -3 };

class BaseBitmap {
 public:
  static BaseBitmap* Alloc();
  static void Free(BaseBitmap*& bmp);

  // Accepts a PNG file with a valid header.
  virtual IMAGERESULT Init(const Filename& name, Int32 frame = 0) = 0;
  virtual Int32 GetBw() const = 0;
  virtual Int32 GetBh() const = 0;

 protected:
  virtual ~BaseBitmap() = default;
};

// The payload of an object drag: a list of nodes. A plain value type.
class AtomArray {
 public:
  Int32 GetCount() const { return static_cast<Int32>(atoms_.size()); }
  C4DAtom* GetIndex(Int32 i) const { return i >= 0 && i < GetCount() ? atoms_[static_cast<size_t>(i)] : nullptr; }
  void Append(C4DAtom* a) { atoms_.push_back(a); }

 private:
  std::vector<C4DAtom*> atoms_;
};

// Owning holder of a host object allocated by T::Alloc(); may hold null.
template <typename T>
class AutoAlloc {
 public:
  AutoAlloc() : p_(T::Alloc()) {}
  ~AutoAlloc() {
    if (p_ != nullptr) T::Free(p_);
  }
  AutoAlloc(const AutoAlloc&) = delete;
  AutoAlloc& operator=(const AutoAlloc&) = delete;
  T* Get() const { return p_; }
  T* operator->() const { return p_; }
  operator T*() const { return p_; }  // NOLINT(google-explicit-constructor)
  T* Release() {
    T* p = p_;
    p_ = nullptr;
    return p;
  }

 private:
  T* p_;
};
