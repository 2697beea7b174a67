// The built-in library as the build lays it out in plugins/VorbinCam/res/Presets: every file
// read back through the module's reader and checked against its source. How each preset moves is
// checked end to end (tests/e2e/builtin_presets_test.cpp).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "CameraLoader.h"
#include "module_fixture.h"
#include "preset_source.h"
#include "tag/PresetFiles.h"
#include "tag/StateIds.h"
#include "tag/VorbinCam.h"

namespace {

namespace fs = std::filesystem;
using presetsource::ParamKind;

const fs::path kBuilt = fs::path(VC_BINARY_DIR) / "plugins" / "VorbinCam" / "res" / "Presets";

// Uses EXPECT because ASSERT cannot stand in a function that returns a value. A failed load is
// therefore recorded, but the caller still gets whatever was read, perhaps an empty list.
std::vector<presetsource::SourceCategory> Source() {
  std::vector<presetsource::SourceCategory> lib;
  std::string error;
  EXPECT_TRUE(presetsource::LoadLibrary(VC_SOURCE_DIR "/presets/builtin.json", &lib, &error)) << error;
  return lib;
}

// Names of the direct entries of dir, files and folders alike, without their paths. The set makes
// a comparison independent of directory order. The iterator throws when dir does not exist.
std::set<std::string> Listing(const fs::path& dir) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
  return out;
}

using BuiltinLibraryTest = ModuleHostTest;

TEST_F(BuiltinLibraryTest, SourceHasTheShapeTheMenusNeed) {
  const auto lib = Source();
  ASSERT_GE(lib.size(), 5u);
  for (const auto& cat : lib) {
    EXPECT_GE(cat.presets.size(), 3u) << cat.name;
    EXPECT_LE(cat.presets.size(), 6u) << cat.name;
  }
  // The first preset of the first category starts every new tag: a calm handheld, jolts off.
  const BaseContainer& first = lib[0].presets[0].preset;
  EXPECT_FALSE(first.GetBool(ENABLE_JOLT));
  // Most presets move: the pool skips one whose interval and nine band weights are all 0.
  size_t moving = 0, all = 0;
  for (const auto& cat : lib) {
    for (const auto& p : cat.presets) {
      ++all;
      Bool moves = false;
      for (Int32 id : {JOLT_INTERVAL, POSITION_SLOW, POSITION_MEDIUM, POSITION_FAST, ROTATION_SLOW, ROTATION_MEDIUM,
                       ROTATION_FAST, ZOOM_DRIFT_SLOW, ZOOM_DRIFT_MEDIUM, ZOOM_DRIFT_FAST})
        moves = moves || p.preset.GetFloat(id) != 0.0;
      moving += moves ? 1 : 0;
    }
  }
  EXPECT_GT(moving * 2, all);
}

// The build wrote exactly the source's folders and files, and each reads back through the
// module's reader with its name, the version, every parameter marked, in its type, in its limits.
TEST_F(BuiltinLibraryTest, EveryBuiltFileReadsBackAsItsSource) {
  const auto lib = Source();
  ASSERT_TRUE(fs::is_directory(kBuilt)) << kBuilt;
  std::set<std::string> folders;
  // The position in the source becomes the prefix, so category 0 named Handheld is the folder
  // 00_Handheld. Reordering the source renames the folders.
  for (size_t c = 0; c < lib.size(); ++c) folders.insert(presetsource::NumberedName(c, lib[c].name));
  // Equality of the sets catches both a missing folder and a leftover one.
  EXPECT_EQ(Listing(kBuilt), folders);

  for (size_t c = 0; c < lib.size(); ++c) {
    const fs::path folder = kBuilt / presetsource::NumberedName(c, lib[c].name);
    std::set<std::string> files;
    for (size_t p = 0; p < lib[c].presets.size(); ++p)
      files.insert(presetsource::NumberedName(p, lib[c].presets[p].name));
    EXPECT_EQ(Listing(folder), files) << folder;

    for (size_t p = 0; p < lib[c].presets.size(); ++p) {
      const auto& src = lib[c].presets[p];
      const fs::path file = folder / presetsource::NumberedName(p, src.name);
      BaseContainer bc;
      ASSERT_TRUE(ReadPresetFile(Filename(String(file.string())), &bc)) << file;
      // Compares the whole container, marks included. The checks that follow are still needed: a
      // source and file that agree could both break the format's rules.
      EXPECT_EQ(bc, src.preset) << file;
      EXPECT_EQ(bc.GetString(PRESET_NAME), String(src.name));
      EXPECT_FALSE(bc.GetString(PRESET_NAME).IsEmpty());
      EXPECT_EQ(bc.GetData(PRESET_FORMAT_VERSION).GetType(), DA_REAL);
      EXPECT_EQ(bc.GetFloat(PRESET_FORMAT_VERSION), 1.015);
      Int32 carried = 0;
      for (Int32 id = PRESET_PARAM_FIRST; id <= PRESET_PARAM_LAST; ++id) {
        const presetsource::ParamSpec* spec = presetsource::FindParameter(id);
        if (spec == nullptr) {
          // An id in the range that is no parameter, such as OVERALL_SCALE, may have neither a
          // value nor a mark under its negative id.
          EXPECT_FALSE(bc.Contains(id) || bc.Contains(-id)) << file << " " << id;
          continue;
        }
        ++carried;
        EXPECT_TRUE(IsPresetParameter(id)) << id;
        EXPECT_TRUE(bc.GetBool(-id)) << file << " mark " << id;
        const GeData& v = bc.GetData(id);
        switch (spec->kind) {
          case ParamKind::REAL:
            EXPECT_EQ(v.GetType(), DA_REAL) << file << " " << id;
            break;
          case ParamKind::BOOL:
          // In a file the seed is a whole number, while its reset value in SetPresets is a real.
          case ParamKind::SEED:
            EXPECT_EQ(v.GetType(), DA_LONG) << file << " " << id;
            break;
          case ParamKind::TIME:
            EXPECT_EQ(v.GetType(), DA_TIME) << file << " " << id;
            break;
          case ParamKind::TEXT:
            EXPECT_EQ(v.GetType(), DA_STRING) << file << " " << id;
            break;
        }
        if (spec->kind == ParamKind::BOOL) {
          EXPECT_TRUE(v.GetInt32() == 0 || v.GetInt32() == 1) << file << " " << id;
        } else if (spec->kind != ParamKind::TEXT) {
          // Reads the seed and the time as numbers too, so one limit check serves reals, SEED and
          // JOLT_INTERVAL.
          const Float x = v.GetFloat();
          EXPECT_TRUE(std::isfinite(x)) << file << " " << id;
          // A NaN limit means no limit on that side. It needs its own test because a comparison
          // with NaN is false and would fail every value.
          EXPECT_TRUE(std::isnan(spec->min) || x >= spec->min) << file << " " << id << " = " << x;
          EXPECT_TRUE(std::isnan(spec->max) || x <= spec->max) << file << " " << id << " = " << x;
        }
      }
      // 47 + 10 + 1 + 1 + 1 = 60. The loop passes over an id FindParameter does not know, so only
      // this count notices a parameter lost from that table.
      EXPECT_EQ(carried, 60);  // 48 reals but OVERALL_SCALE, 10 toggles, SEED, the interval, the trigger text
    }
  }
}

// The place of byte `at` in `text` as an error gives it: "LINE:COLUMN: ", both counted from 1.
std::string PlaceOf(const std::string& text, size_t at) {
  int line = 1, column = 1;
  for (size_t i = 0; i < at && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return std::to_string(line) + ":" + std::to_string(column) + ": ";
}

// The source is checked before anything is written: each fault is refused with its place, the
// line and column of the value at fault as vchost gives them for a scene.
TEST_F(BuiltinLibraryTest, CompilerRefusesABrokenSourceAndClearsItsOutput) {
  std::ifstream in(VC_SOURCE_DIR "/presets/builtin.json");
  std::stringstream whole;
  whole << in.rdbuf();
  const std::string good = whole.str();
  struct Case {
    std::string text;
    const char* says;
    std::string place;  // "LINE:COLUMN: " of the fault, empty where the test does not pin it
  };
  // The source with the first `from` replaced by `to`; the fault's place is `shift` bytes into it
  // (kNoPlace: not pinned).
  constexpr size_t kNoPlace = std::string::npos;
  auto replaced = [&](const std::string& from, const std::string& to, const char* says, size_t shift) {
    std::string s = good;
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at == std::string::npos) return Case{s, says, ""};
    s.replace(at, from.size(), to);
    return Case{s, says, shift == kNoPlace ? "" : PlaceOf(s, at + shift)};
  };
  const std::string seed = "\"SEED\": ";
  const Case cases[] = {
      replaced("\"SEED\": 12345", "\"SEED\": 12345.5", "whole number", seed.size()),
      replaced("\"SEED\": 12345", "\"SEED\": 100000", "limits", seed.size()),
      replaced("\"SEED\": 12345", "\"SEED\": 12345, \"SEED\": 1", "given twice", 15),
      replaced("\"SHAKE_SMOOTH\": 0.1", "\"SHAKE_SMOOTH\": 1.5", "limits", 16),
      replaced("\"zoomDrift\": ", "\"zoomDrift\": -", "figure \"zoomDrift\"", 13),
      replaced("\"zoomDrift\": ", "\"zoomdrift\": 0, \"zoomDrift\": ", "unknown field \"zoomdrift\"", 0),
      replaced("\"character\": [", "\"character\": [\"wobbly\", ", "a look expected", 14),
      replaced("\"ENABLE_JOLT\": false", "\"ENABLE_JOLT\": 0", "true or false", 15),
      replaced("\"ENABLE_JOLT\": false,", "", "ENABLE_JOLT is missing", kNoPlace),
      replaced("\"ENABLE_JOLT\": false", "\"ENABLE_JOLT\": false, \"OVERALL_SCALE\": 1.0", "no parameter", 22),
      replaced("\"name\": \"Steady Hold\"", "\"name\": \"Calm Walk\"", "second preset", 8),
      replaced("\"name\": \"Steady Hold\"", "\"name\": \"../x\"", "preset name", 8),
      replaced("\"name\": \"Steady Hold\"", "\"name\": \"\"", "preset name", 8),
      replaced("\"JOLT_CUSTOM_TRIGGER\": \"Numbers seperated by commas\"", "\"JOLT_CUSTOM_TRIGGER\": \"\"", "a text",
               23),
      replaced("\"SEED\": 12345", "\"SEED\": 12345 ]", "syntax error", 14),
      {good.substr(0, good.size() / 2), "syntax error", ""},
  };
  const fs::path scratch = scratch_ / "source.json";
  for (const Case& c : cases) {
    {
      std::ofstream out(scratch, std::ios::binary);
      out << c.text;
    }
    std::vector<presetsource::SourceCategory> lib;
    std::string error;
    EXPECT_FALSE(presetsource::LoadLibrary(scratch.string(), &lib, &error)) << c.says;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(error.rfind(scratch.string() + ":", 0), 0u) << error;
    if (!c.place.empty()) {
      EXPECT_EQ(error.rfind(scratch.string() + ":" + c.place, 0), 0u) << error;
    }
  }

  // The compiler empties its output folder first: a renamed or removed preset never lingers.
  const fs::path output = scratch_ / "Presets";
  fs::create_directories(output / "07_Gone");
  { std::ofstream(output / "07_Gone" / "00_Old") << "x"; }
  const std::string run =
      std::string(VC_PRESET_COMPILER) + " " + VC_SOURCE_DIR "/presets/builtin.json " + output.string() + " > /dev/null";
  ASSERT_EQ(std::system(run.c_str()), 0);
  EXPECT_FALSE(fs::exists(output / "07_Gone"));
  EXPECT_TRUE(fs::exists(output / "00_Handheld" / "00_Calm Walk"));
  // A broken source writes nothing and fails.
  fs::remove_all(output);
  const std::string bad =
      std::string(VC_PRESET_COMPILER) + " " + scratch.string() + " " + output.string() + " 2> /dev/null";
  EXPECT_NE(std::system(bad.c_str()), 0);
  EXPECT_FALSE(fs::exists(output));
}

}  // namespace
