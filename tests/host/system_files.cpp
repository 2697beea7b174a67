// Files and folder listings, through the sdk's free functions and BrowseFiles.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "system_fixture.h"

namespace {

namespace fs = std::filesystem;
using host::Host;

std::vector<std::pair<std::string, bool>> List(const Filename& folder) {
  std::vector<std::pair<std::string, bool>> out;
  AutoAlloc<BrowseFiles> bf;
  if (bf == nullptr) return out;
  bf->Init(folder, BROWSEFILES_FLAG_2);
  while (bf->GetNext()) out.emplace_back(bf->GetFilename().GetString().GetUtf8(), bf->IsDir());
  EXPECT_FALSE(bf->GetNext());  // stays at the end
  return out;
}

TEST_F(SystemTest, BrowseFilesListsNamesInByteOrder) {
  fs::create_directories(Str("list/Z dir"));
  fs::create_directories(Str("list/10_x"));
  for (const char* f : {"b", "B", "a.txt", "_x", "9_y", "\u00e4"}) WriteText(Str(std::string("list/") + f), "x");
  const std::vector<std::pair<std::string, bool>> expected = {{"10_x", true},  {"9_y", false},   {"B", false},
                                                              {"Z dir", true}, {"_x", false},    {"a.txt", false},
                                                              {"b", false},    {"\u00e4", false}};
  EXPECT_EQ(List(Path("list")), expected);
  EXPECT_TRUE(List(Path("missing")).empty());
  EXPECT_TRUE(List(Path("list/b")).empty());  // a file is no folder
}

TEST_F(SystemTest, BrowseFilesAllocationFault) {
  Host::Get().faults.Arm(hostsdk::FaultKind::BROWSEFILES);
  BrowseFiles* bf = BrowseFiles::Alloc();
  EXPECT_EQ(bf, nullptr);
  bf = BrowseFiles::Alloc();
  ASSERT_NE(bf, nullptr);
  BrowseFiles::Free(bf);
  EXPECT_EQ(bf, nullptr);
}

TEST_F(SystemTest, CreateDirMakesExactlyOneFolder) {
  EXPECT_TRUE(GeFCreateDir(Path("one")));
  EXPECT_TRUE(GeFExist(Path("one"), true));
  EXPECT_FALSE(GeFExist(Path("one"), false));     // a folder is not a file
  EXPECT_FALSE(GeFCreateDir(Path("one")));        // exists
  EXPECT_FALSE(GeFCreateDir(Path("two/three")));  // parent missing
  EXPECT_FALSE(GeFExist(Path("two"), true));
  EXPECT_FALSE(GeFCreateDir(Filename()));
}

TEST_F(SystemTest, CopyFileOverwritesOnlyWhenAsked) {
  WriteText(Str("src"), "new");
  WriteText(Str("dst"), "old");
  fs::create_directories(Str("folder"));
  EXPECT_FALSE(GeFCopyFile(Path("src"), Path("dst"), 0));
  EXPECT_EQ(ReadText(Str("dst")), "old");
  EXPECT_TRUE(GeFCopyFile(Path("src"), Path("dst"), GE_FCOPY_OVERWRITE));
  EXPECT_EQ(ReadText(Str("dst")), "new");
  EXPECT_TRUE(GeFCopyFile(Path("src"), Path("fresh"), 0));
  EXPECT_EQ(ReadText(Str("fresh")), "new");

  // Onto itself, onto a folder, from a folder, from nothing, into a missing folder.
  EXPECT_FALSE(GeFCopyFile(Path("src"), Path("src"), GE_FCOPY_OVERWRITE));
  EXPECT_EQ(ReadText(Str("src")), "new");
  EXPECT_FALSE(GeFCopyFile(Path("src"), Path("folder"), GE_FCOPY_OVERWRITE));
  EXPECT_TRUE(fs::is_directory(Str("folder")));
  EXPECT_FALSE(GeFCopyFile(Path("folder"), Path("copy"), 0));
  EXPECT_FALSE(GeFCopyFile(Path("nothing"), Path("copy"), 0));
  EXPECT_FALSE(GeFCopyFile(Path("src"), Path("missing/copy"), 0));
}

TEST_F(SystemTest, KillDeletesOneFileAndNoFolder) {
  WriteText(Str("f"), "x");
  fs::create_directories(Str("d"));
  EXPECT_TRUE(GeFKill(Path("f")));
  EXPECT_FALSE(GeFExist(Path("f")));
  EXPECT_FALSE(GeFKill(Path("f")));
  EXPECT_FALSE(GeFKill(Path("d")));
  EXPECT_TRUE(fs::is_directory(Str("d")));
}

}  // namespace
