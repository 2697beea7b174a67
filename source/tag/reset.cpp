// The simulation's start state: overshoot blocks at rest and the reset from the input camera.
//
// The reset is the only start state the engine has. It clears every spring, clock and jolt,
// then takes position, rotation, focal length and focus distance from the input camera, so the
// first step after it starts from rest exactly where the input camera is. Each stage can stop
// the reset (no input camera, an unreadable parameter); what was written before stays.
#include "tag/SceneLinks.h"
#include "tag/StateGroups.h"
#include "tag/StateIds.h"
#include "tag/VorbinCam.h"

void VorbinCamClass::SetContainersEmpty(Int32 base, BaseContainer* data, Int32 kind, maxon::Mat3 m, Float value) {
  if (data == nullptr) return;
  Vector start;
  switch (kind) {
    case BLOCK_KIND_ANGLE:
      start = MatrixToHPB(m, ROTATIONORDER::HPB);
      break;
    case BLOCK_KIND_POSITION:
      start = m.off;
      break;
    case BLOCK_KIND_SCALAR:
      start = Vector(value, 0.0, 0.0);
      break;
    default:
      return;
  }
  data->SetVector(base + OVERSHOOT_CURRENT, start);
  data->SetVector(base + OVERSHOOT_LAST_TARGET, start);
  data->SetFloat(base + OVERSHOOT_BOOST, 0.0);
  data->SetFloat(base + OVERSHOOT_PULL_RAMP, 0.0);
  data->SetFloat(base + OVERSHOOT_KEEP_RAMP, 0.0);
  data->SetFloat(base + OVERSHOOT_LAST_MOVE, 0.0);
  data->SetFloat(base + OVERSHOOT_IMPULSE, 0.0);
  // Stored as a Float on purpose: it reads back as the zero vector.
  data->SetFloat(base + OVERSHOOT_VELOCITY, 0.0);
  data->SetBool(base + OVERSHOOT_MOVING, false);
  data->SetVector(base + OVERSHOOT_INPUT_CURRENT, start);
  data->SetVector(base + OVERSHOOT_INPUT_ENERGY, Vector());
  data->SetFloat(base + OVERSHOOT_INPUT_MOVE, 0.0);
}

void VorbinCamClass::SetToFrameZero(BaseContainer* data, BaseObject* camera, BaseDocument* doc, ResetForm form) {
  if (data == nullptr || camera == nullptr || doc == nullptr) return;
  const Bool full = form == ResetForm::FULL;
  const Vector zero;

  // Clear the state. After a jump the replayed clocks and the shake bypass must survive.
  if (full) {
    // The trigger cache too: the step rebuilds it from the text of the first frame, so a keyed
    // text that a play emptied (the placeholder) and refilled later plays alike every time.
    joltTriggers.Reset();
    data->SetFloat(CLOCK_STEP, 0.0);
    data->SetBool(SHAKE_SPRING_BYPASS, false);
    engine::ClearState(*data, engine::kNoiseClocks, engine::CLEAR_RESET);
  }
  engine::ClearState(*data, engine::kMotionState, engine::CLEAR_RESET);

  BaseObject* input = LinkedObject(*data, INPUT_CAMERA, doc);
  if (input == nullptr) return;
  BaseContainer* cameraData = camera->GetDataInstance();
  if (cameraData == nullptr) return;

  // The camera's own focus object would fight the tag's focus distance: the tag takes it over.
  if (BaseList2D* ownFocus = cameraData->GetLink(CAMERA_FOCUS_OBJECT, doc)) {
    data->SetLink(FOCUS_OBJECT, ownFocus);
    cameraData->SetLink(CAMERA_FOCUS_OBJECT, nullptr);
    camera->Message(MSG_UPDATE);
  }
  input->Message(MSG_UPDATE);

  StartPose pose;
  if (!StartFromInputCamera(*data, input, doc, pose)) return;
  const Vector pos = pose.position;
  const Vector rot = pose.rotation;
  const Matrix& m = pose.matrix;

  // The look-at block too when the look-at is off: the rotation follow's mirror leaves its
  // velocity and last move alone, so a look-at switched on later in the play would start
  // from the last play's swing.
  SetContainersEmpty(TARGET_OVERSHOOT_BLOCK, data, BLOCK_KIND_ANGLE, m, 0.0);
  data->SetVector(POS_CURRENT, pos);
  data->SetVector(ROT_REFERENCE, rot);
  data->SetVector(ROT_CURRENT, rot);
  if (full) data->SetFloat(CLOCK_STEP, 0.0);

  camera->SetMg(m);

  // Position and rotation at rest on the input camera.
  SetContainersEmpty(POS_OVERSHOOT_BLOCK, data, BLOCK_KIND_POSITION, m, 0.0);
  data->SetVector(POS_ENERGY, zero);
  data->SetVector(POS_CURRENT, pos);
  data->SetVector(POS_SHAKE_ENERGY, zero);
  data->SetVector(POS_SHAKE_CURRENT, zero);
  SetContainersEmpty(ROT_OVERSHOOT_BLOCK, data, BLOCK_KIND_ANGLE, m, 0.0);
  data->SetVector(ROT_CURRENT, rot);
  data->SetVector(ROT_ENERGY, zero);
  data->SetVector(ROT_SHAKE_CURRENT, zero);
  data->SetVector(ROT_SHAKE_ENERGY, zero);

  // Jolts at rest (their targets and energies were cleared above).
  engine::ClearState(*data, engine::kJoltAmounts, engine::CLEAR_RESET);

  // Zoom: the input's focal length, passed on as read.
  GeData focal;
  if (!input->GetParameter(DescID(CAMERA_FOCAL_LENGTH), focal)) return;
  const Float focalLength = focal.GetFloat();
  SetContainersEmpty(ZOOM_OVERSHOOT_BLOCK, data, BLOCK_KIND_SCALAR, m, focalLength);
  data->SetFloat(ZOOM_CURRENT, focalLength);
  data->SetFloat(ZOOM_DRIFT_CURRENT, 0.0);
  data->SetFloat(ZOOM_DRIFT_ENERGY, 0.0);
  data->SetFloat(ZOOM_ENERGY, 0.0);
  camera->SetParameter(DescID(CAMERA_FOCAL_LENGTH), focal);

  data->SetFloat(FOCUS_ENERGY, 0.0);
  data->SetFloat(FOCUS_CURRENT, 0.0);
  data->SetFloat(FOCUS_DRIFT_ENERGY, 0.0);
  data->SetFloat(FOCUS_DRIFT_CURRENT, 0.0);

  // Focus: the camera shows the input's distance; the follow starts on the distance it will
  // chase, which is the focus object's distance when there is one.
  GeData focus;
  if (!input->GetParameter(DescID(CAMERA_FOCUS_DISTANCE), focus)) return;
  camera->SetParameter(DescID(CAMERA_FOCUS_DISTANCE), focus);
  BaseObject* focusObject = LinkedObject(*data, FOCUS_OBJECT, doc);
  const Float distance = focusObject != nullptr ? (focusObject->GetMg().off - pos).GetLength() : focus.GetFloat();
  SetContainersEmpty(FOCUS_OVERSHOOT_BLOCK, data, BLOCK_KIND_SCALAR, m, distance);
  data->SetFloat(FOCUS_CURRENT, distance);

  camera->Message(MSG_UPDATE);
}
