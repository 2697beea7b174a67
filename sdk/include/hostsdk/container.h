// GeData and BaseContainer: the host's variant value and its ordered keyed container.
//
// A default GeData is the empty value: it reads as 0, 0.0, false, "", the zero
// vector, time 0 and no link. Cross-type reads: GetInt32 of a Float truncates
// toward zero (NaN and out of range give INT32_MIN); GetFloat of an Int32 is
// exact and of a time its seconds; GetBool is "not 0"; GetVector of anything
// but a Vector is the zero vector; GetTime of a non-time is 0; GetString of a
// non-string is "". A Bool is stored as an Int32 0 or 1.
//
// BaseContainer keeps insertion order, takes any Int32 key and compares equal
// entry by entry. Links are kept as the 64-bit unique id of the node and resolve
// only inside the document they are asked in.
#pragma once

#include <bit>
#include <cstddef>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "hostsdk/basetime.h"
#include "hostsdk/core.h"
#include "hostsdk/customdata.h"
#include "hostsdk/descid.h"
#include "hostsdk/filename.h"
#include "hostsdk/text.h"
#include "hostsdk/vector.h"

class BaseContainer;
class BaseDocument;
class BaseList2D;

namespace hostsdk::detail {
// Nonzero while a container read may meet an armed fault: the table's own word when it has one,
// 1 for a table that must be asked on every read, 0 without a table to ask. Set by SetTable.
extern const Int32* g_readFaultsArmed;
// Asks the table whether a read of this container id must fail; only while g_readFaultsArmed reads
// nonzero.
Bool ContainerReadFault(Int32 id);
}  // namespace hostsdk::detail

// A weak reference to a node: its unique id (0 = no link).
struct GeLink {
  UInt64 uid = 0;
  Bool operator==(const GeLink& b) const { return uid == b.uid; }
};

// An owned heap value copied deeply. Unlike a shared_ptr it carries no control block whose
// code lives on the side that made it: a value a module made can be freed by the host after
// the module is gone.
template <typename T>
class Boxed {
 public:
  explicit Boxed(const T& v) : p_(new T(v)) {}
  Boxed(const Boxed& b) : p_(new T(*b.p_)) {}
  Boxed(Boxed&& b) noexcept : p_(b.p_) { b.p_ = nullptr; }
  Boxed& operator=(const Boxed& b) {
    if (this != &b) {
      T* n = new T(*b.p_);
      delete p_;
      p_ = n;
    }
    return *this;
  }
  Boxed& operator=(Boxed&& b) noexcept {
    std::swap(p_, b.p_);
    return *this;
  }
  ~Boxed() { delete p_; }
  T* get() const { return p_; }
  T& operator*() const { return *p_; }

 private:
  T* p_;
};

class GeData {
 public:
  GeData() : v_() {}
  GeData(Int32 v) : v_(v) {}                             // NOLINT(google-explicit-constructor)
  GeData(Int64 v) : v_(v) {}                             // NOLINT(google-explicit-constructor)
  GeData(Float v) : v_(v) {}                             // NOLINT(google-explicit-constructor)
  GeData(Bool v) : v_(static_cast<Int32>(v ? 1 : 0)) {}  // NOLINT(google-explicit-constructor): stored as Int32 0/1
  GeData(const Vector& v) : v_(v) {}                     // NOLINT(google-explicit-constructor)
  GeData(const Matrix& v);                               // NOLINT(google-explicit-constructor)
  GeData(const String& v);                               // NOLINT(google-explicit-constructor)
  GeData(const char* v);                                 // NOLINT(google-explicit-constructor)
  GeData(const Filename& v);                             // NOLINT(google-explicit-constructor)
  GeData(const BaseTime& v);                             // NOLINT(google-explicit-constructor)
  GeData(const BaseContainer& v);                        // NOLINT(google-explicit-constructor)
  GeData(const BaseList2D* link);                        // NOLINT(google-explicit-constructor): a link, none for null
  GeData(const GeLink& link);                            // NOLINT(google-explicit-constructor)
  GeData(Int32 customType, const CustomDataType& data);  // PriorityData or SplineData by type id

  // Inline below: a copy of a number is most of a parameter read.
  GeData(const GeData& b);
  GeData(GeData&& b) noexcept;
  GeData& operator=(const GeData& b);
  GeData& operator=(GeData&& b) noexcept;
  ~GeData() {
    if (!IsPlain(v_.index())) std::destroy_at(&v_);
  }

  // DA_NIL, DA_LONG, DA_LLONG, DA_REAL, DA_VECTOR, DA_MATRIX, DA_STRING, DA_FILENAME, DA_TIME,
  // DA_CONTAINER, DA_ALIASLINK, CUSTOMDATATYPE_PRIORITY or CUSTOMDATATYPE_SPLINE.
  Int32 GetType() const;
  Bool IsNone() const { return v_.index() == 0; }  // GetType() == DA_NIL, asked without the type table
  void SetNone() { *this = GeData(); }

  Int32 GetInt32() const;
  Int64 GetInt64() const;
  // Inline below: the step reads most of its parameters through these.
  Float GetFloat() const;
  Bool GetBool() const;
  Vector GetVector() const { return v_.index() == 4 ? *std::get_if<4>(&v_) : Vector(); }
  Matrix GetMatrix() const;
  String GetString() const;
  Filename GetFilename() const;
  BaseTime GetTime() const;
  // Empty container for a non-container; the pointer form gives null then.
  BaseContainer GetContainer() const;
  const BaseContainer* GetContainerPtr() const;
  GeLink GetLinkId() const;
  // The linked node when it lives in doc (instanceOf 0: any type), else null.
  BaseList2D* GetLink(const BaseDocument* doc, Int32 instanceOf = 0) const;
  // The held custom data of that type, or null.
  CustomDataType* GetCustomDataType(Int32 type);
  const CustomDataType* GetCustomDataType(Int32 type) const;

  Bool operator==(const GeData& b) const;
  Bool operator!=(const GeData& b) const { return !(*this == b); }

 private:
  struct Holder;
  // The order is the one IsPlain and container.cpp's positions name.
  using Value = std::variant<std::monostate, Int32, Int64, Float, Vector, Boxed<Matrix>, String, Filename, BaseTime,
                             Boxed<BaseContainer>, GeLink, PriorityData, Boxed<SplineData>>;
  // In a union, so that only a value that owns memory runs the variant's destructor (a dispatch
  // through a table): a parameter read ends with a plain one.
  union {
    Value v_;
  };
  // The alternatives with trivial copies and destructors (none, numbers, vectors, times, links,
  // priorities): a copy between two of them is made in place, without the variant's dispatch.
  static constexpr Bool IsPlain(size_t k) { return k <= 4 || k == 8 || k == 10 || k == 11; }
  template <size_t K>
  void PutPlain(const Value& src) {
    const auto value = std::get<K>(src);  // src may be v_ itself
    std::construct_at(&v_, std::in_place_index<K>, value);
  }
  void CopyPlain(const Value& src) {
    switch (src.index()) {
      case 1:
        PutPlain<1>(src);
        break;
      case 2:
        PutPlain<2>(src);
        break;
      case 3:
        PutPlain<3>(src);
        break;
      case 4:
        PutPlain<4>(src);
        break;
      case 8:
        PutPlain<8>(src);
        break;
      case 10:
        PutPlain<10>(src);
        break;
      case 11:
        PutPlain<11>(src);
        break;
      default:  // none; only plain values come here
        std::construct_at(&v_);
        break;
    }
  }
  friend class BaseContainer;
};

inline GeData::GeData(const GeData& b) {
  if (IsPlain(b.v_.index())) {
    CopyPlain(b.v_);
  } else {
    std::construct_at(&v_, b.v_);
  }
}
inline GeData::GeData(GeData&& b) noexcept {
  if (IsPlain(b.v_.index())) {
    CopyPlain(b.v_);
  } else {
    std::construct_at(&v_, std::move(b.v_));
  }
}
inline GeData& GeData::operator=(const GeData& b) {
  if (IsPlain(v_.index()) && IsPlain(b.v_.index())) {
    CopyPlain(b.v_);
  } else {
    v_ = b.v_;
  }
  return *this;
}
inline GeData& GeData::operator=(GeData&& b) noexcept {
  if (IsPlain(v_.index()) && IsPlain(b.v_.index())) {
    CopyPlain(b.v_);
  } else {
    v_ = std::move(b.v_);
  }
  return *this;
}

inline Float GeData::GetFloat() const {
  switch (v_.index()) {
    case 1:
      return *std::get_if<1>(&v_);
    case 2:
      return static_cast<Float>(*std::get_if<2>(&v_));
    case 3:
      return *std::get_if<3>(&v_);
    case 8:
      return std::get_if<8>(&v_)->Get();
    default:
      return 0.0;
  }
}

inline Bool GeData::GetBool() const {
  switch (v_.index()) {
    case 1:
      return *std::get_if<1>(&v_) != 0;
    case 2:
      return *std::get_if<2>(&v_) != 0;
    case 3:
      return *std::get_if<3>(&v_) != 0.0;
    default:
      return false;
  }
}

// A container's entries in insertion order. The first few live inside the container, so a
// small one (the document settings a step reads) is copied without heap memory.
class ContainerEntries {
 public:
  using Entry = std::pair<Int32, GeData>;

  ContainerEntries() = default;
  ContainerEntries(const ContainerEntries& b);
  ContainerEntries(ContainerEntries&& b) noexcept { Take(b); }
  ContainerEntries& operator=(const ContainerEntries& b);
  ContainerEntries& operator=(ContainerEntries&& b) noexcept;
  ~ContainerEntries();

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Entry* begin() { return data_; }
  Entry* end() { return data_ + size_; }
  const Entry* begin() const { return data_; }
  const Entry* end() const { return data_ + size_; }
  Entry& operator[](size_t k) { return data_[k]; }
  const Entry& operator[](size_t k) const { return data_[k]; }
  Entry& back() { return data_[size_ - 1]; }

  void reserve(size_t n);
  Entry& emplace_back(Int32 id, GeData&& v);
  void erase(Entry* at);
  void clear();

 private:
  static constexpr size_t kInline = 4;
  Entry* Inline() { return reinterpret_cast<Entry*>(inline_); }
  Bool OnHeap() const { return data_ != reinterpret_cast<const Entry*>(inline_); }
  // Moves b's entries here (this one empty and inline), leaving b empty and inline.
  void Take(ContainerEntries& b) noexcept;

  Entry* data_ = Inline();
  size_t size_ = 0;
  size_t capacity_ = kInline;
  alignas(Entry) unsigned char inline_[kInline * sizeof(Entry)];
};

class BaseContainer {
 public:
  BaseContainer() = default;
  explicit BaseContainer(Int32 id) : id_(id) {}
  BaseContainer(const BaseContainer& b);
  BaseContainer(BaseContainer&& b) noexcept;
  BaseContainer& operator=(const BaseContainer& b);
  BaseContainer& operator=(BaseContainer&& b) noexcept;
  ~BaseContainer();

  Int32 GetId() const { return id_; }
  void SetId(Int32 id) { id_ = id; }
  Int32 GetCount() const { return static_cast<Int32>(entries_.size()); }
  // Entry by position in insertion order; false past the end.
  Bool GetIndex(Int32 index, Int32* id, const GeData** data) const;
  Int32 GetIndexId(Int32 index) const;  // NOTOK (-1) past the end
  Bool Contains(Int32 id) const { return Find(id) != nullptr; }
  // Room for count entries and their index, so that a reader who knows the count builds the
  // container without growing it; nothing else changes.
  void Reserve(Int32 count);

  Bool GetBool(Int32 id, Bool def = false) const;
  Int32 GetInt32(Int32 id, Int32 def = 0) const;
  Int64 GetInt64(Int32 id, Int64 def = 0) const;
  Float GetFloat(Int32 id, Float def = 0.0) const;
  Vector GetVector(Int32 id, const Vector& def = Vector()) const;
  Matrix GetMatrix(Int32 id, const Matrix& def = Matrix()) const;
  String GetString(Int32 id, const String& def = String()) const;
  Filename GetFilename(Int32 id, const Filename& def = Filename()) const;
  BaseTime GetTime(Int32 id, const BaseTime& def = BaseTime()) const;
  BaseContainer GetContainer(Int32 id) const;     // a copy; empty when absent
  BaseContainer* GetContainerInstance(Int32 id);  // the stored one, or null
  // The stored value; a shared empty value when absent.
  const GeData& GetData(Int32 id) const;
  const GeData* GetDataPointer(Int32 id) const { return Find(id); }
  BaseList2D* GetLink(Int32 id, const BaseDocument* doc, Int32 instanceOf = 0) const;

  // Set replaces value and type; a new id goes to the end.
  void SetBool(Int32 id, Bool v);
  void SetInt32(Int32 id, Int32 v);
  void SetInt64(Int32 id, Int64 v);
  void SetFloat(Int32 id, Float v);
  void SetVector(Int32 id, const Vector& v);
  void SetMatrix(Int32 id, const Matrix& v);
  void SetString(Int32 id, const String& v);
  void SetFilename(Int32 id, const Filename& v);
  void SetTime(Int32 id, const BaseTime& v);
  void SetContainer(Int32 id, const BaseContainer& v);
  void SetData(Int32 id, const GeData& v);
  // Null clears the link (stores the empty link value).
  void SetLink(Int32 id, const BaseList2D* link);

  // Parameter access with one-level ids. An absent entry reads as success with the empty value;
  // a read fails for an empty DescID or when a test armed a read fault for that id. A second level
  // VECTOR_X..VECTOR_Z on a Vector entry reads or writes that component as a Float.
  // Inline: the one-level read without an armed fault, which is every read of a step.
  Bool GetParameter(const DescID& id, GeData& out) const;
  Bool SetParameter(const DescID& id, const GeData& v);

  Bool RemoveData(Int32 id);
  void FlushAll();
  // Writes every entry of src over this one (keeping the others; new ids go to the end).
  void MergeContainer(const BaseContainer& src);

  // Same entries in the same order with equal values; the container's own id is not compared.
  Bool operator==(const BaseContainer& b) const;
  Bool operator!=(const BaseContainer& b) const { return !(*this == b); }

 private:
  // Inline: a lookup is most of every read.
  const GeData* Find(Int32 id) const;
  // Multiply-shift with the table's key, the top bits of the 64-bit product picking the slot: for
  // two ids and a key drawn at random the chance that they share a slot is at most 2 in the table
  // size, so no list of ids piles up without knowledge of the key.
  static size_t SlotOf(Int32 id, UInt64 key, size_t tableSize) {
    const UInt64 h = static_cast<UInt64>(static_cast<UInt32>(id)) * key;
    return static_cast<size_t>(h >> (64 - std::countr_zero(tableSize)));
  }
  GeData* FindMutable(Int32 id) { return const_cast<GeData*>(Find(id)); }
  // The entry of id, a new empty one at the end when absent. Inline: a step writes its state
  // entries, which are there already.
  GeData& Slot(Int32 id) {
    if (GeData* d = FindMutable(id)) return *d;
    return Append(id);
  }
  GeData& Append(Int32 id);
  Bool GetParameterChecked(const DescID& id, GeData& out) const;
  // By the first id: a one-level read while a fault may be armed, and a deeper id's entry. The
  // one place a read asks for a fault.
  Bool GetParameterChecked(Int32 first, GeData& out) const;
  template <size_t K, typename T>
  void SetPlain(Int32 id, const T& v);

  // What a lookup reads comes first, in one cache line: the index, its key, where the entries are.
  Int32 id_ = 0;
  // Open-addressed index into entries_ (position + 1, 0 = free) once there are more than a few
  // entries, kept up to date by every write: reads stay O(1) and never modify the container.
  mutable std::vector<Int32> index_;
  // The key of index_'s slot mix, drawn when the table is first built (0: none yet).
  UInt64 indexKey_ = 0;
  ContainerEntries entries_;
};

// Typed reads: the default for an absent or empty entry, else the cross-type read of the value.
inline Bool BaseContainer::GetBool(Int32 id, Bool def) const {
  const GeData* d = Find(id);
  return d == nullptr || d->IsNone() ? def : d->GetBool();
}
inline Float BaseContainer::GetFloat(Int32 id, Float def) const {
  const GeData* d = Find(id);
  return d == nullptr || d->IsNone() ? def : d->GetFloat();
}
inline Vector BaseContainer::GetVector(Int32 id, const Vector& def) const {
  const GeData* d = Find(id);
  return d == nullptr || d->IsNone() ? def : d->GetVector();
}

// A number or a vector over a plain value is written in place, without a temporary GeData.
template <size_t K, typename T>
void BaseContainer::SetPlain(Int32 id, const T& v) {
  GeData& d = Slot(id);
  if (GeData::IsPlain(d.v_.index())) {
    std::construct_at(&d.v_, std::in_place_index<K>, v);
  } else {
    d.v_.template emplace<K>(v);
  }
}
inline void BaseContainer::SetFloat(Int32 id, Float v) { SetPlain<3>(id, v); }
inline void BaseContainer::SetVector(Int32 id, const Vector& v) {
  const Vector copy = v;  // v may be an entry of this container, which Slot can move
  SetPlain<4>(id, copy);
}

inline Bool BaseContainer::GetParameter(const DescID& id, GeData& out) const {
  // A one-level id needs nothing of the DescID but its first id, so a caller's id made for the
  // call is never built; while a fault may be armed the read goes out of line by that id.
  if (id.GetDepth() == 1) {
    const Int32 first = id[0].id;
    if (*hostsdk::detail::g_readFaultsArmed != 0) return GetParameterChecked(first, out);
    if (const GeData* d = Find(first)) {
      out = *d;
    } else {
      out.SetNone();
    }
    return true;
  }
  return GetParameterChecked(id, out);
}

inline const GeData* BaseContainer::Find(Int32 id) const {
  if (index_.empty()) {
    for (const auto& e : entries_) {
      if (e.first == id) return &e.second;
    }
    return nullptr;
  }
  const size_t mask = index_.size() - 1;
  for (size_t s = SlotOf(id, indexKey_, index_.size());; s = (s + 1) & mask) {
    const Int32 pos = index_[s];
    if (pos == 0) return nullptr;
    const auto& e = entries_[static_cast<size_t>(pos - 1)];
    if (e.first == id) return &e.second;
  }
}
