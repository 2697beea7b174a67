// vchost baking a scene with the real module file, as a person would: press "Quick Bake", watch
// the progress line, save, load the saved scene and play the baked camera, press "Un-Bake".
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bake_rig.h"
#include "module_fixture.h"
#include "scene_doc.h"
#include "scene_file.h"
#include "vchost_run.h"

namespace {

namespace fs = std::filesystem;

using e2e::Row;

class BakeVchost : public ModuleHostTest {
 protected:
  // Runs vchost with `args` in the scratch folder; the CSV rows land in rows_.
  int Run(const std::string& args) {
    const fs::path csv = scratch_ / "rows.csv";
    fs::remove(csv);
    const e2e::Result r = e2e::RunVchost(VCHOST, scratch_, args + " --csv rows.csv", e2e::Streams::kTogether);
    output_ = r.out;
    rows_ = e2e::ReadRows(csv);
    return r.rc;
  }

  // The camera's tracks in the scene file's document, built in-process.
  std::vector<bakerig::TrackKeys> CameraTracks(const fs::path& file) {
    const vchost::ParseResult parsed = vchost::LoadSceneFile(file.string());
    EXPECT_TRUE(parsed.scene.has_value()) << parsed.error.Format();
    if (!parsed.scene) return {};
    const vchost::BuildResult built = vchost::BuildDocument(*parsed.scene);
    EXPECT_NE(built.doc, nullptr) << built.error.Format();
    if (built.doc == nullptr) return {};
    std::string error;
    BaseObject* camera = vchost::ObjectIndex(built.doc, built.refs).Find("VorbinCam", &error);
    EXPECT_NE(camera, nullptr) << error;
    return camera != nullptr ? bakerig::Tracks(camera) : std::vector<bakerig::TrackKeys>{};
  }

  std::string output_;
  std::vector<Row> rows_;
};

TEST_F(BakeVchost, ABakedSceneIsSavedLoadedAndPlayedAsTheTagPlayedIt) {
  ASSERT_TRUE(PluginStart());
  fs::copy_file(fs::path(VC_SCENES) / "bake.json", scratch_ / "bake.json");

  // Play 0:60, Quick Bake, play 0:60 again, print the objects, save, Un-Bake, save.
  ASSERT_EQ(Run("run bake.json"), 0) << output_;
  ASSERT_EQ(rows_.size(), 122u) << output_;
  const std::vector<Row> live(rows_.begin(), rows_.begin() + 61);
  const std::vector<Row> baked(rows_.begin() + 61, rows_.end());
  constexpr double kSameMotion = 1e-9;  // the keys hold what the tag computed; rows print exactly
  for (size_t i = 0; i < live.size(); ++i) {
    ASSERT_EQ(baked[i].frame, live[i].frame);
    for (size_t k = 0; k < live[i].values.size(); ++k)
      EXPECT_NEAR(baked[i].values[k], live[i].values[k], kSameMotion) << "frame " << live[i].frame << " value " << k;
  }
  // The baked keys: one track per baked parameter, a key per frame; the aperture as it was.
  for (const char* track : {"track 500, 61 keys", "track 903.1000, 61 keys", "track 903.1001, 61 keys",
                            "track 903.1002, 61 keys", "track 904.1000, 61 keys", "track 904.1001, 61 keys",
                            "track 904.1002, 61 keys", "track 1010, 61 keys", "track 1006, 2 keys"})
    EXPECT_NE(output_.find(std::string("\n  ") + track + "\n"), std::string::npos) << track << "\n" << output_;
  // The progress line, then the bar cleared.
  EXPECT_NE(output_.find("[status] 0% 1% 3%"), std::string::npos) << output_;
  EXPECT_NE(output_.find("98% 100%\n[status] cleared"), std::string::npos) << output_;

  // The saved baked scene plays its keys: the tag stays baked and leaves the camera alone.
  ASSERT_EQ(Run("play baked.json"), 0) << output_;
  ASSERT_EQ(rows_.size(), baked.size());
  for (size_t i = 0; i < baked.size(); ++i) EXPECT_EQ(rows_[i].values, baked[i].values) << "frame " << i;

  // Un-Bake gave the camera its own tracks back, and the tag drives it as before.
  EXPECT_EQ(CameraTracks(scratch_ / "unbaked.json"), CameraTracks(scratch_ / "bake.json"));
  // A loaded tag's first evaluation after the load message re-checks its preset and only resets,
  // so the play starts after one look at frame 0.
  ASSERT_EQ(Run("play unbaked.json --frames 0,0:60"), 0) << output_;
  ASSERT_EQ(rows_.size(), live.size() + 1);
  for (size_t i = 0; i < live.size(); ++i) EXPECT_EQ(rows_[i + 1].values, live[i].values) << "frame " << i;
}

}  // namespace
