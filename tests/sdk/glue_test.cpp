// The glue without a host, with a table of null entries, and forwarding through a recording table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fake_table.h"
#include "hostsdk/c4d.h"
#include "hostsdk/table.h"

namespace {

// Every free function answers its failure value; none may crash.
void ExpectFailureAnswers() {
  // A missing table and a table of null entries must lead to these same answers, so this body runs
  // once for each case. Calls without an EXPECT pass by returning.
  BaseContainer bc;
  String text("x");
  IconData icon;
  EXPECT_EQ(GetC4DVersion(), 0);
  EXPECT_EQ(GeGetVersionType(), 0);
  EXPECT_EQ(GeGetCurrentOS(), 0);
  EXPECT_TRUE(GeGetC4DPath(C4D_PATH_PREFS).IsEmpty());
  EXPECT_FALSE(GeFExist(Filename("/tmp")));
  EXPECT_FALSE(GeFCreateDir(Filename("/tmp/x")));
  EXPECT_FALSE(GeFCopyFile(Filename("/a"), Filename("/b"), GE_FCOPY_OVERWRITE));
  EXPECT_FALSE(GeFKill(Filename("/a")));
  EXPECT_EQ(GetWorldPluginData(1039736), nullptr);
  EXPECT_FALSE(SetWorldPluginData(1039736, bc));
  EXPECT_FALSE(QuestionDialog("?"));
  MessageDialog("m");
  EXPECT_FALSE(RenameDialog(&text));
  // A failed dialog must leave the caller's string as it was, as with fn further down.
  EXPECT_EQ(text, String("x"));
  EXPECT_FALSE(ShowInFinder(Filename("/a"), true));
  EXPECT_FALSE(GeOpenHTML("https://example.org"));
  StatusSetBar(50);
  StatusClear();
  EXPECT_FALSE(GetInputState(BFM_INPUT_KEYBOARD, BFM_INPUT_CHANNEL, bc));
  EXPECT_EQ(AutoBitmap("Vorbin_Cam_Icon.png"), nullptr);
  EXPECT_FALSE(RegisterIcon(1, nullptr, 0, 0, 1, 1, ICONFLAG::NONE));
  EXPECT_FALSE(GetIcon(1, &icon));
  EventAdd();
  StopAllThreads();
  CallCommand(1);
  RunAnimation(nullptr, true, true);
  EXPECT_EQ(GetActiveDocument(), nullptr);
  EXPECT_EQ(GetCustomDataTypeDefault(DTYPE_REAL).GetCount(), 0);
  EXPECT_EQ(BaseObject::Alloc(Ocamera), nullptr);
  EXPECT_EQ(BaseTag::Alloc(1039736), nullptr);
  EXPECT_EQ(CTrack::Alloc(nullptr, DescID(903)), nullptr);
  EXPECT_EQ(Description::Alloc(), nullptr);
  EXPECT_EQ(HyperFile::Alloc(), nullptr);
  EXPECT_EQ(BrowseFiles::Alloc(), nullptr);
  EXPECT_EQ(BaseBitmap::Alloc(), nullptr);
  {
    // The scope ends right after the check, so the destructor also runs on an AutoAlloc that holds
    // null.
    AutoAlloc<HyperFile> hf;
    EXPECT_EQ(hf.Get(), nullptr);
  }
  EXPECT_FALSE(g_resource.Init());
  EXPECT_FALSE(RegisterTagPlugin(1039736, "VorbinCam", TAG_VISIBLE, nullptr, "VorbinCam", nullptr, 0));
  Filename fn("/keep");
  EXPECT_FALSE(fn.FileSelect(FILESELECTTYPE::ANYTHING, FILESELECT::DIRECTORY, "title"));
  EXPECT_EQ(fn, Filename("/keep"));
  maxon::ApplicationOutput("nobody listens");
  // Never dereferenced: without an entry the pointer is only cleared.
  BaseObject* op = reinterpret_cast<BaseObject*>(&bc);
  BaseObject::Free(op);
  EXPECT_EQ(op, nullptr);
}

struct Command : CommandData {
  // Static, so the count carries over between tests; both tests that read it set it to 0 first.
  static inline int destroyed = 0;
  ~Command() override { ++destroyed; }
};

}  // namespace

TEST(Glue, WithoutATableEveryCallFails) {
  hostsdk::SetTable(nullptr);
  ExpectFailureAnswers();
  // The sdk's own tests run without a host: the C allocator stands in, zero-filled.
  auto* p = static_cast<unsigned char*>(hostsdk::AllocClear(64));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(p[i], 0);
  hostsdk::Free(p);
  hostsdk::Free(nullptr);
}

TEST(Glue, ATableOfNullEntriesFailsTheSameWay) {
  hostsdk::HostTable empty{};
  empty.version = hostsdk::kTableVersion;
  empty.size = sizeof(hostsdk::HostTable);
  // Declared after the table, so it is destroyed first and the global pointer is cleared while the
  // table still exists.
  TableScope scope(&empty);
  ExpectFailureAnswers();
  // The C allocator stands in only when there is no table at all; a table with a null AllocClear
  // gives null.
  EXPECT_EQ(hostsdk::AllocClear(16), nullptr);
}

TEST(Glue, ACommandNobodyRegisteredIsEnded) {
  FakeHost::Reset();
  const hostsdk::HostTable table = FakeHost::Make();  // no RegisterCommandPlugin entry
  TableScope scope(&table);
  Command::destroyed = 0;
  Command* cmd = NewObjClear<Command>();
  ASSERT_NE(cmd, nullptr);
  // Registration takes ownership of cmd even when it fails: the object is destroyed and its memory
  // returned, so cmd must not be used or freed afterwards.
  EXPECT_FALSE(RegisterCommandPlugin(1039960, "VorbinCam", 0, nullptr, "", cmd));
  EXPECT_EQ(Command::destroyed, 1);
  // Exactly one free: none would mean a leak, a second one a double release.
  EXPECT_EQ(FakeHost::frees, 1);
}

namespace {

// A table that records what the glue hands over.
struct Recorder {
  // Entries are tagged out:, ask: or bitmap: and appended in call order, so one comparison checks
  // arguments and sequence together.
  static inline std::vector<std::string> calls;
  static inline Filename lastFolder;
  static hostsdk::HostTable Make() {
    // Starting from FakeHost's table keeps a working allocator; the entries below are added on
    // top, and the remaining ones stay null.
    hostsdk::HostTable t = FakeHost::Make();
    t.GetC4DVersion = []() -> Int32 { return 20026; };
    t.ApplicationOutput = [](const String& line) { calls.push_back("out:" + line.GetUtf8()); };
    t.QuestionDialog = [](const String& q) -> Bool {
      calls.push_back("ask:" + q.GetUtf8());
      return true;
    };
    t.RenameDialog = [](String* s) -> Bool {
      *s = String("renamed");
      return true;
    };
    t.AutoBitmap = [](const Filename& folder, const String& name, Float) -> BaseBitmap* {
      lastFolder = folder;
      calls.push_back("bitmap:" + name.GetUtf8());
      return nullptr;
    };
    t.ResourceInit = [](const Filename& folder) -> Bool {
      lastFolder = folder;
      return true;
    };
    t.FileSelect = [](Filename* fn, FILESELECTTYPE, FILESELECT, const String&, const String&) -> Bool {
      *fn = Filename("/chosen");
      return true;
    };
    t.GeGetC4DPath = [](Int32 which) -> Filename { return which == C4D_PATH_PREFS ? Filename("/prefs") : Filename(); };
    return t;
  }
};

// Remembers the node type it was asked to load and returns answer, so a test can choose success or
// failure; the other overrides are inert stubs.
struct FakeDescription : Description {
  Int32 loaded = 0;
  Bool answer = true;
  Bool LoadDescription(Int32 nodeType) override {
    loaded = nodeType;
    return answer;
  }
  const DescID* GetSingleDescID() override { return nullptr; }
  Bool SetParameter(const DescID&, const BaseContainer&, const DescID&) override { return true; }
  void* BrowseInit() override { return nullptr; }
  Bool GetNext(void*, const BaseContainer**, DescID&, DescID&) override { return false; }
  void BrowseFree(void*& h) override { h = nullptr; }
};

// A node with the fixed type 1039736, the number the default description is expected to pass to
// LoadDescription.
struct FakeNode : GeListNode {
  Int32 GetType() const override { return 1039736; }
  Bool GetParameter(const DescID&, GeData&, DESCFLAGS_GET) override { return false; }
  Bool SetParameter(const DescID&, const GeData&, DESCFLAGS_SET) override { return false; }
  Bool GetDescription(Description*, DESCFLAGS_DESC) override { return false; }
  Bool Message(Int32, void*) override { return true; }
  void SetDirty(DIRTYFLAGS) override {}
  UInt64 GetUniqueId() const override { return 1; }
  Bool IsInstanceOf(Int32 type) const override { return type == 1039736 || type == Tbase; }
  BaseDocument* GetDocument() override { return nullptr; }
  NodeData* GetNodeData() override { return nullptr; }
};

}  // namespace

TEST(Glue, CallsAreForwardedToTheTable) {
  FakeHost::Reset();
  Recorder::calls.clear();
  const hostsdk::HostTable table = Recorder::Make();
  TableScope scope(&table);
  // The module's folder is kept apart from the table: AutoBitmap and g_resource.Init() take no
  // folder from the caller, and the glue adds this one.
  hostsdk::SetPluginPath(Filename("/plugins/VorbinCam"));

  EXPECT_EQ(GetC4DVersion(), 20026);
  EXPECT_EQ(GeGetC4DPath(C4D_PATH_PREFS), Filename("/prefs"));
  EXPECT_EQ(GeGetPluginPath(), Filename("/plugins/VorbinCam"));
  maxon::ApplicationOutput("VORBIN CAM");
  EXPECT_TRUE(QuestionDialog("Overwrite?"));
  String name("old");
  EXPECT_TRUE(RenameDialog(&name));
  EXPECT_EQ(name, String("renamed"));
  EXPECT_EQ(AutoBitmap("Vorbin_Cam_Icon.png"), nullptr);
  EXPECT_EQ(Recorder::lastFolder, Filename("/plugins/VorbinCam"));  // icons come from the module's folder
  // Emptied so that the next check cannot pass on the folder left by AutoBitmap.
  Recorder::lastFolder = Filename();
  EXPECT_TRUE(g_resource.Init());
  EXPECT_EQ(Recorder::lastFolder, Filename("/plugins/VorbinCam"));
  Filename fn;
  EXPECT_TRUE(fn.FileSelect(FILESELECTTYPE::ANYTHING, FILESELECT::DIRECTORY, "Choose"));
  EXPECT_EQ(fn, Filename("/chosen"));
  EXPECT_EQ(Recorder::calls,
            (std::vector<std::string>{"out:VORBIN CAM", "ask:Overwrite?", "bitmap:Vorbin_Cam_Icon.png"}));
  // TableScope does not reset the folder, so it is cleared by hand for the tests that follow.
  hostsdk::SetPluginPath(Filename());
}

TEST(Glue, ModuleObjectsLiveInHostMemory) {
  FakeHost::Reset();
  const hostsdk::HostTable table = FakeHost::Make();
  TableScope scope(&table);
  Command::destroyed = 0;
  Command* cmd = NewObjClear<Command>();
  ASSERT_NE(cmd, nullptr);
  // The object comes from the table's AllocClear in a single call.
  EXPECT_EQ(FakeHost::allocs, 1);
  BaseData::Destructor(cmd);  // the virtual destructor runs, then the host gets the memory back
  EXPECT_EQ(Command::destroyed, 1);
  EXPECT_EQ(FakeHost::frees, 1);
  BaseData::Destructor(nullptr);
  // allocs is 1 here, so this makes call 2 fail, the one NewObjClear is about to make; it must
  // then hand back null.
  FakeHost::failAllocAt = FakeHost::allocs + 1;
  EXPECT_EQ(NewObjClear<Command>(), nullptr);
}

TEST(Glue, DefaultDescriptionLoadsTheNodeTypes) {
  // An empty subclass, so the calls below reach NodeData's own GetDDescription.
  struct Tag : NodeData {};
  Tag data;
  FakeNode node;
  FakeDescription desc;
  DESCFLAGS_DESC flags = DESCFLAGS_DESC::NONE;
  // flags is changed through the call: the LOADED bit is set once LoadDescription has succeeded
  // for the node's GetType().
  EXPECT_TRUE(data.GetDDescription(&node, &desc, flags));
  EXPECT_EQ(desc.loaded, 1039736);
  EXPECT_EQ(flags & DESCFLAGS_DESC::LOADED, DESCFLAGS_DESC::LOADED);
  desc.answer = false;
  // Cleared again, otherwise the LOADED bit from the first call would hide whether the failing
  // call sets it.
  flags = DESCFLAGS_DESC::NONE;
  EXPECT_FALSE(data.GetDDescription(&node, &desc, flags));
  EXPECT_EQ(flags, DESCFLAGS_DESC::NONE);
  EXPECT_FALSE(data.GetDDescription(nullptr, &desc, flags));
  EXPECT_FALSE(data.GetDDescription(&node, nullptr, flags));
}
