// The preset pool of "I'm Feeling Lucky" and the import of preset files.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "preset_fixture.h"

namespace {

// Adds a view of the lucky pool by preset name. A multiset ignores the drawn order but keeps
// duplicates, so a preset collected twice fails the comparison. The const_cast only serves to
// reach tag() from a const method; the pool is not changed.
class PoolTest : public PresetTest {
 protected:
  std::multiset<std::string> PoolNames() const {
    std::multiset<std::string> out;
    for (const BaseContainer& bc : const_cast<PoolTest*>(this)->tag().luckyPool)
      out.insert(bc.GetString(PRESET_NAME).GetUtf8());
    return out;
  }
};

TEST_F(PoolTest, HoldsEveryMovingPresetOnceInADrawnOrder) {
  Write(Root() / "00_A" / "00_pos", NamedPreset("pos", {{POSITION_SLOW, GeData(0.5)}}));
  // A non-zero SEED is no movement, and a speed stored as 0 is none either, so this preset must
  // stay out.
  Write(Root() / "00_A" / "01_still", NamedPreset("still", {{POSITION_SLOW, GeData(0.0)}, {SEED, GeData(3.0)}}));
  // A jolt interval is a time and not a Float, yet a non-zero one alone makes a preset count as
  // moving.
  Write(Root() / "00_A" / "02_jolt", NamedPreset("jolt", {{JOLT_INTERVAL, GeData(BaseTime(1.5))}}));
  // NaN is unequal to 0 but not greater than 0, so a test for movement written as "greater than 0"
  // would drop this preset.
  Write(Root() / "00_A" / "03_nan", NamedPreset("nan", {{ZOOM_DRIFT_FAST, GeData(std::nan(""))}}));
  Write(Root() / "01_B" / "00_rot", NamedPreset("rot", {{ROTATION_FAST, GeData(0.01)}}));
  Write(UserDir() / "00_mine", NamedPreset("mine", {{ZOOM_DRIFT_SLOW, GeData(0.2)}}));
  Write(Root() / "loose", NamedPreset("loose", {{POSITION_SLOW, GeData(1.0)}}));  // in no category
  const std::multiset<std::string> expected = {"jolt", "mine", "nan", "pos", "rot"};

  data_.SetFilename(PRESET_ROOT, Filename("/elsewhere/res/Presets"));  // from another machine's scene
  // Five presets can stand in 120 orders, so twelve fresh draws that all agree are next to
  // impossible, and more than one distinct order is a fair demand.
  std::set<std::vector<std::string>> orders;
  for (int run = 0; run < 12; ++run) {
    tag().CollectAllContainers(&data_);
    EXPECT_EQ(PoolNames(), expected);
    std::vector<std::string> order;
    for (const BaseContainer& bc : tag().luckyPool) order.push_back(bc.GetString(PRESET_NAME).GetUtf8());
    orders.insert(order);
  }
  EXPECT_GT(orders.size(), 1u);  // drawn anew at every run
  // The run replaces the foreign path in the scene data with the root of this machine, and the
  // presets above were found in spite of it.
  EXPECT_EQ(data_.GetFilename(PRESET_ROOT), F(Root()));
}

// A stray folder or a bad file anywhere in a folder hides nothing listed after it.
TEST_F(PoolTest, SubfoldersAndBadFilesAreSkipped) {
  // By name, the folder and the bad files fall between 00_first and 03_after, so a loop that
  // stopped at the first entry it cannot read would lose "after".
  const fs::path cat = Root() / "00_A";
  Write(cat / "00_first", NamedPreset("first", {{POSITION_SLOW, GeData(0.5)}}));
  fs::create_directories(cat / "01_Exports");
  for (const char* bad : {"truncated", "wrong_ident", "wrong_version", "garbage", "empty"})
    fs::copy_file(fs::path(VC_TEST_DATA) / "presets" / bad, cat / (std::string("02_") + bad));
  Write(cat / "03_after", NamedPreset("after", {{POSITION_FAST, GeData(0.5)}}));
  fs::create_directories(UserDir() / ".Trash");
  Write(UserDir() / "zz_user", NamedPreset("user", {{POSITION_FAST, GeData(0.5)}}));
  tag().CollectAllContainers(&data_);
  EXPECT_EQ(PoolNames(), (std::multiset<std::string>{"after", "first", "user"}));
}

TEST_F(PoolTest, AllStillGivesAnEmptyPoolAndAFailedReadKeepsTheOldOne) {
  Write(Root() / "00_A" / "00_a", NamedPreset("a", {{POSITION_SLOW, GeData(0.5)}}));
  tag().CollectAllContainers(&data_);
  ASSERT_EQ(tag().luckyPool.GetCount(), 1);

  // Neither preset sets ROTATION_MEDIUM; the fault strikes when the run reads that id. "b" is on
  // disk by then, so a pool of just "a" shows that the old pool was kept whole and not partly
  // refilled.
  host::Host::Get().faults.FailContainerRead(ROTATION_MEDIUM);
  Write(Root() / "00_A" / "01_b", NamedPreset("b", {{POSITION_SLOW, GeData(0.5)}}));
  tag().CollectAllContainers(&data_);
  EXPECT_EQ(PoolNames(), std::multiset<std::string>{"a"});
  host::Host::Get().faults.Reset();

  // Now the reads succeed and find only a still preset, so the pool is emptied. Only a failed run
  // keeps the former content.
  fs::remove_all(Root() / "00_A");
  Write(Root() / "00_A" / "00_still", NamedPreset("still", {{SEED, GeData(5.0)}}));
  tag().CollectAllContainers(&data_);
  EXPECT_TRUE(tag().luckyPool.IsEmpty());

  // No world data: the user folder is skipped, the categories still count.
  Write(Root() / "00_A" / "01_moves", NamedPreset("moves", {{POSITION_SLOW, GeData(0.5)}}));
  Write(UserDir() / "00_u", NamedPreset("u", {{POSITION_SLOW, GeData(0.5)}}));
  host::ClearWorldData();
  tag().CollectAllContainers(&data_);
  EXPECT_EQ(PoolNames(), std::multiset<std::string>{"moves"});
}

using ImportTest = PresetTest;

// Every file of the import folder and every other file of the library, name -> bytes.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  // A missing folder gives an empty map, and folders are recorded with a marker, so a stray empty
  // folder also shows when two snapshots are compared.
  std::map<std::string, std::string> out;
  if (!fs::exists(dir)) return out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string rel = fs::relative(e.path(), dir).string();
    out[rel] = e.is_directory() ? std::string("<dir>") : PresetTest::ReadBytes(e.path());
  }
  return out;
}

TEST_F(ImportTest, CopiesIntoUserAndMatchingCategoriesLeavingTheImportFolder) {
  const fs::path hand = Root() / "01_Handheld";
  Write(hand / "04_calm", NamedPreset("calm"));
  Write(hand / "05_Walk", NamedPreset("Walk"));
  // Both files match the name "mine". Importing 03_Mine must replace the file of that very name
  // and leave 05_Mine alone.
  Write(UserDir() / "03_Mine", NamedPreset("old mine"));
  Write(UserDir() / "05_Mine", NamedPreset("other mine"));

  Write(Imports() / "User" / "03_Mine", NamedPreset("new mine"));
  // The folder "handheld" finds 01_Handheld, and 00_Calm finds 04_calm, since prefix and case are
  // ignored in the match.
  Write(Imports() / "handheld" / "00_Calm", NamedPreset("new calm"));
  Write(Imports() / "handheld" / "02_New", NamedPreset("New"));
  Write(Imports() / "handheld" / "Deeper" / "00_x", NamedPreset("x"));
  // No category matches this folder, so the import makes one under the folder's own name.
  Write(Imports() / "Aerial" / "00_Fly", NamedPreset("Fly"));
  WriteBytes(Imports() / ".DS_Store", "junk");  // a stray file first in the listing
  WriteBytes(Imports() / "readme", "read me");
  Write(Imports() / "zz_late" / "00_Late", NamedPreset("Late"));  // listed after the files
  const auto importsBefore = Snapshot(Imports());

  tag().ImportUserPresets();

  // Reads the name stored inside the file, because a replaced preset keeps its old file name and
  // only the content tells the two apart.
  auto name = [](const fs::path& p) {
    BaseContainer bc;
    EXPECT_TRUE(ReadPresetFile(F(p), &bc)) << p;
    return bc.GetString(PRESET_NAME).GetUtf8();
  };
  EXPECT_EQ(name(UserDir() / "03_Mine"), "new mine");
  EXPECT_EQ(name(UserDir() / "05_Mine"), "other mine");
  EXPECT_EQ(name(hand / "04_calm"), "new calm");  // replaced under its own name
  EXPECT_FALSE(fs::exists(hand / "00_Calm"));
  EXPECT_EQ(name(hand / "02_New"), "New");
  EXPECT_EQ(name(hand / "05_Walk"), "Walk");
  EXPECT_FALSE(fs::exists(hand / "Deeper"));
  EXPECT_EQ(name(Root() / "Aerial" / "00_Fly"), "Fly");
  EXPECT_EQ(name(Root() / "zz_late" / "00_Late"), "Late");
  EXPECT_EQ(Snapshot(Imports()), importsBefore);

  // The new category is listed by its whole name.
  tag().AlphabetizeFolders(Filename(), &data_);
  // "01" and "zz" are prefixes of equal length and sort as text; Aerial has none and comes last.
  // The display name of zz_late loses its "zz_".
  EXPECT_EQ(Names(tag().categoryNames), (std::vector<std::string>{"Handheld", "late", "Aerial"}));
}

// A copy that fails over an existing preset leaves that preset as it was.
TEST_F(ImportTest, FailedCopyKeepsTheExistingPreset) {
  const fs::path hand = Root() / "01_Handheld";
  Write(hand / "04_calm", NamedPreset("calm"));
  Write(Imports() / "Handheld" / "00_Calm", NamedPreset("new calm"));
  const auto before = Snapshot(Root());
  // The fault is tied to the existing file 04_calm, the target of the copy. Comparing the whole
  // root also rules out a leftover such as 00_Calm.
  host::Host::Get().faults.FailFileCopy(F(hand / "04_calm"));
  tag().ImportUserPresets();
  EXPECT_EQ(Snapshot(Root()), before);
}

// The import runs at every first evaluation and load: a preset the user changed and saved over
// its imported copy is newer than the import's file and stays; a newer import's file replaces it.
TEST_F(ImportTest, CopiesOnlyOverAMissingOrOlderTarget) {
  const fs::path hand = Root() / "01_Handheld";
  const fs::path importedUser = Imports() / "User" / "03_Mine";
  const fs::path importedCalm = Imports() / "handheld" / "00_Calm";
  Write(importedUser, NamedPreset("imported mine"));
  Write(importedCalm, NamedPreset("imported calm"));
  Write(hand / "04_calm", NamedPreset("calm"));
  const auto now = fs::file_time_type::clock::now();
  fs::last_write_time(importedUser, now - std::chrono::hours(2));
  fs::last_write_time(importedCalm, now - std::chrono::hours(2));
  fs::last_write_time(hand / "04_calm", now - std::chrono::hours(3));
  auto name = [](const fs::path& p) {
    BaseContainer bc;
    EXPECT_TRUE(ReadPresetFile(F(p), &bc)) << p;
    return bc.GetString(PRESET_NAME).GetUtf8();
  };

  tag().ImportUserPresets();
  EXPECT_EQ(name(UserDir() / "03_Mine"), "imported mine");  // missing: copied
  EXPECT_EQ(name(hand / "04_calm"), "imported calm");       // older: replaced

  // The user's own saves over both copies are newer than the import's files.
  Write(UserDir() / "03_Mine", NamedPreset("edited mine"));
  Write(hand / "04_calm", NamedPreset("edited calm"));
  tag().ImportUserPresets();
  EXPECT_EQ(name(UserDir() / "03_Mine"), "edited mine");
  EXPECT_EQ(name(hand / "04_calm"), "edited calm");

  // A newer import's file goes in again.
  fs::last_write_time(importedUser, now + std::chrono::hours(1));
  tag().ImportUserPresets();
  EXPECT_EQ(name(UserDir() / "03_Mine"), "imported mine");
  EXPECT_EQ(name(hand / "04_calm"), "edited calm");
  EXPECT_TRUE(host::Host::Get().records.dialogs.empty());
}

// What cannot be imported is named in one message, and nothing is written half or in the wrong
// place: no second category beside one that could not be listed, no copy over a file whose
// time cannot be read.
TEST_F(ImportTest, FaultsAreNamedAndLeaveTheLibraryAsItWas) {
  const fs::path hand = Root() / "01_Handheld";
  host::Faults& faults = host::Host::Get().faults;
  const struct {
    const char* what;
    std::function<void()> arm;
    const char* named;  // part of the message
  } cases[] = {
      {"copy", [&] { faults.FailFileCopy(F(hand / "04_calm")); }, "handheld/00_Calm"},
      {"folder creation", [&] { faults.FailCreateDir(F(Root() / "Aerial")); }, "Aerial/00_Fly"},
      {"file time", [&] { faults.FailFileTime(F(hand / "04_calm")); }, "handheld/00_Calm"},
      // Listings: the import folder, its first subfolder Aerial, then the built-in root searched
      // for a category Aerial, which may be there: none is made.
      {"listing of the built-in root", [&] { faults.Arm(hostsdk::FaultKind::BROWSEFILES, 3); }, "Aerial/00_Fly"},
      {"listing of the import folder", [&] { faults.Arm(hostsdk::FaultKind::BROWSEFILES, 1); }, "Imports"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Root());
    fs::remove_all(Imports());
    Write(hand / "04_calm", NamedPreset("calm"));
    fs::last_write_time(hand / "04_calm", fs::file_time_type::clock::now() - std::chrono::hours(3));
    Write(Imports() / "handheld" / "00_Calm", NamedPreset("new calm"));
    Write(Imports() / "Aerial" / "00_Fly", NamedPreset("Fly"));
    const auto before = Snapshot(Root());
    host::Host::Get().records.dialogs.clear();
    c.arm();
    tag().ImportUserPresets();
    faults.Reset();
    const auto& dialogs = host::Host::Get().records.dialogs;
    ASSERT_EQ(dialogs.size(), 1u);
    Int32 at = -1;
    EXPECT_TRUE(dialogs[0].text.FindFirst(c.named, &at)) << dialogs[0].text.GetUtf8();
    if (std::string(c.named) == "Aerial/00_Fly") {
      EXPECT_FALSE(fs::exists(Root() / "Aerial"));
    }
    // Each file is as it was or imported whole; no folder but the ones that should be.
    for (const auto& [file, bytes] : Snapshot(Root())) {
      if (before.count(file) != 0 && before.at(file) == bytes) continue;
      BaseContainer bc;
      EXPECT_TRUE(ReadPresetFile(F(Root() / file), &bc) || bytes == "<dir>") << file;
      EXPECT_TRUE(file == "01_Handheld/04_calm" || file == "Aerial" || file == "Aerial/00_Fly") << file;
    }
  }
}

// Only a folder named exactly "User" feeds the user folder; "user" and "USER" are categories.
TEST_F(ImportTest, TheUserFolderIsMatchedByItsExactName) {
  Write(Imports() / "user" / "00_lower", NamedPreset("lower"));
  Write(Imports() / "USER" / "00_upper", NamedPreset("upper"));
  tag().ImportUserPresets();
  EXPECT_FALSE(fs::exists(UserDir() / "00_lower"));
  EXPECT_FALSE(fs::exists(UserDir() / "00_upper"));
  EXPECT_TRUE(fs::exists(Root() / "USER" / "00_upper"));
  // Both match one category: the first listed makes it, the second joins it.
  EXPECT_TRUE(fs::exists(Root() / "USER" / "00_lower"));
}

TEST_F(ImportTest, WithoutWorldDataTheUserStepIsSkipped) {
  Write(Imports() / "User" / "00_u", NamedPreset("u"));
  Write(Imports() / "Shoulder" / "00_s", NamedPreset("s"));
  // Without world data no user folder is recorded, so the User presets have no destination, but
  // the remaining folders must still be imported.
  host::ClearWorldData();
  tag().ImportUserPresets();
  EXPECT_FALSE(fs::exists(UserDir() / "00_u"));
  EXPECT_TRUE(fs::exists(Root() / "Shoulder" / "00_s"));
  // A missing import folder imports nothing.
  fs::remove_all(Imports());
  const auto before = Snapshot(Root());
  tag().ImportUserPresets();
  EXPECT_EQ(Snapshot(Root()), before);
}

}  // namespace
