// The Preset menu always lists the presets of the category it is shown with, also when the
// list in the tag was built for another one (an undo gives back an older category, say).
#include "interface_fixture.h"
#include "tag/PresetFiles.h"

namespace {

namespace fs = std::filesystem;

using PresetMenuTest = InterfaceTest;

String FirstPresetOfMenu(VorbinCamClass* vc, BaseTag* tag) {
  Description* d = host::NewDescription();
  DESCFLAGS_DESC flags = DESCFLAGS_DESC::NONE;
  EXPECT_TRUE(vc->GetDDescription(tag, d, flags));
  String first;
  for (const host::DescEntry& e : host::ReadDescription(d))
    if (e.id == DescID(PRESET) && e.attributes.has_value()) first = e.attributes->GetContainer(DESC_CYCLE).GetString(0);
  host::DeleteDescription(d);
  return first;
}

TEST_F(PresetMenuTest, MenuFollowsTheCategoryItIsShownWith) {
  const fs::path module = scratch_ / "module";
  for (const auto& [folder, name] : {std::pair{"00_A", "a"}, std::pair{"01_B", "b"}}) {
    BaseContainer bc;
    bc.SetString(PRESET_NAME, String(name));
    fs::create_directories(module / "res" / "Presets" / folder);
    ASSERT_TRUE(WritePresetFile(
        Filename(String((module / "res" / "Presets" / folder / (std::string("00_") + name)).string())), bc));
  }
  hostsdk::SetPluginPath(Filename(String(module.string())));
  BaseContainer stored;
  for (Int32 id : {CATEGORY, LAST_CATEGORY}) stored.SetInt32(id, 0);
  for (Int32 id : {PRESET, LAST_PRESET}) stored.SetInt32(id, PRESET_CUSTOM);
  BaseTag* tag = host::LoadTag(TAG_PLUGIN_ID, stored);
  ASSERT_NE(tag, nullptr);
  camera->InsertTag(tag);
  VorbinCamClass* vc = tag->GetNodeData<VorbinCamClass>();
  vc->AlphabetizeFolders(Filename(), tag->GetDataInstance());
  EXPECT_EQ(FirstPresetOfMenu(vc, tag), String("a"));

  // Both menu values come back from before, the list in the tag is still category A's.
  BaseContainer* data = tag->GetDataInstance();
  data->SetInt32(CATEGORY, 1);
  data->SetInt32(LAST_CATEGORY, 1);
  EXPECT_EQ(FirstPresetOfMenu(vc, tag), String("b"));
}

}  // namespace
