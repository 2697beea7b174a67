// Preset application: reset values, applying a container, and a new Preset menu choice.
#include <cmath>
#include <limits>

#include "preset_fixture.h"

namespace {

constexpr Float kNaN = std::numeric_limits<Float>::quiet_NaN();

Bool IsToggle(Int32 id) { return (id >= ENABLE_POS_X && id <= ENABLE_TARGET) || id == ENABLE_JOLT; }

// A named preset that carries every parameter of the range, each in the tag's type.
BaseContainer FullPreset(const char* name, Float base) {
  BaseContainer bc = NamedPreset(name);
  for (Int32 id = PRESET_PARAM_FIRST; id <= PRESET_PARAM_LAST; ++id) {
    if (!IsPresetParameter(id)) continue;
    if (id == JOLT_INTERVAL) {
      bc.SetTime(id, BaseTime(2.0));
    } else if (id == JOLT_CUSTOM_TRIGGER) {
      bc.SetString(id, String("5,10"));
    } else if (IsToggle(id)) {
      bc.SetBool(id, false);
    } else if (id == SEED) {
      bc.SetInt32(id, 777);
    } else {
      bc.SetFloat(id, base + (id - PRESET_PARAM_FIRST) * 0.001);
    }
    bc.SetBool(-id, true);
  }
  return bc;
}

class ApplicationTest : public PresetTest {
 protected:
  // A tag whose every parameter holds a value no preset or reset gives.
  void FillTag() {
    for (Int32 id = PRESET_PARAM_FIRST; id <= PRESET_PARAM_LAST; ++id) data_.SetFloat(id, -3.0);
    data_.SetString(JOLT_CUSTOM_TRIGGER, String("1,2"));
    data_.SetTime(JOLT_INTERVAL, BaseTime(9.0));
    data_.SetInt32(APPLIED_PRESET_INDEX, PRESET_CUSTOM);
    data_.SetString(APPLIED_PRESET_NAME, String());
  }
  // Category 0 holding 00_a, 01_b and 02_Calm, listed as the interface lists it.
  void Library() {
    const fs::path cat = Root() / "00_Handheld";
    Write(cat / "00_a", FullPreset("a", 0.1));
    Write(cat / "01_b", FullPreset("b", 0.2));
    Write(cat / "02_Calm", FullPreset("Calm", 0.3));
    Select(0);
    ASSERT_EQ(tag().categoryPresets.GetCount(), 3);
  }
  void Choose(Int32 p) {
    data_.SetInt32(PRESET, p);
    tag().RunPresetCycleCode(&data_);
  }
};

TEST_F(ApplicationTest, ResetValuesHaveTheirTypesAndOtherIdsAreLeftAlone) {
  struct Case {
    Int32 id;
    Int32 type;
    Float value;
  };
  const Case cases[] = {
      {ENABLE_POS_X, DA_LONG, 1},         {ENABLE_JOLT, DA_LONG, 1},         {ENABLE_TARGET, DA_LONG, 1},
      {SEED, DA_REAL, 12345.0},           {OVERALL_SCALE, DA_REAL, 1.0},     {RATIO_B, DA_REAL, 1.0},
      {ROTATION_FAST, DA_REAL, 0.0},      {TIME_OFFSET, DA_REAL, 0.0},       {INITIAL_ROT_OVERSHOOT, DA_REAL, 0.55},
      {ROT_OVERSHOOT_FADE, DA_REAL, 0.2}, {OVERSHOOT_TARGET, DA_REAL, 0.65}, {OVERSHOOT_TARGET_FADE, DA_REAL, 0.25},
      {JOLT_FALLOFF, DA_REAL, 0.1},       {SPEED_VARIATION, DA_REAL, 0.25},  {FOCUS_DRIFT_SMOOTH, DA_REAL, 0.25},
      {ZOOM_DRIFT_SMOOTH, DA_REAL, 0.25}, {JOLT_SMOOTH, DA_REAL, 0.5},       {SHAKE_SPEED, DA_REAL, 1.0}};
  for (const Case& c : cases) {
    BaseContainer bc;
    EXPECT_TRUE(tag().SetPresets(c.id, &bc));
    ASSERT_EQ(bc.GetCount(), 1) << c.id;
    EXPECT_EQ(bc.GetData(c.id).GetType(), c.type) << c.id;
    EXPECT_EQ(bc.GetFloat(c.id), c.value) << c.id;
  }
  // Exactly 36 parameters have one.
  BaseContainer all;
  for (Int32 id = 5000; id <= 7100; ++id) EXPECT_TRUE(tag().SetPresets(id, &all));
  EXPECT_EQ(all.GetCount(), 36);
  EXPECT_FALSE(all.Contains(POSITION_FAST));
  EXPECT_FALSE(all.Contains(JOLT_INTERVAL));
}

TEST_F(ApplicationTest, FullPresetTakesEveryParameterButTheFive) {
  Library();
  FillTag();
  data_.SetFloat(OVERALL_SCALE, 5.0);
  data_.SetInt32(PRESET_MODIFIED, 1);
  Choose(2);
  const BaseContainer& file = tag().categoryPresets[2].presetData;
  for (Int32 id = PRESET_PARAM_FIRST; id <= PRESET_PARAM_LAST; ++id) {
    if (IsPresetParameter(id)) {
      EXPECT_EQ(data_.GetData(id), file.GetData(id)) << id;
    } else {
      EXPECT_EQ(data_.GetFloat(id), id == OVERALL_SCALE ? 5.0 : -3.0) << id;
    }
  }
  EXPECT_EQ(data_.GetInt32(PRESET), 2);
  EXPECT_EQ(data_.GetInt32(LAST_PRESET), 2);
  EXPECT_EQ(data_.GetInt32(APPLIED_PRESET_INDEX), 2);
  EXPECT_EQ(data_.GetString(APPLIED_PRESET_NAME), String("02_calm"));
  EXPECT_TRUE(data_.GetBool(PRESET_MODIFIED));  // never cleared here
  // The trigger list follows the applied text.
  EXPECT_TRUE(tag().joltTriggers[5]);
  EXPECT_TRUE(tag().joltTriggers[10]);
  EXPECT_FALSE(tag().joltTriggers[1]);
}

// A value counts only when it is marked, readable, not empty, finite and of a type the entry
// takes; anything else is treated as not carried: reset where there is a reset value, kept
// otherwise.
TEST_F(ApplicationTest, ValuesThatWouldPoisonTheTagAreTreatedAsNotCarried) {
  FillTag();
  data_.SetFloat(POSITION_SLOW, 0.4);
  BaseContainer preset = NamedPreset("p");
  auto put = [&](Int32 id, const GeData& v, Bool mark = true) {
    preset.SetData(id, v);
    preset.SetBool(-id, mark);
  };
  put(SEED, GeData());                            // marked empty: reset to 12345, not 0
  put(SHAKE_SPEED, GeData(kNaN));                 // NaN: reset to 1.0
  put(FOCUS_SPEED, GeData(HUGE_VAL));             // infinite: reset to 1.0
  put(JOLT_INTERVAL, GeData(3.0));                // a Float for the time: kept
  put(ROTATION_SLOW, GeData(String("x")));        // a text for a real: reset to 0.0
  put(POSITION_MEDIUM, GeData(Vector(1, 2, 3)));  // a vector: kept (no reset value)
  put(JOLT_CUSTOM_TRIGGER, GeData(7.0));          // a number for the text: kept
  put(RATIO_X, GeData(2.0), false);               // marked false: reset
  put(POSITION_SLOW, GeData(0.9));                // a good value: copied
  put(ENABLE_POS_X, GeData(0.0));                 // a Float for a toggle: copied
  put(RATIO_Y, GeData(Int32(3)));                 // an Int32 for a real: copied
  put(ZOOM_SPEED, GeData(Int64(4)));              // an Int64: kept (no reset value)
  tag().SetPresetIndexFieldAndPresets(&data_, preset);

  EXPECT_EQ(data_.GetData(SEED).GetType(), DA_REAL);
  EXPECT_EQ(data_.GetFloat(SEED), 12345.0);
  EXPECT_EQ(data_.GetFloat(SHAKE_SPEED), 1.0);
  EXPECT_EQ(data_.GetFloat(FOCUS_SPEED), 1.0);
  EXPECT_EQ(data_.GetTime(JOLT_INTERVAL), BaseTime(9.0));
  EXPECT_EQ(data_.GetFloat(ROTATION_SLOW), 0.0);
  EXPECT_EQ(data_.GetFloat(POSITION_MEDIUM), -3.0);
  EXPECT_EQ(data_.GetString(JOLT_CUSTOM_TRIGGER), String("1,2"));
  EXPECT_EQ(data_.GetFloat(RATIO_X), 1.0);
  EXPECT_EQ(data_.GetFloat(POSITION_SLOW), 0.9);
  EXPECT_EQ(data_.GetFloat(ENABLE_POS_X), 0.0);
  EXPECT_EQ(data_.GetFloat(RATIO_Y), 3.0);
  EXPECT_EQ(data_.GetFloat(ZOOM_SPEED), -3.0);
  // Not carried at all: ROTATION_FAST has a reset value, POSITION_FAST has none.
  EXPECT_EQ(data_.GetFloat(ROTATION_FAST), 0.0);
  EXPECT_EQ(data_.GetFloat(POSITION_FAST), -3.0);
  for (Int32 id = PRESET_PARAM_FIRST; id <= PRESET_PARAM_LAST; ++id) {
    if (data_.GetData(id).GetType() == DA_REAL) {
      EXPECT_TRUE(std::isfinite(data_.GetFloat(id))) << id;
    }
  }
}

TEST_F(ApplicationTest, SeedAsFloatAndTheEmptyContainer) {
  FillTag();
  tag().SetPresetIndexFieldAndPresets(&data_, NamedPreset("s", {{SEED, GeData(4242.0)}}));
  EXPECT_EQ(data_.GetFloat(SEED), 4242.0);
  EXPECT_EQ(data_.GetInt32(SEED), 4242);
  // An empty container resets what has a reset value and keeps the rest.
  FillTag();
  tag().SetPresetIndexFieldAndPresets(&data_, BaseContainer());
  EXPECT_EQ(data_.GetFloat(SEED), 12345.0);
  EXPECT_TRUE(data_.GetBool(ENABLE_ZOOM));
  EXPECT_EQ(data_.GetFloat(POSITION_FAST), -3.0);
  EXPECT_EQ(data_.GetTime(JOLT_INTERVAL), BaseTime(9.0));
  EXPECT_EQ(data_.GetFloat(OVERALL_SCALE), -3.0);
}

// Custom, the blank entries and values beyond the list take the choice and apply nothing.
TEST_F(ApplicationTest, ChoicesThatApplyNothing) {
  Library();
  for (Int32 g : {PRESET_CUSTOM, PRESET_BLANK_A, PRESET_BLANK_B, 3, -1, PRESET_MENU_CAPACITY}) {
    FillTag();
    data_.SetInt32(APPLIED_PRESET_INDEX, 1);
    data_.SetString(APPLIED_PRESET_NAME, String("01_b"));
    data_.SetInt32(PRESET, g);
    const BaseContainer before = data_;
    tag().RunPresetCycleCode(&data_);
    EXPECT_EQ(data_.GetInt32(LAST_PRESET), g) << g;
    BaseContainer rest = data_;
    rest.RemoveData(LAST_PRESET);
    BaseContainer was = before;
    was.RemoveData(LAST_PRESET);
    EXPECT_EQ(rest, was) << g;
  }
  // Without world data the choice is taken and nothing applied.
  FillTag();
  host::ClearWorldData();
  const Float seed = data_.GetFloat(SEED);
  Choose(1);
  EXPECT_EQ(data_.GetInt32(LAST_PRESET), 1);
  EXPECT_EQ(data_.GetFloat(SEED), seed);
  EXPECT_EQ(data_.GetInt32(APPLIED_PRESET_INDEX), PRESET_CUSTOM);
  // A PRESET or CATEGORY that cannot be read changes nothing.
  host::Host::Get().faults.FailContainerRead(CATEGORY);
  data_.SetInt32(LAST_PRESET, 77);
  Choose(0);
  EXPECT_EQ(data_.GetInt32(LAST_PRESET), 77);
}

// A chosen file that no longer reads (deleted, damaged, replaced by a folder) applies nothing:
// every value stays, nothing is recorded as applied and the menu shows Custom.
TEST_F(ApplicationTest, ChosenFileThatDoesNotReadLeavesEveryValue) {
  const fs::path chosen = Root() / "00_Handheld" / "01_b";
  const char* damage[] = {"deleted", "folder", "truncated", "wrong_ident", "wrong_version", "garbage", "empty"};
  for (const char* how : damage) {
    Library();
    FillTag();
    data_.SetInt32(APPLIED_PRESET_INDEX, 0);
    data_.SetString(APPLIED_PRESET_NAME, String("00_a"));
    fs::remove(chosen);
    if (std::string(how) == "folder") {
      fs::create_directories(chosen);
    } else if (std::string(how) != "deleted") {
      fs::copy_file(fs::path(VC_TEST_DATA) / "presets" / how, chosen);
    }
    BaseContainer before = data_;
    Choose(1);
    EXPECT_EQ(data_.GetInt32(PRESET), PRESET_CUSTOM) << how;
    EXPECT_EQ(data_.GetInt32(LAST_PRESET), PRESET_CUSTOM) << how;
    for (Int32 id : {PRESET, LAST_PRESET}) {
      data_.RemoveData(id);
      before.RemoveData(id);
    }
    EXPECT_EQ(data_, before) << how;
    fs::remove_all(chosen);
  }
}

TEST_F(ApplicationTest, ChoiceInAListBuiltForAnotherCategoryUsesItsOwnCategory) {
  Write(Root() / "00_A" / "00_a", NamedPreset("a", {{POSITION_SLOW, GeData(0.1)}}));
  Write(Root() / "01_B" / "00_b", NamedPreset("b", {{POSITION_SLOW, GeData(0.2)}}));
  Select(0);
  FillTag();
  data_.SetInt32(CATEGORY, 1);  // an undo gave back another category; the list is still category 0's
  data_.SetFloat(PRESET, 0.0);  // read as a whole number
  tag().RunPresetCycleCode(&data_);
  EXPECT_EQ(data_.GetFloat(POSITION_SLOW), 0.2);
  EXPECT_EQ(data_.GetString(APPLIED_PRESET_NAME), String("00_b"));
}

TEST_F(ApplicationTest, ListsHoldAtMostTheMenuCapacity) {
  const fs::path cat = Root() / "00_Big";
  fs::create_directories(cat);
  for (Int32 i = 0; i <= PRESET_MENU_CAPACITY; ++i)
    fs::copy_file(fs::path(VC_TEST_DATA) / "presets" / "valid", cat / ("0" + std::to_string(i) + "_v"));
  Select(0);
  ASSERT_EQ(tag().categoryPresets.GetCount(), PRESET_MENU_CAPACITY);
  EXPECT_EQ(tag().presetNames.GetCount(), PRESET_MENU_CAPACITY);
  EXPECT_EQ(tag().categoryPresets[PRESET_MENU_CAPACITY - 1].fileName, String("03999_v"));
  FillTag();
  Choose(PRESET_MENU_CAPACITY);
  EXPECT_EQ(data_.GetInt32(LAST_PRESET), PRESET_MENU_CAPACITY);
  EXPECT_EQ(data_.GetFloat(SEED), -3.0);
}

}  // namespace
