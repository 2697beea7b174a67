// The per-frame step: one simulation step of the camera.
//
// A step has no time length of its own: whatever time passed since the last step, the noise
// clocks advance by one clock step and every spring advances once. The order is fixed: guards,
// trigger list, clocks, zoom, position, rotation, focus, jolts, and last the camera's matrix.
// The calculators read no parameter themselves; the step reads each one from the container
// (in that order, ending at the first read that fails) and hands the values in.
#include "CameraLoader.h"
#include "tag/EngineConstants.h"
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
  const String text = p.Text(JOLT_CUSTOM_TRIGGER).ToLower();
  if (!p.ok()) return 0.0;
  const Bool placeholder = text == String(engine::kTriggerPlaceholder).ToLower();
  if (joltTriggers.IsEmpty() && !placeholder) {
    CollectTriggers(data);
  } else if (placeholder) {
    joltTriggers.Reset();
  }

  // Clock noise: the speed of every noise clock wanders with a noise of its own.
  const Float timeOffset = p.Real(TIME_OFFSET);
  const Int32 seed = p.Int(SEED);
  if (!p.ok()) return 0.0;
  const Vector clockPoint(static_cast<Float>(hostsdk::WrapAdd(seed, engine::kClockNoisePoint[0])),
                          static_cast<Float>(hostsdk::WrapAdd(seed, engine::kClockNoisePoint[1])),
                          static_cast<Float>(hostsdk::WrapAdd(seed, engine::kClockNoisePoint[2])));
  const Float noise = SNoise(clockPoint, engine::kClockNoiseTime * frame);
  AutoAlloc<SplineData> curve;
  if (!engine::BuildEasingCurve(curve, engine::kClockEasingCurve)) return 0.0;
  const Float eased = RangeMapper(noise, -1.0, 1.0, -1.0, 1.0, curve, false, false, false);

  // Clocks advance by the step drawn last time, so the first step after a reset leaves them at 0.
  const Float step = data->GetFloat(CLOCK_STEP);
  data->SetFloat(SHAKE_TIME, data->GetFloat(SHAKE_TIME) + step);
  const Float focusSpeed = p.Real(FOCUS_SPEED);
  if (!p.ok()) return 0.0;
  data->SetFloat(FOCUS_DRIFT_TIME, data->GetFloat(FOCUS_DRIFT_TIME) + step * focusSpeed);
  const Float zoomSpeed = p.Real(ZOOM_SPEED);
  if (!p.ok()) return 0.0;
  data->SetFloat(ZOOM_DRIFT_TIME, data->GetFloat(ZOOM_DRIFT_TIME) + step * zoomSpeed);
  data->SetFloat(JOLT_TIME, data->GetFloat(JOLT_TIME) + step);
  const Float speedVariation = p.Real(SPEED_VARIATION);
  const Float shakeSpeed = p.Real(SHAKE_SPEED);
  if (!p.ok()) return 0.0;
  // The replay after a jump computes the same expression, so replayed and played clocks agree bit for bit.
  data->SetFloat(CLOCK_STEP, shakeSpeed * (eased * speedVariation) + shakeSpeed);

  // Zoom first: the focal length reaches the camera at once.
  GeData inputFocal;
  if (!input->GetParameter(DescID(CAMERA_FOCAL_LENGTH), inputFocal)) return 0.0;
  const Bool zoomOn = p.Flag(ENABLE_ZOOM);
  const Float zoomSlow = p.Real(ZOOM_DRIFT_SLOW);
  const Float zoomMedium = p.Real(ZOOM_DRIFT_MEDIUM);
  const Float zoomFast = p.Real(ZOOM_DRIFT_FAST);
  const Float zoomDriftSmooth = p.Real(ZOOM_DRIFT_SMOOTH);
  const Float zoomSmooth = p.Real(ZOOM_SMOOTH);
  const Float zoomOvershoot = p.Real(OVERSHOOT_ZOOM);
  const Float zoomOvershootFade = p.Real(OVERSHOOT_ZOOM_FADE);
  if (!p.ok()) return 0.0;
  const Float focal = CalculateZoom(data, timeOffset, static_cast<Float>(seed), zoomOn, zoomSpeed, zoomSlow, zoomMedium,
                                    zoomFast, shakeSpeed, zoomDriftSmooth, zoomSmooth, zoomOvershoot, zoomOvershootFade,
                                    inputFocal.GetFloat(), frame, data->GetFloat(ZOOM_DRIFT_TIME));
  op->SetParameter(DescID(CAMERA_FOCAL_LENGTH), GeData(focal));

  // Position: what the rotation aims from and the focus measures from (before the jolt).
  const Float scale = 0.15 * p.Real(OVERALL_SCALE);
  const Float posSmooth = p.Real(INITIAL_POS_SMOOTH);
  const Float posSlow = p.Real(POSITION_SLOW);
  const Float posMedium = p.Real(POSITION_MEDIUM);
  const Float posFast = p.Real(POSITION_FAST);
  const Float posOvershoot = p.Real(INITIAL_POS_OVERSHOOT);
  const Float posOvershootFade = p.Real(POS_OVERSHOOT_FADE);
  const Float shakeSmooth = p.Real(SHAKE_SMOOTH);
  const Bool posX = p.Flag(ENABLE_POS_X);
  const Bool posY = p.Flag(ENABLE_POS_Y);
  const Bool posZ = p.Flag(ENABLE_POS_Z);
  const Float posIntensity = p.Real(POSITION_INTENSITY);
  const Float ratioX = p.Real(RATIO_X);
  const Float ratioY = p.Real(RATIO_Y);
  const Float ratioZ = p.Real(RATIO_Z);
  if (!p.ok()) return 0.0;
  Vector position =
      CalculatePosition(posSmooth, timeOffset, data, 2.0 * posSlow, posMedium, posFast, frame, GlobalPosition(input),
                        posOvershoot, posOvershootFade, shakeSmooth, static_cast<Float>(seed), posX, posY, posZ,
                        posIntensity, scale, ratioX, ratioY, ratioZ, shakeSpeed, data->GetFloat(SHAKE_TIME), 1.0);

  // Rotation: the input camera's, or the aim at the target object.
  BaseObject* target = LinkedObject(*data, TARGET_OBJECT, doc);
  const Bool lookAt = p.Flag(ENABLE_TARGET);
  const Float targetSmooth = p.Real(TARGET_SMOOTH);
  const Float targetOvershoot = p.Real(OVERSHOOT_TARGET);
  const Float targetOvershootFade = p.Real(OVERSHOOT_TARGET_FADE);
  const Float rotSmooth = p.Real(INITIAL_ROT_SMOOTH);
  const Float rotOvershoot = p.Real(INITIAL_ROT_OVERSHOOT);
  const Float rotOvershootFade = p.Real(ROT_OVERSHOOT_FADE);
  const Bool rotH = p.Flag(ENABLE_ROT_H);
  const Bool rotP = p.Flag(ENABLE_ROT_P);
  const Bool rotB = p.Flag(ENABLE_ROT_B);
  const Float rotIntensity = p.Real(ROTATION_INTENSITY);
  const Float ratioH = p.Real(RATIO_H);
  const Float ratioP = p.Real(RATIO_P);
  const Float ratioB = p.Real(RATIO_B);
  const Float rotSlow = p.Real(ROTATION_SLOW);
  const Float rotMedium = p.Real(ROTATION_MEDIUM);
  const Float rotFast = p.Real(ROTATION_FAST);
  if (!p.ok()) return 0.0;
  Vector rotation = CalculateRotation(
      data, target, lookAt, GlobalPosition(target), position, targetSmooth, timeOffset, targetOvershoot,
      targetOvershootFade, MatrixToHPB(input->GetMg(), ROTATIONORDER::HPB), rotSmooth, rotOvershoot, rotOvershootFade,
      static_cast<Float>(seed), rotH, rotP, rotB, rotIntensity, ratioH, ratioP, ratioB, shakeSpeed,
      data->GetFloat(SHAKE_TIME), shakeSmooth, rotSlow, rotMedium, rotFast, frame, 1.0);

  // Focus: the focus distance reaches the camera at once.
  GeData inputFocus;
  if (!input->GetParameter(DescID(CAMERA_FOCUS_DISTANCE), inputFocus)) return 0.0;
  BaseObject* focusObject = LinkedObject(*data, FOCUS_OBJECT, doc);
  const Float focusSmooth = p.Real(FOCUS_SMOOTHING);
  const Float focusOvershoot = p.Real(OVERSHOOT_FOCUS);
  const Float focusOvershootFade = p.Real(OVERSHOOT_FOCUS_FADE);
  const Float focusDriftSmooth = p.Real(FOCUS_DRIFT_SMOOTH);
  const Bool focusOn = p.Flag(ENABLE_FOCUS);
  const Float focusSlow = p.Real(FOCUS_DRIFT_SLOW);
  const Float focusMedium = p.Real(FOCUS_DRIFT_MEDIUM);
  const Float focusFast = p.Real(FOCUS_DRIFT_FAST);
  if (!p.ok()) return 0.0;
  const Float focus =
      CalculateFocus(data, inputFocus.GetFloat(), focusObject, focusSmooth, focusOvershoot, focusOvershootFade,
                     GlobalPosition(focusObject), position, focusDriftSmooth, focusOn, timeOffset, focusSlow,
                     focusMedium, focusFast, seed, focusSpeed, shakeSpeed, frame);
  op->SetParameter(DescID(CAMERA_FOCUS_DISTANCE), GeData(focus));

  // Jolts: offsets on top of the position and rotation.
  const Float joltPos = p.Real(JOLT_POS_INTENSITY);
  const Float joltRot = p.Real(JOLT_ROT_INTENSITY);
  const Float joltSmooth = p.Real(JOLT_SMOOTH);
  const Bool joltOn = p.Flag(ENABLE_JOLT);
  const Float joltFalloff = p.Real(JOLT_FALLOFF);
  const BaseTime joltInterval = p.Time(JOLT_INTERVAL);
  if (!p.ok()) return 0.0;
  const Float interval = static_cast<Float>(joltInterval.GetFrame(static_cast<Float>(doc->GetFps())));
  CalculateJoltValues(data, 1.25, static_cast<Float>(seed), interval, hostsdk::FloatToInt32(data->GetFloat(JOLT_TIME)),
                      timeOffset, joltPos, joltRot, joltSmooth, joltOn, scale, posIntensity, shakeSpeed, ratioX, ratioY,
                      ratioZ, ratioH, ratioP, ratioB, rotIntensity, 0.1 * joltFalloff, hostsdk::FloatToInt32(frame),
                      true);

  // Write the camera: position and rotation with the jolt, the rotation in its nearest form to zero.
  position += data->GetVector(JOLT_POS_OFFSET);
  rotation += data->GetVector(JOLT_ROT_OFFSET);
  rotation = GetOptimalAngle(Vector(), rotation, ROTATIONORDER::HPB);
  Matrix m = HPBToMatrix(rotation, ROTATIONORDER::HPB);
  m.off = position;
  op->SetMg(m);
  return 0.0;
}
