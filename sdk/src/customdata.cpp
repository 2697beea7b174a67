#include "hostsdk/customdata.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <new>

#include "hostsdk/basearray.h"
#include "hostsdk/container.h"
#include "hostsdk/table.h"

Bool PriorityData::SetPriorityValue(Int32 id, const GeData& v) {
  switch (id) {
    case PRIORITYVALUE_MODE:
      mode_ = v.GetInt32();
      return true;
    case PRIORITYVALUE_PRIORITY:
      priority_ = v.GetInt32();
      return true;
    case PRIORITYVALUE_CAMERADEPENDENT:
      cameraDependent_ = v.GetBool();
      return true;
    default:
      return false;
  }
}

GeData PriorityData::GetPriorityValue(Int32 id) const {
  switch (id) {
    case PRIORITYVALUE_MODE:
      return GeData(mode_);
    case PRIORITYVALUE_PRIORITY:
      return GeData(priority_);
    case PRIORITYVALUE_CAMERADEPENDENT:
      return GeData(cameraDependent_);
    default:
      return GeData();
  }
}

namespace {
// A curve's block in whole 16-byte grains, the C allocator's alignment: a free that names this
// size names the block's class in the host's pool whichever allocator made it.
constexpr size_t kSplineBlock = (sizeof(SplineData) + 15) / 16 * 16;
}  // namespace

SplineData* SplineData::Alloc() {
  // No table, or a table without the permission entry, arms no fault.
  const hostsdk::HostTable* t = hostsdk::Table();
  void* p = nullptr;
  if (t != nullptr && t->SplineBlockAlloc != nullptr) {
    p = t->SplineBlockAlloc(kSplineBlock);
  } else {
    if (t != nullptr && t->SplineAllocAllowed != nullptr && !t->SplineAllocAllowed()) return nullptr;
    p = hostsdk::AllocClear(kSplineBlock);
  }
  if (p == nullptr) return nullptr;
  // Default-initialised, not value-initialised: every member a curve reads is set by its
  // constructor, and the inline knots' room is written as knots are inserted.
  return new (p) SplineData;
}

void SplineData::Free(SplineData*& p) {
  if (p == nullptr) return;
  p->~SplineData();
  const hostsdk::HostTable* t = hostsdk::Table();
  if (t != nullptr && t->FreeSized != nullptr) {
    t->FreeSized(p, kSplineBlock);
  } else {
    hostsdk::Free(p);
  }
  p = nullptr;
}

namespace {

// Knots ordered by x; a value sorts after the knots of equal x.
bool BeforeKnot(Float x, const CustomSplineKnot& k) { return x < k.vPos.x; }

}  // namespace

void SplineData::Spill() {
  if (!heap_.empty()) return;
  heap_.reserve(2 * kInlineKnots);
  heap_.assign(Inline(), Inline() + count_);
  count_ = 0;
}

Int32 SplineData::InsertKnotSorted(Float x, Float y, Int32 flags) {
  // After the knots of equal x, so repeated inserts keep their order.
  CustomSplineKnot* k = nullptr;
  if (heap_.empty() && count_ < kInlineKnots) {
    CustomSplineKnot* const first = Inline();
    CustomSplineKnot* const at = std::upper_bound(first, first + count_, x, BeforeKnot);
    // The knots after it move up one, into room where no knot was made yet.
    if (at != first + count_) {
      new (first + count_) CustomSplineKnot(first[count_ - 1]);
      std::move_backward(at, first + count_ - 1, first + count_);
    }
    ++count_;
    k = new (at) CustomSplineKnot();
  } else {
    Spill();
    const auto at = std::upper_bound(heap_.begin(), heap_.end(), x, BeforeKnot);
    k = &*heap_.emplace(at);  // a cleared knot
  }
  return Fill(k, x, y, flags);
}

void SplineData::InsertKnots(const CustomSplineKnot* knots, Int32 count) {
  if (knots == nullptr || count <= 0) return;
  if (heap_.empty() && count_ + count <= kInlineKnots) {
    std::uninitialized_copy(knots, knots + count, Inline() + count_);
    count_ += count;
  } else {
    Spill();
    heap_.insert(heap_.end(), knots, knots + count);
  }
  // A NaN x compares with nothing; ranking it after every number keeps the order strict weak.
  const auto before = [](const CustomSplineKnot& a, const CustomSplineKnot& b) {
    const bool aNan = std::isnan(a.vPos.x);
    const bool bNan = std::isnan(b.vPos.x);
    if (aNan || bNan) return !aNan && bNan;
    return a.vPos.x < b.vPos.x;
  };
  std::stable_sort(Knots(), Knots() + GetKnotCount(), before);
}

CustomSplineKnot* SplineData::GetKnot(Int32 index) {
  return index >= 0 && index < GetKnotCount() ? Knots() + index : nullptr;
}

const CustomSplineKnot* SplineData::GetKnot(Int32 index) const {
  return index >= 0 && index < GetKnotCount() ? Knots() + index : nullptr;
}

Bool SplineData::operator==(const SplineData& b) const {
  return GetKnotCount() == b.GetKnotCount() && std::equal(Knots(), Knots() + GetKnotCount(), b.Knots());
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
};

// The solve's view of the x cubic. The factors of the slope (3a u + 2b) u + c and of the bend
// 6a u + 2b are taken once: 3.0 * a * u groups as (3.0 * a) * u, so the doubles are the same.
// kFromZero drops the constant term of a segment starting at x = 0: x(u) - t is then
// (..) * u - t, which differs from (..) * u + 0.0 - t only in the sign of a zero result, and a
// zero ends the solve before its sign is read.
template <bool kFromZero>
struct SolveX {
  Float a, b, c, d, a3, b2, a6;
  explicit SolveX(const Cubic& x) : a(x.a), b(x.b), c(x.c), d(x.d), a3(3.0 * x.a), b2(2.0 * x.b), a6(6.0 * x.a) {}
  Float Miss(Float u, Float t) const {
    const Float m = ((a * u + b) * u + c) * u;
    return (kFromZero ? m : m + d) - t;
  }
  Float Slope(Float u) const { return (a3 * u + b2) * u + c; }
  Float Bend(Float u) const { return a6 * u + b2; }
};

// The segment parameter u whose x(u) is t, from the guess u (x(0) <= t < x(1)).
template <bool kFromZero>
Float SolveSegment(const Cubic& cubic, Float t, Float u) {
  const SolveX<kFromZero> x(cubic);
  // [0, 1] brackets a root of x(u) - t. Halley's step (Newton's with the curvature term: about
  // three steps instead of four) from the chord guess, falling back to bisection whenever a step
  // would leave the bracket or cannot be taken; the bracket keeps this safe also where x is not
  // monotone.
  Float lo = 0.0, hi = 1.0;
  for (int i = 0; i < kMaxIterations; ++i) {
    const Float f = x.Miss(u, t);
    if (std::fabs(f) <= kSolveTolerance) break;
    if (f < 0.0)
      lo = u;
    else
      hi = u;
    if (hi - lo <= 4.0 * std::numeric_limits<Float>::epsilon()) break;
    const Float slope = x.Slope(u);
    const Float den = slope * slope - 0.5 * f * x.Bend(u);
    const Float step = den != 0.0 ? u - f * slope / den : lo;
    u = step > lo && step < hi ? step : 0.5 * (lo + hi);
  }
  return u;
}

}  // namespace

Vector SplineData::GetPoint(Float t) const {
  const Int32 n = GetKnotCount();
  if (n == 0) return Vector(t, 0.0, 0.0);
  const CustomSplineKnot* const knots = Knots();
  const CustomSplineKnot& first = knots[0];
  const CustomSplineKnot& last = knots[n - 1];
  if (!(t > first.vPos.x)) return Vector(t, first.vPos.y, first.vPos.z);  // NaN holds the start too
  if (t >= last.vPos.x) return Vector(t, last.vPos.y, last.vPos.z);

  // The segment whose knots enclose t: the first knot with x > t ends it.
  const CustomSplineKnot* next = n == 2 ? knots + 1 : std::upper_bound(knots, knots + n, t, BeforeKnot);
  const CustomSplineKnot& k0 = *(next - 1);
  const CustomSplineKnot& k1 = *next;
  const Cubic x(k0.vPos.x, k0.vPos.x + k0.vTangentRight.x, k1.vPos.x + k1.vTangentLeft.x, k1.vPos.x);

  // From the chord guess; every easing curve's segment starts at x = 0.
  const Float guess = (t - k0.vPos.x) / (k1.vPos.x - k0.vPos.x);
  const Float u = x.d == 0.0 ? SolveSegment<true>(x, t, guess) : SolveSegment<false>(x, t, guess);

  const Cubic y(k0.vPos.y, k0.vPos.y + k0.vTangentRight.y, k1.vPos.y + k1.vTangentLeft.y, k1.vPos.y);
  const Float zp1 = k0.vPos.z + k0.vTangentRight.z, zp2 = k1.vPos.z + k1.vTangentLeft.z;
  // Easing curves lie in the z = 0 plane; skip the third cubic for them.
  const Float zu = k0.vPos.z == 0.0 && zp1 == 0.0 && zp2 == 0.0 && k1.vPos.z == 0.0
                       ? 0.0
                       : Cubic(k0.vPos.z, zp1, zp2, k1.vPos.z).At(u);
  return Vector(t, y.At(u), zu);
}
