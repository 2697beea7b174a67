// The per-frame step, the scene evaluation and the jump replay on the handheld example.
//
//   BM_Step                  ns per VorbinCamMainCode on the example's parameters
//   BM_StepNoiseAndCurves    the SNoise calls and easing curves (built and evaluated) of one
//                            step alone, counted from a real step
//   BM_StepOverNoiseAndCurves  both timed in one run; counter "ratio" = step / noise-and-curves
//   BM_ExecutePasses         ns per frame of the document's evaluation (animation pass + tag)
//   BM_ReplayPerFrame        RecalculateNoises over 1,000 frames; counter "ns_per_frame"
//   BM_Jump                  a jump to frame N through Execute (replay, reset, step), N up to
//                            100,000; the fitted complexity must be O(N)
//
// SNoise is counted through the linker's --wrap (see bench/step.cmake); curve allocations
// through the host table's SplineAllocAllowed; curve evaluations through RangeMapper.
#include <benchmark/benchmark.h>

#include <chrono>

#include "example_scene.h"
#include "host/host.h"
#include "host/scene.h"
#include "tag/EngineConstants.h"
#include "tag/StateIds.h"
#include "tag/VorbinCam.h"

namespace {

Bool g_counting = false;
Int64 g_noiseCalls = 0;
Int64 g_curveAllocs = 0;
Int64 g_curveEvals = 0;

}  // namespace

extern "C" Float __real__Z6SNoiseRKN5maxon4Vec3Ed(const Vector& p, Float t);
extern "C" Float __wrap__Z6SNoiseRKN5maxon4Vec3Ed(const Vector& p, Float t) {
  if (g_counting) ++g_noiseCalls;
  return __real__Z6SNoiseRKN5maxon4Vec3Ed(p, t);
}

namespace {

// The tag object as allocated by the host, counting the curve evaluations of its range mappings.
class CountingTag : public VorbinCamClass {
 public:
  Float RangeMapper(Float value, Float inMin, Float inMax, Float outMin, Float outMax, SplineData* curve, Bool wrap,
                    Bool clampLow, Bool clampHigh) override {
    if (g_counting && curve != nullptr) ++g_curveEvals;
    return VorbinCamClass::RangeMapper(value, inMin, inMax, outMin, outMax, curve, wrap, clampLow, clampHigh);
  }
};
NodeData* AllocCounting() { return NewObjClear<CountingTag>(); }

hostsdk::HostTable g_table;
Bool (*g_splineAllowed)() = nullptr;
Bool CountingSplineAlloc() {
  if (g_counting) ++g_curveAllocs;
  return g_splineAllowed == nullptr || g_splineAllowed();
}

// The handheld example, built once, with the tag registered in-process.
struct Scene {
  BaseDocument* doc = nullptr;
  BaseObject* camera = nullptr;
  BaseTag* tag = nullptr;
  BaseContainer* data = nullptr;
  VorbinCamClass* vc = nullptr;
  Int32 first = 0, last = 0;
};

Scene& Handheld() {
  static Scene s = [] {
    host::Host& h = host::Host::Get();
    h.Install();
    g_table = h.Table();
    g_splineAllowed = g_table.SplineAllocAllowed;
    g_table.SplineAllocAllowed = &CountingSplineAlloc;
    hostsdk::SetTable(&g_table);
    const bench::ExampleRig example = bench::BuildHandheld("/tmp/vc-step-bench-prefs", &AllocCounting);
    Scene r;
    r.doc = example.doc;
    r.camera = example.camera;
    r.tag = example.tag;
    r.data = r.tag->GetDataInstance();
    r.vc = example.vc;
    r.first = r.doc->GetMinTime().GetFrame(r.doc->GetFps());
    r.last = r.doc->GetMaxTime().GetFrame(r.doc->GetFps());
    // The step's inputs as the scene gives them at the first frames.
    host::EvaluateFrame(r.doc, r.first);
    host::EvaluateFrame(r.doc, r.first + 1);
    return r;
  }();
  return s;
}

// One step at the next frame of a run that never repeats a frame (so LAST_FRAME never stops it).
struct Stepper {
  Scene& s = Handheld();
  Int32 frame = 1000;
  void Step() {
    s.doc->SetTime(BaseTime(++frame, s.doc->GetFps()));
    s.vc->VorbinCamMainCode(s.data, s.camera);
  }
};

struct WorkCount {
  Int64 noise = 0, allocs = 0, evals = 0;
};

// What one step does in noise and curves, counted on a real step.
WorkCount CountOneStep() {
  Stepper st;
  st.Step();
  g_noiseCalls = g_curveAllocs = g_curveEvals = 0;
  g_counting = true;
  st.Step();
  g_counting = false;
  return {g_noiseCalls, g_curveAllocs, g_curveEvals};
}

// The same amount of noise and curve work alone: SNoise at moving points, curves built by the
// engine's recipe and evaluated at moving parameters.
struct NoiseAndCurves {
  WorkCount n = CountOneStep();
  Float t = 0.0;
  Float Run() {
    Float sum = 0.0;
    for (Int64 i = 0; i < n.noise; ++i) sum += SNoise(Vector(12345.0 + static_cast<Float>(i), 2.0, 3.0), t += 0.013);
    Int64 evals = n.evals;
    for (Int64 i = 0; i < n.allocs; ++i) {
      AutoAlloc<SplineData> curve;
      engine::BuildEasingCurve(curve, engine::kSmoothingCoefficientCurve);
      // Spread the evaluations over the curves as the step does (most curves serve one).
      const Int64 here = i + 1 == n.allocs ? evals : (evals > 0 ? 1 : 0);
      for (Int64 k = 0; k < here; ++k) sum += curve->GetPoint(FMod(t += 0.071, 1.0)).y;
      evals -= here;
    }
    return sum;
  }
};

void BM_Step(benchmark::State& state) {
  Stepper st;
  for (auto _ : state) st.Step();
  state.counters["entries"] = st.s.data->GetCount();
}
BENCHMARK(BM_Step);

void BM_StepNoiseAndCurves(benchmark::State& state) {
  NoiseAndCurves w;
  for (auto _ : state) benchmark::DoNotOptimize(w.Run());
  state.counters["snoise"] = static_cast<double>(w.n.noise);
  state.counters["curves"] = static_cast<double>(w.n.allocs);
  state.counters["evals"] = static_cast<double>(w.n.evals);
}
BENCHMARK(BM_StepNoiseAndCurves);

void BM_StepOverNoiseAndCurves(benchmark::State& state) {
  Stepper st;
  NoiseAndCurves w;
  using Clock = std::chrono::steady_clock;
  Clock::duration step{}, work{};
  for (auto _ : state) {
    const auto a = Clock::now();
    st.Step();
    const auto b = Clock::now();
    benchmark::DoNotOptimize(w.Run());
    const auto c = Clock::now();
    step += b - a;
    work += c - b;
  }
  state.counters["ratio"] = static_cast<double>(step.count()) / static_cast<double>(work.count());
}
BENCHMARK(BM_StepOverNoiseAndCurves);

void BM_ExecutePasses(benchmark::State& state) {
  Scene& s = Handheld();
  Int32 frame = s.first;
  for (auto _ : state) {
    // Playing through the range; the wrap back to the first frame is a restart, once per range.
    frame = frame >= s.last ? s.first : frame + 1;
    s.doc->SetTime(BaseTime(frame, s.doc->GetFps()));
    s.doc->ExecutePasses(nullptr, true, true, true, BUILDFLAGS::NONE);
  }
  state.counters["entries"] = s.data->GetCount();
}
BENCHMARK(BM_ExecutePasses);

void BM_ReplayPerFrame(benchmark::State& state) {
  Scene& s = Handheld();
  const Int32 frames = static_cast<Int32>(state.range(0));
  using Clock = std::chrono::steady_clock;
  Clock::duration spent{};
  for (auto _ : state) {
    const auto a = Clock::now();
    s.vc->RecalculateNoises(s.first + frames, s.data, s.camera);
    spent += Clock::now() - a;
  }
  const double ns = static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count());
  state.counters["ns_per_frame"] = ns / (static_cast<double>(state.iterations()) * frames);
}
BENCHMARK(BM_ReplayPerFrame)->Arg(1000);

void BM_Jump(benchmark::State& state) {
  Scene& s = Handheld();
  const Int32 target = static_cast<Int32>(state.range(0));
  for (auto _ : state) {
    // From the first frame to the target: a jump, replayed over every frame in between.
    s.doc->SetTime(BaseTime(s.first, s.doc->GetFps()));
    s.vc->Execute(s.tag, s.doc, s.camera, nullptr, 0, EXECUTIONFLAGS::NONE);
    s.doc->SetTime(BaseTime(target, s.doc->GetFps()));
    s.vc->Execute(s.tag, s.doc, s.camera, nullptr, 0, EXECUTIONFLAGS::NONE);
  }
  state.SetComplexityN(target);
}
BENCHMARK(BM_Jump)->RangeMultiplier(10)->Range(100, 100000)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
