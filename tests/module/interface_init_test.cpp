// The tag's initialisation: user preset folders against a scratch preferences folder, the
// evaluation priority, the first-run mark and what a tag without a container skips.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "host/system.h"
#include "interface_fixture.h"
#include "tag/PresetIds.h"

namespace fs = std::filesystem;

namespace {

using Init = InterfaceTest;

// Expected paths take the same Filename conversion as the recorded one, so a comparison of the two
// strings does not fail over how a path is spelled.
Filename F(const fs::path& p) { return Filename(p.string().c_str()); }

std::string RecordedUserFolder() {
  const BaseContainer* w = GetWorldPluginData(TAG_PLUGIN_ID);
  return w != nullptr ? w->GetFilename(USER_PRESET_FOLDER).GetString().GetUtf8() : std::string("<none>");
}

// Plays the part of an earlier session's choice. It has to run before AddTag, because the tag's
// Init looks at the record while the tag is being made.
void Record(const fs::path& folder) {
  BaseContainer bc;
  bc.SetFilename(USER_PRESET_FOLDER, F(folder));
  SetWorldPluginData(TAG_PLUGIN_ID, bc, true);
}

// Each case sets up a state on disk and in the world data, adds a tag so that Init runs, then
// checks which folder is recorded and what exists. The cases share one scratch folder, so the loop
// wipes it first.
TEST_F(Init, UserPresetFolders) {
  // R is the folder holding the preferences folder: the scratch folder of the test.
  const fs::path r = scratch_;
  const fs::path home = r / "plugins" / "VorbinCam";
  const fs::path chosen = r / "Chosen";
  struct Case {
    const char* what;
    // Runs after the loop's cleanup and before the tag is made, so it starts with no plugins
    // folder, no Chosen folder and no world data.
    std::function<void()> before;
    fs::path recorded;            // USER_PRESET_FOLDER afterwards
    std::vector<fs::path> exist;  // folders and files that must be there afterwards
  };
  const std::vector<Case> cases = {
      {"first use", [] {}, home / "User", {home / "User", home / "Exports"}},
      {"a chosen folder that exists stays",
       [&] {
         // With home / "User" present the recorded choice is kept. The next case leaves this
         // folder out, and the same record gives way to the default.
         fs::create_directories(home / "User");
         fs::create_directories(chosen);
         Record(chosen);
       },
       chosen,
       {chosen}},
      {"the VorbinCam folder deleted: default again, also over a chosen folder",
       [&] {
         // The plugins folder was wiped by the loop and is not made again here. The chosen folder
         // still exists, yet the record moves to home / "User"; the chosen folder itself must
         // survive.
         fs::create_directories(chosen);
         Record(chosen);
       },
       home / "User",
       {home / "User", home / "Exports", chosen}},
      {"a recorded folder that is gone",
       [&] {
         fs::create_directories(home / "User");
         fs::create_directories(home / "Exports");
         // "Gone" is not created by any case, so the record names a folder that does not exist
         // although both default folders do.
         Record(r / "Gone");
       },
       home / "User",
       {home / "User", home / "Exports"}},
      {"only Exports missing, the record gone: Exports made, User and its presets kept",
       [&] {
         fs::create_directories(home / "User");
         // The temporary stream closes at the end of the statement, so the preset is on disk
         // before Init runs. It would disappear if Init emptied or remade User while adding
         // Exports.
         std::ofstream(home / "User" / "00_Mine") << "x";
         Record(r / "Gone");
       },
       home / "User",
       {home / "User" / "00_Mine", home / "Exports"}},
      {"no world data while the default folders remain",
       [&] {
         // There is no Record call, so Init finds no world data and has to write the default
         // itself, even though it has no folder to make.
         fs::create_directories(home / "User");
         fs::create_directories(home / "Exports");
       },
       home / "User",
       {home / "User", home / "Exports"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Folders left by the previous case would satisfy the existence checks without Init doing
    // anything. Chosen lies outside plugins and needs a removal of its own.
    fs::remove_all(r / "plugins");
    fs::remove_all(chosen);
    host::ClearWorldData();
    c.before();
    BaseTag* tag = AddTag();
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(RecordedUserFolder(), F(c.recorded).GetString().GetUtf8());
    for (const fs::path& p : c.exist) EXPECT_TRUE(fs::exists(p)) << p;
    host::DeleteTag(tag);
  }
}

TEST_F(Init, FoldersThatCannotBeMadeAreNotThereAndInitStillSucceeds) {
  // A file where the plug-ins folder should be: nothing below it can be created (root or not).
  std::ofstream(scratch_ / "plugins") << "in the way";
  BaseTag* tag = AddTag();
  ASSERT_NE(tag, nullptr);
  EXPECT_TRUE(tag->GetDataInstance()->GetBool(FIRST_RUN));
  // The default path is recorded even though the folder could not be created.
  EXPECT_EQ(RecordedUserFolder(), F(scratch_ / "plugins" / "VorbinCam" / "User").GetString().GetUtf8());
  EXPECT_TRUE(fs::is_regular_file(scratch_ / "plugins"));
}

TEST_F(Init, MarksTheFirstRunAndRecordsThePresetRoot) {
  BaseTag* tag = AddTag();
  const BaseContainer* data = tag->GetDataInstance();
  EXPECT_TRUE(data->GetBool(FIRST_RUN));
  // The preset root goes into the tag's own container, while the user folder is kept in the world
  // data.
  EXPECT_EQ(data->GetFilename(PRESET_ROOT), GeGetPluginPath() + "res" + "Presets");
  // The user parameters hold the description's defaults the host gave them, nothing of Init's.
  EXPECT_EQ(data->GetFloat(SEED), 12345.0);
  // The value alone does not show how the number is stored, so the entry's type is checked too.
  EXPECT_EQ(data->GetDataPointer(SEED)->GetType(), DA_REAL);
}

TEST_F(Init, WithoutAContainerOnlyTheFoldersAndThePriorityAreSet) {
  // Set before AddTag because Init runs inside it, and reset straight after because the checks
  // below call GetDataInstance themselves.
  host::Host::Get().faults.FailDataInstance(0);
  BaseTag* tag = AddTag();
  host::Host::Get().faults.Reset();
  ASSERT_NE(tag, nullptr);
  // Contains rather than GetBool: a missing entry and a stored false would both read as false.
  EXPECT_FALSE(tag->GetDataInstance()->Contains(FIRST_RUN));
  EXPECT_FALSE(tag->GetDataInstance()->Contains(PRESET_ROOT));
  EXPECT_TRUE(Vc(tag)->categoryFolders.IsEmpty());
  EXPECT_TRUE(fs::exists(scratch_ / "plugins" / "VorbinCam" / "User"));
  GeData p;
  ASSERT_TRUE(tag->GetParameter(DescID(EXPRESSION_PRIORITY), p));
  EXPECT_EQ(static_cast<const PriorityData*>(p.GetCustomDataType(CUSTOMDATATYPE_PRIORITY))->GetPriority(), 111);
}

// Gives -1 when the parameter cannot be read or holds no priority data, which differs from both
// values the tests expect, 111 and 0.
Int32 PriorityOf(BaseTag* tag) {
  GeData p;
  if (!tag->GetParameter(DescID(EXPRESSION_PRIORITY), p)) return -1;
  const auto* d = static_cast<const PriorityData*>(p.GetCustomDataType(CUSTOMDATATYPE_PRIORITY));
  return d != nullptr ? d->GetPriority() : -1;
}

TEST_F(Init, PriorityIsSetUnlessItCannotBeReadOrWritten) {
  EXPECT_EQ(PriorityOf(AddTag()), 111);
  host::Host::Get().faults.FailParameterRead(0, EXPRESSION_PRIORITY);
  BaseTag* unread = AddTag();
  // The fault has to go before PriorityOf, which reads the same parameter.
  host::Host::Get().faults.Reset();
  EXPECT_EQ(PriorityOf(unread), 0);
  // The first-run mark shows that Init carried on after the priority step failed.
  EXPECT_TRUE(unread->GetDataInstance()->GetBool(FIRST_RUN));
  host::Host::Get().faults.FailParameterWrite(0, EXPRESSION_PRIORITY);
  BaseTag* unwritten = AddTag();
  host::Host::Get().faults.Reset();
  EXPECT_EQ(PriorityOf(unwritten), 0);
  EXPECT_TRUE(unwritten->GetDataInstance()->GetBool(FIRST_RUN));
}

// Records the order in which expression tags run.
std::vector<std::string>& RunOrder() {
  // One list shared by both logging tag classes below. It outlives a single evaluation, so the
  // test clears it before the frame it measures.
  static std::vector<std::string> order;
  return order;
}

class OrderTag : public TagData {
 public:
  EXECUTIONRESULT Execute(BaseTag* tag, BaseDocument*, BaseObject*, BaseThread*, Int32, EXECUTIONFLAGS) override {
    RunOrder().push_back(tag->GetName().GetUtf8());
    return EXECUTIONRESULT::OK;
  }
  static NodeData* Alloc() { return NewObjClear<OrderTag>(); }
};

// Logs a fixed name and then runs the real Execute, so the tag under test behaves as usual while
// its place in the order is recorded.
class OrderedVorbinCam : public VorbinCamClass {
 public:
  EXECUTIONRESULT Execute(BaseTag* tag, BaseDocument* doc, BaseObject* op, BaseThread* bt, Int32 priority,
                          EXECUTIONFLAGS flags) override {
    RunOrder().push_back("VorbinCam");
    return VorbinCamClass::Execute(tag, doc, op, bt, priority, flags);
  }
  static NodeData* Alloc() { return NewObjClear<OrderedVorbinCam>(); }
};

TEST_F(Init, Priority111RunsBetweenTagsAt0And200) {
  constexpr Int32 kOrderTagId = 1000001;
  ASSERT_TRUE(RegisterTagPlugin(kOrderTagId, "Order", TAG_EXPRESSION, &OrderTag::Alloc, "", nullptr, 0));
  // Swaps the allocator of the plug-in that SetUp registered, so the tag made by AddTag below is
  // the logging subclass. Its priority still comes from Init.
  host::Host::Get().tagPlugins[TAG_PLUGIN_ID].allocator = &OrderedVorbinCam::Alloc;
  auto addOrder = [&](const char* name, Int32 priority) {
    BaseTag* t = host::NewTag(kOrderTagId);
    ASSERT_NE(t, nullptr);
    t->SetName(name);
    PriorityData p;
    p.SetPriorityValue(PRIORITYVALUE_PRIORITY, GeData(priority));
    ASSERT_TRUE(t->SetParameter(DescID(EXPRESSION_PRIORITY), GeData(CUSTOMDATATYPE_PRIORITY, p)));
    camera->InsertTag(t);
  };
  // Tags are added in the order 200, 111, 0, while the expected run order is 0, 111, 200.
  addOrder("late", 200);
  AddTag();
  addOrder("early", 0);
  RunOrder().clear();
  ASSERT_TRUE(host::EvaluateFrame(doc, 0));
  EXPECT_EQ(RunOrder(), (std::vector<std::string>{"early", "VorbinCam", "late"}));
}

}  // namespace
