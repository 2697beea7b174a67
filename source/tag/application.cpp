// Preset application: the fixed reset values, applying a preset container, and taking over
// a new choice of the Preset menu.
#include <algorithm>
#include <cmath>

#include "tag/ParamTable.h"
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

// Beyond this many times its slider's end, a value of an entry without a bound on that side is
// no setting a person could have meant: 1e308 for Position Slow gives NaN from the first frame.
constexpr Float kBeyondSliderEnd = 1000.0;

// `x` into the limits of `e`, as the attribute manager clamps an edit. False: the entry has no
// bound on the side `x` lies beyond and `x` is far past its slider.
Bool ClampToLimits(const ParamEntry& e, Float& x) {
  const Float sliderEnd = std::max(std::fabs(e.sliderMin.number), std::fabs(e.sliderMax.number));
  const Bool hasSlider = e.sliderMin.IsSet() || e.sliderMax.IsSet();
  if (e.max.IsSet()) {
    x = std::min(x, e.max.number);
  } else if (hasSlider && x > kBeyondSliderEnd * sliderEnd) {
    return false;
  }
  if (e.min.IsSet()) {
    x = std::max(x, e.min.number);
  } else if (hasSlider && x < -kBeyondSliderEnd * sliderEnd) {
    return false;
  }
  return true;
}

}  // namespace

Bool PresetValueFor(Int32 id, const GeData& v, GeData* out) {
  const ParamEntry* e = FindParameter(id);
  if (id == JOLT_INTERVAL) {
    if (v.GetType() != DA_TIME) return false;
    // The interval's only bound is its minimum: no interval is shorter than none.
    const BaseTime t = v.GetTime();
    *out = (e != nullptr && e->min.IsSet() && t.Get() < e->min.number) ? GeData(BaseTime(e->min.number)) : v;
    return true;
  }
  if (id == JOLT_CUSTOM_TRIGGER) {
    if (v.GetType() != DA_STRING) return false;
    *out = v;
    return true;
  }
  if (v.GetType() != DA_LONG && !(v.GetType() == DA_REAL && std::isfinite(v.GetFloat()))) return false;
  Float x = v.GetFloat();
  if (e != nullptr && !ClampToLimits(*e, x)) return false;
  if (x == v.GetFloat()) {
    *out = v;
  } else if (v.GetType() == DA_LONG) {
    // Every bound of the table is a whole number: an Int32 stays an Int32.
    *out = GeData(static_cast<Int32>(x));
  } else {
    *out = GeData(x);
  }
  return true;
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
  RecordAppliedPreset(*data, PRESET_CUSTOM, String());
  GeData presetValue;
  const Int32 p = data->GetParameter(DescID(PRESET), presetValue) ? presetValue.GetInt32() : 0;
  if (p == PRESET_CUSTOM) {
    data->SetInt32(PRESET, PRESET_CUSTOM);
    return;
  }
  for (Int32 n = PRESET_PARAM_FIRST; n <= PRESET_PARAM_LAST; ++n) {
    if (!IsPresetParameter(n)) continue;
    GeData value, applied;
    if (preset.GetBool(-n) && preset.GetParameter(DescID(n), value) && PresetValueFor(n, value, &applied)) {
      data->SetParameter(DescID(n), applied);
    } else {
      SetPresets(n, data);
    }
  }
  // The trigger list follows the trigger text just applied.
  CollectTriggers(data);
  data->SetInt32(PRESET, p);
  // The name of the list this PRESET is a position in.
  EnsurePresetsForCategory(data);
  RecordAppliedPreset(*data, p, p >= 0 && p < categoryPresets.GetCount() ? categoryPresets[p].fileName : String());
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
