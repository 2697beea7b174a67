// Jolts: short bursts of extra camera motion.
//
// A trigger lifts both amplitude targets, which then sink by the fall-off each step; the
// amplitudes follow them through the jolt smoothing and scale a noise offset for position
// and rotation. Triggers come from a pseudo-random frame in every interval block and from
// the custom trigger list.
//
// The interval arithmetic follows the host platform's integer rules (wrapping products, a
// Float outside Int32 giving INT32_MIN, a remainder that never traps), made defined through
// the sdk's checked helpers.
#include "tag/EngineConstants.h"
#include "tag/StateIds.h"
#include "tag/VorbinCam.h"

namespace {

// True when the interval trigger falls on jolt counter + time offset: one frame per block of
// `interval` frames, jittered by block number and seed. A non-whole offset never fires.
Bool IntervalFires(Float interval, Int32 joltCounter, Float timeOffset, Float seed) {
  using hostsdk::FloatToInt32;
  const Int32 i = FloatToInt32(interval);
  if (i == 0) return false;
  const Float c = static_cast<Float>(joltCounter) + timeOffset;
  const Int32 k = FloatToInt32(c / static_cast<Float>(i));
  const Float cube = static_cast<Float>(hostsdk::WrapMul(k, k)) * engine::kJoltJitterCube * static_cast<Float>(k) +
                     engine::kJoltJitterSeed * seed;
  const Int32 jitter = hostsdk::SafeRem(FloatToInt32(cube), i);
  const Int32 n = FloatToInt32(static_cast<Float>(hostsdk::WrapMul(hostsdk::WrapAdd(k, 1), i)) -
                               static_cast<Float>(hostsdk::WrapAdd(jitter, 1)) * engine::kJoltJitterStep);
  return static_cast<Float>(n) == c;
}

Vector JoltNoise(const engine::NoiseChannel& ch, Float seed, Float t, Float rx, Float ry, Float rz) {
  Float n[3];
  for (int k = 0; k < 3; ++k) {
    const Float b = ch.band[k].base + seed;
    n[k] = SNoise(Vector(b + ch.band[k].offset.x, b + ch.band[k].offset.y, b + ch.band[k].offset.z), t);
  }
  return Vector(n[0] * rx, n[1] * ry, n[2] * rz);
}

}  // namespace

void VorbinCamClass::CalculateJoltValues(BaseContainer* data, Float noiseTime, Float seed, Float interval,
                                         Int32 joltCounter, Float timeOffset, Float posJoltIntensity,
                                         Float rotJoltIntensity, Float joltSmoothing, Bool joltOffsets, Float scale,
                                         Float positionIntensity, Float shakeSpeed, Float ratioX, Float ratioY,
                                         Float ratioZ, Float ratioH, Float ratioP, Float ratioB,
                                         Float rotationIntensity, Float falloff, Int32 frame, Bool customTriggers) {
  // Triggers: the interval first; the custom list only reads entries that exist.
  Bool fire = IntervalFires(interval, joltCounter, timeOffset, seed);
  if (!fire && customTriggers) fire = frame >= 0 && frame < joltTriggers.GetCount() && joltTriggers[frame];
  if (fire) {
    data->SetFloat(JOLT_POS_TARGET,
                   posJoltIntensity + engine::kJoltTargetSmoothShare * posJoltIntensity * joltSmoothing);
    data->SetFloat(JOLT_ROT_TARGET,
                   rotJoltIntensity + engine::kJoltTargetSmoothShare * rotJoltIntensity * joltSmoothing);
  }

  Float lag = 0.0;
  Float decay = 0.0;
  RotSmoothing(joltSmoothing, lag, decay);
  // The fall-off may have left a target below 0.
  if (data->GetFloat(JOLT_POS_TARGET) < 0.0) data->SetFloat(JOLT_POS_TARGET, 0.0);
  if (data->GetFloat(JOLT_ROT_TARGET) < 0.0) data->SetFloat(JOLT_ROT_TARGET, 0.0);

  // Amplitudes follow their targets with zero energy (the energies are not advanced).
  if (posJoltIntensity == 0.0) {
    data->SetFloat(JOLT_POS_AMOUNT, 0.0);
  } else {
    data->SetFloat(JOLT_POS_AMOUNT,
                   SpringFloatCurrent(lag, decay, data->GetFloat(JOLT_POS_AMOUNT_ENERGY),
                                      data->GetFloat(JOLT_POS_AMOUNT), data->GetFloat(JOLT_POS_TARGET)));
  }
  if (data->GetFloat(JOLT_ROT_INTENSITY) == 0.0) {
    data->SetFloat(JOLT_ROT_AMOUNT, 0.0);
  } else {
    data->SetFloat(JOLT_ROT_AMOUNT,
                   SpringFloatCurrent(lag, decay, data->GetFloat(JOLT_ROT_AMOUNT_ENERGY),
                                      data->GetFloat(JOLT_ROT_AMOUNT), data->GetFloat(JOLT_ROT_TARGET)));
  }

  const Float jt = data->GetFloat(JOLT_TIME);

  // Position offset: noise only while an amplitude, its previous value or its target is live.
  const Float posAmount = data->GetFloat(JOLT_POS_AMOUNT);
  Vector p(0.0, 0.0, 0.0);
  if (joltOffsets &&
      (posAmount != 0.0 || data->GetFloat(JOLT_POS_PREV_AMOUNT) != 0.0 || data->GetFloat(JOLT_POS_TARGET) != 0.0)) {
    const Float t = (jt + timeOffset) * noiseTime * engine::kJoltPosTime * shakeSpeed;
    p = JoltNoise(engine::kJoltPosNoise, seed, t, ratioX, ratioY, ratioZ);
    p = p * posAmount * (engine::kJoltPosAmplitude * scale * positionIntensity);
  }
  // A one-state low-pass while the amplitude is live; below the floor the offset passes as it is.
  if (posAmount >= engine::kJoltAmountFloor) {
    const Vector smoothed = data->GetVector(JOLT_POS_OFFSET_SMOOTHED);
    p = (p - smoothed) * (1.0 - lag) + smoothed;
  }
  data->SetVector(JOLT_POS_OFFSET_SMOOTHED, p);
  data->SetFloat(JOLT_POS_PREV_AMOUNT, posAmount);
  data->SetFloat(JOLT_POS_AMOUNT_ENERGY, 0.0);

  // Rotation offset, smoothed by a spring of its own.
  const Float rotAmount = data->GetFloat(JOLT_ROT_AMOUNT);
  Vector r(0.0, 0.0, 0.0);
  if (joltOffsets &&
      (rotAmount != 0.0 || data->GetFloat(JOLT_ROT_PREV_AMOUNT) != 0.0 || data->GetFloat(JOLT_ROT_TARGET) != 0.0)) {
    const Float t = (jt + timeOffset) * noiseTime * engine::kJoltRotTime * shakeSpeed;
    r = JoltNoise(engine::kJoltRotNoise, seed, t, ratioH, ratioP, ratioB);
    r = r * rotAmount * rotationIntensity;
  }
  Vector energy(0.0, 0.0, 0.0);
  if (rotAmount >= engine::kJoltAmountFloor) {
    const Vector q = data->GetVector(JOLT_ROT_OFFSET_CURRENT);
    const Vector e = data->GetVector(JOLT_ROT_OFFSET_ENERGY);
    r = SpringCurrent(lag, decay, e, q, r);
    // The energy is taken against the updated offset, not the raw noise.
    energy = SpringEnergy(lag, decay, e, q, r);
  }
  data->SetVector(JOLT_ROT_OFFSET_CURRENT, r);
  data->SetVector(JOLT_ROT_OFFSET_ENERGY, energy);
  data->SetFloat(JOLT_ROT_PREV_AMOUNT, rotAmount);

  // Fall-off; a target below 0 is held at 0 by the next step.
  data->SetFloat(JOLT_POS_TARGET, data->GetFloat(JOLT_POS_TARGET) - falloff);
  data->SetFloat(JOLT_ROT_TARGET, data->GetFloat(JOLT_ROT_TARGET) - falloff);

  data->SetVector(JOLT_POS_OFFSET, p);
  data->SetVector(JOLT_ROT_OFFSET, r);
}
