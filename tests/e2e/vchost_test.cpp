// The vchost program as a person runs it: the test module beside it, scene files in, rows and messages out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scene_text.h"
#include "vchost_run.h"

namespace {

namespace fs = std::filesystem;

using e2e::HasLinesInOrder;
using e2e::Quoted;
using e2e::ReadText;
using e2e::WriteText;

// The rows of vchost's output: every line that is not a bracketed message.
std::string Rows(const std::string& out) {
  std::istringstream in(out);
  std::string line, rows;
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '[') rows += line + "\n";
  return rows;
}

class Vchost : public e2e::ScratchTest {
 protected:
  using Result = e2e::Result;

  Result Run(const std::string& args) const { return e2e::RunVchost(VCHOST, dir_, args); }

  fs::path Scene(const std::string& name, const std::string& text) const {
    const fs::path p = dir_ / name;
    WriteText(p, e2e::Versioned(text));
    return p;
  }
};

const fs::path kScenes = fs::path(VC_SOURCE_DIR) / "tests" / "e2e" / "scenes";
const fs::path kExpected = fs::path(VC_SOURCE_DIR) / "tests" / "e2e" / "expected";

TEST_F(Vchost, PlaysFrameRunsIntoTheExpectedRows) {
  // Only cameras that carry a plug-in tag give rows, at their global place; frames go as asked, jumps included.
  // The tags were evaluated once as they were added, with their default step of 1, before the
  // scene's params (a step of 2.5) were set over them: Camera starts at 3.5.
  const fs::path csv = dir_ / "rows.csv";
  const Result r = Run("play " + Quoted(kScenes / "play.json") + " --frames 0:1,5:4 --csv " + Quoted(csv));
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string expected = ReadText(kExpected / "play.csv");
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(ReadText(csv), expected);
  EXPECT_EQ(Rows(r.out), expected);
  EXPECT_TRUE(HasLinesInOrder(
      r.out, {"[console] TestModule started on host 20026", "camera,frame", "[console] TestModule ended"}));

  // A CSV file that cannot be written fails the run before anything plays.
  const Result unwritable = Run("play " + Quoted(kScenes / "play.json") + " --csv " + Quoted(dir_ / "no" / "x.csv"));
  EXPECT_EQ(unwritable.rc, 1);
  EXPECT_NE(unwritable.err.find("cannot write"), std::string::npos) << unwritable.err;
  EXPECT_EQ(Rows(unwritable.out), "");

  // Without --frames the document's range plays.
  const Result all = Run("play " + Quoted(kScenes / "play.json"));
  ASSERT_EQ(all.rc, 0) << all.err;
  EXPECT_TRUE(HasLinesInOrder(
      all.out, {"Camera,0,", "Child,0,", "Camera,1,", "Child,1,", "Camera,2,", "Child,2,", "Camera,3,", "Child,3,"}));
  EXPECT_EQ(Rows(all.out).find("Camera,4,"), std::string::npos);
}

TEST_F(Vchost, WritesTheWholeCsvWhenTheOutputPipeClosesEarly) {
  // Far more rows than a pipe buffers, so vchost is still writing when head has gone.
  const fs::path scene = Scene("long.json", R"({"document": {"maxFrame": 6000},
    "objects": [{"type": "camera", "name": "Camera", "tags": [{"type": "TestTag"}]}]})");
  const fs::path csv = dir_ / "rows.csv", err = dir_ / "stderr.txt";
  const std::string cmd = std::string(VCHOST) + " --prefs " + Quoted(dir_ / "prefs") + " play " + Quoted(scene) +
                          " --csv " + Quoted(csv) + " 2>" + Quoted(err) + " | head -n 1 >/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const std::string rows = ReadText(csv);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 6002);  // the header and frames 0 to 6000
  EXPECT_NE(rows.find("\nCamera,6000,6002,"), std::string::npos);
  EXPECT_NE(ReadText(err).find("the output was closed early"), std::string::npos) << ReadText(err);
}

// Rows leave as they are made: a run killed while it waits on its reader has written whole rows
// to the CSV file, as many as the output showed.
TEST_F(Vchost, AKilledRunKeepsTheRowsItPrinted) {
  const fs::path scene = Scene("long.json", R"({"document": {"maxFrame": 1000000},
    "objects": [{"type": "camera", "name": "Camera", "tags": [{"type": "TestTag"}]}]})");
  const fs::path csv = dir_ / "rows.csv";
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::dup2(fds[1], 1);
    ::close(fds[0]);
    const std::string prefs = (dir_ / "prefs").string(), path = scene.string(), out = csv.string();
    ::execl(VCHOST, VCHOST, "--prefs", prefs.c_str(), "play", path.c_str(), "--csv", out.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  std::string out;
  char buf[4096];
  while (std::count(out.begin(), out.end(), '\n') < 1000) {
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    ASSERT_GT(n, 0);
    out.append(buf, static_cast<size_t>(n));
  }
  ::usleep(200 * 1000);  // vchost fills the pipe and waits on it
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  const std::string rows = Rows(out);
  const long shown = static_cast<long>(std::count(rows.begin(), rows.end(), '\n'));  // header included
  const std::string text = ReadText(csv);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n') << "the last row is whole";
  // Each row goes to the output, then to the file: the kill may fall between the two, no more.
  const long saved = static_cast<long>(std::count(text.begin(), text.end(), '\n'));
  EXPECT_GE(saved, shown - 1);
  EXPECT_LE(saved, shown);
  const size_t last = text.rfind('\n', text.size() - 2);
  EXPECT_EQ(std::count(text.begin() + static_cast<long>(last), text.end(), ','), 9) << text.substr(last);
}

TEST_F(Vchost, RunCarriesOutTheActionsInOrder) {
  const fs::path scene = Scene("actions.json", R"({
    "document": {"maxFrame": 20},
    "objects": [{"type": "camera", "name": "Camera", "tags": [{"type": "TestTag", "params": {"1000": 2.5}}]}],
    "actions": [
      {"do": "play", "frames": "0:1"},
      {"do": "goto", "frame": 5},
      {"do": "set", "tag": "Camera", "params": {"1000": -1}},
      {"do": "play", "frames": "6"},
      {"do": "command", "command": "TestCommand"},
      {"do": "save", "file": "with-null.json"},
      {"do": "undo"},
      {"do": "save", "file": "sub/../without-null.json"},
      {"do": "undo"},
      {"do": "goto", "frame": 7},
      {"do": "icon", "tag": "Camera"},
      {"do": "dump"}
    ]})");
  const Result r = Run("--host-version 20999 run " + Quoted(scene));
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(HasLinesInOrder(
      r.out, {
                 "[console] TestModule started on host 20999",
                 "camera,frame,x,y,z,h,p,b,focal,focus",
                 "Camera,0,3.5,",  // the first evaluation moved it by the default step, before the params
                 "Camera,1,6,",
                 "Camera,5,8.5,",
                 "[action] set 1000 = -1 on \"TestTag\" on \"Camera\"",
                 "Camera,6,7.5,",
                 "[action] command 1000002 \"TestCommand\"",
                 "[saved] " + (dir_ / "with-null.json").string(),
                 "[action] undo",
                 "[saved] " + (dir_ / "without-null.json").string(),
                 // The command's evaluation moved the camera by -1 to 6.5; the second undo takes back the
                 // parameter edit: the container as it was before it, step 2.5 and 3 evaluations.
                 "[action] undo",
                 "Camera,7,9,",
                 "[action] icon of \"TestTag\" on \"Camera\" -> none",
                 "tag \"TestTag\" on \"Camera\" (type 1000001), 3 entries",
                 "  1000        Float      2.5",
                 "  1001        Int32      7",
                 "  1002        Int32      5",
             }));
  EXPECT_NE(ReadText(dir_ / "with-null.json").find("\"TestNull\""), std::string::npos);
  const std::string without = ReadText(dir_ / "without-null.json");
  EXPECT_NE(without.find("\"Camera\""), std::string::npos);
  EXPECT_EQ(without.find("\"TestNull\""), std::string::npos);

  // A save that cannot be written fails the run (exit 1) with the action's place.
  const fs::path unsaved =
      Scene("unsaved.json", "{\"version\": 1, \"actions\": [\n  {\"do\": \"save\", \"file\": \"no/such/x.json\"}]}");
  const Result u = Run("run " + Quoted(unsaved));
  EXPECT_EQ(u.rc, 1);
  EXPECT_EQ(u.err.rfind(unsaved.string() + ":2:3: /actions/0: ", 0), 0u) << u.err;
}

// The interface as a person sees it, built from the description and the enabling answers alone:
// tabs and groups in order, units, menus with the selected entry, greyed entries, one entry by
// ID; a greyed button is not pressed unless the action forces it; the objects with their tracks.
TEST_F(Vchost, PrintsTheInterfaceTheObjectsAndKeepsGreyedButtonsUnpressed) {
  const fs::path scene = Scene("panel.json", R"({
    "document": {"view": "Camera", "activeObject": "Target"},
    "objects": [{"type": "camera", "name": "Camera", "tags": [{"type": "TestPanel", "params": {"2002": 0.07}}],
      "tracks": [{"param": [903, 1000], "keys": [{"frame": 0, "value": 0}, {"frame": 30, "value": 100, "step": true}]}],
      "children": [{"type": "null", "name": "Target", "params": {"907": {"int": 2}, "908": [1, 0, 0]}}]}],
    "actions": [
      {"do": "interface"},
      {"do": "set", "params": {"2001": false}},
      {"do": "interface", "id": 2002},
      {"do": "button", "id": 2007},
      {"do": "interface", "id": 2005},
      {"do": "button", "id": 2007, "force": true},
      {"do": "interface", "id": 2005},
      {"do": "interface", "id": 2011},
      {"do": "set", "params": {"2002": 0.5}},
      {"do": "set", "params": {"2002": 0.5}, "force": true},
      {"do": "objects"}
    ]})");
  const Result r = Run("run " + Quoted(scene));
  ASSERT_EQ(r.rc, 0) << r.err;
  const std::vector<std::string> expected = {
      "interface of \"TestPanel\" on \"Camera\"",
      "tab \"Look\" (2000)",
      "  checkbox \"Shake\" (2001): on",
      "  real \"Amount\" (2002): 7 % (0 % to 100 %)",
      "  real \"Angle\" (2003): 45°",
      "  time \"Interval\" (2004): 12 F",
      "  real \"Delay\" (2009): 6 F",
      "  menu \"Mode\" (2005): 0 \"Calm\"",
      "    0 \"Calm\" *",
      "    1 \"Wild\"",
      "    9 separator",
      "    2 \"Custom\"",
      "  link \"Target\" (2006): none",
      "  button \"Reset\" (2007)",
      "  separator (2008)",
      "tab \"More\" (2010)",
      "  group \"Inner\" (2011)",
      "    text \"Label\" (2012): \"hello\"",
      "    vector \"Offset\" (2013): (0, 0, 0)",
      "tab \"Presets\" (2020)",
      "  menu \"Category\" (2021): 0 \"Calm ones\"",
      "    0 \"Calm ones\" *",
      "    1 \"Wild ones\"",
      "  menu \"Preset\" (2022): 99 \"Custom\"",
      "    0 \"Still\"",
      "    1 \"Breath\"",
      "    99 \"Custom\" *",
      "[action] set 2001 = 0 on \"TestPanel\" on \"Camera\"",
      "interface of \"TestPanel\" on \"Camera\"",
      "real \"Amount\" (2002): 7 % (0 % to 100 %) (greyed)",
      "[action] button 2007 of \"TestPanel\" on \"Camera\" -> greyed, not pressed",
      "interface of \"TestPanel\" on \"Camera\"",
      "menu \"Mode\" (2005): 0 \"Calm\"",
      "  0 \"Calm\" *",
      "  1 \"Wild\"",
      "  9 separator",
      "  2 \"Custom\"",
      "[action] button 2007 of \"TestPanel\" on \"Camera\"",
      "interface of \"TestPanel\" on \"Camera\"",
      "menu \"Mode\" (2005): 2 \"Custom\"",
      "  0 \"Calm\"",
      "  1 \"Wild\"",
      "  9 separator",
      "  2 \"Custom\" *",
      "interface of \"TestPanel\" on \"Camera\"",
      "group \"Inner\" (2011)",
      "  text \"Label\" (2012): \"hello\"",
      "  vector \"Offset\" (2013): (0, 0, 0)",
      "[action] set 2002 = 0.5 on \"TestPanel\" on \"Camera\" -> greyed, not set",
      "[action] set 2002 = 0.5 on \"TestPanel\" on \"Camera\"",
      "document: 30 fps, frames 0 to 90, now frame 0",
      "view: camera \"Camera\"",
      "selected: object \"Target\", tag \"TestPanel\" on \"Camera\"",
      "object \"Camera\" (camera), colour (0.8, 0.8, 0.8) (use colour 0)",
      "  track 903.1000, 2 keys",
      "    key frame 0: 0",
      "    key frame 30: 100, step",
      "  tag \"TestPanel\" (1000003), selected",
      "  object \"Target\" (null), colour (1, 0, 0) (use colour 2)",
  };
  // Every line as expected and in this order, nothing between them but the console's.
  std::vector<std::string> lines;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("[console]", 0) != 0 && line.rfind("[module]", 0) != 0) lines.push_back(line);
  EXPECT_EQ(lines, expected) << r.out;

  // One entry that is not in the description is an error at the action.
  const fs::path bad = Scene("bad.json", R"({"objects": [{"type": "camera", "tags": [{"type": "TestPanel"}]}],
    "actions": [{"do": "interface", "id": 4711}]})");
  const Result b = Run("run " + Quoted(bad));
  EXPECT_EQ(b.rc, 2);
  EXPECT_NE(b.err.find(":2:17: /actions/0: the description has no entry 4711"), std::string::npos) << b.err;
}

// The catalogue behind the Category and Preset menus, and a preset chosen by name as a user
// picks it: the category first (its build lists its presets), then the preset, which the
// description build applies. Run on a scratch copy of the module, loaded alone.
TEST_F(Vchost, ChoosesPresetsFromTheMenusOfAScratchModule) {
  const fs::path copy = dir_ / "modules" / "vc_testmodule";
  fs::create_directories(copy.parent_path());
  fs::copy(fs::path(VCHOST).parent_path() / "plugins" / "vc_testmodule", copy, fs::copy_options::recursive);
  const fs::path scene = Scene("presets.json", R"({
    "objects": [{"type": "camera", "name": "Camera", "tags": [{"type": "TestPanel"}]}],
    "actions": [
      {"do": "catalogue"},
      {"do": "preset", "category": "Calm ones", "name": "Breath"},
      {"do": "interface", "id": 2002},
      {"do": "preset", "category": "Wild ones", "name": "Storm"},
      {"do": "catalogue"},
      {"do": "preset", "category": "Wild ones", "name": "Breath"}
    ]})");
  const Result r = Run("--modules " + Quoted(dir_ / "modules") + " run " + Quoted(scene));
  EXPECT_EQ(r.rc, 2);
  EXPECT_TRUE(HasLinesInOrder(r.out,
                              {
                                  "[module] " + (copy / "vc_testmodule.so").string(),
                                  "catalogue of \"TestPanel\" on \"Camera\"",
                                  "menu \"Category\" (2021): 0 \"Calm ones\"",
                                  "  0 \"Calm ones\" *",
                                  "  1 \"Wild ones\"",
                                  "menu \"Preset\" (2022): 99 \"Custom\"",
                                  "  0 \"Still\"",
                                  "  1 \"Breath\"",
                                  "  99 \"Custom\" *",
                                  "[action] set 2021 = 0 (\"Calm ones\") on \"TestPanel\" on \"Camera\"",
                                  "[action] set 2022 = 1 (\"Breath\") on \"TestPanel\" on \"Camera\"",
                                  "real \"Amount\" (2002): 20 %",
                                  "[action] set 2021 = 1 (\"Wild ones\") on \"TestPanel\" on \"Camera\"",
                                  "[action] set 2022 = 0 (\"Storm\") on \"TestPanel\" on \"Camera\"",
                                  "catalogue of \"TestPanel\" on \"Camera\"",
                                  "menu \"Category\" (2021): 1 \"Wild ones\"",
                                  "menu \"Preset\" (2022): 0 \"Storm\"",
                                  "  0 \"Storm\" *",
                                  "applied: \"Storm\"",
                              }))
      << r.out;
  EXPECT_EQ(r.out.find("VorbinCam"), std::string::npos) << "only the scratch folder's modules load";
  EXPECT_NE(r.err.find("/actions/5: the Preset menu has no entry \"Breath\" (\"Storm\", \"Custom\")"),
            std::string::npos)
      << r.err;
}

// A preset file's container as the module's reader sees it: bytes after it are read past with a
// warning; a damaged one is refused.
TEST_F(Vchost, PrintsAPresetFilesContainer) {
  std::string bytes = std::string("VCHF\x01\x00\x00\x00", 8) + std::string("pmet", 4);  // 'temp', little-endian
  auto i32 = [&](uint32_t v) {
    for (int k = 0; k < 4; ++k) bytes += static_cast<char>((v >> (8 * k)) & 0xFF);
  };
  i32(2);
  i32(6020), bytes += '\x03';  // Float 0.25
  const double quarter = 0.25;
  bytes.append(reinterpret_cast<const char*>(&quarter), 8);
  i32(6038), bytes += '\x01', i32(12);  // Int32 12
  const fs::path file = dir_ / "01_Walk";
  WriteText(file, bytes);
  const Result r = Run("preset " + Quoted(file));
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.out, "preset \"" + file.string() +
                       "\", 2 entries\n  6020        Float      0.25\n  6038        Int32      12\n");

  // The committed file of three bytes after the container, which the module applies.
  const fs::path trailing = fs::path(VC_TEST_DATA) / "presets" / "trailing_bytes";
  const Result extra = Run("preset " + Quoted(trailing));
  ASSERT_EQ(extra.rc, 0) << extra.err;
  EXPECT_TRUE(HasLinesInOrder(extra.out, {"preset \"" + trailing.string() + "\", 12 entries",
                                          "[warning] 3 bytes after the container, which the module does not read"}))
      << extra.out;

  WriteText(file, bytes.substr(0, bytes.size() - 2));
  const Result cut = Run("preset " + Quoted(file));
  EXPECT_EQ(cut.rc, 2);
  EXPECT_NE(cut.err.find(file.string()), std::string::npos) << cut.err;
  EXPECT_EQ(cut.out, "");
}

// The VorbinCam module's camera loader: a command run by name, its question answered from the
// scene's queue (and No without an answer), undo, the new tag's container and the saved links.
TEST_F(Vchost, AnswersTheCameraLoadersQuestionFromTheScript) {
  const fs::path scene = Scene("loader.json", R"({
    "objects": [{"type": "cube", "name": "Box"}],
    "document": {"activeObject": "Box"},
    "actions": [
      {"do": "command", "command": "VorbinCam"},
      {"do": "undo"},
      {"do": "answer", "questions": [true]},
      {"do": "command", "command": 1039960},
      {"do": "dump", "tag": "VorbinCam"},
      {"do": "save", "file": "loaded.json"},
      {"do": "answer", "questions": [false], "renames": ["late"]}
    ]})");
  const Result r = Run("run " + Quoted(scene));
  ASSERT_EQ(r.rc, 0) << r.err << r.out;
  EXPECT_TRUE(HasLinesInOrder(r.out, {
                                         "[action] command 1039960",
                                         "[dialog] question \"No camera selected, create a camera?\" -> no",
                                         "[action] undo",
                                         "[action] command 1039960",
                                         "[dialog] question \"No camera selected, create a camera?\" -> yes",
                                         "tag \"VorbinCam\" on \"VorbinCam\" (type 1039736)",
                                         "  6001        Link       -> \"VC Input Cam\"",
                                         "[saved] ",
                                         // An answer that no dialog asked for is a hint at a script's mistake.
                                         "[warning] scripted answers that no dialog used: 1 question, 1 rename",
                                     }));
  const std::string saved = ReadText(dir_ / "loaded.json");
  EXPECT_NE(saved.find("\"6001\": {\"link\": \"VC Input Cam\"}"), std::string::npos) << saved;
  // Two cameras (the rig and its input): the first, unanswered run was undone.
  size_t cameras = 0;
  for (size_t at = saved.find("\"type\": \"camera\""); at != std::string::npos;
       at = saved.find("\"type\": \"camera\"", at + 1))
    ++cameras;
  EXPECT_EQ(cameras, 2u) << saved;

  // play leaves the actions out, and says so.
  const Result played = Run("play " + Quoted(scene));
  ASSERT_EQ(played.rc, 0) << played.err;
  EXPECT_TRUE(HasLinesInOrder(played.out, {"[warning] play does not carry out the scene's 7 action(s); run does"}))
      << played.out;
}

TEST_F(Vchost, SaveThenLoadKeepsContainersLinksTracksAndKeys) {
  const fs::path first = dir_ / "first.json", second = dir_ / "second.json";
  const fs::path source = kScenes / "roundtrip.json";
  ASSERT_EQ(Run("save " + Quoted(source) + " " + Quoted(first)).rc, 0);
  const Result again = Run("save " + Quoted(first) + " " + Quoted(second));
  ASSERT_EQ(again.rc, 0) << again.err;
  const std::string saved = ReadText(first);
  EXPECT_EQ(ReadText(second), saved);

  // The saved scene holds the same tag container, entry for entry, links by name included ...
  const Result dumpSource = Run("dump " + Quoted(source));
  const Result dumpSaved = Run("dump " + Quoted(first));
  ASSERT_EQ(dumpSource.rc, 0) << dumpSource.err;
  EXPECT_EQ(Rows(dumpSaved.out), Rows(dumpSource.out));
  EXPECT_TRUE(HasLinesInOrder(Rows(dumpSource.out), {"tag \"Shaky\" on \"Cam\"", "  5000        Link       -> \"Null\"",
                                                     "  5001        Container  3 entries"}));

  // ... and plays alike: the camera's keys and the tag's animated step drive every frame.
  const fs::path a = dir_ / "a.csv", b = dir_ / "b.csv";
  ASSERT_EQ(Run("play " + Quoted(source) + " --csv " + Quoted(a)).rc, 0);
  ASSERT_EQ(Run("play " + Quoted(first) + " --csv " + Quoted(b)).rc, 0);
  const std::string rows = ReadText(a);
  EXPECT_EQ(ReadText(b), rows);
  EXPECT_TRUE(HasLinesInOrder(rows, {"camera,frame", "Cam,-2,", "Cam,6,", "Cam,12,"}));
}

// The entries of the menu whose line starts `header` in a printout: their texts, in order.
std::vector<std::string> MenuEntries(const std::string& out, const std::string& header) {
  std::vector<std::string> texts;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line) && line.rfind(header, 0) != 0) {
  }
  while (std::getline(in, line) && line.rfind("  ", 0) == 0) {
    const size_t q = line.find('"');
    const size_t end = line.rfind('"');
    if (q != std::string::npos && end > q + 1) texts.push_back(line.substr(q + 1, end - q - 1));
  }
  return texts;
}

// The real tag: the catalogue of the built-in presets, a preset chosen by its category's and its
// own name as a user would, the values it brings, and a bare number for a time as whole frames.
TEST_F(Vchost, ChoosesABuiltInPresetOfTheRealTagByName) {
  const std::string objects = R"("objects": [{"type": "camera", "name": "Input", "position": [0, 150, -600]},
      {"type": "camera", "name": "Camera", "tags": [{"type": "VorbinCam", "params": {"6001": {"link": "Input"}, "6038": 12}}]}])";
  const Result first = Run("run " + Quoted(Scene("list.json", "{" + objects + R"(, "actions": [
      {"do": "catalogue"}, {"do": "dump"}, {"do": "interface", "id": 6038}]})")));
  ASSERT_EQ(first.rc, 0) << first.err;
  const std::vector<std::string> categories = MenuEntries(first.out, "menu \"Category\"");
  const std::vector<std::string> presets = MenuEntries(first.out, "menu \"Preset\"");
  ASSERT_GE(categories.size(), 3u) << first.out;  // built-in categories, "User", "All"
  ASSERT_GE(presets.size(), 3u) << first.out;     // the selected category's presets, "Custom"
  EXPECT_TRUE(HasLinesInOrder(first.out, {"menu \"Preset\" (10028): 0 \"" + presets[0] + "\"",
                                          "applied: \"" + presets[0] + "\"",  // a new tag starts from the first
                                          "time \"Interval\" (6038): 12 F"}))
      << first.out;

  const Result chosen = Run("run " + Quoted(Scene("choose.json", "{" + objects + R"(, "actions": [
      {"do": "preset", "category": ")" + categories[0] + R"(", "name": ")" +
                                                                     presets[1] + R"("},
      {"do": "catalogue"}, {"do": "dump"}]})")));
  ASSERT_EQ(chosen.rc, 0) << chosen.err << chosen.out;
  EXPECT_TRUE(HasLinesInOrder(
      chosen.out, {"[action] set 10028 = 1 (\"" + presets[1] + "\")", "catalogue of \"VorbinCam\" on \"Camera\"",
                   "menu \"Preset\" (10028): 1 \"" + presets[1] + "\"", "applied: \"" + presets[1] + "\""}))
      << chosen.out;
  // The preset brought its own values: the container differs from the first preset's.
  const size_t dumped = chosen.out.find("tag \"VorbinCam\"");
  const size_t listed = first.out.find("tag \"VorbinCam\"");
  ASSERT_TRUE(dumped != std::string::npos && listed != std::string::npos);
  EXPECT_NE(Rows(chosen.out.substr(dumped)), Rows(first.out.substr(listed, first.out.find("interface of") - listed)));
}

// A host redraws after a command's EventAdd: the camera loader's new tag takes its first evaluation
// then, so a preset chosen next stays chosen, and the first play is like every later one.
TEST_F(Vchost, EvaluatesTheDocumentAfterACommand) {
  const std::string head = R"({"version": 1, "document": {"activeObject": "Camera"},
      "objects": [{"type": "camera", "name": "Camera", "position": [0, 150, -800], "rotation": [10, -5, 0]}],
      "actions": [{"do": "command", "command": "VorbinCam"}, )";
  const Result twice = Run("run " + Quoted(Scene("twice.json", head + R"({"do": "catalogue"},
      {"do": "play", "frames": "0:10"}, {"do": "play", "frames": "0:10"}]})")));
  ASSERT_EQ(twice.rc, 0) << twice.err;
  const std::vector<std::string> categories = MenuEntries(twice.out, "menu \"Category\"");
  const std::vector<std::string> presets = MenuEntries(twice.out, "menu \"Preset\"");
  ASSERT_GE(presets.size(), 3u) << twice.out;
  // The catalogue right after the loader already shows the first preset's values under its name.
  EXPECT_TRUE(HasLinesInOrder(twice.out, {"applied: \"" + presets[0] + "\""})) << twice.out;
  std::vector<std::string> rows;
  std::istringstream in(twice.out);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VorbinCam,", 0) == 0) rows.push_back(line);
  ASSERT_EQ(rows.size(), 22u) << twice.out;
  EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 11),
            std::vector<std::string>(rows.begin() + 11, rows.end()));

  const Result chosen =
      Run("run " + Quoted(Scene("chosen.json", head + R"({"do": "preset", "category": ")" + categories[0] +
                                                   R"(", "name": ")" + presets[1] +
                                                   R"("}, {"do": "play", "frames": "0:2"}, {"do": "catalogue"}]})")));
  ASSERT_EQ(chosen.rc, 0) << chosen.err;
  EXPECT_TRUE(HasLinesInOrder(chosen.out, {"VorbinCam,2,", "applied: \"" + presets[1] + "\""})) << chosen.out;
}

// Edits as the attribute manager takes them, on the real tag: a number outside its entry's limits
// is set to the limit with a warning naming the entry, the value given and the value set; a greyed
// entry (everything but Un-Bake while baked) is not set unless the action forces it; a camera
// that goes to NaN is warned of once.
TEST_F(Vchost, EditsTheRealTagAsTheAttributeManagerWould) {
  const Result r = Run("run " + Quoted(Scene("edits.json", R"({"version": 1, "document": {"maxFrame": 10},
      "objects": [{"type": "camera", "name": "Input"}, {"type": "camera", "name": "Camera",
        "tags": [{"type": "VorbinCam", "params": {"6001": {"link": "Input"}, "6155": 25}}]}],
      "actions": [
        {"do": "set", "params": {"6038": -4, "6153": 0.5}},
        {"do": "button", "id": 6046},
        {"do": "set", "params": {"6153": 0.75}},
        {"do": "preset", "category": "Handheld", "name": "Nervous"},
        {"do": "dump"},
        {"do": "set", "params": {"6153": 0.75}, "force": true},
        {"do": "button", "id": 6047},
        {"do": "set", "params": {"6020": "inf"}},
        {"do": "play", "frames": "0:3"}]})")));
  ASSERT_EQ(r.rc, 0) << r.err << r.out;
  const std::string file = "[warning] " + (dir_ / "edits.json").string();
  EXPECT_TRUE(HasLinesInOrder(
      r.out,
      {file + ":3:86: /objects/1/tags/0/params/6155: 6155 \"Initial Pos Smooth\": 25 (2500 %) is above "
              "its maximum, set to 1 (100 %)",
       file + ":5:42: /actions/0/params/6038: 6038 \"Interval\": -4 F is below its minimum, set to 0 F",
       "[action] set 6038 = 0/1 s (frame 0) on \"VorbinCam\" on \"Camera\"", "[action] set 6153 = 0.5 on",
       "[action] button 6046 of", "[action] set 6153 = 0.75 on \"VorbinCam\" on \"Camera\" -> greyed, not set",
       "[action] set 5806 = 0 (\"Handheld\") on \"VorbinCam\" on \"Camera\" -> greyed, not set", "tag \"VorbinCam\"",
       "  6153        Float      0.5", "[action] set 6153 = 0.75 on \"VorbinCam\" on \"Camera\"",
       "[action] button 6047 of \"VorbinCam\" on \"Camera\"", "[action] set 6020 = inf on", "camera,frame",
       "[warning] \"Camera\" at frame 0: a value is not finite", "Camera,0,", "Camera,3,"}))
      << r.out;
  EXPECT_EQ(r.out.find("[warning]", r.out.find("Camera,0,")), std::string::npos) << "one warning a run:\n" << r.out;
  EXPECT_NE(r.out.find("  6155        Float      1\n"), std::string::npos) << r.out;
}

struct Broken {
  const char* what;
  const char* command;  // "play", "run", "save" or "dump"
  std::string text;     // the scene file's text
  std::string place;    // what stderr starts with after the file name
};

class BrokenScene : public Vchost, public ::testing::WithParamInterface<Broken> {};

TEST_P(BrokenScene, FailsWithItsPlaceAndWritesNothing) {
  const Broken& c = GetParam();
  const fs::path scene = Scene("broken.json", c.text);
  const fs::path out = dir_ / "out.json";
  const std::string args = std::string(c.command) + " " + Quoted(scene) +
                           (std::string(c.command) == "save" ? " " + Quoted(out) : std::string());
  const Result r = Run(args);
  EXPECT_EQ(r.rc, 2) << c.what << "\n" << r.out << r.err;
  EXPECT_EQ(r.err.rfind(scene.string() + c.place, 0), 0u) << c.what << ": " << r.err;
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
  EXPECT_EQ(Rows(r.out), "") << c.what;
  EXPECT_FALSE(fs::exists(out)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenScene,
    ::testing::Values(Broken{"syntax", "play", "{\"objects\": [\n  {\"type\": \"camera\",,}]}", ":2:21: syntax error"},
                      Broken{"truncated", "save", "{\"objects\": [{\"type\": \"camera\", \"tags\": [{\"type\": \"TestT",
                             ":1:57: syntax error"},
                      Broken{"unknown field", "run", "{\"objects\": [\n  {\"type\": \"camera\", \"colour\": 3}]}",
                             ":2:22: /objects/0/colour: unknown field \"colour\""},
                      Broken{"unknown plug-in", "save",
                             "{\"objects\": [\n  {\"type\": \"camera\", \"tags\": [{\"type\": \"NoSuchTag\"}]}]}",
                             ":2:31: /objects/0/tags/0: no tag plug-in named \"NoSuchTag\" is loaded"},
                      Broken{"action on a missing object", "run",
                             "{\"objects\": [{\"type\": \"camera\", \"tags\": [{\"type\": \"TestTag\"}]}],\n"
                             " \"actions\": [{\"do\": \"button\", \"tag\": \"Ghost\", \"id\": 1}]}",
                             ":2:14: /actions/0: no object is named \"Ghost\""},
                      Broken{"set: a text for a real", "run",
                             "{\"objects\": [{\"type\": \"camera\", \"tags\": [{\"type\": \"TestTag\"}]}],\n"
                             " \"actions\": [{\"do\": \"set\", \"params\": {\"1000\": \"fast\"}}]}",
                             ":2:47: /actions/0/params/1000: a real takes a number, not a text"},
                      Broken{"set: an unknown parameter", "run",
                             "{\"objects\": [{\"type\": \"camera\", \"tags\": [{\"type\": \"TestTag\"}]}],\n"
                             " \"actions\": [{\"do\": \"set\", \"params\": {\"1000\": 2, \"6999\": 1}}]}",
                             ":2:50: /actions/0/params/6999: TestTag has no parameter 6999"},
                      Broken{"binary garbage", "dump", std::string("\x89PNG\r\n\x1a\n\0\0", 10), ":1:1: syntax error"}),
    [](const ::testing::TestParamInfo<Broken>& i) {
      std::string n = i.param.what;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// vchost run in a child process with `args` after its --prefs, stdout to `out`, stderr to
// `err`: its exit status (-1 unless it exited) and the peak of its resident memory in bytes. The
// peak is at least what this process holds when it forks, as the child starts as its copy, so
// free memory goes back to the system first and callers let go of large texts.
struct Measured {
  int exit = -1;
  long peakBytes = 0;
};
Measured RunMeasured(const fs::path& prefs, const std::vector<std::string>& args, const fs::path& out,
                     const fs::path& err) {
  Measured m;
  ::malloc_trim(0);
  const pid_t pid = ::fork();
  if (pid < 0) return m;
  if (pid == 0) {
    ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
    ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
    const std::string prefsText = prefs.string();
    std::vector<char*> argv = {const_cast<char*>(VCHOST), const_cast<char*>("--prefs"),
                               const_cast<char*>(prefsText.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(VCHOST, argv.data());
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status)) return m;
  m.exit = WEXITSTATUS(status);
  m.peakBytes = usage.ru_maxrss * 1024L;  // Linux gives kilobytes
  return m;
}

// The reader's memory follows the scene's size, not its values times their depth: deeply nested
// arrays (which once cost a JSON pointer text per value, then a JSON tree of them all) are refused
// with their place in a few times the file's size, most of it the JSON lexer's record of the run of
// brackets; an unclosed array is refused where it passes the nesting limit, before it has built
// anything of the rest, in little more than the text itself (it once took 70 times its size, then
// twice). The address sanitizer's own allocator keeps freed memory and shadows all of it, so its
// peaks are not the reader's.
TEST_F(Vchost, ReadsALargeNestedSceneInMemoryThatFollowsItsSize) {
  struct Case {
    const char* file;
    std::string text;     // written to `file`, then let go
    const char* error;    // part of stderr
    double timesTheText;  // the peak's bound
  };
  const std::string unit = std::string(250, '[') + std::string(250, ']');
  std::string nested = "{\"actions\": [";
  for (size_t n = 0; nested.size() < (4u << 20); ++n) nested += (n == 0 ? "" : ",") + unit;
  nested += "]}";
  // Now about 4.3 and 1.1 times the text; a whole JSON tree took 36 and 2.1.
  Case cases[] = {
      {"nested.json", std::move(nested), ":1:14: /actions/0: expected an action object", 6.0},
      {"unclosed.json", "{\"version\": 1, \"actions\": " + std::string(32u << 20, '['), ":1:282: nesting deeper", 1.5}};
  // The child's peak counts what this process holds as it forks: the texts go first.
  std::vector<double> sizes;
  for (Case& c : cases) {
    Scene(c.file, c.text);
    sizes.push_back(static_cast<double>(c.text.size()));
    std::string().swap(c.text);
  }
  for (size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    const fs::path err = dir_ / "stderr.txt";
    const Measured m =
        RunMeasured(dir_ / "prefs", {"save", (dir_ / c.file).string(), (dir_ / "out.json").string()}, "/dev/null", err);
    EXPECT_EQ(m.exit, 2);
    EXPECT_NE(ReadText(err).find(c.error), std::string::npos) << ReadText(err);
#ifndef VC_ASAN
    EXPECT_LT(static_cast<double>(m.peakBytes), c.timesTheText * sizes[k])
        << c.file << ": peak " << (m.peakBytes >> 20) << " MiB";
#endif
  }
}

// One tag container of 256k entries, read, built into a document and dumped or saved again: each
// copy of it, as JSON, as the scene model or as the tag's container, once cost its size over again
// (dump took 30 times the file, save 50, then both 17). The tag's container alone takes about four
// times the file; dump writes it straight out, and save makes its entries as it writes them.
TEST_F(Vchost, DumpsAndSavesALargeContainerInMemoryThatFollowsItsSize) {
  constexpr int kEntries = 1 << 18;
  std::string text = R"({"objects": [{"type": "camera", "name": "Cam", "tags": [{"type": "VorbinCam", "container": {)";
  for (int i = 0; i < kEntries; ++i) text += (i == 0 ? "\"" : ", \"") + std::to_string(kEntries - i) + "\": 1.5";
  text += "}}]}]}";
  const fs::path scene = Scene("wide.json", text);
  const fs::path out = dir_ / "out.json";
  for (const char* command : {"dump", "save"}) {
    SCOPED_TRACE(command);
    const fs::path err = dir_ / "stderr.txt", printed = dir_ / "stdout.txt";
    std::vector<std::string> args = {command, scene.string()};
    if (std::string(command) == "save") args.push_back(out.string());
    const Measured m = RunMeasured(dir_ / "prefs", args, printed, err);
    ASSERT_EQ(m.exit, 0) << ReadText(err);
    // The whole container arrived: its first and last entries in the dump, all of them saved.
    if (std::string(command) == "dump") {
      const std::string dump = ReadText(printed);
      EXPECT_NE(dump.find("262144 entries"), std::string::npos);
      EXPECT_NE(dump.find("  262144      Float      1.5\n"), std::string::npos);
      EXPECT_NE(dump.find("  1           Float      1.5\n"), std::string::npos);
    } else {
      const std::string saved = ReadText(out);
      EXPECT_NE(saved.find("\"262144\": 1.5,\n"), std::string::npos);
      EXPECT_NE(saved.find("\"1\": 1.5\n"), std::string::npos);
      const std::string entryLine = "\n            \"";  // an entry of the tag's container, one per line
      size_t written = 0;
      for (size_t at = saved.find(entryLine); at != std::string::npos; at = saved.find(entryLine, at + 1)) ++written;
      EXPECT_EQ(written, static_cast<size_t>(kEntries));
    }
#ifndef VC_ASAN
    constexpr long kTimesTheText = 11;  // the peak's bound; now about 8.4 times for both (17 before)
    EXPECT_LT(m.peakBytes, kTimesTheText * static_cast<long>(text.size())) << "peak " << (m.peakBytes >> 20) << " MiB";
#endif
  }
}

TEST_F(Vchost, RefusesBadCommandLines) {
  const std::string scene = Quoted(kScenes / "play.json");
  struct Case {
    std::string args;
    std::string message;
  } cases[] = {
      {"", "no command"},
      {"jump " + scene, "unknown command \"jump\""},
      {"play", "play takes one SCENE"},
      {"save " + scene, "save takes SCENE and OUT"},
      {"run " + scene + " --frames 1:2", "--frames goes with play"},
      {"play " + scene + " --frames 1:x", "bad frames"},
      {"--host-version 20.5 play " + scene, "--host-version takes a whole number"},
      {"--colour play " + scene, "unknown option --colour"},
      {"play " + scene + " --csv", "--csv needs a value"},
      {"--plugins " + Quoted(dir_ / "missing") + " play " + scene, "no such folder"},
      {"--modules " + Quoted(dir_ / "missing") + " play " + scene,
       "--modules " + (dir_ / "missing").string() + ": no such folder"},
      {"preset", "preset takes one FILE"},
      {"dump " + scene + " --tag Ghost", "--tag Ghost: no object is named \"Ghost\""},
      {"play " + Quoted(dir_ / "missing.json"), "cannot open the scene file"},
  };
  for (const Case& c : cases) {
    const Result r = Run(c.args);
    EXPECT_EQ(r.rc, 2) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    EXPECT_EQ(Rows(r.out), "") << c.args;
  }
}

}  // namespace
