// The built module file: loaded through the host's loader, and linked only to the runtime.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/loader.h"
#include "host/scene.h"
#include "module_fixture.h"

namespace {

// Both IDs are written out here, since this file does not include the tag's own headers; they must
// match what the module registers.
constexpr Int32 kTagId = 1039736;
constexpr Int32 kCommandId = 1039960;

// Returns all that the command prints, or an empty string when it cannot be started. The exit
// status is not reported, so callers add 2>&1 and find an error message in the returned text.
std::string Capture(const std::string& command) {
  std::string out;
  // With pclose as the deleter, the pipe is closed and the child waited for on every way out.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe.get())) > 0) out.append(buf, n);
  return out;
}

// A scratch preferences folder per test (ModuleHostTest): a new tag makes its preset folders
// beside the preferences, and ctest runs the tests of this file side by side.
class ModuleFile : public ModuleHostTest {
 protected:
  void TearDown() override {
    // The tags' code lives in the module: they go before it is closed.
    host::DeleteAllDocuments();
    loader_.UnloadAll();
    ModuleHostTest::TearDown();
  }
  // Modules are unloaded in TearDown, before this member is destroyed.
  host::ModuleLoader loader_;
};

TEST_F(ModuleFile, StartsInTheHostAndItsCameraLoaderBuildsTheRig) {
  host::Host& h = host::Host::Get();
  std::string error;
  ASSERT_TRUE(loader_.Load(Filename(VC_MODULE_FILE), &error)) << error;
  ASSERT_EQ(loader_.Modules().size(), 1u);
  EXPECT_TRUE(loader_.Modules()[0].started);

  // The log must hold exactly these two lines, so any further message at the start fails the test.
  ASSERT_EQ(h.records.console.size(), 2u);
  EXPECT_EQ(h.records.console[0], String("VORBIN CAM"));
  EXPECT_EQ(h.records.console[1], String("VorbinCam V(1.015), 20026 Prime, LINUX"));
  ASSERT_EQ(h.tagPlugins.count(kTagId), 1u);
  ASSERT_EQ(h.commandPlugins.count(kCommandId), 1u);
  EXPECT_EQ(h.tagPlugins.at(kTagId).moduleFolder, loader_.Modules()[0].folder);
  EXPECT_NE(h.tagPlugins.at(kTagId).icon, nullptr) << "res/Vorbin_Cam_Icon.png beside the module";

  BaseDocument* doc = host::NewDocument();
  h.activeDocument = doc;
  BaseObject* cam = BaseObject::Alloc(Ocamera);
  ASSERT_NE(cam, nullptr);
  cam->SetParameter(DescID(CAMERA_FOCAL_LENGTH), GeData(50.0));
  doc->InsertObject(cam);
  // The command works on the active object, so the camera has to be selected before RunCommand.
  doc->SetActiveObject(cam);
  host::RunCommand(kCommandId, 0);

  // The new rig is expected as the first object of the document, ahead of the camera it was built
  // from.
  BaseObject* rig = doc->GetFirstObject();
  ASSERT_NE(rig, nullptr);
  EXPECT_EQ(rig->GetName(), String("VorbinCam"));
  ASSERT_NE(rig->GetFirstTag(), nullptr);
  EXPECT_EQ(rig->GetFirstTag()->GetType(), kTagId);
  // The link must lead to the very camera that was selected, not to a copy of it.
  EXPECT_EQ(rig->GetFirstTag()->GetDataInstance()->GetLink(6001, doc), cam);
  EXPECT_EQ(cam->GetName(), String("VC Input Cam"));
  GeData focal;
  ASSERT_TRUE(rig->GetParameter(DescID(CAMERA_FOCAL_LENGTH), focal));
  EXPECT_EQ(focal.GetFloat(), 50.0);
  // The tag's description loads from the module's own resource.
  host::DescQuery q = host::QueryDescription(rig->GetFirstTag());
  EXPECT_TRUE(q.ok);
  EXPECT_NE(q.Find(DescID(kTagId)), nullptr);
}

TEST_F(ModuleFile, OutsideTheVersionWindowItLoadsButOffersNothing) {
  host::Host& h = host::Host::Get();
  // The version is set before loading, because the module reads it when it starts. The start
  // itself still succeeds; it is the registration of tag and command that must not happen.
  h.env.version = 21001;
  std::string error;
  ASSERT_TRUE(loader_.Load(Filename(VC_MODULE_FILE), &error)) << error;
  EXPECT_TRUE(loader_.Modules()[0].started);
  ASSERT_EQ(h.records.console.size(), 2u);
  EXPECT_EQ(h.records.console[1], String("BREAKING FOR SOME REASON"));
  EXPECT_TRUE(h.tagPlugins.empty());
  EXPECT_TRUE(h.commandPlugins.empty());
}

// A plain TEST without the fixture: the file is only examined from outside with readelf and is not
// loaded.
TEST(ModuleFileLinkage, NeedsOnlyTheRuntimeAndExportsOnlyTheEntry) {
  const std::string file = VC_MODULE_FILE;
  const std::string dynamic = Capture("readelf -d '" + file + "' 2>&1");
  // Stops early when the text lists no dependency at all, for example when readelf is not
  // installed, and prints what came back.
  ASSERT_NE(dynamic.find("NEEDED"), std::string::npos) << dynamic;

  std::set<std::string> allowed = {"libc", "libm", "libstdc++", "libgcc_s", "ld-linux-x86-64"};
  // Sanitized builds bring two more runtime libraries, which are allowed only there.
  if (VC_SANITIZED) allowed.insert({"libasan", "libubsan"});
  std::vector<std::string> libs;
  std::istringstream entries(dynamic);
  for (std::string line; std::getline(entries, line);) {
    // " 0x...1 (NEEDED)             Shared library: [libc.so.6]"
    if (line.find("(NEEDED)") == std::string::npos) continue;
    const size_t open = line.find('['), close = line.find(']');
    ASSERT_TRUE(open != std::string::npos && close > open) << line;
    const std::string lib = line.substr(open + 1, close - open - 1);
    libs.push_back(lib);
    // The name is cut at ".so", so the version behind it does not matter: "libstdc++.so.6" is
    // looked up as "libstdc++".
    EXPECT_EQ(allowed.count(lib.substr(0, lib.find(".so"))), 1u) << "unexpected dependency " << lib;
  }
  EXPECT_FALSE(libs.empty());

  // Defined global symbols of the dynamic table: the entry and nothing of the sdk or module.
  const std::string syms = Capture("readelf --dyn-syms -W '" + file + "' 2>&1");
  std::istringstream lines(syms);
  std::vector<std::string> exported;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream f(line);
    std::string num, value, size, type, bind, vis, ndx, name;
    // A symbol row has eight fields. Blank lines, the table's title and entries without a name
    // have fewer and are skipped here.
    if (!(f >> num >> value >> size >> type >> bind >> vis >> ndx >> name)) continue;
    // Drops imported symbols, the column heading, whose seventh field is "Ndx", and local symbols.
    if (ndx == "UND" || ndx == "Ndx" || bind == "LOCAL") continue;
    // Removes a version suffix behind '@'. Without one, find returns npos and the whole name is
    // kept.
    exported.push_back(name.substr(0, name.find('@')));
  }
  // Comparing the whole list fails on an extra symbol as well as on a missing or repeated entry.
  EXPECT_EQ(exported, std::vector<std::string>{"c4d_main"});
}

}  // namespace
