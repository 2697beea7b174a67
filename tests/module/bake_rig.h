// The step rig with an input camera that moves by its own tracks, as the bakes need: they
// evaluate the document (or read the curves) instead of having a test move the input.
#pragma once

#include <string>
#include <vector>

#include "step_rig.h"
#include "tag/Bakes.h"

namespace bakerig {

struct Key {
  Int32 frame;
  Float value;
  Bool step = false;
};

// A track of (param, component) on node with Float keys at whole frames of fps.
inline CTrack* AddTrack(BaseList2D* node, Int32 param, Int32 component, const std::vector<Key>& keys, Int32 fps) {
  CTrack* t = CTrack::Alloc(node, BakeTrackId(param, component));
  if (t == nullptr) return nullptr;
  node->InsertTrackSorted(t);
  CCurve* c = t->GetCurve(CCURVE::CURVE, true);
  for (const Key& k : keys) {
    CKey* key = c->AddKey(BaseTime(k.frame, fps));
    key->SetValue(c, k.value);
    key->SetStep(k.step);
  }
  return t;
}

// A data track (toggle, time, text or link) of a one-level parameter.
inline CCurve* AddDataTrack(BaseList2D* node, Int32 param, const std::vector<std::pair<Int32, GeData>>& keys,
                            Int32 fps) {
  CTrack* t = CTrack::Alloc(node, DescID(param));
  if (t == nullptr) return nullptr;
  node->InsertTrackSorted(t);
  CCurve* c = t->GetCurve(CCURVE::CURVE, true);
  for (const auto& [frame, value] : keys) c->AddKey(BaseTime(frame, fps))->SetGeData(c, value);
  return c;
}

// The keys of the camera's tracks of (param, component) in track order, as (frame, value).
struct TrackKeys {
  DescID id;
  std::vector<BaseTime> times;
  std::vector<Float> values;
  std::vector<Bool> steps;
  Bool operator==(const TrackKeys& b) const {
    return id == b.id && times == b.times && values == b.values && steps == b.steps;
  }
};
inline std::vector<TrackKeys> Tracks(BaseList2D* node) {
  std::vector<TrackKeys> out;
  for (CTrack* t = node->GetFirstCTrack(); t != nullptr; t = t->GetNext()) {
    TrackKeys k{t->GetDescriptionID(), {}, {}, {}};
    if (CCurve* c = t->GetCurve(CCURVE::CURVE, false)) {
      for (Int32 i = 0; i < c->GetKeyCount(); ++i) {
        k.times.push_back(c->GetKey(i)->GetTime());
        k.values.push_back(c->GetKey(i)->GetValue());
        k.steps.push_back(c->GetKey(i)->IsStep());
      }
    }
    out.push_back(k);
  }
  return out;
}

// The curve of the last track of exactly that id (the baked one when an emptied one precedes it).
inline CCurve* LastCurve(BaseList2D* node, const DescID& id) {
  CCurve* found = nullptr;
  for (CTrack* t = node->GetFirstCTrack(); t != nullptr; t = t->GetNext()) {
    if (t->GetDescriptionID() == id) found = t->GetCurve(CCURVE::CURVE, false);
  }
  return found;
}

inline Int32 TrackCount(BaseList2D* node, const DescID& id) {
  Int32 n = 0;
  for (CTrack* t = node->GetFirstCTrack(); t != nullptr; t = t->GetNext()) n += t->GetDescriptionID() == id ? 1 : 0;
  return n;
}

enum class Bake { QUICK, BRUTE_FORCE };
inline const char* Name(Bake b) { return b == Bake::QUICK ? "quick" : "brute force"; }

class Rig : public steprig::Rig {
 protected:
  // The step rig's document over first..last, its input camera driven by tracks along the same
  // kind of path (a dolly with a pan), and the status bar recorded afresh.
  template <typename T = VorbinCamClass>
  void BuildBake(Int32 first = 0, Int32 last = 90) {
    Build<T>(30, first, last);
    const Int32 fps = doc->GetFps();
    AddTrack(input, OBJECT_REL_POSITION, VECTOR_X, {{first, 12.0 * first}, {last, 12.0 * last}}, fps);
    AddTrack(input, OBJECT_REL_POSITION, VECTOR_Z, {{first, -800.0 + 4.0 * first}, {last, -800.0 + 4.0 * last}}, fps);
    AddTrack(input, OBJECT_REL_ROTATION, VECTOR_X, {{first, 0.004 * first}, {last, 0.004 * last}}, fps);
  }

  // Presses as a user does: the tag's description command, one undo group per press.
  Bool Press(Bake b) { return host::UserPressButton(tag, DescID(b == Bake::QUICK ? QUICK_BAKE : BRUTE_FORCE_BAKE)); }
  Bool UnBake() { return host::UserPressButton(tag, DescID(UNBAKE)); }

  Int32 Frames() const { return doc->GetMaxTime().GetFrame(30.0) - doc->GetMinTime().GetFrame(30.0) + 1; }
};

}  // namespace bakerig
