// The per-frame step: one simulation step of the camera.
//
// A step has no time length of its own: whatever time passed since the last step, the noise
// clocks advance by one clock step and every spring advances once. The order is fixed: guards,
// trigger list, clocks, zoom, position, rotation, focus, jolts, and last the camera's matrix.
// The calculators read no parameter themselves; the step reads each one from the container
// (in that order, ending at the first read that fails) into the calculator's named inputs
// (CalculatorInputs.h) and hands them in.
#include "tag/CalculatorInputs.h"
#include "tag/EngineConstants.h"
#include "tag/ParamInputs.h"
#include "tag/SceneLinks.h"
#include "tag/StateIds.h"
#include "tag/VorbinCam.h"

namespace {

// Reads tag parameters in the step's order. A failed read latches: the step checks ok() before
// anything that writes, so it ends exactly where the read failed.
class ParamReader {
 public:
  explicit ParamReader(const BaseContainer* data) : data_(data) {}
  Bool ok() const { return ok_; }
  Float Real(Int32 id) { return Read(id).GetFloat(); }
  Int32 Int(Int32 id) { return Read(id).GetInt32(); }
  Bool Flag(Int32 id) { return Read(id).GetBool(); }
  String Text(Int32 id) { return Read(id).GetString(); }
  BaseTime Time(Int32 id) { return Read(id).GetTime(); }

 private:
  GeData Read(Int32 id) {
    GeData v;
    if (ok_ && !data_->GetParameter(DescID(id), v)) ok_ = false;
    return v;
  }
  const BaseContainer* data_;
  Bool ok_ = true;
};

Vector GlobalPosition(BaseObject* op) { return op != nullptr ? op->GetMg().off : Vector(); }

// The step's frame: the document time times the settings' frame rate, as one exact product of the
// time's fraction rounded once. Seconds times rate in doubles rounds twice and turns whole frames
// into near misses (123 / 30 s * 30 is 122.99999999999999), which the frame comparisons and the
// jolts' truncation to a whole frame would take for another frame.
Float StepFrame(const BaseTime& t, Int32 rate) {
  __extension__ typedef __int128 Wide;
  const Wide n = static_cast<Wide>(t.GetNumerator()) * rate;
  const Wide d = t.GetDenominator();
  if (d <= 0) return 0.0;
  const Wide whole = n / d;
  const Wide rest = n % d;
  return static_cast<Float>(whole) + static_cast<Float>(rest) / static_cast<Float>(d);
}

}  // namespace

Float VorbinCamClass::VorbinCamMainCode(BaseContainer* data, BaseObject* op) {
  if (data == nullptr || op == nullptr) return 0.0;

  // Guards: a document, an input camera and the frame rate setting.
  BaseDocument* doc = op->GetDocument();
  if (doc == nullptr) return 0.0;
  BaseList2D* inputNode = data->GetLink(INPUT_CAMERA, doc);
  if (inputNode == nullptr || inputNode->GetType() != Ocamera) return 0.0;
  auto* input = static_cast<BaseObject*>(inputNode);
  const BaseContainer settings = doc->GetData(DOCUMENTSETTINGS::GENERAL);
  if (settings.GetCount() == 0) return 0.0;

  const Float frame = StepFrame(doc->GetTime(), settings.GetInt32(DOCUMENT_FRAME_RATE));
  if (data->GetFloat(LAST_FRAME) == frame) return 0.0;

  ParamReader p(data);

  // Trigger list: a copied or loaded tag starts with an empty cache, rebuilt here from the text.
  const String text = p.Text(JOLT_CUSTOM_TRIGGER);
  if (!p.ok()) return 0.0;
  const Bool placeholder = IsTriggerPlaceholder(text);
  if (joltTriggers.IsEmpty() && !placeholder) {
    CollectTriggers(data);
  } else if (placeholder) {
    joltTriggers.Reset();
  }

  // Clock noise: the speed of every noise clock wanders with a noise of its own.
  const Float timeOffset = p.Real(TIME_OFFSET);
  const Int32 seed = p.Int(SEED);
  if (!p.ok()) return 0.0;
  AutoAlloc<SplineData> curve;
  if (!engine::BuildEasingCurve(curve, engine::kClockEasingCurve)) return 0.0;
  const Float eased = EasedClockNoise(*this, ClockNoisePoint(seed), frame, curve);

  // Clocks advance by the step drawn last time, so the first step after a reset leaves them at 0.
  ClockSpeeds speeds;
  if (!AdvanceNoiseClocks(*data, p, eased, speeds)) return 0.0;
  const Float shakeSpeed = speeds.shake;

  // Zoom first: the focal length reaches the camera at once.
  GeData inputFocal;
  if (!input->GetParameter(DescID(CAMERA_FOCAL_LENGTH), inputFocal)) return 0.0;
  ZoomInputs zoom;
  ReadZoomParams(p, zoom);
  if (!p.ok()) return 0.0;
  zoom.timeOffset = timeOffset;
  zoom.seed = static_cast<Float>(seed);
  zoom.driftSpeed = speeds.zoom;
  zoom.shakeSpeed = shakeSpeed;
  zoom.targetFocal = inputFocal.GetFloat();
  zoom.frame = frame;
  zoom.driftClock = data->GetFloat(ZOOM_DRIFT_TIME);
  const Float focal = CallCalculateZoom(*this, data, zoom);
  op->SetParameter(DescID(CAMERA_FOCAL_LENGTH), GeData(focal));

  // Position: what the rotation aims from and the focus measures from (before the jolt).
  PositionInputs pos;
  ReadPositionParams(p, pos);
  if (!p.ok()) return 0.0;
  pos.timeOffset = timeOffset;
  pos.frame = frame;
  pos.target = GlobalPosition(input);
  pos.seed = static_cast<Float>(seed);
  pos.shakeSpeed = shakeSpeed;
  pos.shakeClock = data->GetFloat(SHAKE_TIME);
  const Vector position = CallCalculatePosition(*this, data, pos);

  // Rotation: the input camera's, or the aim at the target object.
  RotationInputs rot;
  rot.targetObject = LinkedObject(*data, TARGET_OBJECT, doc);
  ReadRotationParams(p, pos, rot);
  if (!p.ok()) return 0.0;
  rot.targetPosition = GlobalPosition(rot.targetObject);
  rot.cameraPosition = position;
  rot.timeOffset = timeOffset;
  rot.inputRotation = MatrixToHPB(input->GetMg(), ROTATIONORDER::HPB);
  rot.seed = static_cast<Float>(seed);
  rot.shakeSpeed = shakeSpeed;
  rot.shakeClock = data->GetFloat(SHAKE_TIME);
  rot.frame = frame;
  const Vector rotation = CallCalculateRotation(*this, data, rot);

  // Focus: the focus distance reaches the camera at once.
  GeData inputFocus;
  if (!input->GetParameter(DescID(CAMERA_FOCUS_DISTANCE), inputFocus)) return 0.0;
  FocusInputs focus;
  focus.focusObject = LinkedObject(*data, FOCUS_OBJECT, doc);
  ReadFocusParams(p, focus);
  if (!p.ok()) return 0.0;
  focus.targetDistance = inputFocus.GetFloat();
  focus.focusPosition = GlobalPosition(focus.focusObject);
  focus.cameraPosition = position;
  focus.timeOffset = timeOffset;
  focus.seed = seed;
  focus.driftSpeed = speeds.focus;
  focus.shakeSpeed = shakeSpeed;
  focus.frame = frame;
  const Float focusDistance = CallCalculateFocus(*this, data, focus);
  op->SetParameter(DescID(CAMERA_FOCUS_DISTANCE), GeData(focusDistance));

  // Jolts: offsets on top of the position and rotation.
  JoltInputs jolt;
  ReadJoltParams(p, pos, rot, jolt);
  const BaseTime joltInterval = p.Time(JOLT_INTERVAL);
  if (!p.ok()) return 0.0;
  jolt.seed = static_cast<Float>(seed);
  jolt.interval = static_cast<Float>(joltInterval.GetFrame(static_cast<Float>(doc->GetFps())));
  jolt.joltCounter = hostsdk::FloatToInt32(data->GetFloat(JOLT_TIME));
  jolt.timeOffset = timeOffset;
  jolt.shakeSpeed = shakeSpeed;
  jolt.frame = hostsdk::FloatToInt32(frame);
  CallCalculateJoltValues(*this, data, jolt);

  // Write the camera: position and rotation with the jolt, the rotation in its nearest form to zero.
  op->SetMg(CameraMatrix(position + data->GetVector(JOLT_POS_OFFSET), rotation + data->GetVector(JOLT_ROT_OFFSET)));
  return 0.0;
}
