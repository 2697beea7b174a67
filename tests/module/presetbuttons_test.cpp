// The preset file buttons through the host: Save, Delete, the exports and the preset folder,
// on a scratch module folder and a scratch preferences folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "presetbuttons_rig.h"

namespace {

namespace fs = std::filesystem;

TEST_F(PresetButtons, SaveNumbersNewFilesByTheFilesAlreadyThere) {
  const struct {
    const char* what;
    std::vector<std::string> before;
    const char* typed;
    const char* written;
  } cases[] = {
      {"empty folder", {}, "Calm", "00_Calm"},
      {"two files", {"00_a", "01_b"}, "New", "02_New"},
      {"after a deletion", {"00_a", "02_c"}, "my_rig", "02_my_rig"},
      {"ten files",
       {"00_a", "01_a", "02_a", "03_a", "04_a", "05_a", "06_a", "07_a", "08_a", "09_a"},
       "Next",
       "010_Next"},
      {"files that are no presets count too", {"!notes", "!readme"}, "Rig", "02_Rig"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(user);
    fs::create_directories(user);
    for (const auto& f : c.before) {
      if (f[0] == '!') {
        std::ofstream(user / f.substr(1)) << "not a preset";  // "!": a file of other bytes
      } else {
        WritePresetFile(user / f, f.c_str() + 3);
      }
    }
    fs::create_directories(user / "Sub");  // a folder does not count
    Answer(String(c.typed));
    EXPECT_TRUE(Press(SAVE_PRESET));
    ASSERT_TRUE(fs::exists(user / c.written)) << c.written;
    const BaseContainer saved = ReadFile(user / c.written);
    EXPECT_EQ(saved.GetString(PRESET_NAME), String(c.typed));
    EXPECT_EQ(saved.GetFloat(PRESET_FORMAT_VERSION), 1.015);
    EXPECT_EQ(saved.GetDataPointer(PRESET_IS_DEFAULT), nullptr);
    EXPECT_EQ(data->GetInt32(CATEGORY), CATEGORY_USER);
    EXPECT_EQ(data->GetInt32(LAST_CATEGORY), CATEGORY_USER);
  }
}

TEST_F(PresetButtons, SaveCarriesEveryParameterButTheFiveWithTheirMarks) {
  data->SetFloat(POSITION_SLOW, 0.75);
  data->SetInt32(SEED, 4711);
  data->SetFloat(OVERALL_SCALE, 5.0);
  Answer(String("Full"));
  ASSERT_TRUE(Press(SAVE_PRESET));
  const BaseContainer saved = ReadFile(user / "00_Full");
  EXPECT_EQ(saved.GetData(POSITION_SLOW), GeData(0.75));
  EXPECT_EQ(saved.GetData(SEED), GeData(Int32{4711}));
  // Goes through all 211 IDs from 6000 to 6210. Almost none of them were set in this test, so the
  // marks must be written for parameters the user never touched as well.
  for (Int32 id = 6000; id <= 6210; ++id) {
    const Bool travels = id != 6001 && id != 6022 && id != 6057 && id != 6068 && id != 6178;
    EXPECT_EQ(saved.GetBool(-id), travels) << id;
    if (!travels) {
      // The five excluded IDs must lack the value as well as the mark; a stored value without a
      // mark would still be wrong.
      EXPECT_EQ(saved.GetDataPointer(id), nullptr) << id;
    }
  }
}

// Names are compared without regard to case: "Rig" finds the file of "rig". The file keeps its
// name 00_rig, while the name stored inside becomes the one typed.
TEST_F(PresetButtons, SaveOverwritesASameNamedFileAfterAskingAndSelectsItByItsFileName) {
  WritePresetFile(user / "00_rig", "rig", {{POSITION_SLOW, GeData(0.1)}});
  WritePresetFile(user / "01_Other", "Other");
  data->SetFloat(POSITION_SLOW, 0.9);

  // No: nothing is written.
  Answer(String("Rig"), {false});
  ASSERT_TRUE(Press(SAVE_PRESET));
  EXPECT_EQ(DialogTexts("question"), std::vector<String>{"Override existing preset?"});
  // 0.1 is the value written at the start; 0.9 would mean that the file was written in spite of
  // the No.
  EXPECT_EQ(ReadFile(user / "00_rig").GetFloat(POSITION_SLOW), 0.1);

  // Yes: the old file takes the values under its own name, and the menu selects it.
  Answer(String("Rig"), {true});
  ASSERT_TRUE(Press(SAVE_PRESET));
  EXPECT_EQ(Files(user), (std::vector<std::string>{"00_rig", "01_Other"}));
  EXPECT_EQ(ReadFile(user / "00_rig").GetFloat(POSITION_SLOW), 0.9);
  EXPECT_EQ(ReadFile(user / "00_rig").GetString(PRESET_NAME), String("Rig"));
  // Checked before the value is used as an index into the list in the next line.
  ASSERT_LT(data->GetInt32(PRESET), vc->categoryPresets.GetCount());
  // The file name is compared and not the display name, since several files may show the same one.
  EXPECT_EQ(vc->categoryPresets[data->GetInt32(PRESET)].fileName, String("00_rig"));
}

// Both "Twin" and "twin" match the typed name. Of the two only 01_twin, the later one in the list,
// may take the value 0.9.
TEST_F(PresetButtons, SaveAmongSeveralFilesOfOneNameOverwritesTheLastListed) {
  WritePresetFile(user / "00_Twin", "Twin", {{POSITION_SLOW, GeData(0.1)}});
  WritePresetFile(user / "01_twin", "twin", {{POSITION_SLOW, GeData(0.2)}});
  data->SetFloat(POSITION_SLOW, 0.9);
  Answer(String("Twin"), {true});
  ASSERT_TRUE(Press(SAVE_PRESET));
  EXPECT_EQ(ReadFile(user / "00_Twin").GetFloat(POSITION_SLOW), 0.1);
  EXPECT_EQ(ReadFile(user / "01_twin").GetFloat(POSITION_SLOW), 0.9);
  // Selected is the file written, not the first entry that shows the typed name.
  ASSERT_LT(data->GetInt32(PRESET), vc->categoryPresets.GetCount());
  EXPECT_EQ(vc->categoryPresets[data->GetInt32(PRESET)].fileName, String("01_twin"));
}

TEST_F(PresetButtons, SaveRefusesNamesThatAreBlankOrLeaveTheFolder) {
  WritePresetFile(user / "00_Keep", "Keep");
  // Blank also in Unicode's white space (no-break, em and ideographic spaces); C1 controls too.
  for (const char* typed : {"", "   ", "a/b", "../x", "a\\b", "tab\there", "line\nbreak", "\u00A0", " \u2003\u3000",
                            "a\u0085b", "x\u009F", "del\x7F"}) {
    SCOPED_TRACE(typed);
    Seen().dialogs.clear();
    Answer(String(typed));
    EXPECT_TRUE(Press(SAVE_PRESET));
    EXPECT_EQ(DialogTexts("message").size(), 1u);
    EXPECT_EQ(Files(user), std::vector<std::string>{"00_Keep"});
  }
  EXPECT_FALSE(fs::exists(user.parent_path() / "x"));
  EXPECT_FALSE(fs::exists(user / "a"));

  // Other letters and spaces inside a name are fine.
  Answer(String("\u00A0Caf\u00E9 \u00BD"));
  EXPECT_TRUE(Press(SAVE_PRESET));
  EXPECT_TRUE(fs::exists(user / "01_\u00A0Caf\u00E9 \u00BD"));
  fs::remove(user / "01_\u00A0Caf\u00E9 \u00BD");

  // A cancelled dialog writes nothing and says nothing.
  Seen().dialogs.clear();
  Answer(std::nullopt);
  EXPECT_TRUE(Press(SAVE_PRESET));
  EXPECT_TRUE(DialogTexts("message").empty());
  EXPECT_EQ(Files(user), std::vector<std::string>{"00_Keep"});
}

// A written file is the applied preset at once, whatever its place in the menu: a new tag on
// the first built-in preset (index 0) saving its first user preset (index 0 too) included.
TEST_F(PresetButtons, SaveRecordsTheWrittenFileAsTheAppliedPreset) {
  WritePresetFile(Category("00_Handheld") / "00_Calm Walk", "Calm Walk", {{POSITION_SLOW, GeData(0.03)}});
  Select(0, 0);
  data->SetInt32(LAST_PRESET, PRESET_CUSTOM);
  ASSERT_TRUE(host::QueryDescription(tag).ok);
  ASSERT_EQ(data->GetString(APPLIED_PRESET_NAME), String("00_calm walk"));
  data->SetFloat(POSITION_SLOW, 0.5);  // set by a script: no edit message
  host::ClearDirtyFlags(tag);

  Answer(String("Mine"));
  ASSERT_TRUE(Press(SAVE_PRESET));
  ASSERT_TRUE(fs::exists(user / "00_Mine"));
  EXPECT_EQ(data->GetInt32(PRESET), 0);
  EXPECT_EQ(data->GetInt32(LAST_PRESET), 0);
  EXPECT_EQ(data->GetInt32(APPLIED_PRESET_INDEX), 0);
  EXPECT_EQ(data->GetString(APPLIED_PRESET_NAME), String("00_mine"));
  EXPECT_NE(host::DirtyFlags(tag) & static_cast<Int32>(DIRTYFLAGS::DESCRIPTION), 0);
  ASSERT_TRUE(host::QueryDescription(tag).ok);
  EXPECT_EQ(data->GetFloat(POSITION_SLOW), 0.5);

  // The load check finds the preset in place; an edit then departs from it.
  data->SetBool(FIRST_RUN, false);
  data->SetBool(PRESET_RECHECK, true);
  ASSERT_TRUE(host::EvaluateFrame(doc, 0));
  EXPECT_EQ(data->GetInt32(PRESET), 0);
  EXPECT_FALSE(data->GetBool(PRESET_MODIFIED));
  ASSERT_TRUE(host::UserSetParameter(tag, DescID(POSITION_SLOW), GeData(0.7)));
  EXPECT_EQ(data->GetInt32(PRESET), PRESET_CUSTOM);
  EXPECT_TRUE(data->GetBool(PRESET_MODIFIED));
}

// A save that fails leaves the file as it was and applies nothing of it: the values the user
// could not save stay, and the menu shows Custom.
TEST_F(PresetButtons, SaveThatCannotWriteKeepsTheValuesAndShowsCustom) {
  const fs::path rig = user / "00_rig";
  host::Faults& faults = host::Host::Get().faults;
  const struct {
    const char* what;
    void (host::Faults::*arm)(const Filename&);
  } cases[] = {
      {"open", &host::Faults::FailFileOpen},
      {"write", &host::Faults::FailFileWrite},
      {"close", &host::Faults::FailFileClose},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WritePresetFile(rig, "rig", {{POSITION_SLOW, GeData(0.1)}});
    Select(CATEGORY_USER, 0);
    data->SetInt32(LAST_PRESET, PRESET_CUSTOM);
    ASSERT_TRUE(host::QueryDescription(tag).ok);
    ASSERT_EQ(data->GetFloat(POSITION_SLOW), 0.1);
    data->SetFloat(POSITION_SLOW, 0.9);
    (faults.*c.arm)(F(rig));
    Seen().dialogs.clear();
    Answer(String("rig"), {true});
    ASSERT_TRUE(Press(SAVE_PRESET));
    faults.Reset();
    const std::vector<String> messages = DialogTexts("message");
    ASSERT_EQ(messages.size(), 1u);
    Int32 at = -1;
    EXPECT_TRUE(messages[0].FindFirst("could not be written", &at)) << messages[0].GetUtf8();
    EXPECT_EQ(ReadFile(rig).GetFloat(POSITION_SLOW), 0.1);
    EXPECT_EQ(data->GetInt32(PRESET), PRESET_CUSTOM);
    ASSERT_TRUE(host::QueryDescription(tag).ok);
    EXPECT_EQ(data->GetFloat(POSITION_SLOW), 0.9);
    EXPECT_EQ(data->GetInt32(PRESET), PRESET_CUSTOM);
    EXPECT_EQ(Files(user), std::vector<std::string>{"00_rig"});
  }
}

// The chosen folder on a drive that is not there: the preset goes to the default folder, the
// message says so, and the choice stays for when the drive is back.
TEST_F(PresetButtons, SaveWhileTheChosenFolderIsMissingSaysWhereThePresetWent) {
  const fs::path gone = scratch_ / "drive" / "Presets";
  StoreUserPresetFolder(F(gone));
  Answer(String("Trip"));
  ASSERT_TRUE(Press(SAVE_PRESET));
  EXPECT_TRUE(fs::exists(user / "00_Trip"));
  const std::vector<String> messages = DialogTexts("message");
  ASSERT_EQ(messages.size(), 1u);
  Int32 at = -1;
  EXPECT_TRUE(messages[0].FindFirst(F(gone).GetString(), &at)) << messages[0].GetUtf8();
  EXPECT_TRUE(messages[0].FindFirst(F(user).GetString(), &at)) << messages[0].GetUtf8();
  EXPECT_EQ(UserPresetFolder(), F(gone));
  EXPECT_FALSE(fs::exists(gone));

  // Back again: the next save goes there, without a word.
  fs::create_directories(gone);
  Seen().dialogs.clear();
  Answer(String("Home"));
  ASSERT_TRUE(Press(SAVE_PRESET));
  EXPECT_TRUE(fs::exists(gone / "00_Home"));
  EXPECT_TRUE(DialogTexts("message").empty());
}

// The typed "stock" matches "Stock" in spite of its case. A file marked as default ends the save
// with a message, and the question about overriding is not asked.
TEST_F(PresetButtons, SaveOfADefaultPresetsNameIsRefusedOutsideDefaultMode) {
  WritePresetFile(user / "00_Stock", "Stock", {}, 1);
  Answer(String("stock"));
  ASSERT_TRUE(Press(SAVE_PRESET));
  EXPECT_EQ(DialogTexts("message"), std::vector<String>{"Preset name has already been used, choose another."});
  EXPECT_TRUE(DialogTexts("question").empty());
  // The file was written without any parameter, so a POSITION_SLOW entry would show that the save
  // went through.
  EXPECT_EQ(ReadFile(user / "00_Stock").GetDataPointer(POSITION_SLOW), nullptr);
}

TEST_F(PresetButtons, SaveReportsAFileThatCannotBeWritten) {
  // A folder where the new file would go: the write fails when the file is closed.
  fs::create_directories(user / "00_Lost");
  Answer(String("Lost"));
  ASSERT_TRUE(Press(SAVE_PRESET));
  // And a file that does not even open.
  host::Host::Get().faults.FailFileOpen(F(user / "00_Gone"));
  Answer(String("Gone"));
  ASSERT_TRUE(Press(SAVE_PRESET));
  const std::vector<String> messages = DialogTexts("message");
  ASSERT_EQ(messages.size(), 2u);
  for (const String& m : messages) {
    Int32 at = -1;
    // Looks only for this part of the text, so the message is free to name the file as well.
    EXPECT_TRUE(m.FindFirst("could not be written", &at)) << m.GetUtf8();
  }
  // The failed save must leave the folder that was in its way.
  EXPECT_TRUE(fs::is_directory(user / "00_Lost"));
  EXPECT_FALSE(fs::exists(user / "00_Gone"));
}

// Shift and Ctrl switch Save to default mode. The file goes into the category shown only when the
// module is installed in the plugins folder and a real category is selected; otherwise it goes to
// User. The Yes or No answer does not choose the place, it only sets the default flag.
TEST_F(PresetButtons, DefaultModeSavesWhereTheModuleIsInstalled) {
  const struct {
    const char* what;
    Bool installed;
    Int32 category;
    Bool answer;
    Bool intoCategory;
  } cases[] = {
      {"installed elsewhere, answered Yes", false, 0, true, false},
      {"installed, a category shown, answered No", true, 0, false, true},
      {"installed, All shown", true, CATEGORY_ALL, true, false},
      {"installed, User shown", true, CATEGORY_USER, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // plugins beside the preferences counts as installed; the other folder lies outside it. The
    // call changes moduleFolder, so the paths below must be built after it.
    UseModuleFolder(c.installed ? scratch_ / "plugins" / "VorbinCam" : scratch_ / "module" / "VorbinCam");
    const fs::path handheld = moduleFolder / "res" / "Presets" / "00_Handheld";
    // The cases share these folders, and files left by an earlier one would change the numbers in
    // the new file names.
    fs::remove_all(handheld);
    fs::remove_all(user);
    fs::create_directories(user);
    WritePresetFile(handheld / "00_Calm", "Calm");
    Select(c.category, PRESET_CUSTOM);
    Script().qualifiers = QSHIFT | QCTRL;
    Answer(String("Stock"), {c.answer});
    Seen().dialogs.clear();
    ASSERT_TRUE(Press(SAVE_PRESET));
    EXPECT_EQ(DialogTexts("question"), std::vector<String>{"Saving as a default preset"});

    // The category already holds 00_Calm, so its new file is number 01, while the emptied User
    // folder starts at 00.
    const fs::path written = c.intoCategory ? handheld / "01_Stock" : user / "00_Stock";
    ASSERT_TRUE(fs::exists(written)) << written;
    // Compared as data, because a No must be stored as false and not left out as in an ordinary
    // save.
    EXPECT_EQ(ReadFile(written).GetData(PRESET_IS_DEFAULT), GeData(c.answer));
    EXPECT_EQ(Files(user).size(), c.intoCategory ? 0u : 1u);
    // The built-in root itself never takes a file.
    EXPECT_EQ(Files(moduleFolder / "res" / "Presets").size(), 0u);
    EXPECT_EQ(data->GetInt32(CATEGORY), c.intoCategory ? c.category : CATEGORY_USER);
    // The new file is not selected after a save in default mode, even though it is in the category
    // shown.
    EXPECT_EQ(data->GetInt32(PRESET), PRESET_CUSTOM);
  }
}

TEST_F(PresetButtons, DefaultModeAsksBeforeOverridingADefaultPreset) {
  WritePresetFile(user / "00_Stock", "Stock", {{POSITION_SLOW, GeData(0.1)}}, 1);
  data->SetFloat(POSITION_SLOW, 0.6);
  Script().qualifiers = QSHIFT | QCTRL;
  // Two answers are queued for two questions: the first is about the default flag, the second
  // about the file that "STOCK" matches without regard to case.
  Answer(String("STOCK"), {true, true});
  ASSERT_TRUE(Press(SAVE_PRESET));
  EXPECT_EQ(DialogTexts("question"),
            (std::vector<String>{"Saving as a default preset", "Override existing default preset?"}));
  // The old file is written in place under its old name; no 01_STOCK appears beside it.
  EXPECT_EQ(Files(user), std::vector<std::string>{"00_Stock"});
  EXPECT_EQ(ReadFile(user / "00_Stock").GetFloat(POSITION_SLOW), 0.6);
}

TEST_F(PresetButtons, DeleteRemovesTheSelectedUserPreset) {
  WritePresetFile(user / "00_a", "a");
  WritePresetFile(user / "01_b", "b");
  // Position 1 is 01_b, the second of the two files.
  Select(CATEGORY_USER, 1);
  ASSERT_EQ(vc->categoryPresets.GetCount(), 2);
  ASSERT_TRUE(Press(DELETE_PRESET));
  EXPECT_EQ(Files(user), std::vector<std::string>{"00_a"});
  EXPECT_EQ(data->GetInt32(PRESET), PRESET_CUSTOM);
  EXPECT_EQ(vc->categoryPresets.GetCount(), 1);
  // The changed description is what makes the host read the preset menu again.
  EXPECT_NE(host::DirtyFlags(tag) & static_cast<Int32>(DIRTYFLAGS::DESCRIPTION), 0);
  // Delete removes the file at once, without a question or message.
  EXPECT_TRUE(Seen().dialogs.empty());

  // A file that is already gone: the menu still goes to Custom and the lists follow the folder.
  Select(CATEGORY_USER, 0);
  // Removed after the list was built, so the list still names a file that the button will not
  // find.
  fs::remove(user / "00_a");
  ASSERT_TRUE(Press(DELETE_PRESET));
  EXPECT_EQ(data->GetInt32(PRESET), PRESET_CUSTOM);
  EXPECT_EQ(vc->categoryPresets.GetCount(), 0);
}

// Undo gives back the deleted preset's place in the menu, but not its file: that place is no
// entry of the list any more, so the menu shows Custom and nothing is applied.
TEST_F(PresetButtons, UndoAfterDeleteShowsCustom) {
  WritePresetFile(user / "00_a", "a", {{POSITION_SLOW, GeData(0.2)}});
  WritePresetFile(user / "01_b", "b", {{POSITION_SLOW, GeData(0.7)}});
  Select(CATEGORY_USER, 1);
  ASSERT_TRUE(host::QueryDescription(tag).ok);  // applies 01_b
  ASSERT_EQ(data->GetFloat(POSITION_SLOW), 0.7);
  ASSERT_TRUE(Press(DELETE_PRESET));
  ASSERT_TRUE(host::Undo(doc));
  data = tag->GetDataInstance();
  ASSERT_EQ(data->GetInt32(PRESET), 1);
  data->SetFloat(POSITION_SLOW, 0.5);

  const host::DescQuery q = host::QueryDescription(tag);
  ASSERT_TRUE(q.ok);
  data = tag->GetDataInstance();
  EXPECT_EQ(data->GetInt32(PRESET), PRESET_CUSTOM);
  EXPECT_EQ(data->GetFloat(POSITION_SLOW), 0.5);
  EXPECT_EQ(vc->categoryPresets.GetCount(), 1);
}

// Only the User category lets Delete work without keys. In a built-in category and in All both
// Shift and Ctrl are needed, even when the entry chosen in All is a user preset.
TEST_F(PresetButtons, DeleteOfBuiltInPresetsNeedsShiftAndCtrl) {
  WritePresetFile(Category("00_Handheld") / "00_Calm", "Calm");
  WritePresetFile(Category("00_Handheld") / "01_Walk", "Walk");
  WritePresetFile(user / "00_Mine", "Mine");
  const struct {
    const char* what;
    Int32 category;
    Int32 qualifiers;
    const char* selected;  // the display name selected in the list
    Bool deleted;
  } cases[] = {
      {"built-in, no keys", 0, 0, "Walk", false},
      {"built-in, Shift only", 0, QSHIFT, "Walk", false},
      {"All, a user preset, no keys", CATEGORY_ALL, 0, "Mine", false},
      {"All, Shift and Ctrl", CATEGORY_ALL, QSHIFT | QCTRL, "Mine", true},
      {"built-in, Shift and Ctrl", 0, QSHIFT | QCTRL, "Walk", true},
  };
  // The files are written once for all cases, so a case that deletes one must come after those
  // that still need it: "Walk" goes last.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Select(c.category, 0);
    // The position of a preset depends on the category shown, so it is looked up by display name.
    // -1 stays when the name is not listed, and the assertion below stops the test.
    Int32 index = -1;
    for (Int32 i = 0; i < vc->presetNames.GetCount(); ++i)
      if (vc->presetNames[i] == String(c.selected)) index = i;
    ASSERT_GE(index, 0);
    data->SetInt32(PRESET, index);
    // The path is copied before the press, as the list is built again once a preset has been
    // deleted.
    const Filename file = vc->categoryPresets[index].fullPath;
    Script().qualifiers = c.qualifiers;
    ASSERT_TRUE(Press(DELETE_PRESET));
    EXPECT_EQ(!GeFExist(file), c.deleted);
    // A refused delete must leave the selection where it was; only a real one moves the menu to
    // Custom.
    EXPECT_EQ(data->GetInt32(PRESET), c.deleted ? PRESET_CUSTOM : index);
  }
}

TEST_F(PresetButtons, DeleteActsOnlyOnAValidEntryOfTheCategoryShown) {
  WritePresetFile(user / "00_a", "a");
  WritePresetFile(Category("00_Handheld") / "00_a", "a");
  // The list has one entry, so 0 is the only valid position and 1 is just past the end. The Float
  // -1.5 is negative even when cut to a whole number, and NaN belongs to no range.
  const GeData presets[] = {GeData(Int32{-1}), GeData(Int32{1}), GeData(-0.5 - 1.0), GeData(std::nan("")),
                            GeData(Int32{PRESET_CUSTOM})};
  for (const GeData& p : presets) {
    Select(CATEGORY_USER, 0);
    data->SetData(PRESET, p);
    ASSERT_TRUE(Press(DELETE_PRESET));
    EXPECT_TRUE(fs::exists(user / "00_a"));
  }

  // A list left over from the User category while the menu shows a category (an undo did that):
  // the same position there is another file, which stays.
  Select(CATEGORY_USER, 0);
  // Written straight into the container without Rebuild, so the lists still belong to User while
  // the menu says category 0.
  data->SetInt32(CATEGORY, 0);
  // With both keys held, a built-in preset could be deleted. The files must therefore survive
  // because list and category do not match, not because a key is missing.
  Script().qualifiers = QSHIFT | QCTRL;
  ASSERT_TRUE(Press(DELETE_PRESET));
  EXPECT_TRUE(fs::exists(user / "00_a"));
  EXPECT_TRUE(fs::exists(Category("00_Handheld") / "00_a"));
  Script().qualifiers = 0;

  // A list of a user folder that another tag has since replaced: neither folder loses a file.
  const fs::path other = scratch_ / "other";
  WritePresetFile(other / "00_a", "a");
  Select(CATEGORY_USER, 0);
  BaseContainer world;
  world.SetFilename(USER_PRESET_FOLDER, F(other));
  // Only the recorded folder changes; the tag's list still points into the old one. Both folders
  // hold a 00_a, so a delete in either place would be noticed.
  SetWorldPluginData(TAG_PLUGIN_ID, world);
  ASSERT_TRUE(Press(DELETE_PRESET));
  EXPECT_TRUE(fs::exists(user / "00_a"));
  EXPECT_TRUE(fs::exists(other / "00_a"));
}

// The category of the file decides, not the one shown: in All, a user preset is copied without a
// key, while a built-in one needs Shift. The copy goes to a subfolder named after the category, or
// "User".
TEST_F(PresetButtons, ExportCurrentCopiesTheSelectedFileByItsCategory) {
  WritePresetFile(Category("00_Handheld") / "00_Calm", "Calm");
  WritePresetFile(user / "00_Mine", "Mine");
  const fs::path exports = scratch_ / "plugins" / "VorbinCam" / "Exports";
  const struct {
    const char* what;
    Int32 category;
    const char* selected;
    Int32 qualifiers;
    const char* copy;  // below the export folder; null: nothing copied
    Bool refused;      // "No user preset selected."
  } cases[] = {
      {"built-in, no Shift", 0, "Calm", 0, nullptr, true},
      {"built-in, Shift", 0, "Calm", QSHIFT, "00_Handheld/00_Calm", false},
      {"User, no key", CATEGORY_USER, "Mine", 0, "User/00_Mine", false},
      {"All, a user preset, no key", CATEGORY_ALL, "Mine", 0, "User/00_Mine", false},
      {"All, a built-in preset, no Shift", CATEGORY_ALL, "Calm", 0, nullptr, true},
      {"All, a built-in preset, Shift", CATEGORY_ALL, "Calm", QSHIFT, "00_Handheld/00_Calm", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Removed for each case, so that a copy found below was made by this press.
    fs::remove_all(exports);
    Select(c.category, 0);
    for (Int32 i = 0; i < vc->presetNames.GetCount(); ++i)
      if (vc->presetNames[i] == String(c.selected)) data->SetInt32(PRESET, i);
    Script().qualifiers = c.qualifiers;
    Seen().dialogs.clear();
    Seen().shownFolders.clear();
    ASSERT_TRUE(Press(EXPORT_CURRENT));
    EXPECT_EQ(DialogTexts("message"),
              c.refused ? std::vector<String>{"No user preset selected."} : std::vector<String>{});
    if (c.copy != nullptr) {
      EXPECT_TRUE(fs::exists(exports / c.copy));
      ASSERT_EQ(Seen().shownFolders.size(), 1u);
      // The root of the exports is shown and not the subfolder with the copy.
      EXPECT_EQ(Seen().shownFolders[0], F(exports));
    } else {
      EXPECT_TRUE(Seen().shownFolders.empty());
    }
  }

  // A list left over from User while the menu shows a category: the category's file of the
  // same name is not the one selected, and nothing is copied.
  fs::remove_all(exports);
  fs::remove(user / "00_Mine");
  // The user file gets the same name as the built-in one, so a check of the file name alone could
  // not tell them apart.
  WritePresetFile(user / "00_Calm", "Calm");
  Seen().shownFolders.clear();
  Select(CATEGORY_USER, 0);
  data->SetInt32(CATEGORY, 0);
  // Shift is held so that the refusal for built-in presets does not apply and only the mismatch
  // between list and menu can stop the copy.
  Script().qualifiers = QSHIFT;
  ASSERT_TRUE(Press(EXPORT_CURRENT));
  EXPECT_FALSE(fs::exists(exports / "00_Handheld" / "00_Calm"));
  EXPECT_TRUE(Seen().shownFolders.empty());

  // A built-in category without Shift refuses even with nothing selected.
  Select(0, PRESET_CUSTOM);
  Script().qualifiers = 0;
  Seen().dialogs.clear();
  ASSERT_TRUE(Press(EXPORT_CURRENT));
  // The missing Shift is reported before the selection is looked at, so Custom gives the same
  // message as a chosen preset.
  EXPECT_EQ(DialogTexts("message"), std::vector<String>{"No user preset selected."});
}

TEST_F(PresetButtons, DeleteThatFailsSaysSoAndKeepsTheSelection) {
  WritePresetFile(user / "00_a", "a");
  Select(CATEGORY_USER, 0);
  host::Host::Get().faults.FailFileKill(F(user / "00_a"));
  ASSERT_TRUE(Press(DELETE_PRESET));
  const std::vector<String> messages = DialogTexts("message");
  ASSERT_EQ(messages.size(), 1u);
  Int32 at = -1;
  EXPECT_TRUE(messages[0].FindFirst("00_a", &at)) << messages[0].GetUtf8();
  EXPECT_TRUE(fs::exists(user / "00_a"));
  EXPECT_EQ(data->GetInt32(PRESET), 0);
  EXPECT_EQ(vc->categoryPresets.GetCount(), 1);
}

// A list left over from a built-in category while the menu shows User (an undo did that): the
// same position there is a built-in file, which neither Delete (no keys) nor Export touch.
TEST_F(PresetButtons, AStaleBuiltInListIsNoUserSelection) {
  WritePresetFile(Category("00_Handheld") / "00_Calm", "Calm");
  const fs::path exports = scratch_ / "plugins" / "VorbinCam" / "Exports";
  Select(0, 0);
  data->SetInt32(CATEGORY, CATEGORY_USER);
  ASSERT_TRUE(Press(DELETE_PRESET));
  EXPECT_TRUE(fs::exists(Category("00_Handheld") / "00_Calm"));
  ASSERT_TRUE(Press(EXPORT_CURRENT));
  EXPECT_FALSE(fs::exists(exports / "00_Handheld" / "00_Calm"));
  EXPECT_TRUE(Seen().shownFolders.empty());
}

// Every file that does not go out is named in one message; the folder is shown only when
// something went out.
TEST_F(PresetButtons, ExportsNameWhatCouldNotBeCopied) {
  WritePresetFile(user / "00_Mine", "Mine");
  WritePresetFile(user / "01_Yours", "Yours");
  const fs::path out = scratch_ / "plugins" / "VorbinCam" / "Exports" / "User";
  host::Faults& faults = host::Host::Get().faults;
  auto contains = [](const String& text, const char* part) {
    Int32 at = -1;
    return text.FindFirst(part, &at);
  };

  Select(CATEGORY_USER, 0);
  faults.FailFileCopy(F(out / "00_Mine"));
  ASSERT_TRUE(Press(EXPORT_CURRENT));
  std::vector<String> messages = DialogTexts("message");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(contains(messages[0], "00_Mine")) << messages[0].GetUtf8();
  EXPECT_TRUE(Seen().shownFolders.empty());

  Seen().dialogs.clear();
  ASSERT_TRUE(Press(EXPORT_ALL));
  messages = DialogTexts("message");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(contains(messages[0], "00_Mine")) << messages[0].GetUtf8();
  EXPECT_FALSE(contains(messages[0], "01_Yours")) << messages[0].GetUtf8();
  EXPECT_TRUE(fs::exists(out / "01_Yours"));
  EXPECT_EQ(Seen().shownFolders.size(), 1u);

  // A user folder that cannot be listed is named as well.
  faults.Reset();
  Seen().dialogs.clear();
  Seen().shownFolders.clear();
  fs::remove_all(out);
  faults.Arm(hostsdk::FaultKind::BROWSEFILES);
  ASSERT_TRUE(Press(EXPORT_ALL));
  messages = DialogTexts("message");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(contains(messages[0], F(user).GetString().GetUtf8().c_str())) << messages[0].GetUtf8();
  EXPECT_TRUE(Seen().shownFolders.empty());
}

TEST_F(PresetButtons, ExportCurrentOverwritesAnEarlierCopy) {
  const fs::path copy = scratch_ / "plugins" / "VorbinCam" / "Exports" / "User" / "00_Mine";
  WritePresetFile(user / "00_Mine", "Mine", {{POSITION_SLOW, GeData(0.1)}});
  Select(CATEGORY_USER, 0);
  ASSERT_TRUE(Press(EXPORT_CURRENT));
  EXPECT_EQ(ReadFile(copy).GetFloat(POSITION_SLOW), 0.1);
  WritePresetFile(user / "00_Mine", "Mine", {{POSITION_SLOW, GeData(0.2)}});
  // The lists are not built again after the file was rewritten, so 0.2 in the copy shows that the
  // export takes the file as it is on disk.
  ASSERT_TRUE(Press(EXPORT_CURRENT));
  EXPECT_EQ(ReadFile(copy).GetFloat(POSITION_SLOW), 0.2);
}

TEST_F(PresetButtons, ExportAllCopiesTheUserFolderAndWithShiftEveryCategory) {
  WritePresetFile(Category("00_Handheld") / "00_Calm", "Calm");
  WritePresetFile(Category("01_Vehicle") / "00_Car", "Car");
  WritePresetFile(user / "00_Mine", "Mine");
  std::ofstream(user / "notes.txt") << "not a preset";
  WritePresetFile(user / "01_", "");
  fs::create_directories(user / "Sub");
  const fs::path exports = scratch_ / "plugins" / "VorbinCam" / "Exports";
  fs::create_directories(exports / "User");
  std::ofstream(exports / "User" / "00_Mine") << "older copy";
  Select(CATEGORY_USER, PRESET_CUSTOM);

  ASSERT_TRUE(Press(EXPORT_ALL));
  // Only what a preset list would list goes out: not the notes, not a file without a name.
  EXPECT_EQ(Files(exports / "User"), (std::vector<std::string>{"00_Mine"}));
  EXPECT_EQ(ReadFile(exports / "User" / "00_Mine").GetString(PRESET_NAME), String("Mine"));
  EXPECT_FALSE(fs::exists(exports / "User" / "Sub"));
  EXPECT_FALSE(fs::exists(exports / "00_Handheld"));

  Script().qualifiers = QSHIFT;
  ASSERT_TRUE(Press(EXPORT_ALL));
  EXPECT_EQ(Files(exports / "00_Handheld"), std::vector<std::string>{"00_Calm"});
  EXPECT_EQ(Files(exports / "01_Vehicle"), std::vector<std::string>{"00_Car"});
  EXPECT_EQ(Seen().shownFolders, (std::vector<Filename>{F(exports), F(exports)}));
}

TEST_F(PresetButtons, PresetPathChosenOrCancelled) {
  const fs::path chosen = scratch_ / "chosen";
  fs::create_directories(chosen);
  WritePresetFile(chosen / "00_There", "There");
  data->SetInt32(PRESET, 0);

  // Cancelled: nothing changes.
  Script().folders.push_back(std::nullopt);
  // Taken after the preset was set, so the comparison shows only what the cancelled dialog did.
  const BaseContainer kept = *data;
  ASSERT_TRUE(Press(CHOOSE_PRESET_PATH));
  EXPECT_EQ(*data, kept);
  EXPECT_EQ(UserPresetFolder(), F(user));

  Script().folders.push_back(F(chosen));
  data->SetInt32(CATEGORY, CATEGORY_USER);
  ASSERT_TRUE(Press(CHOOSE_PRESET_PATH));
  ASSERT_EQ(Seen().dialogs.back().kind, "fileselect");
  EXPECT_EQ(Seen().dialogs.back().text, String("Select your User Preset folder"));
  EXPECT_EQ(data->GetInt32(PRESET), PRESET_CUSTOM);
  EXPECT_EQ(data->GetString(PRESET_PATH), F(chosen).GetString());
  // The choice reaches the world data too, not just the path field of this tag.
  EXPECT_EQ(UserPresetFolder(), F(chosen));
  // An Exports folder is made inside the chosen folder, but the check at the end shows that it
  // stays empty.
  EXPECT_TRUE(fs::is_directory(chosen / "Exports"));
  ASSERT_EQ(vc->presetNames.GetCount(), 1);
  EXPECT_EQ(vc->presetNames[0], String("There"));

  // Exports still go beside the default User folder.
  data->SetInt32(PRESET, 0);
  ASSERT_TRUE(Press(EXPORT_CURRENT));
  EXPECT_TRUE(fs::exists(scratch_ / "plugins" / "VorbinCam" / "Exports" / "User" / "00_There"));
  EXPECT_EQ(Files(chosen / "Exports").size(), 0u);
}

// An empty or relative answer would name a folder of wherever the host runs: refused with a
// word, nothing changed. A chosen folder that takes no "Exports" is kept, with a word.
TEST_F(PresetButtons, PresetPathRefusesAnswersThatAreNoFullPath) {
  data->SetInt32(PRESET, 0);
  for (const char* answer : {"", "..", "relative/folder"}) {
    SCOPED_TRACE(answer);
    Seen().dialogs.clear();
    Script().folders.push_back(Filename(answer));
    const BaseContainer kept = *data;
    ASSERT_TRUE(Press(CHOOSE_PRESET_PATH));
    EXPECT_EQ(DialogTexts("message").size(), 1u);
    EXPECT_EQ(*data, kept);
    EXPECT_EQ(UserPresetFolder(), F(user));
  }
  EXPECT_FALSE(fs::exists("Exports"));

  const fs::path chosen = scratch_ / "shared";
  fs::create_directories(chosen);
  host::Host::Get().faults.FailCreateDir(F(chosen / "Exports"));
  Seen().dialogs.clear();
  Script().folders.push_back(F(chosen));
  ASSERT_TRUE(Press(CHOOSE_PRESET_PATH));
  const std::vector<String> messages = DialogTexts("message");
  ASSERT_EQ(messages.size(), 1u);
  Int32 at = -1;
  EXPECT_TRUE(messages[0].FindFirst(F(chosen).GetString(), &at)) << messages[0].GetUtf8();
  EXPECT_EQ(UserPresetFolder(), F(chosen));
}

TEST_F(PresetButtons, ResetPathRecordsTheDefaultFolderEvenWhenItIsMissing) {
  // Takes away the User folder that SetUp made, so the default path has to be worked out without
  // it.
  fs::remove_all(scratch_ / "plugins");
  data->SetString(PRESET_PATH, "/somewhere/else");
  data->SetInt32(PRESET, 2);
  ASSERT_TRUE(Press(RESET_PRESET_PATH));
  const Filename expected = F(scratch_ / "plugins" / "VorbinCam" / "User");
  EXPECT_EQ(data->GetString(PRESET_PATH), expected.GetString());
  EXPECT_EQ(UserPresetFolder(), expected);
  EXPECT_EQ(data->GetInt32(PRESET), PRESET_CUSTOM);
  // Only the plugins folder is made again; VorbinCam and User below it are left out, although the
  // recorded path leads there.
  EXPECT_TRUE(fs::is_directory(scratch_ / "plugins"));
  EXPECT_FALSE(fs::exists(scratch_ / "plugins" / "VorbinCam"));
  data->SetInt32(CATEGORY, CATEGORY_USER);
  vc->AlphabetizePresets(Filename(), data);
  // Listing a folder that does not exist gives an empty list and no failure.
  EXPECT_EQ(vc->presetNames.GetCount(), 0);
}

TEST_F(PresetButtons, TypedPresetPathIsTakenOnlyWhenItIsAnExistingAbsoluteFolder) {
  const fs::path typed = scratch_ / "typed";
  fs::create_directories(typed);
  std::ofstream(scratch_ / "plain-file") << "x";
  // ".." always exists, seen from wherever the host runs: a relative text is refused as such.
  for (const std::string& bad : {std::string("relative/folder"), std::string(".."), (scratch_ / "missing").string(),
                                 (scratch_ / "plain-file").string(), std::string("")}) {
    SCOPED_TRACE(bad);
    ASSERT_TRUE(host::UserSetParameter(tag, DescID(PRESET_PATH), GeData(String(bad))));
    EXPECT_EQ(data->GetString(PRESET_PATH), F(user).GetString());
    EXPECT_EQ(UserPresetFolder(), F(user));
  }
  ASSERT_TRUE(host::UserSetParameter(tag, DescID(PRESET_PATH), GeData(F(typed).GetString())));
  EXPECT_EQ(UserPresetFolder(), F(typed));

  // Kept across a restart of the host: the world data is read back from the preferences.
  host::Host::Get().Reset();
  EXPECT_EQ(UserPresetFolder(), F(typed));
}

TEST_F(PresetButtons, TypedPresetPathWithoutWorldDataCreatesIt) {
  // Preferences without any world data for the tag's plug-in.
  host::Host::Get().Reset();
  fs::remove_all(scratch_ / "prefs");
  fs::create_directories(scratch_ / "prefs");
  host::Host::Get().env.prefsFolder = F(scratch_ / "prefs");
  // Makes sure the test really starts without world data; otherwise the edit would only change an
  // existing record.
  ASSERT_EQ(GetWorldPluginData(TAG_PLUGIN_ID), nullptr);
  ASSERT_TRUE(PluginStart());
  ASSERT_TRUE(host::UserSetParameter(tag, DescID(PRESET_PATH), GeData(F(user).GetString())));
  EXPECT_EQ(UserPresetFolder(), F(user));
}

// A tag whose preset list loses its second file right after it is built.
class VanishingTag : public VorbinCamClass {
 public:
  static NodeData* Alloc() { return NewObjClear<VanishingTag>(); }
  void AlphabetizePresets(Filename unused, BaseContainer* d) override {
    VorbinCamClass::AlphabetizePresets(unused, d);
    // The file goes after the base class has listed it, so categoryPresets still holds its entry.
    // The count check keeps the index valid for shorter lists.
    if (categoryPresets.GetCount() > 1) GeFKill(categoryPresets[1].fullPath);
  }
};
// An ID of its own lets this class be registered beside the real tag.
constexpr Int32 kVanishingTag = 1000777;

TEST_F(PresetButtons, TypedPresetPathReappliesTheChosenPresetFromTheNewFolder) {
  const fs::path typed = scratch_ / "typed";
  WritePresetFile(typed / "00_Wide", "Wide", {{POSITION_SLOW, GeData(0.8)}});
  WritePresetFile(typed / "01_Broken", "Broken");
  // The user folder is empty here, yet position 0 stays chosen. After the path edit the same
  // position means 00_Wide in the new folder.
  Select(CATEGORY_USER, 0);
  data->SetFloat(POSITION_SLOW, 0.1);
  ASSERT_TRUE(host::UserSetParameter(tag, DescID(PRESET_PATH), GeData(F(typed).GetString())));
  EXPECT_EQ(data->GetFloat(POSITION_SLOW), 0.8);
  EXPECT_EQ(data->GetInt32(APPLIED_PRESET_INDEX), 0);

  // A menu value that is no place in the new lists applies nothing and reads outside nothing.
  for (const Float chosen : {-1.0, -0.5, std::nan(""), 2.0, 1e12}) {
    SCOPED_TRACE(chosen);
    data->SetFloat(PRESET, chosen);
    // Set back to 0.1, so that a wrongly applied 00_Wide would show as 0.8.
    data->SetFloat(POSITION_SLOW, 0.1);
    ASSERT_TRUE(host::UserSetParameter(tag, DescID(PRESET_PATH), GeData(F(typed).GetString())));
    EXPECT_EQ(data->GetFloat(POSITION_SLOW), 0.1);
  }

  // A chosen file that is gone once the lists are built applies nothing and leaves the menu on
  // Custom (a tag whose lists lose the file right after listing shows it).
  ASSERT_TRUE(RegisterTagPlugin(kVanishingTag, "Vanishing", TAG_VISIBLE | TAG_EXPRESSION, &VanishingTag::Alloc,
                                "VorbinCam", nullptr, 0));
  BaseTag* other = BaseTag::Alloc(kVanishingTag);
  ASSERT_NE(other, nullptr);
  camera->InsertTag(other);
  BaseContainer* od = other->GetDataInstance();
  od->SetInt32(CATEGORY, CATEGORY_USER);
  od->SetFloat(POSITION_SLOW, 0.3);
  od->SetFloat(ROTATION_FAST, 0.05);  // has a reset value: an applied empty preset would reset it
  // Position 1 is 01_Broken, the file this tag loses during listing.
  od->SetInt32(PRESET, 1);
  ASSERT_TRUE(host::UserSetParameter(other, DescID(PRESET_PATH), GeData(F(typed).GetString())));
  // Confirms that the file was there to be chosen but gone by the time it was to be applied.
  EXPECT_FALSE(fs::exists(typed / "01_Broken"));
  EXPECT_EQ(od->GetFloat(POSITION_SLOW), 0.3);
  EXPECT_EQ(od->GetFloat(ROTATION_FAST), 0.05);
  EXPECT_EQ(od->GetInt32(PRESET), PRESET_CUSTOM);
}

// Runs the buttons one after another from the same starting state and compares the settings, the
// number of objects and the input camera's name after a single undo.
TEST_F(PresetButtons, EveryButtonsChangesAreUndoneByOneUndo) {
  WritePresetFile(user / "00_a", "a");
  const fs::path chosen = scratch_ / "chosen";
  fs::create_directories(chosen);
  // A single entry in the lucky pool, so the button that draws from it has something to apply; its
  // 0.3 differs from the 0.9 set below.
  BaseContainer pooled;
  pooled.SetFloat(POSITION_SLOW, 0.3);
  pooled.SetBool(-POSITION_SLOW, true);
  const Int32 buttons[] = {
      INPUT_CAMERA,       SCALE_COFFEE_CUP,  SCALE_SKYSCRAPER, HELP_BUTTON,   SAVE_PRESET,         DELETE_PRESET,
      CHOOSE_PRESET_PATH, RESET_PRESET_PATH, RANDOMIZE_SEEDS,  FEELING_LUCKY, CREATE_FOCUS_OBJECT, CREATE_TARGET_OBJECT,
      EXPORT_ALL,         EXPORT_CURRENT,    ZERO_POS,         ZERO_ROT,      ZERO_INITIALS};
  for (const Int32 id : buttons) {
    SCOPED_TRACE(id);
    Select(CATEGORY_USER, 0);
    // These starting values differ from what the buttons would write, so a change that the undo
    // left behind can be seen.
    data->SetFloat(POSITION_SLOW, 0.9);
    data->SetFloat(INITIAL_POS_SMOOTH, 0.4);
    data->SetFloat(OVERALL_SCALE, 1.0);
    data->SetInt32(SEED, 5);
    vc->luckyPool.Reset();
    ASSERT_TRUE(vc->luckyPool.Append(pooled));
    // Queued for every button, whether it opens a dialog or not. "b" matches no file on the first
    // save.
    Answer(String("b"));
    Script().folders.push_back(F(chosen));
    input->SetName("Camera");
    // Copied last, after all the preparation, so only the press itself has to be undone.
    const BaseContainer before = *data;
    const size_t objects = host::CollectObjects(doc).size();

    ASSERT_TRUE(Press(id));
    ASSERT_TRUE(host::Undo(doc));
    EXPECT_EQ(*data, before);
    EXPECT_EQ(host::CollectObjects(doc).size(), objects);
    EXPECT_EQ(input->GetName(), String("Camera"));
    Script().renames.clear();
    Script().folders.clear();
    // The recorded folder and the files on disk lie outside the document's undo. Both are put back
    // by hand, or the next button would start in the chosen folder or without its preset.
    StoreUserPresetFolder(F(user));
    if (!fs::exists(user / "00_a")) WritePresetFile(user / "00_a", "a");
  }
}

}  // namespace
