// The per-frame step, the scene evaluation and the jump replay on the handheld example.
//
//   BM_Step                  ns per VorbinCamMainCode on the example's parameters
//   BM_StepFloor             the step's own SNoise and SplineData::GetPoint calls alone: recorded
//                            from real steps with their arguments and curves, then replayed
//   BM_StepOverFloor         both timed in one run; counter "ratio" = step / floor (goal: 2.5 or
//                            less)
//   BM_StepAllocations       heap allocations (operator new, malloc, calloc) per step and per
//                            replayed frame (goals: 5 or fewer, none)
//   BM_ExecutePasses         ns per frame of the document's evaluation (animation pass + tag)
//   BM_ReplayPerFrame        RecalculateNoises over 1,000 frames; counter "ns_per_frame"
//   BM_Jump                  a jump to frame N through Execute (replay, reset, step), N up to
//                            100,000; the fitted complexity must be O(N)
//
// SNoise and GetPoint are recorded through the linker's --wrap (see bench/step.cmake); malloc,
// calloc and operator new are counted by tests/counting_allocator.h.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "../tests/counting_allocator.h"
#include "example_scene.h"
#include "host/host.h"
#include "host/scene.h"
#include "tag/EngineConstants.h"
#include "tag/StateIds.h"
#include "tag/VorbinCam.h"

namespace {

// One call of the step's floor, as the step made it.
struct FloorCall {
  Vector point;      // SNoise's point
  Float t = 0.0;     // SNoise's time or GetPoint's parameter
  Int32 curve = -1;  // GetPoint's curve in FloorRecord::curves; -1 for an SNoise call
};

struct FloorRecord {
  std::vector<FloorCall> calls;
  std::vector<SplineData> curves;  // a copy of each curve a GetPoint call was made on
  const SplineData* lastCurve = nullptr;
};
FloorRecord g_floor;

}  // namespace

// True while a recording runs; a plain global, which the forwarder below reads by name.
extern "C" {
[[gnu::visibility("hidden")]] Bool g_stepBenchRecording = false;
}

extern "C" Float __real__Z6SNoiseRKN5maxon4Vec3Ed(const Vector& p, Float t);
extern "C" Vector __real__ZNK10SplineData8GetPointEd(const SplineData* curve, Float t);

namespace {
// The recording paths apart from the forwarders, so that a forwarder outside a recording is a test
// and a jump, with no frame of its own: the step timed beside the floor pays as little for it as
// it can.
[[gnu::noinline, gnu::cold]] Float RecordSNoise(const Vector& p, Float t) {
  g_floor.calls.push_back({p, t, -1});
  return __real__Z6SNoiseRKN5maxon4Vec3Ed(p, t);
}

[[gnu::noinline, gnu::cold]] Vector RecordGetPoint(const SplineData* curve, Float t) {
  // Calls on one curve in a row share its copy; a curve freed and rebuilt at the same address by
  // the next mapping is a new one.
  if (curve != g_floor.lastCurve || g_floor.curves.empty() || !(g_floor.curves.back() == *curve)) {
    g_floor.curves.push_back(*curve);
    g_floor.lastCurve = curve;
  }
  g_floor.calls.push_back({Vector(), t, static_cast<Int32>(g_floor.curves.size() - 1)});
  return __real__ZNK10SplineData8GetPointEd(curve, t);
}
}  // namespace

extern "C" Float __wrap__Z6SNoiseRKN5maxon4Vec3Ed(const Vector& p, Float t) {
  if (__builtin_expect(g_stepBenchRecording, 0)) return RecordSNoise(p, t);
  return __real__Z6SNoiseRKN5maxon4Vec3Ed(p, t);
}

// GetPoint returns its vector through memory, and the compiler keeps a frame to call it rather
// than jump to it; on x86-64 the forwarder is written out, both its paths jumps that pass the
// caller's arguments on as they stand.
extern "C" [[gnu::visibility("hidden"), gnu::used]] Vector StepBenchRecordGetPoint(const SplineData* curve, Float t) {
  return RecordGetPoint(curve, t);
}

#if defined(__x86_64__) && defined(__ELF__)
asm(R"(
	.pushsection .text
	.p2align 4
	.globl __wrap__ZNK10SplineData8GetPointEd
	.type __wrap__ZNK10SplineData8GetPointEd, @function
__wrap__ZNK10SplineData8GetPointEd:
	cmpb $0, g_stepBenchRecording(%rip)
	jne StepBenchRecordGetPoint
	jmp __real__ZNK10SplineData8GetPointEd
	.size __wrap__ZNK10SplineData8GetPointEd, .-__wrap__ZNK10SplineData8GetPointEd
	.popsection
)");
#else
extern "C" Vector __wrap__ZNK10SplineData8GetPointEd(const SplineData* curve, Float t) {
  if (__builtin_expect(g_stepBenchRecording, 0)) return StepBenchRecordGetPoint(curve, t);
  return __real__ZNK10SplineData8GetPointEd(curve, t);
}
#endif

namespace {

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
    const bench::ExampleRig example = bench::BuildHandheld("/tmp/vc-step-bench-prefs", &VorbinCamClass::Alloc);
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

// The floor of kRecordedSteps steps in a row: every SNoise and GetPoint call with its arguments
// and a copy of its curve. Replayed, it is the work a step cannot avoid, evaluated as the step
// evaluates it; the steps timed beside it run on at the frames after, which cost the same.
constexpr Int32 kRecordedSteps = 64;

struct Floor {
  std::vector<std::vector<FloorCall>> steps;
  std::vector<SplineData> curves;
  size_t next = 0;

  explicit Floor(Stepper& st) {
    for (Int32 i = 0; i < kRecordedSteps; ++i) {
      g_floor.calls.clear();
      g_floor.lastCurve = nullptr;
      g_stepBenchRecording = true;
      st.Step();
      g_stepBenchRecording = false;
      steps.push_back(g_floor.calls);
    }
    curves = g_floor.curves;
    g_floor.curves.clear();
  }
  // One recorded step's calls, the next of the recorded steps each time.
  Float Run() {
    const std::vector<FloorCall>& calls = steps[next];
    next = (next + 1) % steps.size();
    Float sum = 0.0;
    for (const FloorCall& c : calls) {
      sum += c.curve < 0 ? __real__Z6SNoiseRKN5maxon4Vec3Ed(c.point, c.t)
                         : __real__ZNK10SplineData8GetPointEd(&curves[static_cast<size_t>(c.curve)], c.t).y;
    }
    return sum;
  }
  double Count(Bool curve) const {
    size_t n = 0;
    for (const FloorCall& c : steps.front()) n += (c.curve >= 0) == curve ? 1 : 0;
    return static_cast<double>(n);
  }
};

void BM_Step(benchmark::State& state) {
  Stepper st;
  for (auto _ : state) st.Step();
  state.counters["entries"] = st.s.data->GetCount();
}
BENCHMARK(BM_Step);

void BM_StepFloor(benchmark::State& state) {
  Stepper st;
  Floor floor(st);
  for (auto _ : state) benchmark::DoNotOptimize(floor.Run());
  state.counters["snoise"] = floor.Count(false);
  state.counters["getpoint"] = floor.Count(true);
}
BENCHMARK(BM_StepFloor);

void BM_StepOverFloor(benchmark::State& state) {
  Stepper st;
  Floor floor(st);
  using Clock = std::chrono::steady_clock;
  Clock::duration step{}, work{};
  for (auto _ : state) {
    const auto a = Clock::now();
    st.Step();
    const auto b = Clock::now();
    benchmark::DoNotOptimize(floor.Run());
    const auto c = Clock::now();
    step += b - a;
    work += c - b;
  }
  state.counters["ratio"] = static_cast<double>(step.count()) / static_cast<double>(work.count());
  const double n = static_cast<double>(state.iterations());
  state.counters["step_ns"] = static_cast<double>(std::chrono::nanoseconds(step).count()) / n;
  state.counters["floor_ns"] = static_cast<double>(std::chrono::nanoseconds(work).count()) / n;
}
BENCHMARK(BM_StepOverFloor);

// Allocations of steps at new frames, and of a replay: the replay over 2,000 frames against the
// one over 1,000 leaves what each replayed frame adds.
void BM_StepAllocations(benchmark::State& state) {
  Stepper st;
  Scene& s = st.s;
  constexpr Int32 kSteps = 100;
  constexpr Int32 kReplay = 1000;
  Int64 steps = 0, replayShort = 0, replayLong = 0;
  for (auto _ : state) {
    st.Step();  // the first step after a replay or a new frame range settles the caches
    const Int64 a = g_allocs;
    for (Int32 i = 0; i < kSteps; ++i) st.Step();
    const Int64 b = g_allocs;
    s.vc->RecalculateNoises(s.first + kReplay, s.data, s.camera);
    const Int64 c = g_allocs;
    s.vc->RecalculateNoises(s.first + 2 * kReplay, s.data, s.camera);
    const Int64 d = g_allocs;
    steps += b - a;
    replayShort += c - b;
    replayLong += d - c;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["allocs_per_step"] = static_cast<double>(steps) / (n * kSteps);
  state.counters["allocs_per_replayed_frame"] = static_cast<double>(replayLong - replayShort) / (n * kReplay);
}
BENCHMARK(BM_StepAllocations)->Iterations(20);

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
