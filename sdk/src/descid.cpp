#include "hostsdk/descid.h"

#include <cstddef>

void DescID::PushId(const DescLevel& l) {
  if (deep_.empty() && depth_ < kInlineLevels) {
    inline_[depth_++] = l;
    return;
  }
  if (deep_.empty()) deep_.assign(inline_, inline_ + depth_);
  deep_.push_back(l);
  ++depth_;
}

Bool DescID::IsPartOf(const DescID& requested, Int32* pos) const {
  if (requested.GetDepth() > GetDepth()) return false;
  for (Int32 i = 0; i < requested.GetDepth(); ++i) {
    if ((*this)[i] != requested[i]) return false;
  }
  // Only a match writes pos; an empty request matches with 0.
  if (pos != nullptr) *pos = requested.GetDepth();
  return true;
}

Bool DescID::operator==(const DescID& b) const {
  if (GetDepth() != b.GetDepth()) return false;
  for (Int32 i = 0; i < GetDepth(); ++i) {
    if ((*this)[i] != b[i]) return false;
  }
  return true;
}

Bool DescID::operator<(const DescID& b) const {
  const Int32 n = GetDepth() < b.GetDepth() ? GetDepth() : b.GetDepth();
  for (Int32 i = 0; i < n; ++i) {
    if ((*this)[i].id != b[i].id) return (*this)[i].id < b[i].id;
  }
  return GetDepth() < b.GetDepth();
}
