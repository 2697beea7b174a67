// Preset application: the fixed reset values, applying a preset container, and taking over
// a new choice of the Preset menu.
#include <cmath>

#include "tag/PresetFiles.h"
#include "tag/StateIds.h"
#include "tag/VorbinCam.h"

namespace {

struct ResetValue {
  Int32 id;
  Bool isBool;
  Float value;
};

// The parameters that have a reset value; every other one is left as it is when a preset lacks it.
constexpr ResetValue kResetValues[] = {
    {ENABLE_POS_X, true, 1.0},
    {ENABLE_POS_Y, true, 1.0},
    {ENABLE_POS_Z, true, 1.0},
    {ENABLE_ROT_H, true, 1.0},
    {ENABLE_ROT_P, true, 1.0},
    {ENABLE_ROT_B, true, 1.0},
    {ENABLE_ZOOM, true, 1.0},
    {ENABLE_FOCUS, true, 1.0},
    {ENABLE_TARGET, true, 1.0},
    {ENABLE_JOLT, true, 1.0},
    {POSITION_INTENSITY, false, 1.0},
    {ROTATION_INTENSITY, false, 1.0},
    {OVERALL_SCALE, false, 1.0},
    {RATIO_X, false, 1.0},
    {RATIO_Y, false, 1.0},
    {RATIO_Z, false, 1.0},
    {RATIO_H, false, 1.0},
    {RATIO_P, false, 1.0},
    {RATIO_B, false, 1.0},
    {FOCUS_SPEED, false, 1.0},
    {SHAKE_SPEED, false, 1.0},
    {ROTATION_SLOW, false, 0.0},
    {ROTATION_MEDIUM, false, 0.0},
    {ROTATION_FAST, false, 0.0},
    {TIME_OFFSET, false, 0.0},
    {INITIAL_ROT_OVERSHOOT, false, 0.55},
    {ROT_OVERSHOOT_FADE, false, 0.2},
    {OVERSHOOT_TARGET, false, 0.65},
    {OVERSHOOT_TARGET_FADE, false, 0.25},
    {JOLT_FALLOFF, false, 0.1},
    {SEED, false, 12345.0},
    {SPEED_VARIATION, false, 0.25},
    {SHAKE_SMOOTH, false, 0.25},
    {FOCUS_DRIFT_SMOOTH, false, 0.25},
    {ZOOM_DRIFT_SMOOTH, false, 0.25},
    {JOLT_SMOOTH, false, 0.5},
};

}  // namespace

// Whether a preset's value may stand in the tag's entry `id`: the interval is a time, the
// trigger text a text, everything else a number (Float, Int32 and Bool alike) that is finite.
// An empty value, a foreign type or a NaN would otherwise poison the tag (a SEED of 0, a speed
// of 0, NaN motion), so such a value counts as not carried by the preset.
Bool UsablePresetValue(Int32 id, const GeData& v) {
  if (id == JOLT_INTERVAL) return v.GetType() == DA_TIME;
  if (id == JOLT_CUSTOM_TRIGGER) return v.GetType() == DA_STRING;
  if (v.GetType() == DA_LONG) return true;
  return v.GetType() == DA_REAL && std::isfinite(v.GetFloat());
}

Bool VorbinCamClass::SetPresets(Int32 id, BaseContainer* data) {
  if (data == nullptr) return true;
  for (const ResetValue& r : kResetValues) {
    if (r.id != id) continue;
    if (r.isBool) {
      data->SetBool(id, r.value != 0.0);
    } else {
      data->SetFloat(id, r.value);
    }
    break;
  }
  return true;
}

void VorbinCamClass::SetPresetIndexFieldAndPresets(BaseContainer* data, BaseContainer preset) {
  if (data == nullptr) return;
  data->SetInt32(APPLIED_PRESET_INDEX, PRESET_CUSTOM);
  data->SetString(APPLIED_PRESET_NAME, String());
  GeData presetValue;
  const Int32 p = data->GetParameter(DescID(PRESET), presetValue) ? presetValue.GetInt32() : 0;
  if (p == PRESET_CUSTOM) {
    data->SetInt32(PRESET, PRESET_CUSTOM);
    return;
  }
  for (Int32 n = PRESET_PARAM_FIRST; n <= PRESET_PARAM_LAST; ++n) {
    if (!IsPresetParameter(n)) continue;
    GeData value;
    if (preset.GetBool(-n) && preset.GetParameter(DescID(n), value) && UsablePresetValue(n, value)) {
      data->SetParameter(DescID(n), value);
    } else {
      SetPresets(n, data);
    }
  }
  // The trigger list follows the trigger text just applied.
  CollectTriggers(data);
  data->SetInt32(PRESET, p);
  data->SetInt32(APPLIED_PRESET_INDEX, p);
  // The name of the list this PRESET is a position in.
  EnsurePresetsForCategory(data);
  if (p >= 0 && p < categoryPresets.GetCount())
    data->SetString(APPLIED_PRESET_NAME, categoryPresets[p].fileName.ToLower());
}

void VorbinCamClass::RunPresetCycleCode(BaseContainer* data) {
  if (data == nullptr) return;
  GeData presetValue, categoryValue;
  if (!data->GetParameter(DescID(PRESET), presetValue) || !data->GetParameter(DescID(CATEGORY), categoryValue)) return;
  const Int32 g = presetValue.GetInt32();
  data->SetInt32(LAST_PRESET, g);
  if (g == PRESET_CUSTOM) return;
  // A stored choice is a position in its own category's list.
  EnsurePresetsForCategory(data);
  if (g < 0 || g >= categoryPresets.GetCount()) return;

  BaseContainer preset;
  if (!ReadPresetFile(categoryPresets[g].fullPath, &preset)) {
    // A file gone or damaged since it was listed applies nothing: the tag keeps every value
    // and the menu shows Custom.
    data->SetInt32(PRESET, PRESET_CUSTOM);
    data->SetInt32(LAST_PRESET, PRESET_CUSTOM);
    return;
  }
  if (GetWorldPluginData(TAG_PLUGIN_ID) == nullptr) return;
  if (!data->GetParameter(DescID(CATEGORY), categoryValue) || !data->GetParameter(DescID(PRESET), presetValue)) return;
  SetPresetIndexFieldAndPresets(data, preset);
}
