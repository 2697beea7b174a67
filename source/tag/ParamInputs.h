// What the per-frame step and the Quick Bake worker hand the calculators from the tag's
// parameters, written once.
//
// Both callers take the same parameters into the same inputs with the same factors; they differ
// only in where a value comes from: the step reads the container at the document's time, the
// worker the value a parameter's curve has at the frame it bakes. A source is any type with
//   Float Real(Int32 id), Bool Flag(Int32 id), Bool ok()
// where a failed read latches ok() to false. The reads happen in the step's order and each
// function leaves the caller to check ok() before it writes anything. What depends on the
// scene or the frame (clocks, positions, links, the seed's type) the caller fills itself.
#pragma once

#include "hostsdk/checked.h"
#include "tag/CalculatorInputs.h"
#include "tag/EngineConstants.h"
#include "tag/StateIds.h"

// The point in noise space of the clock noise for a seed, in wrapped Int32 sums as the step takes
// the seed; the jump replay must draw from the same point.
inline Vector ClockNoisePoint(Int32 seed) {
  return Vector(static_cast<Float>(hostsdk::WrapAdd(seed, engine::kClockNoisePoint[0])),
                static_cast<Float>(hostsdk::WrapAdd(seed, engine::kClockNoisePoint[1])),
                static_cast<Float>(hostsdk::WrapAdd(seed, engine::kClockNoisePoint[2])));
}

// The clock noise of a frame (-1..1) eased by the clock curve: what AdvanceClock varies the
// speed by.
inline Float EasedClockNoise(VorbinCamClass& vc, const Vector& point, Float frame, SplineData* curve) {
  const Float noise = SNoise(point, engine::kClockNoiseTime * frame);
  return vc.RangeMapper(noise, -1.0, 1.0, -1.0, 1.0, curve, false, false, false);
}

// The speeds the clocks advanced with, for the calculators that scale by them.
struct ClockSpeeds {
  Float focus = 0.0;
  Float zoom = 0.0;
  Float shake = 0.0;
};

// Advances the noise clocks by the step drawn last time (so the first step after a reset leaves
// them at 0) and draws the next step from the eased clock noise. Each clock is written as soon as
// its speed is read: false when a read failed, with the clocks before it advanced.
template <class Source>
Bool AdvanceNoiseClocks(BaseContainer& data, Source& p, Float eased, ClockSpeeds& speeds) {
  const Float step = data.GetFloat(CLOCK_STEP);
  data.SetFloat(SHAKE_TIME, data.GetFloat(SHAKE_TIME) + step);
  speeds.focus = p.Real(FOCUS_SPEED);
  if (!p.ok()) return false;
  data.SetFloat(FOCUS_DRIFT_TIME, data.GetFloat(FOCUS_DRIFT_TIME) + step * speeds.focus);
  speeds.zoom = p.Real(ZOOM_SPEED);
  if (!p.ok()) return false;
  data.SetFloat(ZOOM_DRIFT_TIME, data.GetFloat(ZOOM_DRIFT_TIME) + step * speeds.zoom);
  data.SetFloat(JOLT_TIME, data.GetFloat(JOLT_TIME) + step);
  const Float speedVariation = p.Real(SPEED_VARIATION);
  speeds.shake = p.Real(SHAKE_SPEED);
  if (!p.ok()) return false;
  data.SetFloat(CLOCK_STEP, AdvanceClock(speeds.shake, eased, speedVariation));
  return true;
}

template <class Source>
void ReadZoomParams(Source& p, ZoomInputs& zoom) {
  zoom.driftOn = p.Flag(ENABLE_ZOOM);
  zoom.slowWeight = p.Real(ZOOM_DRIFT_SLOW);
  zoom.mediumWeight = p.Real(ZOOM_DRIFT_MEDIUM);
  zoom.fastWeight = p.Real(ZOOM_DRIFT_FAST);
  zoom.driftSmoothing = p.Real(ZOOM_DRIFT_SMOOTH);
  zoom.smoothing = p.Real(ZOOM_SMOOTH);
  zoom.overshootAmount = p.Real(OVERSHOOT_ZOOM);
  zoom.overshootFade = p.Real(OVERSHOOT_ZOOM_FADE);
}

template <class Source>
void ReadPositionParams(Source& p, PositionInputs& pos) {
  pos.scale = engine::kShakeScale * p.Real(OVERALL_SCALE);
  pos.smoothing = p.Real(INITIAL_POS_SMOOTH);
  pos.slowWeight = engine::kPosSlowWeightFactor * p.Real(POSITION_SLOW);
  pos.mediumWeight = p.Real(POSITION_MEDIUM);
  pos.fastWeight = p.Real(POSITION_FAST);
  pos.overshootAmount = p.Real(INITIAL_POS_OVERSHOOT);
  pos.overshootFade = p.Real(POS_OVERSHOOT_FADE);
  pos.shakeSmoothing = p.Real(SHAKE_SMOOTH);
  pos.shakeX = p.Flag(ENABLE_POS_X);
  pos.shakeY = p.Flag(ENABLE_POS_Y);
  pos.shakeZ = p.Flag(ENABLE_POS_Z);
  pos.intensity = p.Real(POSITION_INTENSITY);
  pos.ratioX = p.Real(RATIO_X);
  pos.ratioY = p.Real(RATIO_Y);
  pos.ratioZ = p.Real(RATIO_Z);
  pos.scaleFactor = engine::kStepShakeFactor;
}

// The rotation's shake shares the position's own spring.
template <class Source>
void ReadRotationParams(Source& p, const PositionInputs& pos, RotationInputs& rot) {
  rot.lookAt = p.Flag(ENABLE_TARGET);
  rot.lookAtSmoothing = p.Real(TARGET_SMOOTH);
  rot.lookAtOvershootAmount = p.Real(OVERSHOOT_TARGET);
  rot.lookAtOvershootFade = p.Real(OVERSHOOT_TARGET_FADE);
  rot.smoothing = p.Real(INITIAL_ROT_SMOOTH);
  rot.overshootAmount = p.Real(INITIAL_ROT_OVERSHOOT);
  rot.overshootFade = p.Real(ROT_OVERSHOOT_FADE);
  rot.shakeH = p.Flag(ENABLE_ROT_H);
  rot.shakeP = p.Flag(ENABLE_ROT_P);
  rot.shakeB = p.Flag(ENABLE_ROT_B);
  rot.intensity = p.Real(ROTATION_INTENSITY);
  rot.ratioH = p.Real(RATIO_H);
  rot.ratioP = p.Real(RATIO_P);
  rot.ratioB = p.Real(RATIO_B);
  rot.slowWeight = p.Real(ROTATION_SLOW);
  rot.mediumWeight = p.Real(ROTATION_MEDIUM);
  rot.fastWeight = p.Real(ROTATION_FAST);
  rot.shakeSmoothing = pos.shakeSmoothing;
  rot.intensityFactor = engine::kStepShakeFactor;
}

template <class Source>
void ReadFocusParams(Source& p, FocusInputs& focus) {
  focus.smoothing = p.Real(FOCUS_SMOOTHING);
  focus.overshootAmount = p.Real(OVERSHOOT_FOCUS);
  focus.overshootFade = p.Real(OVERSHOOT_FOCUS_FADE);
  focus.driftSmoothing = p.Real(FOCUS_DRIFT_SMOOTH);
  focus.driftOn = p.Flag(ENABLE_FOCUS);
  focus.slowWeight = p.Real(FOCUS_DRIFT_SLOW);
  focus.mediumWeight = p.Real(FOCUS_DRIFT_MEDIUM);
  focus.fastWeight = p.Real(FOCUS_DRIFT_FAST);
}

// The jolts move along the shake's axes at the shake's scale; the interval and the jolt counter
// are the caller's.
template <class Source>
void ReadJoltParams(Source& p, const PositionInputs& pos, const RotationInputs& rot, JoltInputs& jolt) {
  jolt.posJoltIntensity = p.Real(JOLT_POS_INTENSITY);
  jolt.rotJoltIntensity = p.Real(JOLT_ROT_INTENSITY);
  jolt.joltSmoothing = p.Real(JOLT_SMOOTH);
  jolt.joltOffsets = p.Flag(ENABLE_JOLT);
  jolt.falloff = engine::kJoltFalloffPerStep * p.Real(JOLT_FALLOFF);
  jolt.noiseTime = engine::kJoltNoiseTime;
  jolt.scale = pos.scale;
  jolt.positionIntensity = pos.intensity;
  jolt.ratioX = pos.ratioX;
  jolt.ratioY = pos.ratioY;
  jolt.ratioZ = pos.ratioZ;
  jolt.ratioH = rot.ratioH;
  jolt.ratioP = rot.ratioP;
  jolt.ratioB = rot.ratioB;
  jolt.rotationIntensity = rot.intensity;
  jolt.customTriggers = true;
}
