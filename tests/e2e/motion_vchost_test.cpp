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

namespace {

namespace fs = std::filesystem;

struct Row {
  std::string camera;
  int frame = 0;
  std::vector<double> values;  // x, y, z, h, p, b, focal, focus
};

class Vchost : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    scratch_ = fs::path(VC_BINARY_DIR) / "test-scratch" / info->test_suite_name() / info->name();
    fs::remove_all(scratch_);
    fs::create_directories(scratch_ / "prefs");
  }

  // Runs vchost with `args` and answers its exit status; the CSV rows land in rows_.
  int Run(const std::string& args) {
    const fs::path csv = scratch_ / "rows.csv";
    const fs::path out = scratch_ / "out.txt";
    fs::remove(csv);
    const std::string cmd = std::string("\"") + VCHOST + "\" --prefs \"" + (scratch_ / "prefs").string() + "\" " +
                            args + " --csv \"" + csv.string() + "\" > \"" + out.string() + "\" 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream o(out);
    output_.clear();
    for (std::string text; std::getline(o, text);) output_ += text + "\n";
    rows_.clear();
    std::ifstream in(csv);
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
      std::stringstream s(line);
      Row r;
      std::string cell;
      std::getline(s, r.camera, ',');
      std::getline(s, cell, ',');
      r.frame = std::stoi(cell);
      while (std::getline(s, cell, ',')) r.values.push_back(std::stod(cell));
      rows_.push_back(r);
    }
    return status;
  }

  std::vector<int> Frames() const {
    std::vector<int> f;
    for (const Row& r : rows_) f.push_back(r.frame);
    return f;
  }

  static std::string Example(const char* name) { return std::string("\"") + VC_EXAMPLES + "/" + name + "\""; }

  fs::path scratch_;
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
