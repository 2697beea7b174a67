// Containers whatever their ids: a preset file of 256k Int32 entries read through the host's
// HyperFile reader, once with sequential ids and once with ids chosen to share one slot of a
// fixed multiplicative index (id * 0x9E3779B1 with the same top bits), as a crafted file would.
//
//   BM_ReadFile/0        sequential ids: ms per read
//   BM_ReadFile/1        chosen ids: ms per read
//   BM_ChosenOverSequential  both in one run; counter "ratio" = chosen / sequential (goal: 2 or less)
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "host/host.h"
#include "host/hyperfile.h"

namespace {

constexpr Int32 kEntries = 256 * 1024;
constexpr Int32 kIdent = 1000;  // the temp identifier of preset files

// The inverse of 0x9E3779B1 modulo 2^32: k * kInverse * 0x9E3779B1 == k, so the fixed hash of the
// k-th chosen id is k itself and every id's top bits are 0.
constexpr UInt32 kInverse = [] {
  UInt32 x = 0x9E3779B1u;  // Newton's iteration for the inverse of an odd number
  for (int i = 0; i < 5; ++i) x *= 2u - 0x9E3779B1u * x;
  return x;
}();
static_assert(static_cast<UInt32>(kInverse * 0x9E3779B1u) == 1u);

Filename WriteIds(Bool chosen) {
  const std::string path = std::string("/tmp/vc-container-bench-") + (chosen ? "chosen" : "sequential");
  BaseContainer bc;
  for (Int32 k = 0; k < kEntries; ++k) {
    const Int32 id = chosen ? static_cast<Int32>(static_cast<UInt32>(k) * kInverse) : k;
    bc.SetInt32(id, k);
  }
  std::string error;
  if (!host::WriteHyperFile(Filename(String(path)), kIdent, bc, &error)) std::abort();
  return Filename(String(path));
}

const Filename& File(Bool chosen) {
  static const Filename sequential = WriteIds(false);
  static const Filename picked = WriteIds(true);
  return chosen ? picked : sequential;
}

Int32 ReadOnce(const Filename& f) {
  BaseContainer bc;
  if (!host::ReadHyperFile(f, kIdent, &bc)) std::abort();
  return bc.GetCount();
}

void BM_ReadFile(benchmark::State& state) {
  const Filename& f = File(state.range(0) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(ReadOnce(f));
}
BENCHMARK(BM_ReadFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ChosenOverSequential(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Clock::duration sequential{}, chosen{};
  for (auto _ : state) {
    const auto a = Clock::now();
    benchmark::DoNotOptimize(ReadOnce(File(false)));
    const auto b = Clock::now();
    benchmark::DoNotOptimize(ReadOnce(File(true)));
    const auto c = Clock::now();
    sequential += b - a;
    chosen += c - b;
  }
  state.counters["ratio"] = static_cast<double>(chosen.count()) / static_cast<double>(sequential.count());
}
BENCHMARK(BM_ChosenOverSequential)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
