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
  // The reset table of the preset application, typed from it by ID: Bools are stored as Int32.
  const Case cases[] = {{6010, DA_LONG, 1},    {6011, DA_LONG, 1},    {6012, DA_LONG, 1},     {6013, DA_LONG, 1},
                        {6014, DA_LONG, 1},    {6015, DA_LONG, 1},    {6016, DA_LONG, 1},     {6017, DA_LONG, 1},
                        {6018, DA_LONG, 1},    {6145, DA_LONG, 1},    {6020, DA_REAL, 1.0},   {6021, DA_REAL, 1.0},
                        {6022, DA_REAL, 1.0},  {6076, DA_REAL, 1.0},  {6077, DA_REAL, 1.0},   {6078, DA_REAL, 1.0},
                        {6100, DA_REAL, 1.0},  {6101, DA_REAL, 1.0},  {6102, DA_REAL, 1.0},   {6132, DA_REAL, 1.0},
                        {6152, DA_REAL, 1.0},  {6028, DA_REAL, 0.0},  {6029, DA_REAL, 0.0},   {6030, DA_REAL, 0.0},
                        {6151, DA_REAL, 0.0},  {6034, DA_REAL, 0.55}, {6035, DA_REAL, 0.2},   {6071, DA_REAL, 0.65},
                        {6072, DA_REAL, 0.25}, {6140, DA_REAL, 0.1},  {6142, DA_REAL, 12345}, {6149, DA_REAL, 0.25},
                        {6158, DA_REAL, 0.25}, {6059, DA_REAL, 0.25}, {6165, DA_REAL, 0.25},  {6170, DA_REAL, 0.5}};
  BaseContainer expected;
  for (const Case& c : cases) {
    BaseContainer bc;
    EXPECT_TRUE(tag().SetPresets(c.id, &bc));
    ASSERT_EQ(bc.GetCount(), 1) << c.id;
    EXPECT_EQ(bc.GetData(c.id).GetType(), c.type) << c.id;
    EXPECT_EQ(bc.GetFloat(c.id), c.value) << c.id;
    expected.SetFloat(c.id, c.value);
  }
  ASSERT_EQ(expected.GetCount(), 36);  // the table has no ID twice
  // No other ID has one.
  BaseContainer all;
  for (Int32 id = 5000; id <= 7100; ++id) EXPECT_TRUE(tag().SetPresets(id, &all));
  EXPECT_EQ(all.GetCount(), expected.GetCount());
  for (Int32 i = 0; i < all.GetCount(); ++i) EXPECT_TRUE(expected.Contains(all.GetIndexId(i))) << all.GetIndexId(i);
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

// A number outside its parameter's limits is clamped into them, as the attribute manager clamps
// an edit, keeping its type; far beyond the slider of an open end it is no usable value and counts
// as not carried (reset where there is a reset value, kept otherwise).
TEST_F(ApplicationTest, ValuesOutsideTheirLimitsAreClampedOrFarBeyondAnOpenEndNotCarried) {
  struct Case {
    const char* what;
    Int32 id;
    GeData given;
    GeData applied;  // none: kept at the tag's -3.0
  };
  const Case cases[] = {
      {"above the maximum", INITIAL_POS_SMOOTH, GeData(7.0), GeData(1.0)},
      {"below the minimum", INITIAL_POS_SMOOTH, GeData(-0.5), GeData(0.0)},
      {"within", INITIAL_POS_SMOOTH, GeData(0.3), GeData(0.3)},
      {"a maximum of 100", FOCUS_DRIFT_SMOOTH, GeData(250.0), GeData(100.0)},
      {"a maximum of 1000", RATIO_X, GeData(5000.0), GeData(1000.0)},
      {"an Int32 above the maximum", SEED, GeData(Int32{2000000000}), GeData(Int32{99999})},
      {"an Int32 below the minimum", SEED, GeData(Int32{-4}), GeData(Int32{0})},
      {"a minimum without maximum", JOLT_FALLOFF, GeData(-1.0), GeData(0.0)},
      {"open end, within 1000 slider ends", POSITION_SLOW, GeData(1999.0), GeData(1999.0)},
      {"open end, far beyond: kept", POSITION_SLOW, GeData(1e308), GeData()},
      {"open end, far below: kept", POSITION_MEDIUM, GeData(-1e300), GeData()},
      {"open end, far beyond: reset", ROTATION_SLOW, GeData(1e10), GeData(0.0)},
      {"an Int32 far beyond an open end: reset", RATIO_H, GeData(Int32{2000000000}), GeData(1.0)},
      {"no limits and no slider", TIME_OFFSET, GeData(1e9), GeData(1e9)},
      {"a time for a real: reset", ROTATION_FAST, GeData(BaseTime(2.0)), GeData(0.0)},
      {"a time for a real: kept", POSITION_FAST, GeData(BaseTime(2.0)), GeData()},
      {"a negative interval", JOLT_INTERVAL, GeData(BaseTime(-5.0)), GeData(BaseTime())},
      {"an interval", JOLT_INTERVAL, GeData(BaseTime(2.0)), GeData(BaseTime(2.0))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FillTag();
    tag().SetPresetIndexFieldAndPresets(&data_, NamedPreset("p", {{c.id, c.given}}));
    const GeData& got = data_.GetData(c.id);
    if (c.applied.GetType() == DA_NIL) {
      EXPECT_EQ(got, c.id == JOLT_INTERVAL ? GeData(BaseTime(9.0)) : GeData(-3.0));
    } else {
      EXPECT_EQ(got, c.applied);
    }
  }
}

// The committed hand-made file through the menu: every value ends within its limits.
TEST_F(ApplicationTest, TheOutOfRangeFileAppliesWithinTheLimits) {
  fs::create_directories(Root() / "00_Handheld");
  fs::copy_file(fs::path(VC_TEST_DATA) / "presets" / "out_of_range", Root() / "00_Handheld" / "00_Out");
  Select(0);
  FillTag();
  data_.SetFloat(POSITION_SLOW, 0.4);
  data_.SetInt32(PRESET, 0);
  tag().RunPresetCycleCode(&data_);
  ASSERT_EQ(data_.GetString(APPLIED_PRESET_NAME), String("00_out"));
  EXPECT_EQ(data_.GetFloat(INITIAL_POS_SMOOTH), 1.0);
  EXPECT_EQ(data_.GetFloat(POSITION_SLOW), 0.4);
  EXPECT_EQ(data_.GetFloat(ROTATION_SLOW), 0.0);
  EXPECT_EQ(data_.GetFloat(RATIO_X), 1000.0);
  EXPECT_EQ(data_.GetFloat(FOCUS_DRIFT_SLOW), 0.0);
  EXPECT_EQ(data_.GetInt32(SEED), 99999);
  EXPECT_EQ(data_.GetTime(JOLT_INTERVAL), BaseTime());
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
