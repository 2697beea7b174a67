// A document with a moving input camera, a target, a focus object and a camera carrying the tag,
// for the per-frame step, the replay and the dispatcher.
//
// The rig sets every parameter the step reads by hand (a calm handheld set with shake, drifts
// and jolts on), as a user would after the tag's first evaluation. The input
// camera moves along a fixed path: EvaluateAt(f) puts it on the path at f and evaluates the
// document there, as the host does when it plays or scrubs.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "module_fixture.h"
#include "tag/EngineConstants.h"
#include "tag/PresetIds.h"
#include "tag/StateIds.h"
#include "tag/VorbinCam.h"

namespace steprig {

constexpr Float kDegree = PI / 180.0;

// Every parameter the step reads, as the host stores user edits.
inline std::vector<std::pair<Int32, GeData>> HandheldParameters() {
  return {
      {SEED, GeData(Int32{12345})},
      {TIME_OFFSET, GeData(0.0)},
      {SHAKE_SPEED, GeData(1.3)},
      {SPEED_VARIATION, GeData(0.35)},
      {FOCUS_SPEED, GeData(1.0)},
      {ZOOM_SPEED, GeData(1.0)},
      {ENABLE_ZOOM, GeData(true)},
      {ZOOM_DRIFT_SLOW, GeData(0.1)},
      {ZOOM_DRIFT_MEDIUM, GeData(0.05)},
      {ZOOM_DRIFT_FAST, GeData(0.02)},
      {ZOOM_DRIFT_SMOOTH, GeData(0.25)},
      {ZOOM_SMOOTH, GeData(0.25)},
      {OVERSHOOT_ZOOM, GeData(0.25)},
      {OVERSHOOT_ZOOM_FADE, GeData(0.5)},
      {OVERALL_SCALE, GeData(1.0)},
      {INITIAL_POS_SMOOTH, GeData(0.25)},
      {INITIAL_POS_OVERSHOOT, GeData(0.25)},
      {POS_OVERSHOOT_FADE, GeData(0.5)},
      {POSITION_SLOW, GeData(0.5)},
      {POSITION_MEDIUM, GeData(0.3)},
      {POSITION_FAST, GeData(0.1)},
      {SHAKE_SMOOTH, GeData(0.25)},
      {ENABLE_POS_X, GeData(true)},
      {ENABLE_POS_Y, GeData(true)},
      {ENABLE_POS_Z, GeData(true)},
      {POSITION_INTENSITY, GeData(1.0)},
      {RATIO_X, GeData(1.0)},
      {RATIO_Y, GeData(1.0)},
      {RATIO_Z, GeData(1.0)},
      {ENABLE_TARGET, GeData(false)},
      {TARGET_SMOOTH, GeData(0.25)},
      {OVERSHOOT_TARGET, GeData(0.25)},
      {OVERSHOOT_TARGET_FADE, GeData(0.5)},
      {INITIAL_ROT_SMOOTH, GeData(0.25)},
      {INITIAL_ROT_OVERSHOOT, GeData(0.25)},
      {ROT_OVERSHOOT_FADE, GeData(0.5)},
      {ENABLE_ROT_H, GeData(true)},
      {ENABLE_ROT_P, GeData(true)},
      {ENABLE_ROT_B, GeData(true)},
      {ROTATION_INTENSITY, GeData(1.0)},
      {RATIO_H, GeData(1.0)},
      {RATIO_P, GeData(1.0)},
      {RATIO_B, GeData(1.0)},
      {ROTATION_SLOW, GeData(2.0 * kDegree)},
      {ROTATION_MEDIUM, GeData(1.0 * kDegree)},
      {ROTATION_FAST, GeData(0.25 * kDegree)},
      {FOCUS_SMOOTHING, GeData(0.25)},
      {OVERSHOOT_FOCUS, GeData(0.25)},
      {OVERSHOOT_FOCUS_FADE, GeData(0.5)},
      {ENABLE_FOCUS, GeData(true)},
      {FOCUS_DRIFT_SLOW, GeData(2.0)},
      {FOCUS_DRIFT_MEDIUM, GeData(1.0)},
      {FOCUS_DRIFT_FAST, GeData(0.25)},
      {FOCUS_DRIFT_SMOOTH, GeData(0.25)},
      {ENABLE_JOLT, GeData(true)},
      {JOLT_POS_INTENSITY, GeData(0.05)},
      {JOLT_ROT_INTENSITY, GeData(0.15)},
      {JOLT_SMOOTH, GeData(0.25)},
      {JOLT_FALLOFF, GeData(0.1)},
      {JOLT_INTERVAL, GeData(BaseTime(45, 30))},
      {JOLT_CUSTOM_TRIGGER, GeData(String("12,30"))},
  };
}

// The input camera's path: a slow dolly with a pan, so every follow has something to do.
inline Matrix InputAt(Int32 frame) {
  const Float f = static_cast<Float>(frame);
  Matrix m = HPBToMatrix(Vector(0.004 * f, -0.05, 0.0), ROTATIONORDER::HPB);
  m.off = Vector(12.0 * f, 150.0 + 0.5 * f, -800.0 + 4.0 * f);
  return m;
}

// The camera and tag values a test compares: the tag's container, the matrix and the two lens values.
struct Snapshot {
  BaseContainer data;
  Matrix mg;
  GeData focal;
  GeData focus;
  Bool operator==(const Snapshot& b) const {
    return data == b.data && mg == b.mg && focal == b.focal && focus == b.focus;
  }
};

// Allocates the tag object as T: a test may watch what the step hands its operations.
template <typename T>
NodeData* AllocAs() {
  return NewObjClear<T>();
}

class Rig : public ModuleHostTest {
 protected:
  // Registers the tag with T's allocator and builds the document; fps and first frame as given.
  template <typename T = VorbinCamClass>
  void Build(Int32 fps = 30, Int32 firstFrame = 0, Int32 lastFrame = 240) {
    ASSERT_TRUE(RegisterTagPlugin(TAG_PLUGIN_ID, "VorbinCam", TAG_VISIBLE | TAG_EXPRESSION, &AllocAs<T>, "VorbinCam",
                                  nullptr, 0));
    doc = host::NewDocument();
    host::SetDocumentFps(doc, fps);
    host::SetDocumentTimeRange(doc, BaseTime(firstFrame, fps), BaseTime(lastFrame, fps));
    input = Insert(Ocamera, "Input");
    input->SetParameter(DescID(CAMERA_FOCAL_LENGTH), GeData(35.0));
    input->SetParameter(DescID(CAMERA_FOCUS_DISTANCE), GeData(600.0));
    target = Insert(Onull, "Target");
    Matrix tm;
    tm.off = Vector(300.0, 120.0, 900.0);
    target->SetMg(tm);
    focusObject = Insert(Ocube, "Focus");
    Matrix fm;
    fm.off = Vector(-200.0, 100.0, 400.0);
    focusObject->SetMg(fm);
    camera = Insert(Ocamera, "Camera");
    tag = BaseTag::Alloc(TAG_PLUGIN_ID);
    ASSERT_NE(tag, nullptr);
    camera->InsertTag(tag);
    data = tag->GetDataInstance();
    vc = tag->GetNodeData<VorbinCamClass>();
    // The tag as a user leaves it after adding it: past its first evaluation, values set by hand.
    data->SetBool(FIRST_RUN, false);
    for (const auto& [id, value] : HandheldParameters()) data->SetData(id, value);
    data->SetLink(INPUT_CAMERA, input);
    data->SetLink(TARGET_OBJECT, target);
    data->SetLink(FOCUS_OBJECT, focusObject);
    input->SetMg(InputAt(firstFrame));
  }

  BaseObject* Insert(Int32 type, const char* name) { return InsertObject(doc, type, name); }

  // Moves the input camera onto its path at `frame` and has the host evaluate the document there.
  void EvaluateAt(Int32 frame) {
    input->SetMg(InputAt(frame));
    host::EvaluateFrame(doc, frame);
  }
  // The same with the tag's Execute called alone (no animation pass, no other tag).
  void ExecuteAt(Int32 frame) {
    input->SetMg(InputAt(frame));
    doc->SetTime(BaseTime(frame, doc->GetFps()));
    vc->Execute(tag, doc, camera, nullptr, 0, EXECUTIONFLAGS::NONE);
  }

  Snapshot Take() const {
    Snapshot s{*data, camera->GetMg(), GeData(), GeData()};
    camera->GetParameter(DescID(CAMERA_FOCAL_LENGTH), s.focal);
    camera->GetParameter(DescID(CAMERA_FOCUS_DISTANCE), s.focus);
    return s;
  }

  Float Clock(Int32 id) const { return data->GetFloat(id); }

 public:
  BaseDocument* doc = nullptr;
  BaseObject* input = nullptr;
  BaseObject* target = nullptr;
  BaseObject* focusObject = nullptr;
  BaseObject* camera = nullptr;
  BaseTag* tag = nullptr;
  BaseContainer* data = nullptr;
  VorbinCamClass* vc = nullptr;
};

}  // namespace steprig
