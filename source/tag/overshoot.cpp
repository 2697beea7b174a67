// The overshoot follower: a value chases its target with inertia, swings past a target
// that stops and settles back.
//
// Per step: velocity' = velocity * (1 - damping) + (target - current) * pull, and the output
// is current + velocity'. While the target moves, damping and pull come from the strength
// (plus a boost); while it is still, two ramps grow by the fade each step so the swing dies.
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

Vector VorbinCamClass::Overshoot(Vector target, Float amount, Float fade, BaseContainer* data, Int32 base,
                                 Bool isAngle) {
  // Amount 0 bypasses the follower; a bypassed angle block still hands its value over.
  if (amount == 0.0) {
    if (!isAngle) {
      data->SetVector(base + OVERSHOOT_CURRENT, target);
      data->SetVector(base + OVERSHOOT_LAST_TARGET, target);
    } else {
      const Int32 other = OtherRotationBlock(base);
      data->SetVector(other + OVERSHOOT_CURRENT, target);
      data->SetVector(other + OVERSHOOT_LAST_TARGET, target);
      data->SetFloat(other + OVERSHOOT_IMPULSE, 0.0);
      data->SetFloat(other + OVERSHOOT_PULL_RAMP, 0.0);
      data->SetFloat(other + OVERSHOOT_KEEP_RAMP, 0.0);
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

  // Movement state: tiny movements count as none, a shrink beyond the threshold ends a movement.
  const Float distance = (target - lastTarget).GetLength();
  const Float deadZone = isAngle ? engine::kOvershootDeadZoneAngle : engine::kOvershootDeadZonePosition;
  Float move = distance;
  if (move > -deadZone && move < deadZone) move = 0.0;
  const Float threshold = isAngle ? engine::kOvershootThresholdAngle : engine::kOvershootThresholdPosition;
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
  return result;
}
