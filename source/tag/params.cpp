// The tag's description table: the main tab, then the Target, Zoom, Focus and Advanced tabs.
#include <array>

#include "tag/ParamTable.h"
#include "tag/VorbinCam.h"

namespace {

using K = EntryKind;

// Builds the tag's controls as one constant table and translates each row's kind into the host's
// types. Small constexpr builders fill the slots of a ParamEntry, so a row states only what sets
// it apart, and the rows form a tree through their parent ids. Callers walk the table through
// TagParameters or look up one row with FindParameter, then pass the row's kind to the three Entry
// functions for its description type, storage type and widget. Nothing here changes at run time,
// so the functions can be called in any order.
constexpr EntryValue kNone{};
// The type tag travels with the number, because EntryValue keeps each payload as a Float whatever
// its type. F(1.0) and I(1) therefore hold the same number under different tags.
constexpr EntryValue F(Float v) { return {EntryValue::FLOAT, v}; }
constexpr EntryValue I(Int32 v) { return {EntryValue::INT32, static_cast<Float>(v)}; }
constexpr EntryValue kTrue{EntryValue::BOOL, 1.0};
constexpr EntryValue kTimeZero{EntryValue::TIME, 0.0};

// Tabs and groups have no value of their own, so their builders put this look into the slot that
// holds the default in other rows. The two looks differ in type as well as number: open is INT32
// 1, closed is FLOAT 0.0.
constexpr EntryValue kOpen = I(1);
constexpr EntryValue kClosed = F(0.0);

// The unit changes only how a number is shown and typed. With the percent unit a stored 0.25 reads
// as 25 %, so bounds, steps and defaults in the table are written as fractions.
constexpr Int32 kPct = DESC_UNIT_PERCENT;
constexpr Int32 kDeg = DESC_UNIT_DEGREE;
constexpr Int32 kFrm = DESC_UNIT_TIME;
// Angles are stored in radians even though the field shows degrees, so the step has to be given in
// radians too. Ninety of these steps make up kQuarterTurn.
constexpr Float kOneDegree = 0.017453292519943295;  // pi / 180: the rotation bands' step
constexpr Float kQuarterTurn = 1.5707963267948966;  // pi / 2: the rotation bands' slider end

// A tab hangs directly from TAG_PLUGIN_ID, while rows made by the other builders name a tab or
// group of this table as their parent.
constexpr ParamEntry Tab(Int32 id, const char* name, const char* text, EntryValue look) {
  return {id, name, K::TAB, text, TAG_PLUGIN_ID, 1, true, look, kNone, kNone, kNone, 0, kNone, kNone};
}
// The column count sets how many children share a line: GROUP_TOGGLES_ROW1 asks for 4 and holds
// four switches. A null text is allowed and used for groups that only arrange their children. Only
// the two button groups of the Advanced tab pass false for scaleH.
constexpr ParamEntry Group(Int32 id, const char* name, const char* text, Int32 parent, Int32 columns, EntryValue look,
                           Bool scaleH = true) {
  return {id, name, K::GROUP, text, parent, columns, scaleH, look, kNone, kNone, kNone, 0, kNone, kNone};
}
// For rows without a maximum, step, unit or slider. Buttons, links and labels also leave the
// default at kNone, which means unset and is not the same as F(0.0).
constexpr ParamEntry Plain(Int32 id, const char* name, EntryKind kind, const char* text, Int32 parent,
                           EntryValue def = kNone, EntryValue min = kNone) {
  return {id, name, kind, text, parent, 0, false, def, min, kNone, kNone, 0, kNone, kNone};
}
constexpr ParamEntry Sep(Int32 id, const char* name, Int32 parent, const char* text = nullptr) {
  return Plain(id, name, K::SEPARATOR, text, parent);
}
// The slots are filled by position, and six of the arguments are EntryValues, so two swapped ones
// still compile. Keep the order default, minimum, maximum, step, unit, slider start, slider end.
// Kinds shown without a slider, such as SEED_FIELD and REAL_FIELD, pass kNone for the last two.
constexpr ParamEntry Number(Int32 id, const char* name, EntryKind kind, const char* text, Int32 parent, EntryValue def,
                            EntryValue min, EntryValue max, EntryValue step, Int32 unit, EntryValue sliderMin,
                            EntryValue sliderMax) {
  return {id, name, kind, text, parent, 0, false, def, min, max, step, unit, sliderMin, sliderMax};
}
// Minimum and maximum limit the value itself, the slider pair only the range of the handle.
// Overall Scale has no bounds and a slider from 0.0 to 10.0, so 1500 % can be typed but not
// dragged to.
constexpr ParamEntry Real(Int32 id, const char* name, const char* text, Int32 parent, EntryValue def, EntryValue min,
                          EntryValue max, EntryValue step, Int32 unit, EntryValue sliderMin, EntryValue sliderMax) {
  return Number(id, name, K::REAL, text, parent, def, min, max, step, unit, sliderMin, sliderMax);
}
// Smoothing, overshoot and fade: 0 % to 100 % in steps of 1 %.
constexpr ParamEntry Share(Int32 id, const char* name, const char* text, Int32 parent, Float def) {
  // Bounds and slider ends coincide here, so typing reaches no further than dragging.
  // FOCUS_DRIFT_SMOOTH is built with Real instead because its maximum is 100.0 while its slider
  // still ends at 1.0.
  return Real(id, name, text, parent, F(def), F(0.0), F(1.0), F(0.01), kPct, F(0.0), F(1.0));
}
// A percentage without bounds and the slider 0 % to 200 %.
constexpr ParamEntry Gain(Int32 id, const char* name, const char* text, Int32 parent, EntryValue def,
                          EntryValue min = kNone, EntryValue max = kNone) {
  // The default is an EntryValue and not a Float because the rows use both I(1) and fractions such
  // as F(0.05). Left without bounds, a gain accepts -50 % or 350 %; rows that must not go
  // negative, such as ZOOM_SPEED, pass F(0.0) as the minimum.
  return Real(id, name, text, parent, def, min, max, F(0.01), kPct, F(0.0), F(2.0));
}
constexpr ParamEntry Angle(Int32 id, const char* name, const char* text, Int32 parent) {
  // No bounds are set, so negative angles and angles beyond the slider's 90 degrees can be typed.
  // A typed 45 degrees is stored as about 0.785.
  return Real(id, name, text, parent, F(0.0), kNone, kNone, F(kOneDegree), kDeg, F(0.0), F(kQuarterTurn));
}
constexpr ParamEntry ZoomBand(Int32 id, const char* name, const char* text) {
  // The parent is fixed to 6048, the Zoom tab, and must follow if that tab's id changes. The
  // minimum is 0 but there is no maximum, so values above the slider's 100 % can be typed.
  return Real(id, name, text, 6048, F(0.0), F(0.0), kNone, F(0.01), kPct, F(0.0), F(1.0));
}
constexpr ParamEntry FocusBand(Int32 id, const char* name, const char* text) {
  // The parent is fixed to 6055, the Focus tab. Unit 0 leaves a plain number instead of a
  // percentage: the slider takes 40 steps of 0.25 up to 10, and typing reaches 1000.
  return Real(id, name, text, 6055, F(0.0), F(0.0), F(1000.0), F(0.25), 0, F(0.0), F(10.0));
}

// Each parent stands above the rows that name it, so a single pass from the top meets a group
// before its children; keep this when adding rows. Ids must stay unique and stable, since
// SavePreset stores values under them and IsPresetParameter excludes 6001, 6022, 6057 and 6068 by
// number. Texts may repeat, as "Overshoot Fade" does, so they cannot identify a row.
constexpr std::array kEntries{
    // Main tab.
    Tab(6000, "GROUP_MAIN", "VorbinCam", kOpen),
    Group(6173, "GROUP_INPUT", nullptr, 6000, 2, kOpen),
    Plain(6001, "INPUT_CAMERA", K::LINK, "Input Camera", 6173),
    Plain(6172, "HELP_BUTTON", K::BUTTON, "?", 6173),
    Sep(6194, "SEPARATOR_INPUT", 6000),
    Group(6002, "GROUP_PRESETS", nullptr, 6000, 4, kOpen),
    Plain(5806, "CATEGORY", K::POPUP, "Category", 6002, F(0.0)),
    Plain(10028, "PRESET", K::POPUP, "Preset", 6002, F(0.0)),
    Plain(6003, "SAVE_PRESET", K::BUTTON, "Save", 6002),
    Plain(6005, "DELETE_PRESET", K::BUTTON, "Delete", 6002),
    Group(6019, "GROUP_OVERALL", "Overall Parameters", 6000, 1, kOpen),
    Gain(6020, "POSITION_INTENSITY", "Position Intensity", 6019, I(1)),
    Gain(6021, "ROTATION_INTENSITY", "Rotation Intensity", 6019, I(1)),
    Sep(6192, "SEPARATOR_OVERALL", 6019),
    Real(6022, "OVERALL_SCALE", "Overall Scale", 6019, I(1), kNone, kNone, F(0.01), kPct, F(0.0), F(10.0)),
    Group(6189, "GROUP_SCALE_BUTTONS", nullptr, 6019, 5, kOpen),
    Plain(6184, "SCALE_COFFEE_CUP", K::BUTTON, "Coffee Cup", 6189),
    Plain(6185, "SCALE_HUMAN", K::BUTTON, "Human", 6189),
    Plain(6186, "SCALE_CAR", K::BUTTON, "Car", 6189),
    Plain(6187, "SCALE_HOUSE", K::BUTTON, "House", 6189),
    Plain(6188, "SCALE_SKYSCRAPER", K::BUTTON, "Skyscraper", 6189),
    Group(6009, "GROUP_TOGGLES", "On/Off Toggles", 6000, 1, kClosed),
    Group(5800, "GROUP_TOGGLES_ROW1", nullptr, 6009, 4, kClosed),
    Plain(6010, "ENABLE_POS_X", K::BOOL, "Pos X", 5800, kTrue),
    Plain(6013, "ENABLE_ROT_H", K::BOOL, "Rot H", 5800, kTrue),
    Plain(6016, "ENABLE_ZOOM", K::BOOL, "Zoom ", 5800, kTrue),
    Plain(6145, "ENABLE_JOLT", K::BOOL, "Jolt", 5800, kTrue),
    Group(5801, "GROUP_TOGGLES_ROW2", nullptr, 6009, 3, kClosed),
    Plain(6011, "ENABLE_POS_Y", K::BOOL, "Pos Y", 5801, kTrue),
    Plain(6014, "ENABLE_ROT_P", K::BOOL, "Rot P ", 5801, kTrue),
    Plain(6017, "ENABLE_FOCUS", K::BOOL, "Focus ", 5801, kTrue),
    Group(5802, "GROUP_TOGGLES_ROW3", nullptr, 6009, 3, kClosed),
    Plain(6012, "ENABLE_POS_Z", K::BOOL, "Pos Z", 5802, kTrue),
    Plain(6015, "ENABLE_ROT_B", K::BOOL, "Rot B", 5802, kTrue),
    Plain(6018, "ENABLE_TARGET", K::BOOL, "Target", 5802, kTrue),
    Group(6031, "GROUP_INPUT_SMOOTHING", "Input Smoothing & Overshoot", 6000, 1, kClosed),
    Share(6155, "INITIAL_POS_SMOOTH", "Initial Pos Smooth", 6031, 0.25),
    Share(6153, "INITIAL_POS_OVERSHOOT", "Initial Pos Overshoot", 6031, 0.25),
    Share(6154, "POS_OVERSHOOT_FADE", "Overshoot Fade", 6031, 0.5),
    Sep(6157, "SEPARATOR_INITIAL_SMOOTHING", 6031),
    Share(6156, "INITIAL_ROT_SMOOTH", "Initial Rot Smooth", 6031, 0.25),
    Share(6034, "INITIAL_ROT_OVERSHOOT", "Initial Rot Overshoot", 6031, 0.25),
    Share(6035, "ROT_OVERSHOOT_FADE", "Overshoot Fade", 6031, 0.5),
    Group(6023, "GROUP_SHAKE", "Shake System", 6000, 1, kOpen),
    Gain(6024, "POSITION_SLOW", "Position Slow", 6023, F(0.0)),
    Gain(6025, "POSITION_MEDIUM", "Position Medium", 6023, F(0.0)),
    Gain(6026, "POSITION_FAST", "Position Fast", 6023, F(0.0)),
    Sep(10034, "SEPARATOR_SHAKE_POSITION", 6023),
    Angle(6028, "ROTATION_SLOW", "Rotation Slow", 6023),
    Angle(6029, "ROTATION_MEDIUM", "Rotation Medium", 6023),
    Angle(6030, "ROTATION_FAST", "Rotation Fast", 6023),
    Sep(10035, "SEPARATOR_SHAKE_ROTATION", 6023),
    Share(6158, "SHAKE_SMOOTH", "Shake Smooth", 6023, 0.25),
    Group(6040, "GROUP_SHAKE_BUTTONS", nullptr, 6023, 5, kOpen),
    Plain(6042, "ZERO_POS", K::BUTTON, "Zero Pos", 6040),
    Plain(6043, "ZERO_ROT", K::BUTTON, "Zero Rot", 6040),
    Plain(6174, "ZERO_INITIALS", K::BUTTON, "Zero Initials", 6040),
    Plain(6004, "RANDOMIZE_SEEDS", K::BUTTON, "Randomize Seeds", 6040),
    Plain(6041, "FEELING_LUCKY", K::BUTTON, "I'm Feeling Lucky", 6040),
    Group(6036, "GROUP_JOLT", "Jolt System", 6000, 1, kOpen),
    Gain(6037, "JOLT_POS_INTENSITY", "Jolt Pos Intensity", 6036, F(0.05), F(0.0)),
    Gain(6144, "JOLT_ROT_INTENSITY", "Jolt Rot Intensity", 6036, F(0.15)),
    Plain(6038, "JOLT_INTERVAL", K::TIME, "Interval", 6036, kTimeZero, I(0)),
    Plain(6181, "JOLT_CUSTOM_TRIGGER", K::STRING, "Custom Trigger", 6036),
    Sep(6123, "SEPARATOR_JOLT_TRIGGER", 6036),
    Real(6140, "JOLT_FALLOFF", "Jolt Falloff", 6036, F(0.1), F(0.0), kNone, F(0.01), kPct, F(0.0), F(1.0)),
    Sep(10024, "SEPARATOR_JOLT_FALLOFF", 6036),
    Share(6170, "JOLT_SMOOTH", "Jolt Smooth", 6036, 0.25),
    Sep(6039, "SEPARATOR_JOLT_END", 6036),
    Plain(6044, "LABEL_BAKING", K::LABEL, "Baking", 6000),
    Sep(6196, "SEPARATOR_BAKING_TOP", 6000, ""),
    Group(6045, "GROUP_BAKE_BUTTONS", nullptr, 6000, 3, kOpen),
    Plain(6046, "QUICK_BAKE", K::BUTTON, "Quick Bake", 6045),
    Plain(6175, "BRUTE_FORCE_BAKE", K::BUTTON, "Brute Force Bake", 6045),
    Plain(6047, "UNBAKE", K::BUTTON, "Un-Bake", 6045),
    Sep(6197, "SEPARATOR_BAKING_BOTTOM", 6000, ""),

    // Target tab.
    Tab(6065, "GROUP_TARGET", "Target", kClosed),
    Group(6067, "GROUP_TARGET_OBJECT", nullptr, 6065, 2, kOpen),
    Plain(6068, "TARGET_OBJECT", K::LINK, "Target Object", 6067),
    Plain(6069, "CREATE_TARGET_OBJECT", K::BUTTON, "Create Target Object", 6067),
    Plain(6167, "LABEL_TARGET_SMOOTHING", K::LABEL, "Input Smoothing & Overshoot", 6065),
    Share(6161, "TARGET_SMOOTH", "Target Smooth", 6065, 0.25),
    Share(6071, "OVERSHOOT_TARGET", "Overshoot Target", 6065, 0.25),
    Share(6072, "OVERSHOOT_TARGET_FADE", "Overshoot Target Fade", 6065, 0.5),

    // Zoom tab.
    Tab(6048, "GROUP_ZOOM", "Zoom", kClosed),
    Plain(6052, "LABEL_ZOOM_SMOOTHING", K::LABEL, "Input Smoothing & Overshoot", 6048),
    Share(6162, "ZOOM_SMOOTH", "Zoom Smooth", 6048, 0.25),
    Share(6053, "OVERSHOOT_ZOOM", "Overshoot Zoom", 6048, 0.25),
    Share(6054, "OVERSHOOT_ZOOM_FADE", "Overshoot Zoom Fade", 6048, 0.5),
    Plain(6133, "LABEL_ZOOM_DRIFT", K::LABEL, "Zoom Drift", 6048),
    ZoomBand(6134, "ZOOM_DRIFT_SLOW", "Zoom Drift Slow"),
    ZoomBand(6135, "ZOOM_DRIFT_MEDIUM", "Zoom Drift Medium"),
    ZoomBand(6136, "ZOOM_DRIFT_FAST", "Zoom Drift Fast"),
    Sep(6137, "SEPARATOR_ZOOM_DRIFT", 6048),
    Gain(6138, "ZOOM_SPEED", "Zoom Speed", 6048, I(1), F(0.0)),
    Sep(6164, "SEPARATOR_ZOOM_SPEED", 6048),
    Share(6165, "ZOOM_DRIFT_SMOOTH", "Zoom Smooth", 6048, 0.25),

    // Focus tab.
    Tab(6055, "GROUP_FOCUS", "Focus", kClosed),
    Group(6056, "GROUP_FOCUS_OBJECT", "Focus Object", 6055, 2, kOpen),
    Plain(6057, "FOCUS_OBJECT", K::LINK, "Focus Object", 6056),
    Plain(6058, "CREATE_FOCUS_OBJECT", K::BUTTON, "Create Focus Object", 6056),
    Plain(6062, "LABEL_FOCUS_SMOOTHING", K::LABEL, "Input Smoothing & Overshoot", 6055),
    Share(6064, "FOCUS_SMOOTHING", "Focus Smoothing", 6055, 0.25),
    Share(6063, "OVERSHOOT_FOCUS", "Overshoot Focus", 6055, 0.25),
    Share(6163, "OVERSHOOT_FOCUS_FADE", "Overshoot Focus Fade", 6055, 0.5),
    Plain(6127, "LABEL_FOCUS_DRIFT", K::LABEL, "Focus Drift", 6055),
    FocusBand(6128, "FOCUS_DRIFT_SLOW", "Focus Drift Slow"),
    FocusBand(6129, "FOCUS_DRIFT_MEDIUM", "Focus Drift Medium"),
    FocusBand(6130, "FOCUS_DRIFT_FAST", "Focus Drift Fast"),
    Sep(6131, "SEPARATOR_FOCUS_DRIFT", 6055),
    Gain(6132, "FOCUS_SPEED", "Focus Speed", 6055, I(1), F(0.0), F(1000.0)),
    Sep(6166, "SEPARATOR_FOCUS_SPEED", 6055),
    Real(6059, "FOCUS_DRIFT_SMOOTH", "Focus Smooth", 6055, F(0.25), F(0.0), F(100.0), F(0.01), kPct, F(0.0), F(1.0)),

    // Advanced tab.
    Tab(6073, "GROUP_ADVANCED", "Advanced", kClosed),
    Number(6142, "SEED", K::SEED_FIELD, "Seed", 6073, F(12345.0), F(0.0), F(99999.0), F(1.0), 0, kNone, kNone),
    Sep(6143, "SEPARATOR_SEED", 6073),
    Number(6151, "TIME_OFFSET", K::REAL_FIELD, "Time Offset", 6073, F(0.0), kNone, kNone, F(1.0), kFrm, kNone, kNone),
    Sep(6169, "SEPARATOR_TIME_OFFSET", 6073),
    Gain(6152, "SHAKE_SPEED", "Shake Speed", 6073, I(1), F(0.0)),
    Real(6149, "SPEED_VARIATION", "Speed Variation", 6073, kNone, F(0.0), F(1.0), F(0.01), kPct, F(0.0), F(1.0)),
    Group(6074, "GROUP_RATIOS", "Global Shake & Jolt Ratios", 6073, 1, kClosed),
    Gain(6076, "RATIO_X", "X", 6074, I(1), F(0.0), F(1000.0)),
    Gain(6077, "RATIO_Y", "Y", 6074, I(1), F(0.0), F(1000.0)),
    Gain(6078, "RATIO_Z", "Z", 6074, I(1), F(0.0), F(1000.0)),
    Sep(6079, "SEPARATOR_RATIOS", 6074),
    Gain(6100, "RATIO_H", "H", 6074, I(1), F(0.0)),
    Gain(6101, "RATIO_P", "P", 6074, I(1), F(0.0)),
    Gain(6102, "RATIO_B", "B", 6074, I(1), F(0.0)),
    Sep(6190, "SEPARATOR_ADVANCED", 6073),
    Plain(6195, "LABEL_EXPORT", K::LABEL, "Export Preset", 6073),
    Group(6191, "GROUP_EXPORT_BUTTONS", nullptr, 6073, 2, kOpen, false),
    Plain(6171, "EXPORT_CURRENT", K::BUTTON, "Export Current", 6191),
    Plain(10033, "EXPORT_ALL", K::BUTTON, "Export All", 6191),
    Plain(6183, "LABEL_PRESET_PATH", K::LABEL, "Preset Path", 6073),
    Group(6177, "GROUP_PATH_BUTTONS", nullptr, 6073, 2, kOpen, false),
    Plain(6176, "CHOOSE_PRESET_PATH", K::BUTTON, "Preset Path", 6177),
    Plain(6182, "RESET_PRESET_PATH", K::BUTTON, "Reset Path", 6177),
    Plain(6178, "PRESET_PATH", K::STRING, nullptr, 6073),
};

// The array takes its size from the rows, so one dropped or added by accident stops the build.
// Change the number together with the table; a repeated or altered id is not noticed here.
static_assert(kEntries.size() == 138, "the tag's description has 138 entries");

}  // namespace

// The span views static storage: it stays valid for the whole run and the caller frees nothing.
std::span<const ParamEntry> TagParameters() { return kEntries; }

const ParamEntry* FindParameter(Int32 id) {
  // Rows stand in display order and not by id (6173 comes before 6001), so a binary search would
  // not work. The loop variable must stay a reference, because its address is returned and has to
  // point into the table.
  for (const ParamEntry& e : kEntries) {
    if (e.id == id) return &e;
  }
  // An id without a row gives null, so callers must check before they use the result.
  return nullptr;
}

Int32 EntryDataType(EntryKind kind) {
  // Without a default label the compiler can warn when a new kind is not handled here. DA_NIL
  // below is left for values outside the enumeration.
  switch (kind) {
    case K::TAB:
    case K::GROUP:
      return DTYPE_GROUP;
    case K::LINK:
      return DTYPE_BASELISTLINK;
    case K::BUTTON:
      return DTYPE_BUTTON;
    case K::SEPARATOR:
    case K::LABEL:
      return DTYPE_SEPARATOR;
    case K::POPUP:
    case K::SEED_FIELD:
      return DTYPE_LONG;
    case K::REAL:
    case K::REAL_FIELD:
      return DTYPE_REAL;
    case K::TIME:
      return DTYPE_TIME;
    case K::STRING:
      return DTYPE_STRING;
    case K::BOOL:
      return DTYPE_BOOL;
  }
  return DA_NIL;
}

// Gives the type under which a value is stored, which can differ from the type the description
// shows.
Int32 EntryContainerType(EntryKind kind) {
  switch (kind) {
    case K::SEPARATOR:
    case K::LABEL:
      // Separators and labels hold no value, so they have no storage type although their
      // description type is DTYPE_SEPARATOR.
      return DA_NIL;
    // The seed is described as DTYPE_LONG but stored as a real number, so code that reads the
    // container must not expect an integer.
    case K::SEED_FIELD:
      return DTYPE_REAL;
    default:
      return EntryDataType(kind);
  }
}

// REAL and REAL_FIELD share one data type and part ways only here: REAL gets the slider,
// REAL_FIELD falls to the default.
Int32 EntryCustomGui(EntryKind kind) {
  switch (kind) {
    case K::BUTTON:
      return CUSTOMGUI_BUTTON;
    case K::SEPARATOR:
    case K::LABEL:
      return CUSTOMGUI_SEPARATOR;
    case K::REAL:
      return CUSTOMGUI_REALSLIDER;
    case K::STRING:
      return CUSTOMGUI_STRING;
    case K::LINK:
      return CUSTOMGUI_LINKBOX;
    case K::BOOL:
      return CUSTOMGUI_BOOL;
    default:
      // Zero names no special widget. Tabs, groups, popups, times and both field kinds end up
      // here, and so would a new kind until it gets its own case.
      return 0;
  }
}
