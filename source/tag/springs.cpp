// Springs and the smoothing coefficients that drive them.
//
// A spring is the pair (energy, current). One step with coefficients lag and decay:
//   excursion = energy * (1 - decay) + target - current
//   energy'   = excursion * lag          (held back for the next step)
//   current'  = current + excursion * (1 - lag)
// so lag 0 lands on the target in one step and decay drops held-back energy.
#include "tag/EngineConstants.h"
#include "tag/VorbinCam.h"

using engine::BuildEasingCurve;

Vector VorbinCamClass::SpringEnergy(Float lag, Float decay, Vector energy, Vector current, Vector target) {
  const Vector excursion = energy * (1.0 - decay) + target - current;
  return excursion * lag;
}

Vector VorbinCamClass::SpringCurrent(Float lag, Float decay, Vector energy, Vector current, Vector target) {
  const Vector excursion = energy * (1.0 - decay) + target - current;
  return current + excursion * (1.0 - lag);
}

Float VorbinCamClass::SpringFloatEnergy(Float lag, Float decay, Float energy, Float current, Float target) {
  const Float excursion = energy * (1.0 - decay) + target - current;
  return excursion * lag;
}

Float VorbinCamClass::SpringFloatCurrent(Float lag, Float decay, Float energy, Float current, Float target) {
  const Float excursion = energy * (1.0 - decay) + target - current;
  return current + excursion * (1.0 - lag);
}

namespace {

// The curves map 0..1; past their ends the mapping runs on along a straight line, which gives a
// lag or decay above 1 and a spring that grows without bound. The interface allows smoothing
// values above 1 (up to 10000 %), so each smoothing takes its value clamped to 0..1. Inside the
// range the value passes untouched; a NaN passes too and is the caller's to guard.
Float ClampSmoothing(Float smoothing) {
  if (smoothing < 0.0) return 0.0;
  if (smoothing > 1.0) return 1.0;
  return smoothing;
}

// Position and rotation smoothing share one recipe: the smoothing is shaped by the entry
// curve, then mapped onto lag and decay through a coefficient curve each. Every mapping gets
// a curve of its own, built just before it; a failed allocation leaves the outputs not yet
// written as the caller set them.
void FollowSmoothing(VorbinCamClass& tag, Float smoothing, Float& lag, Float& decay) {
  smoothing = ClampSmoothing(smoothing);
  Float shaped;
  {
    AutoAlloc<SplineData> entry;
    if (!BuildEasingCurve(entry, engine::kSmoothingEntryCurve)) return;
    shaped = tag.RangeMapper(smoothing, 0.0, 1.0, 0.0, 1.0, entry, false, false, false);
  }
  {
    AutoAlloc<SplineData> coefficient;
    if (!BuildEasingCurve(coefficient, engine::kSmoothingCoefficientCurve)) return;
    lag = tag.RangeMapper(shaped, 0.0, 1.0, 0.0, engine::kLagMax, coefficient, false, false, false);
  }
  AutoAlloc<SplineData> coefficient;
  if (!BuildEasingCurve(coefficient, engine::kSmoothingCoefficientCurve)) return;
  decay = tag.RangeMapper(shaped, 0.0, 1.0, engine::kDecayMin, engine::kDecayMax, coefficient, false, false, false);
}

}  // namespace

void VorbinCamClass::PosSmoothing(Float smoothing, Float& lag, Float& decay) {
  FollowSmoothing(*this, smoothing, lag, decay);
}

void VorbinCamClass::RotSmoothing(Float smoothing, Float& lag, Float& decay) {
  FollowSmoothing(*this, smoothing, lag, decay);
}

void VorbinCamClass::PosShakeSmoothing(Float smoothing, Float& lag, Float& decay) {
  smoothing = ClampSmoothing(smoothing);
  {
    AutoAlloc<SplineData> curve;
    if (!BuildEasingCurve(curve, engine::kShakeSmoothingCurve)) return;
    lag = RangeMapper(smoothing, 0.0, 1.0, 0.0, engine::kLagMax, curve, false, false, false);
  }
  AutoAlloc<SplineData> curve;
  if (!BuildEasingCurve(curve, engine::kShakeSmoothingCurve)) return;
  decay = RangeMapper(smoothing, 0.0, 1.0, 0.0, engine::kShakeDecayMax, curve, false, false, false);
}
