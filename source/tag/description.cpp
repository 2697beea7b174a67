// The tag's description, built in code at every request from the parameter table.
//
// The builder is also where a new choice in the Category and Preset menus takes effect: a
// changed category sets the preset to Custom, and a preset value other than the one applied
// last is applied (RunPresetCycleCode). Both menus are filled from the catalogue caches.
#include "tag/ParamTable.h"
#include "tag/PresetIds.h"
#include "tag/VorbinCam.h"

namespace {

GeData ValueOf(const EntryValue& v) {
  switch (v.kind) {
    case EntryValue::FLOAT:
      return GeData(v.number);
    case EntryValue::INT32:
      return GeData(static_cast<Int32>(v.number));
    case EntryValue::BOOL:
      return GeData(v.number != 0.0);
    case EntryValue::TIME:
      return GeData(BaseTime(v.number));
    case EntryValue::NONE:
      break;
  }
  return GeData();
}

void SetIfGiven(BaseContainer& bc, Int32 key, const EntryValue& v) {
  if (v.IsSet()) bc.SetData(key, ValueOf(v));
}

// The attribute container of one entry, menus left out (their blocks add them).
BaseContainer Attributes(const ParamEntry& e) {
  const Int32 start = EntryContainerType(e.kind);
  BaseContainer bc = start != DA_NIL ? GetCustomDataTypeDefault(start) : BaseContainer();
  if (e.kind == EntryKind::POPUP) {
    bc.SetBool(DESC_ATTR_40, true);
    bc.SetBool(DESC_ATTR_39, false);
  }
  if (e.text != nullptr) bc.SetString(DESC_NAME, String(e.text));
  SetIfGiven(bc, DESC_DEFAULT, e.def);
  SetIfGiven(bc, DESC_MIN, e.min);
  SetIfGiven(bc, DESC_MAX, e.max);
  SetIfGiven(bc, DESC_STEP, e.step);
  if (e.unit != 0) bc.SetInt32(DESC_UNIT, e.unit);
  SetIfGiven(bc, DESC_MINSLIDER, e.sliderMin);
  SetIfGiven(bc, DESC_MAXSLIDER, e.sliderMax);
  if (const Int32 gui = EntryCustomGui(e.kind); gui != 0) bc.SetInt32(DESC_CUSTOMGUI, gui);
  if (e.kind == EntryKind::SEPARATOR) bc.SetBool(DESC_SEPARATORLINE, true);
  if (e.kind == EntryKind::LABEL) bc.SetBool(DESC_SEPARATORLINE, false);
  if (e.kind == EntryKind::TAB || e.kind == EntryKind::GROUP) {
    bc.SetInt32(DESC_COLUMNS, e.columns);
    if (e.scaleH) bc.SetBool(DESC_SCALEH, true);
  }
  return bc;
}

DescID EntryId(const ParamEntry& e) { return DescID(DescLevel(e.id, EntryDataType(e.kind), 0)); }

DescID ParentId(const ParamEntry& e) {
  if (e.kind == EntryKind::TAB) return DescID(DescLevel(TAG_PLUGIN_ID, DA_NIL, 0));
  return DescID(DescLevel(e.parent, DTYPE_GROUP, 0));
}

// A menu value as a whole number, also when it was stored as a Float. False: the read failed.
Bool ReadMenuValue(const BaseContainer& data, Int32 id, Int32& value) {
  GeData v;
  if (!data.GetParameter(DescID(id), v)) return false;
  value = v.GetInt32();
  return true;
}

}  // namespace

Bool VorbinCamClass::GetDDescription(GeListNode* node, Description* description, DESCFLAGS_DESC& flags) {
  if (node == nullptr || description == nullptr) return false;
  if (!description->LoadDescription(node->GetType())) return false;
  auto* tag = static_cast<BaseList2D*>(node);
  BaseContainer* data = tag->GetDataInstance();
  if (data == nullptr) return false;
  const DescID* single = description->GetSingleDescID();

  for (const ParamEntry& e : TagParameters()) {
    const DescID id = EntryId(e);
    if (single == nullptr || id.IsPartOf(*single, nullptr)) {
      BaseContainer bc = Attributes(e);
      if (e.id == CATEGORY) {
        BaseContainer cycle;
        for (Int32 i = 0; i < static_cast<Int32>(categoryNames.GetCount()); ++i) cycle.SetString(i, categoryNames[i]);
        cycle.SetString(CATEGORY_USER, String("User"));
        cycle.SetString(CATEGORY_ALL, String("All"));
        Int32 category = 0;
        if (!ReadMenuValue(*data, CATEGORY, category)) return true;
        // Another category lists other presets: the one applied is no longer a choice of the menu.
        if (category != data->GetInt32(LAST_CATEGORY, 0)) {
          data->SetParameter(DescID(PRESET), GeData(PRESET_CUSTOM));
        }
        data->SetInt32(LAST_CATEGORY, category);
        bc.SetContainer(DESC_CYCLE, cycle);
      } else if (e.id == PRESET) {
        if (presetNames.IsEmpty()) AlphabetizePresets(Filename(), data);
        // A list built for another category (an undo, a set value) would offer its presets here.
        EnsurePresetsForCategory(data);
        BaseContainer cycle;
        for (Int32 i = 0; i < static_cast<Int32>(presetNames.GetCount()); ++i) cycle.SetString(i, presetNames[i]);
        cycle.SetString(PRESET_BLANK_B, String());
        cycle.SetString(PRESET_BLANK_A, String());
        cycle.SetString(PRESET_CUSTOM, String("Custom"));
        Int32 preset = 0;
        if (!ReadMenuValue(*data, PRESET, preset)) return true;
        // A value that is no entry of this menu (an undo gave back the place of a deleted preset)
        // shows Custom; taking it over below applies nothing.
        const Bool special = preset == PRESET_CUSTOM || preset == PRESET_BLANK_A || preset == PRESET_BLANK_B;
        if (!special && (preset < 0 || preset >= static_cast<Int32>(presetNames.GetCount()))) {
          preset = PRESET_CUSTOM;
          data->SetParameter(DescID(PRESET), GeData(PRESET_CUSTOM));
        }
        // A new choice is applied here; this build's menu still shows the names from before it.
        if (preset != data->GetInt32(LAST_PRESET, 0)) RunPresetCycleCode(data);
        bc.SetContainer(DESC_CYCLE, cycle);
      }
      if (!description->SetParameter(id, bc, ParentId(e))) return true;
    }
    // Once per build, after the Preset menu, whatever the filter skipped.
    if (e.id == PRESET) node->Message(MSG_DESCRIPTION_INITUNDO, nullptr);
  }
  flags |= DESCFLAGS_DESC::LOADED;
  return true;
}
