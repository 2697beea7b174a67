// The preset catalogue: PresetSort, the category folders and the presets of a category.
#include <algorithm>
#include <random>

#include "preset_fixture.h"

namespace {

PresetPath Named(const char* name) {
  PresetPath p;
  p.fileName = String(name);
  return p;
}

TEST(PresetSortTest, OrdersPairsByPrefixThenName) {
  struct Case {
    const char* a;
    const char* b;
    bool aFirst;  // and then b does not go first
  };
  const Case cases[] = {
      {"09_a", "010_b", true},        // shorter prefix first
      {"010_x", "011_x", true},       // equal length: as text
      {"01_x", "abc", true},          // a prefixed name before one without
      {"01_x", "_abc", true},         // a leading "_" is no prefix
      {"alpha", "Bravo", true},       // case ignored
      {"ab", "ac", true},             // every character counts, the last one too
      {"01_Alpha", "01_beta", true},  // equal prefixes: the name breaks the tie
      {"A", "a", true},               // equal but for case: the name as it is
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PresetSort::LessThan(Named(c.a), Named(c.b)), c.aFirst) << c.a << " < " << c.b;
    EXPECT_FALSE(PresetSort::LessThan(Named(c.b), Named(c.a))) << c.b << " < " << c.a;
  }
  EXPECT_FALSE(PresetSort::LessThan(Named("01_x"), Named("01_x")));
  EXPECT_FALSE(PresetSort::LessThan(Named(""), Named("")));
}

// A mixed list ends sorted in one order whatever order it starts in.
TEST(PresetSortTest, MixedListSortsToOneOrder) {
  const std::vector<const char*> expected = {"0_z",   "b_",   "00_b", "00_B2", "01_a",  "09_q",  "010_a",
                                             "011_a", "_abc", "a",    "ab",    "Alpha", "bravo", "Zulu"};
  std::vector<const char*> order = expected;
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    std::shuffle(order.begin(), order.end(), rng);
    maxon::BaseArray<PresetPath> list;
    for (const char* n : order) ASSERT_TRUE(list.Append(Named(n)));
    maxon::BaseSort<PresetSort>().Sort(list);
    std::vector<std::string> got;
    for (const PresetPath& p : list) got.push_back(p.fileName.GetUtf8());
    EXPECT_EQ(got, std::vector<std::string>(expected.begin(), expected.end()));
  }
}

using CatalogueTest = PresetTest;

TEST_F(CatalogueTest, FoldersSortedWithDisplayNamesAndListingOrderKept) {
  for (const char* d : {"02_Car", "00_Handheld", "010_Extra", "01_Drone", "Plain"}) fs::create_directories(Root() / d);
  WriteBytes(Root() / "03_NotACategory", "x");  // a file in the root belongs to no category
  tag().AlphabetizeFolders(Filename(), &data_);
  EXPECT_EQ(Names(tag().categoryFolders),
            (std::vector<std::string>{"00_Handheld", "010_Extra", "01_Drone", "02_Car", "Plain"}));
  EXPECT_EQ(Names(tag().sortedCategoryFolders),
            (std::vector<std::string>{"00_Handheld", "01_Drone", "02_Car", "010_Extra", "Plain"}));
  EXPECT_EQ(Names(tag().categoryNames), (std::vector<std::string>{"Handheld", "Drone", "Car", "Extra", "Plain"}));
}

TEST_F(CatalogueTest, RootThatCannotBeListedEmptiesAllThreeLists) {
  fs::create_directories(Root() / "00_Handheld");
  tag().AlphabetizeFolders(Filename(), &data_);
  ASSERT_EQ(tag().categoryNames.GetCount(), 1);
  host::Host::Get().faults.Arm(hostsdk::FaultKind::BROWSEFILES);
  tag().AlphabetizeFolders(Filename(), &data_);
  EXPECT_TRUE(tag().categoryFolders.IsEmpty());
  EXPECT_TRUE(tag().sortedCategoryFolders.IsEmpty());
  EXPECT_TRUE(tag().categoryNames.IsEmpty());
  // An empty or missing root lists no category either.
  fs::remove_all(Root());
  tag().AlphabetizeFolders(Filename(), &data_);
  EXPECT_TRUE(tag().categoryNames.IsEmpty());
}

// Only readable files with a name are listed; subfolders are not entered; paths are whole.
TEST_F(CatalogueTest, CategoryListsNamedReadablePresetsSorted) {
  const fs::path cat = Root() / "00_Handheld";
  Write(cat / "010_b", NamedPreset("b"));
  Write(cat / "09_a", NamedPreset("a"));
  Write(cat / "Plain", NamedPreset("Plain"));
  Write(cat / "03_my_rig", NamedPreset("my_rig"));
  Write(cat / "04_nameless", NamedPreset(""));
  BaseContainer unnamed;
  unnamed.SetFloat(6024, 1.0);
  Write(cat / "05_unnamed", unnamed);
  for (const char* bad : {"truncated", "wrong_ident", "wrong_version", "garbage", "empty"})
    fs::copy_file(fs::path(VC_TEST_DATA) / "presets" / bad, cat / (std::string("06_") + bad));
  Write(cat / "sub" / "00_hidden", NamedPreset("hidden"));
  fs::create_directories(cat / "07_folder");  // a folder where a file should be

  Select(0);
  EXPECT_EQ(PresetFiles(), (std::vector<std::string>{"03_my_rig", "09_a", "010_b", "Plain"}));
  EXPECT_EQ(Names(tag().presetNames), (std::vector<std::string>{"my_rig", "a", "b", "Plain"}));
  const PresetPath& first = tag().categoryPresets[0];
  EXPECT_EQ(first.fullPath, F(cat / "03_my_rig"));
  EXPECT_EQ(first.folder, Filename("00_Handheld"));
  EXPECT_EQ(first.presetData.GetString(PRESET_NAME), String("my_rig"));
}

TEST_F(CatalogueTest, AllSortsAcrossCategoriesAndTheUserFolder) {
  Write(Root() / "00_A" / "00_a0", NamedPreset("a0"));
  Write(Root() / "00_A" / "01_a1", NamedPreset("a1"));
  Write(Root() / "01_B" / "01_b1", NamedPreset("b1"));
  Write(Root() / "01_B" / "00_b0", NamedPreset("b0"));
  Write(UserDir() / "00_u0", NamedPreset("u0"));
  Write(UserDir() / "01_u1", NamedPreset("u1"));
  Write(UserDir() / "sub" / "00_x", NamedPreset("x"));

  Select(CATEGORY_ALL);
  EXPECT_EQ(PresetFiles(), (std::vector<std::string>{"00_a0", "00_b0", "00_u0", "01_a1", "01_b1", "01_u1"}));
  for (const PresetPath& p : tag().categoryPresets) {
    const std::string file = p.fileName.GetUtf8();
    const Filename folder = file[3] == 'a' ? Filename("00_A") : file[3] == 'b' ? Filename("01_B") : Filename("User");
    EXPECT_EQ(p.folder, folder) << file;
    const fs::path dir = file[3] == 'u' ? UserDir() : Root() / p.folder.GetString().GetUtf8();
    EXPECT_EQ(p.fullPath, F(dir / file));
  }

  Select(CATEGORY_USER);
  EXPECT_EQ(PresetFiles(), (std::vector<std::string>{"00_u0", "01_u1"}));
}

TEST_F(CatalogueTest, CategoryValuesThatSelectNothingOrCannotBeRead) {
  Write(Root() / "00_A" / "00_a", NamedPreset("a"));
  Write(Root() / "01_B" / "00_b", NamedPreset("b"));

  // A Float is read as a whole number.
  data_.SetFloat(CATEGORY, 1.0);
  tag().AlphabetizeFolders(Filename(), &data_);
  tag().AlphabetizePresets(Filename(), &data_);
  EXPECT_EQ(PresetFiles(), std::vector<std::string>{"00_b"});

  // A CATEGORY that cannot be read changes nothing.
  host::Host::Get().faults.FailContainerRead(CATEGORY);
  data_.SetInt32(CATEGORY, 0);
  tag().AlphabetizePresets(Filename(), &data_);
  EXPECT_EQ(PresetFiles(), std::vector<std::string>{"00_b"});
  host::Host::Get().faults.Reset();

  for (Int32 c : {7, -1, 2, PRESET_CUSTOM}) {
    Select(c);
    EXPECT_TRUE(tag().categoryPresets.IsEmpty()) << c;
    EXPECT_TRUE(tag().presetNames.IsEmpty()) << c;
  }

  // A category folder gone since the folders were listed, and no world data: nothing, no failure.
  Select(0);
  fs::remove_all(Root() / "00_A");
  tag().AlphabetizePresets(Filename(), &data_);
  EXPECT_TRUE(tag().categoryPresets.IsEmpty());
  host::ClearWorldData();
  Write(UserDir() / "00_u", NamedPreset("u"));
  Select(CATEGORY_USER);
  EXPECT_TRUE(tag().categoryPresets.IsEmpty());
}

// A stored PRESET is a position in the list of its own category, so a list built for another
// category (or never built) is rebuilt before use.
TEST_F(CatalogueTest, ListBuiltForAnotherCategoryIsRebuilt) {
  Write(Root() / "00_A" / "00_a", NamedPreset("a"));
  Write(Root() / "01_B" / "00_b", NamedPreset("b"));
  data_.SetInt32(CATEGORY, 1);
  tag().AlphabetizeFolders(Filename(), &data_);
  tag().EnsurePresetsForCategory(&data_);  // never built
  EXPECT_EQ(PresetFiles(), std::vector<std::string>{"00_b"});
  data_.SetInt32(CATEGORY, 0);  // an undo, say
  tag().EnsurePresetsForCategory(&data_);
  EXPECT_EQ(PresetFiles(), std::vector<std::string>{"00_a"});
  // Built for this category: kept as it is.
  Write(Root() / "00_A" / "01_new", NamedPreset("new"));
  tag().EnsurePresetsForCategory(&data_);
  EXPECT_EQ(PresetFiles(), std::vector<std::string>{"00_a"});
  // The same position naming another folder after the folders changed.
  fs::rename(Root() / "00_A", Root() / "02_A");
  tag().AlphabetizeFolders(Filename(), &data_);  // position 0 is now 01_B
  tag().EnsurePresetsForCategory(&data_);
  EXPECT_EQ(PresetFiles(), std::vector<std::string>{"00_b"});
}

}  // namespace
