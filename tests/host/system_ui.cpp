// The headless interface: scripted dialogs, records, input state, bitmaps and icons.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "host/system.h"
#include "system_fixture.h"

namespace {

using host::Host;

TEST_F(SystemTest, DialogsAnswerFromTheScriptAndAreRecorded) {
  Host& h = Host::Get();
  // Answers are used up in order, one for each dialog of that kind; each kind has its own list.
  h.script.questions = {true};
  // A nullopt is a cancel that was scripted, while a third call finds no entry at all. Both return
  // false and leave the name alone.
  h.script.renames = {String("my_rig"), std::nullopt};
  h.script.folders = {Path("chosen")};

  EXPECT_TRUE(QuestionDialog("Overwrite?"));
  EXPECT_FALSE(QuestionDialog("Again?"));  // no answer left: No
  MessageDialog("Done");
  // The text the dialog opens with. The record keeps it as it was at the call, so the first rename
  // shows "typed" and the later ones "my_rig".
  String name = "typed";
  EXPECT_TRUE(RenameDialog(&name));
  EXPECT_EQ(name, String("my_rig"));
  EXPECT_FALSE(RenameDialog(&name));  // scripted cancel
  EXPECT_FALSE(RenameDialog(&name));  // no answer: cancelled
  EXPECT_EQ(name, String("my_rig"));
  Filename fn;
  EXPECT_TRUE(fn.FileSelect(FILESELECTTYPE::ANYTHING, FILESELECT::DIRECTORY, "Choose"));
  EXPECT_EQ(fn, Path("chosen"));
  // A cancelled selection must not touch the file name, so the earlier choice is still there
  // afterwards.
  EXPECT_FALSE(fn.FileSelect(FILESELECTTYPE::ANYTHING, FILESELECT::DIRECTORY, "Choose again"));
  EXPECT_EQ(fn, Path("chosen"));

  // One row for each dialog in the order they were called, across all kinds. A reply is empty when
  // the dialog gave none.
  struct Expected {
    const char* kind;
    const char* text;
    bool answer;
    std::string reply;
  };
  const std::vector<Expected> expected = {{"question", "Overwrite?", true, ""},
                                          {"question", "Again?", false, ""},
                                          {"message", "Done", true, ""},
                                          {"rename", "typed", true, "my_rig"},
                                          {"rename", "my_rig", false, ""},
                                          {"rename", "my_rig", false, ""},
                                          {"fileselect", "Choose", true, Str("chosen")},
                                          {"fileselect", "Choose again", false, ""}};
  // An ASSERT, because the loop uses one index for both lists and would run past the shorter one.
  ASSERT_EQ(h.records.dialogs.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const host::DialogRecord& d = h.records.dialogs[i];
    EXPECT_EQ(d.kind, expected[i].kind) << i;
    EXPECT_EQ(d.text, String(expected[i].text)) << i;
    EXPECT_EQ(d.answer, expected[i].answer) << i;
    EXPECT_EQ(d.reply.GetUtf8(), expected[i].reply) << i;
  }
}

// Both status callbacks append to this one list, so it shows their order relative to each other,
// which the separate records cannot.
std::vector<std::string> g_statusSeen;

TEST_F(SystemTest, WhatAPersonWouldSeeIsRecorded) {
  Host& h = Host::Get();
  g_statusSeen.clear();
  // Neither lambda captures anything; they reach the list because it is global.
  h.records.onStatus = [](Int32 percent) { g_statusSeen.push_back(std::to_string(percent)); };
  h.records.onStatusClear = [] { g_statusSeen.push_back("cleared"); };
  std::filesystem::create_directories(Str("shown"));
  EXPECT_TRUE(ShowInFinder(Path("shown"), true));
  // The missing folder gives false but is still recorded, as the list of shown folders below
  // confirms.
  EXPECT_FALSE(ShowInFinder(Path("gone"), true));
  EXPECT_TRUE(GeOpenHTML("https://example.org/help"));
  // Not clamped to 0: the value has to arrive as it was given, in the record and in the callback.
  StatusSetBar(-10);
  StatusSetBar(10);
  StatusSetBar(100);
  StatusClear();
  EventAdd();
  EventAdd();
  StopAllThreads();
  RunAnimation(nullptr, true, false);
  EXPECT_EQ(h.records.shownFolders, (std::vector<Filename>{Path("shown"), Path("gone")}));
  EXPECT_EQ(h.records.openedHtml, std::vector<String>{String("https://example.org/help")});
  EXPECT_EQ(h.records.statusBar, (std::vector<Int32>{-10, 10, 100}));
  EXPECT_EQ(h.records.statusClears, 1);
  // As they happen, a value below 0 too; the clear apart from every value.
  EXPECT_EQ(g_statusSeen, (std::vector<std::string>{"-10", "10", "100", "cleared"}));
  EXPECT_EQ(h.records.eventAdds, 2);
  EXPECT_EQ(h.records.stopAllThreads, 1);
  // Guards the index on the next line.
  ASSERT_EQ(h.records.runAnimation.size(), 1u);
  EXPECT_TRUE(h.records.runAnimation[0].stop);
}

TEST_F(SystemTest, InputStateFollowsTheScript) {
  // One query with the state it meets and what it should give; ok is the return value.
  struct Case {
    Int32 device, channel;
    Bool mouseDown, fails;
    Bool ok;
    Int32 value;  // BFM_INPUT_VALUE, -1: not written
  };
  // The keyboard row succeeds without writing a value, an unknown device fails, and the last row
  // repeats the first with only the fault added.
  const Case cases[] = {
      {BFM_INPUT_MOUSE, BFM_INPUT_MOUSELEFT, true, false, true, 1},
      {BFM_INPUT_MOUSE, BFM_INPUT_MOUSELEFT, false, false, true, 0},
      {BFM_INPUT_KEYBOARD, BFM_INPUT_CHANNEL, true, false, true, -1},
      {FourCC("joys"), BFM_INPUT_CHANNEL, true, false, false, -1},
      {BFM_INPUT_MOUSE, BFM_INPUT_MOUSELEFT, true, true, false, -1},
  };
  Host& h = Host::Get();
  h.script.qualifiers = QSHIFT | QCTRL;
  for (const Case& c : cases) {
    h.script.mouseDown = c.mouseDown;
    h.faults.inputStateFails = c.fails;
    // New for each row, so the default of -1 reliably means that this call wrote nothing.
    BaseContainer res;
    EXPECT_EQ(GetInputState(c.device, c.channel, res), c.ok);
    EXPECT_EQ(res.GetInt32(BFM_INPUT_VALUE, -1), c.value);
    // Qualifiers come with every successful query, whatever the device, and are left out when it
    // fails.
    EXPECT_EQ(res.GetInt32(BFM_INPUT_QUALIFIER, -1), c.ok ? QSHIFT | QCTRL : -1);
  }
}

// PNG pieces for the bitmap cases.
UInt32 Crc(const std::string& bytes) {
  // Starts with all bits set and is inverted at the end, as the CRC-32 in PNG chunks requires.
  UInt32 c = 0xFFFFFFFFu;
  // unsigned char matters: a plain char may be signed, and a byte such as 0x89 would then set the
  // upper bits of c as well.
  for (unsigned char b : bytes) {
    c ^= b;
    // Takes one bit per round, lowest first: a set bit shifts and mixes in the polynomial, a clear
    // bit only shifts.
    for (int k = 0; k < 8; ++k) c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return ~c;
}
// PNG stores numbers with the highest byte first, so 24 becomes 00 00 00 18. The braces build a
// string of four characters, in which zero bytes count too.
std::string Be(UInt32 v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}
// Builds just enough of a file for a header check: signature, length, IHDR chunk, checksum, then
// filler instead of image data.
std::string Png(UInt32 w, UInt32 h, int depth, int colour, bool goodCrc = true) {
  const std::string ihdr =
      "IHDR" + Be(w) + Be(h) + std::string{static_cast<char>(depth), static_cast<char>(colour), 0, 0, 0};
  // The length 13 is width and height at 4 bytes each plus 5 single bytes. The checksum covers the
  // chunk's type and data but not that length, and goodCrc false flips its lowest bit.
  return std::string("\x89PNG\r\n\x1a\n", 8) + Be(13) + ihdr + Be(Crc(ihdr) ^ (goodCrc ? 0u : 1u)) + "rest";
}

TEST_F(SystemTest, BitmapAcceptsOnlyAValidPngHeader) {
  struct Case {
    const char* name;
    std::string bytes;
    IMAGERESULT result;
    Int32 w, h;
  };
  // Depth 4 fails only together with colour 6, while depth 1 is fine for colour 0. The cut file
  // ends after 8 + 4 + 4 + 4 = 20 bytes, right behind the width. The jpeg row has 44 bytes, so it
  // fails by content and not by length.
  const std::vector<Case> cases = {
      {"ok", Png(32, 24, 8, 6), IMAGERESULT::OK, 32, 24},
      {"grey1", Png(1, 1, 1, 0), IMAGERESULT::OK, 1, 1},
      {"badcrc", Png(32, 24, 8, 6, false), IMAGERESULT::WRONGTYPE, 0, 0},
      {"zerowidth", Png(0, 24, 8, 6), IMAGERESULT::WRONGTYPE, 0, 0},
      {"baddepth", Png(32, 24, 4, 6), IMAGERESULT::WRONGTYPE, 0, 0},
      {"cut", Png(32, 24, 8, 6).substr(0, 20), IMAGERESULT::WRONGTYPE, 0, 0},
      {"jpeg", std::string("\xFF\xD8\xFF\xE0", 4) + std::string(40, 'x'), IMAGERESULT::WRONGTYPE, 0, 0},
  };
  for (const Case& c : cases) {
    // The files have no extension, so the type has to come from the bytes alone.
    WriteText(Str(c.name), c.bytes);
    AutoAlloc<BaseBitmap> bmp;
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(bmp->Init(Path(c.name)), c.result) << c.name;
    EXPECT_EQ(bmp->GetBw(), c.w) << c.name;
    EXPECT_EQ(bmp->GetBh(), c.h) << c.name;
  }
  AutoAlloc<BaseBitmap> bmp;
  EXPECT_EQ(bmp->Init(Path("missing.png")), IMAGERESULT::NOTEXISTING);
  // A good file that a test makes unopenable loads like a missing one; the others still load.
  Host::Get().faults.FailFileOpen(Path("ok"));
  EXPECT_EQ(bmp->Init(Path("ok")), IMAGERESULT::NOTEXISTING);
  EXPECT_EQ(bmp->GetBw(), 0);
  // The same bitmap can be loaded again after a failed Init, and the fault holds only for the path
  // it names.
  EXPECT_EQ(bmp->Init(Path("grey1")), IMAGERESULT::OK);
  Host::Get().faults.Arm(hostsdk::FaultKind::BITMAP);
  BaseBitmap* none = BaseBitmap::Alloc();
  EXPECT_EQ(none, nullptr);
}

TEST_F(SystemTest, ModuleBitmapsAreCachedAndIconsKeepTheirOwnCopy) {
  std::filesystem::create_directories(Str("mod/res"));
  WriteText(Str("mod/res/icon.png"), Png(16, 16, 8, 6));
  const hostsdk::HostTable& t = Host::Get().Table();
  BaseBitmap* a = t.AutoBitmap(Path("mod"), "icon.png", 1.0);
  ASSERT_NE(a, nullptr);
  // The same pointer comes back, so the bitmap is shared and callers must not free it.
  EXPECT_EQ(t.AutoBitmap(Path("mod"), "icon.png", 1.0), a);
  EXPECT_EQ(t.AutoBitmap(Path("mod"), "missing.png", 1.0), nullptr);
  // A second valid file that was never loaded, so no cached bitmap can hide the failed open.
  WriteText(Str("mod/res/locked.png"), Png(16, 16, 8, 6));
  Host::Get().faults.FailFileOpen(Path("mod/res/locked.png"));
  EXPECT_EQ(t.AutoBitmap(Path("mod"), "locked.png", 1.0), nullptr);

  BaseBitmap* mine = BaseBitmap::Alloc();
  ASSERT_NE(mine, nullptr);
  ASSERT_EQ(mine->Init(Path("mod/res/icon.png")), IMAGERESULT::OK);
  // With -1 for width and height the icon takes the bitmap's full size, which GetIcon reports
  // below as 16 by 16.
  EXPECT_TRUE(RegisterIcon(77, mine, 0, 0, -1, -1, ICONFLAG::COPY));
  BaseBitmap::Free(mine);  // the registry must not point at it
  IconData dat;
  ASSERT_TRUE(GetIcon(77, &dat));
  ASSERT_NE(dat.bmp, nullptr);
  EXPECT_EQ(dat.bmp->GetBw(), 16);
  EXPECT_EQ(dat.w, 16);
  EXPECT_EQ(dat.h, 16);
  EXPECT_EQ(dat.iconId, 77);
  IconData none;
  // An unknown id gives false and leaves the icon data without an id.
  EXPECT_FALSE(GetIcon(78, &none));
  EXPECT_EQ(none.iconId, 0);
  // There is no bitmap to show or copy, so nothing is registered.
  EXPECT_FALSE(RegisterIcon(79, nullptr, 0, 0, -1, -1, ICONFLAG::NONE));
}

}  // namespace
