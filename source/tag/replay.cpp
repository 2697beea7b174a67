// Timeline jump replay: the noise clocks brought to where an uninterrupted play would have them.
//
// After a jump the springs cannot continue, so the dispatcher resets them; the shake and the
// drifts, though, must keep their phase or every scrub would restart the same wobble. Only the
// clocks are replayed, one noise and one curve evaluation per skipped frame; no spring,
// overshoot or jolt is simulated for those frames.
#include "tag/CalculatorInputs.h"
#include "tag/EngineConstants.h"
#include "tag/SceneLinks.h"
#include "tag/StateIds.h"
#include "tag/VorbinCam.h"

void VorbinCamClass::RecalculateNoises(Int32 frame, BaseContainer* data, BaseObject* camera) {
  if (camera == nullptr || data == nullptr) return;
  BaseDocument* doc = camera->GetDocument();
  const Vector zero;

  // Clear the state the replay starts from.
  data->SetFloat(SHAKE_TIME, 0.0);
  data->SetFloat(FOCUS_DRIFT_TIME, 0.0);
  data->SetFloat(ZOOM_DRIFT_TIME, 0.0);
  data->SetFloat(JOLT_TIME, 0.0);
  data->SetFloat(CLOCK_STEP, 0.0);
  data->SetFloat(JOLT_POS_TARGET, 0.0);
  data->SetFloat(JOLT_ROT_TARGET, 0.0);
  data->SetFloat(LAST_FRAME, -1.0);
  data->SetVector(POS_ENERGY, zero);
  data->SetVector(ROT_ENERGY, zero);
  data->SetVector(POS_SHAKE_ENERGY, zero);
  data->SetVector(ROT_SHAKE_ENERGY, zero);
  data->SetVector(ROT_SHAKE_CURRENT, zero);
  data->SetVector(POS_SHAKE_CURRENT, zero);
  data->SetFloat(ZOOM_ENERGY, 0.0);
  data->SetFloat(FOCUS_ENERGY, 0.0);
  data->SetVector(POS_CURRENT, zero);
  data->SetVector(ROT_CURRENT, zero);
  data->SetFloat(ZOOM_CURRENT, 0.0);
  data->SetFloat(FOCUS_CURRENT, 0.0);
  data->SetVector(JOLT_ROT_OFFSET_ENERGY, zero);
  data->SetFloat(JOLT_ROT_AMOUNT_ENERGY, 0.0);
  data->SetFloat(JOLT_POS_AMOUNT_ENERGY, 0.0);

  // A camera outside any document resolves no input camera: the state stays cleared.
  if (doc == nullptr) return;
  BaseObject* input = LinkedObject(*data, INPUT_CAMERA, doc);
  if (input == nullptr) return;

  // Put the camera on the input camera (aimed at the target when the look-at is on).
  const Matrix mi = input->GetMg();
  const Vector pos = mi.off;
  Vector hpb = MatrixToHPB(mi, ROTATIONORDER::HPB);
  BaseObject* target = LinkedObject(*data, TARGET_OBJECT, doc);
  GeData lookAtOn;
  if (!data->GetParameter(DescID(ENABLE_TARGET), lookAtOn)) return;
  // Aimed as the reset aims: unwrapping the banked look-at first could turn the camera upside down.
  if (target != nullptr && lookAtOn.GetBool()) hpb = LookAtRotation(pos, target->GetMg().off);
  data->SetFloat(JOLT_ROT_PREV_AMOUNT, 0.0);
  data->SetFloat(JOLT_POS_AMOUNT, 0.0);
  data->SetFloat(JOLT_ROT_AMOUNT, 0.0);

  const Vector rot = GetOptimalAngle(zero, hpb, ROTATIONORDER::HPB);
  Matrix m = HPBToMatrix(rot, ROTATIONORDER::HPB);
  m.off = pos;
  m.Normalize();
  SetContainersEmpty(ROT_OVERSHOOT_BLOCK, data, BLOCK_KIND_ANGLE, m, 0.0);
  SetContainersEmpty(POS_OVERSHOOT_BLOCK, data, BLOCK_KIND_POSITION, m, 0.0);
  SetContainersEmpty(TARGET_OVERSHOOT_BLOCK, data, BLOCK_KIND_ANGLE, m, 0.0);

  GeData focal;
  GeData focus;
  if (!input->GetParameter(DescID(CAMERA_FOCAL_LENGTH), focal)) return;
  if (!input->GetParameter(DescID(CAMERA_FOCUS_DISTANCE), focus)) return;
  camera->SetParameter(DescID(CAMERA_FOCUS_DISTANCE), focus);
  data->SetFloat(FOCUS_CURRENT, focus.GetFloat());
  data->SetFloat(ZOOM_CURRENT, focal.GetFloat());
  SetContainersEmpty(ZOOM_OVERSHOOT_BLOCK, data, BLOCK_KIND_SCALAR, m, focal.GetFloat());
  camera->SetParameter(DescID(CAMERA_FOCAL_LENGTH), focal);

  data->SetVector(POS_CURRENT, pos);
  data->SetVector(ROT_CURRENT, hpb);
  data->SetFloat(CLOCK_STEP, 0.0);
  camera->SetMg(m);
  camera->Message(MSG_UPDATE);

  // The replay proper: what the step does to the clocks, for each frame before `frame`.
  AutoAlloc<SplineData> curve;
  if (!engine::BuildEasingCurve(curve, engine::kClockEasingCurve)) return;
  GeData seedData;
  if (!data->GetParameter(DescID(SEED), seedData)) return;
  // The seed taken as the step takes it (Int32, wrapped sums): as a Float, a seed with a fraction
  // or beyond the Int32 range would replay other noise than the play drew.
  const Int32 seed = seedData.GetInt32();
  const Vector point(static_cast<Float>(hostsdk::WrapAdd(seed, engine::kClockNoisePoint[0])),
                     static_cast<Float>(hostsdk::WrapAdd(seed, engine::kClockNoisePoint[1])),
                     static_cast<Float>(hostsdk::WrapAdd(seed, engine::kClockNoisePoint[2])));
  const Float focusSpeed = data->GetFloat(FOCUS_SPEED);
  const Float zoomSpeed = data->GetFloat(ZOOM_SPEED);

  // The clocks run in locals and go back to the container once, also when a read ends the loop.
  Float shakeTime = 0.0, focusTime = 0.0, zoomTime = 0.0, joltTime = 0.0, clockStep = 0.0;
  const auto store = [&] {
    data->SetFloat(SHAKE_TIME, shakeTime);
    data->SetFloat(FOCUS_DRIFT_TIME, focusTime);
    data->SetFloat(ZOOM_DRIFT_TIME, zoomTime);
    data->SetFloat(JOLT_TIME, joltTime);
    data->SetFloat(CLOCK_STEP, clockStep);
  };
  // A 64-bit counter: the loop ends after frame - first iterations whatever the frames are.
  const Int64 first = doc->GetMinTime().GetFrame(static_cast<Float>(doc->GetFps()));
  for (Int64 f = first; f < frame; ++f) {
    const Float noise = SNoise(point, engine::kClockNoiseTime * static_cast<Float>(f));
    const Float eased = RangeMapper(noise, -1.0, 1.0, -1.0, 1.0, curve, false, false, false);
    const Float s = clockStep;
    shakeTime += s;
    focusTime += s * focusSpeed;
    zoomTime += s * zoomSpeed;
    joltTime += s;
    GeData variation;
    GeData speed;
    if (!data->GetParameter(DescID(SPEED_VARIATION), variation) || !data->GetParameter(DescID(SHAKE_SPEED), speed)) {
      store();
      return;
    }
    clockStep = AdvanceClock(speed.GetFloat(), eased, variation.GetFloat());
  }
  store();
}
