#include "hostsdk/container.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <type_traits>

#include "hostsdk/checked.h"
#include "hostsdk/nodes.h"
#include "hostsdk/table.h"

// ---------------------------------------------------------------------------------------------
// GeData

namespace {

// Positions of the alternatives in GeData::Value.
enum : size_t {
  // The order is shared with kTypes in GetType, which is indexed by it. A new alternative needs a
  // place in both and a case in operator==, whose default branch reports unequal.
  kNone,
  kInt32,
  kInt64,
  kFloat,
  kVector,
  kMatrix,
  kString,
  kFilename,
  kTime,
  kContainer,
  kLink,
  kPriority,
  kSpline
};

// GeData::IsPlain names these positions; their copies must be plain bytes.
static_assert(kNone == 0 && kInt32 == 1 && kInt64 == 2 && kFloat == 3 && kVector == 4 && kTime == 8 && kLink == 10 &&
              kPriority == 11);
static_assert(std::is_trivially_copyable_v<Vector> && std::is_trivially_copyable_v<BaseTime> &&
              std::is_trivially_copyable_v<GeLink> && std::is_trivially_copyable_v<PriorityData>);

}  // namespace

GeData::GeData(const Matrix& v) : v_(Boxed<Matrix>(v)) {}
GeData::GeData(const String& v) : v_(v) {}
GeData::GeData(const char* v) : v_(String(v)) {}
GeData::GeData(const Filename& v) : v_(v) {}
GeData::GeData(const BaseTime& v) : v_(v) {}
GeData::GeData(const BaseContainer& v) : v_(Boxed<BaseContainer>(v)) {}
GeData::GeData(const BaseList2D* link) : v_() {
  if (link != nullptr) v_ = GeLink{link->GetUniqueId()};
}
GeData::GeData(const GeLink& link) : v_(link) {}
GeData::GeData(Int32 customType, const CustomDataType& data) : v_() {
  if (customType == CUSTOMDATATYPE_PRIORITY) {
    v_ = static_cast<const PriorityData&>(data);
  } else if (customType == CUSTOMDATATYPE_SPLINE) {
    v_ = Boxed<SplineData>(static_cast<const SplineData&>(data));
  }
}

Int32 GeData::GetType() const {
  static constexpr Int32 kTypes[] = {DA_NIL,
                                     DA_LONG,
                                     DA_LLONG,
                                     DA_REAL,
                                     DA_VECTOR,
                                     DA_MATRIX,
                                     DA_STRING,
                                     DA_FILENAME,
                                     DA_TIME,
                                     DA_CONTAINER,
                                     DA_ALIASLINK,
                                     CUSTOMDATATYPE_PRIORITY,
                                     CUSTOMDATATYPE_SPLINE};
  return kTypes[v_.index()];
}

Int32 GeData::GetInt32() const {
  switch (v_.index()) {
    case kInt32:
      return std::get<kInt32>(v_);
    case kInt64: {
      const Int64 v = std::get<kInt64>(v_);
      // Out of range gives INT32_MIN instead of wrapping: 3000000000 does not come back as some
      // unrelated negative number. This matches what FloatToInt32 does for floats.
      return v < INT32_MIN || v > INT32_MAX ? INT32_MIN : static_cast<Int32>(v);
    }
    case kFloat:
      return hostsdk::FloatToInt32(std::get<kFloat>(v_));
    default:
      return 0;
  }
}

Int64 GeData::GetInt64() const {
  switch (v_.index()) {
    case kInt32:
      return std::get<kInt32>(v_);
    case kInt64:
      return std::get<kInt64>(v_);
    case kFloat: {
      // The same saturation as the Int32 read: NaN and out of range give the smallest value.
      const Float v = std::get<kFloat>(v_);
      // INT64_MAX has no exact double, so the upper bound is a strict test against 2^63. Exactly
      // -2^63 fails the lower test but yields the same value anyway.
      return v > -9223372036854775808.0 && v < 9223372036854775808.0 ? static_cast<Int64>(v) : INT64_MIN;
    }
    default:
      return 0;
  }
}

Matrix GeData::GetMatrix() const { return v_.index() == kMatrix ? *std::get<kMatrix>(v_) : Matrix(); }
String GeData::GetString() const { return v_.index() == kString ? std::get<kString>(v_) : String(); }
Filename GeData::GetFilename() const { return v_.index() == kFilename ? std::get<kFilename>(v_) : Filename(); }
BaseTime GeData::GetTime() const { return v_.index() == kTime ? std::get<kTime>(v_) : BaseTime(); }
BaseContainer GeData::GetContainer() const {
  return v_.index() == kContainer ? *std::get<kContainer>(v_) : BaseContainer();
}
const BaseContainer* GeData::GetContainerPtr() const {
  return v_.index() == kContainer ? std::get<kContainer>(v_).get() : nullptr;
}
GeLink GeData::GetLinkId() const { return v_.index() == kLink ? std::get<kLink>(v_) : GeLink(); }

BaseList2D* GeData::GetLink(const BaseDocument* doc, Int32 instanceOf) const {
  const GeLink link = GetLinkId();
  // A uid of 0 means no link. The lookup runs on every call, so the result depends on the document
  // passed in.
  if (link.uid == 0 || doc == nullptr) return nullptr;
  BaseList2D* node = doc->FindNode(link.uid);
  // Compares the node's own type id for equality; an instanceOf of 0 accepts every type.
  if (node != nullptr && instanceOf != 0 && node->GetType() != instanceOf) return nullptr;
  return node;
}

// The pointer refers to the stored object, so writing through it changes this value in place. Both
// the requested type and the held alternative must agree, otherwise the result is null.
CustomDataType* GeData::GetCustomDataType(Int32 type) {
  if (type == CUSTOMDATATYPE_PRIORITY && v_.index() == kPriority) return &std::get<kPriority>(v_);
  if (type == CUSTOMDATATYPE_SPLINE && v_.index() == kSpline) {
    return std::get<kSpline>(v_).get();
  }
  return nullptr;
}

const CustomDataType* GeData::GetCustomDataType(Int32 type) const {
  if (type == CUSTOMDATATYPE_PRIORITY && v_.index() == kPriority) return &std::get<kPriority>(v_);
  if (type == CUSTOMDATATYPE_SPLINE && v_.index() == kSpline) return std::get<kSpline>(v_).get();
  return nullptr;
}

Bool GeData::operator==(const GeData& b) const {
  // No conversion takes place here: Int32 1 and Float 1.0 are unequal although both read as 1. A
  // float NaN is unequal even to itself, which also makes a container holding one unequal to its
  // copy.
  if (v_.index() != b.v_.index()) return false;
  switch (v_.index()) {
    case kNone:
      return true;
    case kInt32:
      return std::get<kInt32>(v_) == std::get<kInt32>(b.v_);
    case kInt64:
      return std::get<kInt64>(v_) == std::get<kInt64>(b.v_);
    case kFloat:
      return std::get<kFloat>(v_) == std::get<kFloat>(b.v_);
    case kVector:
      return std::get<kVector>(v_) == std::get<kVector>(b.v_);
    case kMatrix:
      return *std::get<kMatrix>(v_) == *std::get<kMatrix>(b.v_);
    case kString:
      return std::get<kString>(v_) == std::get<kString>(b.v_);
    case kFilename:
      return std::get<kFilename>(v_) == std::get<kFilename>(b.v_);
    case kTime:
      return std::get<kTime>(v_) == std::get<kTime>(b.v_);
    case kContainer:
      return *std::get<kContainer>(v_) == *std::get<kContainer>(b.v_);
    case kLink:
      return std::get<kLink>(v_) == std::get<kLink>(b.v_);
    case kPriority:
      return std::get<kPriority>(v_) == std::get<kPriority>(b.v_);
    case kSpline:
      return *std::get<kSpline>(v_) == *std::get<kSpline>(b.v_);
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------------------------
// BaseContainer
//
// Entries live in insertion order in entries_. Past kLinearLimit entries an open-addressed
// table (linear probing) maps an id to its position + 1 (0: free slot); it is kept up to date by
// every write, so reads never modify the container. The slot is a keyed mix of the id: each
// container draws its key when it first builds the table, so ids chosen to pile onto one slot
// (a crafted preset file) cannot be chosen without knowing it. The key travels with the table,
// so a container indexed on one side of the module boundary reads the same on the other.

namespace {

constexpr size_t kLinearLimit = 8;

// The index of n entries: the smallest power of two at least twice n, so the table is at most
// half full when built and regrows before it is fuller than that.
size_t IndexSizeFor(size_t n) {
  size_t size = 16;
  while (size < 2 * n) size *= 2;
  return size;
}

// A fresh key per table: a counter run through the splitmix64 finaliser, started from the
// address space layout and the clock so that another process draws other keys. Odd, as the
// multiply below needs; never 0, which marks a container without a key yet.
UInt64 NextIndexKey() {
  static UInt64 state = [] {
    int local = 0;
    return static_cast<UInt64>(reinterpret_cast<uintptr_t>(&local)) ^
           static_cast<UInt64>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           static_cast<UInt64>(reinterpret_cast<uintptr_t>(&NextIndexKey));
  }();
  UInt64 z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return (z ^ (z >> 31)) | 1u;
}

}  // namespace

BaseContainer::BaseContainer(const BaseContainer& b) = default;
BaseContainer::BaseContainer(BaseContainer&& b) noexcept
    : id_(b.id_), index_(std::move(b.index_)), indexKey_(b.indexKey_), entries_(std::move(b.entries_)) {
  b.index_.clear();
}
BaseContainer& BaseContainer::operator=(const BaseContainer& b) = default;
BaseContainer& BaseContainer::operator=(BaseContainer&& b) noexcept {
  if (this != &b) {
    // b may live inside one of the entries this one drops: take it out first.
    BaseContainer taken(std::move(b));
    id_ = taken.id_;
    entries_ = std::move(taken.entries_);
    index_ = std::move(taken.index_);
    indexKey_ = taken.indexKey_;
  }
  return *this;
}
BaseContainer::~BaseContainer() = default;

GeData& BaseContainer::Append(Int32 id) {
  entries_.emplace_back(id, GeData());
  const size_t n = entries_.size();
  if (n > kLinearLimit) {
    // Keep the table at most half full; growing rebuilds it from the entries.
    if (index_.size() < 2 * n) {
      const size_t size = IndexSizeFor(n);
      index_.assign(size, 0);
      if (indexKey_ == 0) indexKey_ = NextIndexKey();
      for (size_t k = 0; k < n; ++k) {
        size_t s = BaseContainer::SlotOf(entries_[k].first, indexKey_, size);
        while (index_[s] != 0) s = (s + 1) & (size - 1);
        index_[s] = static_cast<Int32>(k + 1);
      }
    } else {
      size_t s = BaseContainer::SlotOf(id, indexKey_, index_.size());
      while (index_[s] != 0) s = (s + 1) & (index_.size() - 1);
      index_[s] = static_cast<Int32>(n);
    }
  }
  return entries_.back().second;
}

void BaseContainer::Reserve(Int32 count) {
  if (count <= 0) return;
  const auto n = static_cast<size_t>(count);
  entries_.reserve(n);
  // Only the room: the table itself is built by Append once there are more than a few entries,
  // and its regrowths reuse this memory.
  if (n > kLinearLimit) index_.reserve(IndexSizeFor(n));
}

// index counts in insertion order, and removing an entry shifts the later ones down. Either output
// may be null; on failure neither is written.
Bool BaseContainer::GetIndex(Int32 index, Int32* id, const GeData** data) const {
  if (index < 0 || index >= GetCount()) return false;
  const auto& e = entries_[static_cast<size_t>(index)];
  if (id != nullptr) *id = e.first;
  if (data != nullptr) *data = &e.second;
  return true;
}

Int32 BaseContainer::GetIndexId(Int32 index) const {
  if (index < 0 || index >= GetCount()) return -1;
  return entries_[static_cast<size_t>(index)].first;
}

// Typed reads: the default for an absent or empty entry, else the cross-type read of the value.
Int32 BaseContainer::GetInt32(Int32 id, Int32 def) const {
  const GeData* d = Find(id);
  return d == nullptr || d->IsNone() ? def : d->GetInt32();
}
Int64 BaseContainer::GetInt64(Int32 id, Int64 def) const {
  const GeData* d = Find(id);
  return d == nullptr || d->IsNone() ? def : d->GetInt64();
}
Matrix BaseContainer::GetMatrix(Int32 id, const Matrix& def) const {
  const GeData* d = Find(id);
  return d == nullptr || d->IsNone() ? def : d->GetMatrix();
}
String BaseContainer::GetString(Int32 id, const String& def) const {
  const GeData* d = Find(id);
  return d == nullptr || d->IsNone() ? def : d->GetString();
}
Filename BaseContainer::GetFilename(Int32 id, const Filename& def) const {
  const GeData* d = Find(id);
  return d == nullptr || d->IsNone() ? def : d->GetFilename();
}
BaseTime BaseContainer::GetTime(Int32 id, const BaseTime& def) const {
  const GeData* d = Find(id);
  return d == nullptr || d->IsNone() ? def : d->GetTime();
}

BaseContainer BaseContainer::GetContainer(Int32 id) const {
  const GeData* d = Find(id);
  return d != nullptr ? d->GetContainer() : BaseContainer();
}

// Gives access to the stored container for editing in place, where GetContainer returns a separate
// object. Null when the id is absent or holds another type.
BaseContainer* BaseContainer::GetContainerInstance(Int32 id) {
  GeData* d = FindMutable(id);
  if (d == nullptr || d->v_.index() != kContainer) return nullptr;
  return std::get<kContainer>(d->v_).get();
}

const GeData& BaseContainer::GetData(Int32 id) const {
  // One shared empty value stands in for absent ids, so the returned reference is valid even
  // without an entry.
  static const GeData kNoneValue;
  const GeData* d = Find(id);
  return d != nullptr ? *d : kNoneValue;
}

BaseList2D* BaseContainer::GetLink(Int32 id, const BaseDocument* doc, Int32 instanceOf) const {
  const GeData* d = Find(id);
  return d != nullptr ? d->GetLink(doc, instanceOf) : nullptr;
}

void BaseContainer::SetBool(Int32 id, Bool v) { SetPlain<kInt32>(id, static_cast<Int32>(v ? 1 : 0)); }
void BaseContainer::SetInt32(Int32 id, Int32 v) { SetPlain<kInt32>(id, v); }
void BaseContainer::SetInt64(Int32 id, Int64 v) { SetPlain<kInt64>(id, v); }
void BaseContainer::SetMatrix(Int32 id, const Matrix& v) { Slot(id) = GeData(v); }
void BaseContainer::SetString(Int32 id, const String& v) { Slot(id) = GeData(v); }
void BaseContainer::SetFilename(Int32 id, const Filename& v) { Slot(id) = GeData(v); }
void BaseContainer::SetTime(Int32 id, const BaseTime& v) { Slot(id) = GeData(v); }
void BaseContainer::SetContainer(Int32 id, const BaseContainer& v) {
  // Copy first: v may be this container or live inside it.
  GeData d(v);
  Slot(id) = std::move(d);
}
void BaseContainer::SetData(Int32 id, const GeData& v) {
  GeData d(v);  // v may be an entry of this container, which Slot can move
  Slot(id) = std::move(d);
}
void BaseContainer::SetLink(Int32 id, const BaseList2D* link) {
  Slot(id) = GeData(GeLink{link != nullptr ? link->GetUniqueId() : 0});
}

namespace {
// A second level VECTOR_X..VECTOR_Z addresses one component of a Vector entry.
Float* VectorComponent(Vector& v, const DescID& id) {
  // Reads the second level unchecked, so callers test for a depth above 1 first. Null means that
  // level names no component.
  switch (id[1].id) {
    case VECTOR_X:
      return &v.x;
    case VECTOR_Y:
      return &v.y;
    case VECTOR_Z:
      return &v.z;
    default:
      return nullptr;
  }
}
}  // namespace

// GetParameter's path for a one-level id while a read fault may be armed, and the first level of
// every deeper id: the one place a read asks for a fault.
Bool BaseContainer::GetParameterChecked(Int32 first, GeData& out) const {
  if (*hostsdk::detail::g_readFaultsArmed != 0 && hostsdk::detail::ContainerReadFault(first)) return false;
  if (const GeData* d = Find(first)) {
    out = *d;
  } else {
    out.SetNone();
  }
  return true;
}

// GetParameter's path for an empty or deeper id.
Bool BaseContainer::GetParameterChecked(const DescID& id, GeData& out) const {
  if (id.IsEmpty()) return false;
  if (!GetParameterChecked(id[0].id, out)) return false;
  if (id.GetDepth() > 1 && out.GetType() == DA_VECTOR) {
    Vector v = out.GetVector();
    if (const Float* c = VectorComponent(v, id)) out = GeData(*c);
  }
  return true;
}

Bool BaseContainer::SetParameter(const DescID& id, const GeData& v) {
  if (id.IsEmpty()) return false;
  if (id.GetDepth() > 1) {
    const GeData* d = Find(id[0].id);
    if (d != nullptr && d->GetType() == DA_VECTOR) {
      // A copy is edited, so the result has to be stored again through SetVector. Writing 5 to
      // VECTOR_Y of (1, 2, 3) stores (1, 5, 3).
      Vector vec = d->GetVector();
      if (Float* c = VectorComponent(vec, id)) {
        *c = v.GetFloat();
        SetVector(id[0].id, vec);
        return true;
      }
    }
  }
  // Without a vector component to address, the value replaces the whole entry of the first level,
  // whatever its type was.
  SetData(id[0].id, v);
  return true;
}

Bool BaseContainer::RemoveData(Int32 id) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->first != id) continue;
    entries_.erase(it);
    // Positions after the removed entry moved: rebuild the table from scratch.
    ContainerEntries kept = std::move(entries_);
    entries_.clear();
    index_.clear();
    entries_.reserve(kept.size());
    for (auto& e : kept) Slot(e.first) = std::move(e.second);
    return true;
  }
  return false;
}

void BaseContainer::FlushAll() {
  // Both must go together, since a table left behind would refer to entries that no longer exist.
  // The container keeps its id_.
  entries_.clear();
  index_.clear();
}

void BaseContainer::MergeContainer(const BaseContainer& src) {
  if (&src == this) return;
  // src may live inside one of the entries it overwrites: merge from a copy.
  const BaseContainer copy = src;
  // Shared ids are overwritten in place, even by an empty value, and new ones are appended in
  // source order: {1: a, 2: b} merged with {2: c, 3: d} gives {1: a, 2: c, 3: d}.
  for (const auto& e : copy.entries_) Slot(e.first) = e.second;
}

Bool BaseContainer::operator==(const BaseContainer& b) const {
  // Entry by entry in order; the container's own id is not part of its value.
  if (entries_.size() != b.entries_.size()) return false;
  // Order counts, so the same pairs inserted in a different sequence compare unequal.
  for (size_t k = 0; k < entries_.size(); ++k) {
    if (entries_[k].first != b.entries_[k].first || entries_[k].second != b.entries_[k].second) return false;
  }
  return true;
}
