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

// One Bezier coordinate and its derivative at u.
inline Float Bezier(Float a, Float b, Float c, Float d, Float u) {
  const Float v = 1.0 - u;
  return v * v * v * a + 3.0 * v * v * u * b + 3.0 * v * u * u * c + u * u * u * d;
}
inline Float BezierSlope(Float a, Float b, Float c, Float d, Float u) {
  const Float v = 1.0 - u;
  return 3.0 * (v * v * (b - a) + 2.0 * v * u * (c - b) + u * u * (d - c));
}

}  // namespace

Vector SplineData::GetPoint(Float t) const {
  if (knots_.empty()) return Vector(t, 0.0, 0.0);
  const CustomSplineKnot& first = knots_.front();
  const CustomSplineKnot& last = knots_.back();
  if (!(t > first.vPos.x)) return Vector(t, first.vPos.y, first.vPos.z);  // NaN holds the start too
  if (t >= last.vPos.x) return Vector(t, last.vPos.y, last.vPos.z);

  // The segment whose knots enclose t: the first knot with x > t ends it.
  auto next = std::upper_bound(knots_.begin(), knots_.end(), t,
                               [](Float v, const CustomSplineKnot& k) { return v < k.vPos.x; });
  const CustomSplineKnot& k0 = *(next - 1);
  const CustomSplineKnot& k1 = *next;
  const Vector p0 = k0.vPos, p1 = k0.vPos + k0.vTangentRight, p2 = k1.vPos + k1.vTangentLeft, p3 = k1.vPos;

  // x(0) <= t < x(1), so [0, 1] brackets a root of x(u) - t. Newton's step from the chord guess,
  // falling back to bisection whenever a step would leave the bracket or the slope vanishes;
  // the bracket keeps this safe also where x is not monotone.
  Float lo = 0.0, hi = 1.0;
  Float u = (t - p0.x) / (p3.x - p0.x);
  for (int i = 0; i < kMaxIterations; ++i) {
    const Float f = Bezier(p0.x, p1.x, p2.x, p3.x, u) - t;
    if (std::fabs(f) <= kSolveTolerance) break;
    if (f < 0.0) lo = u; else hi = u;
    if (hi - lo <= 4.0 * std::numeric_limits<Float>::epsilon()) break;
    const Float slope = BezierSlope(p0.x, p1.x, p2.x, p3.x, u);
    const Float step = slope != 0.0 ? u - f / slope : lo;
    u = step > lo && step < hi ? step : 0.5 * (lo + hi);
  }
  return Vector(t, Bezier(p0.y, p1.y, p2.y, p3.y, u), Bezier(p0.z, p1.z, p2.z, p3.z, u));
}
