// A person's first use: the camera loader on an animated camera, nothing else set, played.
// The new tag starts from the first built-in preset: its values, its motion and its menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "vchost_run.h"

namespace {

namespace fs = std::filesystem;

using e2e::ReadText;

// The entries of a printed container ("  ID  TYPE  VALUE" lines), by ID.
std::map<int, std::string> Entries(const std::string& printed) {
  std::map<int, std::string> out;
  std::istringstream in(printed);
  for (std::string line; std::getline(in, line);) {
    std::istringstream l(line);
    int id = 0;
    if (line.rfind("  ", 0) != 0 || !(l >> id)) continue;
    std::string rest;
    std::getline(l, rest);
    rest.erase(0, rest.find_first_not_of(' '));
    out[id] = rest;
  }
  return out;
}

std::vector<std::string> RowsOf(const std::string& out) {
  std::vector<std::string> rows;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '[' && line.rfind("camera,", 0) != 0 && line.find(',') != std::string::npos &&
        line.rfind("VorbinCam,", 0) == 0)
      rows.push_back(line);
  return rows;
}

class Newcomer : public e2e::ScratchTest {
 protected:
  // vchost with `args`; the exit code, stdout and stderr together in out_.
  int Run(const std::string& args) {
    const e2e::Result r = e2e::RunVchost(VCHOST, dir_, args, e2e::Streams::kTogether);
    out_ = r.out;
    return r.rc;
  }

  // The example with its actions replaced by `actions` (JSON text), written to the scratch folder.
  std::string Variant(const std::string& name, const std::string& actions) {
    std::string text = ReadText(fs::path(VC_EXAMPLES) / "newcomer.json");
    const size_t at = text.find("\"actions\"");
    EXPECT_NE(at, std::string::npos);
    text = text.substr(0, at) + "\"actions\": " + actions + "\n}\n";
    const fs::path p = dir_ / name;
    std::ofstream(p) << text;
    return "\"" + p.string() + "\"";
  }

  // The first preset of the first built-in category, as every new tag starts from it.
  static fs::path FirstPreset() {
    auto first = [](const fs::path& dir) {
      std::vector<fs::path> names;
      for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path());
      std::sort(names.begin(), names.end());
      return names.empty() ? fs::path() : names.front();
    };
    return first(first(fs::path(VC_PRESETS)));
  }

  std::string out_;
};

TEST_F(Newcomer, TheNewTagStartsFromTheFirstBuiltInPreset) {
  const fs::path preset = FirstPreset();
  ASSERT_FALSE(preset.empty()) << "no built-in preset below " << VC_PRESETS;
  ASSERT_EQ(Run("preset \"" + preset.string() + "\""), 0) << out_;
  const std::map<int, std::string> file = Entries(out_);

  ASSERT_EQ(Run("run " + Variant("values.json", R"([{"do": "command", "command": "VorbinCam"},
      {"do": "play", "frames": "0:2"}, {"do": "dump", "tag": "VorbinCam"},
      {"do": "interface", "tag": "VorbinCam", "id": 10028}])")),
            0)
      << out_;
  const std::map<int, std::string> tag = Entries(out_.substr(out_.find("tag \"VorbinCam\"")));
  // Every parameter the preset marks has the preset's value, the scale starts at 100 %.
  int marked = 0;
  for (const auto& [id, value] : file) {
    if (id >= 0 || file.count(-id) == 0 || value.find(" 1") == std::string::npos) continue;
    if (-id == 6022) continue;
    ++marked;
    ASSERT_TRUE(tag.count(-id) != 0) << -id;
    // A tag's time also shows as a frame of its document.
    std::string shown = tag.at(-id);
    shown = shown.substr(0, shown.find(" (frame "));
    EXPECT_EQ(shown, file.at(-id)) << -id;
  }
  EXPECT_GT(marked, 30);
  EXPECT_EQ(tag.at(6022), "Float      1");
  // The Preset menu shows the first preset selected.
  const std::string name = file.at(1002).substr(file.at(1002).find('"'));  // PRESET_NAME, quoted
  EXPECT_NE(out_.find("menu \"Preset\" (10028): 0 " + name + "\n  0 " + name + " *\n"), std::string::npos) << out_;
}

TEST_F(Newcomer, ItsCameraMovesWithThePresetsMotion) {
  // The example as shipped.
  ASSERT_EQ(Run("run \"" + (fs::path(VC_EXAMPLES) / "newcomer.json").string() + "\""), 0) << out_;
  const std::vector<std::string> played = RowsOf(out_);
  ASSERT_EQ(played.size(), 121u) << out_;

  // The same rows when the user picks another preset of the category and then this one by hand.
  const fs::path first = FirstPreset();
  std::vector<fs::path> siblings;
  for (const auto& e : fs::directory_iterator(first.parent_path())) siblings.push_back(e.path());
  std::sort(siblings.begin(), siblings.end());
  ASSERT_GE(siblings.size(), 2u);
  auto nameOf = [&](const fs::path& file) {
    EXPECT_EQ(Run("preset \"" + file.string() + "\""), 0) << out_;
    const std::string v = Entries(out_)[1002];  // PRESET_NAME: String "..."
    const size_t q = v.find('"');
    return v.substr(q + 1, v.rfind('"') - q - 1);
  };
  const std::string firstName = nameOf(first);
  const std::string otherName = nameOf(siblings[1]);
  const std::string folder = first.parent_path().filename().string();
  const std::string category = folder.substr(folder.find('_') + 1);
  ASSERT_EQ(Run("run " + Variant("chosen.json", R"([{"do": "command", "command": "VorbinCam"},
      {"do": "preset", "tag": "VorbinCam", "category": ")" +
                                                    category + R"(", "name": ")" + otherName + R"("},
      {"do": "preset", "tag": "VorbinCam", "category": ")" +
                                                    category + R"(", "name": ")" + firstName + R"("},
      {"do": "play", "frames": "0:120"}])")),
            0)
      << out_;
  EXPECT_EQ(RowsOf(out_), played);

  // The preset moves the camera off the input's straight dolly: an input without a tag's shake
  // would change by the same step every frame.
  auto x = [](const std::string& row) { return std::stod(row.substr(row.find(',', 10) + 1)); };
  const double step = x(played[61]) - x(played[60]);
  bool shaken = false;
  for (size_t f = 62; f < played.size(); ++f)
    shaken = shaken || std::abs((x(played[f]) - x(played[f - 1])) - step) > 1e-6;
  EXPECT_TRUE(shaken);
}

// A still camera with the first preset's focus drift: the focus wanders from the first frame of a
// play on, and from the frame a jump lands on, without a pump while its drift settles in.
TEST_F(Newcomer, TheFocusDriftStartsWithoutAPump) {
  const fs::path scene = dir_ / "still.json";
  std::ofstream(scene) << R"({"version": 1,
    "document": {"fps": 30, "minFrame": 0, "maxFrame": 90, "frame": 0, "view": true, "activeObject": "Still"},
    "objects": [{"type": "camera", "name": "Still", "position": [0, 160, -900], "params": {"1010": 2000.0}}],
    "actions": [{"do": "command", "command": "VorbinCam"}, {"do": "play", "frames": "0:1"},
                {"do": "play", "frames": "0:30"}, {"do": "goto", "frame": 50}, {"do": "play", "frames": "51:80"}]})";
  ASSERT_EQ(Run("run \"" + scene.string() + "\""), 0) << out_;
  const std::vector<std::string> rows = RowsOf(out_);
  ASSERT_EQ(rows.size(), 2u + 31u + 1u + 30u) << out_;
  std::vector<double> focus;
  for (const std::string& row : rows) focus.push_back(std::stod(row.substr(row.rfind(',') + 1)));

  // The focus steps out of the first four frames of a play (or after a jump) are no larger than
  // any later step: focus[first + i] is the focus at frame start + i.
  const auto check = [&](size_t first, size_t count, const char* what) {
    SCOPED_TRACE(what);
    const auto step = [&](size_t i) { return std::abs(focus[first + i + 1] - focus[first + i]); };
    double later = 0.0;
    for (size_t i = 4; i + 1 < count; ++i) later = std::max(later, step(i));
    EXPECT_GT(later, 0.0) << "the focus drifts";
    for (size_t i = 0; i < 4; ++i) EXPECT_LE(step(i), later) << "step out of frame " << i;
  };
  check(2, 31, "a play from the first frame");
  check(33, 31, "a play after a jump");
}

}  // namespace
