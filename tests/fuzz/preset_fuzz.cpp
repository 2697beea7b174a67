// The module's preset reader and application: any file's bytes are refused, leaving the
// caller's container alone, or read and applied to a scratch tag, whose values then stay
// finite, of their own kinds and within their parameters' limits, and whose entries outside
// the preset's parameters stay as they were (but for the record of the applied preset). The
// applied values then drive a camera for 30 frames, which stays finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "CameraLoader.h"
#include "fuzz_scratch.h"
#include "host/host.h"
#include "host/scene.h"
#include "tag/ParamTable.h"
#include "tag/PresetFiles.h"
#include "tag/PresetIds.h"
#include "tag/StateIds.h"
#include "tag/VorbinCam.h"

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Finding(const std::string& what) {
  std::fprintf(stderr, "preset_fuzz: %s\n", what.c_str());
  std::abort();
}

bool Finite(const Vector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool Finite(const GeData& d) {
  switch (d.GetType()) {
    case DA_REAL:
      return std::isfinite(d.GetFloat());
    case DA_VECTOR:
      return Finite(d.GetVector());
    case DA_MATRIX: {
      const Matrix m = d.GetMatrix();
      return Finite(m.off) && Finite(m.sqmat_v1) && Finite(m.sqmat_v2) && Finite(m.sqmat_v3);
    }
    default:
      return true;
  }
}

// What application may write outside the preset's parameters: the record of what it applied.
bool IsPresetRecord(Int32 id) { return id == PRESET || id == APPLIED_PRESET_INDEX || id == APPLIED_PRESET_NAME; }

// Frames played with the applied values, from the document's first frame.
constexpr Int32 kPlayedFrames = 30;
// Beyond this many times its slider's end, a value of an entry without a bound on that side is
// no usable value (the application's own rule).
constexpr Float kBeyondSliderEnd = 1000.0;

struct Scratch {
  fs::path folder;
  Filename file;
  VorbinCamClass* tag = nullptr;
  BaseContainer start;  // the tag's values before each application
  // A camera carrying a tag of the module, following an input camera.
  BaseDocument* doc = nullptr;
  BaseObject* input = nullptr;
  BaseObject* camera = nullptr;
  BaseTag* played = nullptr;
};

Scratch* g_scratch = nullptr;

// A tag's container as a new tag holds it: every parameter of the description table with its
// default and type, and some state beside them.
BaseContainer StartValues() {
  BaseContainer bc;
  for (const ParamEntry& e : TagParameters()) {
    switch (EntryDataType(e.kind)) {
      case DTYPE_REAL:
        bc.SetFloat(e.id, e.def.number);
        break;
      case DTYPE_LONG:
        bc.SetInt32(e.id, static_cast<Int32>(e.def.number));
        break;
      case DTYPE_BOOL:
        bc.SetBool(e.id, e.def.number != 0.0);
        break;
      case DTYPE_TIME:
        bc.SetTime(e.id, BaseTime(e.def.number));
        break;
      case DTYPE_STRING:
        bc.SetString(e.id, "");
        break;
      case DTYPE_BASELISTLINK:
        bc.SetLink(e.id, nullptr);
        break;
      default:
        break;  // groups, buttons and separators hold no value
    }
  }
  bc.SetString(PRESET_PATH, "/prefs/plugins/VorbinCam/User");
  bc.SetString(JOLT_CUSTOM_TRIGGER, "12,40");
  bc.SetTime(JOLT_INTERVAL, BaseTime(24, 30));
  bc.SetInt32(PRESET, 0);
  bc.SetInt32(CATEGORY, 0);
  bc.SetInt32(LAST_PRESET, 0);
  bc.SetInt32(APPLIED_PRESET_INDEX, PRESET_CUSTOM);
  bc.SetString(APPLIED_PRESET_NAME, "");
  bc.SetBool(PRESET_MODIFIED, false);
  bc.SetBool(1005, false);  // baked
  bc.SetFloat(5000, 1.0);
  bc.SetVector(5001, Vector(1, 2, 3));
  bc.SetFloat(10044, 7.0);
  return bc;
}

// Numbers stand in for one another (a reader takes an Int32 or a Bool as a Float and back);
// a time, a text or a link is its own kind.
bool SameKind(Int32 a, Int32 b) {
  const auto number = [](Int32 t) { return t == DA_LONG || t == DA_REAL; };
  return a == b || (number(a) && number(b));
}

// Whether a number of entry `e` lies within its limits, or within 1000 slider ends where a
// bound is missing.
bool WithinLimits(const ParamEntry& e, Float x) {
  const Float sliderEnd = std::fmax(std::fabs(e.sliderMin.number), std::fabs(e.sliderMax.number));
  const bool slider = e.sliderMin.IsSet() || e.sliderMax.IsSet();
  if (e.max.IsSet() ? x > e.max.number : slider && x > kBeyondSliderEnd * sliderEnd) return false;
  if (e.min.IsSet() ? x < e.min.number : slider && x < -kBeyondSliderEnd * sliderEnd) return false;
  return true;
}

void CheckLimits(const BaseContainer& values) {
  for (const ParamEntry& e : TagParameters()) {
    const GeData* d = values.GetDataPointer(e.id);
    if (d == nullptr || !IsPresetParameter(e.id)) continue;
    const std::string what = "entry " + std::to_string(e.id);
    if (d->GetType() == DA_TIME) {
      if (e.min.IsSet() && d->GetTime().Get() < e.min.number) Finding(what + " is below its minimum");
    } else if ((d->GetType() == DA_REAL || d->GetType() == DA_LONG) && !WithinLimits(e, d->GetFloat())) {
      Finding(what + " = " + std::to_string(d->GetFloat()) + " lies outside its limits");
    }
  }
}

bool MakeDocument(Scratch& s) {
  if (!RegisterTagPlugin(TAG_PLUGIN_ID, String("VorbinCam"), TAG_VISIBLE | TAG_EXPRESSION, &VorbinCamClass::Alloc,
                         String("VorbinCam"), nullptr, 0))
    return false;
  s.doc = host::NewDocument();
  s.input = BaseObject::Alloc(Ocamera);
  s.camera = BaseObject::Alloc(Ocamera);
  if (s.doc == nullptr || s.input == nullptr || s.camera == nullptr) return false;
  s.input->SetName(String("Input"));
  s.camera->SetName(String("Camera"));
  s.doc->InsertObject(s.input);
  s.doc->InsertObject(s.camera);
  host::SetDocumentFps(s.doc, 30);
  host::SetDocumentTimeRange(s.doc, BaseTime(0, 30), BaseTime(90, 30));
  Matrix m;
  m.off = Vector(0.0, 150.0, -600.0);
  s.input->SetMg(m);
  s.played = host::LoadTag(TAG_PLUGIN_ID, BaseContainer());
  if (s.played == nullptr) return false;
  s.camera->InsertTag(s.played);
  return true;
}

// The applied values on a camera, played from the first frame: its matrix and lens stay finite.
void Play(const BaseContainer& values) {
  Scratch& s = *g_scratch;
  BaseContainer* data = s.played->GetDataInstance();
  *data = values;
  data->SetBool(FIRST_RUN, false);
  data->SetBool(PRESET_RECHECK, false);
  data->SetLink(INPUT_CAMERA, s.input);
  for (Int32 frame = 0; frame < kPlayedFrames; ++frame) {
    host::EvaluateFrame(s.doc, frame);
    const Matrix m = s.camera->GetMg();
    if (!Finite(m.off) || !Finite(m.sqmat_v1) || !Finite(m.sqmat_v2) || !Finite(m.sqmat_v3))
      Finding("the camera's matrix is not finite at frame " + std::to_string(frame));
    for (Int32 lens : {500, 1010}) {
      GeData v;
      if (s.camera->GetParameter(DescID(lens), v) && !Finite(v))
        Finding("camera parameter " + std::to_string(lens) + " is not finite at frame " + std::to_string(frame));
    }
  }
  // Every frame stepped: the play above drove the camera.
  if (s.played->GetDataInstance()->GetFloat(LAST_FRAME) != kPlayedFrames - 1) Finding("the tag did not play");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  host::Host& h = host::Host::Get();
  h.Install();
  g_scratch = new Scratch;
  g_scratch->folder = StartFuzzScratch("vc_preset_fuzz");
  if (g_scratch->folder.empty()) return 1;
  g_scratch->file = Filename(String((g_scratch->folder / "00_Fuzz").string()));
  g_scratch->tag = static_cast<VorbinCamClass*>(VorbinCamClass::Alloc());
  if (g_scratch->tag == nullptr) return 1;
  g_scratch->start = StartValues();
  if (!MakeDocument(*g_scratch)) return 1;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  host::Host::Get().records = host::Records();
  {
    std::FILE* f = std::fopen(g_scratch->file.GetString().GetUtf8().c_str(), "wb");
    if (f == nullptr) Finding("the scratch file cannot be written");
    const size_t put = size == 0 ? 0 : std::fwrite(data, 1, size, f);
    std::fclose(f);
    if (put != size) Finding("the scratch file cannot be written");
  }

  BaseContainer preset;
  preset.SetString(PRESET_NAME, "untouched");
  const BaseContainer before = preset;
  if (!ReadPresetFile(g_scratch->file, &preset)) {
    if (preset != before) Finding("a refused preset file changed the container it was read into");
    return 0;
  }

  BaseContainer values = g_scratch->start;
  g_scratch->tag->SetPresetIndexFieldAndPresets(&values, preset);

  const BaseContainer& start = g_scratch->start;
  for (Int32 i = 0; i < values.GetCount(); ++i) {
    Int32 id = 0;
    const GeData* d = nullptr;
    values.GetIndex(i, &id, &d);
    const std::string what = "entry " + std::to_string(id);
    if (!Finite(*d)) Finding(what + " is not finite after the preset");
    const GeData* was = start.GetDataPointer(id);
    if (was == nullptr) {
      // A number of the range that the tag does not hold yet may come with a preset.
      if (!IsPresetParameter(id) && !IsPresetRecord(id)) Finding(what + " was added by the preset");
      continue;
    }
    if (!SameKind(d->GetType(), was->GetType())) Finding(what + " changed its kind of value");
    if (!IsPresetParameter(id) && !IsPresetRecord(id) && *d != *was)
      Finding(what + " changed, and no preset carries it");
  }
  for (Int32 i = 0; i < start.GetCount(); ++i) {
    if (!values.Contains(start.GetIndexId(i))) Finding("entry " + std::to_string(start.GetIndexId(i)) + " was removed");
  }
  CheckLimits(values);
  Play(values);
  return 0;
}
