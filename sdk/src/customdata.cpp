#include "hostsdk/customdata.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "hostsdk/basearray.h"
#include "hostsdk/container.h"
#include "hostsdk/table.h"

Bool PriorityData::SetPriorityValue(Int32 id, const GeData& v) {
  switch (id) {
    case PRIORITYVALUE_MODE: mode_ = v.GetInt32(); return true;
    case PRIORITYVALUE_PRIORITY: priority_ = v.GetInt32(); return true;
    case PRIORITYVALUE_CAMERADEPENDENT: cameraDependent_ = v.GetBool(); return true;
    default: return false;
  }
}

GeData PriorityData::GetPriorityValue(Int32 id) const {
  switch (id) {
    case PRIORITYVALUE_MODE: return GeData(mode_);
    case PRIORITYVALUE_PRIORITY: return GeData(priority_);
    case PRIORITYVALUE_CAMERADEPENDENT: return GeData(cameraDependent_);
    default: return GeData();
  }
}

SplineData* SplineData::Alloc() {
  // No table, or a table without the permission entry, arms no fault.
  const hostsdk::HostTable* t = hostsdk::Table();
  if (t != nullptr && t->SplineAllocAllowed != nullptr && !t->SplineAllocAllowed()) return nullptr;
  void* p = hostsdk::AllocClear(sizeof(SplineData));
  if (p == nullptr) return nullptr;
  return new (p) SplineData();
}

void SplineData::Free(SplineData*& p) {
  if (p == nullptr) return;
  p->~SplineData();
  hostsdk::Free(p);
  p = nullptr;
}

Int32 SplineData::InsertKnot(Float x, Float y, Int32 flags) {
  // After the knots of equal x, so repeated inserts keep their order.
  auto at = std::upper_bound(knots_.begin(), knots_.end(), x,
                             [](Float v, const CustomSplineKnot& k) { return v < k.vPos.x; });
  CustomSplineKnot k;
  k.vPos = Vector(x, y, 0.0);
  k.lFlagsSettings = flags;
  at = knots_.insert(at, k);
  return static_cast<Int32>(at - knots_.begin());
}

CustomSplineKnot* SplineData::GetKnot(Int32 index) {
  if (index < 0 || index >= GetKnotCount()) return nullptr;
  return &knots_[static_cast<size_t>(index)];
}

const CustomSplineKnot* SplineData::GetKnot(Int32 index) const {
  if (index < 0 || index >= GetKnotCount()) return nullptr;
  return &knots_[static_cast<size_t>(index)];
}

namespace {

constexpr Float kSolveTolerance = 1e-12;  // |x(u) - t| at which the segment parameter counts as found
constexpr int kMaxIterations = 100;       // bisection alone halves [0, 1] to below 1e-30 in 100 steps

// One Bezier coordinate as the cubic a u^3 + b u^2 + c u + d (Horner form is cheaper per Newton step).
struct Cubic {
  Float a, b, c, d;
  Cubic(Float p0, Float p1, Float p2, Float p3)
      : a(p3 - p0 + 3.0 * (p1 - p2)), b(3.0 * (p0 - 2.0 * p1 + p2)), c(3.0 * (p1 - p0)), d(p0) {}
  Float At(Float u) const { return ((a * u + b) * u + c) * u + d; }
  Float Slope(Float u) const { return (3.0 * a * u + 2.0 * b) * u + c; }
  Float Bend(Float u) const { return 6.0 * a * u + 2.0 * b; }
};

}  // namespace

Vector SplineData::GetPoint(Float t) const {
  if (knots_.empty()) return Vector(t, 0.0, 0.0);
  const CustomSplineKnot& first = knots_.front();
  const CustomSplineKnot& last = knots_.back();
  if (!(t > first.vPos.x)) return Vector(t, first.vPos.y, first.vPos.z);  // NaN holds the start too
  if (t >= last.vPos.x) return Vector(t, last.vPos.y, last.vPos.z);

  // The segment whose knots enclose t: the first knot with x > t ends it.
  auto next = knots_.size() == 2 ? knots_.begin() + 1
                                 : std::upper_bound(knots_.begin(), knots_.end(), t,
                                                    [](Float v, const CustomSplineKnot& k) { return v < k.vPos.x; });
  const CustomSplineKnot& k0 = *(next - 1);
  const CustomSplineKnot& k1 = *next;
  const Cubic x(k0.vPos.x, k0.vPos.x + k0.vTangentRight.x, k1.vPos.x + k1.vTangentLeft.x, k1.vPos.x);

  // x(0) <= t < x(1), so [0, 1] brackets a root of x(u) - t. Halley's step (Newton's with the
  // curvature term: about three steps instead of four) from the chord guess, falling back to
  // bisection whenever a step would leave the bracket or cannot be taken; the bracket keeps this
  // safe also where x is not monotone.
  Float lo = 0.0, hi = 1.0;
  Float u = (t - k0.vPos.x) / (k1.vPos.x - k0.vPos.x);
  for (int i = 0; i < kMaxIterations; ++i) {
    const Float f = x.At(u) - t;
    if (std::fabs(f) <= kSolveTolerance) break;
    if (f < 0.0) lo = u; else hi = u;
    if (hi - lo <= 4.0 * std::numeric_limits<Float>::epsilon()) break;
    const Float slope = x.Slope(u);
    const Float den = slope * slope - 0.5 * f * x.Bend(u);
    const Float step = den != 0.0 ? u - f * slope / den : lo;
    u = step > lo && step < hi ? step : 0.5 * (lo + hi);
  }
  const Cubic y(k0.vPos.y, k0.vPos.y + k0.vTangentRight.y, k1.vPos.y + k1.vTangentLeft.y, k1.vPos.y);
  const Float zp1 = k0.vPos.z + k0.vTangentRight.z, zp2 = k1.vPos.z + k1.vTangentLeft.z;
  // Easing curves lie in the z = 0 plane; skip the third cubic for them.
  const Float zu = k0.vPos.z == 0.0 && zp1 == 0.0 && zp2 == 0.0 && k1.vPos.z == 0.0
                       ? 0.0
                       : Cubic(k0.vPos.z, zp1, zp2, k1.vPos.z).At(u);
  return Vector(t, y.At(u), zu);
}
