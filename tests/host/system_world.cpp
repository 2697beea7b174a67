// World plug-in data: kept in the preferences folder, live, surviving a restart.
#include <filesystem>

#include "host/hyperfile.h"
#include "host/system.h"
#include "system_fixture.h"

namespace {

using host::Host;

constexpr Int32 kPlugin = 1039736;
constexpr Int32 kFolder = 5037;

TEST_F(SystemTest, WorldDataSurvivesARestart) {
  // Null, not an empty container, is the answer for a plug-in that has stored nothing.
  EXPECT_EQ(GetWorldPluginData(kPlugin), nullptr);
  BaseContainer bc;
  bc.SetFilename(kFolder, Path("presets"));
  ASSERT_TRUE(SetWorldPluginData(kPlugin, bc, true));
  EXPECT_TRUE(std::filesystem::is_regular_file(Str("prefs/world.vchf")));  // written at once

  // Writes into the live container reach the file at the end.
  BaseContainer* live = GetWorldPluginData(kPlugin);
  ASSERT_NE(live, nullptr);
  // Changes only the container in memory; without the SaveWorldData below, the value would be lost
  // at the restart.
  live->SetInt32(5038, 3);
  EXPECT_EQ(GetWorldPluginData(kPlugin), live);
  ASSERT_TRUE(host::SaveWorldData());

  // Drops what is in memory, so the next query has to read the file. The container is fetched anew
  // for that reason, and live is not used again.
  host::ForgetWorldData();  // the host restarts
  const BaseContainer* back = GetWorldPluginData(kPlugin);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetFilename(kFolder), Path("presets"));
  EXPECT_EQ(back->GetInt32(5038), 3);
  EXPECT_EQ(GetWorldPluginData(kPlugin + 1), nullptr);
}

TEST_F(SystemTest, WorldDataMergesOrReplaces) {
  BaseContainer first;
  first.SetInt32(1, 1);
  first.SetInt32(2, 2);
  ASSERT_TRUE(SetWorldPluginData(kPlugin, first, true));
  // Id 2 is in both containers and the newer value wins: {1: 1, 2: 2} merged with {2: 20, 3: 30}
  // gives {1: 1, 2: 20, 3: 30}.
  BaseContainer second;
  second.SetInt32(2, 20);
  second.SetInt32(3, 30);
  ASSERT_TRUE(SetWorldPluginData(kPlugin, second, true));
  const BaseContainer* merged = GetWorldPluginData(kPlugin);
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged->GetInt32(1), 1);
  EXPECT_EQ(merged->GetInt32(2), 20);
  EXPECT_EQ(merged->GetInt32(3), 30);
  // With false the old content goes first, so id 1 is no longer there and the result equals
  // second.
  ASSERT_TRUE(SetWorldPluginData(kPlugin, second, false));
  EXPECT_EQ(*GetWorldPluginData(kPlugin), second);
  EXPECT_EQ(GetWorldPluginData(kPlugin), merged);  // still the same live container
}

TEST_F(SystemTest, WorldDataCanBeEmptied) {
  BaseContainer bc;
  bc.SetInt32(1, 1);
  ASSERT_TRUE(SetWorldPluginData(kPlugin, bc, true));
  ASSERT_TRUE(host::ClearWorldData());
  EXPECT_EQ(GetWorldPluginData(kPlugin), nullptr);
  // Forces a read from disk, which shows that the clearing reached the file and not just the
  // memory.
  host::ForgetWorldData();
  EXPECT_EQ(GetWorldPluginData(kPlugin), nullptr);
}

TEST_F(SystemTest, EachPrefsFolderHasItsOwnWorldData) {
  BaseContainer bc;
  bc.SetInt32(1, 1);
  ASSERT_TRUE(SetWorldPluginData(kPlugin, bc, true));
  // Only the setting changes, with no call to forget or reload, so the lookup has to follow the
  // current prefs folder by itself.
  Host::Get().env.prefsFolder = Path("other/prefs");
  EXPECT_EQ(GetWorldPluginData(kPlugin), nullptr);
  Host::Get().env.prefsFolder = Path("prefs");
  ASSERT_NE(GetWorldPluginData(kPlugin), nullptr);
  EXPECT_EQ(GetWorldPluginData(kPlugin)->GetInt32(1), 1);
}

TEST_F(SystemTest, CorruptWorldDataIsSetAsideNotOverwritten) {
  // The damaged file must be in place before the first query, so the test makes the folder itself.
  std::filesystem::create_directories(Str("prefs"));
  // The length is given because the text holds zero bytes: 4 + 4 + 4 + 2 = 14. Without it the
  // string would end at the first zero.
  const std::string damaged("VCHF\1\0\0\0dlrw\xff\xff", 14);  // a count cut short
  WriteText(Str("prefs/world.vchf"), damaged);
  EXPECT_EQ(GetWorldPluginData(kPlugin), nullptr);
  ASSERT_EQ(Host::Get().records.warnings.size(), 1u);
  EXPECT_NE(Host::Get().records.warnings[0].find("world.vchf.corrupt"), std::string::npos);
  // The copy set aside has to match byte for byte, so whatever can be recovered from it is still
  // there.
  EXPECT_EQ(ReadText(Str("prefs/world.vchf.corrupt")), damaged);

  BaseContainer bc;
  bc.SetInt32(1, 1);
  ASSERT_TRUE(SetWorldPluginData(kPlugin, bc, true));
  BaseContainer file;
  // Reads the file directly instead of asking for the live container, so it proves what was
  // written to disk.
  ASSERT_TRUE(host::ReadHyperFile(host::WorldDataFile(), host::kWorldDataIdent, &file));
  EXPECT_EQ(file.GetContainer(kPlugin), bc);
  // Storing new data must leave the file that was set aside alone.
  EXPECT_EQ(ReadText(Str("prefs/world.vchf.corrupt")), damaged);
}

}  // namespace
