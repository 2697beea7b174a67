// The function table, host queries, faults and registration.
#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "host/system.h"
#include "system_fixture.h"

namespace {

using host::Host;
using hostsdk::FaultKind;

// Walks the table as raw memory instead of naming its entries, so an entry added later is covered
// without a change here.
TEST_F(SystemTest, TableHasItsVersionSizeAndEveryEntry) {
  const hostsdk::HostTable& t = Host::Get().Table();
  EXPECT_EQ(t.version, hostsdk::kTableVersion);
  EXPECT_EQ(t.size, sizeof(hostsdk::HostTable));
  EXPECT_EQ(hostsdk::Table(), &t);  // Install pointed this side's sdk at it
  // Every entry after the header is a function pointer; a forgotten one would be null.
  const size_t first = offsetof(hostsdk::HostTable, AllocClear);
  // The loop reads whole pointers, so the rest of the table must divide evenly into them;
  // otherwise the last read would run past the end.
  ASSERT_EQ((sizeof t - first) % sizeof(void*), 0u);
  for (size_t off = first; off < sizeof t; off += sizeof(void*)) {
    void* p = nullptr;
    // Copies the bytes into a pointer variable, which avoids reading a function pointer through an
    // lvalue of another type.
    std::memcpy(&p, reinterpret_cast<const char*>(&t) + off, sizeof p);
    EXPECT_NE(p, nullptr) << "table entry at byte " << off;
  }
}

// The values change after the table is installed, so the queries have to read the environment at
// each call and not keep a copy.
TEST_F(SystemTest, QueriesAnswerFromTheEnvironment) {
  Host& h = Host::Get();
  h.env.version = 21001;
  h.env.edition = 7;
  h.env.os = OPERATINGSYSTEM_OSX;
  EXPECT_EQ(GetC4DVersion(), 21001);
  EXPECT_EQ(GeGetVersionType(), 7);
  EXPECT_EQ(GeGetCurrentOS(), OPERATINGSYSTEM_OSX);
  EXPECT_EQ(GeGetC4DPath(C4D_PATH_PREFS), Path("prefs"));
  EXPECT_TRUE(std::filesystem::is_directory(Str("prefs")));  // the host always has its prefs folder
  // The plug-ins folder is derived from the prefs folder: it lies beside it, not inside it.
  EXPECT_EQ(h.env.UserPluginsFolder(), Path("plugins"));
}

TEST_F(SystemTest, DefaultPrefsFolderLiesInHome) {
  const char* old = std::getenv("HOME");
  // Copied before setenv, which may invalidate the string getenv returned. After that, old is only
  // compared with null.
  const std::string saved = old != nullptr ? old : "";
  setenv("HOME", Str("home").c_str(), 1);
  // An empty prefs folder selects the default below HOME, and the plug-ins folder follows it.
  Host::Get().env.prefsFolder = Filename();
  EXPECT_EQ(GeGetC4DPath(C4D_PATH_PREFS), Path("home/.vchost/prefs"));
  EXPECT_EQ(Host::Get().env.UserPluginsFolder(), Path("home/.vchost/plugins"));
  // HOME belongs to the whole process, so later tests would see the change. A variable that was
  // unset is unset again, since an empty one is not the same.
  if (old != nullptr)
    setenv("HOME", saved.c_str(), 1);
  else
    unsetenv("HOME");
}

TEST_F(SystemTest, ConsoleLinesAreRecordedAndEchoedOnRequest) {
  Host& h = Host::Get();
  // Recorded although the echo is off; the echo only adds output and never replaces the record.
  maxon::ApplicationOutput("quiet");
  h.records.echoConsole = true;
  testing::internal::CaptureStdout();
  maxon::ApplicationOutput("loud \u00e4");
  // The echo ends the line with a newline, which the recorded text does not have.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "loud \u00e4\n");
  ASSERT_EQ(h.records.console.size(), 2u);
  EXPECT_EQ(h.records.console[0], String("quiet"));
  EXPECT_EQ(h.records.console[1], String("loud \u00e4"));
}

TEST_F(SystemTest, CountedFaultFailsTheNthCallOnce) {
  Host& h = Host::Get();
  // Counts from the moment of arming: calls one and two succeed, the third returns null, and the
  // fault is then used up, so the fourth succeeds.
  h.faults.Arm(FaultKind::MEMORY, 3);
  void* a = hostsdk::AllocClear(8);
  void* b = hostsdk::AllocClear(8);
  void* c = hostsdk::AllocClear(8);
  void* d = hostsdk::AllocClear(8);
  EXPECT_NE(a, nullptr);
  EXPECT_NE(b, nullptr);
  EXPECT_EQ(c, nullptr);
  EXPECT_NE(d, nullptr);
  hostsdk::Free(a);
  hostsdk::Free(b);
  hostsdk::Free(d);
  // Kinds count apart: a SPLINE fault leaves memory alone.
  h.faults.Arm(FaultKind::SPLINE);
  void* e = hostsdk::AllocClear(8);
  EXPECT_NE(e, nullptr);
  hostsdk::Free(e);
  // Arm without a count hits the next call of its kind, so the first spline is null and the second
  // is real.
  SplineData* s = SplineData::Alloc();
  EXPECT_EQ(s, nullptr);
  s = SplineData::Alloc();
  EXPECT_NE(s, nullptr);
  SplineData::Free(s);
}

// A freed small block is the one the next request of its size gets, for every size the pool
// keeps (the C allocator's usable sizes are not whole grains: 24, 40, 56 ...). Now and then the
// C allocator hands out a block a grain larger than asked, when the rest of a free chunk would be
// too small to keep; that block serves the larger class it fills, so the request that must find
// it is one of that class.
TEST_F(SystemTest, FreedSmallBlocksServeTheNextRequestOfTheirSize) {
#ifdef VC_ASAN
  GTEST_SKIP() << "under the address sanitizer every block goes back to the C allocator";
#endif
  constexpr size_t kLargestKept = 512;
  constexpr size_t kGrain = 16;
  for (size_t n = 1; n <= kLargestKept; ++n) {
    void* p = hostsdk::AllocClear(n);
    ASSERT_NE(p, nullptr);
    const size_t filled = malloc_usable_size(p) / kGrain * kGrain;
    ASSERT_GE(filled, n) << n << " bytes";
    hostsdk::Free(p);
    void* q = hostsdk::AllocClear(filled > kLargestKept ? n : filled);
    EXPECT_EQ(q, p) << n << " bytes, a block of " << filled;
    hostsdk::Free(q);
  }
}

TEST_F(SystemTest, FreedBlocksComeBackClearedAndFaultsStillCount) {
  // A block handed out again is as clear as a new one, whatever its last owner left in it, and
  // an armed fault fails its call even while freed blocks wait to be reused.
  constexpr size_t kSizes[] = {1, 16, 24, 100, 200, 512, 4096};
  for (size_t n : kSizes) {
    for (int round = 0; round < 3; ++round) {
      auto* p = static_cast<unsigned char*>(hostsdk::AllocClear(n));
      ASSERT_NE(p, nullptr);
      for (size_t i = 0; i < n; ++i) ASSERT_EQ(p[i], 0) << n << " byte " << i;
      std::memset(p, 0xA5, n);
      hostsdk::Free(p);
    }
  }
  Host& h = Host::Get();
  h.faults.Arm(FaultKind::MEMORY, 2);
  void* a = hostsdk::AllocClear(200);
  EXPECT_NE(a, nullptr);
  EXPECT_EQ(hostsdk::AllocClear(200), nullptr);
  hostsdk::Free(a);
  h.faults.Arm(FaultKind::SPLINE);
  SplineData* s = SplineData::Alloc();
  EXPECT_EQ(s, nullptr);
  s = SplineData::Alloc();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetKnotCount(), 0);
  SplineData::Free(s);
  h.faults.Reset();
}

TEST_F(SystemTest, SplineAllocationAsksTheSplineFaultThenTheMemoryFault) {
  // The calls of a run of SplineData::Alloc that fail: the SPLINE fault is asked first, and a call
  // it fails leaves the MEMORY fault's count alone.
  struct Case {
    Int32 spline, memory;  // the Nth call each fault fails; 0: not armed
    std::vector<int> failing;
  };
  const Case cases[] = {{2, 0, {2}}, {0, 3, {3}}, {2, 2, {2, 3}}, {1, 1, {1, 2}}, {3, 1, {1, 3}}};
  Host& h = Host::Get();
  for (const Case& c : cases) {
    if (c.spline > 0) h.faults.Arm(FaultKind::SPLINE, c.spline);
    if (c.memory > 0) h.faults.Arm(FaultKind::MEMORY, c.memory);
    std::vector<int> failing;
    for (int call = 1; call <= 5; ++call) {
      SplineData* s = SplineData::Alloc();
      if (s == nullptr) failing.push_back(call);
      SplineData::Free(s);
    }
    EXPECT_EQ(failing, c.failing) << "spline " << c.spline << ", memory " << c.memory;
    h.faults.Reset();
  }
}

TEST_F(SystemTest, AReusedCurveBlockHoldsNothingOfItsLastCurve) {
  // A curve's block is not cleared when it is handed out again: the curve made in it must read
  // as new all the same.
  SplineData* s = SplineData::Alloc();
  ASSERT_NE(s, nullptr);
  s->InsertKnot(0.0, 3.0, 7);
  s->InsertKnot(1.0, 5.0);
  s->GetKnot(0)->vTangentRight = Vector(9.0, 9.0, 9.0);
  [[maybe_unused]] const void* was = s;  // compared where freed blocks are kept
  SplineData::Free(s);
  s = SplineData::Alloc();
  ASSERT_NE(s, nullptr);
#ifndef VC_ASAN
  EXPECT_EQ(static_cast<const void*>(s), was);  // the pool handed the same block out
#endif
  EXPECT_EQ(s->GetKnotCount(), 0);
  EXPECT_EQ(s->GetPoint(0.5), Vector(0.5, 0.0, 0.0));
  s->InsertKnot(0.25, 1.0);
  ASSERT_EQ(s->GetKnotCount(), 1);
  EXPECT_EQ(*s->GetKnot(0), (CustomSplineKnot{Vector(0.25, 1.0, 0.0), Vector(), Vector(), 0}));
  EXPECT_EQ(s->GetKnot(1), nullptr);
  SplineData::Free(s);
}

TEST_F(SystemTest, AFreeBySizeKeepsTheBlockWhereARequestOfThatSizeFindsIt) {
#ifdef VC_ASAN
  GTEST_SKIP() << "under the address sanitizer every block goes back to the C allocator";
#endif
  // Whole grains name the class, whoever made the block, even the C allocator itself; another
  // size may be a grain short of the block's class, so the block's own size decides.
  constexpr size_t kGrain = 16;
  constexpr size_t kSizes[] = {16, 48, 192, 512, 24, 200, 500};
  for (size_t n : kSizes) {
    void* p = std::calloc(1, n);
    ASSERT_NE(p, nullptr);
    host::FreeSized(p, n);
    void* q = hostsdk::AllocClear(n);
    ASSERT_NE(q, nullptr);
    if (n % kGrain == 0) {
      EXPECT_EQ(q, p) << n << " bytes";
    }
    // The request's class promises whole grains.
    EXPECT_GE(malloc_usable_size(q), (n + kGrain - 1) / kGrain * kGrain) << n << " bytes";
    hostsdk::Free(q);
  }
}

TEST_F(SystemTest, ContainerReadFaultHitsOnlyItsId) {
  Host::Get().faults.FailContainerRead(6024);
  BaseContainer bc;
  bc.SetFloat(6024, 1.0);
  bc.SetFloat(6025, 2.0);
  GeData d;
  EXPECT_FALSE(bc.GetParameter(DescID(6024), d));
  EXPECT_TRUE(bc.GetParameter(DescID(6025), d));
  // After Reset the same read succeeds, so the value was in the container all along and only the
  // read had failed.
  Host::Get().faults.Reset();
  EXPECT_TRUE(bc.GetParameter(DescID(6024), d));
}

TEST_F(SystemTest, ResourceInitNeedsTheResFolder) {
  std::filesystem::create_directories(Str("mod/res"));
  std::filesystem::create_directories(Str("bare"));
  const hostsdk::HostTable& t = Host::Get().Table();
  EXPECT_TRUE(t.ResourceInit(Path("mod")));
  // The folder exists but has no res folder in it, which is enough to fail.
  EXPECT_FALSE(t.ResourceInit(Path("bare")));
  // The fault wins even over the folder that passed above.
  Host::Get().faults.resourceInitFails = true;
  EXPECT_FALSE(t.ResourceInit(Path("mod")));
}

// A command that counts how often it was ended.
int g_commandsEnded = 0;
// The destructor is the only thing that counts, so the counter shows exactly when the host deletes
// an object.
class CountingCommand : public CommandData {
 public:
  ~CountingCommand() override { ++g_commandsEnded; }
};

// Registration needs an allocator's address; the test never creates such a tag, so it has nothing
// to return.
NodeData* AllocNothing() { return nullptr; }

TEST_F(SystemTest, RegistrationRecordsTheModuleAndRefusesDuplicates) {
  Host& h = Host::Get();
  // Set by hand here to stand for a running module entry; registration copies it into the
  // plug-in's record.
  h.currentModuleFolder = Path("mod");
  EXPECT_TRUE(RegisterTagPlugin(1234, "Tag", TAG_VISIBLE | TAG_EXPRESSION, &AllocNothing, "TagRes", nullptr, 0));
  // A taken id is refused and the first entry stays as it was: the name checked below is still
  // "Tag", not "Again".
  EXPECT_FALSE(RegisterTagPlugin(1234, "Again", 0, &AllocNothing, "TagRes", nullptr, 0));
  ASSERT_EQ(h.tagPlugins.count(1234), 1u);
  const host::TagPlugin& p = h.tagPlugins.at(1234);
  EXPECT_EQ(p.name, String("Tag"));
  EXPECT_EQ(p.info, TAG_VISIBLE | TAG_EXPRESSION);
  EXPECT_EQ(p.description, String("TagRes"));
  EXPECT_EQ(p.moduleFolder, Path("mod"));

  h.faults.tagRegistrationFails = true;
  // 1235 has not been used, so only the fault can be the reason for the refusal.
  EXPECT_FALSE(RegisterTagPlugin(1235, "Tag", 0, &AllocNothing, "TagRes", nullptr, 0));
  EXPECT_EQ(h.tagPlugins.count(1235), 0u);
}

TEST_F(SystemTest, HostOwnsCommandObjectsFromRegistrationOn) {
  Host& h = Host::Get();
  // The counter is global and would carry over if the tests are repeated in one process.
  g_commandsEnded = 0;
  // Ownership passes with the call, whether it succeeds or not, so the test never deletes a
  // command itself.
  EXPECT_TRUE(RegisterCommandPlugin(2000, "Cmd", 0, nullptr, "help", NewObjClear<CountingCommand>()));
  // Refused registrations end the object at once: a taken id, then an armed fault.
  EXPECT_FALSE(RegisterCommandPlugin(2000, "Cmd", 0, nullptr, "", NewObjClear<CountingCommand>()));
  // One, not two: the refused newcomer has ended while the registered object lives on.
  EXPECT_EQ(g_commandsEnded, 1);
  h.faults.commandRegistrationFails = true;
  EXPECT_FALSE(RegisterCommandPlugin(2001, "Cmd", 0, nullptr, "", NewObjClear<CountingCommand>()));
  EXPECT_EQ(g_commandsEnded, 2);
  EXPECT_EQ(h.commandPlugins.size(), 1u);
  EXPECT_EQ(h.commandPlugins.at(2000).help, String("help"));
  // Reset ends the registered one, exactly once.
  h.Reset();
  // Two refused objects and the registered one make 3. The second Reset below finds no command
  // left, so the count stays.
  EXPECT_EQ(g_commandsEnded, 3);
  EXPECT_TRUE(h.commandPlugins.empty());
  h.Reset();
  EXPECT_EQ(g_commandsEnded, 3);
}

}  // namespace
