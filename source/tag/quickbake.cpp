// The Quick Bake worker: the per-frame step run over the document's frame range on a copy of
// the tag's container, with the results keyed instead of written to the camera.
//
// The document is never evaluated and its time never moves, so every animated input is read
// from its curve at the frame: a Float by the curve's value, a toggle, the jolt interval and the
// trigger text by a key exactly at the frame, a link by the last key at or before the frame. A
// curve without keys animates nothing, as in the host's own evaluation (the backup leaves such
// curves behind). The cost of a frame therefore does not depend on the scene.
//
// Objects under a parent are placed with the parent's global matrix as the bake found it: the
// worker follows an object's own curves, not its parent's.
#include <algorithm>

#include "hostsdk/checked.h"
#include "tag/Bakes.h"
#include "tag/CalculatorInputs.h"
#include "tag/EngineConstants.h"
#include "tag/ParamInputs.h"
#include "tag/SceneLinks.h"
#include "tag/StateIds.h"
#include "tag/VorbinCam.h"

namespace {

// Curves of one node's animated parameters by (first level, second level); a one-level track
// is found under second level 0. Of two tracks of one parameter the later one wins, as the
// later track wins the host's animation pass.
class CurveIndex {
 public:
  void Reset() { entries_.Reset(); }
  void Add(CTrack* track) {
    if (track == nullptr) return;
    // A track without a curve or keys animates nothing; reading never creates a curve.
    CCurve* curve = track->GetCurve(CCURVE::CURVE, false);
    if (curve == nullptr || curve->GetKeyCount() == 0) return;
    const DescID id = track->GetDescriptionID();
    // A failed append leaves the parameter unanimated; no entry points past the list.
    entries_.Append(Entry{id[0].id, id.GetDepth() > 1 ? id[1].id : 0, curve});
  }
  void AddAll(BaseList2D* node) {
    for (CTrack* t = node->GetFirstCTrack(); t != nullptr; t = t->GetNext()) Add(t);
  }
  // The position tracks (and the rotation tracks) of an object, found by their IDs.
  void AddPose(BaseList2D* node, Bool rotation) {
    for (Int32 param : {OBJECT_REL_POSITION, OBJECT_REL_ROTATION}) {
      if (param == OBJECT_REL_ROTATION && !rotation) break;
      for (Int32 c = VECTOR_X; c <= VECTOR_Z; ++c)
        Add(node->FindCTrack(DescID(DescLevel(param, 0, 0), DescLevel(c, 0, 0))));
    }
  }
  CCurve* Find(Int32 param, Int32 component = 0) const {
    for (maxon::Int i = entries_.GetCount() - 1; i >= 0; --i) {
      if (entries_[i].param == param && entries_[i].component == component) return entries_[i].curve;
    }
    return nullptr;
  }

 private:
  struct Entry {
    Int32 param;
    Int32 component;
    CCurve* curve;
  };
  maxon::BaseArray<Entry> entries_;
};

Float& Component(Vector& v, Int32 k) { return k == 0 ? v.x : (k == 1 ? v.y : v.z); }

// An object's global matrix at a time: its own position and rotation curves over the values it
// holds, under its parent's global matrix as found. Built the way the host builds it, so an
// object without curves gives exactly the matrix it has.
class Pose {
 public:
  void Take(BaseObject* op) {
    mg_ = op->GetMg();
    GeData v;
    position_ = op->GetParameter(DescID(OBJECT_REL_POSITION), v) ? v.GetVector() : mg_.off;
    rotation_ = op->GetParameter(DescID(OBJECT_REL_ROTATION), v) ? v.GetVector() : MatrixToHPB(mg_, ROTATIONORDER::HPB);
    scale_ = op->GetParameter(DescID(OBJECT_REL_SCALE), v) ? v.GetVector() : Vector(1.0);
    BaseObject* parent = op->GetUp();
    hasParent_ = parent != nullptr;
    if (hasParent_) parentMg_ = parent->GetMg();
  }
  Matrix At(const CurveIndex& index, const BaseTime& t) const {
    Vector p = position_;
    Vector r = rotation_;
    Bool animated = false;
    for (Int32 k = 0; k < 3; ++k) {
      if (CCurve* c = index.Find(OBJECT_REL_POSITION, VECTOR_X + k)) {
        Component(p, k) = c->GetValue(t);
        animated = true;
      }
      if (CCurve* c = index.Find(OBJECT_REL_ROTATION, VECTOR_X + k)) {
        Component(r, k) = c->GetValue(t);
        animated = true;
      }
    }
    if (!animated) return mg_;
    Matrix local = HPBToMatrix(r, ROTATIONORDER::HPB);
    local.off = p;
    local.sqmat_v1 = local.sqmat_v1 * scale_.x;
    local.sqmat_v2 = local.sqmat_v2 * scale_.y;
    local.sqmat_v3 = local.sqmat_v3 * scale_.z;
    return hasParent_ ? parentMg_ * local : local;
  }

 private:
  Matrix mg_;
  Vector position_, rotation_, scale_;
  Matrix parentMg_;
  Bool hasParent_ = false;
};

// An object the worker follows along the frames: its curves and the pose they animate. Following
// another object replaces both.
class Followed {
 public:
  // Every curve of the object (the input camera's lens curves with them).
  void FollowAll(BaseObject* op) {
    curves_.Reset();
    curves_.AddAll(op);
    pose_.Take(op);
  }
  // Its position curves (and its rotation curves) only.
  void FollowPose(BaseObject* op, Bool rotation) {
    curves_.Reset();
    curves_.AddPose(op, rotation);
    pose_.Take(op);
  }
  Matrix At(const BaseTime& t) const { return pose_.At(curves_, t); }
  const CurveIndex& Curves() const { return curves_; }

 private:
  CurveIndex curves_;
  Pose pose_;
};

// A key's value as the host's animation pass gives it: its data, or its Float value.
GeData KeyData(const CKey* key) {
  GeData d = key->GetGeData();
  return d.IsNone() ? GeData(key->GetValue()) : d;
}

Int32 KeyFrame(const CKey* key, Int32 fps) { return key->GetTime().GetFrame(static_cast<Float>(fps)); }

// Steps a link parameter's keys along the frames: the key in effect is the last one at or
// before the frame (or the first key while none is).
class LinkKeys {
 public:
  explicit LinkKeys(CCurve* curve) : curve_(curve) {}
  // Null when the link is not animated.
  CKey* At(Int32 frame, Int32 fps) {
    if (curve_ == nullptr) return nullptr;
    const Int32 count = curve_->GetKeyCount();
    if (cursor_ >= count) return nullptr;
    while (cursor_ + 1 < count && KeyFrame(curve_->GetKey(cursor_ + 1), fps) <= frame) ++cursor_;
    return curve_->GetKey(cursor_);
  }

 private:
  CCurve* curve_;
  Int32 cursor_ = 0;
};

// The tag parameters the calculators receive, with how their starting value is read.
enum class StartRead { FLOAT, PARAM_FLOAT, PARAM_BOOL, INT_BOOL, PARAM_FRAMES };
struct SlotSpec {
  Int32 id;
  StartRead start;
};
constexpr SlotSpec kSlots[] = {
    {SEED, StartRead::FLOAT},
    {SHAKE_SPEED, StartRead::FLOAT},
    {SPEED_VARIATION, StartRead::FLOAT},
    {FOCUS_SPEED, StartRead::FLOAT},
    {ZOOM_SPEED, StartRead::FLOAT},
    {TIME_OFFSET, StartRead::PARAM_FLOAT},
    {INITIAL_POS_SMOOTH, StartRead::FLOAT},
    {POSITION_SLOW, StartRead::FLOAT},
    {POSITION_MEDIUM, StartRead::FLOAT},
    {POSITION_FAST, StartRead::FLOAT},
    {INITIAL_POS_OVERSHOOT, StartRead::FLOAT},
    {POS_OVERSHOOT_FADE, StartRead::FLOAT},
    {SHAKE_SMOOTH, StartRead::FLOAT},
    {POSITION_INTENSITY, StartRead::FLOAT},
    {RATIO_X, StartRead::FLOAT},
    {RATIO_Y, StartRead::FLOAT},
    {RATIO_Z, StartRead::FLOAT},
    {ENABLE_POS_X, StartRead::PARAM_BOOL},
    {ENABLE_POS_Y, StartRead::PARAM_BOOL},
    {ENABLE_POS_Z, StartRead::PARAM_BOOL},
    {OVERALL_SCALE, StartRead::FLOAT},
    {ZOOM_DRIFT_SLOW, StartRead::FLOAT},
    {ZOOM_DRIFT_MEDIUM, StartRead::FLOAT},
    {ZOOM_DRIFT_FAST, StartRead::FLOAT},
    {ZOOM_DRIFT_SMOOTH, StartRead::FLOAT},
    {ZOOM_SMOOTH, StartRead::FLOAT},
    {OVERSHOOT_ZOOM, StartRead::FLOAT},
    {OVERSHOOT_ZOOM_FADE, StartRead::FLOAT},
    {ENABLE_ZOOM, StartRead::PARAM_BOOL},
    {TARGET_SMOOTH, StartRead::FLOAT},
    {OVERSHOOT_TARGET, StartRead::FLOAT},
    {OVERSHOOT_TARGET_FADE, StartRead::FLOAT},
    {INITIAL_ROT_SMOOTH, StartRead::FLOAT},
    {INITIAL_ROT_OVERSHOOT, StartRead::FLOAT},
    {ROT_OVERSHOOT_FADE, StartRead::FLOAT},
    {ROTATION_INTENSITY, StartRead::FLOAT},
    {RATIO_H, StartRead::FLOAT},
    {RATIO_P, StartRead::FLOAT},
    {RATIO_B, StartRead::FLOAT},
    {ROTATION_SLOW, StartRead::FLOAT},
    {ROTATION_MEDIUM, StartRead::FLOAT},
    {ROTATION_FAST, StartRead::FLOAT},
    {ENABLE_TARGET, StartRead::PARAM_BOOL},
    {ENABLE_ROT_H, StartRead::INT_BOOL},
    {ENABLE_ROT_P, StartRead::INT_BOOL},
    {ENABLE_ROT_B, StartRead::INT_BOOL},
    {FOCUS_SMOOTHING, StartRead::FLOAT},
    {OVERSHOOT_FOCUS, StartRead::FLOAT},
    {OVERSHOOT_FOCUS_FADE, StartRead::FLOAT},
    {FOCUS_DRIFT_SMOOTH, StartRead::FLOAT},
    {FOCUS_DRIFT_SLOW, StartRead::FLOAT},
    {FOCUS_DRIFT_MEDIUM, StartRead::FLOAT},
    {FOCUS_DRIFT_FAST, StartRead::FLOAT},
    {ENABLE_FOCUS, StartRead::PARAM_BOOL},
    {JOLT_POS_INTENSITY, StartRead::FLOAT},
    {JOLT_ROT_INTENSITY, StartRead::FLOAT},
    {JOLT_SMOOTH, StartRead::FLOAT},
    {JOLT_FALLOFF, StartRead::FLOAT},
    {JOLT_INTERVAL, StartRead::PARAM_FRAMES},
    {ENABLE_JOLT, StartRead::PARAM_BOOL},
};
constexpr Int32 kSlotCount = static_cast<Int32>(sizeof(kSlots) / sizeof(kSlots[0]));

// The slots by parameter ID, looked up once per read of every frame: a direct table over the
// IDs' range, built at compile time.
constexpr Int32 SlotIdBound(Bool lowest) {
  Int32 bound = kSlots[0].id;
  for (const SlotSpec& spec : kSlots) bound = lowest ? std::min(bound, spec.id) : std::max(bound, spec.id);
  return bound;
}
constexpr Int32 kFirstSlotId = SlotIdBound(true);
constexpr Int32 kLastSlotId = SlotIdBound(false);
struct SlotIndex {
  Int32 slot[kLastSlotId - kFirstSlotId + 1];
};
constexpr SlotIndex MakeSlotIndex() {
  SlotIndex index{};
  for (Int32& s : index.slot) s = -1;
  for (Int32 s = 0; s < kSlotCount; ++s) index.slot[kSlots[s].id - kFirstSlotId] = s;
  return index;
}
constexpr SlotIndex kSlotIndex = MakeSlotIndex();

// A parameter's slot, or -1 for one the worker does not follow.
constexpr Int32 SlotOf(Int32 id) {
  return id < kFirstSlotId || id > kLastSlotId ? -1 : kSlotIndex.slot[id - kFirstSlotId];
}

// The parameters' values at the current frame: the starting values, replaced frame by frame by
// the animated ones. Floats follow their curve; toggles and the jolt interval change at keys.
class TagValues {
 public:
  // False when a value that must be read through GetParameter cannot be.
  Bool Start(const BaseContainer& data, const CurveIndex& index, Int32 fps) {
    fps_ = fps;
    for (Int32 s = 0; s < kSlotCount; ++s) {
      const SlotSpec& spec = kSlots[s];
      GeData v;
      switch (spec.start) {
        case StartRead::FLOAT:
          value_[s] = data.GetFloat(spec.id);
          break;
        case StartRead::INT_BOOL:
          value_[s] = data.GetInt32(spec.id) != 0 ? 1.0 : 0.0;
          break;
        case StartRead::PARAM_FLOAT:
        case StartRead::PARAM_BOOL:
        case StartRead::PARAM_FRAMES:
          if (!data.GetParameter(DescID(spec.id), v)) return false;
          value_[s] = Convert(spec.start, v);
          break;
      }
      if (CCurve* c = index.Find(spec.id, 0)) {
        if (!animated_.Append(Animated{s, c})) return false;
      }
    }
    return true;
  }
  void Sample(const BaseTime& t) {
    for (const Animated& a : animated_) {
      const StartRead kind = kSlots[a.slot].start;
      if (kind == StartRead::FLOAT || kind == StartRead::PARAM_FLOAT) {
        value_[a.slot] = a.curve->GetValue(t);
      } else if (CKey* key = a.curve->FindKey(t, nullptr, FINDANIM::EXACT)) {
        value_[a.slot] = Convert(kind, KeyData(key));
      }
    }
  }
  // A source for the shared parameter reads (ParamInputs.h): the value at the sampled frame. A
  // parameter without a slot is a read that fails.
  Float Real(Int32 id) {
    const Int32 s = SlotOf(id);
    if (s < 0) {
      ok_ = false;
      return 0.0;
    }
    return value_[s];
  }
  Bool Flag(Int32 id) { return Real(id) != 0.0; }
  Bool ok() const { return ok_; }

 private:
  Float Convert(StartRead kind, const GeData& v) const {
    switch (kind) {
      case StartRead::PARAM_BOOL:
      case StartRead::INT_BOOL:
        return v.GetBool() ? 1.0 : 0.0;
      case StartRead::PARAM_FRAMES:
        return static_cast<Float>(v.GetTime().GetFrame(static_cast<Float>(fps_)));
      default:
        return v.GetFloat();
    }
  }
  struct Animated {
    Int32 slot;
    CCurve* curve;
  };
  Float value_[kSlotCount] = {};
  maxon::BaseArray<Animated> animated_;
  Int32 fps_ = 0;
  Bool ok_ = true;
};

// Every parameter the shared reads take must have a slot, or the bake would key a zero for it:
// checked once, before the first frame.
Bool FollowsEveryRead(TagValues& values) {
  PositionInputs pos;
  ZoomInputs zoom;
  RotationInputs rot;
  FocusInputs focus;
  JoltInputs jolt;
  ReadPositionParams(values, pos);
  ReadZoomParams(values, zoom);
  ReadRotationParams(values, pos, rot);
  ReadFocusParams(values, focus);
  ReadJoltParams(values, pos, rot, jolt);
  return values.ok();
}

// The worker keys the tracks in kBakeTracks' own order.
constexpr Int32 kWorkerTrackOrder[8] = {0, 1, 2, 3, 4, 5, 6, 7};

// Rebuilds the trigger list from a trigger text; the placeholder holds no frame.
void TriggersFromText(const String& text, TriggerList& list) {
  if (IsTriggerPlaceholder(text)) {
    list.Reset();
    return;
  }
  BuildTriggerList(text, list);
}

}  // namespace

Bool VorbinCamClass::CalculateBakeFrames(BaseContainer data, BaseObject* camera, GeListNode* tagNode) {
  // Every exit of the worker leaves the status bar clear.
  const BakeStatusGuard status;
  if (camera == nullptr || tagNode == nullptr) return false;
  BaseDocument* doc = camera->GetDocument();
  if (doc == nullptr) return false;
  auto* tagList = static_cast<BaseList2D*>(tagNode);

  // Input camera: without one (or with the camera itself) there is nothing to follow, and no
  // track is made.
  BaseObject* input = LinkedObject(data, INPUT_CAMERA, doc);
  if (input == nullptr || input->GetType() != Ocamera || input == camera) return false;

  CurveIndex tagCurves;
  tagCurves.AddAll(tagList);
  // The input camera as the document stands: its curves replace its own values frame by frame.
  Followed inputCamera;
  inputCamera.FollowAll(input);

  // The eight baked tracks; always new ones, beside whatever the camera has.
  CCurve* baked[8] = {};
  if (!AddBakeTracks(camera, kWorkerTrackOrder, baked)) return false;

  // Jolt triggers from the text; nothing is written back into the copy.
  GeData triggerText;
  if (!data.GetParameter(DescID(JOLT_CUSTOM_TRIGGER), triggerText)) return false;
  TriggersFromText(triggerText.GetString(), joltTriggers);

  const Int32 fps = doc->GetFps();
  TagValues values;
  if (!values.Start(data, tagCurves, fps) || !FollowsEveryRead(values)) return false;
  data.SetFloat(CLOCK_STEP, 0.0);

  BaseObject* target = LinkedObject(data, TARGET_OBJECT, doc);
  Followed targetFollowed;
  Vector targetPosition;
  if (target != nullptr) {
    targetFollowed.FollowPose(target, false);
    targetPosition = target->GetMg().off;
  }
  BaseObject* focusObject = LinkedObject(data, FOCUS_OBJECT, doc);
  Followed focusFollowed;
  if (focusObject != nullptr) focusFollowed.FollowPose(focusObject, false);

  GeData focusRead;
  if (!input->GetParameter(DescID(CAMERA_FOCUS_DISTANCE), focusRead)) return false;
  Float inputFocus = focusRead.GetFloat();
  if (doc->GetData(DOCUMENTSETTINGS::GENERAL) == BaseContainer()) return false;

  // The keys are the camera's local values.
  BaseObject* parent = camera->GetUp();
  const Bool hasParent = parent != nullptr;
  const Matrix parentInverse = hasParent ? ~parent->GetMg() : Matrix();
  Vector previousLocal;

  LinkKeys inputKeys(tagCurves.Find(INPUT_CAMERA));
  LinkKeys targetKeys(tagCurves.Find(TARGET_OBJECT));
  LinkKeys focusKeys(tagCurves.Find(FOCUS_OBJECT));
  CCurve* triggerCurve = tagCurves.Find(JOLT_CUSTOM_TRIGGER);
  CCurve* inputFocalCurve = inputCamera.Curves().Find(CAMERA_FOCAL_LENGTH);
  CCurve* inputFocusCurve = inputCamera.Curves().Find(CAMERA_FOCUS_DISTANCE);

  const Float rate = static_cast<Float>(fps);
  const Int64 first = doc->GetMinTime().GetFrame(rate);
  // The last frame is read again before every frame; a 64-bit counter cannot pass it by overflow.
  for (Int64 f = first; f <= static_cast<Int64>(doc->GetMaxTime().GetFrame(rate)); ++f) {
    const Int32 frame = static_cast<Int32>(f);
    const Float frameF = static_cast<Float>(frame);
    StatusSetBar(BakeProgress(f, doc->GetMaxTime().GetFrame(rate)));
    const BaseTime time(frame, fps);

    // Links: input camera, target object, focus object, each at its key in effect.
    if (CKey* key = inputKeys.At(frame, fps)) {
      BaseObject* linked = AsSceneObject(KeyData(key).GetLink(doc));
      if (linked != nullptr && linked->GetType() == Ocamera && linked != input && linked != camera) {
        input = linked;
        inputCamera.FollowPose(input, true);
        inputFocalCurve = nullptr;
        inputFocusCurve = nullptr;
      }
    }
    if (CKey* key = targetKeys.At(frame, fps)) {
      const Bool early = KeyFrame(key, fps) > frame;
      BaseObject* linked = AsSceneObject(KeyData(key).GetLink(doc));
      if (!(early && target == nullptr) && linked != nullptr && linked != target) {
        target = linked;
        targetFollowed.FollowPose(target, false);
        targetPosition = target->GetMg().off;
      }
    }
    if (CKey* key = focusKeys.At(frame, fps)) {
      BaseObject* linked = AsSceneObject(KeyData(key).GetLink(doc));
      if (linked == nullptr) {
        focusObject = nullptr;
      } else if (linked != focusObject) {
        focusObject = linked;
        focusFollowed.FollowPose(focusObject, false);
      }
    }

    values.Sample(time);
    const Float seed = values.Real(SEED);
    const Float timeOffset = values.Real(TIME_OFFSET);

    // Clock noise: the eased speed noise of the frame sets the next clock step.
    const Vector clockPoint(static_cast<Float>(engine::kClockNoisePoint[0]) + seed,
                            static_cast<Float>(engine::kClockNoisePoint[1]) + seed,
                            static_cast<Float>(engine::kClockNoisePoint[2]) + seed);
    AutoAlloc<SplineData> curve;
    if (!engine::BuildEasingCurve(curve, engine::kClockEasingCurve)) return false;
    ClockSpeeds speeds;
    if (!AdvanceNoiseClocks(data, values, EasedClockNoise(*this, clockPoint, frameF, curve), speeds)) return false;
    const Float shakeSpeed = speeds.shake;

    // Position, without the jolt: what the rotation aims from and the focus measures from.
    const Matrix inputMg = inputCamera.At(time);
    PositionInputs pos;
    ReadPositionParams(values, pos);
    pos.timeOffset = timeOffset;
    pos.frame = frameF;
    pos.target = inputMg.off;
    pos.seed = seed;
    pos.shakeSpeed = shakeSpeed;
    pos.shakeClock = data.GetFloat(SHAKE_TIME);
    const Vector position = CallCalculatePosition(*this, &data, pos);

    // Zoom: the input's focal length from its curve, else from the camera at every frame.
    ZoomInputs zoom;
    if (inputFocalCurve != nullptr) {
      zoom.targetFocal = inputFocalCurve->GetValue(time);
    } else {
      GeData v;
      if (!input->GetParameter(DescID(CAMERA_FOCAL_LENGTH), v)) return false;
      zoom.targetFocal = v.GetFloat();
    }
    ReadZoomParams(values, zoom);
    zoom.timeOffset = timeOffset;
    zoom.seed = seed;
    zoom.driftSpeed = speeds.zoom;
    zoom.shakeSpeed = shakeSpeed;
    zoom.frame = frameF;
    zoom.driftClock = data.GetFloat(ZOOM_DRIFT_TIME);
    if (!AddFloatKey(baked[7], time, CallCalculateZoom(*this, &data, zoom))) return false;

    // Rotation, aimed at the target when the look-at is on; a keyed trigger text rebuilds the list.
    if (target != nullptr) targetPosition = targetFollowed.At(time).off;
    if (triggerCurve != nullptr) {
      if (CKey* key = triggerCurve->FindKey(time, nullptr, FINDANIM::EXACT))
        TriggersFromText(KeyData(key).GetString(), joltTriggers);
    }
    RotationInputs rot;
    ReadRotationParams(values, pos, rot);
    rot.targetObject = target;
    rot.targetPosition = targetPosition;
    rot.cameraPosition = position;
    rot.timeOffset = timeOffset;
    rot.inputRotation = MatrixToHPB(inputMg, ROTATIONORDER::HPB);
    rot.seed = seed;
    rot.shakeSpeed = shakeSpeed;
    rot.shakeClock = data.GetFloat(SHAKE_TIME);
    rot.frame = frameF;
    const Vector rotation = CallCalculateRotation(*this, &data, rot);

    // Focus, on the focus object when one is linked.
    if (inputFocusCurve != nullptr) inputFocus = inputFocusCurve->GetValue(time);
    FocusInputs focus;
    ReadFocusParams(values, focus);
    focus.targetDistance = inputFocus;
    focus.focusObject = focusObject;
    focus.focusPosition = focusObject != nullptr ? focusFollowed.At(time).off : Vector();
    focus.cameraPosition = position;
    focus.timeOffset = timeOffset;
    focus.seed = hostsdk::FloatToInt32(seed);
    focus.driftSpeed = speeds.focus;
    focus.shakeSpeed = shakeSpeed;
    focus.frame = frameF;
    if (!AddFloatKey(baked[6], time, CallCalculateFocus(*this, &data, focus))) return false;

    // Jolts. The shake clock stands for the jolt clock: both start at 0 and advance alike.
    JoltInputs jolt;
    ReadJoltParams(values, pos, rot, jolt);
    jolt.seed = seed;
    jolt.interval = values.Real(JOLT_INTERVAL);
    jolt.joltCounter = hostsdk::FloatToInt32(data.GetFloat(SHAKE_TIME));
    jolt.timeOffset = timeOffset;
    jolt.shakeSpeed = shakeSpeed;
    jolt.frame = frame;
    CallCalculateJoltValues(*this, &data, jolt);

    // Keys: position and rotation with the jolt. Without a parent the rotation is keyed as the
    // calculator keeps it, continuous and not re-wrapped; under a parent, relative to it.
    Vector keyPosition = position + data.GetVector(JOLT_POS_OFFSET);
    Vector keyRotation = rotation + data.GetVector(JOLT_ROT_OFFSET);
    if (hasParent) {
      const Matrix local = parentInverse * CameraMatrix(keyPosition, keyRotation);
      keyPosition = local.off;
      keyRotation = GetOptimalAngle(previousLocal, MatrixToHPB(local, ROTATIONORDER::HPB), ROTATIONORDER::HPB);
      previousLocal = keyRotation;
    }
    const Float keyed[6] = {keyPosition.x, keyPosition.y, keyPosition.z, keyRotation.x, keyRotation.y, keyRotation.z};
    for (Int32 i = 0; i < 6; ++i) {
      if (!AddFloatKey(baked[i], time, keyed[i])) return false;
    }
  }

  camera->Message(MSG_UPDATE);
  return true;
}
