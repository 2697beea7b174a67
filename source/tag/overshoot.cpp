// The overshoot follower: a value chases its target with inertia, swings past a target
// that stops and settles back.
//
// Per step: velocity' = velocity * (1 - damping) + (target - current) * pull, and the output
// is current + velocity'. While the target moves, damping and pull come from the strength
// (plus a boost); while it is still, two ramps grow by the fade each step so the swing dies.
//
// Whether the target moves is decided with a copy of the calculator's spring that follows the
// calculator's input on its own (the block keeps it). The calculator's spring starts each step
// from this follower's last output, so its movement answers the follower's own gains: decided
// from that alone, a target moving at a constant speed flipped the moving state every step and
// the gains with it, a two-step judder on every steady dolly and pan. So while the copy moves on
// at its pace or faster, its movement decides alone, and a steady input is followed steadily.
// While it slows down, or stands within the dead zone, the target's own movement counts too, as
// it always did: a follower that coasts past a stop drags its spring along and keeps moving, so
// the swing past a stop, and a still camera's every bit, stay what they were.

#include <algorithm>

#include "tag/EngineConstants.h"
#include "tag/StateIds.h"
#include "tag/VorbinCam.h"

namespace {

// The rotation blocks mirror each other, so switching between look-at and input rotation
// starts from where the camera points.
Int32 OtherRotationBlock(Int32 base) {
  return base != TARGET_OVERSHOOT_BLOCK ? TARGET_OVERSHOOT_BLOCK : ROT_OVERSHOOT_BLOCK;
}

}  // namespace

Vector VorbinCamClass::Overshoot(Vector target, Float amount, Float fade, BaseContainer* data, Int32 base, Bool isAngle,
                                 const FollowedInput* input) {
  // Amount 0 bypasses the follower; a bypassed angle block still hands its value over.
  if (amount == 0.0) {
    const Int32 block = isAngle ? OtherRotationBlock(base) : base;
    data->SetVector(block + OVERSHOOT_CURRENT, target);
    data->SetVector(block + OVERSHOOT_LAST_TARGET, target);
    if (isAngle) {
      data->SetFloat(block + OVERSHOOT_IMPULSE, 0.0);
      data->SetFloat(block + OVERSHOOT_PULL_RAMP, 0.0);
      data->SetFloat(block + OVERSHOOT_KEEP_RAMP, 0.0);
    }
    // Bypassed, the spring follows the input on its own: the copy is the spring.
    if (input != nullptr) {
      data->SetVector(block + OVERSHOOT_INPUT_CURRENT, target);
      data->SetVector(block + OVERSHOOT_INPUT_ENERGY, input->energy);
    }
    return target;
  }

  AutoAlloc<SplineData> curve;
  if (!engine::BuildEasingCurve(curve, engine::kOvershootCurve)) return target;

  // Gains from the amount.
  const Float strength = RangeMapper(amount, 0.0, 1.0, 0.0, engine::kOvershootStrengthMax, curve, false, true, true);
  data->SetFloat(base + OVERSHOOT_BOOST, (1.0 - strength) * engine::kOvershootBoostScale + engine::kOvershootBoostBase);
  const Float follow = 1.0 - RangeMapper(strength, 0.0, 1.0, 0.0, 1.0, curve, false, true, true);
  const Float fadeStep = RangeMapper(fade, 0.0, 1.0, 0.0, 1.0, nullptr, false, true, true) * engine::kOvershootFadeStep;

  Bool moving = data->GetBool(base + OVERSHOOT_MOVING);
  Vector velocity = data->GetVector(base + OVERSHOOT_VELOCITY);
  const Vector lastTarget = data->GetVector(base + OVERSHOOT_LAST_TARGET);
  const Float previousMove = data->GetFloat(base + OVERSHOOT_LAST_MOVE);
  const Vector current = data->GetVector(base + OVERSHOOT_CURRENT);
  Float boost = data->GetFloat(base + OVERSHOOT_BOOST);
  const Float impulse = data->GetFloat(base + OVERSHOOT_IMPULSE);

  if (isAngle) target = GetOptimalAngle(lastTarget, target, ROTATIONORDER::HPB);
  Float pullRamp = data->GetFloat(base + OVERSHOOT_PULL_RAMP);
  Float keepRamp = data->GetFloat(base + OVERSHOOT_KEEP_RAMP);

  // The movement the state is decided from (see the top). A block without the copy (a container
  // saved before blocks kept one) decides from the target as it always did, and starts the copy
  // on the calculator's spring as this step leaves it.
  const Float deadZone = isAngle ? engine::kOvershootDeadZoneAngle : engine::kOvershootDeadZonePosition;
  const Float threshold = isAngle ? engine::kOvershootThresholdAngle : engine::kOvershootThresholdPosition;
  const Float targetMove = (target - lastTarget).GetLength();
  Float distance = targetMove;
  Vector inputCurrent = target;
  Vector inputEnergy = input != nullptr ? input->energy : Vector();
  Float inputMove = 0.0;
  const GeData* inputEntry = data->GetDataPointer(base + OVERSHOOT_INPUT_CURRENT);
  if (input != nullptr && inputEntry != nullptr) {
    const Vector lastCurrent = inputEntry->GetVector();
    const Vector lastEnergy = data->GetVector(base + OVERSHOOT_INPUT_ENERGY);
    Vector in = input->value;
    if (isAngle) in = GetOptimalAngle(lastCurrent, in, ROTATIONORDER::HPB);
    inputCurrent = SpringCurrent(input->lag, input->decay, lastEnergy, lastCurrent, in);
    inputEnergy = SpringEnergy(input->lag, input->decay, lastEnergy, lastCurrent, in);
    inputMove = (inputCurrent - lastCurrent).GetLength();
    const Bool slowing = inputMove + engine::kOvershootSlowingTolerance < data->GetFloat(base + OVERSHOOT_INPUT_MOVE);
    distance = inputMove < deadZone || slowing ? std::max(inputMove, targetMove) : inputMove;
  }

  // Movement state: tiny movements count as none, a shrink beyond the threshold ends a movement.
  Float move = distance;
  if (move > -deadZone && move < deadZone) move = 0.0;
  if (move + threshold >= previousMove && move != 0.0) {
    if (!moving) boost = 0.0;
    boost = boost + impulse;
    moving = true;
    pullRamp = 0.0;
    keepRamp = 0.0;
  } else if (previousMove > move && moving) {
    boost = 0.0;
    moving = false;
  }

  // Gains: a still target lets the ramps grow, which damps the swing away.
  if (!moving) {
    pullRamp = pullRamp + engine::kOvershootPullRampShare * fadeStep;
    keepRamp = keepRamp + fadeStep;
  } else {
    pullRamp = 0.0;
    keepRamp = 0.0;
  }
  Float damping = (moving ? follow : 0.0) + boost + keepRamp;
  if (damping > 1.0) damping = 1.0;
  Float pull = follow + boost + pullRamp;
  if (pull > 1.0) pull = 1.0;

  velocity = velocity * (1.0 - damping) + (target - current) * pull;
  Vector result = velocity + current;
  if (isAngle) result = GetOptimalAngle(current, result, ROTATIONORDER::HPB);

  if (isAngle) {
    const Int32 other = OtherRotationBlock(base);
    data->SetVector(other + OVERSHOOT_CURRENT, result);
    data->SetVector(other + OVERSHOOT_LAST_TARGET, target);
    data->SetFloat(other + OVERSHOOT_BOOST, 0.0);
    data->SetBool(other + OVERSHOOT_MOVING, false);
    data->SetFloat(other + OVERSHOOT_PULL_RAMP, 0.0);
    data->SetFloat(other + OVERSHOOT_KEEP_RAMP, 0.0);
    if (input != nullptr) {
      data->SetVector(other + OVERSHOOT_INPUT_CURRENT, inputCurrent);
      data->SetVector(other + OVERSHOOT_INPUT_ENERGY, inputEnergy);
      data->SetFloat(other + OVERSHOOT_INPUT_MOVE, inputMove);
    }
  }
  // The look-at never banks; the mirror above has taken the values as they were.
  if (base == TARGET_OVERSHOOT_BLOCK) {
    velocity.z = 0.0;
    result.z = 0.0;
    target.z = 0.0;
  }

  data->SetFloat(base + OVERSHOOT_BOOST, boost);
  data->SetBool(base + OVERSHOOT_MOVING, moving);
  data->SetVector(base + OVERSHOOT_VELOCITY, velocity);
  data->SetVector(base + OVERSHOOT_CURRENT, result);
  data->SetVector(base + OVERSHOOT_LAST_TARGET, target);
  data->SetFloat(base + OVERSHOOT_LAST_MOVE, distance);
  data->SetFloat(base + OVERSHOOT_PULL_RAMP, pullRamp);
  data->SetFloat(base + OVERSHOOT_KEEP_RAMP, keepRamp);
  if (input != nullptr) {
    data->SetVector(base + OVERSHOOT_INPUT_CURRENT, inputCurrent);
    data->SetVector(base + OVERSHOOT_INPUT_ENERGY, inputEnergy);
    data->SetFloat(base + OVERSHOOT_INPUT_MOVE, inputMove);
  }
  return result;
}
