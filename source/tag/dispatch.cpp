// The evaluation dispatcher: what one scene evaluation does to the tag's simulation.
//
// The simulation advances by whole frames, one step per newly evaluated frame. LAST_FRAME is
// its only memory of where it stands: the same frame again does nothing, the frame after it
// steps once, the document's first frame (and any negative time) restarts from the input
// camera, and every other frame is a jump: reset, replay the noise clocks, one step.
#include "CameraLoader.h"
#include "tag/FirstRun.h"
#include "tag/PresetIds.h"
#include "tag/SceneLinks.h"
#include "tag/StateGroups.h"
#include "tag/StateIds.h"
#include "tag/VorbinCam.h"

namespace {

// Frames compared with LAST_FRAME: closer than this is the same frame.
constexpr Float kSameFrameTolerance = 1e-6;
// Closer than this to LAST_FRAME + 1 is the next frame.
constexpr Float kNextFrameTolerance = 0.001;

}  // namespace

EXECUTIONRESULT VorbinCamClass::Execute(BaseTag* tag, BaseDocument* doc, BaseObject* op, BaseThread* bt, Int32 priority,
                                        EXECUTIONFLAGS flags) {
  (void)bt;
  (void)priority;
  (void)flags;
  constexpr EXECUTIONRESULT ok = EXECUTIONRESULT::OK;

  // Guards: a tag on a camera in a document, not baked, with document settings.
  if (doc == nullptr || op == nullptr || op->GetType() != Ocamera || tag == nullptr) return ok;
  BaseContainer* data = tag->GetDataInstance();
  if (data == nullptr) return ok;
  if (data->GetBool(BAKED)) return ok;
  const Float fps = static_cast<Float>(doc->GetFps());
  const Float startFrame = static_cast<Float>(doc->GetMinTime().GetFrame(fps));
  data->SetFloat(START_FRAME, startFrame);
  const Int32 frameNumber = doc->GetTime().GetFrame(fps);
  const Float frame = static_cast<Float>(frameNumber);
  const BaseContainer settings = doc->GetData(DOCUMENTSETTINGS::GENERAL);
  if (settings.GetCount() == 0) return ok;
  // Only the sign of the time matters: negative times restart like the first frame.
  const Float t = doc->GetTime().Get() * static_cast<Float>(settings.GetInt32(DOCUMENT_FRAME_RATE));

  // A new tag, or one told the document changed: starting values or the preset re-check, no step.
  if (data->GetBool(FIRST_RUN) || data->GetBool(PRESET_RECHECK)) {
    RunFirstEvaluation(*this, tag, data, op, doc);
    return ok;
  }

  // An input camera, never the tag's own camera (it would follow itself).
  BaseObject* input = LinkedObject(*data, INPUT_CAMERA, doc);
  if (input == nullptr) return ok;
  if (input == op) {
    data->SetLink(INPUT_CAMERA, nullptr);
    return ok;
  }

  // Start frame: restart on the input camera on every evaluation there.
  if (frame == startFrame || t < 0.0) {
    input->CopyMatrixTo(op);
    SetToFrameZero(data, op, doc);
    VorbinCamMainCode(data, op);
    data->SetFloat(LAST_FRAME, frame);
    return ok;
  }

  // Same frame: the simulation already stands there.
  const Float last = data->GetFloat(LAST_FRAME);
  const Float d = frame - last;
  if (frame == last || (-kSameFrameTolerance < d && d < kSameFrameTolerance)) return ok;

  // Next frame: one step.
  const Float e = frame - last - 1.0;
  if (frame == last + 1.0 || (-kNextFrameTolerance <= e && e <= kNextFrameTolerance)) {
    VorbinCamMainCode(data, op);
    data->SetFloat(LAST_FRAME, frame);
    data->SetBool(SHAKE_SPRING_BYPASS, false);
    return ok;
  }

  // Jump: the springs restart on the input camera, the clocks continue where a play would be.
  engine::ClearState(*data, engine::kMotionState, engine::CLEAR_JUMP);
  RecalculateNoises(frameNumber, data, op);
  data->SetBool(SHAKE_SPRING_BYPASS, true);
  SetToFrameZero(data, op, doc, ResetForm::JUMP);
  // The shake has no history after a jump: it passes its raw noise for this one step.
  VorbinCamMainCode(data, op);
  data->SetFloat(LAST_FRAME, frame);
  data->SetBool(SHAKE_SPRING_BYPASS, false);
  return ok;
}
