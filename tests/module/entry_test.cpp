// Module start: version window, banner, registration order and module messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CameraLoader.h"
#include "module_fixture.h"
#include "tag/VorbinCam.h"

namespace {

using Entry = ModuleHostTest;

// Copies the host's console into standard strings, so a test can compare the whole output at once
// and an extra, lost or reordered line fails it.
std::vector<std::string> Console() {
  std::vector<std::string> lines;
  for (const String& s : host::Host::Get().records.console) lines.push_back(s.GetUtf8());
  return lines;
}

// Looks in the host's own table and not at PluginStart's result, since a start can succeed without
// registering or fail after registering.
Bool TagRegistered() { return host::Host::Get().tagPlugins.count(TAG_PLUGIN_ID) == 1; }
Bool CommandRegistered() { return host::Host::Get().commandPlugins.count(COMMAND_PLUGIN_ID) == 1; }

struct WindowCase {
  Int32 version;
  Bool inside;
};

// Adds the parameter through WithParamInterface because ModuleHostTest already supplies the test
// base; TestWithParam would bring in a second one.
class VersionWindow : public ModuleHostTest, public ::testing::WithParamInterface<WindowCase> {};

// A version outside the window is not a failed start: PluginStart still returns true, but prints
// the refusal line in place of the banner and registers neither plugin.
TEST_P(VersionWindow, RegistersOnlyInsideTheWindowAndAlwaysStarts) {
  const WindowCase c = GetParam();
  host::Host::Get().env.version = c.version;

  EXPECT_TRUE(PluginStart());

  if (c.inside) {
    EXPECT_EQ(Console(), (std::vector<std::string>{
                             "VORBIN CAM", "VorbinCam V(1.015), " + std::to_string(c.version) + " Prime, LINUX"}));
  } else {
    EXPECT_EQ(Console(), (std::vector<std::string>{"VORBIN CAM", "BREAKING FOR SOME REASON"}));
  }
  EXPECT_EQ(TagRegistered(), c.inside);
  EXPECT_EQ(CommandRegistered(), c.inside);
}

// Both bounds are inclusive, so each is paired with its nearest neighbour outside: 19999 against
// 20000, and 21001 against 21000.
INSTANTIATE_TEST_SUITE_P(Edges, VersionWindow,
                         ::testing::Values(WindowCase{19999, false}, WindowCase{20000, true}, WindowCase{21000, true},
                                           WindowCase{21001, false}));

// Unknown numbers drop only the name and keep the punctuation: edition 13 leaves a space before
// the comma, and system 4 leaves the banner ending in a comma and a space. Edition 11 differs, as
// it has the literal name Unknown.
TEST_F(Entry, BannerNamesEditionAndSystemAndLeavesUnknownValuesEmpty) {
  struct Case {
    Int32 edition;
    Int32 os;
    const char* banner;
  } cases[] = {
      {0, 3, "VorbinCam V(1.015), 20026 Prime, LINUX"},
      {1, 1, "VorbinCam V(1.015), 20026 Bodypaint, Windows"},
      {2, 2, "VorbinCam V(1.015), 20026 Studio, OS X"},
      {9, 3, "VorbinCam V(1.015), 20026 Net Server 3, LINUX"},
      {10, 3, "VorbinCam V(1.015), 20026 Net Server Unlimited, LINUX"},
      {12, 3, "VorbinCam V(1.015), 20026 License Server, LINUX"},
      {13, 3, "VorbinCam V(1.015), 20026 , LINUX"},
      {-1, 3, "VorbinCam V(1.015), 20026 , LINUX"},
      {11, 4, "VorbinCam V(1.015), 20026 Unknown, "},
      {0, 0, "VorbinCam V(1.015), 20026 Prime, "},
  };
  for (const Case& c : cases) {
    // Clears the console lines and registrations of the previous case. It must precede the env
    // settings, and the version is left at the host's 20026 that every banner expects.
    host::Host::Get().Reset();
    host::Host::Get().env.edition = c.edition;
    host::Host::Get().env.os = c.os;
    ASSERT_TRUE(PluginStart());
    // Fatal, since the next check indexes the second line.
    ASSERT_EQ(Console().size(), 2u);
    EXPECT_EQ(Console()[1], c.banner) << "edition " << c.edition << ", os " << c.os;
  }
}

TEST_F(Entry, RegistersTheTagAndTheCommandAsTheHostExpects) {
  ASSERT_TRUE(PluginStart());

  const host::TagPlugin& tag = host::Host::Get().tagPlugins.at(TAG_PLUGIN_ID);
  EXPECT_EQ(tag.name, String("VorbinCam"));
  EXPECT_EQ(tag.info, TAG_VISIBLE | TAG_EXPRESSION);
  EXPECT_EQ(tag.allocator, &VorbinCamClass::Alloc);
  EXPECT_EQ(tag.description, String("VorbinCam"));
  EXPECT_EQ(tag.disklevel, 0);
  // Stops before the width check would dereference a missing icon.
  ASSERT_NE(tag.icon, nullptr) << "Vorbin_Cam_Icon.png did not load";
  EXPECT_EQ(tag.icon->GetBw(), 32);

  const host::CommandPlugin& cmd = host::Host::Get().commandPlugins.at(COMMAND_PLUGIN_ID);
  EXPECT_EQ(cmd.name, String("VorbinCam"));
  EXPECT_EQ(cmd.info, 0);
  EXPECT_EQ(cmd.help, String());
  EXPECT_NE(cmd.data, nullptr);
  EXPECT_NE(cmd.icon, nullptr);
}

// The tag is registered first, and its failure ends the start before the command is tried.
TEST_F(Entry, FailedTagRegistrationKeepsTheCommandOut) {
  host::Host::Get().faults.tagRegistrationFails = true;
  EXPECT_FALSE(PluginStart());
  EXPECT_FALSE(TagRegistered());
  EXPECT_FALSE(CommandRegistered());
}

// Nothing is rolled back: the tag registered before the failing command stays in the host's table
// although the start reports false.
TEST_F(Entry, FailedCommandRegistrationFailsTheStartButKeepsTheTag) {
  host::Host::Get().faults.commandRegistrationFails = true;
  EXPECT_FALSE(PluginStart());
  EXPECT_TRUE(TagRegistered());
  EXPECT_FALSE(CommandRegistered());
}

TEST_F(Entry, CommandObjectOutOfMemoryFailsTheStart) {
  // The command object is the only thing the start takes from the host's allocator.
  host::Host::Get().faults.Arm(hostsdk::FaultKind::MEMORY);
  // The allocation fails after the tag went in, so the outcome matches a refused command
  // registration.
  EXPECT_FALSE(PluginStart());
  EXPECT_TRUE(TagRegistered());
  EXPECT_FALSE(CommandRegistered());
}

// Only the two init messages are answered with true; other ids, negative ones included, get false.
TEST_F(Entry, ModuleMessagesAnswerOnlyZeroAndResources) {
  struct Case {
    Int32 id;
    Bool answer;
  } cases[] = {{C4DPL_INIT_SYS, true}, {C4DPL_INIT_RESOURCES, true}, {2, false}, {-1, false}, {1001078, false}};
  for (const Case& c : cases) EXPECT_EQ(PluginMessage(c.id, nullptr), c.answer) << "message " << c.id;

  // The fault touches only the resource message, whose answer is the result of loading. The system
  // message must stay true, showing that it does not depend on resources.
  host::Host::Get().faults.resourceInitFails = true;
  EXPECT_FALSE(PluginMessage(C4DPL_INIT_RESOURCES, nullptr));
  EXPECT_TRUE(PluginMessage(C4DPL_INIT_SYS, nullptr));
}

TEST_F(Entry, ResourcesOfAModuleWithoutResFolderFailToInitialise) {
  // No fault is switched on here: the failure has to come from the plugin path alone, which now
  // names a folder without resources.
  hostsdk::SetPluginPath(Filename((scratch_ / "empty-module").string().c_str()));
  EXPECT_FALSE(PluginMessage(C4DPL_INIT_RESOURCES, nullptr));
}

}  // namespace
