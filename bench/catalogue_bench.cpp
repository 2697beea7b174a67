// The preset catalogue: one build of the Preset menu's list (AlphabetizePresets) over a user
// preset folder of N presets, each a full preset as the tag saves it, with names that sort as
// a user's do (prefixes in the save order, names in no order).
//
//   BM_Catalogue/N   N from 10 to 4,000; counter "us_per_preset" (goal: the same at every N,
//                    the fitted complexity O(N))
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "example_scene.h"
#include "host/host.h"
#include "tag/PresetFiles.h"
#include "tag/PresetIds.h"
#include "tag/StateIds.h"
#include "tag/VorbinCam.h"

namespace {

constexpr const char* kScratch = "/tmp/vc-catalogue-bench";

bench::ExampleRig& Rig() {
  static bench::ExampleRig r = [] {
    host::Host::Get().Install();
    return bench::BuildHandheld("/tmp/vc-catalogue-bench-prefs", &VorbinCamClass::Alloc);
  }();
  return r;
}

// A user folder of n presets: the tag's own parameters under a name of their own.
Filename MakeFolder(Int32 n) {
  const std::string dir = std::string(kScratch) + "/" + std::to_string(n);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const BaseContainer* data = Rig().tag->GetDataInstance();
  BaseContainer preset;
  for (Int32 i = 0; i < data->GetCount(); ++i) {
    Int32 id = 0;
    const GeData* v = nullptr;
    if (data->GetIndex(i, &id, &v) && IsPresetParameter(id)) preset.SetData(id, *v);
  }
  const Filename folder{String(dir)};
  for (Int32 k = 0; k < n; ++k) {
    // Names in no order: the sort has work to do.
    const std::string name = "Preset " + std::to_string((k * 7919) % n);
    preset.SetString(PRESET_NAME, String(name));
    WritePresetFile(folder + String("0" + std::to_string(k) + "_" + name), preset);
  }
  return folder;
}

void BM_Catalogue(benchmark::State& state) {
  bench::ExampleRig& r = Rig();
  const Int32 n = static_cast<Int32>(state.range(0));
  BaseContainer world;
  world.SetFilename(USER_PRESET_FOLDER, MakeFolder(n));
  SetWorldPluginData(TAG_PLUGIN_ID, world, true);
  BaseContainer* data = r.tag->GetDataInstance();
  data->SetInt32(CATEGORY, CATEGORY_USER);
  using Clock = std::chrono::steady_clock;
  Clock::duration spent{};
  for (auto _ : state) {
    const auto a = Clock::now();
    r.vc->AlphabetizePresets(Filename(), data);
    spent += Clock::now() - a;
  }
  if (r.vc->categoryPresets.GetCount() != std::min<maxon::Int>(n, PRESET_MENU_CAPACITY))
    state.SkipWithError("presets missing");
  state.SetComplexityN(n);
  const double us = static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count()) * 1e-3;
  state.counters["us_per_preset"] = us / (static_cast<double>(state.iterations()) * n);
}
BENCHMARK(BM_Catalogue)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(4000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
