// Tracks, curves and keys.
#include <algorithm>

#include "nodes.h"

namespace host::scene {

void Key::SetData(const GeData& d) {
  curve_->dataKeys_ += d.IsNone() ? 0 : 1;
  curve_->dataKeys_ -= data_.IsNone() ? 0 : 1;
  data_ = d;
}

namespace {

// (to - from).Get(), without reducing the difference where it need not be: while the unreduced
// numerator and denominator are exact in a double (below 2^53), their quotient is the one
// correctly rounded division of the same fraction, so the same double.
Float Seconds(const BaseTime& from, const BaseTime& to) {
  __extension__ using Wide = __int128;
  constexpr Wide kExact = Wide{1} << 53;
  const Wide n = Wide{to.GetNumerator()} * from.GetDenominator() - Wide{from.GetNumerator()} * to.GetDenominator();
  const Wide d = Wide{from.GetDenominator()} * to.GetDenominator();
  if (n > -kExact && n < kExact && d < kExact) {
    return static_cast<Float>(static_cast<Int64>(n)) / static_cast<Float>(static_cast<Int64>(d));
  }
  return (to - from).Get();
}

}  // namespace

size_t Curve::LowerBound(const BaseTime& t) const {
  // A bake adds each key after the last: answered without the search.
  if (!keys_.empty() && keys_.back()->GetTime() < t) return keys_.size();
  const auto it =
      std::lower_bound(keys_.begin(), keys_.end(), t, [](const Key* k, const BaseTime& x) { return k->GetTime() < x; });
  return static_cast<size_t>(it - keys_.begin());
}

Key* Curve::InsertAt(size_t i, const BaseTime& t) {
  if (blocks_.empty() || blocks_.back().size() == blocks_.back().capacity()) {
    std::vector<Key> block;
    block.reserve(blocks_.empty() ? kFirstBlock : std::min(2 * blocks_.back().capacity(), kLastBlock));
    blocks_.push_back(std::move(block));
  }
  Key* key = &blocks_.back().emplace_back(t, this);
  keys_.insert(keys_.begin() + static_cast<std::ptrdiff_t>(i), key);
  return key;
}

CKey* Curve::GetKey(Int32 index) {
  if (index < 0 || static_cast<size_t>(index) >= keys_.size()) return nullptr;
  return keys_[static_cast<size_t>(index)];
}

void Curve::FlushKeys(Bool undo, Bool sync) {
  (void)undo;
  (void)sync;
  keys_.clear();
  blocks_.clear();
  dataKeys_ = 0;
}

Key* Curve::AddKeyUnchecked(const BaseTime& t, Int32* index) {
  const size_t i = LowerBound(t);
  if (index != nullptr) *index = static_cast<Int32>(i);
  if (i < keys_.size() && keys_[i]->GetTime() == t) return keys_[i];
  return InsertAt(i, t);
}

CKey* Curve::AddKey(const BaseTime& t, Int32* index, Bool undo, Bool sync) {
  (void)undo;
  (void)sync;
  const size_t i = LowerBound(t);
  const Bool exists = i < keys_.size() && keys_[i]->GetTime() == t;
  // Only a key that has to be made can fail.
  if (!exists && Host::Get().faults.Hit(hostsdk::FaultKind::KEY)) return nullptr;
  if (index != nullptr) *index = static_cast<Int32>(i);
  return exists ? keys_[i] : InsertAt(i, t);
}

Float Curve::GetValue(const BaseTime& t) const {
  if (keys_.empty()) return 0.0;
  if (t <= keys_.front()->GetTime()) return keys_.front()->GetValue();
  if (t >= keys_.back()->GetTime()) return keys_.back()->GetValue();
  // keys_[i-1] < t <= keys_[i]; t is strictly inside (first, last] here.
  const size_t i = LowerBound(t);
  const Key& b = *keys_[i];
  if (b.GetTime() == t) return b.GetValue();
  const Key& a = *keys_[i - 1];
  if (a.IsStep()) return a.GetValue();
  // Fraction of the segment from exact time differences, so key times give the key values.
  const Float span = Seconds(a.GetTime(), b.GetTime());
  const Float u = Seconds(a.GetTime(), t) / span;
  return a.GetValue() + (b.GetValue() - a.GetValue()) * u;
}

CKey* Curve::FindKey(const BaseTime& t, Int32* index, FINDANIM match) {
  if (index != nullptr) *index = -1;
  if (keys_.empty()) return nullptr;
  const size_t i = LowerBound(t);
  const Bool exact = i < keys_.size() && keys_[i]->GetTime() == t;
  size_t found = keys_.size();
  switch (match) {
    case FINDANIM::EXACT:
      if (exact) found = i;
      break;
    case FINDANIM::LEFT:  // the last key at or before t
      if (exact)
        found = i;
      else if (i > 0)
        found = i - 1;
      break;
    case FINDANIM::RIGHT:  // the first key at or after t
      if (i < keys_.size()) found = i;
      break;
  }
  if (found == keys_.size()) return nullptr;
  if (index != nullptr) *index = static_cast<Int32>(found);
  return keys_[found];
}

const Key* Curve::KeyAtOrBefore(const BaseTime& t) const {
  if (keys_.empty()) return nullptr;
  const size_t i = LowerBound(t);
  if (i < keys_.size() && keys_[i]->GetTime() == t) return keys_[i];
  return i == 0 ? keys_.front() : keys_[i - 1];
}

std::unique_ptr<Curve> Curve::Clone() const {
  auto c = std::make_unique<Curve>();
  if (keys_.empty()) return c;
  // One block of exactly the keys, in their order.
  std::vector<Key> block;
  block.reserve(keys_.size());
  c->keys_.reserve(keys_.size());
  for (const Key* k : keys_) c->keys_.push_back(&block.emplace_back(*k, c.get()));
  c->blocks_.push_back(std::move(block));
  c->dataKeys_ = dataKeys_;
  return c;
}

CCurve* Track::GetCurve(CCURVE type, Bool create) {
  (void)type;
  if (curve_ == nullptr && create) {
    if (Host::Get().faults.Hit(hostsdk::FaultKind::CURVE)) return nullptr;
    curve_ = std::make_unique<Curve>();
  }
  return curve_.get();
}

CTrack* Track::GetNext() {
  if (owner == nullptr) return nullptr;
  auto& list = owner->tracks;
  for (size_t i = 0; i + 1 < list.size(); ++i) {
    if (list[i].get() == this) return list[i + 1].get();
  }
  return nullptr;
}

std::unique_ptr<Track> Track::Clone() const {
  auto t = std::make_unique<Track>(id_);
  if (curve_ != nullptr) t->curve_ = curve_->Clone();
  return t;
}

void NodeCore::InsertTrackSorted(std::unique_ptr<Track> t) {
  const DescID id = t->GetDescriptionID();
  // After every track whose id is not greater, so equal ids keep their order of insertion.
  auto it = std::upper_bound(tracks.begin(), tracks.end(), id, [](const DescID& x, const std::unique_ptr<Track>& b) {
    return x < b->GetDescriptionID();
  });
  t->owner = this;
  tracks.insert(it, std::move(t));
}

std::unique_ptr<Track> NodeCore::TakeTrack(Track* t) {
  for (auto it = tracks.begin(); it != tracks.end(); ++it) {
    if (it->get() == t) {
      std::unique_ptr<Track> out = std::move(*it);
      tracks.erase(it);
      out->owner = nullptr;
      return out;
    }
  }
  return nullptr;
}

Track* NodeCore::FindTrack(const DescID& id) const {
  for (const auto& t : tracks) {
    if (t->GetDescriptionID() == id) return t.get();
  }
  return nullptr;
}

void NodeCore::AdoptTracks() {
  for (auto& t : tracks) t->owner = this;
}

TrackList NodeCore::CloneTracks() const {
  TrackList out;
  out.reserve(tracks.size());
  for (const auto& t : tracks) out.push_back(t->Clone());  // owners set by whoever adopts the list
  return out;
}

// Tracks allocated by NewTrack and not yet inserted anywhere.
namespace {
std::unordered_map<const Track*, std::unique_ptr<Track>>& LooseTracks() {
  static std::unordered_map<const Track*, std::unique_ptr<Track>> loose;
  return loose;
}
}  // namespace

template <typename Base>
void ListNode<Base>::InsertTrackSorted(CTrack* track) {
  if (track == nullptr) return;
  auto* t = static_cast<Track*>(track);
  std::unique_ptr<Track> owned;
  if (t->owner != nullptr) {
    owned = t->owner->TakeTrack(t);
  } else {
    auto it = LooseTracks().find(t);
    if (it == LooseTracks().end()) return;  // not a track of ours
    owned = std::move(it->second);
    LooseTracks().erase(it);
  }
  if (owned != nullptr) core_.InsertTrackSorted(std::move(owned));
}

template class ListNode<BaseObject>;
template class ListNode<BaseTag>;
template class ListNode<BaseDocument>;

}  // namespace host::scene

namespace host {

using namespace scene;

CTrack* NewTrack(BaseList2D* owner, const DescID& id) {
  if (owner == nullptr || id.IsEmpty()) return nullptr;
  // A trailing level of ID 0 is the empty level a one-level id reads as there: (1010, 0) is the
  // track of 1010 itself, so a track rebuilt from a saved (param, component) pair animates it.
  Int32 depth = id.GetDepth();
  while (depth > 1 && id[depth - 1].id == 0) --depth;
  DescID trackId;
  for (Int32 i = 0; i < depth; ++i) trackId.PushId(id[i]);
  if (Host::Get().faults.Hit(hostsdk::FaultKind::TRACK)) return nullptr;
  // The owner named here only vouches for the id; the track joins a node at InsertTrackSorted.
  auto t = std::make_unique<Track>(trackId);
  Track* raw = t.get();
  LooseTracks().emplace(raw, std::move(t));
  return raw;
}

void DeleteTrack(CTrack* track) {
  if (track == nullptr) return;
  auto* t = static_cast<Track*>(track);
  if (t->owner != nullptr) {
    t->owner->TakeTrack(t);  // the returned owner frees it
    return;
  }
  LooseTracks().erase(t);
}

}  // namespace host
