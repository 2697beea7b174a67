// The tag object: allocation through the host, empty caches, destruction, copies.
#include <gtest/gtest.h>

#include "module_fixture.h"
#include "tag/VorbinCam.h"

namespace {

using Lifecycle = ModuleHostTest;

void ExpectEmptyCaches(const VorbinCamClass& t) {
  EXPECT_TRUE(t.joltTriggers.IsEmpty());
  EXPECT_TRUE(t.luckyPool.IsEmpty());
  EXPECT_TRUE(t.categoryFolders.IsEmpty());
  EXPECT_TRUE(t.categoryNames.IsEmpty());
  EXPECT_TRUE(t.presetNames.IsEmpty());
  EXPECT_TRUE(t.categoryPresets.IsEmpty());
  EXPECT_TRUE(t.sortedCategoryFolders.IsEmpty());
}

void FillCaches(VorbinCamClass& t) {
  BuildTriggerList("3,40", t.joltTriggers);
  ASSERT_FALSE(t.joltTriggers.IsEmpty());
  BaseContainer preset;
  preset.SetString(1002, "Handheld");
  ASSERT_TRUE(t.luckyPool.Append(preset));
  ASSERT_TRUE(t.categoryFolders.Append("01_Handheld"));
  ASSERT_TRUE(t.categoryNames.Append("Handheld"));
  ASSERT_TRUE(t.presetNames.Append("Calm"));
  PresetPath p;
  p.fileName = "00_Calm";
  p.presetData = preset;
  ASSERT_TRUE(t.categoryPresets.Append(p));
  ASSERT_TRUE(t.sortedCategoryFolders.Append("01_Handheld"));
}

TEST_F(Lifecycle, AllocGivesAnObjectWithEmptyCachesThatTheHostEnds) {
  NodeData* node = VorbinCamClass::Alloc();
  ASSERT_NE(node, nullptr);
  auto* tag = static_cast<VorbinCamClass*>(node);
  ExpectEmptyCaches(*tag);
  // Filled caches are released with the object (the sanitizer build reports any leak).
  FillCaches(*tag);
  BaseData::Destructor(node);

  // An object that never held anything ends just as well.
  BaseData::Destructor(VorbinCamClass::Alloc());
}

TEST_F(Lifecycle, DeletingDestructorFreesThroughTheHostAllocator) {
  // Alloc's memory comes from the host; a plain delete must hand it back there, not to the C++ heap.
  BaseData* node = VorbinCamClass::Alloc();
  ASSERT_NE(node, nullptr);
  FillCaches(*static_cast<VorbinCamClass*>(node));
  delete node;

  host::Host::Get().faults.Arm(hostsdk::FaultKind::MEMORY);
  EXPECT_EQ(new VorbinCamClass, nullptr);
}

TEST_F(Lifecycle, OutOfMemoryGivesNoObjectAndNoTag) {
  host::Host::Get().faults.Arm(hostsdk::FaultKind::MEMORY);
  EXPECT_EQ(VorbinCamClass::Alloc(), nullptr);

  ASSERT_TRUE(PluginStart());
  host::Host::Get().faults.Arm(hostsdk::FaultKind::MEMORY);
  EXPECT_EQ(BaseTag::Alloc(TAG_PLUGIN_ID), nullptr);
  EXPECT_EQ(host::LivePluginTagCount(), 0);
}

TEST_F(Lifecycle, CopiedTagStartsWithEmptyCachesAndTheSameContainer) {
  ASSERT_TRUE(PluginStart());
  BaseTag* tag = BaseTag::Alloc(TAG_PLUGIN_ID);
  ASSERT_NE(tag, nullptr);
  auto* data = tag->GetNodeData<VorbinCamClass>();
  ASSERT_NE(data, nullptr);
  ExpectEmptyCaches(*data);
  FillCaches(*data);
  tag->GetDataInstance()->SetString(6181, "3, 10");

  BaseTag* copy = host::CloneTag(tag);
  ASSERT_NE(copy, nullptr);
  ExpectEmptyCaches(*copy->GetNodeData<VorbinCamClass>());
  EXPECT_EQ(copy->GetDataInstance()->GetString(6181), String("3, 10"));

  host::DeleteTag(copy);
  host::DeleteTag(tag);
  EXPECT_EQ(host::LivePluginTagCount(), 0);
}

}  // namespace
