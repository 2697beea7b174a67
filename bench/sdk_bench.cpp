// ns per call of the sdk functions the engine calls several times per frame and channel.
#include <benchmark/benchmark.h>

#include "hostsdk/container.h"
#include "hostsdk/customdata.h"
#include "hostsdk/vector.h"

namespace {

void BM_SNoise(benchmark::State& state) {
  // The module's sampling pattern: a seed-shifted point and a clock that advances per frame.
  Float t = 0.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(SNoise(Vector(1235 + 5846.0, 1235 + 87755.0, 1235 + 98745.0), t));
    t += 0.0175;
  }
}
BENCHMARK(BM_SNoise);

void BM_SplineGetPoint(benchmark::State& state) {
  // The smoothing entry curve, evaluated across its range.
  SplineData s;
  s.InsertKnot(0.0, 0.0);
  s.GetKnot(0)->vTangentRight = Vector(0.019, 0.063, 0);
  s.InsertKnot(1.0, 1.0);
  s.GetKnot(1)->vTangentLeft = Vector(-0.531, -0.109, 0);
  s.GetKnot(1)->vTangentRight = Vector(0.531, 0.109, 0);
  Float t = 0.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(s.GetPoint(t));
    t += 0.000731;
    if (t > 1.0) t -= 1.0;
  }
}
BENCHMARK(BM_SplineGetPoint);

void BM_ContainerGetParameterFloat(benchmark::State& state) {
  // A tag-sized container: 300 entries of mixed types, reading one Float parameter.
  BaseContainer bc;
  for (Int32 i = 0; i < 300; ++i) {
    const Int32 id = 6000 + i * 7;
    if (i % 3 == 0)
      bc.SetFloat(id, i * 0.5);
    else if (i % 3 == 1)
      bc.SetInt32(id, i);
    else
      bc.SetVector(id, Vector(i));
  }
  const DescID id(6000 + 150 * 7);
  GeData out;
  for (auto _ : state) {
    benchmark::DoNotOptimize(bc.GetParameter(id, out));
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_ContainerGetParameterFloat);

}  // namespace

BENCHMARK_MAIN();
