// The four calculators of one simulation step: focal length, position, rotation, focus distance.
//
// Each is a job over explicit inputs: the caller reads every parameter and passes it in, and
// the calculator reads and writes only its own simulation state in the container it is given
// (the tag's live container, or the Quick Bake worker's copy). Each follows a value of the
// input camera through a spring and the overshoot follower, and adds a noise (shake or drift)
// that has gone through a spring of its own. The stored currents are the overshoot outputs,
// without noise, so the noise never feeds back into the follow.
//
// Before every smoothing call both coefficients are set to 0, so a coefficient that the
// smoothing cannot compute (its curve failed to allocate) leaves that spring unsmoothed.
#include <cmath>

#include "hostsdk/checked.h"
#include "tag/SceneLinks.h"
#include "tag/StateIds.h"
#include "tag/VorbinCam.h"

namespace {

// The first frame lands on its targets with raw noise; the comparison is exact on purpose,
// START_FRAME and the frame are both whole frames.
Bool AtStartFrame(const BaseContainer& data, Float frame) { return frame == data.GetFloat(START_FRAME); }

// Each component of v moved by whole turns to lie nearest the same component of ref: the
// unwrapping of GetOptimalAngle without its twin form (h + pi, pi - p, b + pi).
Vector NearestTurns(const Vector& v, const Vector& ref) {
  const auto turn = [](Float c, Float r) { return c + PI2 * std::round((r - c) / PI2); };
  return Vector(turn(v.x, ref.x), turn(v.y, ref.y), turn(v.z, ref.z));
}

// A lens value (focal length, focus distance) followed by the position spring at every step,
// the start frame included, then overshot; the spring's energy and the value reached are stored.
Float FollowLensValue(VorbinCamClass& vc, BaseContainer* data, Int32 energyId, Int32 currentId, Int32 overshootBlock,
                      Float smoothing, Float overshootAmount, Float overshootFade, Float target) {
  const Float energy = data->GetFloat(energyId);
  const Float current = data->GetFloat(currentId);
  Float lag = 0.0, decay = 0.0;
  vc.PosSmoothing(smoothing, lag, decay);
  const Float newEnergy = vc.SpringFloatEnergy(lag, decay, energy, current, target);
  const Float followed = vc.SpringFloatCurrent(lag, decay, energy, current, target);
  const FollowedInput input{Vector(target, 0.0, 0.0), lag, decay, Vector(newEnergy, 0.0, 0.0)};
  const Float out =
      vc.Overshoot(Vector(followed, 0.0, 0.0), overshootAmount, overshootFade, data, overshootBlock, false, &input).x;
  data->SetFloat(energyId, newEnergy);
  data->SetFloat(currentId, out);
  return out;
}

}  // namespace

Float VorbinCamClass::CalculateZoom(BaseContainer* data, Float timeOffset, Float seed, Bool driftOn, Float driftSpeed,
                                    Float slowWeight, Float mediumWeight, Float fastWeight, Float shakeSpeed,
                                    Float driftSmoothing, Float smoothing, Float overshootAmount, Float overshootFade,
                                    Float targetFocal, Float frame, Float driftClock) {
  // Followed focal length.
  const Float out = FollowLensValue(*this, data, ZOOM_ENERGY, ZOOM_CURRENT, ZOOM_OVERSHOOT_BLOCK, smoothing,
                                    overshootAmount, overshootFade, targetFocal);
  if (!driftOn) return out;

  // Zoom drift: a share of the input's focal length, so a 0 mm lens never drifts.
  Float drift = GetZoomValue(hostsdk::FloatToInt32(timeOffset), seed, driftSpeed, slowWeight, mediumWeight, fastWeight,
                             shakeSpeed, driftClock) *
                targetFocal;
  const Float driftCurrent = data->GetFloat(ZOOM_DRIFT_CURRENT);
  const Float driftEnergy = data->GetFloat(ZOOM_DRIFT_ENERGY);
  Float lag = 0.0, decay = 0.0;
  PosShakeSmoothing(driftSmoothing, lag, decay);
  Float newDriftEnergy = 0.0;
  if (!AtStartFrame(*data, frame)) {
    // The energy is taken toward the smoothed drift, not the raw one.
    drift = SpringFloatCurrent(lag, decay, driftEnergy, driftCurrent, drift);
    newDriftEnergy = SpringFloatEnergy(lag, decay, driftEnergy, driftCurrent, drift);
  }
  data->SetFloat(ZOOM_DRIFT_CURRENT, drift);
  data->SetFloat(ZOOM_DRIFT_ENERGY, newDriftEnergy);
  return out + drift;
}

Vector VorbinCamClass::CalculatePosition(Float smoothing, Float timeOffset, BaseContainer* data, Float slowWeight,
                                         Float mediumWeight, Float fastWeight, Float frame, Vector target,
                                         Float overshootAmount, Float overshootFade, Float shakeSmoothing, Float seed,
                                         Bool shakeX, Bool shakeY, Bool shakeZ, Float intensity, Float scale,
                                         Float ratioX, Float ratioY, Float ratioZ, Float shakeSpeed, Float shakeClock,
                                         Float scaleFactor) {
  const Vector energy = data->GetVector(POS_ENERGY);
  const Vector current = data->GetVector(POS_CURRENT);
  Float lag = 0.0, decay = 0.0;

  // Shake noise; an axis that is off contributes 0, so its shake springs back to rest.
  const Float shakeScale = scale * scaleFactor;
  Vector noise;
  if (shakeX)
    noise.x = GetVectorValueX(seed, timeOffset, slowWeight, mediumWeight, fastWeight, ratioX, intensity, shakeScale,
                              shakeSpeed, shakeClock);
  if (shakeY)
    noise.y = GetVectorValueY(seed, timeOffset, slowWeight, mediumWeight, fastWeight, ratioY, intensity, shakeScale,
                              shakeSpeed, shakeClock);
  if (shakeZ)
    noise.z = GetVectorValueZ(seed, timeOffset, slowWeight, mediumWeight, fastWeight, ratioZ, intensity, shakeScale,
                              shakeSpeed, shakeClock);

  Vector shake;
  if (shakeX || shakeY || shakeZ) {
    const Vector shakeEnergy = data->GetVector(POS_SHAKE_ENERGY);
    const Vector shakeCurrent = data->GetVector(POS_SHAKE_CURRENT);
    Vector newShakeEnergy;
    PosShakeSmoothing(shakeSmoothing, lag, decay);
    // At the start and right after a jump there is no earlier shake to spring from.
    if (data->GetBool(SHAKE_SPRING_BYPASS) || AtStartFrame(*data, frame)) {
      shake = noise;
    } else {
      newShakeEnergy = SpringEnergy(lag, decay, shakeEnergy, shakeCurrent, noise);
      data->SetVector(POS_SHAKE_ENERGY, newShakeEnergy);
      shake = SpringCurrent(lag, decay, shakeEnergy, shakeCurrent, noise);
    }
    data->SetVector(POS_SHAKE_CURRENT, shake);
    data->SetVector(POS_SHAKE_ENERGY, newShakeEnergy);
  }

  // Followed position; the spring runs at every step, the start frame included.
  lag = 0.0;
  decay = 0.0;
  PosSmoothing(smoothing, lag, decay);
  const Vector followed = SpringCurrent(lag, decay, energy, current, target);
  const Vector newEnergy = SpringEnergy(lag, decay, energy, current, target);
  const FollowedInput input{target, lag, decay, newEnergy};
  const Vector out = Overshoot(followed, overshootAmount, overshootFade, data, POS_OVERSHOOT_BLOCK, false, &input);
  data->SetVector(POS_CURRENT, out);
  data->SetVector(POS_ENERGY, newEnergy);
  return out + shake;
}

Vector VorbinCamClass::CalculateRotation(BaseContainer* data, BaseObject* targetObject, Bool lookAt,
                                         Vector targetPosition, Vector cameraPosition, Float lookAtSmoothing,
                                         Float timeOffset, Float lookAtOvershootAmount, Float lookAtOvershootFade,
                                         Vector inputRotation, Float smoothing, Float overshootAmount,
                                         Float overshootFade, Float seed, Bool shakeH, Bool shakeP, Bool shakeB,
                                         Float intensity, Float ratioH, Float ratioP, Float ratioB, Float shakeSpeed,
                                         Float shakeClock, Float shakeSmoothing, Float slowWeight, Float mediumWeight,
                                         Float fastWeight, Float frame, Float intensityFactor) {
  constexpr ROTATIONORDER kOrder = ROTATIONORDER::HPB;
  const Vector zero;
  const Bool startFrame = AtStartFrame(*data, frame);
  Float lag = 0.0, decay = 0.0;

  // Shake noise (radians); the channels take the time offset in whole frames.
  const Int32 offset = hostsdk::FloatToInt32(timeOffset);
  const Float shakeIntensity = intensity * intensityFactor;
  Vector noise;
  if (shakeH)
    noise.x = GetVectorValueH(seed, offset, slowWeight, mediumWeight, fastWeight, ratioH, shakeIntensity, shakeSpeed,
                              shakeClock);
  if (shakeP)
    noise.y = GetVectorValueP(seed, offset, slowWeight, mediumWeight, fastWeight, ratioP, shakeIntensity, shakeSpeed,
                              shakeClock);
  if (shakeB)
    noise.z = GetVectorValueB(seed, offset, slowWeight, mediumWeight, fastWeight, ratioB, shakeIntensity, shakeSpeed,
                              shakeClock);

  Vector shake;
  if (shakeH || shakeP || shakeB) {
    const Vector shakeEnergy = data->GetVector(ROT_SHAKE_ENERGY);
    const Vector shakeCurrent = data->GetVector(ROT_SHAKE_CURRENT);
    Vector newShakeEnergy;
    RotSmoothing(shakeSmoothing, lag, decay);
    if (data->GetBool(SHAKE_SPRING_BYPASS) || startFrame) {
      shake = noise;
    } else {
      newShakeEnergy = SpringEnergy(lag, decay, shakeEnergy, shakeCurrent, noise);
      shake = GetOptimalAngle(shakeCurrent, SpringCurrent(lag, decay, shakeEnergy, shakeCurrent, noise), kOrder);
    }
    data->SetVector(ROT_SHAKE_CURRENT, shake);
    data->SetVector(ROT_SHAKE_ENERGY, newShakeEnergy);
  }

  // Both targets share one spring, so switching the look-at continues from the last output.
  const Vector energy = data->GetVector(ROT_ENERGY);
  const Vector current = data->GetVector(ROT_CURRENT);
  Vector newEnergy;
  Vector out;
  if (targetObject != nullptr && lookAt) {
    // Look-at: aim from this step's position. The axes are not orthogonal; only heading and
    // pitch mean anything, the bank is dropped.
    Vector aim = MatrixToHPB(LookAtMatrix(cameraPosition, targetPosition), kOrder);
    aim.z = 0.0;
    lag = 0.0;
    decay = 0.0;
    RotSmoothing(lookAtSmoothing, lag, decay);
    if (startFrame) {
      out = GetOptimalAngle(zero, aim, kOrder);
      data->SetVector(ROT_REFERENCE, out);
    } else {
      // Unwrapped by whole turns only: after the input path the reference may hold a bank near
      // +-pi, against which the twin form of the aim would win, and with its bank dropped the
      // twin is upside down. The reference keeps the unwrapped bank; the follow never banks.
      aim = NearestTurns(aim, data->GetVector(ROT_REFERENCE));
      data->SetVector(ROT_REFERENCE, aim);
      aim.z = 0.0;
      newEnergy = SpringEnergy(lag, decay, energy, current, aim);
      const Vector followed = SpringCurrent(lag, decay, energy, current, aim);
      const FollowedInput input{aim, lag, decay, newEnergy};
      const Vector over =
          Overshoot(followed, lookAtOvershootAmount, lookAtOvershootFade, data, TARGET_OVERSHOOT_BLOCK, true, &input);
      out = GetOptimalAngle(followed, over, kOrder);
    }
  } else if (startFrame) {
    out = GetOptimalAngle(zero, inputRotation, kOrder);
    data->SetVector(ROT_REFERENCE, out);
  } else {
    // Unwrapped against the last output, so a turn past +-pi keeps its direction.
    const Vector aim = GetOptimalAngle(data->GetVector(ROT_REFERENCE), inputRotation, kOrder);
    lag = 0.0;
    decay = 0.0;
    RotSmoothing(smoothing, lag, decay);
    newEnergy = SpringEnergy(lag, decay, energy, current, aim);
    const Vector followed = SpringCurrent(lag, decay, energy, current, aim);
    const FollowedInput input{aim, lag, decay, newEnergy};
    const Vector over = Overshoot(followed, overshootAmount, overshootFade, data, ROT_OVERSHOOT_BLOCK, true, &input);
    out = GetOptimalAngle(followed, over, kOrder);
    data->SetVector(ROT_REFERENCE, out);
  }
  data->SetVector(ROT_ENERGY, newEnergy);
  data->SetVector(ROT_CURRENT, out);
  return out + shake;
}

Float VorbinCamClass::CalculateFocus(BaseContainer* data, Float targetDistance, BaseObject* focusObject,
                                     Float smoothing, Float overshootAmount, Float overshootFade, Vector focusPosition,
                                     Vector cameraPosition, Float driftSmoothing, Bool driftOn, Float timeOffset,
                                     Float slowWeight, Float mediumWeight, Float fastWeight, Int32 seed,
                                     Float driftSpeed, Float shakeSpeed, Float frame) {
  const Float current = data->GetFloat(FOCUS_CURRENT);

  // With a focus object the camera focuses on it; without one the drift scales with the
  // distance of the previous step.
  Float target = targetDistance;
  Float driftScale = current;
  if (focusObject != nullptr) {
    target = (focusPosition - cameraPosition).GetLength();
    driftScale = target;
  }
  const Float out = FollowLensValue(*this, data, FOCUS_ENERGY, FOCUS_CURRENT, FOCUS_OVERSHOOT_BLOCK, smoothing,
                                    overshootAmount, overshootFade, target);
  if (!driftOn) return out;

  Float lag = 0.0, decay = 0.0;
  PosShakeSmoothing(driftSmoothing, lag, decay);
  const Float noise = GetFocusValue(data, hostsdk::FloatToInt32(timeOffset), slowWeight, mediumWeight, fastWeight, seed,
                                    driftSpeed, shakeSpeed, driftScale);
  // At the start and right after a jump there is no earlier drift: the raw noise is where the
  // spring stands, so the next step goes on from it instead of springing up from 0.
  if (AtStartFrame(*data, frame) || data->GetBool(SHAKE_SPRING_BYPASS)) {
    data->SetFloat(FOCUS_DRIFT_CURRENT, noise);
    data->SetFloat(FOCUS_DRIFT_ENERGY, 0.0);
    return out + noise;
  }
  // A silent drift freezes its spring instead of dragging it back to 0.
  if (noise == 0.0) return out + noise;

  const Float driftEnergy = data->GetFloat(FOCUS_DRIFT_ENERGY);

  // The current kept is the raw noise: each step's smoothing starts from the last raw value.
  const Float driftCurrent = data->GetFloat(FOCUS_DRIFT_CURRENT);
  const Float drift = SpringFloatCurrent(lag, decay, driftEnergy, driftCurrent, noise);
  data->SetFloat(FOCUS_DRIFT_ENERGY, SpringFloatEnergy(lag, decay, driftEnergy, driftCurrent, noise));
  data->SetFloat(FOCUS_DRIFT_CURRENT, noise);
  return out + drift;
}
