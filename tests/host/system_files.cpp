// Files and folder listings, through the sdk's free functions and BrowseFiles.
#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "host/hyperfile.h"
#include "system_fixture.h"

namespace {

namespace fs = std::filesystem;
using host::Host;

// Runs the sdk's file calls and folder listing against real files in a per-test temporary folder,
// checking both the returned result and what the disk holds afterwards. Path and Str name the same
// place, one for the sdk and one for the standard library, so an action through the first can be
// checked independently through the second. List flattens a folder walk into name and is-folder
// pairs and returns an empty list when the browser cannot be allocated. Fault switches for copy,
// delete and folder creation stay set until they are reset, so the order of arming, calling and
// resetting matters.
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
  // Created in unsorted order, so a sorted result has to come from the listing and not from the
  // order of creation.
  for (const char* f : {"b", "B", "a.txt", "_x", "9_y", "\u00e4"}) WriteText(Str(std::string("list/") + f), "x");
  // Names compare as UTF-8 bytes, not as numbers or words: "10_x" precedes "9_y" because '1' is
  // below '9', capitals come before '_', which comes before small letters, and the umlaut starts
  // with 0xC3 and so ends last. Folders are not grouped: "Z dir" stands between two files.
  const std::vector<std::pair<std::string, bool>> expected = {{"10_x", true},  {"9_y", false},   {"B", false},
                                                              {"Z dir", true}, {"_x", false},    {"a.txt", false},
                                                              {"b", false},    {"\u00e4", false}};
  EXPECT_EQ(List(Path("list")), expected);
  EXPECT_TRUE(List(Path("missing")).empty());
  EXPECT_TRUE(List(Path("list/b")).empty());  // a file is no folder
}

TEST_F(SystemTest, BrowseFilesAllocationFault) {
  // An armed allocation fault is used up by one Alloc: the second call below succeeds without any
  // reset.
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
  // The refused call must not leave the parent folder behind as a side effect.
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
  // With no file at the target the overwrite flag is not needed.
  EXPECT_TRUE(GeFCopyFile(Path("src"), Path("fresh"), 0));
  EXPECT_EQ(ReadText(Str("fresh")), "new");

  // Onto itself, onto a folder, from a folder, from nothing, into a missing folder.
  EXPECT_FALSE(GeFCopyFile(Path("src"), Path("src"), GE_FCOPY_OVERWRITE));
  // The content is checked as well as the result, because opening the target for writing would
  // empty the source before it was read.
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
  // The folder is empty on purpose: a plain remove call would delete it, so the refusal has to
  // come from its being a folder.
  EXPECT_FALSE(GeFKill(Path("d")));
  EXPECT_TRUE(fs::is_directory(Str("d")));
}

// A name holding a NUL would reach the system cut at the NUL, naming another file: writing
// "02_x\0y" used to replace "02_x". Every file call and HyperFile refuses such a name.
TEST_F(SystemTest, NamesHoldingNulAreRefusedEverywhere) {
  WriteText(Str("02_x"), "keep");
  fs::create_directories(Str("dir"));
  // The explicit length 2 keeps the NUL; built from the pointer alone, the suffix would be an
  // empty string.
  const Filename nulFile(String(Str("02_x") + std::string("\0y", 2)));
  // Makes sure the conversions kept the NUL, since otherwise the calls below would only be testing
  // an ordinary name.
  ASSERT_NE(nulFile.GetString().GetUtf8().find('\0'), std::string::npos);

  EXPECT_FALSE(GeFExist(nulFile));
  EXPECT_FALSE(GeFKill(nulFile));
  // Overwriting is allowed here, so the existing "02_x" cannot be the reason for the refusal.
  EXPECT_FALSE(GeFCopyFile(Path("02_x"), nulFile, GE_FCOPY_OVERWRITE));
  EXPECT_FALSE(GeFCopyFile(nulFile, Path("copy"), 0));
  EXPECT_FALSE(GeFCreateDir(Filename(String(Str("dir") + std::string("\0z", 2)))));
  EXPECT_TRUE(List(Filename(String(Str("dir") + std::string("\0", 1)))).empty());

  BaseContainer bc;
  bc.SetInt32(1, 7);
  std::string why;
  EXPECT_FALSE(host::WriteHyperFile(nulFile, HYPERFILE_IDENT_TEMP, bc, &why));
  EXPECT_NE(why.find("NUL"), std::string::npos) << why;
  EXPECT_FALSE(host::ReadHyperFile(nulFile, HYPERFILE_IDENT_TEMP, &bc, &why));
  AutoAlloc<HyperFile> hf;
  ASSERT_NE(hf, nullptr);
  EXPECT_FALSE(hf->Open(HYPERFILE_IDENT_TEMP, nulFile, FILEOPEN::WRITE, FILEDIALOG::NONE));
  EXPECT_FALSE(hf->Open(HYPERFILE_IDENT_TEMP, nulFile, FILEOPEN::READ, FILEDIALOG::NONE));

  const std::string icon = VC_SOURCE_DIR "/res/Vorbin_Cam_Icon.png";
  AutoAlloc<BaseBitmap> bmp;
  ASSERT_NE(bmp, nullptr);
  // The plain path has to load first; that shows the NOTEXISTING below is due to the NUL and not
  // to an absent icon.
  ASSERT_EQ(bmp->Init(Filename(String(icon))), IMAGERESULT::OK);
  EXPECT_EQ(bmp->Init(Filename(String(icon + std::string("\0x", 2)))), IMAGERESULT::NOTEXISTING);

  EXPECT_EQ(ReadText(Str("02_x")), "keep");
  EXPECT_TRUE(fs::is_directory(Str("dir")));
  EXPECT_FALSE(fs::exists(Str("copy")));
}

// The copy, delete and folder creation switches fail their exact path (or every one, for an
// empty path) and leave the disk as it was; other paths work on.
TEST_F(SystemTest, CopyKillAndCreateDirFaults) {
  WriteText(Str("src"), "new");
  WriteText(Str("dst"), "old");
  host::Faults& faults = Host::Get().faults;
  faults.FailFileCopy(Path("dst"));
  faults.FailFileKill(Path("src"));
  faults.FailCreateDir(Path("made"));
  // Source and target are fine and overwriting is asked for, so only the switch can refuse this.
  EXPECT_FALSE(GeFCopyFile(Path("src"), Path("dst"), GE_FCOPY_OVERWRITE));
  EXPECT_EQ(ReadText(Str("dst")), "old");
  // The copy switch is matched against the target: "src" can still be copied to another name, and
  // its own delete switch does not matter here.
  EXPECT_TRUE(GeFCopyFile(Path("src"), Path("other"), 0));
  EXPECT_FALSE(GeFKill(Path("src")));
  EXPECT_TRUE(fs::exists(Str("src")));
  EXPECT_TRUE(GeFKill(Path("other")));
  EXPECT_FALSE(GeFCreateDir(Path("made")));
  EXPECT_FALSE(fs::exists(Str("made")));
  EXPECT_TRUE(GeFCreateDir(Path("fine")));

  // Drops the exact paths first, so the failures below come from the empty path alone.
  faults.Reset();
  faults.FailFileCopy(Filename());
  faults.FailFileKill(Filename());
  faults.FailCreateDir(Filename());
  EXPECT_FALSE(GeFCopyFile(Path("src"), Path("any"), 0));
  EXPECT_FALSE(GeFKill(Path("dst")));
  EXPECT_FALSE(GeFCreateDir(Path("any")));
  faults.Reset();
  // The same copy that failed at the start now works, so the switches leave nothing behind once
  // reset.
  EXPECT_TRUE(GeFCopyFile(Path("src"), Path("dst"), GE_FCOPY_OVERWRITE));
  EXPECT_EQ(ReadText(Str("dst")), "new");
}

// File times: a file's last write, readable as long as the file is; the switch fails one file.
// The HyperFile write and close switches fail the write of their file and keep the old bytes.
TEST_F(SystemTest, FileTimesAndHyperFileWriteAndCloseFaults) {
  WriteText(Str("old"), "old");
  // A full hour apart, so the comparison holds even where file times are coarse.
  const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1);
  fs::last_write_time(Str("old"), past);
  WriteText(Str("new"), "new");
  Int64 oldTime = 0, newTime = 0;
  ASSERT_TRUE(GeGetFileTime(Path("old"), &oldTime));
  ASSERT_TRUE(GeGetFileTime(Path("new"), &newTime));
  EXPECT_LT(oldTime, newTime);
  // Handed to the three failing calls and checked once after them: a failed call must not write to
  // its output.
  Int64 untouched = 7;
  EXPECT_FALSE(GeGetFileTime(Path("missing"), &untouched));
  fs::create_directories(Str("folder"));
  EXPECT_FALSE(GeGetFileTime(Path("folder"), &untouched));
  host::Faults& faults = Host::Get().faults;
  faults.FailFileTime(Path("new"));
  EXPECT_FALSE(GeGetFileTime(Path("new"), &untouched));
  EXPECT_TRUE(GeGetFileTime(Path("old"), &oldTime));
  EXPECT_EQ(untouched, 7);

  BaseContainer bc;
  bc.SetInt32(1, 2);
  for (const bool atClose : {false, true}) {
    SCOPED_TRACE(atClose);
    // Clears the file time switch on the first pass and the write switch on the second, so one
    // fault acts at a time.
    faults.Reset();
    if (atClose) {
      faults.FailFileClose(Path("old"));
    } else {
      faults.FailFileWrite(Path("old"));
    }
    AutoAlloc<HyperFile> hf;
    ASSERT_TRUE(hf->Open(7, Path("old"), FILEOPEN::WRITE, FILEDIALOG::IGNOREOPEN));
    // With the write switch the container write itself fails; with the close switch it succeeds
    // and the failure appears only at Close. Close reports false in both cases.
    EXPECT_EQ(hf->WriteContainer(bc), atClose);
    EXPECT_FALSE(hf->Close());
    EXPECT_EQ(ReadText(Str("old")), "old");
  }
}

}  // namespace
