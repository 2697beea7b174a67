// The preset catalogue: one build of the Preset menu's list (AlphabetizePresets) over a user
// preset folder of N presets, each a full preset as the tag saves it, with names that sort as
// a user's do (prefixes in the save order, names in no order). Beside it, the same files read
// without the catalogue, to tell its own growth from that of the layers below:
//
//   BM_Catalogue/N     N from 10 to 4,000; counter "us_per_preset" (goal: the same at every N,
//                      the fitted complexity O(N)) and "kept_bytes_per_preset", the heap the
//                      lists hold per preset once built
//   BM_SystemReads/N   the system alone, in a plain loop: the folder listed, then each file
//                      opened, its size asked, read and closed, the calls the host makes
//                      ("us_per_file")
//   BM_HostReads/N     each file read through the SDK's HyperFile into a container, all of them
//                      kept at once as the catalogue keeps them ("read_us_per_file"), then freed
//                      ("free_us_per_file"); and each read into one container that the next
//                      read replaces, so only one is held ("read_dropped_us_per_file")
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include "example_scene.h"
#include "host/host.h"
#include "tag/PresetFiles.h"
#include "tag/PresetIds.h"
#include "tag/StateIds.h"
#include "tag/VorbinCam.h"

namespace {

constexpr const char* kScratch = "/tmp/vc-catalogue-bench";
// A CATEGORY value that selects no folder: the lists end up empty.
constexpr Int32 kNoCategory = 7777;

bench::ExampleRig& Rig() {
  static bench::ExampleRig r = [] {
    host::Host::Get().Install();
    return bench::BuildHandheld("/tmp/vc-catalogue-bench-prefs", &VorbinCamClass::Alloc);
  }();
  return r;
}

// A user folder of n presets: the tag's own parameters under a name of their own. Made once per
// n and run.
Filename MakeFolder(Int32 n) {
  static std::map<Int32, Filename> made;
  if (const auto it = made.find(n); it != made.end()) return it->second;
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
  made.emplace(n, folder);
  return folder;
}

double UsPer(std::chrono::steady_clock::duration t, double count) {
  return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(t).count()) * 1e-3 / count;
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
  // What the lists keep per preset: the heap in use with them built, less that with them empty
  // (a category that lists nothing).
  const size_t held = mallinfo2().uordblks;
  data->SetInt32(CATEGORY, kNoCategory);
  r.vc->AlphabetizePresets(Filename(), data);
  const size_t empty = mallinfo2().uordblks;
  data->SetInt32(CATEGORY, CATEGORY_USER);
  state.counters["kept_bytes_per_preset"] = (static_cast<double>(held) - static_cast<double>(empty)) / n;
  state.SetComplexityN(n);
  state.counters["us_per_preset"] = UsPer(spent, static_cast<double>(state.iterations()) * n);
}
BENCHMARK(BM_Catalogue)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(4000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void BM_SystemReads(benchmark::State& state) {
  Rig();
  const Int32 n = static_cast<Int32>(state.range(0));
  const std::string dir = MakeFolder(n).GetString().GetUtf8();
  std::vector<unsigned char> buf;
  size_t bytes = 0;
  using Clock = std::chrono::steady_clock;
  Clock::duration spent{};
  for (auto _ : state) {
    const auto a = Clock::now();
    std::vector<std::string> paths;
    if (DIR* d = opendir(dir.c_str())) {
      while (const dirent* e = readdir(d)) {
        if (e->d_type == DT_REG) paths.push_back(dir + "/" + e->d_name);
      }
      closedir(d);
    }
    for (const std::string& p : paths) {
      const int fd = open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      struct stat st {};
      if (fd < 0) continue;
      if (fstat(fd, &st) == 0) {
        buf.resize(static_cast<size_t>(st.st_size) + 1);
        const ssize_t r = read(fd, buf.data(), buf.size());
        if (r > 0) bytes += static_cast<size_t>(r);
      }
      close(fd);
    }
    spent += Clock::now() - a;
  }
  benchmark::DoNotOptimize(bytes);
  state.counters["us_per_file"] = UsPer(spent, static_cast<double>(state.iterations()) * n);
}
BENCHMARK(BM_SystemReads)->Arg(10)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_HostReads(benchmark::State& state) {
  Rig();
  const Int32 n = static_cast<Int32>(state.range(0));
  const Filename folder = MakeFolder(n);
  std::vector<Filename> paths;
  AutoAlloc<BrowseFiles> bf;
  bf->Init(folder, BROWSEFILES_FLAG_2);
  while (bf->GetNext()) {
    if (!bf->IsDir()) paths.push_back(folder + bf->GetFilename());
  }
  using Clock = std::chrono::steady_clock;
  Clock::duration reading{}, freeing{}, dropping{};
  for (auto _ : state) {
    const auto a = Clock::now();
    std::vector<BaseContainer> kept(paths.size());
    for (size_t k = 0; k < paths.size(); ++k) ReadPresetFile(paths[k], &kept[k]);
    const auto b = Clock::now();
    kept = std::vector<BaseContainer>();
    const auto c = Clock::now();
    BaseContainer one;
    for (const Filename& p : paths) ReadPresetFile(p, &one);
    dropping += Clock::now() - c;
    freeing += c - b;
    reading += b - a;
  }
  const double files = static_cast<double>(state.iterations()) * n;
  state.counters["read_us_per_file"] = UsPer(reading, files);
  state.counters["free_us_per_file"] = UsPer(freeing, files);
  state.counters["read_dropped_us_per_file"] = UsPer(dropping, files);
}
BENCHMARK(BM_HostReads)->Arg(10)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
