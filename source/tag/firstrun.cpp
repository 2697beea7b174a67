// The first evaluation of a new tag and the document re-check.
//
// A new tag starts from the first built-in preset when one can be read, else from the reset
// values; either way no simulation step runs, and LAST_FRAME stays at the reset's -1, so the
// next evaluation restarts at the document's first frame, steps at frame 0 and jumps elsewhere.
#include "tag/FirstRun.h"
#include "CameraLoader.h"
#include "tag/PresetFiles.h"
#include "tag/PresetIds.h"
#include "tag/SceneLinks.h"
#include "tag/StateIds.h"

namespace {

// The camera's display colour while it carries the tag: orange.
constexpr Float kUseColorAlways = 2.0;
const Vector kTagCameraColor(1.0, 0.41667, 0.0);

// Copies what `preset` marks and resets the rest. False: a marked value could not be read.
Bool StartFrom(VorbinCamClass& vc, const BaseContainer& preset, BaseContainer* data, Bool named) {
  for (Int32 id = PRESET_PARAM_FIRST; id <= PRESET_PARAM_LAST; ++id) {
    if (id == OVERALL_SCALE && named) {
      data->SetFloat(OVERALL_SCALE, 1.0);
      continue;
    }
    // The links, the scale and the folder text never come from a preset.
    if (!IsPresetParameter(id)) continue;
    if (preset.GetBool(-id)) {
      GeData value;
      // An unreadable entry leaves the tag half set: the next evaluation starts over.
      if (!preset.GetParameter(DescID(id), value)) return false;
      GeData applied;
      if (PresetValueFor(id, value, &applied)) {
        data->SetParameter(DescID(id), applied);
        continue;
      }
    }
    vc.SetPresets(id, data);
  }
  return true;
}

// Whether the preset recorded as applied is still the one at its place in the selected category.
Bool AppliedPresetIsGone(VorbinCamClass& vc, BaseContainer* data) {
  const Int32 index = data->GetInt32(APPLIED_PRESET_INDEX);
  const Int32 count = static_cast<Int32>(vc.categoryPresets.GetCount());
  if (index < 0 || index >= count) return true;
  return vc.categoryPresets[index].fileName.ToLower() != data->GetString(APPLIED_PRESET_NAME);
}

}  // namespace

void RunFirstEvaluation(VorbinCamClass& vc, BaseTag* tag, BaseContainer* data, BaseObject* op, BaseDocument* doc) {
  vc.ImportUserPresets();

  if (data->GetBool(FIRST_RUN)) {
    const BaseContainer* world = GetWorldPluginData(TAG_PLUGIN_ID);
    data->SetString(PRESET_PATH, world != nullptr ? world->GetFilename(USER_PRESET_FOLDER).GetString() : String());
    // Following its own camera would feed the tag its own output; the user must link another.
    if (data->GetLink(INPUT_CAMERA, doc) == op) {
      data->SetLink(INPUT_CAMERA, nullptr);
      return;
    }
    data->SetInt32(LAST_CATEGORY, vc.categoryFolders.IsEmpty() ? -1 : 0);
    data->SetInt32(LAST_PRESET, PRESET_CUSTOM);

    Int32 presetValue = PRESET_CUSTOM;
    if (!vc.sortedCategoryFolders.IsEmpty() && !vc.categoryPresets.IsEmpty()) {
      data->SetInt32(PRESET, 0);
      // The entry's own path: a name joined to another list's folder could name another file.
      BaseContainer preset;
      if (!ReadPresetFile(vc.categoryPresets[0].fullPath, &preset)) preset = BaseContainer();
      const Bool named = !preset.GetString(PRESET_NAME).IsEmpty();
      if (!StartFrom(vc, preset, data, named)) return;
      if (named) {
        presetValue = 0;
      } else {
        data->SetBool(PRESET_MODIFIED, true);
      }
    } else {
      StartFrom(vc, BaseContainer(), data, false);
    }
    data->SetParameter(DescID(PRESET), GeData(presetValue));
    // Taken over and applied here: the first description build must not apply it again over
    // values set since (by a script, or in a scene saved before the tag was ever shown).
    data->SetInt32(LAST_PRESET, presetValue);
    RecordAppliedPreset(*data, presetValue, presetValue == PRESET_CUSTOM ? String() : vc.categoryPresets[0].fileName);
    // A tag loaded from a stored container may lack the scale the step needs: the description's 1.
    if (!data->Contains(OVERALL_SCALE)) data->SetInt32(OVERALL_SCALE, 1);

    if (op->GetType() == Ocamera) {
      GeData useColor;
      if (!op->GetParameter(DescID(OBJECT_USE_COLOR), useColor)) return;
      op->SetParameter(DescID(OBJECT_USE_COLOR), GeData(kUseColorAlways));
      op->SetParameter(DescID(OBJECT_DISPLAY_COLOR), GeData(kTagCameraColor));
    }
  } else if (data->GetBool(PRESET_RECHECK)) {
    // No recorded application (a message before the first build) is no lost preset either.
    const Bool recorded = data->Contains(APPLIED_PRESET_INDEX);
    if (recorded && data->GetInt32(APPLIED_PRESET_INDEX) != PRESET_CUSTOM) {
      // Listed afresh for the selected category: the list at hand may be of another category,
      // empty on a tag whose description was never built, or older than a deleted file.
      vc.AlphabetizePresets(Filename(), data);
      if (AppliedPresetIsGone(vc, data)) {
        data->SetBool(PRESET_MODIFIED, true);
        data->SetParameter(DescID(PRESET), GeData(PRESET_CUSTOM));
        RecordAppliedPreset(*data, PRESET_CUSTOM, String());
      }
    }
  }

  data->SetBool(FIRST_RUN, false);
  data->SetBool(PRESET_RECHECK, false);
  data = tag->GetDataInstance();
  if (data == nullptr) return;
  vc.SetToFrameZero(data, op, doc);
  vc.CollectTriggers(data);
}
