// The tag's description: the 138 entries and their attributes, the single-ID filter, the two
// menus and the preset choice they apply, refusals and failures.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "interface_fixture.h"
#include "tag/PresetIds.h"

namespace {

// Watches what the builder asks of the tag's own operations.
class DescriptionSpy : public VorbinCamClass {
 public:
  Bool Message(GeListNode* node, Int32 type, void* data) override {
    if (type == MSG_DESCRIPTION_INITUNDO) ++initUndo;
    return VorbinCamClass::Message(node, type, data);
  }
  void AlphabetizePresets(Filename folder, BaseContainer* data) override {
    ++listings;
    if (listNames.empty()) return VorbinCamClass::AlphabetizePresets(folder, data);
    presetNames.Reset();
    for (const char* n : listNames) (void)presetNames.Append(String(n));
  }
  void RunPresetCycleCode(BaseContainer* data) override {
    ++cycles;
    presetNames.Reset();  // the menu of this build must show the names from before
    (void)presetNames.Append(String("Changed"));
    if (passCycle) VorbinCamClass::RunPresetCycleCode(data);
  }
  static NodeData* Alloc() { return NewObjClear<DescriptionSpy>(); }

  Int32 initUndo = 0;
  Int32 listings = 0;
  Int32 cycles = 0;
  Bool passCycle = false;
  std::vector<const char*> listNames;
};

class DescriptionTest : public InterfaceTest {
 protected:
  // A spy tag loaded from `stored` (no description build at creation), on the camera.
  DescriptionSpy* LoadSpy(const BaseContainer& stored = BaseContainer()) {
    host::Host::Get().tagPlugins[TAG_PLUGIN_ID].allocator = &DescriptionSpy::Alloc;
    tag = host::LoadTag(TAG_PLUGIN_ID, stored);
    EXPECT_NE(tag, nullptr);
    camera->InsertTag(tag);
    return tag->GetNodeData<DescriptionSpy>();
  }
  // One build into a fresh description; `single` asks for one ID.
  Bool Build(DescriptionSpy* spy, std::vector<host::DescEntry>* out, DESCFLAGS_DESC* flags,
             const DescID* single = nullptr) {
    Description* d = host::NewDescription();
    host::SetSingleDescID(d, single);
    DESCFLAGS_DESC f = DESCFLAGS_DESC::NONE;
    const Bool ok = spy->GetDDescription(tag, d, f);
    if (out != nullptr) *out = host::ReadDescription(d);
    if (flags != nullptr) *flags = f;
    host::DeleteDescription(d);
    return ok;
  }
  // The tag's own entries of a build (the resource adds the root group and the priority).
  static std::vector<host::DescEntry> Own(const std::vector<host::DescEntry>& all) {
    std::vector<host::DescEntry> own;
    for (const host::DescEntry& e : all)
      if (e.id[0].id != TAG_PLUGIN_ID && e.id[0].id != EXPRESSION_PRIORITY) own.push_back(e);
    return own;
  }
  static BaseContainer Cycle(const std::vector<host::DescEntry>& all, Int32 id) {
    for (const host::DescEntry& e : all)
      if (e.id[0].id == id && e.attributes.has_value()) return e.attributes->GetContainer(DESC_CYCLE);
    return BaseContainer();
  }
  static std::vector<std::pair<Int32, std::string>> Items(const BaseContainer& cycle) {
    std::vector<std::pair<Int32, std::string>> items;
    for (Int32 i = 0; i < cycle.GetCount(); ++i) {
      Int32 key = 0;
      const GeData* v = nullptr;
      if (cycle.GetIndex(i, &key, &v)) items.emplace_back(key, v->GetString().GetUtf8());
    }
    return items;
  }

  BaseTag* tag = nullptr;
};

using MenuItems = std::vector<std::pair<Int32, std::string>>;

TEST_F(DescriptionTest, EveryEntryInOrderWithItsParentAndAttributes) {
  DescriptionSpy* spy = LoadSpy();
  std::vector<host::DescEntry> all;
  DESCFLAGS_DESC flags = DESCFLAGS_DESC::NONE;
  ASSERT_TRUE(Build(spy, &all, &flags));
  EXPECT_EQ(flags & DESCFLAGS_DESC::LOADED, DESCFLAGS_DESC::LOADED);
  EXPECT_EQ(spy->initUndo, 1);

  // The resource keeps only the root group and the priority, ahead of the 138.
  ASSERT_EQ(all.size(), 140u);
  EXPECT_EQ(all[0].id[0].id, TAG_PLUGIN_ID);
  EXPECT_EQ(all[1].id[0].id, EXPRESSION_PRIORITY);
  const std::vector<host::DescEntry> own = Own(all);
  const auto table = TagParameters();
  ASSERT_EQ(own.size(), table.size());
  Int32 tabs = 0;
  for (size_t i = 0; i < own.size(); ++i) {
    const ParamEntry& p = table[i];
    const host::DescEntry& e = own[i];
    SCOPED_TRACE(p.name);
    EXPECT_EQ(e.id.GetDepth(), 1);
    EXPECT_EQ(e.id[0].id, p.id);
    EXPECT_EQ(e.id[0].dtype, EntryDataType(p.kind));
    EXPECT_EQ(e.id[0].creator, 0);
    // Tabs hang below the plug-in ID (data type 0), everything else below its group.
    ASSERT_EQ(e.parent.GetDepth(), 1);
    if (p.kind == EntryKind::TAB) {
      ++tabs;
      EXPECT_EQ(e.parent[0].id, TAG_PLUGIN_ID);
      EXPECT_EQ(e.parent[0].dtype, DA_NIL);
    } else {
      const ParamEntry* group = FindParameter(p.parent);
      ASSERT_NE(group, nullptr);
      EXPECT_TRUE(group->kind == EntryKind::TAB || group->kind == EntryKind::GROUP);
      EXPECT_LT(group - table.data(), static_cast<std::ptrdiff_t>(i));  // a group comes before its members
      EXPECT_EQ(e.parent[0].id, p.parent);
      EXPECT_EQ(e.parent[0].dtype, DTYPE_GROUP);
    }
    ASSERT_TRUE(e.attributes.has_value());
    const BaseContainer& a = *e.attributes;
    EXPECT_EQ(a.Contains(DESC_NAME), p.text != nullptr || EntryContainerType(p.kind) != DA_NIL);
    if (p.text != nullptr) {
      EXPECT_EQ(a.GetString(DESC_NAME).GetUtf8(), p.text);
    }
    // Only the attributes of the tables; nothing hides an entry or limits what a link takes.
    for (Int32 k = 0; k < a.GetCount(); ++k) {
      Int32 key = 0;
      ASSERT_TRUE(a.GetIndex(k, &key, nullptr));
      EXPECT_TRUE(key == DESC_NAME || key == DESC_MIN || key == DESC_MAX || key == DESC_STEP || key == DESC_UNIT ||
                  key == DESC_CYCLE || key == DESC_DEFAULT || key == DESC_SEPARATORLINE || key == DESC_CUSTOMGUI ||
                  key == DESC_COLUMNS || key == DESC_MINSLIDER || key == DESC_MAXSLIDER || key == DESC_SCALEH ||
                  key == DESC_ATTR_39 || key == DESC_ATTR_40)
          << key;
    }
  }
  EXPECT_EQ(tabs, 5);
  // The main tab's 76 entries come first.
  EXPECT_EQ(own[76].id[0].id, 6065);
}

// Attributes as the host receives them, against what a person must see.
struct AttrCase {
  Int32 id;
  Int32 key;
  GeData expected;  // none: the attribute must be absent
};

TEST_F(DescriptionTest, AttributesThatDifferFromTheirNeighbours) {
  const Float kDegree = 0.017453292519943295;
  const std::vector<AttrCase> cases = {
      // Trailing blanks and shared texts.
      {6016, DESC_NAME, GeData("Zoom ")},
      {6014, DESC_NAME, GeData("Rot P ")},
      {6017, DESC_NAME, GeData("Focus ")},
      {6154, DESC_NAME, GeData("Overshoot Fade")},
      {6035, DESC_NAME, GeData("Overshoot Fade")},
      {6041, DESC_NAME, GeData("I'm Feeling Lucky")},
      {6000, DESC_NAME, GeData("VorbinCam")},
      // Int32 1, not Float 1.0, on reals and open groups; Float 0.0 on closed groups.
      {6020, DESC_DEFAULT, GeData(Int32{1})},
      {6022, DESC_DEFAULT, GeData(Int32{1})},
      {6138, DESC_DEFAULT, GeData(Int32{1})},
      {6102, DESC_DEFAULT, GeData(Int32{1})},
      {6155, DESC_DEFAULT, GeData(0.25)},
      {6000, DESC_DEFAULT, GeData(Int32{1})},
      {6009, DESC_DEFAULT, GeData(0.0)},
      {5800, DESC_DEFAULT, GeData(0.0)},
      {6031, DESC_DEFAULT, GeData(0.0)},
      {6065, DESC_DEFAULT, GeData(0.0)},
      {6067, DESC_DEFAULT, GeData(Int32{1})},
      {6074, DESC_DEFAULT, GeData(0.0)},
      {6010, DESC_DEFAULT, GeData(true)},
      // The interval: a time default and an Int32 minimum, no unit or slider.
      {6038, DESC_DEFAULT, GeData(BaseTime())},
      {6038, DESC_MIN, GeData(Int32{0})},
      {6038, DESC_CUSTOMGUI, GeData()},
      // SEED: an integer entry with a real's container and Float attributes, no custom GUI.
      {6142, DESC_DEFAULT, GeData(12345.0)},
      {6142, DESC_MIN, GeData(0.0)},
      {6142, DESC_MAX, GeData(99999.0)},
      {6142, DESC_STEP, GeData(1.0)},
      {6142, DESC_CUSTOMGUI, GeData()},
      {6142, DESC_UNIT, GeData()},
      // TIME_OFFSET: the host's value field in frames, no bounds.
      {6151, DESC_CUSTOMGUI, GeData()},
      {6151, DESC_UNIT, GeData(DESC_UNIT_TIME)},
      {6151, DESC_MAXSLIDER, GeData()},
      // Units, steps and sliders.
      {6028, DESC_UNIT, GeData(DESC_UNIT_DEGREE)},
      {6028, DESC_STEP, GeData(kDegree)},
      {6030, DESC_MAXSLIDER, GeData(1.5707963267948966)},
      {6022, DESC_MAXSLIDER, GeData(10.0)},
      {6128, DESC_UNIT, GeData()},
      {6128, DESC_STEP, GeData(0.25)},
      {6128, DESC_MAX, GeData(1000.0)},
      {6059, DESC_MAX, GeData(100.0)},
      {6059, DESC_MAXSLIDER, GeData(1.0)},
      {6020, DESC_CUSTOMGUI, GeData(Int32{CUSTOMGUI_REALSLIDER})},
      {6001, DESC_CUSTOMGUI, GeData(Int32{CUSTOMGUI_LINKBOX})},
      {6010, DESC_CUSTOMGUI, GeData(Int32{CUSTOMGUI_BOOL})},
      {6181, DESC_CUSTOMGUI, GeData(Int32{CUSTOMGUI_STRING})},
      {6046, DESC_CUSTOMGUI, GeData(Int32{CUSTOMGUI_BUTTON})},
      // Separators and labels: a line or none; only the two baking separators carry an empty name.
      {6194, DESC_SEPARATORLINE, GeData(true)},
      {6194, DESC_NAME, GeData()},
      {6196, DESC_NAME, GeData("")},
      {6197, DESC_NAME, GeData("")},
      {6044, DESC_SEPARATORLINE, GeData(false)},
      {6044, DESC_CUSTOMGUI, GeData(Int32{CUSTOMGUI_SEPARATOR})},
      // Groups: columns, and DESC_SCALEH everywhere but the export and path button groups.
      {6189, DESC_COLUMNS, GeData(Int32{5})},
      {6002, DESC_COLUMNS, GeData(Int32{4})},
      {6189, DESC_SCALEH, GeData(true)},
      {6191, DESC_SCALEH, GeData()},
      {6177, DESC_SCALEH, GeData()},
      // Popups.
      {5806, DESC_ATTR_40, GeData(true)},
      {5806, DESC_ATTR_39, GeData(false)},
      {10028, DESC_DEFAULT, GeData(0.0)},
      // The preset folder's field shows no text.
      {6178, DESC_NAME, GeData("")},
  };
  DescriptionSpy* spy = LoadSpy();
  std::vector<host::DescEntry> all;
  ASSERT_TRUE(Build(spy, &all, nullptr));
  for (const AttrCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " attribute " << c.key);
    const host::DescEntry* e = nullptr;
    for (const host::DescEntry& x : all)
      if (x.id[0].id == c.id) e = &x;
    ASSERT_NE(e, nullptr);
    const GeData* v = e->attributes->GetDataPointer(c.key);
    if (c.expected.GetType() == DA_NIL) {
      EXPECT_EQ(v, nullptr);
    } else {
      ASSERT_NE(v, nullptr);
      EXPECT_EQ(v->GetType(), c.expected.GetType());
      EXPECT_EQ(*v, c.expected);
    }
  }
}

TEST_F(DescriptionTest, HostDefaultsStandWhereNoAttributeIsGiven) {
  // SPEED_VARIATION has no default of its own and JOLT_ROT_INTENSITY no bounds: the host's stand.
  DescriptionSpy* spy = LoadSpy();
  std::vector<host::DescEntry> all;
  ASSERT_TRUE(Build(spy, &all, nullptr));
  const BaseContainer real = GetCustomDataTypeDefault(DTYPE_REAL);
  for (const host::DescEntry& e : all) {
    if (e.id[0].id == 6149) {
      EXPECT_EQ(*e.attributes->GetDataPointer(DESC_DEFAULT), *real.GetDataPointer(DESC_DEFAULT));
    }
    if (e.id[0].id == 6144) {
      EXPECT_EQ(*e.attributes->GetDataPointer(DESC_MIN), *real.GetDataPointer(DESC_MIN));
      EXPECT_EQ(*e.attributes->GetDataPointer(DESC_MAX), *real.GetDataPointer(DESC_MAX));
    }
  }
}

TEST_F(DescriptionTest, MenusListTheCatalogueThenTheirFixedEntries) {
  DescriptionSpy* spy = LoadSpy();
  std::vector<host::DescEntry> all;

  // Empty lists: "User" and "All"; two blank entries and "Custom" after a listing that finds nothing.
  spy->listNames.clear();
  ASSERT_TRUE(Build(spy, &all, nullptr));
  EXPECT_EQ(Items(Cycle(all, CATEGORY)), (MenuItems{{CATEGORY_USER, "User"}, {CATEGORY_ALL, "All"}}));
  EXPECT_EQ(Items(Cycle(all, PRESET)),
            (MenuItems{{PRESET_BLANK_B, ""}, {PRESET_BLANK_A, ""}, {PRESET_CUSTOM, "Custom"}}));
  EXPECT_EQ(spy->listings, 1);
  // PRESET 0 is no entry of the empty list: it shows Custom.
  EXPECT_EQ(tag->GetDataInstance()->GetInt32(PRESET), PRESET_CUSTOM);
  tag->GetDataInstance()->SetInt32(PRESET, 0);
  tag->GetDataInstance()->SetInt32(LAST_PRESET, 0);
  spy->cycles = 0;

  // Names in list order with the values 0, 1, ...; a filled list is not listed again.
  (void)spy->categoryNames.Append(String("Handheld"));
  (void)spy->categoryNames.Append(String("Vehicle"));
  spy->presetNames.Reset();
  (void)spy->presetNames.Append(String("Calm Walk"));
  ASSERT_TRUE(Build(spy, &all, nullptr));
  EXPECT_EQ(Items(Cycle(all, CATEGORY)),
            (MenuItems{{0, "Handheld"}, {1, "Vehicle"}, {CATEGORY_USER, "User"}, {CATEGORY_ALL, "All"}}));
  EXPECT_EQ(Items(Cycle(all, PRESET)),
            (MenuItems{{0, "Calm Walk"}, {PRESET_BLANK_B, ""}, {PRESET_BLANK_A, ""}, {PRESET_CUSTOM, "Custom"}}));
  EXPECT_EQ(spy->listings, 1);
  // Nothing changed: PRESET stays, no preset is applied, LAST_CATEGORY written again.
  EXPECT_EQ(spy->cycles, 0);
  EXPECT_EQ(tag->GetDataInstance()->GetInt32(LAST_CATEGORY, -7), 0);
}

TEST_F(DescriptionTest, ACategoryChangeSetsCustomAndANewChoiceIsAppliedInTheSameBuild) {
  BaseContainer stored;
  stored.SetInt32(CATEGORY, 1);
  stored.SetInt32(LAST_CATEGORY, 0);
  stored.SetInt32(PRESET, 2);
  stored.SetInt32(LAST_PRESET, 2);
  DescriptionSpy* spy = LoadSpy(stored);
  (void)spy->presetNames.Append(String("Before"));
  spy->categoryPresetsKey = spy->PresetListKey(1);  // the names stand as category 1's list
  std::vector<host::DescEntry> all;
  ASSERT_TRUE(Build(spy, &all, nullptr));
  const BaseContainer* data = tag->GetDataInstance();
  EXPECT_EQ(data->GetInt32(PRESET), PRESET_CUSTOM);
  EXPECT_EQ(data->GetInt32(LAST_CATEGORY), 1);
  EXPECT_EQ(spy->cycles, 1);
  // The menu shows the names as they stood before the choice was applied.
  EXPECT_EQ(Items(Cycle(all, PRESET))[0], (std::pair<Int32, std::string>{0, "Before"}));

  // A category stored as a Float reads as a whole number: 1.0 is no change.
  tag->GetDataInstance()->SetFloat(CATEGORY, 1.0);
  tag->GetDataInstance()->SetInt32(LAST_PRESET, PRESET_CUSTOM);
  ASSERT_TRUE(Build(spy, &all, nullptr));
  EXPECT_EQ(spy->cycles, 1);

  // A new preset choice alone is applied too.
  tag->GetDataInstance()->SetInt32(PRESET, 0);
  ASSERT_TRUE(Build(spy, &all, nullptr));
  EXPECT_EQ(spy->cycles, 2);
}

TEST_F(DescriptionTest, ACategoryChangeWithAnAppliedPresetAppliesNothing) {
  // Through the real preset application: Custom keeps every value of the tag.
  BaseContainer stored;
  stored.SetInt32(CATEGORY, 1);
  stored.SetInt32(LAST_CATEGORY, 0);
  stored.SetInt32(PRESET, 0);
  stored.SetInt32(LAST_PRESET, 0);
  stored.SetFloat(POSITION_SLOW, 0.7);
  stored.SetInt32(SEED, 4242);
  DescriptionSpy* spy = LoadSpy(stored);
  spy->passCycle = true;
  ASSERT_TRUE(Build(spy, nullptr, nullptr));
  const BaseContainer* data = tag->GetDataInstance();
  EXPECT_EQ(data->GetInt32(PRESET), PRESET_CUSTOM);
  EXPECT_EQ(data->GetInt32(LAST_PRESET), PRESET_CUSTOM);
  EXPECT_EQ(data->GetFloat(POSITION_SLOW), 0.7);
  EXPECT_EQ(data->GetInt32(SEED), 4242);
}

TEST_F(DescriptionTest, OneRequestedIdAddsThatEntryAndKeepsTheOnceABuildMessage) {
  BaseContainer stored;
  stored.SetInt32(CATEGORY, 1);
  stored.SetInt32(LAST_CATEGORY, 0);
  stored.SetInt32(PRESET, 3);
  stored.SetInt32(LAST_PRESET, 0);
  DescriptionSpy* spy = LoadSpy(stored);
  std::vector<host::DescEntry> all;
  DESCFLAGS_DESC flags = DESCFLAGS_DESC::NONE;

  // 6020: only that entry, message 5 and LOADED; the menus are not touched.
  const DescID intensity(POSITION_INTENSITY);
  ASSERT_TRUE(Build(spy, &all, &flags, &intensity));
  ASSERT_EQ(Own(all).size(), 1u);
  EXPECT_EQ(Own(all)[0].id[0].id, POSITION_INTENSITY);
  EXPECT_EQ(flags & DESCFLAGS_DESC::LOADED, DESCFLAGS_DESC::LOADED);
  EXPECT_EQ(spy->initUndo, 1);
  EXPECT_EQ(tag->GetDataInstance()->GetInt32(PRESET), 3);
  EXPECT_EQ(tag->GetDataInstance()->GetInt32(LAST_CATEGORY), 0);
  EXPECT_EQ(spy->cycles + spy->listings, 0);

  // 5806: the Category block runs, the Preset block does not.
  const DescID category(CATEGORY);
  ASSERT_TRUE(Build(spy, &all, &flags, &category));
  ASSERT_EQ(Own(all).size(), 1u);
  EXPECT_EQ(spy->initUndo, 2);
  EXPECT_EQ(tag->GetDataInstance()->GetInt32(PRESET), PRESET_CUSTOM);
  EXPECT_EQ(tag->GetDataInstance()->GetInt32(LAST_CATEGORY), 1);
  EXPECT_EQ(spy->cycles, 0);
}

TEST_F(DescriptionTest, ARefusedEntryEndsTheBuildWithoutLoaded) {
  DescriptionSpy* spy = LoadSpy();
  struct Refusal {
    Int32 accepted;  // entries the host takes before it refuses one
    Int32 messages;  // message 5 sent: only once the Preset entry was added
  };
  for (const Refusal r : {Refusal{0, 0}, Refusal{7, 0}, Refusal{8, 1}, Refusal{137, 1}}) {
    SCOPED_TRACE(r.accepted);
    spy->initUndo = 0;
    host::Host::Get().faults.refuseDescriptionAfter = r.accepted;
    std::vector<host::DescEntry> all;
    DESCFLAGS_DESC flags = DESCFLAGS_DESC::NONE;
    EXPECT_TRUE(Build(spy, &all, &flags));
    EXPECT_EQ(flags, DESCFLAGS_DESC::NONE);
    EXPECT_EQ(Own(all).size(), static_cast<size_t>(r.accepted));
    EXPECT_EQ(spy->initUndo, r.messages);
  }
}

TEST_F(DescriptionTest, LoadDataAndMenuReadFailures) {
  DescriptionSpy* spy = LoadSpy();
  host::Faults& faults = host::Host::Get().faults;
  std::vector<host::DescEntry> all;
  DESCFLAGS_DESC flags = DESCFLAGS_DESC::NONE;

  faults.loadDescriptionFails = true;
  EXPECT_FALSE(Build(spy, &all, &flags));
  EXPECT_TRUE(all.empty());
  faults.Reset();

  faults.FailDataInstance(tag->GetUniqueId());
  EXPECT_FALSE(Build(spy, &all, &flags));
  EXPECT_TRUE(Own(all).empty());
  faults.Reset();

  // An unreadable menu value ends the build there, with true and without LOADED.
  struct ReadCase {
    Int32 id;
    size_t added;
    Int32 messages;
  };
  for (const ReadCase c : {ReadCase{CATEGORY, 6, 0}, ReadCase{PRESET, 7, 0}}) {
    SCOPED_TRACE(c.id);
    spy->initUndo = 0;
    faults.Reset();
    faults.FailContainerRead(c.id);
    EXPECT_TRUE(Build(spy, &all, &flags));
    EXPECT_EQ(flags, DESCFLAGS_DESC::NONE);
    EXPECT_EQ(Own(all).size(), c.added);
    EXPECT_EQ(spy->initUndo, c.messages);
  }
  faults.Reset();
}

}  // namespace
