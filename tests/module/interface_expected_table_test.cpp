// The tag's description held against a table of what the interface must show, typed here and
// not read from the tag's parameter table: a changed default, text, limit, step, unit, slider,
// column count, parent or place in params.cpp or in the builder fails here.
//
// Numbers are written out (data types, custom GUIs, attribute keys) so that a wrong constant in
// the SDK headers cannot agree with itself either. Entries whose cells say nothing keep what the
// host's default container of their data type holds.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "host/scene.h"
#include "interface_fixture.h"

namespace {

// Attribute keys of a description entry.
constexpr Int32 kName = 1;
constexpr Int32 kMin = 5;
constexpr Int32 kMax = 6;
constexpr Int32 kStep = 9;
constexpr Int32 kUnit = 12;
constexpr Int32 kCycle = 14;
// This key carries two meanings in the table. For a parameter it is the default value, taken from
// its row in kValues; for a tab or group it is the open or closed state, taken from Layout.
// Expected writes the group state first and the row afterwards, so a values row for a group would
// replace its open state.
constexpr Int32 kDefault = 16;
// Separators and labels share data type 11 and custom GUI 11, so this flag is what tells them
// apart in the attributes: true for a separator, false for a label.
constexpr Int32 kSeparatorLine = 18;
constexpr Int32 kCustomGui = 21;
constexpr Int32 kColumns = 22;
constexpr Int32 kMinSlider = 27;
constexpr Int32 kMaxSlider = 28;
constexpr Int32 kScaleH = 30;
constexpr Int32 kAttr39 = 39;
constexpr Int32 kAttr40 = 40;

constexpr Int32 kPluginId = 1039736;
constexpr Int32 kPriorityId = 1000998;  // the resource's priority entry, ahead of the tag's own

// Packs a four-character code into an Int32 with the first character in the top byte, so "fpct"
// gives 0x66706374. The reference to char[5] accepts just four characters plus the terminator, so
// a unit code of another length does not compile. The casts to UInt32 keep the shift into the top
// byte out of signed arithmetic.
constexpr Int32 Code(const char (&c)[5]) {
  return static_cast<Int32>((static_cast<UInt32>(c[0]) << 24) | (static_cast<UInt32>(c[1]) << 16) |
                            (static_cast<UInt32>(c[2]) << 8) | static_cast<UInt32>(c[3]));
}
constexpr Int32 kPct = Code("fpct");
constexpr Int32 kDeg = Code("fdgr");
constexpr Int32 kFrm = Code("ffrm");

// Angles are held in radians, so the rotation sliders step by this value and end at kQuarterTurn.
// Both are written with 17 significant digits, enough to pin down one particular double;
// shortening them would change the expected value.
constexpr Float kDegree = 0.017453292519943295;     // pi / 180
constexpr Float kQuarterTurn = 1.5707963267948966;  // pi / 2

// What an entry is: the data type of its DescID, the data type whose default container its
// attributes start from (0: an empty container), and its custom GUI (0: not set).
struct KindInfo {
  // Compared with the data type in the entry's DescID. It is kept apart from the container type
  // because the two can differ: SEED is announced as 15 but starts from the default container of
  // 19.
  Int32 dtype;
  Int32 container;
  // Zero means that Expected leaves the custom GUI key as the default container has it. FIELD and
  // SLIDER differ in nothing but this column.
  Int32 gui;
};
enum Kind { TAB, GROUP, LINK, BUTTON, SEPARATOR, LABEL, POPUP, SEED, SLIDER, FIELD, TIME, STRING, BOOL };
// Looked up with at(), which throws for a missing key, so a new Kind needs a row here before any
// entry uses it. TAB and GROUP have equal rows; the test separates them by the data type of their
// parent, 0 for a tab and 1 for a group.
const std::map<Kind, KindInfo> kKinds = {
    {TAB, {1, 1, 0}},
    {GROUP, {1, 1, 0}},
    {LINK, {133, 133, 1009415}},
    {BUTTON, {8, 8, 8}},
    {SEPARATOR, {11, 0, 11}},
    {LABEL, {11, 0, 11}},
    {POPUP, {15, 15, 0}},
    {SEED, {15, 19, 0}},  // an integer entry with a real's container
    {SLIDER, {19, 19, 1000489}},
    {FIELD, {19, 19, 0}},  // a real in the host's value field
    {TIME, {22, 22, 0}},
    {STRING, {130, 130, 130}},
    {BOOL, {400006001, 400006001, 400006001}},
};

// A group's layout: columns, open (Int32 1) or closed (Float 0.0), DESC_SCALEH set or not.
struct Layout {
  Int32 columns = 0;
  Bool open = false;
  // False means the key is not written at all, which differs from writing false: the expected
  // attributes then keep whatever the group's default container holds for it.
  Bool scales = false;
};
// Filler for entries that are neither tab nor group. Expected reads the layout for those two kinds
// alone, so nothing of this reaches the comparison.
constexpr Layout kNoLayout{};
constexpr Layout Open(Int32 columns) { return {columns, true, true}; }
constexpr Layout Closed(Int32 columns) { return {columns, false, true}; }
constexpr Layout OpenUnscaled(Int32 columns) { return {columns, true, false}; }

// One row per entry of the tag's own. The row's position in kEntries is the expected display
// order, because the test pairs row i with the i-th received entry.
struct Entry {
  // Repeats the position on purpose: the test stops when it is not the row index plus one, so a
  // row inserted or moved without renumbering is reported as a table error and not as a long run
  // of mismatches.
  Int32 place;  // 1 to 138 in the order the host shows them
  Int32 id;
  // Appears in the failure trace to help find the row; it is not compared with anything the host
  // returns.
  const char* name;
  Kind kind;
  const char* text;  // null: DESC_NAME not written
  Int32 parent;      // the group; the plug-in ID for the tabs
  Layout layout;
};

constexpr const char* kNoText = nullptr;

// clang-format off
const std::vector<Entry> kEntries = {
    // Main tab.
    {1, 6000, "GROUP_MAIN", TAB, "VorbinCam", kPluginId, Open(1)},
    {2, 6173, "GROUP_INPUT", GROUP, kNoText, 6000, Open(2)},
    {3, 6001, "INPUT_CAMERA", LINK, "Input Camera", 6173, kNoLayout},
    {4, 6172, "HELP_BUTTON", BUTTON, "?", 6173, kNoLayout},
    {5, 6194, "SEPARATOR_INPUT", SEPARATOR, kNoText, 6000, kNoLayout},
    {6, 6002, "GROUP_PRESETS", GROUP, kNoText, 6000, Open(4)},
    {7, 5806, "CATEGORY", POPUP, "Category", 6002, kNoLayout},
    {8, 10028, "PRESET", POPUP, "Preset", 6002, kNoLayout},
    {9, 6003, "SAVE_PRESET", BUTTON, "Save", 6002, kNoLayout},
    {10, 6005, "DELETE_PRESET", BUTTON, "Delete", 6002, kNoLayout},
    {11, 6019, "GROUP_OVERALL", GROUP, "Overall Parameters", 6000, Open(1)},
    {12, 6020, "POSITION_INTENSITY", SLIDER, "Position Intensity", 6019, kNoLayout},
    {13, 6021, "ROTATION_INTENSITY", SLIDER, "Rotation Intensity", 6019, kNoLayout},
    {14, 6192, "SEPARATOR_OVERALL", SEPARATOR, kNoText, 6019, kNoLayout},
    {15, 6022, "OVERALL_SCALE", SLIDER, "Overall Scale", 6019, kNoLayout},
    {16, 6189, "GROUP_SCALE_BUTTONS", GROUP, kNoText, 6019, Open(5)},
    {17, 6184, "SCALE_COFFEE_CUP", BUTTON, "Coffee Cup", 6189, kNoLayout},
    {18, 6185, "SCALE_HUMAN", BUTTON, "Human", 6189, kNoLayout},
    {19, 6186, "SCALE_CAR", BUTTON, "Car", 6189, kNoLayout},
    {20, 6187, "SCALE_HOUSE", BUTTON, "House", 6189, kNoLayout},
    {21, 6188, "SCALE_SKYSCRAPER", BUTTON, "Skyscraper", 6189, kNoLayout},
    {22, 6009, "GROUP_TOGGLES", GROUP, "On/Off Toggles", 6000, Closed(1)},
    {23, 5800, "GROUP_TOGGLES_ROW1", GROUP, kNoText, 6009, Closed(4)},
    {24, 6010, "ENABLE_POS_X", BOOL, "Pos X", 5800, kNoLayout},
    {25, 6013, "ENABLE_ROT_H", BOOL, "Rot H", 5800, kNoLayout},
    {26, 6016, "ENABLE_ZOOM", BOOL, "Zoom ", 5800, kNoLayout},
    {27, 6145, "ENABLE_JOLT", BOOL, "Jolt", 5800, kNoLayout},
    {28, 5801, "GROUP_TOGGLES_ROW2", GROUP, kNoText, 6009, Closed(3)},
    {29, 6011, "ENABLE_POS_Y", BOOL, "Pos Y", 5801, kNoLayout},
    {30, 6014, "ENABLE_ROT_P", BOOL, "Rot P ", 5801, kNoLayout},
    {31, 6017, "ENABLE_FOCUS", BOOL, "Focus ", 5801, kNoLayout},
    {32, 5802, "GROUP_TOGGLES_ROW3", GROUP, kNoText, 6009, Closed(3)},
    {33, 6012, "ENABLE_POS_Z", BOOL, "Pos Z", 5802, kNoLayout},
    {34, 6015, "ENABLE_ROT_B", BOOL, "Rot B", 5802, kNoLayout},
    {35, 6018, "ENABLE_TARGET", BOOL, "Target", 5802, kNoLayout},
    {36, 6031, "GROUP_INPUT_SMOOTHING", GROUP, "Input Smoothing & Overshoot", 6000, Closed(1)},
    {37, 6155, "INITIAL_POS_SMOOTH", SLIDER, "Initial Pos Smooth", 6031, kNoLayout},
    {38, 6153, "INITIAL_POS_OVERSHOOT", SLIDER, "Initial Pos Overshoot", 6031, kNoLayout},
    {39, 6154, "POS_OVERSHOOT_FADE", SLIDER, "Overshoot Fade", 6031, kNoLayout},
    {40, 6157, "SEPARATOR_INITIAL_SMOOTHING", SEPARATOR, kNoText, 6031, kNoLayout},
    {41, 6156, "INITIAL_ROT_SMOOTH", SLIDER, "Initial Rot Smooth", 6031, kNoLayout},
    {42, 6034, "INITIAL_ROT_OVERSHOOT", SLIDER, "Initial Rot Overshoot", 6031, kNoLayout},
    {43, 6035, "ROT_OVERSHOOT_FADE", SLIDER, "Overshoot Fade", 6031, kNoLayout},
    {44, 6023, "GROUP_SHAKE", GROUP, "Shake System", 6000, Open(1)},
    {45, 6024, "POSITION_SLOW", SLIDER, "Position Slow", 6023, kNoLayout},
    {46, 6025, "POSITION_MEDIUM", SLIDER, "Position Medium", 6023, kNoLayout},
    {47, 6026, "POSITION_FAST", SLIDER, "Position Fast", 6023, kNoLayout},
    {48, 10034, "SEPARATOR_SHAKE_POSITION", SEPARATOR, kNoText, 6023, kNoLayout},
    {49, 6028, "ROTATION_SLOW", SLIDER, "Rotation Slow", 6023, kNoLayout},
    {50, 6029, "ROTATION_MEDIUM", SLIDER, "Rotation Medium", 6023, kNoLayout},
    {51, 6030, "ROTATION_FAST", SLIDER, "Rotation Fast", 6023, kNoLayout},
    {52, 10035, "SEPARATOR_SHAKE_ROTATION", SEPARATOR, kNoText, 6023, kNoLayout},
    {53, 6158, "SHAKE_SMOOTH", SLIDER, "Shake Smooth", 6023, kNoLayout},
    {54, 6040, "GROUP_SHAKE_BUTTONS", GROUP, kNoText, 6023, Open(5)},
    {55, 6042, "ZERO_POS", BUTTON, "Zero Pos", 6040, kNoLayout},
    {56, 6043, "ZERO_ROT", BUTTON, "Zero Rot", 6040, kNoLayout},
    {57, 6174, "ZERO_INITIALS", BUTTON, "Zero Initials", 6040, kNoLayout},
    {58, 6004, "RANDOMIZE_SEEDS", BUTTON, "Randomize Seeds", 6040, kNoLayout},
    {59, 6041, "FEELING_LUCKY", BUTTON, "I'm Feeling Lucky", 6040, kNoLayout},
    {60, 6036, "GROUP_JOLT", GROUP, "Jolt System", 6000, Open(1)},
    {61, 6037, "JOLT_POS_INTENSITY", SLIDER, "Jolt Pos Intensity", 6036, kNoLayout},
    {62, 6144, "JOLT_ROT_INTENSITY", SLIDER, "Jolt Rot Intensity", 6036, kNoLayout},
    {63, 6038, "JOLT_INTERVAL", TIME, "Interval", 6036, kNoLayout},
    {64, 6181, "JOLT_CUSTOM_TRIGGER", STRING, "Custom Trigger", 6036, kNoLayout},
    {65, 6123, "SEPARATOR_JOLT_TRIGGER", SEPARATOR, kNoText, 6036, kNoLayout},
    {66, 6140, "JOLT_FALLOFF", SLIDER, "Jolt Falloff", 6036, kNoLayout},
    {67, 10024, "SEPARATOR_JOLT_FALLOFF", SEPARATOR, kNoText, 6036, kNoLayout},
    {68, 6170, "JOLT_SMOOTH", SLIDER, "Jolt Smooth", 6036, kNoLayout},
    {69, 6039, "SEPARATOR_JOLT_END", SEPARATOR, kNoText, 6036, kNoLayout},
    {70, 6044, "LABEL_BAKING", LABEL, "Baking", 6000, kNoLayout},
    {71, 6196, "SEPARATOR_BAKING_TOP", SEPARATOR, "", 6000, kNoLayout},
    {72, 6045, "GROUP_BAKE_BUTTONS", GROUP, kNoText, 6000, Open(3)},
    {73, 6046, "QUICK_BAKE", BUTTON, "Quick Bake", 6045, kNoLayout},
    {74, 6175, "BRUTE_FORCE_BAKE", BUTTON, "Brute Force Bake", 6045, kNoLayout},
    {75, 6047, "UNBAKE", BUTTON, "Un-Bake", 6045, kNoLayout},
    {76, 6197, "SEPARATOR_BAKING_BOTTOM", SEPARATOR, "", 6000, kNoLayout},
    // Target tab.
    {77, 6065, "GROUP_TARGET", TAB, "Target", kPluginId, Closed(1)},
    {78, 6067, "GROUP_TARGET_OBJECT", GROUP, kNoText, 6065, Open(2)},
    {79, 6068, "TARGET_OBJECT", LINK, "Target Object", 6067, kNoLayout},
    {80, 6069, "CREATE_TARGET_OBJECT", BUTTON, "Create Target Object", 6067, kNoLayout},
    {81, 6167, "LABEL_TARGET_SMOOTHING", LABEL, "Input Smoothing & Overshoot", 6065, kNoLayout},
    {82, 6161, "TARGET_SMOOTH", SLIDER, "Target Smooth", 6065, kNoLayout},
    {83, 6071, "OVERSHOOT_TARGET", SLIDER, "Overshoot Target", 6065, kNoLayout},
    {84, 6072, "OVERSHOOT_TARGET_FADE", SLIDER, "Overshoot Target Fade", 6065, kNoLayout},
    // Zoom tab.
    {85, 6048, "GROUP_ZOOM", TAB, "Zoom", kPluginId, Closed(1)},
    {86, 6052, "LABEL_ZOOM_SMOOTHING", LABEL, "Input Smoothing & Overshoot", 6048, kNoLayout},
    {87, 6162, "ZOOM_SMOOTH", SLIDER, "Zoom Smooth", 6048, kNoLayout},
    {88, 6053, "OVERSHOOT_ZOOM", SLIDER, "Overshoot Zoom", 6048, kNoLayout},
    {89, 6054, "OVERSHOOT_ZOOM_FADE", SLIDER, "Overshoot Zoom Fade", 6048, kNoLayout},
    {90, 6133, "LABEL_ZOOM_DRIFT", LABEL, "Zoom Drift", 6048, kNoLayout},
    {91, 6134, "ZOOM_DRIFT_SLOW", SLIDER, "Zoom Drift Slow", 6048, kNoLayout},
    {92, 6135, "ZOOM_DRIFT_MEDIUM", SLIDER, "Zoom Drift Medium", 6048, kNoLayout},
    {93, 6136, "ZOOM_DRIFT_FAST", SLIDER, "Zoom Drift Fast", 6048, kNoLayout},
    {94, 6137, "SEPARATOR_ZOOM_DRIFT", SEPARATOR, kNoText, 6048, kNoLayout},
    {95, 6138, "ZOOM_SPEED", SLIDER, "Zoom Speed", 6048, kNoLayout},
    {96, 6164, "SEPARATOR_ZOOM_SPEED", SEPARATOR, kNoText, 6048, kNoLayout},
    {97, 6165, "ZOOM_DRIFT_SMOOTH", SLIDER, "Zoom Smooth", 6048, kNoLayout},
    // Focus tab.
    {98, 6055, "GROUP_FOCUS", TAB, "Focus", kPluginId, Closed(1)},
    {99, 6056, "GROUP_FOCUS_OBJECT", GROUP, "Focus Object", 6055, Open(2)},
    {100, 6057, "FOCUS_OBJECT", LINK, "Focus Object", 6056, kNoLayout},
    {101, 6058, "CREATE_FOCUS_OBJECT", BUTTON, "Create Focus Object", 6056, kNoLayout},
    {102, 6062, "LABEL_FOCUS_SMOOTHING", LABEL, "Input Smoothing & Overshoot", 6055, kNoLayout},
    {103, 6064, "FOCUS_SMOOTHING", SLIDER, "Focus Smoothing", 6055, kNoLayout},
    {104, 6063, "OVERSHOOT_FOCUS", SLIDER, "Overshoot Focus", 6055, kNoLayout},
    {105, 6163, "OVERSHOOT_FOCUS_FADE", SLIDER, "Overshoot Focus Fade", 6055, kNoLayout},
    {106, 6127, "LABEL_FOCUS_DRIFT", LABEL, "Focus Drift", 6055, kNoLayout},
    {107, 6128, "FOCUS_DRIFT_SLOW", SLIDER, "Focus Drift Slow", 6055, kNoLayout},
    {108, 6129, "FOCUS_DRIFT_MEDIUM", SLIDER, "Focus Drift Medium", 6055, kNoLayout},
    {109, 6130, "FOCUS_DRIFT_FAST", SLIDER, "Focus Drift Fast", 6055, kNoLayout},
    {110, 6131, "SEPARATOR_FOCUS_DRIFT", SEPARATOR, kNoText, 6055, kNoLayout},
    {111, 6132, "FOCUS_SPEED", SLIDER, "Focus Speed", 6055, kNoLayout},
    {112, 6166, "SEPARATOR_FOCUS_SPEED", SEPARATOR, kNoText, 6055, kNoLayout},
    {113, 6059, "FOCUS_DRIFT_SMOOTH", SLIDER, "Focus Smooth", 6055, kNoLayout},
    // Advanced tab.
    {114, 6073, "GROUP_ADVANCED", TAB, "Advanced", kPluginId, Closed(1)},
    {115, 6142, "SEED", SEED, "Seed", 6073, kNoLayout},
    {116, 6143, "SEPARATOR_SEED", SEPARATOR, kNoText, 6073, kNoLayout},
    {117, 6151, "TIME_OFFSET", FIELD, "Time Offset", 6073, kNoLayout},
    {118, 6169, "SEPARATOR_TIME_OFFSET", SEPARATOR, kNoText, 6073, kNoLayout},
    {119, 6152, "SHAKE_SPEED", SLIDER, "Shake Speed", 6073, kNoLayout},
    {120, 6149, "SPEED_VARIATION", SLIDER, "Speed Variation", 6073, kNoLayout},
    {121, 6074, "GROUP_RATIOS", GROUP, "Global Shake & Jolt Ratios", 6073, Closed(1)},
    {122, 6076, "RATIO_X", SLIDER, "X", 6074, kNoLayout},
    {123, 6077, "RATIO_Y", SLIDER, "Y", 6074, kNoLayout},
    {124, 6078, "RATIO_Z", SLIDER, "Z", 6074, kNoLayout},
    {125, 6079, "SEPARATOR_RATIOS", SEPARATOR, kNoText, 6074, kNoLayout},
    {126, 6100, "RATIO_H", SLIDER, "H", 6074, kNoLayout},
    {127, 6101, "RATIO_P", SLIDER, "P", 6074, kNoLayout},
    {128, 6102, "RATIO_B", SLIDER, "B", 6074, kNoLayout},
    {129, 6190, "SEPARATOR_ADVANCED", SEPARATOR, kNoText, 6073, kNoLayout},
    {130, 6195, "LABEL_EXPORT", LABEL, "Export Preset", 6073, kNoLayout},
    {131, 6191, "GROUP_EXPORT_BUTTONS", GROUP, kNoText, 6073, OpenUnscaled(2)},
    {132, 6171, "EXPORT_CURRENT", BUTTON, "Export Current", 6191, kNoLayout},
    {133, 10033, "EXPORT_ALL", BUTTON, "Export All", 6191, kNoLayout},
    {134, 6183, "LABEL_PRESET_PATH", LABEL, "Preset Path", 6073, kNoLayout},
    {135, 6177, "GROUP_PATH_BUTTONS", GROUP, kNoText, 6073, OpenUnscaled(2)},
    {136, 6176, "CHOOSE_PRESET_PATH", BUTTON, "Preset Path", 6177, kNoLayout},
    {137, 6182, "RESET_PRESET_PATH", BUTTON, "Reset Path", 6177, kNoLayout},
    {138, 6178, "PRESET_PATH", STRING, kNoText, 6073, kNoLayout},
};
// clang-format on

// One cell of the values table: a dash (not written), a Float, an Int32, a Bool or a time in seconds.
struct Cell {
  enum Type { DASH, FLOAT, INT32, BOOL, TIME } type = DASH;
  // Holds the number for every cell type, so an Int32 or Bool is stored as a Float here and turned
  // back into its own type by Value.
  Float number = 0.0;
};
constexpr Cell _{};
constexpr Cell F(Float v) { return {Cell::FLOAT, v}; }
constexpr Cell I(Int32 v) { return {Cell::INT32, static_cast<Float>(v)}; }
constexpr Cell kTrue{Cell::BOOL, 1.0};
// Used for the jolt interval, 6038, whose default is a time although its lower limit in the same
// row is the Int32 0.
constexpr Cell kTimeZero{Cell::TIME, 0.0};

// The numeric attributes of one parameter. Entries without a row are still compared in full, so an
// attribute they receive beyond their default container and their kind's settings fails as "want
// (not set)".
struct Values {
  Int32 id;
  Cell def;
  Cell min;
  Cell max;
  Cell step;
  Int32 unit;  // 0: not set
  // The slider's travel is independent of the hard limits in min and max. Entry 6128 accepts
  // values up to 1000 while its slider ends at 10, and 6020 has a slider from 0 to 2 with no
  // limits written.
  Cell sliderMin;
  Cell sliderMax;
};

// clang-format off
const std::vector<Values> kValues = {
    // Main tab.
    {5806, F(0.0), _, _, _, 0, _, _},
    {10028, F(0.0), _, _, _, 0, _, _},
    {6020, I(1), _, _, F(0.01), kPct, F(0.0), F(2.0)},
    {6021, I(1), _, _, F(0.01), kPct, F(0.0), F(2.0)},
    {6022, I(1), _, _, F(0.01), kPct, F(0.0), F(10.0)},
    {6010, kTrue, _, _, _, 0, _, _},
    {6013, kTrue, _, _, _, 0, _, _},
    {6016, kTrue, _, _, _, 0, _, _},
    {6145, kTrue, _, _, _, 0, _, _},
    {6011, kTrue, _, _, _, 0, _, _},
    {6014, kTrue, _, _, _, 0, _, _},
    {6017, kTrue, _, _, _, 0, _, _},
    {6012, kTrue, _, _, _, 0, _, _},
    {6015, kTrue, _, _, _, 0, _, _},
    {6018, kTrue, _, _, _, 0, _, _},
    {6155, F(0.25), F(0.0), F(1.0), F(0.01), kPct, F(0.0), F(1.0)},
    {6153, F(0.25), F(0.0), F(1.0), F(0.01), kPct, F(0.0), F(1.0)},
    {6154, F(0.5), F(0.0), F(1.0), F(0.01), kPct, F(0.0), F(1.0)},
    {6156, F(0.25), F(0.0), F(1.0), F(0.01), kPct, F(0.0), F(1.0)},
    {6034, F(0.25), F(0.0), F(1.0), F(0.01), kPct, F(0.0), F(1.0)},
    {6035, F(0.5), F(0.0), F(1.0), F(0.01), kPct, F(0.0), F(1.0)},
    {6024, F(0.0), _, _, F(0.01), kPct, F(0.0), F(2.0)},
    {6025, F(0.0), _, _, F(0.01), kPct, F(0.0), F(2.0)},
    {6026, F(0.0), _, _, F(0.01), kPct, F(0.0), F(2.0)},
    {6028, F(0.0), _, _, F(kDegree), kDeg, F(0.0), F(kQuarterTurn)},
    {6029, F(0.0), _, _, F(kDegree), kDeg, F(0.0), F(kQuarterTurn)},
    {6030, F(0.0), _, _, F(kDegree), kDeg, F(0.0), F(kQuarterTurn)},
    {6158, F(0.25), F(0.0), F(1.0), F(0.01), kPct, F(0.0), F(1.0)},
    {6037, F(0.05), F(0.0), _, F(0.01), kPct, F(0.0), F(2.0)},
    {6144, F(0.15), _, _, F(0.01), kPct, F(0.0), F(2.0)},
    {6038, kTimeZero, I(0), _, _, 0, _, _},
    {6140, F(0.1), F(0.0), _, F(0.01), kPct, F(0.0), F(1.0)},
    {6170, F(0.25), F(0.0), F(1.0), F(0.01), kPct, F(0.0), F(1.0)},
    // Target, Zoom, Focus and Advanced tabs.
    {6161, F(0.25), F(0.0), F(1.0), F(0.01), kPct, F(0.0), F(1.0)},
    {6071, F(0.25), F(0.0), F(1.0), F(0.01), kPct, F(0.0), F(1.0)},
    {6072, F(0.5), F(0.0), F(1.0), F(0.01), kPct, F(0.0), F(1.0)},
    {6162, F(0.25), F(0.0), F(1.0), F(0.01), kPct, F(0.0), F(1.0)},
    {6053, F(0.25), F(0.0), F(1.0), F(0.01), kPct, F(0.0), F(1.0)},
    {6054, F(0.5), F(0.0), F(1.0), F(0.01), kPct, F(0.0), F(1.0)},
    {6134, F(0.0), F(0.0), _, F(0.01), kPct, F(0.0), F(1.0)},
    {6135, F(0.0), F(0.0), _, F(0.01), kPct, F(0.0), F(1.0)},
    {6136, F(0.0), F(0.0), _, F(0.01), kPct, F(0.0), F(1.0)},
    {6138, I(1), F(0.0), _, F(0.01), kPct, F(0.0), F(2.0)},
    {6165, F(0.25), F(0.0), F(1.0), F(0.01), kPct, F(0.0), F(1.0)},
    {6064, F(0.25), F(0.0), F(1.0), F(0.01), kPct, F(0.0), F(1.0)},
    {6063, F(0.25), F(0.0), F(1.0), F(0.01), kPct, F(0.0), F(1.0)},
    {6163, F(0.5), F(0.0), F(1.0), F(0.01), kPct, F(0.0), F(1.0)},
    {6128, F(0.0), F(0.0), F(1000.0), F(0.25), 0, F(0.0), F(10.0)},
    {6129, F(0.0), F(0.0), F(1000.0), F(0.25), 0, F(0.0), F(10.0)},
    {6130, F(0.0), F(0.0), F(1000.0), F(0.25), 0, F(0.0), F(10.0)},
    {6132, I(1), F(0.0), F(1000.0), F(0.01), kPct, F(0.0), F(2.0)},
    {6059, F(0.25), F(0.0), F(100.0), F(0.01), kPct, F(0.0), F(1.0)},
    {6142, F(12345.0), F(0.0), F(99999.0), F(1.0), 0, _, _},
    {6151, F(0.0), _, _, F(1.0), kFrm, _, _},
    {6152, I(1), F(0.0), _, F(0.01), kPct, F(0.0), F(2.0)},
    {6149, _, F(0.0), F(1.0), F(0.01), kPct, F(0.0), F(1.0)},
    {6076, I(1), F(0.0), F(1000.0), F(0.01), kPct, F(0.0), F(2.0)},
    {6077, I(1), F(0.0), F(1000.0), F(0.01), kPct, F(0.0), F(2.0)},
    {6078, I(1), F(0.0), F(1000.0), F(0.01), kPct, F(0.0), F(2.0)},
    {6100, I(1), F(0.0), _, F(0.01), kPct, F(0.0), F(2.0)},
    {6101, I(1), F(0.0), _, F(0.01), kPct, F(0.0), F(2.0)},
    {6102, I(1), F(0.0), _, F(0.01), kPct, F(0.0), F(2.0)},
};
// clang-format on

GeData Value(const Cell& c) {
  // The type of the GeData decides the comparison as much as its number, so each case builds the
  // exact type. A dash yields an empty GeData, but Put filters dashes out before calling this.
  switch (c.type) {
    case Cell::FLOAT:
      return GeData(c.number);
    case Cell::INT32:
      return GeData(static_cast<Int32>(c.number));
    case Cell::BOOL:
      return GeData(c.number != 0.0);
    case Cell::TIME:
      return GeData(BaseTime(c.number));
    case Cell::DASH:
      break;
  }
  return GeData();
}

// A dash leaves the key untouched, so it means "as in the default container" and not "absent". For
// 6149 the default is a dash, and the expected default stays whatever the host's container for
// type 19 holds under that key.
void Put(BaseContainer& bc, Int32 key, const Cell& c) {
  if (c.type != Cell::DASH) bc.SetData(key, Value(c));
}

// The attributes the host must receive for one entry: the default container of its data type,
// then every cell of its rows written over it. A menu's cycle holds only its fixed last items
// here: the names before them are the catalogue's.
BaseContainer Expected(const Entry& e, const Values* v) {
  const KindInfo& kind = kKinds.at(e.kind);
  // With container 0, for separators and labels, the expectation starts empty, so the received
  // entry may hold just the keys written below; any additional one is reported as a difference.
  BaseContainer bc = kind.container != 0 ? GetCustomDataTypeDefault(kind.container) : BaseContainer();
  if (e.text != nullptr) bc.SetString(kName, String(e.text));
  if (kind.gui != 0) bc.SetInt32(kCustomGui, kind.gui);
  if (e.kind == SEPARATOR) bc.SetBool(kSeparatorLine, true);
  // The false is written out because a missing key and a key holding false are different results
  // in Differences.
  if (e.kind == LABEL) bc.SetBool(kSeparatorLine, false);
  if (e.kind == POPUP) {
    bc.SetBool(kAttr40, true);
    bc.SetBool(kAttr39, false);
    BaseContainer last;
    // The two menus are told apart by ID: 5806 gets the category items, and any other POPUP falls
    // into the branch for the preset menu. A third menu in kEntries would need a branch of its
    // own. The order of the calls matters, since Differences checks the items by position.
    if (e.id == 5806) {
      last.SetString(5810, String("User"));
      last.SetString(5809, String("All"));
    } else {
      last.SetString(6179, String());
      last.SetString(5805, String());
      last.SetString(5803, String("Custom"));
    }
    bc.SetContainer(kCycle, last);
  }
  if (e.kind == TAB || e.kind == GROUP) {
    bc.SetInt32(kColumns, e.layout.columns);
    // Open and closed differ in data type as well as in value, an Int32 against a Float. Writing
    // Int32 0 for a closed group would fail the type comparison.
    bc.SetData(kDefault, e.layout.open ? GeData(Int32{1}) : GeData(0.0));
    if (e.layout.scales) bc.SetBool(kScaleH, true);
  }
  // Rows are applied last so that their cells win over the default container's values. Null stands
  // for an entry without a row, which keeps what has been gathered so far.
  if (v != nullptr) {
    Put(bc, kDefault, v->def);
    Put(bc, kMin, v->min);
    Put(bc, kMax, v->max);
    Put(bc, kStep, v->step);
    if (v->unit != 0) bc.SetInt32(kUnit, v->unit);
    Put(bc, kMinSlider, v->sliderMin);
    Put(bc, kMaxSlider, v->sliderMax);
  }
  return bc;
}

// Names the type along with the value, because two attributes can hold the same number and still
// differ: Int32 1 and Float 1 would otherwise print alike. Null is a key the container lacks.
// Floats are printed with 17 significant digits, so two doubles that differ in their last bit also
// look different.
std::string Show(const GeData* d) {
  if (d == nullptr) return "(not set)";
  char buf[64];
  switch (d->GetType()) {
    case DA_LONG:
      std::snprintf(buf, sizeof buf, "Int32 %d", d->GetInt32());
      return buf;
    case DA_REAL:
      std::snprintf(buf, sizeof buf, "Float %.17g", d->GetFloat());
      return buf;
    case DA_TIME:
      std::snprintf(buf, sizeof buf, "time %.17g s", d->GetTime().Get());
      return buf;
    case DA_STRING:
      return "\"" + d->GetString().GetUtf8() + "\"";
    case DA_CONTAINER:
      return "a container";
    default:
      std::snprintf(buf, sizeof buf, "a value of type %d", d->GetType());
      return buf;
  }
}

// Every difference between the received attributes and the expected ones, one line each.
std::vector<std::string> Differences(const BaseContainer& got, const BaseContainer& want) {
  std::vector<std::string> out;
  // The union of the keys of both containers, so an unexpected attribute is found as well as a
  // missing one. The map drops duplicates and sorts, which puts the differences in ascending key
  // order.
  std::map<Int32, Bool> keys;
  for (const BaseContainer* bc : {&got, &want}) {
    for (Int32 i = 0; i < bc->GetCount(); ++i) keys[bc->GetIndexId(i)] = true;
  }
  for (const auto& [key, unused] : keys) {
    (void)unused;
    const GeData* g = got.GetDataPointer(key);
    const GeData* w = want.GetDataPointer(key);
    // Menus are compared by their tail alone, as the names ahead of it depend on the presets
    // found. If the cycle is missing on one side or is not a container, this branch is skipped and
    // the general comparison below reports it.
    if (key == kCycle && g != nullptr && w != nullptr && g->GetType() == DA_CONTAINER) {
      // The menu ends with the wanted items, in their order.
      const BaseContainer items = g->GetContainer();
      const BaseContainer last = w->GetContainer();
      // The number of items ahead of the fixed ones. With 8 items received and 3 wanted, skip is 5
      // and the items at 5, 6 and 7 are checked. A menu shorter than the wanted tail makes it
      // negative.
      const Int32 skip = items.GetCount() - last.GetCount();
      for (Int32 i = 0; i < last.GetCount(); ++i) {
        Int32 itemKey = 0;
        const GeData* item = nullptr;
        // The order of these tests matters: a negative skip is caught before it is used as an
        // index, and itemKey and item are read after GetIndex has filled them. When skip is
        // negative, each wanted item is reported.
        if (skip < 0 || !items.GetIndex(skip + i, &itemKey, &item) || itemKey != last.GetIndexId(i) ||
            item->GetString() != last.GetString(itemKey)) {
          out.push_back("menu item " + std::to_string(last.GetIndexId(i)) + " \"" +
                        last.GetString(last.GetIndexId(i)).GetUtf8() + "\" missing or out of place");
        }
      }
      // Without this the whole containers would be compared next, and any menu with preset names
      // ahead of its fixed items would fail.
      continue;
    }
    // When both values exist, type and content must agree; the separate type check keeps an Int32
    // 1 from passing for a Float 1.0 however GeData compares them. When one is missing, the
    // pointers are compared, and null against a value counts as different.
    const Bool same = g != nullptr && w != nullptr ? g->GetType() == w->GetType() && *g == *w : g == w;
    if (!same) out.push_back("attribute " + std::to_string(key) + ": got " + Show(g) + ", want " + Show(w));
  }
  return out;
}

class ExpectedTableTest : public InterfaceTest {};

TEST_F(ExpectedTableTest, TheHostReceivesEveryEntryAsTheInterfaceMustShowIt) {
  BaseTag* tag = AddTag();
  ASSERT_NE(tag, nullptr);
  const host::DescQuery q = host::QueryDescription(tag);
  ASSERT_TRUE(q.ok);
  EXPECT_EQ(q.flags & DESCFLAGS_DESC::LOADED, DESCFLAGS_DESC::LOADED);

  // Index from entry ID to its row. The pointers stay valid because kValues is constant and never
  // grows. A second row for the same ID would not replace the first, so emplace's result is
  // checked to keep it from being ignored silently.
  std::map<Int32, const Values*> values;
  for (const Values& v : kValues) {
    EXPECT_TRUE(values.emplace(v.id, &v).second) << "values listed twice for " << v.id;
  }

  // The resource's root group and priority come first; then the tag's own entries.
  std::vector<const host::DescEntry*> own;
  for (const host::DescEntry& e : q.entries) {
    // The depth is tested first, so a deeper ID that begins with one of these two numbers is not
    // dropped; it stays in the list and fails the depth check in the loop below.
    if (e.id.GetDepth() == 1 && (e.id[0].id == kPluginId || e.id[0].id == kPriorityId)) continue;
    own.push_back(&e);
  }
  // This has to end the test on a mismatch, since the loop below runs over kEntries and uses the
  // same index for own. One missing entry would otherwise lead to a read past the end.
  ASSERT_EQ(own.size(), kEntries.size());

  Int32 withValues = 0;
  for (size_t i = 0; i < kEntries.size(); ++i) {
    const Entry& want = kEntries[i];
    const host::DescEntry& got = *own[i];
    SCOPED_TRACE(testing::Message() << "#" << want.place << " " << want.id << " " << want.name);
    ASSERT_EQ(want.place, static_cast<Int32>(i + 1)) << "the table itself is out of order";
    const KindInfo& kind = kKinds.at(want.kind);

    // Fatal, because the checks after it read level 0 of the ID. The same holds for the parent's
    // depth further down.
    ASSERT_EQ(got.id.GetDepth(), 1);
    EXPECT_EQ(got.id[0].id, want.id);
    EXPECT_EQ(got.id[0].dtype, kind.dtype);
    EXPECT_EQ(got.id[0].creator, 0);

    // Tabs hang below the plug-in ID with data type 0, everything else below its group.
    ASSERT_EQ(got.parent.GetDepth(), 1);
    EXPECT_EQ(got.parent[0].id, want.parent);
    EXPECT_EQ(got.parent[0].dtype, want.kind == TAB ? 0 : 1);
    EXPECT_EQ(got.parent[0].creator, 0);

    const auto v = values.find(want.id);
    const Values* row = v != values.end() ? v->second : nullptr;
    // Counts the entries that found a row. A values row whose ID is mistyped matches no entry, so
    // the count ends below kValues.size() and the last check fails.
    withValues += row != nullptr ? 1 : 0;
    // The attributes are optional and are dereferenced on the next line, so an entry without them
    // ends the test here.
    ASSERT_TRUE(got.attributes.has_value());
    // ADD_FAILURE does not stop the test, so one run lists every differing attribute of this entry
    // and goes on to the next. A null row is passed on as it is; Expected handles it.
    for (const std::string& d : Differences(*got.attributes, Expected(want, row))) ADD_FAILURE() << d;
  }
  // Every row of the values table belongs to an entry of the description.
  EXPECT_EQ(withValues, static_cast<Int32>(kValues.size()));
}

}  // namespace
