// The built-in preset library's source: what it holds, how it is checked, and the containers
// the preset compiler writes from it.
//
// The source is one JSON file (presets/builtin.json), a flat list of presets in menu order:
//   {"presets": [{"category": "Handheld", "name": "Calm Walk",
//                 "looks": "what it should look like",
//                 "character": ["handheld", "gait"],
//                 "figures": {"rotation": [low, mid, high], "position": [low, mid, high],
//                             "focusDrift": 0.03, "zoomDrift": 0.01},
//                 "params": {"POSITION_SLOW": 0.5, ...}}, ...]}
// Categories come in the order they first appear; presets within a category in file order.
// "params" names every parameter a preset carries (kPresetParameters), each once. Values are
// as the tag's container holds them, but for three forms kept readable: ROTATION_SLOW to
// ROTATION_FAST in degrees (stored as radians), JOLT_INTERVAL in seconds (stored as a time)
// and SEED as a whole number.
// "figures" is what the preset measures when chosen through the menus and played 20 s at 30 fps
// on a still input camera (focal length 35, focus distance 600) at the Human scale: per band
// (0.1-0.5, 0.8-1.5 and 3-5 Hz) the standard deviation, mean removed, of the rotation offset
// (degrees, heading, pitch and bank together) and of the position offset (scene units, x, y and
// z together); the largest focus drift as a share of the focus distance and the largest zoom
// drift as a share of the focal length; for presets with hits, "settle": the seconds a hit
// takes to fall to a fifth of its peak. "character" names the looks the preset claims (kLooks).
#pragma once

#include <string>
#include <vector>

#include "hostsdk/c4d.h"

namespace presetsource {

enum class ParamKind { REAL, BOOL, SEED, TIME, TEXT };

struct ParamSpec {
  const char* name;
  Int32 id;
  ParamKind kind;
  Float min;  // NaN: no lower limit
  Float max;  // NaN: no upper limit
};

// Every parameter a preset carries: the entries of the tag's description table that hold a
// value, but the five that never travel, with the table's limits.
const std::vector<ParamSpec>& PresetParameters();
const ParamSpec* FindParameter(Int32 id);

// The frequency bands of the figures, in Hz.
struct Band {
  Float lo = 0.0;
  Float hi = 0.0;
};
inline constexpr Band kBands[3] = {{0.1, 0.5}, {0.8, 1.5}, {3.0, 5.0}};

// The looks a preset can claim: "handheld" (rotation-led, roll below pan, focus and zoom drift
// held close), "gait" (a step cadence in the middle band), "buzz" (a 3-5 Hz buzz in rotation),
// "aerial" (slow, no static offset), "hits" (hits that fall off within a second and rest
// between), "quake" (a shake mostly above 1 Hz).
inline constexpr const char* kLooks[] = {"handheld", "gait", "buzz", "aerial", "hits", "quake"};

struct Figures {
  Float rotation[3] = {0.0, 0.0, 0.0};  // degrees, per band of kBands
  Float position[3] = {0.0, 0.0, 0.0};  // scene units, per band of kBands
  Float focusDrift = 0.0;               // share of the focus distance
  Float zoomDrift = 0.0;                // share of the focal length
  Float settle = -1.0;                  // seconds; below 0: the preset has no hits
};

struct SourcePreset {
  std::string category;
  std::string name;
  std::string looks;
  Figures figures;
  std::vector<std::string> character;  // entries of kLooks
  BaseContainer preset;                // the file's container: name, version, every parameter with its mark
  int line = 0;
};

struct SourceCategory {
  std::string name;
  std::vector<SourcePreset> presets;
};

// Reads and checks the source; false and *error ("FILE:LINE:COLUMN: what") when anything is wrong:
// a missing or unknown field, a parameter missing, repeated or unknown, a value of the wrong
// kind or outside its limits, an empty or unsafe name, a name repeated within its category.
bool LoadLibrary(const std::string& path, std::vector<SourceCategory>* out, std::string* error);

// The folder or file name of the i-th entry: "0", i, "_", name (00 to 09, then 010).
std::string NumberedName(size_t i, const std::string& name);

}  // namespace presetsource
