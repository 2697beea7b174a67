// Preset files and folders: the reader, names of new files, display names, the user folder.
#include "preset_fixture.h"

namespace {

using PresetFilesTest = PresetTest;

// Sample files that the tests only read; whatever a test cuts, writes or deletes goes under
// scratch_ or the fixture's own folders.
const fs::path kData = fs::path(VC_TEST_DATA) / "presets";

TEST_F(PresetFilesTest, ReaderTakesTheValidFileAndRefusesEveryBadOne) {
  BaseContainer got;
  ASSERT_TRUE(ReadPresetFile(F(kData / "valid"), &got));
  EXPECT_EQ(got.GetString(PRESET_NAME), String("Valid"));
  EXPECT_EQ(got.GetData(JOLT_INTERVAL).GetType(), DA_TIME);
  EXPECT_TRUE(got.GetBool(-JOLT_INTERVAL));

  // Bytes after the container are not read: the same preset.
  BaseContainer trailed;
  ASSERT_TRUE(ReadPresetFile(F(kData / "trailing_bytes"), &trailed));
  EXPECT_EQ(trailed, got);

  BaseContainer keep;
  keep.SetInt32(1, 99);
  for (const char* bad : {"truncated", "wrong_ident", "wrong_version", "garbage", "empty", "missing"}) {
    BaseContainer out = keep;
    EXPECT_FALSE(ReadPresetFile(F(kData / bad), &out)) << bad;
    EXPECT_EQ(out, keep) << bad;
  }
  fs::create_directories(scratch_ / "a_folder");
  BaseContainer out = keep;
  EXPECT_FALSE(ReadPresetFile(F(scratch_ / "a_folder"), &out));
  EXPECT_EQ(out, keep);
}

TEST_F(PresetFilesTest, ReaderRefusesTheValidFileCutAtEveryLength) {
  const std::string whole = ReadBytes(kData / "valid");
  ASSERT_FALSE(whole.empty());
  const fs::path cut = scratch_ / "cut";
  // The loop stops one byte short of the whole file, so each proper prefix is tried, from 0 bytes
  // up, and the complete file is not.
  for (size_t n = 0; n < whole.size(); ++n) {
    WriteBytes(cut, whole.substr(0, n));
    BaseContainer out;
    out.SetInt32(1, 1);
    EXPECT_FALSE(ReadPresetFile(F(cut), &out)) << n << " bytes";
    // A count of 1 means that only the seeded entry is left and nothing read from the cut file was
    // added.
    EXPECT_EQ(out.GetCount(), 1) << n << " bytes";
  }
}

TEST_F(PresetFilesTest, WriterRoundTripsAndKeepsTheOldFileWhenItFails) {
  const fs::path file = UserDir() / "00_x";
  BaseContainer bc = NamedPreset("x", {{POSITION_SLOW, GeData(0.5)}});
  ASSERT_TRUE(WritePresetFile(F(file), bc));
  BaseContainer back;
  ASSERT_TRUE(ReadPresetFile(F(file), &back));
  EXPECT_EQ(back, bc);
  // The second write cannot open its target, so the file must still hold "x". The fault is lifted
  // before the file is read back.
  host::Host::Get().faults.FailFileOpen(F(file));
  EXPECT_FALSE(WritePresetFile(F(file), NamedPreset("y")));
  host::Host::Get().faults.Reset();
  ASSERT_TRUE(ReadPresetFile(F(file), &back));
  EXPECT_EQ(back.GetString(PRESET_NAME), String("x"));
}

TEST_F(PresetFilesTest, DisplayAndMatchNames) {
  // The display name starts after the first underscore and keeps later ones: "03_my_rig" gives
  // "my_rig". "_lead" loses its underscore here, although the sort does not take a leading one for
  // a prefix.
  const std::pair<const char*, const char*> cases[] = {
      {"03_my_rig", "my_rig"}, {"Plain", "Plain"}, {"_lead", "lead"}, {"01_", ""}, {"", ""}};
  for (const auto& [name, shown] : cases) EXPECT_EQ(PresetDisplayName(String(name)), String(shown)) << name;
  // The match name also folds case, so two names that differ only in prefix or case are the same
  // preset or category.
  EXPECT_EQ(PresetMatchName(String("07_Calm")), String("calm"));
  EXPECT_EQ(PresetMatchName(String("Handheld")), PresetMatchName(String("05_handheld")));
}

// The prefix is "0" and the count of the folder's files (Save counts them, presets or not).
TEST_F(PresetFilesTest, NewFileNamesLeadWithTheCountOfFiles) {
  EXPECT_EQ(NewPresetFileName(0, String("Calm")), String("00_Calm"));
  EXPECT_EQ(NewPresetFileName(10, String("my_rig")), String("010_my_rig"));
  EXPECT_EQ(NewPresetFileName(2, String("again")), String("02_again"));
}

TEST_F(PresetFilesTest, UserFolderFoundOrCreated) {
  const fs::path home = scratch_ / "home" / "plugins" / "VorbinCam";
  // A recorded folder that exists stays.
  fs::create_directories(scratch_ / "chosen");
  BaseContainer world;
  world.SetFilename(USER_PRESET_FOLDER, F(scratch_ / "chosen"));
  SetWorldPluginData(TAG_PLUGIN_ID, world, true);
  EXPECT_EQ(FindOrCreateUserPresetFolder(), F(scratch_ / "chosen"));
  EXPECT_EQ(UserPresetFolder(), F(scratch_ / "chosen"));

  // First use on a machine: every folder is made and the default is recorded.
  fs::remove_all(scratch_ / "home" / "plugins");
  // The world data still names the chosen folder, so what decides here is whether the folder
  // exists on disk, not whether one is recorded.
  fs::remove_all(scratch_ / "chosen");
  EXPECT_EQ(FindOrCreateUserPresetFolder(), F(home / "User"));
  EXPECT_TRUE(fs::is_directory(home / "User"));
  EXPECT_TRUE(fs::is_directory(home / "Exports"));
  EXPECT_EQ(UserPresetFolder(), F(home / "User"));
  EXPECT_EQ(PresetExportFolder(), F(home / "Exports"));

  // A recorded folder that is gone, and only Exports missing: Exports made, User kept.
  Write(home / "User" / "00_mine", NamedPreset("mine"));
  fs::remove_all(home / "Exports");
  world.SetFilename(USER_PRESET_FOLDER, F(scratch_ / "gone"));
  SetWorldPluginData(TAG_PLUGIN_ID, world, true);
  EXPECT_EQ(FindOrCreateUserPresetFolder(), F(home / "User"));
  EXPECT_TRUE(fs::is_directory(home / "Exports"));
  EXPECT_TRUE(fs::exists(home / "User" / "00_mine"));

  // Without world data the default folder is given and nothing is stored.
  host::ClearWorldData();
  EXPECT_EQ(FindOrCreateUserPresetFolder(), F(home / "User"));
  EXPECT_EQ(GetWorldPluginData(TAG_PLUGIN_ID), nullptr);
  // With nothing recorded UserPresetFolder gives an empty path, whereas
  // FindOrCreateUserPresetFolder still falls back to the default.
  EXPECT_TRUE(UserPresetFolder().IsEmpty());
}

TEST_F(PresetFilesTest, PresetParametersAreTheRangeButTheFive) {
  Int32 count = 0;
  // The scan runs ten ids past each end of 6000 to 6210. That range holds 211 ids with both ends,
  // and the five excluded ones leave 206.
  for (Int32 id = 5990; id <= 6220; ++id) count += IsPresetParameter(id) ? 1 : 0;
  EXPECT_EQ(count, 211 - 5);
  for (Int32 id : {6001, 6022, 6057, 6068, 6178, 5999, 6211}) EXPECT_FALSE(IsPresetParameter(id)) << id;
  for (Int32 id : {6000, 6002, 6142, 6210}) EXPECT_TRUE(IsPresetParameter(id)) << id;
}

}  // namespace
