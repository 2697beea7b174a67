// Custom data types a container can hold: PriorityData and SplineData.
//
// Both are plain value types (no virtual functions), so a value made on one side
// of the module boundary can be copied and freed on the other.
#pragma once

#include <new>
#include <type_traits>
#include <vector>

#include "hostsdk/core.h"
#include "hostsdk/vector.h"

class GeData;

// Marker base of custom data; GeData::GetCustomDataType hands out a pointer to it.
struct CustomDataType {};

enum : Int32 {
  PRIORITYVALUE_MODE = 0,
  PRIORITYVALUE_PRIORITY = 1,  // the priority number; lower runs first
  PRIORITYVALUE_CAMERADEPENDENT = 2,
};

class PriorityData : public CustomDataType {
 public:
  Bool SetPriorityValue(Int32 id, const GeData& v);
  GeData GetPriorityValue(Int32 id) const;
  Int32 GetPriority() const { return priority_; }
  Bool operator==(const PriorityData& b) const {
    return mode_ == b.mode_ && priority_ == b.priority_ && cameraDependent_ == b.cameraDependent_;
  }

 private:
  Int32 mode_ = 0;
  Int32 priority_ = 0;
  Bool cameraDependent_ = false;
};

struct CustomSplineKnot {
  Vector vPos;
  Vector vTangentLeft;
  Vector vTangentRight;
  Int32 lFlagsSettings = 0;
  Bool operator==(const CustomSplineKnot& b) const {
    return vPos == b.vPos && vTangentLeft == b.vTangentLeft && vTangentRight == b.vTangentRight &&
           lFlagsSettings == b.lFlagsSettings;
  }
};

static_assert(std::is_trivially_copyable_v<CustomSplineKnot>);

// An easing curve: knots with tangents; between two knots a cubic Bezier through the knot,
// knot + right tangent, next knot + left tangent, next knot. A new curve has no knots.
class SplineData : public CustomDataType {
 public:
  // Host allocation (may fail when a test arms the fault); free with Free.
  static SplineData* Alloc();
  static void Free(SplineData*& p);

  // Inserts a knot at (x, y) keeping the knots ordered by x; returns its index. Inline: a knot
  // at or after the last one into the inline room, which is how an easing curve is built.
  Int32 InsertKnot(Float x, Float y, Int32 flags = 0) {
    if (heap_.empty() && count_ < kInlineKnots && (count_ == 0 || !(x < Inline()[count_ - 1].vPos.x))) {
      return Fill(new (Inline() + count_++) CustomSplineKnot(), x, y, flags);
    }
    return InsertKnotSorted(x, y, flags);
  }
  // Inserts count whole knots (tangents and flags kept) in the order that inserting them one by
  // one would give: by x, equal x in the order given, after the knots already there. Sorts once,
  // so a file's thousands of knots in any order take n log n, not n squared. Knots whose x is
  // not a number go last, in the order given.
  void InsertKnots(const CustomSplineKnot* knots, Int32 count);
  Int32 GetKnotCount() const { return heap_.empty() ? count_ : static_cast<Int32>(heap_.size()); }
  // Null outside the range. Valid until the next InsertKnot or DeleteAllPoints.
  CustomSplineKnot* GetKnot(Int32 index);
  const CustomSplineKnot* GetKnot(Int32 index) const;
  void DeleteAllPoints() {
    heap_.clear();
    count_ = 0;
  }

  // The point of the curve whose x is t; before the first knot and after the last the end knot's y.
  // A curve without knots gives (t, 0, 0).
  Vector GetPoint(Float t) const;

  Bool operator==(const SplineData& b) const;

  // Knots a curve holds in itself; an easing curve has two, so building one costs no heap memory.
  static constexpr Int32 kInlineKnots = 2;

 private:
  CustomSplineKnot* Inline() { return std::launder(reinterpret_cast<CustomSplineKnot*>(inline_)); }
  const CustomSplineKnot* Inline() const { return std::launder(reinterpret_cast<const CustomSplineKnot*>(inline_)); }
  CustomSplineKnot* Knots() { return heap_.empty() ? Inline() : heap_.data(); }
  const CustomSplineKnot* Knots() const { return heap_.empty() ? Inline() : heap_.data(); }
  // Moves the inline knots to the heap, where every knot lives once there are more than fit.
  void Spill();
  // InsertKnot's path for a knot that goes before others or does not fit inline.
  Int32 InsertKnotSorted(Float x, Float y, Int32 flags);
  // A new knot's place and flags, filled in place: a knot assembled on the stack and copied in
  // is read back in 16-byte pieces across the 4-byte store of its flags, which stalls the copy.
  Int32 Fill(CustomSplineKnot* k, Float x, Float y, Int32 flags) {
    k->vPos = Vector(x, y, 0.0);
    k->lFlagsSettings = flags;
    return static_cast<Int32>(k - Knots());
  }

  // Raw room for the inline knots: a knot is made when it is inserted, so a new curve writes
  // nothing here (its host allocation is cleared already). Knots are plain bytes to copy.
  alignas(CustomSplineKnot) unsigned char inline_[kInlineKnots * sizeof(CustomSplineKnot)];
  Int32 count_ = 0;                     // knots in inline_ while heap_ is empty
  std::vector<CustomSplineKnot> heap_;  // all knots once they outgrow inline_
};
