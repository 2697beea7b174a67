// The tag's buttons and messages as a person drives them through vchost: presses, edits, drops
// with qualifiers, double-clicks and answered dialogs. vchost and the module run from a scratch
// copy, so every file the buttons write (presets, exports, preferences) lands in the test's
// own folder and nowhere else.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/hyperfile.h"
#include "scene_text.h"
#include "vchost_run.h"

namespace {

namespace fs = std::filesystem;

using e2e::HasLinesInOrder;
using e2e::Quoted;
using e2e::ReadText;

// Every test here first puts a module in place with InstallModule, then hands a JSON scene to Run,
// and judges vchost by its exit code, the order of its printed lines and the files left under
// dir_. The order matters: Run starts the copied vchost once and returns when it is done, so the
// module and any preset files have to be there before it.
class TagActions : public e2e::ScratchTest {
 protected:
  // The base SetUp comes first because everything after it builds under dir_.
  void SetUp() override {
    ScratchTest::SetUp();
    fs::create_directories(dir_ / "bin");
    fs::copy_file(VCHOST, dir_ / "bin" / "vchost");
    // Adds the owner's rights to whatever the copy already has; without the execute bit the copy
    // could not be started.
    fs::permissions(dir_ / "bin" / "vchost", fs::perms::owner_all, fs::perm_options::add);
  }

  // The module beside vchost (installed with the application), or in the user's plug-ins folder.
  fs::path InstallModule(bool userPlugins) {
    // With true the module shares dir_/plugins/VorbinCam with the files the buttons write, such as
    // User and Exports; with false it sits under bin and only those files appear there.
    const fs::path to = userPlugins ? dir_ / "plugins" / "VorbinCam" : dir_ / "bin" / "plugins" / "VorbinCam";
    // The recursive copy creates the last folder itself but not the ones above it.
    fs::create_directories(to.parent_path());
    fs::copy(fs::path(VC_MODULE_DIR), to, fs::copy_options::recursive);
    // The path is returned so that a test can change the module's own res/Presets before the run.
    return to;
  }

  using Result = e2e::Result;

  // Starts the copy in bin rather than VCHOST itself, so that the module installed beside it is
  // the one in play. A second call in one test would overwrite scene.json.
  Result Run(const std::string& scene) const {
    const fs::path file = dir_ / "scene.json";
    e2e::WriteText(file, e2e::Versioned(scene));
    return e2e::RunVchost(dir_ / "bin" / "vchost", dir_, "run " + Quoted(file));
  }

  // A preset file as Save writes it (name and one marked value), through the host's own writer.
  static void WritePreset(const fs::path& path, const char* name, Float positionSlow) {
    // The category folder may not exist yet, as when a test has just removed the whole Presets
    // tree.
    fs::create_directories(path.parent_path());
    BaseContainer bc;
    bc.SetString(1002, name);
    bc.SetFloat(6024, positionSlow);
    // The mark is stored under the negated id of its value, so 6024 and -6024 have to change
    // together.
    bc.SetBool(-6024, true);
    // A failed assertion leaves only this helper, not the test that called it; the test is marked
    // failed and runs on.
    ASSERT_TRUE(host::WriteHyperFile(Filename(path.string().c_str()), HYPERFILE_IDENT_TEMP, bc));
  }
  // The result of the read is not checked here. A file that is missing shows up in the caller's
  // own expectation, since an empty container gives neither 0.7 nor true.
  static BaseContainer ReadPreset(const fs::path& path) {
    BaseContainer bc;
    host::ReadHyperFile(Filename(path.string().c_str()), HYPERFILE_IDENT_TEMP, &bc);
    return bc;
  }
};

// The tag dumps of vchost's output, each from its header line to the next bracketed line.
std::vector<std::string> Dumps(const std::string& out) {
  std::vector<std::string> dumps;
  std::istringstream in(out);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    // Searching backwards from position 0 can match only at the start of the line, so a tag named
    // in the middle of an action line opens no dump.
    if (line.rfind("tag \"", 0) == 0) {
      dumps.emplace_back();
      inside = true;
    } else if (line.empty() || line[0] == '[') {
      // The test for an empty line also guards line[0]. A blank line ends a dump just as a
      // bracketed one does.
      inside = false;
    }
    // Placed after the switch so that the header is kept and the closing line is not. The newline
    // that getline removed is put back, which lets the tests search for a whole line up to its
    // end.
    if (inside) dumps.back() += line + "\n";
  }
  return dumps;
}

// A rig camera with the tag, a camera called "Camera" to drop on it and a null.
std::string RigScene(const std::string& actions) {
  // The actions are pasted between the brackets as they are, so they must be separated by commas
  // with none at the end. The tag starts without parameters, so a link seen in a dump comes from
  // the actions.
  return R"({"version": 1, "document": {"fps": 30, "minFrame": 0, "maxFrame": 10},
    "objects": [
      {"type": "camera", "name": "Camera", "params": {"500": 24.0}},
      {"type": "null", "name": "Target"},
      {"type": "camera", "name": "Rig", "tags": [{"type": "VorbinCam"}]}],
    "actions": [)" +
         actions + "]}";
}

// The two dumps frame the undos: the first shows the tag after both drops and both buttons, the
// second after three steps back. Of the four changes the Target drop is the oldest, so its link
// must survive.
TEST_F(TagActions, DropsIconsHelpAndUndoAsAUserSeesThem) {
  InstallModule(false);
  const Result r = Run(RigScene(R"(
      {"do": "icon"},
      {"do": "drop", "objects": ["Target"], "shift": true},
      {"do": "drop", "objects": ["Camera"]},
      {"do": "icon"},
      {"do": "button", "id": 6172},
      {"do": "button", "id": 6186},
      {"do": "dump"},
      {"do": "undo"},
      {"do": "undo"},
      {"do": "undo"},
      {"do": "dump"})"));
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_TRUE(HasLinesInOrder(r.out,
                              {
                                  "[action] icon of \"VorbinCam\" on \"Rig\" -> 3254896",
                                  "[action] drop 1 object(s) on \"VorbinCam\" on \"Rig\"",
                                  "[action] drop 1 object(s) on \"VorbinCam\" on \"Rig\"",
                                  "[action] icon of \"VorbinCam\" on \"Rig\" -> 32548988",
                                  "[action] button 6172",
                                  "[web] " VC_HELP_ADDRESS,
                                  "[action] button 6186",
                                  "tag \"VorbinCam\"",
                                  "[action] undo",
                                  "[action] undo",
                                  "[action] undo",
                                  "tag \"VorbinCam\"",
                              }))
      << r.out;
  const std::vector<std::string> dumps = Dumps(r.out);
  // Has to be fatal, because the lines below index both dumps.
  ASSERT_EQ(dumps.size(), 2u);
  for (const char* line : {"  6057        Link       -> \"Target\"\n", "  6001        Link       -> \"VC Input Cam\"\n",
                           "  6022        Float      1.3\n"})
    EXPECT_NE(dumps[0].find(line), std::string::npos) << line << dumps[0];
  // Three undos: the scale, the help press and the dropped camera with its takeover and name.
  EXPECT_NE(dumps[1].find("  6057        Link       -> \"Target\"\n"), std::string::npos) << dumps[1];
  // Without a line end the search would also hit a value such as 1.35, which makes the check for
  // absence stricter than the one for presence above.
  EXPECT_EQ(dumps[1].find("  6022        Float      1.3"), std::string::npos) << dumps[1];
  // Looks for the name anywhere in the dump, not just behind 6001.
  EXPECT_EQ(dumps[1].find("VC Input Cam"), std::string::npos) << dumps[1];
}

// A rig whose input camera is linked, with a motion value of its own to save.
std::string SavingScene(const std::string& actions) {
  // The 0.7 is what later checks look for: 0.7 in a saved or exported file, 70 % on the slider of
  // 6024.
  return R"({"version": 1, "document": {"fps": 30, "minFrame": 0, "maxFrame": 10},
    "objects": [
      {"type": "camera", "name": "Camera"},
      {"type": "camera", "name": "Rig",
       "tags": [{"type": "VorbinCam", "params": {"6001": {"link": "Camera"}, "6024": 0.7}}]}],
    "actions": [)" +
         actions + "]}";
}

// Answers are queued ahead of the buttons that use them. "my rig" meets the saved "My Rig" despite
// the different case and is declined, and "../escape" is refused. The folder list serves two
// presses of 6176: null cancels the first, "chosen" answers the second. The relative path set
// afterwards leaves the shown folder unchanged until 6182 brings back the User folder.
TEST_F(TagActions, SaveExportDeleteAndThePresetFolderWithAnsweredDialogs) {
  InstallModule(false);
  fs::create_directories(dir_ / "chosen");
  const Result r = Run(SavingScene(R"(
      {"do": "answer", "renames": ["My Rig"]},
      {"do": "button", "id": 6003},
      {"do": "catalogue"},
      {"do": "answer", "renames": ["my rig"], "questions": [false]},
      {"do": "button", "id": 6003},
      {"do": "answer", "renames": ["../escape"]},
      {"do": "button", "id": 6003},
      {"do": "button", "id": 6171},
      {"do": "button", "id": 6005},
      {"do": "catalogue"},
      {"do": "answer", "folders": [null, "chosen"]},
      {"do": "button", "id": 6176},
      {"do": "button", "id": 6176},
      {"do": "interface", "id": 6178},
      {"do": "set", "params": {"6178": "relative/folder"}},
      {"do": "interface", "id": 6178},
      {"do": "button", "id": 6182},
      {"do": "interface", "id": 6178})"));
  ASSERT_EQ(r.rc, 0) << r.err;
  // The user's files are expected here although the module itself was installed under bin.
  const std::string home = (dir_ / "plugins" / "VorbinCam").string();
  const std::string chosen = (dir_ / "chosen").string();
  EXPECT_TRUE(HasLinesInOrder(r.out,
                              {
                                  "[action] button 6003",
                                  "[dialog] rename \"\" -> \"My Rig\"",
                                  "catalogue of",
                                  "menu \"Category\" (5806): 5810 \"User\"",
                                  "menu \"Preset\" (10028): 0 \"My Rig\"",
                                  "[action] button 6003",
                                  "[dialog] question \"Override existing preset?\" -> no",
                                  "[action] button 6003",
                                  "[dialog] message \"A preset name must not be empty or blank",
                                  "[action] button 6171",
                                  "[folder] " + home + "/Exports",
                                  "[action] button 6005",
                                  "catalogue of",
                                  "menu \"Preset\" (10028): 5803 \"Custom\"",
                                  "[action] button 6176",
                                  "[dialog] fileselect \"Select your User Preset folder\" -> cancelled",
                                  "[action] button 6176",
                                  "[dialog] fileselect \"Select your User Preset folder\" -> \"" + chosen + "\"",
                                  "text (6178): \"" + chosen + "\"",
                                  "[action] set 6178 = \"relative/folder\"",
                                  "text (6178): \"" + chosen + "\"",
                                  "[action] button 6182",
                                  "text (6178): \"" + home + "/User\"",
                              }))
      << r.out;
  // Saved, exported, deleted: only the export is left; the refused name wrote nothing anywhere.
  EXPECT_FALSE(fs::exists(dir_ / "plugins" / "VorbinCam" / "User" / "00_My Rig"));
  // Read after the delete, so the export is a copy of its own and still holds the rig's 0.7.
  EXPECT_EQ(ReadPreset(dir_ / "plugins" / "VorbinCam" / "Exports" / "User" / "00_My Rig").GetFloat(6024), 0.7);
  // From the User folder "../escape" would land here; the next check covers the name with its path
  // cut off, numbered 01 after "00_My Rig".
  EXPECT_FALSE(fs::exists(dir_ / "plugins" / "VorbinCam" / "escape"));
  EXPECT_FALSE(fs::exists(dir_ / "plugins" / "VorbinCam" / "User" / "01_escape"));
  EXPECT_TRUE(fs::is_directory(dir_ / "chosen" / "Exports"));
}

TEST_F(TagActions, DefaultSaveIntoTheShownCategoryOfAModuleInTheUserPlugins) {
  const fs::path module = InstallModule(true);
  // One category of our own in place of the built-in library.
  fs::remove_all(module / "res" / "Presets");
  // Written before the run with 0.2 and without id 100, so that 0.7 and a true 100 afterwards can
  // only come from the second save.
  WritePreset(module / "res" / "Presets" / "00_Handheld" / "00_Calm", "Calm", 0.2);
  // Category 0 is the Handheld folder just written. Shift and ctrl are held for both saves, and
  // each first asks about a default preset. "Stock" is a new name and needs that one answer;
  // "calm" matches "Calm" and needs a second one to override it.
  const Result r = Run(SavingScene(R"(
      {"do": "set", "params": {"5806": 0}},
      {"do": "input", "shift": true, "ctrl": true},
      {"do": "answer", "renames": ["Stock"], "questions": [true]},
      {"do": "button", "id": 6003},
      {"do": "catalogue"},
      {"do": "answer", "renames": ["calm"], "questions": [true, true]},
      {"do": "button", "id": 6003})"));
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_TRUE(HasLinesInOrder(r.out,
                              {
                                  "[dialog] rename \"\" -> \"Stock\"",
                                  "[dialog] question \"Saving as a default preset\" -> yes",
                                  "catalogue of",
                                  "menu \"Category\" (5806): 0 \"Handheld\"",
                                  "menu \"Preset\" (10028): 5803 \"Custom\"",
                                  "[dialog] rename \"\" -> \"calm\"",
                                  "[dialog] question \"Saving as a default preset\" -> yes",
                                  "[dialog] question \"Override existing preset?\" -> yes",
                              }))
      << r.out;
  const fs::path handheld = module / "res" / "Presets" / "00_Handheld";
  // "Stock" takes number 01 because 00_Calm is already in the folder.
  EXPECT_TRUE(ReadPreset(handheld / "01_Stock").GetBool(100));
  // The second save overwrote the built-in file under its own name, as a default preset now.
  EXPECT_EQ(ReadPreset(handheld / "00_Calm").GetFloat(6024), 0.7);
  EXPECT_TRUE(ReadPreset(handheld / "00_Calm").GetBool(100));
  // A default save goes into the module's category and leaves no copy among the user's presets.
  EXPECT_FALSE(fs::exists(dir_ / "plugins" / "VorbinCam" / "User" / "00_Stock"));
}

// The first double-click goes to the linked input camera, the second back to the rig, where the
// tag is selected along with its object.
TEST_F(TagActions, DoubleClickSwitchesTheViewAndTheSelection) {
  InstallModule(false);
  const Result r = Run(SavingScene(R"(
      {"do": "doubleclick"},
      {"do": "objects"},
      {"do": "doubleclick"},
      {"do": "objects"})"));
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_TRUE(HasLinesInOrder(r.out,
                              {
                                  "[action] double-click",
                                  "view: camera \"Camera\"",
                                  "selected: object \"Camera\"",
                                  "[action] double-click",
                                  "view: camera \"Rig\"",
                                  "selected: object \"Rig\", tag \"VorbinCam\" on \"Rig\"",
                              }))
      << r.out;
}

// Each undo is checked against the state before its button: 6024 falls from 70 % to 0 % and
// returns, and the null made by 6069 disappears. The ordered list proves only that lines are
// present, so the null's absence is searched for separately after the last undo.
TEST_F(TagActions, ZeroLuckyAndTargetButtonsWithUndo) {
  InstallModule(false);
  const Result r = Run(SavingScene(R"(
      {"do": "button", "id": 6042},
      {"do": "interface", "id": 6024},
      {"do": "undo"},
      {"do": "interface", "id": 6024},
      {"do": "button", "id": 6041},
      {"do": "catalogue"},
      {"do": "button", "id": 6069},
      {"do": "objects"},
      {"do": "undo"},
      {"do": "objects"})"));
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_TRUE(HasLinesInOrder(r.out,
                              {
                                  "[action] button 6042",
                                  "slider \"Position Slow\" (6024): 0 %",
                                  "[action] undo",
                                  "slider \"Position Slow\" (6024): 70 %",
                                  "[action] button 6041",
                                  "menu \"Category\" (5806): 5810 \"User\"",
                                  "menu \"Preset\" (10028): 5803 \"Custom\"",
                                  "[action] button 6069",
                                  "object \"Target Null\" (null)",
                                  "[action] undo",
                                  "object \"Camera\" (camera)",
                              }))
      << r.out;
  // The last undo took the new null away again.
  EXPECT_EQ(r.out.find("Target Null", r.out.rfind("[action] undo")), std::string::npos) << r.out;
}

}  // namespace
