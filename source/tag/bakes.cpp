// The bake buttons: the key backup, "Quick Bake", "Brute Force Bake" and "Un-Bake".
#include <algorithm>

#include "hostsdk/checked.h"
#include "tag/Bakes.h"
#include "tag/SceneLinks.h"
#include "tag/StateIds.h"
#include "tag/VorbinCam.h"

const BakeTrackSpec kBakeTracks[8] = {
    {OBJECT_REL_POSITION, VECTOR_X}, {OBJECT_REL_POSITION, VECTOR_Y}, {OBJECT_REL_POSITION, VECTOR_Z},
    {OBJECT_REL_ROTATION, VECTOR_X}, {OBJECT_REL_ROTATION, VECTOR_Y}, {OBJECT_REL_ROTATION, VECTOR_Z},
    {CAMERA_FOCUS_DISTANCE, 0},      {CAMERA_FOCAL_LENGTH, 0},
};

Bool IsBakedParameter(Int32 firstLevel) {
  return firstLevel == OBJECT_REL_POSITION || firstLevel == OBJECT_REL_ROTATION ||
         firstLevel == CAMERA_FOCUS_DISTANCE || firstLevel == CAMERA_FOCAL_LENGTH;
}

DescID BakeTrackId(Int32 param, Int32 component) {
  if (component == 0) return DescID(DescLevel(param, 0, 0));
  return DescID(DescLevel(param, 0, 0), DescLevel(component, 0, 0));
}

Int32 BakeProgress(Int64 frame, Int64 last) {
  if (last == 0) return 100;
  return hostsdk::FloatToInt32(static_cast<Float>(frame) / static_cast<Float>(last) * 100.0);
}

Bool AddBakeTracks(BaseObject* camera, const Int32 (&order)[8], CCurve* (&curves)[8]) {
  for (Int32 k : order) {
    CTrack* track = CTrack::Alloc(camera, BakeTrackId(kBakeTracks[k].param, kBakeTracks[k].component));
    if (track == nullptr) return false;
    camera->InsertTrackSorted(track);
    curves[k] = track->GetCurve(CCURVE::CURVE, true);
    if (curves[k] == nullptr) return false;
  }
  return true;
}

Bool AddFloatKey(CCurve* curve, const BaseTime& t, Float value) {
  CKey* key = curve->AddKey(t, nullptr, false, false);
  if (key == nullptr) return false;
  key->SetValue(curve, value);
  return true;
}

namespace {

constexpr Int32 kBruteForceTrackOrder[8] = {6, 7, 0, 1, 2, 3, 4, 5};  // 1010, 500, position, rotation

// The camera's tracks join the press's undo group, which holds the tag's step: one undo gives
// back the tracks and the tag together.
void RecordUndo(BaseDocument* doc, BaseObject* camera) { doc->AddUndo(UNDOTYPE::CHANGE, camera); }

// The exact keys of a curve: count, then time, value and step flag per key.
BaseContainer ExactKeys(CCurve* curve) {
  BaseContainer keys;
  const Int32 count = curve != nullptr ? curve->GetKeyCount() : 0;
  keys.SetInt32(SAVED_KEY_COUNT, count);
  for (Int32 i = 0; i < count; ++i) {
    const CKey* key = curve->GetKey(i);
    const Int32 at = SAVED_KEY_FIRST + 3 * i;
    keys.SetTime(at, key->GetTime());
    keys.SetFloat(at + 1, key->GetValue());
    keys.SetBool(at + 2, key->IsStep());
  }
  return keys;
}

// Moves the keys of the camera's position, rotation, focus-distance and focal-length tracks into
// SAVED_TRACKS and takes those tracks off the camera: emptied, they would animate nothing, Un-Bake
// removes them anyway, and beside the baked tracks they would give the camera two tracks of one
// parameter, which a saved scene cannot hold. False, with nothing changed, when the tag has no
// data or no input camera.
Bool BackUpKeys(BaseTag* tag, BaseObject* camera, BaseDocument* doc) {
  BaseContainer d = tag->GetData();
  if (d.GetCount() == 0 || d.GetLink(INPUT_CAMERA, doc) == nullptr) return false;
  const Float fps = static_cast<Float>(doc->GetFps());
  BaseContainer saved;
  Int32 n = 0;
  for (CTrack* track = camera->GetFirstCTrack(); track != nullptr;) {
    CTrack* next = track->GetNext();
    const DescID id = track->GetDescriptionID();
    if (!IsBakedParameter(id[0].id)) {
      track = next;
      continue;
    }
    BaseContainer sub;
    Int32 last = 0;
    CCurve* curve = track->GetCurve(CCURVE::CURVE, false);  // none: a track without keys
    const Int32 count = curve != nullptr ? curve->GetKeyCount() : 0;
    for (Int32 i = 0; i < count; ++i) {
      const Int32 f = curve->GetKey(i)->GetTime().GetFrame(fps);
      if (f > last) last = f;
      sub.SetFloat(f, curve->GetValue(BaseTime(f, doc->GetFps())));
      sub.SetBool(hostsdk::WrapAdd(f, SAVED_KEY_OFFSET), true);
    }
    sub.SetInt32(SAVED_TRACK_PARAM, id[0].id);
    sub.SetInt32(SAVED_TRACK_COMPONENT, id.GetDepth() > 1 ? id[1].id : 0);
    sub.SetInt32(SAVED_TRACK_LAST_FRAME, last);
    sub.SetContainer(SAVED_TRACK_KEYS, ExactKeys(curve));
    saved.SetContainer(n, sub);
    ++n;
    CTrack::Free(track);
    track = next;
  }
  d.SetContainer(SAVED_TRACKS, saved);
  tag->SetData(d, true);
  return true;
}

void SetBakedFlag(BaseTag* tag, Bool on) {
  BaseContainer d = tag->GetData();
  d.SetBool(BAKED, on);
  tag->SetData(d, true);
}

// Puts the saved keys of one backup entry on `curve`; false when a key cannot be added (the
// others are still put back).
Bool RestoreKeys(const BaseContainer& saved, CCurve* curve, Int32 fps) {
  Bool ok = true;
  if (const GeData* exact = saved.GetDataPointer(SAVED_TRACK_KEYS);
      exact != nullptr && exact->GetType() == DA_CONTAINER && exact->GetContainerPtr() != nullptr) {
    const BaseContainer& keys = *exact->GetContainerPtr();
    // A count larger than the entries present cannot be real; the entries bound the walk.
    const Int32 count = std::min(keys.GetInt32(SAVED_KEY_COUNT), keys.GetCount() / 3);
    for (Int32 i = 0; i < count; ++i) {
      const Int32 at = SAVED_KEY_FIRST + 3 * i;
      CKey* key = curve->AddKey(keys.GetTime(at), nullptr, false, false);
      if (key == nullptr) {
        ok = false;
        continue;
      }
      key->SetValue(curve, keys.GetFloat(at + 1));
      key->SetStep(keys.GetBool(at + 2));
    }
    return ok;
  }
  // An older backup: a present flag at f + SAVED_KEY_OFFSET for every key frame f from 0 to the
  // track's last frame. Only the entries there are walked, whatever the last frame says.
  const Int32 last = saved.GetInt32(SAVED_TRACK_LAST_FRAME);
  for (Int32 i = 0; i < saved.GetCount(); ++i) {
    Int32 id = 0;
    const GeData* flag = nullptr;
    if (!saved.GetIndex(i, &id, &flag) || flag == nullptr) continue;
    if (id < SAVED_KEY_OFFSET || !flag->GetBool()) continue;
    const Int32 f = id - SAVED_KEY_OFFSET;
    if (f > last) continue;
    CKey* key = curve->AddKey(BaseTime(f, fps), nullptr, false, false);
    if (key == nullptr) {
      ok = false;
      continue;
    }
    key->SetValue(curve, saved.GetFloat(f));
  }
  return ok;
}

// Takes every track of the four parameters off the camera (the baked ones, the ones made since)
// and recreates the saved ones from the tag's backup. False when a track, a curve or a key could
// not be made; the rest is put back all the same, and doing it again starts over.
Bool RestoreBackup(BaseTag* tag, BaseObject* camera, BaseDocument* doc) {
  for (CTrack* track = camera->GetFirstCTrack(); track != nullptr;) {
    CTrack* next = track->GetNext();
    if (IsBakedParameter(track->GetDescriptionID()[0].id)) CTrack::Free(track);
    track = next;
  }
  const BaseContainer saved = tag->GetData().GetContainer(SAVED_TRACKS);
  const Int32 fps = doc->GetFps();
  Bool ok = true;
  for (Int32 n = 0; n < saved.GetCount(); ++n) {
    const GeData* entry = saved.GetDataPointer(n);
    if (entry == nullptr || entry->GetType() != DA_CONTAINER || entry->GetContainerPtr() == nullptr) break;
    const BaseContainer& sub = *entry->GetContainerPtr();
    const Int32 param = sub.GetInt32(SAVED_TRACK_PARAM);
    if (param == 0) break;
    CTrack* track = CTrack::Alloc(camera, BakeTrackId(param, sub.GetInt32(SAVED_TRACK_COMPONENT)));
    if (track == nullptr) {
      ok = false;
      continue;
    }
    camera->InsertTrackSorted(track);
    CCurve* curve = track->GetCurve(CCURVE::CURVE, true);
    if (curve == nullptr) {
      ok = false;
      continue;
    }
    if (!RestoreKeys(sub, curve, fps)) ok = false;
  }
  return ok;
}

// After a bake that could not finish: the backup back on the camera and BAKED clear, with the
// bake's message; when even that fails, BAKED stays so that Un-Bake can finish it.
void GiveBackFailedBake(BaseTag* tag, BaseObject* camera, BaseDocument* doc, const char* message) {
  if (RestoreBackup(tag, camera, doc)) {
    SetBakedFlag(tag, false);
    MessageDialog(message);
  } else {
    SetBakedFlag(tag, true);
    MessageDialog(kBakeNotGivenBack);
  }
  EventAdd();
}

// The input camera a bake would follow is the camera itself: the tag would follow itself.
Bool FollowsItself(BaseTag* tag, BaseObject* camera, BaseDocument* doc) {
  return LinkedObject(tag->GetData(), INPUT_CAMERA, doc) == camera;
}

// Every object Quick Bake may follow (the camera, the linked and the link-keyed input camera,
// target and focus object) is moved by curves alone, and so are their parents.
Bool QuickBakeCanFollow(BaseTag* tag, BaseObject* camera, BaseDocument* doc) {
  if (MovedByExpression(camera, false) != nullptr) return false;
  const BaseContainer data = tag->GetData();
  for (Int32 id : {INPUT_CAMERA, TARGET_OBJECT, FOCUS_OBJECT}) {
    if (MovedByExpression(LinkedObject(data, id, doc), true) != nullptr) return false;
  }
  for (CTrack* track = tag->GetFirstCTrack(); track != nullptr; track = track->GetNext()) {
    const Int32 id = track->GetDescriptionID()[0].id;
    if (id != INPUT_CAMERA && id != TARGET_OBJECT && id != FOCUS_OBJECT) continue;
    CCurve* curve = track->GetCurve(CCURVE::CURVE, false);
    for (Int32 i = 0; curve != nullptr && i < curve->GetKeyCount(); ++i) {
      if (MovedByExpression(AsSceneObject(curve->GetKey(i)->GetGeData().GetLink(doc)), true) != nullptr) return false;
    }
  }
  return true;
}

}  // namespace

Bool PressQuickBake(VorbinCamClass& vc, BaseTag* tag) {
  if (tag == nullptr) return true;
  BaseDocument* doc = tag->GetDocument();
  BaseObject* camera = tag->GetObject();
  // Keys of a camera only: on another object the eight tracks would replace its own.
  if (doc == nullptr || camera == nullptr || camera->GetType() != Ocamera) return true;
  // A bake over a bake would back the baked keys up over the user's own.
  if (tag->GetData().GetBool(BAKED) || FollowsItself(tag, camera, doc)) return true;
  if (!QuickBakeCanFollow(tag, camera, doc)) {
    MessageDialog(kQuickBakeCannotFollow);
    return true;
  }
  RecordUndo(doc, camera);
  if (!BackUpKeys(tag, camera, doc)) return true;

  // One evaluation at the first frame, where the bake starts, with the tag taking part.
  RunAnimation(doc, true, false);
  doc->SetTime(doc->GetMinTime());
  EventAdd();
  doc->ExecutePasses(nullptr, true, true, true, BUILDFLAGS::NONE);

  // The evaluation may have lost the input camera: the emptied tracks go back.
  BaseContainer* live = tag->GetDataInstance();
  if (live == nullptr || live->GetLink(INPUT_CAMERA, doc) == nullptr) {
    GiveBackFailedBake(tag, camera, doc, kQuickBakeFailed);
    return true;
  }
  SetBakedFlag(tag, true);
  vc.SetToFrameZero(live, camera, doc);
  if (!vc.CalculateBakeFrames(tag->GetData(), camera, tag)) GiveBackFailedBake(tag, camera, doc, kQuickBakeFailed);

  RunAnimation(doc, true, false);
  doc->SetTime(BaseTime(1.0));
  EventAdd();
  RunAnimation(doc, true, false);
  doc->SetTime(BaseTime(0.0));
  EventAdd();
  return true;
}

Bool PressBruteForceBake(VorbinCamClass& vc, BaseTag* tag) {
  if (tag == nullptr) return true;
  BaseDocument* doc = tag->GetDocument();
  BaseObject* camera = tag->GetObject();
  if (doc == nullptr || camera == nullptr || camera->GetType() != Ocamera) return true;
  if (tag->GetData().GetBool(BAKED) || FollowsItself(tag, camera, doc)) return true;
  const Int32 fps = doc->GetFps();
  const Float rate = static_cast<Float>(fps);
  RecordUndo(doc, camera);
  if (!BackUpKeys(tag, camera, doc)) return true;

  const BaseTime remembered = doc->GetTime();
  RunAnimation(doc, true, false);
  doc->SetTime(doc->GetMinTime());
  EventAdd();
  doc->ExecutePasses(nullptr, true, true, true, BUILDFLAGS::NONE);
  // The document time goes back to where it was at every exit from here on.
  struct TimeBack {
    BaseDocument* doc;
    BaseTime time;
    ~TimeBack() {
      doc->SetTime(time);
      EventAdd();
    }
  } timeBack{doc, remembered};

  BaseContainer* live = tag->GetDataInstance();
  if (live != nullptr) vc.SetToFrameZero(live, camera, doc);
  if (live == nullptr || live->GetLink(INPUT_CAMERA, doc) == nullptr) {
    GiveBackFailedBake(tag, camera, doc, kBruteForceBakeFailed);
    return true;
  }
  live->SetBool(BAKED, true);
  SetBakedFlag(tag, true);

  CCurve* curves[8] = {};
  if (!AddBakeTracks(camera, kBruteForceTrackOrder, curves)) {
    GiveBackFailedBake(tag, camera, doc, kBruteForceBakeFailed);
    return false;
  }

  const BakeStatusGuard status;
  Bool ok = true;
  Vector previous;
  const Int64 first = doc->GetMinTime().GetFrame(rate);
  for (Int64 f = first; f <= static_cast<Int64>(doc->GetMaxTime().GetFrame(rate)); ++f) {
    BaseObject* input = LinkedObject(*live, INPUT_CAMERA, doc);
    if (input == nullptr) break;
    StatusSetBar(BakeProgress(f, doc->GetMaxTime().GetFrame(rate)));
    const BaseTime time(static_cast<Int32>(f), fps);
    doc->SetTime(time);
    EventAdd();
    doc->ExecutePasses(nullptr, true, true, true, BUILDFLAGS::NONE);

    // Without the input's lens the step leaves the camera where it was: the frame cannot be baked.
    GeData lens;
    if (!input->GetParameter(DescID(CAMERA_FOCAL_LENGTH), lens) ||
        !input->GetParameter(DescID(CAMERA_FOCUS_DISTANCE), lens)) {
      ok = false;
      break;
    }

    // The step does nothing at the frame it stepped last: every frame of the range is new to it.
    live->SetFloat(LAST_FRAME, static_cast<Float>(f) - 1.0);
    vc.VorbinCamMainCode(live, camera);
    live->SetFloat(LAST_FRAME, static_cast<Float>(f));

    GeData focus, focal;
    if (!camera->GetParameter(DescID(CAMERA_FOCUS_DISTANCE), focus) ||
        !camera->GetParameter(DescID(CAMERA_FOCAL_LENGTH), focal)) {
      ok = false;
      break;
    }
    // The camera's local values, which are what its tracks animate.
    const Matrix m = camera->GetMl();
    Vector r = MatrixToHPB(m, ROTATIONORDER::HPB);
    const Vector reference = static_cast<Float>(f) == live->GetFloat(START_FRAME) ? Vector() : previous;
    r = GetOptimalAngle(reference, r, ROTATIONORDER::HPB);
    previous = r;
    const Float values[8] = {m.off.x, m.off.y, m.off.z, r.x, r.y, r.z, focus.GetFloat(), focal.GetFloat()};
    for (Int32 k : kBruteForceTrackOrder) {
      if (!AddFloatKey(curves[k], time, values[k])) {
        ok = false;
        break;
      }
    }
    if (!ok) break;
    camera->Message(MSG_UPDATE);
    EventAdd();
  }
  if (!ok) GiveBackFailedBake(tag, camera, doc, kBruteForceBakeFailed);
  return ok;
}

Bool PressUnBake(VorbinCamClass& vc, BaseTag* tag) {
  (void)vc;
  if (tag == nullptr) return true;
  BaseDocument* doc = tag->GetDocument();
  BaseObject* camera = tag->GetObject();
  if (doc == nullptr || camera == nullptr) return true;
  // Only a baked camera: another's tracks, or keys edited since the last Un-Bake, are the user's.
  if (!tag->GetData().GetBool(BAKED)) return true;
  RecordUndo(doc, camera);
  if (RestoreBackup(tag, camera, doc)) {
    // SAVED_TRACKS stays: the next bake replaces it.
    SetBakedFlag(tag, false);
  } else {
    MessageDialog(kUnBakeFailed);
  }
  EventAdd();
  return true;
}
