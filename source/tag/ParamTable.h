// The tag's description entries: tabs, groups, separators, labels, buttons and parameters.
//
// One table holds every entry in the order the host shows them, with every attribute the
// description builder writes. The builder walks it and the tests read it; nothing else lists
// the entries again. The entry's ID is also the key of its value in the tag's data container.
#pragma once

#include <cstddef>
#include <span>

#include "hostsdk/c4d.h"

enum class EntryKind : Int32 {
  TAB,  // a top-level group, parent the tag's plug-in ID
  GROUP,
  LINK,  // the host's link box; takes any object
  BUTTON,
  SEPARATOR,   // a plain line
  LABEL,       // a separator with a name and no line
  POPUP,       // integer with a menu (Category, Preset); filled by the builder
  SEED_FIELD,  // integer entry with the attribute container of a real (SEED)
  REAL,        // real slider
  REAL_FIELD,  // real without custom GUI (the host's value field)
  TIME,
  STRING,
  BOOL,
};

// A typed attribute value; NONE leaves the attribute as the host's default container has it.
struct EntryValue {
  enum Kind : Int32 { NONE, FLOAT, INT32, BOOL, TIME };
  Kind kind = NONE;
  Float number = 0.0;  // seconds for TIME
  constexpr Bool IsSet() const { return kind != NONE; }
};

struct ParamEntry {
  Int32 id;
  const char* name;  // the entry's name in code
  EntryKind kind;
  const char* text;  // DESC_NAME exactly as shown (trailing blanks kept); null: not set
  Int32 parent;      // the group's ID; TAG_PLUGIN_ID for the tabs
  Int32 columns;     // groups: 1 to 5; 0 otherwise
  Bool scaleH;       // groups: DESC_SCALEH true
  EntryValue def;    // groups: Int32 1 shows open, Float 0.0 closed
  EntryValue min;
  EntryValue max;
  EntryValue step;
  Int32 unit;  // DESC_UNIT four-character code; 0: none
  EntryValue sliderMin;
  EntryValue sliderMax;
};

// Every entry of the tag's description, in the order the builder adds them.
std::span<const ParamEntry> TagParameters();
// The entry of `id`, or null.
const ParamEntry* FindParameter(Int32 id);

// The description level of an entry: its ID, the data type of its kind, creator 0.
Int32 EntryDataType(EntryKind kind);
// The data type whose host default container an entry starts from; DA_NIL: an empty container.
Int32 EntryContainerType(EntryKind kind);
// DESC_CUSTOMGUI of an entry; 0: not set.
Int32 EntryCustomGui(EntryKind kind);

// Entries the tag's code refers to by name.
constexpr Int32 GROUP_MAIN = 6000;
constexpr Int32 GROUP_PRESETS = 6002;
constexpr Int32 GROUP_TARGET = 6065;
constexpr Int32 GROUP_ZOOM = 6048;
constexpr Int32 GROUP_FOCUS = 6055;
constexpr Int32 GROUP_ADVANCED = 6073;
constexpr Int32 UNBAKE = 6047;
constexpr Int32 TARGET_EXTRA = 6210;  // no entry of this description; greyed like the target's
