// The motion engine's curve tangents and constants, named, in one place.
//
// Easing curves. Every curve of the engine has two knots, (0, 0) and (1, 1), and is
// fully given by three tangents: knot 0 right, knot 1 left, knot 1 right (knot 0's
// left tangent is zero). The operation that eases through a curve builds it anew on
// every call with BuildEasingCurve and frees it when it returns; nothing caches one.
//
// Noise points. A noise band samples SNoise at (b + o.x, b + o.y, b + o.z) with
// b = seed + base; an offset of 0 stands for the bare b. The tables keep the order
// in which the engine adds, so the sums round exactly as the formulas read.
#pragma once

#include "hostsdk/c4d.h"

namespace engine {

// ---- Easing curves ------------------------------------------------------------

struct EasingCurve {
  Float r0x, r0y;  // knot 0, right tangent
  Float l1x, l1y;  // knot 1, left tangent (the negative of its right one in every engine curve)
  Float r1x, r1y;  // knot 1, right tangent
};

// Smoothing value -> shaped smoothing (position and rotation smoothing).
constexpr EasingCurve kSmoothingEntryCurve{0.019, 0.063, -0.531, -0.109, 0.531, 0.109};
// Shaped smoothing -> lag and decay.
constexpr EasingCurve kSmoothingCoefficientCurve{0.0, 0.711, -0.238, -0.078, 0.238, 0.078};
// Shake and drift smoothing -> lag and decay.
constexpr EasingCurve kShakeSmoothingCurve{0.0, 0.352, -0.125, 0.0, 0.125, 0.0};
// Overshoot amount -> strength, and strength -> follow.
constexpr EasingCurve kOvershootCurve{0.0, 0.45, -0.25, -0.01, 0.25, 0.01};
// Zoom-drift noise easing.
constexpr EasingCurve kZoomEasingCurve{0.25, 0.0, -0.25, 0.0, 0.25, 0.0};
// Noise-clock speed easing (the per-frame step).
constexpr EasingCurve kClockEasingCurve{0.5, 0.0, -0.5, 0.0, 0.5, 0.0};

// Builds the two-knot curve into `curve` (a fresh SplineData from AutoAlloc). False when
// `curve` is null, which is how a failed allocation reaches the caller; nothing else is set.
Bool BuildEasingCurve(SplineData* curve, const EasingCurve& tangents);

// ---- Smoothing coefficients -----------------------------------------------------

constexpr Float kLagMax = 0.95;         // lag at smoothing 1
constexpr Float kDecayMin = 0.15;       // decay at smoothing 0 (position and rotation)
constexpr Float kDecayMax = 1.0;        // decay at smoothing 1 (position and rotation)
constexpr Float kShakeDecayMax = 0.25;  // decay at smoothing 1 (shake and drift)

// ---- Overshoot follower -----------------------------------------------------------

constexpr Float kOvershootStrengthMax = 0.99;  // strength at amount 1
constexpr Float kOvershootBoostScale = 0.05;   // boost = (1 - strength) * scale + base
constexpr Float kOvershootBoostBase = 0.005;
constexpr Float kOvershootFadeStep = 0.02;      // ramp growth per still step at fade 1
constexpr Float kOvershootPullRampShare = 0.5;  // the pull ramp grows at half the keep ramp's rate
// A movement below the dead zone counts as none; a shrink beyond the threshold ends a movement.
constexpr Float kOvershootDeadZoneAngle = 0.01;  // radians
constexpr Float kOvershootDeadZonePosition = 1.0;
// The input's own spring slows down when it moves less than in the last step by more than this;
// below it is rounding (on a steady input it moves by the same step up to the last bits).
constexpr Float kOvershootSlowingTolerance = 1e-9;
constexpr Float kOvershootThresholdAngle = 0.001;
constexpr Float kOvershootThresholdPosition = 0.025;

// ---- Noise channels ------------------------------------------------------------------

// One band per line, as the tables read.
// clang-format off

struct NoiseBand {
  Float base;     // b = seed + base
  Vector offset;  // point = (b + offset.x, b + offset.y, b + offset.z)
};
struct NoiseChannel {
  NoiseBand band[3];  // slow, medium, fast
};

// Position shake.
constexpr NoiseChannel kPosShakeX{{{1235.0, {5846.0, 87755.0, 98745.0}},
                                   {275.0, {0.0, 54236.0, 9875.0}},
                                   {368.0, {0.0, 32158.0, 97845.0}}}};
constexpr NoiseChannel kPosShakeY{{{1350.0, {65478.0, 87755.0, 98745.0}},
                                   {201.0, {0.0, 125478.0, 332145.0}},
                                   {985.0, {0.0, 325647.0, 698745.0}}}};
constexpr NoiseChannel kPosShakeZ{{{7865.0, {65478.0, 87755.0, 325412.0}},
                                   {2456.0, {0.0, 21458.0, 325698.0}},
                                   {9876.0, {0.0, 325687.0, 254145.0}}}};
constexpr Float kPosShakeAmplitude = 1000.0;             // amp = 1000 * ratio * scale * intensity
constexpr Float kPosShakeWeight[3] = {0.33, 0.75, 0.5};  // slow also doubled
constexpr Float kPosShakeTime[3] = {0.005, 0.035, 0.5};  // band time = factor * t * speed
constexpr Float kPosShakeBandGain[2] = {0.2, 0.025};     // medium, fast (slow: none)

// Rotation shake (radians).
constexpr NoiseChannel kRotShakeH{{{2973.0, {0.0, 876.0, 54789.0}},
                                   {2013.0, {0.0, 1987.0, 6524.0}},
                                   {2106.0, {0.0, 9876.0, 32547.0}}}};
constexpr NoiseChannel kRotShakeP{{{2973.0, {0.0, 35896.0, 254123.0}},
                                   {2013.0, {0.0, 325789.0, 654123.0}},
                                   {2106.0, {0.0, 1458963.0, 254789.0}}}};
constexpr NoiseChannel kRotShakeB{{{65874.0, {0.0, 325412.0, 147896.0}},
                                   {12547.0, {0.0, 542258.0, 54223.0}},
                                   {6542.0, {0.0, 123568.0, 15789.0}}}};
constexpr Float kRotShakeWeightDegrees = 180.0;  // w = 180 * weight / 90 / 2
constexpr Float kRotShakeWeightQuarter = 90.0;
constexpr Float kRotShakeTime[3] = {0.01, 0.1, 0.7};
constexpr Float kRotShakeBandGain[3] = {0.25, 0.1, 0.0125};
constexpr Float kRotShakeBandShare[2] = {0.5, 0.25};  // medium, fast (slow: none)

// Zoom drift (relative to the focal length).
constexpr NoiseChannel kZoomDrift{{{2960.0, {19758.0, 25100.0, 0.0}},
                                   {2000.0, {130569.0, 10356.0, 0.0}},
                                   {2093.0, {87456.0, 48962.0, 0.0}}}};
constexpr Float kDriftTime[3] = {0.005, 0.035, 0.25};  // zoom and focus: f = factor * drift speed
constexpr Float kZoomBandGain[2] = {0.6, 0.15};        // medium, fast (slow: none)

// Focus drift (units of distance). Its points are whole numbers: Int32 sums, then Float.
struct IntNoiseBand {
  Int32 base;
  Int32 offset[3];
};
constexpr IntNoiseBand kFocusDrift[3] = {{2960, {0, 154789, 478932}},
                                         {2000, {0, 24789, 35754}},
                                         {2093, {0, 356654, 58907}}};
constexpr Float kFocusDriftBandShare[3] = {0.75, 0.2, 0.05};  // result += d * n * w / 10 * share * 20
constexpr Float kFocusDriftDivisor = 10.0;
constexpr Float kFocusDriftGain = 20.0;

// Noise clock of the per-frame step: point (seed + x, seed + y, seed + z) in Int32, time factor.
constexpr Int32 kClockNoisePoint[3] = {7845, 3569, 4856};
constexpr Float kClockNoiseTime = 0.025;

// ---- Jolts ---------------------------------------------------------------------------

// Interval jitter of block K: (K*K * 111.333 * K + 131.92111 * seed) rem interval, then the
// trigger frame (K + 1) * interval - (jitter + 1) * 0.8.
constexpr Float kJoltJitterCube = 111.333;
constexpr Float kJoltJitterSeed = 131.92111;
constexpr Float kJoltJitterStep = 0.8;
constexpr Float kJoltTargetSmoothShare = 0.5;  // target = intensity + 0.5 * intensity * smoothing
constexpr Float kJoltAmountFloor = 0.0001;     // below it the offsets bypass their smoothing
constexpr Float kJoltPosTime = 0.035;
constexpr Float kJoltRotTime = 0.1;
constexpr Float kJoltPosAmplitude = 1000.0;
// One "band" per axis: x, y, z for position; heading, pitch, bank for rotation.
constexpr NoiseChannel kJoltPosNoise{{{275.0, {0.0, 6541.0, 1257.0}},
                                      {256.0, {0.0, 8745.0, 25894.0}},
                                      {1902.0, {0.0, 98745.0, 235874.0}}}};
constexpr NoiseChannel kJoltRotNoise{{{2013.0, {0.0, 8796.0, 20999.0}},
                                      {14876.0, {0.0, 74587.0, 32458.0}},
                                      {315112.0, {0.0, 325874.0, 98745.0}}}};

// clang-format on

// ---- Per-frame step ---------------------------------------------------------------------

constexpr Float kShakeScale = 0.15;          // the shake and jolt scale per unit of OVERALL_SCALE
constexpr Float kPosSlowWeightFactor = 2.0;  // the position shake's slow band counts double
constexpr Float kStepShakeFactor = 1.0;      // the step's own factors on the shake scale and intensity
constexpr Float kJoltNoiseTime = 1.25;       // the jolt noise time factor the step passes
constexpr Float kJoltFalloffPerStep = 0.1;   // JOLT_FALLOFF to the amount lost per step

// ---- Trigger lists --------------------------------------------------------------------

// The text that stands for "no trigger frames" (spelled as the interface shows it).
constexpr const char* kTriggerPlaceholder = "Numbers seperated by commas";

}  // namespace engine
