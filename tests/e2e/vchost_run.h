// What the end-to-end tests share: vchost run in a scratch folder of the test's own, its output and
// CSV rows read back, and small text helpers.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace e2e {

namespace fs = std::filesystem;

inline std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void WriteText(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

// `p` as one shell word.
inline std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Each of `lines` starts a line of text, in this order.
inline ::testing::AssertionResult HasLinesInOrder(const std::string& text, const std::vector<std::string>& lines) {
  std::istringstream in(text);
  std::string line;
  size_t next = 0;
  while (next < lines.size() && std::getline(in, line))
    if (line.rfind(lines[next], 0) == 0) ++next;
  if (next == lines.size()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "no line starting \"" << lines[next] << "\" (in order) in:\n" << text;
}

// One CSV row of vchost's: the camera, the frame and x, y, z, h, p, b, focal, focus.
struct Row {
  std::string camera;
  int frame = 0;
  std::vector<double> values;
};

// The rows of a CSV file vchost wrote, its header left out; none when there is no file.
inline std::vector<Row> ReadRows(const fs::path& csv) {
  std::vector<Row> rows;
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
    rows.push_back(r);
  }
  return rows;
}

// How a run ended: vchost's exit code (-1 when it did not exit), its stdout and its stderr.
struct Result {
  int rc = -1;
  std::string out;
  std::string err;
};

enum class Streams { kApart, kTogether };

// Runs `vchost` with `args` from `folder`, with the preferences folder in it, so nothing of the
// user's is read or written. With kTogether, stderr goes into `out` in the order it came.
inline Result RunVchost(const fs::path& vchost, const fs::path& folder, const std::string& args,
                        Streams streams = Streams::kApart) {
  const fs::path out = folder / "stdout.txt", err = folder / "stderr.txt";
  const std::string cmd = "cd " + Quoted(folder) + " && " + Quoted(vchost) + " --prefs " + Quoted(folder / "prefs") +
                          " " + args + " >" + Quoted(out) +
                          (streams == Streams::kTogether ? std::string(" 2>&1") : " 2>" + Quoted(err));
  const int status = std::system(cmd.c_str());
  Result r;
  r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = ReadText(out);
  if (streams == Streams::kApart) r.err = ReadText(err);
  return r;
}

// A fresh folder for the running test alone, with an empty "prefs" folder in it, removed when the
// test ends.
class ScratchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    std::replace(name.begin(), name.end(), '/', '_');  // parameterised tests
    dir_ = fs::temp_directory_path() / ("vc_e2e_" + std::to_string(::getpid()) + "_" + name);
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "prefs");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  fs::path dir_;
};

}  // namespace e2e
