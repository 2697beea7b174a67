// The built-in preset library's source: what it holds, how it is checked, and the containers
// the preset compiler writes from it.
//
// The source is one JSON file (presets/builtin.json), a flat list of presets in menu order:
//   {"presets": [{"category": "Handheld", "name": "Calm Walk",
//                 "looks": "what it should look like",
//                 "rms": {"position": [lo, hi], "rotation": [lo, hi]},
//                 "params": {"POSITION_SLOW": 0.5, ...}}, ...]}
// Categories come in the order they first appear; presets within a category in file order.
// "params" names every parameter a preset carries (kPresetParameters), each once. Values are
// as the tag's container holds them, but for three forms kept readable: ROTATION_SLOW to
// ROTATION_FAST in degrees (stored as radians), JOLT_INTERVAL in seconds (stored as a time)
// and SEED as a whole number. "rms" is the band of movement the preset promises when played
// 10 s on a still input camera at the Human scale: the RMS of the position offset (scene
// units) and of the rotation offset (degrees).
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

struct Band {
  Float lo = 0.0;
  Float hi = 0.0;
};

struct SourcePreset {
  std::string category;
  std::string name;
  std::string looks;
  Band position;         // scene units
  Band rotation;         // degrees
  BaseContainer preset;  // the file's container: name, version, every parameter with its mark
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
