// Shared fixture of the host scene tests: an installed host, a fresh document, and a
// probe tag plug-in registered directly in the host's registry (no module file), whose
// description resource lives in a temporary module folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/scene.h"
#include "hostsdk/c4d.h"

namespace scenetest {

constexpr Int32 kProbeTag = 1900001;
constexpr Int32 kPassiveTag = 1900002;  // registered without TAG_EXPRESSION

// Parameters the probe's builder adds after the loaded resource.
constexpr Int32 kGroup = 7000;
constexpr Int32 kSpeed = 7001;   // real, default 0.5
constexpr Int32 kToggle = 7002;  // bool, default true
constexpr Int32 kTarget = 7003;  // link, no default
constexpr Int32 kPress = 7004;   // button
constexpr Int32 kOrder = 7005;   // long: set by Execute to its place in the run

// What the probe saw, in order.
struct ProbeEvent {
  std::string what;  // "message", "execute", "init"
  Int32 type = 0;    // message type
  Int32 id = 0;      // the DescID's first level of 18/19, the kind of 1001078, or the priority of Execute
  Bool mouseDown = false;
  Float seen = 0.0;  // Execute: the object's position x when the tag ran
  std::string tagName;
};

inline std::vector<ProbeEvent>& Events() {
  static std::vector<ProbeEvent> e;
  return e;
}

// What the probe's description build does besides adding its entries (a test hook).
inline std::function<void(BaseTag*)>& ProbeDescriptionHook() {
  static std::function<void(BaseTag*)> hook;
  return hook;
}

// What the probe's Message does besides recording (a test hook).
inline std::function<void(BaseTag*, Int32, void*)>& MessageHook() {
  static std::function<void(BaseTag*, Int32, void*)> hook;
  return hook;
}

class ProbeTag : public TagData {
 public:
  static NodeData* Alloc() { return NewObjClear<ProbeTag>(); }

  Bool Init(GeListNode* node) override {
    Events().push_back({"init", 0, 0, false, 0.0, ""});
    // A container value Init writes must survive the description defaults.
    static_cast<BaseList2D*>(node)->GetDataInstance()->SetFloat(kSpeed, 2.5);
    return true;
  }

  Bool GetDDescription(GeListNode* node, Description* d, DESCFLAGS_DESC& flags) override {
    if (!d->LoadDescription(node->GetType())) return false;
    if (ProbeDescriptionHook()) ProbeDescriptionHook()(static_cast<BaseTag*>(node));
    const DescID* single = d->GetSingleDescID();
    struct Entry {
      Int32 id, dtype;
      const char* name;
      GeData def;
      Bool hasDefault;
      Int32 parent;
    };
    const Entry entries[] = {
        {kGroup, DTYPE_GROUP, "Probe", GeData(Int32{1}), true, 0},
        {kSpeed, DTYPE_REAL, "Speed", GeData(0.5), true, kGroup},
        {kToggle, DTYPE_BOOL, "Toggle", GeData(true), true, kGroup},
        {kTarget, DTYPE_BASELISTLINK, "Target", GeData(), false, kGroup},
        {kPress, DTYPE_BUTTON, "Press", GeData(), false, kGroup},
        {kOrder, DTYPE_LONG, "Order", GeData(Int32{-1}), true, kGroup},
    };
    for (const Entry& e : entries) {
      const DescID id(DescLevel(e.id, e.dtype, 0));
      if (single != nullptr && !id.IsPartOf(*single)) continue;
      BaseContainer bc = GetCustomDataTypeDefault(e.dtype);
      bc.SetString(DESC_NAME, e.name);
      if (e.hasDefault) bc.SetData(DESC_DEFAULT, e.def);
      const DescID parent =
          e.parent == 0 ? DescID(DescLevel(kProbeTag, 0, 0)) : DescID(DescLevel(e.parent, DTYPE_GROUP, 0));
      if (!d->SetParameter(id, bc, parent)) return true;  // refused: stop, as a careful builder does
    }
    flags |= DESCFLAGS_DESC::LOADED;
    return true;
  }

  Bool Message(GeListNode* node, Int32 type, void* data) override {
    ProbeEvent e{"message", type, 0, host::Host::Get().script.mouseDown, 0.0, ""};
    if (type == MSG_DESCRIPTION_COMMAND && data != nullptr) e.id = static_cast<DescriptionCommand*>(data)->id[0].id;
    if (type == MSG_DESCRIPTION_CHECKUPDATE && data != nullptr) {
      e.id = (*static_cast<DescriptionCheckUpdate*>(data)->descid)[0].id;
    }
    if (type == MSG_DOCUMENTINFO && data != nullptr) e.id = static_cast<DocumentInfoData*>(data)->type;
    if (type == MSG_GETCUSTOMICON && data != nullptr) {
      auto* rec = static_cast<GetCustomIconData*>(data);
      rec->dat->iconId = 4242;
      rec->filled = true;
    }
    if (type == MSG_DRAGANDDROP && data != nullptr) {
      auto* dd = static_cast<DragAndDrop*>(data);
      if (dd->type == DRAGTYPE_ATOMARRAY && static_cast<AtomArray*>(dd->data)->GetCount() == 1) {
        dd->flags |= DRAG_ACCEPT;
        e.id = static_cast<AtomArray*>(dd->data)->GetCount();
      }
    }
    Events().push_back(e);
    if (MessageHook()) MessageHook()(static_cast<BaseTag*>(node), type, data);
    return true;
  }

  // Greys kSpeed while its value is above 1; the attributes must be the entry's own.
  Bool GetDEnabling(GeListNode* node, const DescID& id, const GeData& value, DESCFLAGS_ENABLE flags,
                    const BaseContainer* itemdesc) override {
    (void)node;
    (void)flags;
    if (id[0].id != kSpeed) return true;
    if (itemdesc == nullptr || itemdesc->GetString(DESC_NAME) != String("Speed")) return true;
    return value.GetFloat() <= 1.0;
  }

  EXECUTIONRESULT Execute(BaseTag* tag, BaseDocument* doc, BaseObject* op, BaseThread* bt, Int32 priority,
                          EXECUTIONFLAGS flags) override {
    (void)doc;
    (void)bt;
    (void)flags;
    ProbeEvent e{"execute", 0, priority, false, 0.0, tag->GetName().GetUtf8()};
    GeData pos;
    if (op != nullptr && op->GetParameter(DescID(DescLevel(OBJECT_REL_POSITION), DescLevel(VECTOR_X)), pos)) {
      e.seen = pos.GetFloat();
    }
    Int32 n = 0;
    for (const ProbeEvent& x : Events()) n += x.what == "execute" ? 1 : 0;
    tag->GetDataInstance()->SetInt32(kOrder, n);
    Events().push_back(e);
    return EXECUTIONRESULT::OK;
  }
};

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::Host& h = host::Host::Get();
    h.Reset();
    h.Install();
    Events().clear();
    MessageHook() = nullptr;
    ProbeDescriptionHook() = nullptr;
    std::string pattern = (std::filesystem::temp_directory_path() / "vc_scene_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    std::filesystem::create_directories(root_ / "res" / "description");
    WriteResource(
        "# the probe's base entries\n"
        "ENTRY 6900 1 0 \"Basic\"\n"
        "ENTRY 6901 130 6900 \"Note\"\n");
    Register(kProbeTag, "Probe", TAG_VISIBLE | TAG_EXPRESSION);
    Register(kPassiveTag, "Probe", TAG_VISIBLE);
    doc_ = host::NewDocument();
    h.activeDocument = doc_;
  }

  void TearDown() override {
    host::DeleteAllDocuments();
    MessageHook() = nullptr;
    host::Host::Get().Reset();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  void Register(Int32 id, const char* description, Int32 info) {
    host::TagPlugin p;
    p.id = id;
    p.name = "Probe";
    p.info = info;
    p.allocator = &ProbeTag::Alloc;
    p.description = description;
    p.moduleFolder = Filename(String(root_.string()));
    host::Host::Get().tagPlugins[id] = p;
  }

  void WriteResource(const std::string& text, const std::string& name = "Probe") {
    std::ofstream(root_ / "res" / "description" / (name + ".res"), std::ios::binary) << text;
  }

  // A new object inserted at the top of the test document.
  BaseObject* Insert(Int32 type, const char* name, BaseObject* parent = nullptr) {
    BaseObject* op = BaseObject::Alloc(type);
    EXPECT_NE(op, nullptr);
    op->SetName(name);
    doc_->InsertObject(op, parent, nullptr);
    return op;
  }

  BaseTag* AddTag(BaseObject* op, Int32 type = kProbeTag) {
    BaseTag* tag = BaseTag::Alloc(type);
    EXPECT_NE(tag, nullptr);
    op->InsertTag(tag);
    return tag;
  }

  static Vector Position(BaseObject* op) { return op->GetDataInstance()->GetVector(OBJECT_REL_POSITION); }

  std::filesystem::path root_;
  BaseDocument* doc_ = nullptr;
};

}  // namespace scenetest
