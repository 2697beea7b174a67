// Plug-in tags: creation, parameters, messages and lifetime.
#include "nodes.h"

namespace host::scene {

namespace {

// Value entries only: a group's or button's DESC_DEFAULT is its look, not a value.
Bool HoldsValue(Int32 dtype) {
  return dtype != DTYPE_GROUP && dtype != DTYPE_BUTTON && dtype != DTYPE_SEPARATOR && dtype != DA_NIL;
}

}  // namespace

// Registration happens here, before MakeTag calls Init, so AsTag already recognises the tag while
// its plug-in initialises.
Tag::Tag(Int32 type, const TagPlugin& plugin, NodeData* data)
    : type_(type), info_(plugin.info), moduleFolder_(plugin.moduleFolder), module_(plugin.module), data_(data) {
  core_.uid = FreshId();
  core_.name = plugin.name;
  RegisterNode(this, Kind::Tag);
}

// Only the registry entry goes here. The node data is destroyed by FreeTag, which is therefore the
// way to end a tag.
Tag::~Tag() { UnregisterNode(this); }

// Sources are asked in a fixed order: an armed fault, the plug-in's own GetDParameter, the name
// and priority kept in the node, and last the stored container.
Bool Tag::GetParameter(const DescID& id, GeData& out, DESCFLAGS_GET flags) {
  if (id.IsEmpty()) return false;
  const Int32 first = id[0].id;
  if (Host::Get().faults.ParameterReadFails(core_.uid, first)) return false;
  if (data_ != nullptr && data_->GetDParameter(this, id, out, flags)) return true;
  if (id.GetDepth() == 1) {
    if (first == ID_BASELIST_NAME) {
      out = GeData(core_.name);
      return true;
    }
    if (first == EXPRESSION_PRIORITY) {
      out = GeData(CUSTOMDATATYPE_PRIORITY, priority_);
      return true;
    }
  }
  return ReadStoredParameter(core_.data, id, out);
}

Bool Tag::SetParameter(const DescID& id, const GeData& v, DESCFLAGS_SET flags) {
  if (id.IsEmpty()) return false;
  const Int32 first = id[0].id;
  if (Host::Get().faults.ParameterWriteFails(core_.uid, first)) return false;
  // A plug-in that answers true has handled the write itself, so neither the node's fields nor the
  // container are touched.
  if (data_ != nullptr && data_->SetDParameter(this, id, v, flags)) return true;
  if (id.GetDepth() == 1) {
    if (first == ID_BASELIST_NAME) {
      core_.name = v.GetString();
      return true;
    }
    if (first == EXPRESSION_PRIORITY) {
      const CustomDataType* p = v.GetCustomDataType(CUSTOMDATATYPE_PRIORITY);
      // A value of another type is refused and the old priority stays.
      if (p == nullptr) return false;
      priority_ = *static_cast<const PriorityData*>(p);
      return true;
    }
    // A tag's parameters are its container, which any description entry may extend.
    core_.data.SetData(first, v);
    return true;
  }
  return WriteStoredComponent(core_.data, id, v);
}

Bool Tag::GetDescription(Description* desc, DESCFLAGS_DESC flags) {
  // The fault acts only on this entry point: FillDescriptionDefaults asks the node data directly
  // and is not affected by it.
  if (desc == nullptr || data_ == nullptr || Host::Get().faults.getDescriptionFails) return false;
  return data_->GetDDescription(this, desc, flags);
}

Bool Tag::Message(Int32 type, void* data) {
  if (data_ == nullptr) return true;
  return data_->Message(this, type, data);
}

BaseDocument* Tag::GetDocument() { return object_ != nullptr ? object_->doc_ : nullptr; }

// Takes the tag out of its object's list without freeing it. The neighbours and the list head are
// patched while object_, next_ and pred_ still hold their old values.
void Tag::Unlink() {
  if (object_ == nullptr) return;
  if (pred_ != nullptr) pred_->next_ = next_;
  if (next_ != nullptr) next_->pred_ = pred_;
  if (object_->firstTag_ == this) object_->firstTag_ = next_;
  object_ = nullptr;
  next_ = pred_ = nullptr;
}

void Tag::Remove() {
  // Read before Unlink, which clears object_ and with it the way to the document.
  Document* doc = object_ != nullptr ? object_->doc_ : nullptr;
  Unlink();
  if (doc != nullptr) doc->DetachTag(this);
}

Tag* MakeTag(Int32 type) {
  const auto it = Host::Get().tagPlugins.find(type);
  if (it == Host::Get().tagPlugins.end() || it->second.allocator == nullptr) return nullptr;
  NodeData* data = it->second.allocator();
  if (data == nullptr) return nullptr;
  Tag* tag = new Tag(type, it->second, data);
  if (!data->Init(tag)) {
    // A failed Init still goes through the full FreeTag path, so the plug-in's Free runs even
    // then.
    FreeTag(tag);
    return nullptr;
  }
  return tag;
}

// Adds defaults only for ids the container lacks, so values that Init stored win over the
// description.
void FillDescriptionDefaults(Tag* tag) {
  Desc d;
  DESCFLAGS_DESC flags = DESCFLAGS_DESC::NONE;
  if (tag->GetNodeData() == nullptr || !tag->GetNodeData()->GetDDescription(tag, &d, flags)) return;
  BaseContainer& bc = tag->core_.data;
  for (const DescEntry& e : d.Entries()) {
    if (e.id.IsEmpty() || !e.attributes.has_value() || !HoldsValue(e.id[0].dtype)) continue;
    const Int32 id = e.id[0].id;
    // Name and priority live in the node, not in the container.
    if (id == ID_BASELIST_NAME || id == EXPRESSION_PRIORITY || bc.Contains(id)) continue;
    const GeData* def = e.attributes->GetDataPointer(DESC_DEFAULT);
    if (def != nullptr) bc.SetData(id, *def);
  }
}

// The order matters: the plug-in's Free receives a tag that still exists, then its data is
// destroyed, then the tag. Nothing is unlinked here, so a tag on an object needs Remove first, as
// DeleteTag does.
void FreeTag(Tag* tag) {
  if (tag == nullptr) return;
  NodeData* data = tag->GetNodeData();
  if (data != nullptr) {
    data->Free(tag);
    BaseData::Destructor(data);
  }
  delete tag;
}

}  // namespace host::scene

namespace host {

using namespace scene;

BaseTag* NewTag(Int32 type) {
  if (Host::Get().faults.Hit(hostsdk::FaultKind::TAG)) return nullptr;
  Tag* tag = MakeTag(type);
  if (tag != nullptr) FillDescriptionDefaults(tag);
  return tag;
}

// Unlike NewTag, this neither consults the TAG fault nor fills in description defaults; the tag
// gets the container passed in.
BaseTag* LoadTag(Int32 type, const BaseContainer& data) {
  Tag* tag = MakeTag(type);
  if (tag != nullptr) tag->SetData(data, false);
  return tag;
}

void DeleteTag(BaseTag* tagBase) {
  // A null or unregistered pointer comes back as null, so the call then does nothing.
  Tag* tag = AsTag(tagBase);
  if (tag == nullptr) return;
  tag->Remove();
  FreeTag(tag);
}

}  // namespace host
