// Timeline jump replay: the noise clocks brought to where an uninterrupted play would have them.
//
// After a jump the springs cannot continue, so the dispatcher resets them; the shake and the
// drifts, though, must keep their phase or every scrub would restart the same wobble. Only the
// clocks are replayed, one noise and one curve evaluation per skipped frame; no spring,
// overshoot or jolt is simulated for those frames.
#include "tag/CalculatorInputs.h"
#include "tag/EngineConstants.h"
#include "tag/ParamInputs.h"
#include "tag/SceneLinks.h"
#include "tag/StateGroups.h"
#include "tag/StateIds.h"
#include "tag/VorbinCam.h"

void VorbinCamClass::RecalculateNoises(Int32 frame, BaseContainer* data, BaseObject* camera) {
  if (camera == nullptr || data == nullptr) return;
  BaseDocument* doc = camera->GetDocument();

  // Clear the state the replay starts from.
  engine::ClearState(*data, engine::kNoiseClocks, engine::CLEAR_REPLAY);
  data->SetFloat(CLOCK_STEP, 0.0);
  engine::ClearState(*data, engine::kMotionState, engine::CLEAR_REPLAY);

  // A camera outside any document resolves no input camera: the state stays cleared.
  if (doc == nullptr) return;
  BaseObject* input = LinkedObject(*data, INPUT_CAMERA, doc);
  if (input == nullptr) return;

  // Put the camera on the input camera (aimed at the target when the look-at is on).
  StartPose pose;
  if (!StartFromInputCamera(*data, input, doc, pose)) return;
  engine::ClearState(*data, engine::kJoltAmounts, engine::CLEAR_REPLAY);
  const Matrix& m = pose.matrix;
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

  data->SetVector(POS_CURRENT, pose.position);
  data->SetVector(ROT_CURRENT, pose.hpb);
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
  const Vector point = ClockNoisePoint(seed);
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
    const Float eased = EasedClockNoise(*this, point, static_cast<Float>(f), curve);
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
