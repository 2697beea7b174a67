// The preset state of the tag's data container, the menu values it holds, and the entries of
// a preset file's container.
//
// CATEGORY and PRESET are positions in the tag's catalogue lists (categoryNames / presetNames)
// or one of the special values below, which lie beyond any list. The module writes them as
// Int32; readers take a Float as a whole number too.
#pragma once

#include "hostsdk/core.h"

// Menus and the record of the applied preset.
constexpr Int32 CATEGORY = 5806;                 // Int32: Category menu
constexpr Int32 PRESET = 10028;                  // Int32: Preset menu
constexpr Int32 LUCKY_INDEX = 3004;              // Int32: position in luckyPool applied last
constexpr Int32 LAST_CATEGORY = 3005;            // Int32: the Category value the last description build saw
constexpr Int32 LAST_PRESET = 3006;              // Int32: the Preset value taken over last
constexpr Int32 APPLIED_PRESET_INDEX = 1040575;  // Int32: PRESET_CUSTOM when none
constexpr Int32 APPLIED_PRESET_NAME = 1040574;   // String: the applied fileName, lower case; "" when none
constexpr Int32 PRESET_MODIFIED = 20001;         // Bool: once true it stays true

// Special menu values.
constexpr Int32 PRESET_CUSTOM = 5803;   // "Custom": nothing applied, or edited since
constexpr Int32 PRESET_BLANK_A = 5805;  // entries without text: choosing one applies nothing
constexpr Int32 PRESET_BLANK_B = 6179;
constexpr Int32 CATEGORY_ALL = 5809;   // "All": every built-in category and the user folder
constexpr Int32 CATEGORY_USER = 5810;  // "User": the user preset folder alone
// The Preset menu holds at most this many presets of one category; longer lists are cut after sorting.
constexpr Int32 PRESET_MENU_CAPACITY = 4000;

// Hidden entries the preset library shares with the tag's initialisation and first evaluation.
constexpr Int32 PRESET_RECHECK = 5018;  // Bool: set by the document-information message
constexpr Int32 FIRST_RUN = 5019;       // Bool: set by Init, cleared by the first evaluation
constexpr Int32 PRESET_ROOT = 5026;     // Filename: the built-in root, recorded for show only
constexpr Int32 PRESET_PATH = 6178;     // String: the user preset folder as text

// World plug-in data of the tag plug-in.
constexpr Int32 USER_PRESET_FOLDER = 5037;  // Filename

// A preset file's container.
constexpr Int32 PRESET_NAME = 1002;               // String: the name as typed, never empty in a listed file
constexpr Int32 PRESET_FORMAT_VERSION = 1040651;  // Float: PRESET_FORMAT; nothing reads it
constexpr Int32 PRESET_IS_DEFAULT = 100;          // Bool: only a preset saved in default mode
constexpr Float PRESET_FORMAT = 1.015;
// Parameter n of the range travels with the mark PRESET_HAS_PARAM at -n (Bool true: n belongs to
// the preset); five IDs of the range never travel (IsPresetParameter).
constexpr Int32 PRESET_PARAM_FIRST = 6000;
constexpr Int32 PRESET_PARAM_LAST = 6210;
