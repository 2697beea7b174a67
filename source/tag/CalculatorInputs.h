// The inputs of the step's calculators, by name.
//
// The calculators are virtual operations with long positional argument lists in a fixed
// order; the step, the Quick Bake worker, the tests and the benchmarks all call them. Each
// caller fills one of these structs by name and calls the calculator through its adapter,
// which alone spells out the fixed order. The fields are declared in that order, so a struct
// read top to bottom is the argument list (the data container is the adapter's own argument).
//
// Units: angles in radians, positions and distances in scene units, times and offsets in
// frames, weights, ratios and intensities as fractions (1.0 is 100 %).
#pragma once

#include "hostsdk/c4d.h"
#include "tag/VorbinCam.h"

struct ZoomInputs {
  Float timeOffset = 0.0;  // frames; the drift takes it truncated to whole frames
  Float seed = 0.0;        // SEED as a Float
  Bool driftOn = false;    // zoom drift on
  Float driftSpeed = 0.0;  // zoom drift speed
  Float slowWeight = 0.0;  // drift band weights
  Float mediumWeight = 0.0;
  Float fastWeight = 0.0;
  Float shakeSpeed = 0.0;       // the shake speed, scaling the drift's clock
  Float driftSmoothing = 0.0;   // 0..1, the drift's own spring
  Float smoothing = 0.0;        // 0..1, the focal length's spring
  Float overshootAmount = 0.0;  // 0..1
  Float overshootFade = 0.0;    // 0..1
  Float targetFocal = 0.0;      // mm: the input camera's focal length
  Float frame = 0.0;            // the step's frame
  Float driftClock = 0.0;       // ZOOM_DRIFT_TIME as advanced by this step
};

struct PositionInputs {
  Float smoothing = 0.0;   // 0..1, the position spring
  Float timeOffset = 0.0;  // frames (the position shake keeps the fraction)
  Float slowWeight = 0.0;  // shake band weights (the step passes the slow one doubled)
  Float mediumWeight = 0.0;
  Float fastWeight = 0.0;
  Float frame = 0.0;            // the step's frame
  Vector target;                // the input camera's global position
  Float overshootAmount = 0.0;  // 0..1
  Float overshootFade = 0.0;    // 0..1
  Float shakeSmoothing = 0.0;   // 0..1, the shake's own spring
  Float seed = 0.0;             // SEED as a Float
  Bool shakeX = false;          // shake axes on
  Bool shakeY = false;
  Bool shakeZ = false;
  Float intensity = 0.0;  // position shake intensity
  Float scale = 0.0;      // 0.15 times the overall scale
  Float ratioX = 0.0;     // per-axis share of the shake
  Float ratioY = 0.0;
  Float ratioZ = 0.0;
  Float shakeSpeed = 0.0;
  Float shakeClock = 0.0;   // SHAKE_TIME as advanced by this step
  Float scaleFactor = 0.0;  // times scale; the step passes 1.0
};

struct RotationInputs {
  BaseObject* targetObject = nullptr;  // the look-at target, or null
  Bool lookAt = false;                 // look-at on
  Vector targetPosition;               // the target's global position (zero without one)
  Vector cameraPosition;               // this step's position, before the jolt
  Float lookAtSmoothing = 0.0;         // 0..1
  Float timeOffset = 0.0;              // frames; the shake takes it truncated to whole frames
  Float lookAtOvershootAmount = 0.0;   // 0..1
  Float lookAtOvershootFade = 0.0;     // 0..1
  Vector inputRotation;                // HPB radians of the input camera, not unwrapped
  Float smoothing = 0.0;               // 0..1, the rotation spring
  Float overshootAmount = 0.0;         // 0..1
  Float overshootFade = 0.0;           // 0..1
  Float seed = 0.0;                    // SEED as a Float
  Bool shakeH = false;                 // shake axes on
  Bool shakeP = false;
  Bool shakeB = false;
  Float intensity = 0.0;  // rotation shake intensity
  Float ratioH = 0.0;     // per-axis share of the shake
  Float ratioP = 0.0;
  Float ratioB = 0.0;
  Float shakeSpeed = 0.0;
  Float shakeClock = 0.0;      // SHAKE_TIME as advanced by this step
  Float shakeSmoothing = 0.0;  // 0..1, the shake's own spring
  Float slowWeight = 0.0;      // shake band weights, radians
  Float mediumWeight = 0.0;
  Float fastWeight = 0.0;
  Float frame = 0.0;            // the step's frame
  Float intensityFactor = 0.0;  // times intensity; the step passes 1.0
};

struct FocusInputs {
  Float targetDistance = 0.0;         // the input camera's focus distance
  BaseObject* focusObject = nullptr;  // measured to when set
  Float smoothing = 0.0;              // 0..1, the focus spring
  Float overshootAmount = 0.0;        // 0..1
  Float overshootFade = 0.0;          // 0..1
  Vector focusPosition;               // the focus object's global position (zero without one)
  Vector cameraPosition;              // this step's position, before the jolt
  Float driftSmoothing = 0.0;         // 0..1, the drift's own spring
  Bool driftOn = false;               // focus drift on
  Float timeOffset = 0.0;             // frames; the drift takes it truncated to whole frames
  Float slowWeight = 0.0;             // drift band weights
  Float mediumWeight = 0.0;
  Float fastWeight = 0.0;
  Int32 seed = 0;          // SEED as stored
  Float driftSpeed = 0.0;  // focus drift speed
  Float shakeSpeed = 0.0;
  Float frame = 0.0;  // the step's frame
};

struct JoltInputs {
  Float noiseTime = 0.0;          // noise time factor; the step passes 1.25
  Float seed = 0.0;               // SEED as a Float
  Float interval = 0.0;           // whole frames between interval jolts; 0: none
  Int32 joltCounter = 0;          // JOLT_TIME truncated toward zero
  Float timeOffset = 0.0;         // frames
  Float posJoltIntensity = 0.0;   // position jolt intensity
  Float rotJoltIntensity = 0.0;   // rotation jolt intensity
  Float joltSmoothing = 0.0;      // 0..1
  Bool joltOffsets = false;       // jolt offsets on
  Float scale = 0.0;              // 0.15 times the overall scale
  Float positionIntensity = 0.0;  // the position shake intensity
  Float shakeSpeed = 0.0;
  Float ratioX = 0.0;  // per-axis share, as for the shake
  Float ratioY = 0.0;
  Float ratioZ = 0.0;
  Float ratioH = 0.0;
  Float ratioP = 0.0;
  Float ratioB = 0.0;
  Float rotationIntensity = 0.0;  // the rotation shake intensity
  Float falloff = 0.0;            // amount lost per step; the step passes 0.1 times the fall-off
  Int32 frame = 0;                // the step's frame truncated toward zero
  Bool customTriggers = false;    // the trigger list counts; the step passes true
};

// One adapter per calculator: the only place that spells out its argument order.

inline Float CallCalculateZoom(VorbinCamClass& vc, BaseContainer* data, const ZoomInputs& in) {
  return vc.CalculateZoom(data, in.timeOffset, in.seed, in.driftOn, in.driftSpeed, in.slowWeight, in.mediumWeight,
                          in.fastWeight, in.shakeSpeed, in.driftSmoothing, in.smoothing, in.overshootAmount,
                          in.overshootFade, in.targetFocal, in.frame, in.driftClock);
}

inline Vector CallCalculatePosition(VorbinCamClass& vc, BaseContainer* data, const PositionInputs& in) {
  return vc.CalculatePosition(in.smoothing, in.timeOffset, data, in.slowWeight, in.mediumWeight, in.fastWeight,
                              in.frame, in.target, in.overshootAmount, in.overshootFade, in.shakeSmoothing, in.seed,
                              in.shakeX, in.shakeY, in.shakeZ, in.intensity, in.scale, in.ratioX, in.ratioY, in.ratioZ,
                              in.shakeSpeed, in.shakeClock, in.scaleFactor);
}

inline Vector CallCalculateRotation(VorbinCamClass& vc, BaseContainer* data, const RotationInputs& in) {
  return vc.CalculateRotation(data, in.targetObject, in.lookAt, in.targetPosition, in.cameraPosition,
                              in.lookAtSmoothing, in.timeOffset, in.lookAtOvershootAmount, in.lookAtOvershootFade,
                              in.inputRotation, in.smoothing, in.overshootAmount, in.overshootFade, in.seed, in.shakeH,
                              in.shakeP, in.shakeB, in.intensity, in.ratioH, in.ratioP, in.ratioB, in.shakeSpeed,
                              in.shakeClock, in.shakeSmoothing, in.slowWeight, in.mediumWeight, in.fastWeight, in.frame,
                              in.intensityFactor);
}

inline Float CallCalculateFocus(VorbinCamClass& vc, BaseContainer* data, const FocusInputs& in) {
  return vc.CalculateFocus(data, in.targetDistance, in.focusObject, in.smoothing, in.overshootAmount, in.overshootFade,
                           in.focusPosition, in.cameraPosition, in.driftSmoothing, in.driftOn, in.timeOffset,
                           in.slowWeight, in.mediumWeight, in.fastWeight, in.seed, in.driftSpeed, in.shakeSpeed,
                           in.frame);
}

inline void CallCalculateJoltValues(VorbinCamClass& vc, BaseContainer* data, const JoltInputs& in) {
  vc.CalculateJoltValues(data, in.noiseTime, in.seed, in.interval, in.joltCounter, in.timeOffset, in.posJoltIntensity,
                         in.rotJoltIntensity, in.joltSmoothing, in.joltOffsets, in.scale, in.positionIntensity,
                         in.shakeSpeed, in.ratioX, in.ratioY, in.ratioZ, in.ratioH, in.ratioP, in.ratioB,
                         in.rotationIntensity, in.falloff, in.frame, in.customTriggers);
}

// The clock step of the next frame: the shake speed, varied by the eased clock noise (-1..1)
// times the speed variation. The step, the jump replay and the Quick Bake worker all draw it
// here, so played, replayed and baked clocks agree bit for bit; keep the grouping as written.
inline Float AdvanceClock(Float shakeSpeed, Float eased, Float speedVariation) {
  return shakeSpeed * (eased * speedVariation) + shakeSpeed;
}

// The camera's global matrix for a position and an HPB rotation (radians), the rotation taken
// in its form nearest to zero: what the step writes, and what the Quick Bake worker takes
// relative to a parent.
inline Matrix CameraMatrix(const Vector& position, const Vector& rotation) {
  Matrix m = HPBToMatrix(GetOptimalAngle(Vector(), rotation, ROTATIONORDER::HPB), ROTATIONORDER::HPB);
  m.off = position;
  return m;
}
