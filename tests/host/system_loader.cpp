// The module loader with the real test module and its refused variants.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/loader.h"
#include "host/scene.h"
#include "system_fixture.h"
#include "testmodule_ids.h"

namespace {

namespace fs = std::filesystem;
using host::Host;

// Compares whole recorded lines, so a line that merely contains the text does not count; an empty
// record gives false.
Bool Console(const char* line) {
  for (const String& s : Host::Get().records.console)
    if (s == String(line)) return true;
  return false;
}

// Adds a module loader to SystemTest. Tests may leave documents and loaded modules behind, since
// TearDown ends both in the order that module code needs.
class LoaderTest : public SystemTest {
 protected:
  // gtest calls only the most derived TearDown, so the base one has to be called by hand. It comes
  // last because unloading still writes to the host's records, as the "TestModule ended" line
  // shows.
  void TearDown() override {
    host::DeleteAllDocuments();  // the module's tags go before its code does
    loader_.UnloadAll();
    SystemTest::TearDown();
  }
  // gtest builds a new fixture object for each test, so a module loaded in one test is never in
  // the list of the next.
  host::ModuleLoader loader_;
};

TEST_F(LoaderTest, TestModuleStartsAndRegisters) {
  std::string error;
  ASSERT_TRUE(loader_.Load(VC_TESTMODULE, &error)) << error;
  Host& h = Host::Get();
  const Filename folder = Filename(VC_TESTMODULE).GetDirectory();
  // An ASSERT, since the lines below index element 0, which must not be done on an empty list.
  ASSERT_EQ(loader_.Modules().size(), 1u);
  EXPECT_TRUE(loader_.Modules()[0].started);
  EXPECT_EQ(loader_.Modules()[0].folder, folder);
  EXPECT_TRUE(Console("TestModule started on host 20026"));
  // Stops the test when the id is absent; at() would throw on the next line.
  ASSERT_EQ(h.tagPlugins.count(TESTTAG_ID), 1u);
  EXPECT_EQ(h.tagPlugins.at(TESTTAG_ID).moduleFolder, folder);
  EXPECT_EQ(h.tagPlugins.at(TESTTAG_ID).info, TAG_VISIBLE | TAG_EXPRESSION);
  EXPECT_NE(h.tagPlugins.at(TESTTAG_ID).icon, nullptr);  // res/icon.png through AutoBitmap
  ASSERT_EQ(h.commandPlugins.count(TESTCOMMAND_ID), 1u);
  EXPECT_EQ(h.commandPlugins.at(TESTCOMMAND_ID).moduleFolder, folder);
  EXPECT_TRUE(h.currentModuleFolder.IsEmpty());  // only set around entry calls

  // The same path a second time must be refused with a message, not opened again or registered
  // twice.
  EXPECT_FALSE(loader_.Load(VC_TESTMODULE, &error));
  EXPECT_NE(error.find("already loaded"), std::string::npos) << error;

  // Called here so that its effects can be checked: the end entry runs and both registries are
  // emptied. TearDown calls it again, so a loader with nothing loaded must accept the call.
  loader_.UnloadAll();
  EXPECT_TRUE(Console("TestModule ended"));
  EXPECT_TRUE(h.tagPlugins.empty());
  EXPECT_TRUE(h.commandPlugins.empty());
  EXPECT_TRUE(loader_.Modules().empty());
}

TEST_F(LoaderTest, TestTagRunsOnEveryEvaluation) {
  ASSERT_TRUE(loader_.Load(VC_TESTMODULE));
  // Never freed in the test: the object goes into the document and the tag onto the object, and
  // TearDown's DeleteAllDocuments ends them while the module is still loaded.
  BaseDocument* doc = host::NewDocument();
  BaseObject* cam = BaseObject::Alloc(Ocamera);
  BaseTag* tag = BaseTag::Alloc(TESTTAG_ID);
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->GetDataInstance()->GetFloat(TESTTAG_STEP), 1.0);  // the description's defaults
  EXPECT_EQ(tag->GetDataInstance()->GetInt32(TESTTAG_FRAME), -1);
  // Differs from the default 1.0, so the final position shows that the tag reads its own
  // container: a step of 1.0 would end at 4.0.
  tag->GetDataInstance()->SetFloat(TESTTAG_STEP, 2.5);
  cam->InsertTag(tag);
  doc->InsertObject(cam);
  // Four evaluations at a step of 2.5 move the camera to 4 * 2.5 = 10.0. The jump from 2 to 7
  // counts once, so the tag adds per evaluation and not per frame passed.
  for (Int32 frame : {0, 1, 2, 7}) ASSERT_TRUE(host::EvaluateFrame(doc, frame));
  EXPECT_DOUBLE_EQ(cam->GetMg().off.x, 10.0);
  EXPECT_EQ(tag->GetDataInstance()->GetInt32(TESTTAG_FRAME), 7);
  EXPECT_EQ(tag->GetDataInstance()->GetInt32(TESTTAG_COUNT), 4);
}

TEST_F(LoaderTest, TestCommandRunsAndUndoes) {
  ASSERT_TRUE(loader_.Load(VC_TESTMODULE));
  BaseDocument* doc = host::NewDocument();
  // CallCommand takes only an id, so the document to work on has to be made the active one first.
  Host::Get().activeDocument = doc;
  CallCommand(TESTCOMMAND_ID);
  const std::vector<BaseObject*> objects = host::CollectObjects(doc);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0]->GetName(), String("TestNull"));
  EXPECT_EQ(objects[0]->GetType(), Onull);
  EXPECT_EQ(Host::Get().records.commandsCalled, std::vector<Int32>{TESTCOMMAND_ID});
  // A single undo step has to take back everything the command did, leaving the document without
  // objects.
  ASSERT_TRUE(host::Undo(doc));
  EXPECT_TRUE(host::CollectObjects(doc).empty());
  // The host holds a plain pointer here, so it is cleared before TearDown deletes the document.
  Host::Get().activeDocument = nullptr;
}

// One file the loader must turn away. The path is both what is loaded and what the error has to
// name.
struct Refusal {
  // Becomes the suffix of the generated test name, so it must be unique and hold only letters,
  // digits and underscores.
  const char* name;
  const char* path;
  // Only a fragment: it is searched for in the error, so the rest of the wording may change
  // freely.
  const char* message;
};

class RefusedModule : public LoaderTest, public testing::WithParamInterface<Refusal> {};

// Runs once for each Refusal. Besides the error text it checks that the module list and both
// registries stay empty, so a refusal leaves nothing to unload.
TEST_P(RefusedModule, IsNamedAndLeavesNothingBehind) {
  std::string error;
  EXPECT_FALSE(loader_.Load(GetParam().path, &error));
  EXPECT_NE(error.find(GetParam().path), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
  EXPECT_TRUE(loader_.Modules().empty());
  EXPECT_TRUE(Host::Get().tagPlugins.empty());
  EXPECT_TRUE(Host::Get().commandPlugins.empty());
  // A module has to be refused before its start entry runs; this console line would show that its
  // code had been called.
  EXPECT_FALSE(Console("OldTable started"));
}

// TextFile and Missing expect the same message, and the path in the error tells them apart. The
// path in the last row is joined by literal concatenation, so VC_BINARY_DIR has to be a string
// literal.
INSTANTIATE_TEST_SUITE_P(Files, RefusedModule,
                         testing::Values(Refusal{"NoEntry", VC_NOENTRY_MODULE, "exports no c4d_main"},
                                         Refusal{"TextFile", VC_TEXT_MODULE, "cannot be loaded"},
                                         Refusal{"OtherTableVersion", VC_OLDTABLE_MODULE, "another table version"},
                                         Refusal{"Missing", VC_BINARY_DIR "/no/such/module.so", "cannot be loaded"}),
                         [](const testing::TestParamInfo<Refusal>& p) { return std::string(p.param.name); });

TEST_F(LoaderTest, ModuleWhoseResourcesFailIsRefused) {
  // The module is the one that loads in the other tests, so this fault is the only reason for the
  // refusal. It must be set before Load.
  Host::Get().faults.resourceInitFails = true;
  std::string error;
  EXPECT_FALSE(loader_.Load(VC_TESTMODULE, &error));
  EXPECT_NE(error.find(VC_TESTMODULE), std::string::npos) << error;
  EXPECT_NE(error.find("resources"), std::string::npos) << error;
  EXPECT_FALSE(Console("TestModule started on host 20026"));  // never started
  EXPECT_TRUE(Host::Get().tagPlugins.empty());
}

// A start that reports failure is no refusal: Load still returns true and the module stays listed
// with started false. The tag it did register is kept, and one warning tells of the failure.
TEST_F(LoaderTest, FailedStartKeepsTheModuleAndWhatItRegistered) {
  Host::Get().faults.commandRegistrationFails = true;
  ASSERT_TRUE(loader_.Load(VC_TESTMODULE));
  ASSERT_EQ(loader_.Modules().size(), 1u);
  EXPECT_FALSE(loader_.Modules()[0].started);
  EXPECT_EQ(Host::Get().tagPlugins.count(TESTTAG_ID), 1u);
  ASSERT_EQ(Host::Get().records.warnings.size(), 1u);
  EXPECT_NE(Host::Get().records.warnings[0].find("start reported failure"), std::string::npos);
}

TEST_F(LoaderTest, LiveTagsKeepTheirModuleOpen) {
  ASSERT_TRUE(loader_.Load(VC_TESTMODULE));
  // Put into no document, so the document cleanup in TearDown would not reach it; the test has to
  // free it itself.
  BaseTag* tag = BaseTag::Alloc(TESTTAG_ID);
  ASSERT_NE(tag, nullptr);
  // With a tag still alive the loader must warn and keep the library open, or the Free below would
  // call into unmapped code.
  loader_.UnloadAll();
  ASSERT_EQ(Host::Get().records.warnings.size(), 1u);
  EXPECT_NE(Host::Get().records.warnings[0].find("still alive"), std::string::npos);
  BaseTag::Free(tag);  // its code is still there to end it
}

TEST_F(LoaderTest, FolderLoadWalksSubfoldersAndReportsEachRefusal) {
  const fs::path moduleDir = fs::path(VC_TESTMODULE).parent_path();
  // Also creates "plugins" itself, which the copy below needs: fs::copy makes the target folder
  // but not its parents.
  fs::create_directories(Str("plugins/b/deeper"));
  // Copies the whole folder because the module needs its res folder beside it, not just the
  // library.
  fs::copy(moduleDir, Str("plugins/a"), fs::copy_options::recursive);
  fs::copy_file(VC_TEXT_MODULE, Str("plugins/b/deeper/notalib.so"));
  WriteText(Str("plugins/b/readme.txt"), "not a module");
  std::vector<std::string> errors;
  // Returns the number of modules loaded, here the one in plugins/a. The text file named .so is
  // reported as a refusal, while readme.txt is passed over without an error.
  EXPECT_EQ(loader_.LoadFolder(Path("plugins"), &errors), 1);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(Str("plugins/b/deeper/notalib.so")), std::string::npos) << errors[0];
  ASSERT_EQ(loader_.Modules().size(), 1u);
  EXPECT_EQ(loader_.Modules()[0].folder, Path("plugins/a"));
  EXPECT_EQ(Host::Get().tagPlugins.at(TESTTAG_ID).moduleFolder, Path("plugins/a"));
  // A folder that does not exist gives 0 and adds no error, so the list still holds the one entry
  // from before.
  EXPECT_EQ(loader_.LoadFolder(Path("nothing here"), &errors), 0);
  EXPECT_EQ(errors.size(), 1u);
}

// What the dynamic section of a module names as needed.
std::set<std::string> NeededLibraries(const std::string& file) {
  // Stays empty when the pipe cannot be opened or readelf prints no matching line; the caller has
  // to treat that as a failure.
  std::set<std::string> needed;
  const std::string command = "readelf -d '" + file + "' 2>/dev/null";
  // pclose is the deleter, so the pipe is closed on every return; unique_ptr does not call it for
  // a null pointer.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return needed;
  char line[512];
  while (fgets(line, sizeof line, pipe.get()) != nullptr) {
    const std::string s = line;
    const size_t open = s.find("Shared library: [");
    // Both marks are required, so other lines of the dynamic section are skipped.
    if (s.find("(NEEDED)") == std::string::npos || open == std::string::npos) continue;
    // The searched text is 17 characters long, so start is just after the bracket: "Shared
    // library: [libc.so.6]" yields "libc.so.6".
    const size_t start = open + 17;
    needed.insert(s.substr(start, s.find(']', start) - start));
  }
  return needed;
}

// A plain TEST without the fixture, as the module file is only inspected and never loaded.
TEST(ModuleFile, NeedsOnlyTheRuntime) {
  const std::set<std::string> needed = NeededLibraries(VC_TESTMODULE);
  // Without this check an empty set would let the loop below pass without testing anything.
  ASSERT_FALSE(needed.empty()) << "readelf found no dynamic section in " << VC_TESTMODULE;
  std::vector<std::string> allowed = {"libc.so", "libm.so", "libstdc++.so", "libgcc_s.so", "ld-linux"};
  if (VC_SANITIZED) allowed.insert(allowed.end(), {"libasan.so", "libubsan.so"});
  for (const std::string& lib : needed) {
    bool ok = false;
    // rfind with position 0 is a prefix test, so "libc.so" admits "libc.so.6" whatever the version
    // suffix.
    for (const std::string& a : allowed) ok = ok || lib.rfind(a, 0) == 0;
    EXPECT_TRUE(ok) << VC_TESTMODULE << " needs " << lib;
  }
}

}  // namespace
