// The Quick Bake worker: the per-frame step run over the document's frame range on a copy of
// the tag's container, with the results keyed instead of written to the camera.
//
// The document is never evaluated and its time never moves, so every animated input is read
// from its curve at the frame: a Float by the curve's value (or, keyed with data keys, by the
// data of the last key at or before the frame, as the host applies it), a toggle, the jolt
// interval and the trigger text by a key exactly at the frame, a link by the last key at or
// before the frame. A curve without keys animates nothing, as in the host's own evaluation. The
// cost of a frame therefore does not depend on the scene.
//
// An object is placed by its own curves and by those of every ancestor, however deep, as the
// host's animation pass places it. What moves an ancestor otherwise (an expression tag on it)
// cannot be read from curves: the bake button refuses such a rig before it changes anything.
//
// The jolt trigger list is the worker's own, started from the tag's and kept by the live step's
// rule (rebuilt from the text in effect while it is empty, emptied by the placeholder), so the
// bake fires where a play fires; the tag's own list is left as it was.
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

// One object of a chain from an object up to its topmost ancestor: its own position, rotation
// and scale, and the curves that animate each component (null: not animated).
struct PoseLevel {
  Vector value[3];      // position, rotation (HPB), scale
  CCurve* curve[3][3];  // [which][component]
  Bool animated = false;
  Bool turns = false;  // its rotation or scale is animated
  Matrix local;        // the local matrix of its own values
};
constexpr Int32 kPoseParams[3] = {OBJECT_REL_POSITION, OBJECT_REL_ROTATION, OBJECT_REL_SCALE};

// An object's global matrix at a time, as the host's animation pass would leave it: at every
// level of the chain up to the topmost ancestor, the level's own curves over the values it
// holds. Built the way the host builds it (each parent's global matrix times the local matrix
// of position, HPB rotation and scale), so an object whose chain has no curves gives exactly
// the matrix it has, and the levels above the topmost animated one are taken as they stand.
class Pose {
 public:
  // False when the chain cannot be held (memory).
  Bool Take(BaseObject* op) {
    levels_.Reset();
    mg_ = op->GetMg();
    Int32 top = -1;
    for (BaseObject* p = op; p != nullptr; p = p->GetUp()) {
      PoseLevel level;
      CurveIndex curves;
      curves.AddAll(p);
      for (Int32 w = 0; w < 3; ++w) {
        GeData v;
        level.value[w] = p->GetParameter(DescID(kPoseParams[w]), v) ? v.GetVector() : Vector(w == 2 ? 1.0 : 0.0);
        for (Int32 k = 0; k < 3; ++k) {
          level.curve[w][k] = curves.Find(kPoseParams[w], VECTOR_X + k);
          level.animated = level.animated || level.curve[w][k] != nullptr;
          level.turns = level.turns || (w > 0 && level.curve[w][k] != nullptr);
        }
      }
      level.local = LocalMatrix(level.value);
      if (!levels_.Append(level)) return false;
      if (level.animated) {
        top = static_cast<Int32>(levels_.GetCount()) - 1;
        BaseObject* above = p->GetUp();
        hasFixed_ = above != nullptr;
        if (hasFixed_) fixedMg_ = above->GetMg();
      }
    }
    top_ = top;
    return true;
  }
  Matrix At(const BaseTime& t) const {
    if (top_ < 0) return mg_;
    Matrix m;
    for (Int32 i = top_; i >= 0; --i) {
      const Matrix local = Local(levels_[i], t);
      m = i == top_ ? (hasFixed_ ? fixedMg_ * local : local) : m * local;
    }
    return m;
  }

 private:
  // Position, HPB rotation and scale as the host makes the local matrix of them.
  static Matrix LocalMatrix(const Vector (&v)[3]) {
    Matrix local = HPBToMatrix(v[1], ROTATIONORDER::HPB);
    local.off = v[0];
    local.sqmat_v1 = local.sqmat_v1 * v[2].x;
    local.sqmat_v2 = local.sqmat_v2 * v[2].y;
    local.sqmat_v3 = local.sqmat_v3 * v[2].z;
    return local;
  }
  // A level's local matrix at t: only what its curves animate is made anew, so a level that
  // only travels costs its curve reads.
  static Matrix Local(const PoseLevel& level, const BaseTime& t) {
    Vector v[3] = {level.value[0], level.value[1], level.value[2]};
    for (Int32 w = 0; w < 3; ++w) {
      for (Int32 k = 0; k < 3; ++k) {
        if (level.curve[w][k] != nullptr) Component(v[w], k) = level.curve[w][k]->GetValue(t);
      }
    }
    if (level.turns) return LocalMatrix(v);
    Matrix local = level.local;
    local.off = v[0];
    return local;
  }
  maxon::BaseArray<PoseLevel> levels_;  // the object first, then each parent
  Matrix mg_;                           // the object's global matrix as found
  Matrix fixedMg_;                      // the global matrix above the topmost animated level
  Bool hasFixed_ = false;
  Int32 top_ = -1;  // the topmost animated level, -1 for none
};

// An object the worker follows along the frames: its curves (the input camera's lens curves
// among them) and the pose its chain animates. Following another object replaces both.
class Followed {
 public:
  Bool Follow(BaseObject* op) {
    curves_.Reset();
    curves_.AddAll(op);
    return pose_.Take(op);
  }
  Matrix At(const BaseTime& t) const { return pose_.At(t); }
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
        if (!animated_.Append(Animated{s, c, IsDataCurve(c)})) return false;
      }
    }
    return true;
  }
  void Sample(const BaseTime& t) {
    for (const Animated& a : animated_) {
      const StartRead kind = kSlots[a.slot].start;
      if (a.data && (kind == StartRead::FLOAT || kind == StartRead::PARAM_FLOAT)) {
        // Data keys jump: the last key at or before the frame, the first before all keys.
        CKey* key = a.curve->FindKey(t, nullptr, FINDANIM::LEFT);
        value_[a.slot] = KeyData(key != nullptr ? key : a.curve->GetKey(0)).GetFloat();
      } else if (kind == StartRead::FLOAT || kind == StartRead::PARAM_FLOAT) {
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
  // A curve any of whose keys carries data: the host applies the key's data, not the curve.
  static Bool IsDataCurve(CCurve* c) {
    for (Int32 i = 0; i < c->GetKeyCount(); ++i) {
      if (!c->GetKey(i)->GetGeData().IsNone()) return true;
    }
    return false;
  }
  struct Animated {
    Int32 slot;
    CCurve* curve;
    Bool data;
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

// The trigger list as the live step keeps it for the text in effect: the placeholder empties it,
// an empty list is built from the text, and a list that holds frames stays as it is.
void FollowTriggerText(const String& text, TriggerList& list) {
  if (IsTriggerPlaceholder(text)) {
    list.Reset();
  } else if (list.IsEmpty()) {
    BuildTriggerList(text, list);
  }
}

// Puts a list of the worker's own, started as a copy of the tag's, where the jolt calculator
// reads the tag's, and gives the tag's list back on every exit.
class OwnTriggers {
 public:
  explicit OwnTriggers(TriggerList& tags) : tags_(tags) {}
  OwnTriggers(const OwnTriggers&) = delete;
  OwnTriggers& operator=(const OwnTriggers&) = delete;
  ~OwnTriggers() {
    if (lent_) tags_.Swap(own_);
  }
  // False when the copy cannot be made (memory); nothing is lent then.
  Bool Lend() {
    if (!own_.CopyFrom(tags_)) return false;
    tags_.Swap(own_);
    lent_ = true;
    return true;
  }

 private:
  TriggerList& tags_;
  TriggerList own_;
  Bool lent_ = false;
};

}  // namespace

BaseObject* MovedByExpression(BaseObject* op, Bool itself) {
  for (BaseObject* p = op == nullptr ? nullptr : itself ? op : op->GetUp(); p != nullptr; p = p->GetUp()) {
    // A tag with data of its own is a plug-in's, which the host may run as an expression.
    for (BaseTag* t = p->GetFirstTag(); t != nullptr; t = t->GetNext()) {
      if (t->GetNodeData() != nullptr) return p;
    }
  }
  return nullptr;
}

Bool VorbinCamClass::CalculateBakeFrames(BaseContainer data, BaseObject* camera, GeListNode* tagNode) {
  // Every exit of the worker leaves the status bar clear.
  const BakeStatusGuard status;
  if (camera == nullptr || tagNode == nullptr) return false;
  BaseDocument* doc = camera->GetDocument();
  if (doc == nullptr) return false;
  auto* tagList = static_cast<BaseList2D*>(tagNode);
  // An object is followed by its curves and its ancestors' curves; anything else moving an
  // ancestor would be baked wrong.
  const auto followable = [](BaseObject* op) { return MovedByExpression(op, true) == nullptr; };

  // Input camera: without one (or with the camera itself) there is nothing to follow, and no
  // track is made.
  BaseObject* input = LinkedObject(data, INPUT_CAMERA, doc);
  if (input == nullptr || input->GetType() != Ocamera || input == camera) return false;
  if (MovedByExpression(camera, false) != nullptr || !followable(input)) return false;

  CurveIndex tagCurves;
  tagCurves.AddAll(tagList);
  // The input camera as the document stands: its curves replace its own values frame by frame.
  Followed inputCamera;
  if (!inputCamera.Follow(input)) return false;

  // The eight baked tracks; always new ones, beside whatever the camera has.
  CCurve* baked[8] = {};
  if (!AddBakeTracks(camera, kWorkerTrackOrder, baked)) return false;

  // Jolt triggers: the worker's own list, kept from the text in effect frame by frame; nothing
  // is written back into the copy.
  GeData triggerRead;
  if (!data.GetParameter(DescID(JOLT_CUSTOM_TRIGGER), triggerRead)) return false;
  String triggerText = triggerRead.GetString();
  OwnTriggers triggers(joltTriggers);
  if (!triggers.Lend()) return false;

  const Int32 fps = doc->GetFps();
  TagValues values;
  if (!values.Start(data, tagCurves, fps) || !FollowsEveryRead(values)) return false;
  data.SetFloat(CLOCK_STEP, 0.0);

  BaseObject* target = LinkedObject(data, TARGET_OBJECT, doc);
  Followed targetFollowed;
  Vector targetPosition;
  if (target != nullptr) {
    if (!followable(target) || !targetFollowed.Follow(target)) return false;
    targetPosition = target->GetMg().off;
  }
  BaseObject* focusObject = LinkedObject(data, FOCUS_OBJECT, doc);
  Followed focusFollowed;
  if (focusObject != nullptr && (!followable(focusObject) || !focusFollowed.Follow(focusObject))) return false;

  // The input's lens: its curves when it has them, else its own values.
  CCurve* inputFocalCurve = inputCamera.Curves().Find(CAMERA_FOCAL_LENGTH);
  CCurve* inputFocusCurve = inputCamera.Curves().Find(CAMERA_FOCUS_DISTANCE);
  GeData focusRead;
  if (!input->GetParameter(DescID(CAMERA_FOCUS_DISTANCE), focusRead)) return false;
  Float inputFocus = focusRead.GetFloat();
  if (doc->GetData(DOCUMENTSETTINGS::GENERAL) == BaseContainer()) return false;

  // The keys are the camera's local values, under its parent where the parent is at the frame.
  BaseObject* parent = camera->GetUp();
  Pose parentPose;
  if (parent != nullptr && !parentPose.Take(parent)) return false;
  Vector previousLocal;

  LinkKeys inputKeys(tagCurves.Find(INPUT_CAMERA));
  LinkKeys targetKeys(tagCurves.Find(TARGET_OBJECT));
  LinkKeys focusKeys(tagCurves.Find(FOCUS_OBJECT));
  CCurve* triggerCurve = tagCurves.Find(JOLT_CUSTOM_TRIGGER);

  const Float rate = static_cast<Float>(fps);
  const Int64 first = doc->GetMinTime().GetFrame(rate);
  // The last frame is read again before every frame; a 64-bit counter cannot pass it by overflow.
  for (Int64 f = first; f <= static_cast<Int64>(doc->GetMaxTime().GetFrame(rate)); ++f) {
    const Int32 frame = static_cast<Int32>(f);
    const Float frameF = static_cast<Float>(frame);
    StatusSetBar(BakeProgress(f, doc->GetMaxTime().GetFrame(rate)));
    const BaseTime time(frame, fps);

    // Links: input camera, target object, focus object, each at its key in effect. A new input
    // camera brings its lens curves along, as the live step reads whichever camera is linked.
    if (CKey* key = inputKeys.At(frame, fps)) {
      BaseObject* linked = AsSceneObject(KeyData(key).GetLink(doc));
      if (linked != nullptr && linked->GetType() == Ocamera && linked != input && linked != camera) {
        input = linked;
        if (!followable(input) || !inputCamera.Follow(input)) return false;
        inputFocalCurve = inputCamera.Curves().Find(CAMERA_FOCAL_LENGTH);
        inputFocusCurve = inputCamera.Curves().Find(CAMERA_FOCUS_DISTANCE);
        GeData v;
        if (!input->GetParameter(DescID(CAMERA_FOCUS_DISTANCE), v)) return false;
        inputFocus = v.GetFloat();
      }
    }
    if (CKey* key = targetKeys.At(frame, fps)) {
      const Bool early = KeyFrame(key, fps) > frame;
      BaseObject* linked = AsSceneObject(KeyData(key).GetLink(doc));
      if (!(early && target == nullptr) && linked != nullptr && linked != target) {
        target = linked;
        if (!followable(target) || !targetFollowed.Follow(target)) return false;
        targetPosition = target->GetMg().off;
      }
    }
    if (CKey* key = focusKeys.At(frame, fps)) {
      BaseObject* linked = AsSceneObject(KeyData(key).GetLink(doc));
      if (linked == nullptr) {
        focusObject = nullptr;
      } else if (linked != focusObject) {
        focusObject = linked;
        if (!followable(focusObject) || !focusFollowed.Follow(focusObject)) return false;
      }
    }

    values.Sample(time);
    const Float seed = values.Real(SEED);
    const Float timeOffset = values.Real(TIME_OFFSET);
    if (triggerCurve != nullptr) {
      if (CKey* key = triggerCurve->FindKey(time, nullptr, FINDANIM::EXACT)) triggerText = KeyData(key).GetString();
    }
    FollowTriggerText(triggerText, joltTriggers);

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

    // Rotation, aimed at the target when the look-at is on.
    if (target != nullptr) targetPosition = targetFollowed.At(time).off;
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
    if (parent != nullptr) {
      const Matrix local = ~parentPose.At(time) * CameraMatrix(keyPosition, keyRotation);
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
