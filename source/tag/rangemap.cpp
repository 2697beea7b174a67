// Range mapping and the engine's easing curves.
#include "tag/EngineConstants.h"
#include "tag/VorbinCam.h"

namespace engine {

Bool BuildEasingCurve(SplineData* curve, const EasingCurve& c) {
  if (curve == nullptr) return false;
  // Knot flags, curve range and rounding stay as the host gives them; only the tangents are set.
  curve->InsertKnot(0.0, 0.0, 0);
  if (CustomSplineKnot* k = curve->GetKnot(0)) {
    k->vTangentLeft = Vector(0.0, 0.0, 0.0);
    k->vTangentRight = Vector(c.r0x, c.r0y, 0.0);
  }
  curve->InsertKnot(1.0, 1.0, 0);
  if (CustomSplineKnot* k = curve->GetKnot(1)) {
    k->vTangentLeft = Vector(c.l1x, c.l1y, 0.0);
    k->vTangentRight = Vector(c.r1x, c.r1y, 0.0);
  }
  return true;
}

}  // namespace engine

Float VorbinCamClass::RangeMapper(Float value, Float inMin, Float inMax, Float outMin, Float outMax, SplineData* curve,
                                  Bool wrap, Bool clampLow, Bool clampHigh) {
  Float span = inMax - inMin;
  if (span == 0.0) return outMin;
  if (outMax - outMin == 0.0) return outMax;
  // A span within a few ulps of zero would blow the value up: use it unscaled instead.
  if (CompareFloatTolerant(span, 0.0)) span = 0.0;

  Float t = value;
  if (span != 0.0) t = (value - inMin) / span;

  Float turns = 0.0;
  if (t < 0.0) {
    // Below the range nothing wraps.
    if (clampLow) t = 0.0;
  } else if (t > 1.0) {
    if (clampHigh) {
      t = 1.0;
    } else {
      const Float f = FMod(t, 1.0);
      turns = t - f;
      t = f;
    }
  }

  if (curve != nullptr && (turns == 0.0 || wrap)) {
    t = curve->GetPoint(t).y;
    if (wrap) turns = 0.0;
  } else {
    // Whole turns without wrap continue the straight line; the curve is bypassed.
    turns = wrap ? 0.0 : turns * (outMax - outMin);
  }

  Float r = outMin + (outMax - outMin) * t + turns;
  if (curve == nullptr) {
    if (clampLow && outMin > r) r = outMin;
    if (clampHigh && r > outMax) r = outMax;
  }
  return r;
}
