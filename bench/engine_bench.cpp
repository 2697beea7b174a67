// ns per call of the motion engine's operations, each as a step calls it: curves built
// fresh on every call, state read from and written to a data container.
#include <benchmark/benchmark.h>

#include <cmath>

#include "host/host.h"
#include "tag/CalculatorInputs.h"
#include "tag/EngineConstants.h"
#include "tag/StateIds.h"
#include "tag/VorbinCam.h"

namespace {

// Built on the first call, not at static initialization, so main has installed the host before
// Alloc runs. The benchmarks all share this one tag, and it is not freed.
VorbinCamClass& Tag() {
  static VorbinCamClass* tag = static_cast<VorbinCamClass*>(VorbinCamClass::Alloc());
  return *tag;
}

// A clock that moves every iteration, so no call sees the same input twice in a row.
struct Clock {
  // Each benchmark run makes its own Clock, so every run repeats the same inputs from the start.
  Float t = 0.0;
  // Advances before returning: the first value is 0.37, then 0.74, then 1.11. Callers that need a
  // value in the range 0 to 1 fold it with FMod, which turns 1.11 into 0.11.
  Float Next() { return t += 0.37; }
};

void BM_RangeMapperFreshCurve(benchmark::State& state) {
  Clock c;
  for (auto _ : state) {
    // Allocated, filled and released inside the timed loop, so the result covers the curve's whole
    // life and not just the mapping. Moving it out of the loop would measure something else.
    AutoAlloc<SplineData> curve;
    engine::BuildEasingCurve(curve, engine::kSmoothingCoefficientCurve);
    // FMod keeps the value inside the input range 0 to 1, so wrap and both clamps are left off.
    benchmark::DoNotOptimize(Tag().RangeMapper(FMod(c.Next(), 1.0), 0.0, 1.0, 0.0, 0.95, curve, false, false, false));
  }
}
BENCHMARK(BM_RangeMapperFreshCurve);

void BM_RangeMapperNoCurve(benchmark::State& state) {
  Clock c;
  for (auto _ : state) {
    // The clock is not folded here: from the third call on (1.11) the value lies above the input
    // maximum of 1, so nearly all the calls timed have an input past the end that clampHigh
    // covers.
    benchmark::DoNotOptimize(Tag().RangeMapper(c.Next(), 0.0, 1.0, 0.0, 1.0, nullptr, false, true, true));
  }
}
BENCHMARK(BM_RangeMapperNoCurve);

void BM_PosSmoothing(benchmark::State& state) {
  Clock c;
  for (auto _ : state) {
    // The results come back through these two variables, so both are passed to DoNotOptimize;
    // otherwise the compiler could drop work whose result nobody reads.
    Float lag = 0.0, decay = 0.0;
    Tag().PosSmoothing(FMod(c.Next(), 1.0), lag, decay);
    benchmark::DoNotOptimize(lag);
    benchmark::DoNotOptimize(decay);
  }
}
BENCHMARK(BM_PosSmoothing);

// The argument picks the variant: 0 runs a position target on the position block of state IDs, 1
// an angle target on the rotation block.
void BM_Overshoot(benchmark::State& state) {
  const Bool isAngle = state.range(0) != 0;
  const Int32 base = isAngle ? ROT_OVERSHOOT_BLOCK : POS_OVERSHOOT_BLOCK;
  // Lives across the iterations, because the follower's state is carried from one call to the next
  // in it. A container made inside the loop would time a first call every time.
  BaseContainer data;
  Clock c;
  for (auto _ : state) {
    // A target that sways, so the follower switches between moving and still.
    const Float t = c.Next();
    // The clock moves 0.37 per call, so the angle target takes about 170 calls for a full sway
    // within plus or minus 1, and the position target about 340 calls within plus or minus 100.
    const Vector target = isAngle ? Vector(std::sin(t * 0.1), 0.2, 0.0) : Vector(100.0 * std::sin(t * 0.05), 0.0, 0.0);
    benchmark::DoNotOptimize(Tag().Overshoot(target, 0.5, 0.5, &data, base, isAngle));
  }
}
// Registers two rows, reported with the suffixes angle:0 and angle:1.
BENCHMARK(BM_Overshoot)->ArgName("angle")->Arg(0)->Arg(1);

// One iteration makes three noise calls, so the reported time is for the three together; divide by
// three to compare it with a single SNoise.
void BM_SNoiseThree(benchmark::State& state) {
  Clock c;
  for (auto _ : state) {
    // Read once, so the three samples belong to the same moment and differ only in point and rate.
    const Float t = c.Next();
    benchmark::DoNotOptimize(SNoise(Vector(7086.0, 88990.0, 99980.0), 0.005 * t));
    benchmark::DoNotOptimize(SNoise(Vector(278.0, 54511.0, 10150.0), 0.035 * t));
    benchmark::DoNotOptimize(SNoise(Vector(371.0, 32526.0, 98213.0), 0.5 * t));
  }
}
BENCHMARK(BM_SNoiseThree);

using PosChannel = Float (VorbinCamClass::*)(Float, Float, Float, Float, Float, Float, Float, Float, Float, Float);
using RotChannel = Float (VorbinCamClass::*)(Float, Int32, Float, Float, Float, Float, Float, Float, Float);

// The channel is a template argument, so one body serves X, Y and Z with the member pointer fixed
// at compile time. It accepts only methods with exactly the PosChannel signature.
template <PosChannel M>
void BM_PositionNoise(benchmark::State& state) {
  Clock c;
  for (auto _ : state) {
    // Only the last argument, the clock, changes between calls; the rest stay fixed so that the
    // three channels can be compared.
    benchmark::DoNotOptimize((Tag().*M)(3.0, 0.0, 0.8, 0.6, 0.4, 1.0, 1.0, 0.15, 1.0, c.Next()));
  }
}
// Name replaces the template expression, which would otherwise be the row's label and the text a
// filter has to match.
BENCHMARK(BM_PositionNoise<&VorbinCamClass::GetVectorValueX>)->Name("BM_GetVectorValueX");
BENCHMARK(BM_PositionNoise<&VorbinCamClass::GetVectorValueY>)->Name("BM_GetVectorValueY");
BENCHMARK(BM_PositionNoise<&VorbinCamClass::GetVectorValueZ>)->Name("BM_GetVectorValueZ");

// Separate from the position template because the signature differs: the second argument is an
// Int32 and there are nine arguments instead of ten.
template <RotChannel M>
void BM_RotationNoise(benchmark::State& state) {
  Clock c;
  for (auto _ : state) {
    benchmark::DoNotOptimize((Tag().*M)(3.0, 0, 0.8, 0.6, 0.4, 1.0, 1.0, 1.0, c.Next()));
  }
}
BENCHMARK(BM_RotationNoise<&VorbinCamClass::GetVectorValueH>)->Name("BM_GetVectorValueH");
BENCHMARK(BM_RotationNoise<&VorbinCamClass::GetVectorValueP>)->Name("BM_GetVectorValueP");
BENCHMARK(BM_RotationNoise<&VorbinCamClass::GetVectorValueB>)->Name("BM_GetVectorValueB");

void BM_GetZoomValue(benchmark::State& state) {
  Clock c;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Tag().GetZoomValue(0, 3.0, 1.0, 0.8, 0.6, 0.4, 1.0, c.Next()));
  }
}
BENCHMARK(BM_GetZoomValue);

void BM_GetFocusValue(benchmark::State& state) {
  BaseContainer data;
  Clock c;
  for (auto _ : state) {
    // GetFocusValue is given no time argument, so the moving clock goes in through the container.
    // The cost of this write is part of the measured time.
    data.SetFloat(FOCUS_DRIFT_TIME, c.Next());
    benchmark::DoNotOptimize(Tag().GetFocusValue(&data, 0, 0.8, 0.6, 0.4, 3, 1.0, 1.0, 2000.0));
  }
}
BENCHMARK(BM_GetFocusValue);

void BM_CalculateJoltValues(benchmark::State& state) {
  BaseContainer data;
  data.SetFloat(JOLT_ROT_INTENSITY, 1.0);
  // The loop below runs frames 0 to 199, so the first four triggers are met once per round and the
  // last one is never reached.
  data.SetString(JOLT_CUSTOM_TRIGGER, "5,40,95,160,2000000000");
  // Has to follow the SetString above, since it works from the container. It runs once before the
  // loop, so collecting the triggers is not timed.
  Tag().CollectTriggers(&data);
  JoltInputs in;
  in.noiseTime = 1.25;
  in.seed = 3.0;
  in.interval = 24.0;
  in.posJoltIntensity = in.rotJoltIntensity = 1.0;
  in.joltSmoothing = 0.5;
  in.joltOffsets = true;
  in.scale = 0.15;
  in.positionIntensity = in.shakeSpeed = in.rotationIntensity = 1.0;
  in.ratioX = in.ratioY = in.ratioZ = in.ratioH = in.ratioP = in.ratioB = 1.0;
  in.falloff = 0.1;
  in.customTriggers = true;
  Int32 frame = 0;
  for (auto _ : state) {
    // Interval 24 and the custom frames keep the jolts live most of the time.
    data.SetFloat(JOLT_TIME, static_cast<Float>(frame));
    // Counter and frame move together, in step with the JOLT_TIME just written; all three must
    // describe the same frame.
    in.joltCounter = in.frame = frame;
    CallCalculateJoltValues(Tag(), &data, in);
    // Wraps after 199, so long runs repeat the same 200 frames instead of running past the custom
    // triggers.
    frame = (frame + 1) % 200;
    // The call's result is read back from the container, which adds one GetVector to each measured
    // iteration.
    benchmark::DoNotOptimize(data.GetVector(JOLT_POS_OFFSET));
  }
}
BENCHMARK(BM_CalculateJoltValues);

}  // namespace

// Written out instead of BENCHMARK_MAIN so that the host is installed before any benchmark body
// runs.
int main(int argc, char** argv) {
  host::Host::Get().Install();  // the sdk allocates curves through the host's table
  benchmark::Initialize(&argc, argv);
  // Stops on a mistyped option instead of running the whole suite with it ignored.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
