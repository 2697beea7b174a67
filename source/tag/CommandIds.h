// The tag's buttons and the container entries its message handling reads and writes.
#pragma once

#include "hostsdk/core.h"

// Buttons: the first level of a description command's DescID. INPUT_CAMERA (6001), the link
// itself, doubles as the button that takes the linked camera over.
constexpr Int32 SCALE_COFFEE_CUP = 6184;
constexpr Int32 SCALE_HUMAN = 6185;
constexpr Int32 SCALE_CAR = 6186;
constexpr Int32 SCALE_HOUSE = 6187;
constexpr Int32 SCALE_SKYSCRAPER = 6188;
// The bake buttons (6046, 6175, 6047) are declared with the bakes.
constexpr Int32 HELP_BUTTON = 6172;
constexpr Int32 SAVE_PRESET = 6003;
constexpr Int32 DELETE_PRESET = 6005;
constexpr Int32 CHOOSE_PRESET_PATH = 6176;
constexpr Int32 RESET_PRESET_PATH = 6182;
constexpr Int32 RANDOMIZE_SEEDS = 6004;
constexpr Int32 FEELING_LUCKY = 6041;
constexpr Int32 CREATE_FOCUS_OBJECT = 6058;
constexpr Int32 CREATE_TARGET_OBJECT = 6069;
constexpr Int32 EXPORT_ALL = 10033;
constexpr Int32 EXPORT_CURRENT = 6171;
constexpr Int32 ZERO_POS = 6042;
constexpr Int32 ZERO_ROT = 6043;
constexpr Int32 ZERO_INITIALS = 6174;

// Icons: file in the module's res folder and the ID it is registered under.
constexpr Int32 ICON_BAKED_ID = 32548989;
constexpr Int32 ICON_EMPTY_ID = 3254896;  // seven digits: the ID the host knows this icon by
constexpr Int32 ICON_ID = 32548988;
