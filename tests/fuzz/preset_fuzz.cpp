// The module's preset reader and application: any file's bytes are refused, leaving the
// caller's container alone, or read and applied to a scratch tag, whose values then stay
// finite and of their own kinds, and whose entries outside the preset's parameters stay as
// they were (but for the record of the applied preset).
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

struct Scratch {
  fs::path folder;
  Filename file;
  VorbinCamClass* tag = nullptr;
  BaseContainer start;  // the tag's values before each application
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
  return 0;
}
