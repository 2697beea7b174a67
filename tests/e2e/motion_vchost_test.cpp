// vchost playing the examples with the real module file: one row per frame, in the order asked,
// also across jumps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "vchost_run.h"

namespace {

namespace fs = std::filesystem;

using e2e::Row;

class Vchost : public e2e::ScratchTest {
 protected:
  // Runs vchost with `args` and answers its exit code; the CSV rows land in rows_.
  int Run(const std::string& args) {
    const fs::path csv = dir_ / "rows.csv";
    fs::remove(csv);
    const e2e::Result r = e2e::RunVchost(VCHOST, dir_, args + " --csv " + e2e::Quoted(csv), e2e::Streams::kTogether);
    output_ = r.out;
    rows_ = e2e::ReadRows(csv);
    return r.rc;
  }

  std::vector<int> Frames() const {
    std::vector<int> f;
    for (const Row& r : rows_) f.push_back(r.frame);
    return f;
  }

  static std::string Example(const char* name) { return std::string("\"") + VC_EXAMPLES + "/" + name + "\""; }

  std::string output_;
  std::vector<Row> rows_;
};

std::vector<int> Range(int first, int last) {
  std::vector<int> v;
  for (int f = first; f <= last; ++f) v.push_back(f);
  return v;
}

TEST_F(Vchost, PlayGivesOneRowPerFrameOfEachExample) {
  struct Case {
    const char* example;
    int lastFrame;
  } cases[] = {{"handheld.json", 239}, {"lookat.json", 179}, {"jolt.json", 149}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.example);
    ASSERT_EQ(Run(std::string("play ") + Example(c.example)), 0) << output_;
    EXPECT_EQ(Frames(), Range(0, c.lastFrame));
    for (const Row& r : rows_) {
      EXPECT_EQ(r.camera, "VorbinCam");
      ASSERT_EQ(r.values.size(), 8u);
      for (double v : r.values) EXPECT_TRUE(std::isfinite(v)) << "frame " << r.frame;
    }
  }
}

// What examples/ holds runs with the VorbinCam module alone, as scripts/run-example builds it
// (without the tests' module), and asks for nothing it does not do.
TEST_F(Vchost, EveryExampleRunsWithTheVorbinCamModuleAlone) {
  size_t examples = 0;
  for (const auto& e : fs::directory_iterator(VC_EXAMPLES)) {
    if (e.path().extension() != ".json") continue;
    ++examples;
    SCOPED_TRACE(e.path().filename().string());
    EXPECT_EQ(Run("--modules " + e2e::Quoted(VC_MODULE_DIR) + " run " + e2e::Quoted(e.path())), 0) << output_;
    EXPECT_EQ(output_.find("[warning]"), std::string::npos) << output_;
  }
  EXPECT_GT(examples, 0u);
}

TEST_F(Vchost, FramesWithJumpsArePlayedInTheOrderGiven) {
  ASSERT_EQ(Run("play " + Example("handheld.json") + " --frames 0:3,10:12,5,2:0"), 0) << output_;
  EXPECT_EQ(Frames(), (std::vector<int>{0, 1, 2, 3, 10, 11, 12, 5, 2, 1, 0}));
  // Back at the first frame the camera restarts exactly where it started.
  EXPECT_EQ(rows_.front().values, rows_.back().values);
}

TEST_F(Vchost, RunCarriesOutTheScrubbingActions) {
  // play 0:60, goto 150, play 151:160, goto 30.
  ASSERT_EQ(Run("run " + Example("handheld.json")), 0) << output_;
  std::vector<int> expected = Range(0, 60);
  for (int f : Range(150, 160)) expected.push_back(f);
  expected.push_back(30);
  EXPECT_EQ(Frames(), expected);
}

}  // namespace
