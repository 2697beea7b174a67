// Noise channels: each sums a slow, a medium and a fast band of the host's signed noise,
// sampled at fixed points that the seed shifts and at times that run with a noise clock.
// Every expression keeps the order of the recipe, so results round the same everywhere.
#include "tag/EngineConstants.h"
#include "tag/StateIds.h"
#include "tag/VorbinCam.h"

namespace {

using engine::NoiseBand;
using engine::NoiseChannel;

// The sampling point of one band. Seed and base are summed first and shift all three coordinates
// alike, so a new seed slides the point along the diagonal: seed 5, base 10 and offset (1, 2, 3)
// give (16, 17, 18).
inline Vector BandPoint(const NoiseBand& band, Float seed) {
  const Float b = seed + band.base;
  return Vector(b + band.offset.x, b + band.offset.y, b + band.offset.z);
}

// Position shake of one axis, in units of distance.
Float PositionShake(const NoiseChannel& ch, Float seed, Float timeOffset, Float slowWeight, Float mediumWeight,
                    Float fastWeight, Float ratio, Float intensity, Float scale, Float speed, Float clock) {
  using namespace engine;
  // The offset is added before the band rates and the speed multiply, so it shifts the clock
  // itself: clock 10, offset 5 and speed 2 sample at 30 times the band's rate.
  const Float t = clock + timeOffset;
  // A plain product, so a ratio, scale or intensity of 0 stills the axis.
  const Float amp = kPosShakeAmplitude * ratio * scale * intensity;
  // The doubling applies to the slow band alone, which in turn takes no band gain in the sum
  // below; the gain array starts at the medium band.
  const Float wSlow = kPosShakeWeight[0] * slowWeight * 2.0;
  const Float wMedium = kPosShakeWeight[1] * mediumWeight;
  const Float wFast = kPosShakeWeight[2] * fastWeight;
  const Float n1 = SNoise(BandPoint(ch.band[0], seed), kPosShakeTime[0] * t * speed);
  const Float n2 = SNoise(BandPoint(ch.band[1], seed), kPosShakeTime[1] * t * speed);
  const Float n3 = SNoise(BandPoint(ch.band[2], seed), kPosShakeTime[2] * t * speed);
  return n1 * amp * wSlow + kPosShakeBandGain[0] * n2 * amp * wMedium + kPosShakeBandGain[1] * n3 * amp * wFast;
}

// Rotation shake of one angle, in radians.
Float RotationShake(const NoiseChannel& ch, Float seed, Int32 timeOffset, Float slowWeight, Float mediumWeight,
                    Float fastWeight, Float ratio, Float intensity, Float speed, Float clock) {
  using namespace engine;
  const Float t = clock + static_cast<Float>(timeOffset);
  const Float amp = ratio * intensity;
  // Multiplied and divided from left to right; folding the constants into one factor could change
  // the last bits of the result.
  const Float wSlow = kRotShakeWeightDegrees * slowWeight / kRotShakeWeightQuarter / 2.0;
  const Float wMedium = kRotShakeWeightDegrees * mediumWeight / kRotShakeWeightQuarter / 2.0;
  const Float wFast = kRotShakeWeightDegrees * fastWeight / kRotShakeWeightQuarter / 2.0;
  const Float n1 = SNoise(BandPoint(ch.band[0], seed), kRotShakeTime[0] * t * speed);
  const Float n2 = SNoise(BandPoint(ch.band[1], seed), kRotShakeTime[1] * t * speed);
  const Float n3 = SNoise(BandPoint(ch.band[2], seed), kRotShakeTime[2] * t * speed);
  // Here each band has a gain of its own, while the share array starts at the medium band: share 0
  // goes with gain 1, share 1 with gain 2.
  return kRotShakeBandGain[0] * n1 * amp * wSlow + kRotShakeBandGain[1] * n2 * amp * kRotShakeBandShare[0] * wMedium +
         kRotShakeBandGain[2] * n3 * amp * kRotShakeBandShare[1] * wFast;
}

}  // namespace

// The three position axes differ only in the channel they sample. The clock comes from the caller
// and is not advanced here.
Float VorbinCamClass::GetVectorValueX(Float seed, Float timeOffset, Float slowWeight, Float mediumWeight,
                                      Float fastWeight, Float ratio, Float intensity, Float scale, Float speed,
                                      Float clock) {
  return PositionShake(engine::kPosShakeX, seed, timeOffset, slowWeight, mediumWeight, fastWeight, ratio, intensity,
                       scale, speed, clock);
}

Float VorbinCamClass::GetVectorValueY(Float seed, Float timeOffset, Float slowWeight, Float mediumWeight,
                                      Float fastWeight, Float ratio, Float intensity, Float scale, Float speed,
                                      Float clock) {
  return PositionShake(engine::kPosShakeY, seed, timeOffset, slowWeight, mediumWeight, fastWeight, ratio, intensity,
                       scale, speed, clock);
}

Float VorbinCamClass::GetVectorValueZ(Float seed, Float timeOffset, Float slowWeight, Float mediumWeight,
                                      Float fastWeight, Float ratio, Float intensity, Float scale, Float speed,
                                      Float clock) {
  return PositionShake(engine::kPosShakeZ, seed, timeOffset, slowWeight, mediumWeight, fastWeight, ratio, intensity,
                       scale, speed, clock);
}

// The angles take a whole-number offset and no scale, unlike the position axes, so resizing the
// shake through scale leaves the rotation as it was.
Float VorbinCamClass::GetVectorValueH(Float seed, Int32 timeOffset, Float slowWeight, Float mediumWeight,
                                      Float fastWeight, Float ratio, Float intensity, Float speed, Float clock) {
  return RotationShake(engine::kRotShakeH, seed, timeOffset, slowWeight, mediumWeight, fastWeight, ratio, intensity,
                       speed, clock);
}

Float VorbinCamClass::GetVectorValueP(Float seed, Int32 timeOffset, Float slowWeight, Float mediumWeight,
                                      Float fastWeight, Float ratio, Float intensity, Float speed, Float clock) {
  return RotationShake(engine::kRotShakeP, seed, timeOffset, slowWeight, mediumWeight, fastWeight, ratio, intensity,
                       speed, clock);
}

Float VorbinCamClass::GetVectorValueB(Float seed, Int32 timeOffset, Float slowWeight, Float mediumWeight,
                                      Float fastWeight, Float ratio, Float intensity, Float speed, Float clock) {
  return RotationShake(engine::kRotShakeB, seed, timeOffset, slowWeight, mediumWeight, fastWeight, ratio, intensity,
                       speed, clock);
}

Float VorbinCamClass::GetZoomValue(Int32 timeOffset, Float seed, Float driftSpeed, Float slowWeight, Float mediumWeight,
                                   Float fastWeight, Float speed, Float clock) {
  using namespace engine;
  // The focus drift uses the same rates, so a change to kDriftTime alters both. A drift speed of 0
  // holds the bands at time 0, which gives a constant value, not necessarily 0.
  const Float f1 = kDriftTime[0] * driftSpeed;
  const Float f2 = kDriftTime[1] * driftSpeed;
  const Float f3 = kDriftTime[2] * driftSpeed;
  const Float t = clock + static_cast<Float>(timeOffset);
  const Float n1 = SNoise(BandPoint(kZoomDrift.band[0], seed), t * f1 * speed);
  const Float n2 = SNoise(BandPoint(kZoomDrift.band[1], seed), t * f2 * speed);
  const Float n3 = SNoise(BandPoint(kZoomDrift.band[2], seed), t * f3 * speed);

  // One curve eases all three bands; wrap keeps each inside -1..1.
  AutoAlloc<SplineData> curve;
  // Without the curve there is no drift at all, rather than an uneased one.
  if (!BuildEasingCurve(curve, kZoomEasingCurve)) return 0.0;
  const Float e1 = RangeMapper(n1, -1.0, 1.0, -1.0, 1.0, curve, true, false, false);
  const Float e2 = RangeMapper(n2, -1.0, 1.0, -1.0, 1.0, curve, true, false, false);
  const Float e3 = RangeMapper(n3, -1.0, 1.0, -1.0, 1.0, curve, true, false, false);
  // Weighted after the easing, so the sum may leave -1..1 though each band stays inside: eased
  // values of 1 with weights of 1 give 1 plus both gains.
  return slowWeight * e1 + kZoomBandGain[0] * mediumWeight * e2 + kZoomBandGain[1] * fastWeight * e3;
}

Float VorbinCamClass::GetFocusValue(BaseContainer* data, Int32 timeOffset, Float slowWeight, Float mediumWeight,
                                    Float fastWeight, Int32 seed, Float driftSpeed, Float speed, Float distance) {
  using namespace engine;
  const Float f[3] = {kDriftTime[0] * driftSpeed, kDriftTime[1] * driftSpeed, kDriftTime[2] * driftSpeed};
  // Read from the container, whereas the shakes and the zoom are handed their clock; nothing is
  // written back.
  const Float t = data->GetFloat(FOCUS_DRIFT_TIME) + static_cast<Float>(timeOffset);

  // The points are whole numbers: the sums wrap as Int32 before they become Floats.
  Float n[3];
  for (int k = 0; k < 3; ++k) {
    const IntNoiseBand& band = kFocusDrift[k];
    // A sum past the Int32 range comes round at the other end: 2147483647 + 1 gives -2147483648.
    const Int32 i = hostsdk::WrapAdd(seed, band.base);
    const Vector p(static_cast<Float>(hostsdk::WrapAdd(i, band.offset[0])),
                   static_cast<Float>(hostsdk::WrapAdd(i, band.offset[1])),
                   static_cast<Float>(hostsdk::WrapAdd(i, band.offset[2])));
    n[k] = SNoise(p, t * f[k] * speed);
  }
  // Each term carries the distance, so the drift grows in proportion to it: doubling the distance
  // doubles the result, and 0 gives 0. The bands are not eased as they are for the zoom.
  return distance * n[0] * slowWeight / kFocusDriftDivisor * kFocusDriftBandShare[0] * kFocusDriftGain +
         distance * n[1] * mediumWeight / kFocusDriftDivisor * kFocusDriftBandShare[1] * kFocusDriftGain +
         distance * n[2] * fastWeight / kFocusDriftDivisor * kFocusDriftBandShare[2] * kFocusDriftGain;
}
