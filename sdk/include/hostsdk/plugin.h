// Module-side base classes the host calls into, message records and registration.
//
// The host only ever calls a module object through these virtual functions. Slot
// order follows the host's; every slot a module does not override has a harmless
// default here.
#pragma once

#include <cstddef>
#include <cstring>
#include <new>

#include "hostsdk/basearray.h"
#include "hostsdk/nodes.h"

class BaseData {
 public:
  BaseData() = default;
  virtual ~BaseData() = default;
  // How the host ends a module object: the destructor runs, then the host's allocator frees it.
  static void Destructor(BaseData* obj);
};

// Allocates with the host's allocator, fills with zero bytes and constructs; null when memory runs out.
template <typename T>
T* NewObjClear() {
  void* p = hostsdk::AllocClear(sizeof(T));
  if (p == nullptr) return nullptr;
  std::memset(p, 0, sizeof(T));
  return new (p) T();
}

class BaseThread;
struct DescriptionCommand;

class NodeData : public BaseData {
 public:
  virtual Bool Init(GeListNode* node) {
    (void)node;
    return true;
  }
  virtual void Free(GeListNode* node) { (void)node; }
  // The host saves, loads and copies the node's container itself; these cover the object's own members.
  virtual Bool Read(GeListNode* node, HyperFile* hf, Int32 level) {
    (void)node;
    (void)hf;
    (void)level;
    return true;
  }
  virtual Bool Write(GeListNode* node, HyperFile* hf) {
    (void)node;
    (void)hf;
    return true;
  }
  virtual Bool CopyTo(NodeData* dest, GeListNode* snode, GeListNode* dnode, COPYFLAGS flags) {
    (void)dest;
    (void)snode;
    (void)dnode;
    (void)flags;
    return true;
  }
  virtual Bool Message(GeListNode* node, Int32 type, void* data) {
    (void)node;
    (void)type;
    (void)data;
    return true;
  }
  virtual void GetBubbleHelp(GeListNode* node, String& str) {
    (void)node;
    (void)str;
  }
  virtual BaseDocument* GetDocument(GeListNode* node) { return node != nullptr ? node->GetDocument() : nullptr; }
  virtual Int32 GetBranchInfo(GeListNode* node, void* info, Int32 max, Int32 flags) {
    (void)node;
    (void)info;
    (void)max;
    (void)flags;
    return 0;
  }
  virtual Bool IsInstanceOf(const GeListNode* node, Int32 type) const {
    (void)node;
    (void)type;
    return false;
  }
  // Default: the description registered for the node's type.
  virtual Bool GetDDescription(GeListNode* node, Description* description, DESCFLAGS_DESC& flags);
  virtual Bool GetDParameter(GeListNode* node, const DescID& id, GeData& t_data, DESCFLAGS_GET& flags) {
    (void)node;
    (void)id;
    (void)t_data;
    (void)flags;
    return false;
  }
  virtual Bool SetDParameter(GeListNode* node, const DescID& id, const GeData& t_data, DESCFLAGS_SET& flags) {
    (void)node;
    (void)id;
    (void)t_data;
    (void)flags;
    return false;
  }
  // Default: enabled.
  virtual Bool GetDEnabling(GeListNode* node, const DescID& id, const GeData& t_data, DESCFLAGS_ENABLE flags,
                            const BaseContainer* itemdesc) {
    (void)node;
    (void)id;
    (void)t_data;
    (void)flags;
    (void)itemdesc;
    return true;
  }
  virtual Bool TranslateDescID(GeListNode* node, const DescID& id, DescID& res_id, C4DAtom*& res_at) {
    (void)node;
    (void)id;
    (void)res_id;
    (void)res_at;
    return false;
  }
  virtual Bool IsDocumentRelated(const GeListNode* node, Bool& docrelated) const {
    (void)node;
    docrelated = false;
    return false;
  }
};

class TagData : public NodeData {
 public:
  virtual Bool Draw(BaseTag* tag, BaseObject* op, BaseDraw* bd, void* bh) {
    (void)tag;
    (void)op;
    (void)bd;
    (void)bh;
    return true;
  }
  // Called on every evaluation of the scene for every expression tag of this kind.
  virtual EXECUTIONRESULT Execute(BaseTag* tag, BaseDocument* doc, BaseObject* op, BaseThread* bt, Int32 priority,
                                  EXECUTIONFLAGS flags) {
    (void)tag;
    (void)doc;
    (void)op;
    (void)bt;
    (void)priority;
    (void)flags;
    return EXECUTIONRESULT::OK;
  }
  virtual Bool AddToExecution(BaseTag* tag, void* list) {
    (void)tag;
    (void)list;
    return false;
  }
  virtual Bool GetModifiedObjects(BaseTag* tag, BaseDocument* doc, BaseObject** op, Bool& pluginTag, void* bc) {
    (void)tag;
    (void)doc;
    (void)op;
    (void)pluginTag;
    (void)bc;
    return false;
  }
};

class CommandData : public BaseData {
 public:
  virtual Bool Execute(BaseDocument* doc) {
    (void)doc;
    return true;
  }
  virtual Bool ExecuteSubID(BaseDocument* doc, Int32 subid) {
    (void)doc;
    (void)subid;
    return false;
  }
  virtual Bool ExecuteOptionID(BaseDocument* doc) {
    (void)doc;
    return false;
  }
  virtual Int32 GetState(BaseDocument* doc) {
    (void)doc;
    return 1;
  }  // enabled
  virtual Bool GetSubContainer(BaseDocument* doc, BaseContainer& submenu) {
    (void)doc;
    (void)submenu;
    return false;
  }
  virtual Bool RestoreLayout(void* secret) {
    (void)secret;
    return false;
  }
  virtual Bool GetScriptName(String& name) {
    (void)name;
    return false;
  }
  virtual Bool Message(Int32 type, void* data) {
    (void)type;
    (void)data;
    return false;
  }
};

using DataAllocator = NodeData*();

// Message records. Each starts with what the tag reads first: the button's id, a pointer to the
// edited parameter's id, the kind of document information.
struct DescriptionCommand {  // 18: a button was pressed
  DescID id;
};
struct DescriptionCheckUpdate {  // 19: a parameter was set
  const DescID* descid = nullptr;
  BaseDocument* doc = nullptr;
  Int32 drawflags = 0;
};
struct DocumentInfoData {  // 1001078
  Int32 type = 0;
  BaseDocument* doc = nullptr;
};
static_assert(offsetof(DescriptionCommand, id) == 0 && offsetof(DescriptionCheckUpdate, descid) == 0 &&
              offsetof(DocumentInfoData, type) == 0);
struct IconData {
  BaseBitmap* bmp = nullptr;
  Int32 x = 0, y = 0, w = 0, h = 0;
  Int32 iconId = 0;  // which registered icon filled it (0: none)
};
struct GetCustomIconData {  // 1001090
  IconData* dat = nullptr;
  Bool filled = false;
};
struct DragAndDrop {  // 1018756
  Int32 flags = 0;
  Int32 type = 0;
  void* data = nullptr;  // AtomArray* for DRAGTYPE_ATOMARRAY
};

// The module's resources (its "res" folder): description resource and icons.
class GeResource {
 public:
  // Loads the module's resources; false when they cannot be found.
  Bool Init();
};
extern GeResource g_resource;

Bool RegisterTagPlugin(Int32 id, const String& name, Int32 info, DataAllocator* g, const String& description,
                       BaseBitmap* icon, Int32 disklevel);
// The host owns cd from here on, also when registration fails.
Bool RegisterCommandPlugin(Int32 id, const String& name, Int32 info, BaseBitmap* icon, const String& help,
                           CommandData* cd);

// The module's three entry functions, defined by every module.
Bool PluginStart();
void PluginEnd();
Bool PluginMessage(Int32 id, void* data);
