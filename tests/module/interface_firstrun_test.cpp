// A new tag's first evaluation (starting values, Preset entry, camera colour, reset) and the
// preset re-check after the document-information message.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "host/hyperfile.h"
#include "host/system.h"
#include "interface_fixture.h"
#include "preset_fixture.h"
#include "tag/PresetFiles.h"
#include "tag/PresetIds.h"

namespace fs = std::filesystem;

namespace {

Filename F(const fs::path& p) { return Filename(p.string().c_str()); }

// Counts the dispatcher's operations, to tell a step, a reset and a jump apart.
class CountingVorbinCam : public VorbinCamClass {
 public:
  Float VorbinCamMainCode(BaseContainer* data, BaseObject* op) override {
    ++steps;
    return VorbinCamClass::VorbinCamMainCode(data, op);
  }
  void RecalculateNoises(Int32 frame, BaseContainer* data, BaseObject* camera) override {
    ++replays;
    VorbinCamClass::RecalculateNoises(frame, data, camera);
  }
  void SetToFrameZero(BaseContainer* data, BaseObject* camera, BaseDocument* doc, ResetForm form) override {
    ++resets;
    VorbinCamClass::SetToFrameZero(data, camera, doc, form);
  }
  static NodeData* Alloc() { return NewObjClear<CountingVorbinCam>(); }
  Int32 steps = 0;
  Int32 replays = 0;
  Int32 resets = 0;
};

class FirstRun : public InterfaceTest {
 protected:
  void SetUp() override {
    InterfaceTest::SetUp();
    // A module folder of the test's own: its description resource and the presets it is given.
    module_ = scratch_ / "module";
    fs::create_directories(module_ / "res" / "description");
    fs::copy_file(fs::path(VC_SOURCE_DIR) / "res" / "description" / "VorbinCam.res",
                  module_ / "res" / "description" / "VorbinCam.res");
    host::Host& h = host::Host::Get();
    h.currentModuleFolder = F(module_);
    h.tagPlugins[TAG_PLUGIN_ID].moduleFolder = F(module_);
    h.tagPlugins[TAG_PLUGIN_ID].allocator = &CountingVorbinCam::Alloc;
    hostsdk::SetPluginPath(F(module_));

    input = Insert(Ocamera, "Input");
    Matrix m = HPBToMatrix(Vector(0.3, -0.1, 0.0), ROTATIONORDER::HPB);
    m.off = Vector(10.0, 150.0, -600.0);
    input->SetMg(m);
  }

  // Writes a preset file below res/Presets: marked entries carry a true Bool at their negative ID.
  // Entries of `unmarked` go in without their mark.
  fs::path WritePreset(const char* category, const char* file, const char* name, const BaseContainer& values,
                       const BaseContainer& unmarked = BaseContainer()) {
    const fs::path dir = module_ / "res" / "Presets" / category;
    fs::create_directories(dir);
    BaseContainer bc = MarkedPreset(name, values);
    bc.MergeContainer(unmarked);
    EXPECT_TRUE(WritePresetFile(F(dir / file), bc));
    return dir / file;
  }

  // A new tag on the camera following the input camera, as the camera loader leaves it.
  BaseTag* NewTag() {
    BaseTag* t = AddTag();
    t->GetDataInstance()->SetLink(INPUT_CAMERA, input);
    return t;
  }

  static CountingVorbinCam* Spy(BaseTag* t) { return t->GetNodeData<CountingVorbinCam>(); }

  // What the reset values give every parameter they cover.
  static BaseContainer ResetValues(VorbinCamClass* vc) {
    BaseContainer bc;
    for (Int32 id = 6000; id <= 6210; ++id) vc->SetPresets(id, &bc);
    return bc;
  }

  static void ExpectResetValuesBut(const BaseContainer& data, const BaseContainer& reset,
                                   const BaseContainer& exceptions = BaseContainer()) {
    for (Int32 i = 0; i < reset.GetCount(); ++i) {
      Int32 id = 0;
      const GeData* v = nullptr;
      reset.GetIndex(i, &id, &v);
      if (id == OVERALL_SCALE || exceptions.Contains(id)) continue;
      ASSERT_NE(data.GetDataPointer(id), nullptr) << id;
      EXPECT_EQ(*data.GetDataPointer(id), *v) << id;
    }
  }

  fs::path module_;
  BaseObject* input = nullptr;
};

TEST_F(FirstRun, WithoutPresetsEveryParameterTakesItsResetValueAndTheCameraGoesOrange) {
  BaseTag* tag = NewTag();
  ASSERT_TRUE(host::EvaluateFrame(doc, 0));
  const BaseContainer& data = *tag->GetDataInstance();
  ExpectResetValuesBut(data, ResetValues(Vc(tag)));
  EXPECT_EQ(data.GetInt32(PRESET), PRESET_CUSTOM);
  EXPECT_EQ(data.GetDataPointer(PRESET)->GetType(), DA_LONG);
  EXPECT_EQ(data.GetInt32(LAST_CATEGORY), -1);  // no built-in category
  EXPECT_EQ(data.GetInt32(LAST_PRESET), PRESET_CUSTOM);
  EXPECT_FALSE(data.GetBool(FIRST_RUN));
  EXPECT_EQ(data.GetFloat(LAST_FRAME), -1.0);
  EXPECT_EQ(data.GetInt32(OVERALL_SCALE), 1);  // the host's description default stands
  EXPECT_EQ(data.GetString(PRESET_PATH),
            GetWorldPluginData(TAG_PLUGIN_ID)->GetFilename(USER_PRESET_FOLDER).GetString());
  EXPECT_EQ(data.GetLink(INPUT_CAMERA, doc), input);
  // No step ran: the camera sits on the input camera, orange.
  EXPECT_EQ(Spy(tag)->steps, 0);
  EXPECT_EQ(Spy(tag)->resets, 1);
  EXPECT_LT((camera->GetMg().off - input->GetMg().off).GetLength(), 1e-9);
  GeData use, color;
  ASSERT_TRUE(camera->GetParameter(DescID(OBJECT_USE_COLOR), use));
  ASSERT_TRUE(camera->GetParameter(DescID(OBJECT_DISPLAY_COLOR), color));
  EXPECT_EQ(use, GeData(2.0));
  EXPECT_EQ(color.GetVector(), Vector(1.0, 0.41667, 0.0));
}

TEST_F(FirstRun, ANamedFirstPresetGivesWhatItMarksAndIsRecordedAsApplied) {
  BaseContainer values;
  values.SetFloat(POSITION_SLOW, 0.42);
  values.SetInt32(SEED, 777);
  values.SetFloat(OVERALL_SCALE, 5.0);           // the scale starts at 100 % whatever a preset says
  values.SetString(ROTATION_SLOW, String("x"));  // a foreign type: as if unmarked
  values.SetFloat(ROTATION_FAST, std::nan(""));  // not finite: as if unmarked
  BaseContainer unmarked;
  unmarked.SetFloat(POSITION_FAST, 0.66);   // no reset value: the tag keeps its own
  unmarked.SetFloat(ROTATION_MEDIUM, 0.5);  // reset to 0
  WritePreset("01_Handheld", "00_Calm", "Calm", values, unmarked);
  WritePreset("01_Handheld", "01_Nervous", "Nervous", BaseContainer());
  WritePreset("02_Vehicle", "00_Car", "Car", BaseContainer());

  BaseTag* tag = NewTag();
  ASSERT_TRUE(host::EvaluateFrame(doc, 0));
  BaseContainer* data = tag->GetDataInstance();
  EXPECT_EQ(data->GetFloat(POSITION_SLOW), 0.42);
  EXPECT_EQ(data->GetInt32(SEED), 777);
  EXPECT_EQ(*data->GetDataPointer(OVERALL_SCALE), GeData(1.0));
  EXPECT_EQ(data->GetFloat(POSITION_FAST), 0.0);  // the description default
  BaseContainer copied;
  copied.SetFloat(POSITION_SLOW, 0.0);
  copied.SetFloat(SEED, 0.0);
  ExpectResetValuesBut(*data, ResetValues(Vc(tag)), copied);
  EXPECT_EQ(data->GetInt32(PRESET), 0);
  EXPECT_EQ(data->GetInt32(LAST_CATEGORY), 0);
  EXPECT_FALSE(data->GetBool(PRESET_MODIFIED));
  // Recorded as taken over and applied, as a choice from the menu would be.
  EXPECT_EQ(data->GetInt32(LAST_PRESET), 0);
  EXPECT_EQ(data->GetInt32(APPLIED_PRESET_INDEX), 0);
  EXPECT_EQ(data->GetString(APPLIED_PRESET_NAME), String("00_calm"));

  // A value set before the first description build (a script, a scene saved and loaded) stays.
  data->SetFloat(POSITION_SLOW, 0.9);
  ASSERT_TRUE(host::QueryDescription(tag).ok);
  data = tag->GetDataInstance();
  EXPECT_EQ(data->GetFloat(POSITION_SLOW), 0.9);
  EXPECT_EQ(data->GetInt32(PRESET), 0);
}

// Values beyond their parameters' limits, as a hand-made file has them: clamped into the limits,
// or, far beyond an open end, not carried; the camera stays near its input camera for seconds.
TEST_F(FirstRun, AFirstPresetOutOfRangeIsClampedAndTheCameraStaysFinite) {
  const fs::path dir = module_ / "res" / "Presets" / "01_Handheld";
  fs::create_directories(dir);
  fs::copy_file(fs::path(VC_TEST_DATA) / "presets" / "out_of_range", dir / "00_Out");
  BaseTag* tag = NewTag();
  ASSERT_TRUE(host::EvaluateFrame(doc, 0));
  const BaseContainer& data = *tag->GetDataInstance();
  ASSERT_EQ(data.GetInt32(APPLIED_PRESET_INDEX), 0);
  EXPECT_EQ(data.GetFloat(INITIAL_POS_SMOOTH), 1.0);
  EXPECT_EQ(data.GetFloat(POSITION_SLOW), 0.0);  // kept: the description default
  EXPECT_EQ(data.GetFloat(ROTATION_SLOW), 0.0);  // reset
  EXPECT_EQ(data.GetFloat(RATIO_X), 1000.0);
  EXPECT_EQ(data.GetFloat(FOCUS_DRIFT_SLOW), 0.0);
  EXPECT_EQ(*data.GetDataPointer(SEED), GeData(Int32{99999}));
  EXPECT_EQ(data.GetTime(JOLT_INTERVAL), BaseTime());

  // Five seconds of play: finite, and within reach of the input camera.
  constexpr Float kReach = 1.0e4;
  for (Int32 frame = 0; frame <= 150; ++frame) {
    ASSERT_TRUE(host::EvaluateFrame(doc, frame));
    const Vector off = camera->GetMg().off;
    ASSERT_TRUE(std::isfinite(off.x) && std::isfinite(off.y) && std::isfinite(off.z)) << frame;
    ASSERT_LT((off - input->GetMg().off).GetLength(), kReach) << frame;
  }
}

// The import runs before the tag reads a preset: at the first evaluation and at the re-check.
TEST_F(FirstRun, AFileInImportsArrivesAtTheFirstEvaluationAndAtTheReCheck) {
  WritePreset("01_Handheld", "00_Calm", "Calm", BaseContainer());
  const fs::path imported = module_ / "Imports" / "User" / "00_Mine";
  fs::create_directories(imported.parent_path());
  EXPECT_TRUE(WritePresetFile(F(imported), MarkedPreset("Mine", BaseContainer())));
  BaseTag* tag = NewTag();
  const fs::path user(UserPresetFolder().GetString().GetUtf8());
  ASSERT_FALSE(user.empty());
  ASSERT_FALSE(fs::exists(user / "00_Mine"));
  ASSERT_TRUE(host::EvaluateFrame(doc, 0));
  EXPECT_TRUE(fs::exists(user / "00_Mine"));

  fs::remove(user / "00_Mine");
  ASSERT_TRUE(host::UserDocumentInfo(tag, MSG_DOCUMENTINFO_TYPE_LOAD));
  ASSERT_TRUE(tag->GetDataInstance()->GetBool(PRESET_RECHECK));
  ASSERT_TRUE(host::EvaluateFrame(doc, 0));
  EXPECT_TRUE(fs::exists(user / "00_Mine"));
}

// The applied preset was the last of its list: once its file is gone, its place is past the end.
TEST_F(FirstRun, TheReCheckAfterTheLastPresetOfACategoryIsDeletedShowsCustom) {
  const fs::path only = WritePreset("01_Handheld", "00_Only", "Only", BaseContainer());
  BaseTag* tag = NewTag();
  ASSERT_TRUE(host::EvaluateFrame(doc, 0));
  ASSERT_TRUE(host::QueryDescription(tag).ok);
  ASSERT_EQ(tag->GetDataInstance()->GetInt32(APPLIED_PRESET_INDEX), 0);
  fs::remove(only);
  ASSERT_TRUE(host::UserDocumentInfo(tag, MSG_DOCUMENTINFO_TYPE_LOAD));
  ASSERT_TRUE(host::EvaluateFrame(doc, 0));
  const BaseContainer& data = *tag->GetDataInstance();
  EXPECT_EQ(data.GetInt32(PRESET), PRESET_CUSTOM);
  EXPECT_EQ(data.GetInt32(APPLIED_PRESET_INDEX), PRESET_CUSTOM);
  EXPECT_EQ(data.GetString(APPLIED_PRESET_NAME), String());
  EXPECT_TRUE(data.GetBool(PRESET_MODIFIED));
}

TEST_F(FirstRun, AnUnnamedOrUnreadableFirstPresetStartsCustom) {
  // The catalogue lists only named presets: the file changes after the tag listed it.
  BaseContainer values;
  values.SetFloat(POSITION_SLOW, 0.42);
  WritePreset("01_Handheld", "00_Calm", "Calm", values);
  BaseTag* tag = NewTag();
  ASSERT_FALSE(Vc(tag)->categoryPresets.IsEmpty());
  WritePreset("01_Handheld", "00_Calm", nullptr, values);
  ASSERT_TRUE(host::EvaluateFrame(doc, 0));
  const BaseContainer& data = *tag->GetDataInstance();
  EXPECT_EQ(data.GetFloat(POSITION_SLOW), 0.42);  // what it marks is still taken
  EXPECT_EQ(data.GetInt32(PRESET), PRESET_CUSTOM);
  EXPECT_TRUE(data.GetBool(PRESET_MODIFIED));
  EXPECT_EQ(*data.GetDataPointer(OVERALL_SCALE), GeData(Int32{1}));  // not written: the host's default

  // A file that does not open any more: the reset values, Custom.
  const fs::path calm = WritePreset("01_Handheld", "00_Calm", "Calm", values);
  BaseTag* other = NewTag();
  ASSERT_FALSE(Vc(other)->categoryPresets.IsEmpty());
  host::Host::Get().faults.FailFileOpen(F(calm));
  ASSERT_TRUE(host::EvaluateFrame(doc, 1));
  host::Host::Get().faults.Reset();
  ExpectResetValuesBut(*other->GetDataInstance(), ResetValues(Vc(other)));
  EXPECT_EQ(other->GetDataInstance()->GetInt32(PRESET), PRESET_CUSTOM);
  EXPECT_TRUE(other->GetDataInstance()->GetBool(PRESET_MODIFIED));
}

TEST_F(FirstRun, EarlyReturnsKeepTheMarkUntilAnEvaluationGetsThrough) {
  BaseContainer values;
  values.SetFloat(POSITION_SLOW, 0.42);
  WritePreset("01_Handheld", "00_Calm", "Calm", values);
  host::Faults& faults = host::Host::Get().faults;
  struct Case {
    const char* what;
    std::function<void(BaseTag*)> arm;
  };
  const Case cases[] = {
      {"its own camera as input", [&](BaseTag* t) { t->GetDataInstance()->SetLink(INPUT_CAMERA, camera); }},
      {"the camera colour cannot be read",
       [&](BaseTag*) { faults.FailParameterRead(camera->GetUniqueId(), OBJECT_USE_COLOR); }},
      {"a marked preset value cannot be read", [&](BaseTag*) { faults.FailContainerRead(POSITION_SLOW); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BaseTag* tag = NewTag();
    c.arm(tag);
    Vc(tag)->Execute(tag, doc, camera, nullptr, 0, EXECUTIONFLAGS::NONE);
    faults.Reset();
    EXPECT_TRUE(tag->GetDataInstance()->GetBool(FIRST_RUN));
    EXPECT_EQ(Spy(tag)->resets, 0);
    // Tried again, whole, at the next evaluation.
    tag->GetDataInstance()->SetLink(INPUT_CAMERA, input);
    Vc(tag)->Execute(tag, doc, camera, nullptr, 0, EXECUTIONFLAGS::NONE);
    EXPECT_FALSE(tag->GetDataInstance()->GetBool(FIRST_RUN));
    EXPECT_EQ(tag->GetDataInstance()->GetFloat(POSITION_SLOW), 0.42);
    host::DeleteTag(tag);
  }
  // The own camera as input is unlinked, not followed.
  BaseTag* own = NewTag();
  own->GetDataInstance()->SetLink(INPUT_CAMERA, camera);
  Vc(own)->Execute(own, doc, camera, nullptr, 0, EXECUTIONFLAGS::NONE);
  EXPECT_EQ(own->GetDataInstance()->GetLink(INPUT_CAMERA, doc), nullptr);
}

TEST_F(FirstRun, TheFirstPresetIsReadFromItsOwnPath) {
  // Two categories with a preset file of the same name: the list at hand is the second one's.
  BaseContainer a, b;
  a.SetFloat(POSITION_SLOW, 0.1);
  b.SetFloat(POSITION_SLOW, 0.9);
  WritePreset("01_Handheld", "00_Same", "Same", a);
  WritePreset("02_Vehicle", "00_Same", "Same", b);
  BaseTag* tag = NewTag();
  tag->GetDataInstance()->SetInt32(CATEGORY, 1);
  Vc(tag)->AlphabetizePresets(Filename(), tag->GetDataInstance());
  ASSERT_EQ(Vc(tag)->categoryPresets.GetCount(), 1);
  ASSERT_TRUE(host::EvaluateFrame(doc, 0));
  EXPECT_EQ(tag->GetDataInstance()->GetFloat(POSITION_SLOW), 0.9);
}

TEST_F(FirstRun, ATagLoadedFromAContainerStartsFromTheResetValuesWithTheDefaultScale) {
  WritePreset("01_Handheld", "00_Calm", "Calm", BaseContainer());
  BaseContainer stored;
  stored.SetBool(FIRST_RUN, true);
  stored.SetLink(INPUT_CAMERA, input);
  BaseTag* tag = host::LoadTag(TAG_PLUGIN_ID, stored);
  ASSERT_NE(tag, nullptr);
  camera->InsertTag(tag);
  // Its description was never built: no preset list, so the reset values and Custom.
  ASSERT_TRUE(host::EvaluateFrame(doc, 0));
  const BaseContainer& data = *tag->GetDataInstance();
  ExpectResetValuesBut(data, ResetValues(Vc(tag)));
  EXPECT_EQ(data.GetInt32(PRESET), PRESET_CUSTOM);
  EXPECT_EQ(data.GetInt32(LAST_CATEGORY), 0);  // a built-in category exists
  EXPECT_EQ(*data.GetDataPointer(OVERALL_SCALE), GeData(Int32{1}));
  // The next evaluation steps with it.
  ASSERT_TRUE(host::EvaluateFrame(doc, 0));
  EXPECT_EQ(Spy(tag)->steps, 1);
}

TEST_F(FirstRun, TheReCheckOfATagWhoseDescriptionWasNeverBuiltKeepsAPresetThatExists) {
  WritePreset("01_Handheld", "00_Calm", "Calm", BaseContainer());
  BaseContainer stored;
  stored.SetBool(FIRST_RUN, false);
  stored.SetBool(PRESET_RECHECK, true);
  stored.SetInt32(CATEGORY, 0);
  stored.SetInt32(PRESET, 0);
  stored.SetInt32(APPLIED_PRESET_INDEX, 0);
  stored.SetString(APPLIED_PRESET_NAME, String("00_calm"));
  BaseTag* tag = host::LoadTag(TAG_PLUGIN_ID, stored);
  camera->InsertTag(tag);
  ASSERT_TRUE(Vc(tag)->categoryPresets.IsEmpty());
  ASSERT_TRUE(host::EvaluateFrame(doc, 0));
  EXPECT_EQ(tag->GetDataInstance()->GetInt32(PRESET), 0);
  EXPECT_FALSE(tag->GetDataInstance()->GetBool(PRESET_MODIFIED));
  EXPECT_FALSE(tag->GetDataInstance()->GetBool(PRESET_RECHECK));
}

TEST_F(FirstRun, TheReCheckFallsBackToCustomOnlyWhenTheAppliedPresetIsGone) {
  const fs::path calm = WritePreset("01_Handheld", "00_Calm", "Calm", BaseContainer());
  WritePreset("01_Handheld", "01_Nervous", "Nervous", BaseContainer());
  WritePreset("02_Vehicle", "00_Car", "Car", BaseContainer());
  struct Case {
    const char* what;
    std::function<void(BaseContainer*)> change;
    Bool custom;
  };
  const Case cases[] = {
      {"the preset is still there", [](BaseContainer*) {}, false},
      {"its file was deleted", [&](BaseContainer*) { fs::remove(calm); }, true},
      {"another category is selected", [](BaseContainer* d) { d->SetInt32(CATEGORY, 1); }, true},
      {"a custom tag", [](BaseContainer* d) { d->SetInt32(APPLIED_PRESET_INDEX, PRESET_CUSTOM); }, false},
      {"no application recorded yet", [](BaseContainer* d) { d->RemoveData(APPLIED_PRESET_INDEX); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!fs::exists(calm)) WritePreset("01_Handheld", "00_Calm", "Calm", BaseContainer());
    BaseTag* tag = NewTag();
    ASSERT_TRUE(host::EvaluateFrame(doc, 0));
    ASSERT_TRUE(host::QueryDescription(tag).ok);  // applies the first preset
    BaseContainer* data = tag->GetDataInstance();
    ASSERT_EQ(data->GetInt32(APPLIED_PRESET_INDEX), 0);
    data->SetBool(PRESET_MODIFIED, false);
    c.change(data);
    const Int32 resets = Spy(tag)->resets;
    data->SetBool(PRESET_RECHECK, true);
    ASSERT_TRUE(host::EvaluateFrame(doc, 0));
    data = tag->GetDataInstance();
    EXPECT_FALSE(data->GetBool(PRESET_RECHECK));
    EXPECT_EQ(Spy(tag)->resets, resets + 1);
    EXPECT_EQ(Spy(tag)->steps, 0);
    EXPECT_EQ(data->GetInt32(PRESET) == PRESET_CUSTOM, c.custom);
    EXPECT_EQ(data->GetBool(PRESET_MODIFIED), c.custom);
    if (c.custom) {
      EXPECT_EQ(data->GetInt32(APPLIED_PRESET_INDEX), PRESET_CUSTOM);
      EXPECT_EQ(data->GetString(APPLIED_PRESET_NAME), String());
    }
    host::DeleteTag(tag);
  }
}

TEST_F(FirstRun, AfterTheFirstEvaluationFrameZeroStepsAndOtherFramesJump) {
  // The document starts at -10, so frame 0 is not the first frame.
  host::SetDocumentTimeRange(doc, BaseTime(-10, 30), BaseTime(90, 30));
  struct Case {
    Int32 first;  // the frame of the first evaluation
    Int32 next;
    Int32 replays;
  };
  // Frame 0 follows LAST_FRAME -1: one plain step. The first frame restarts. Any other frame,
  // the first evaluation's own included, is a jump.
  for (const Case c : {Case{0, 0, 0}, Case{0, 5, 1}, Case{0, -10, 0}, Case{5, 5, 1}}) {
    SCOPED_TRACE(testing::Message() << c.first << " then " << c.next);
    BaseTag* tag = NewTag();
    ASSERT_TRUE(host::EvaluateFrame(doc, c.first));
    ASSERT_EQ(tag->GetDataInstance()->GetFloat(LAST_FRAME), -1.0);
    ASSERT_EQ(Spy(tag)->steps, 0);
    ASSERT_TRUE(host::EvaluateFrame(doc, c.next));
    EXPECT_EQ(Spy(tag)->steps, 1);
    EXPECT_EQ(Spy(tag)->replays, c.replays);
    EXPECT_EQ(tag->GetDataInstance()->GetFloat(LAST_FRAME), static_cast<Float>(c.next));
    host::DeleteTag(tag);
  }
}

}  // namespace
