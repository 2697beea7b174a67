// The two bakes on the handheld example's tag in a document with 100 other animated objects
// over 10,000 frames, in one run:
//
//   BM_Bakes  one Quick Bake and one Brute Force Bake (each undone by Un-Bake before the next),
//             and 10,000 live steps (VorbinCamMainCode at successive frames: the tag's step
//             alone, as step_bench's BM_Step times it; the document is not evaluated). Counters:
//             quick_ms, brute_ms, brute_over_quick, quick_ns_per_frame,
//             step_ns_per_frame and quick_over_step (goal: 0.7 or less).
//   BM_QuickBake  Quick Bake alone (the Un-Bake after it untimed), for a profile of its frames:
//             perf record bench/bake_bench --benchmark_filter=BM_QuickBake
//   BM_BakeKeys   the host's share of a bake's frame: a key on each of eight new tracks per frame,
//             as a bake adds them, and the Float curve read a followed object costs; counter
//             ns_per_frame. Run alone, its keys take memory fresh from the system, as a first
//             bake's do; after the other benchmarks they reuse what those freed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>

#include "example_scene.h"
#include "host/host.h"
#include "host/scene.h"
#include "tag/Bakes.h"
#include "tag/StateIds.h"
#include "tag/VorbinCam.h"

namespace {

constexpr Int32 kFrames = 10000;
constexpr Int32 kOtherObjects = 100;

struct Scene {
  BaseDocument* doc = nullptr;
  BaseObject* camera = nullptr;
  BaseTag* tag = nullptr;
  VorbinCamClass* vc = nullptr;
  CCurve* inputX = nullptr;  // the input camera's position curve
};

// A position track of op with a key every 250 frames, so every object moves all the time.
CCurve* Animate(BaseObject* op, Int32 component, Float phase) {
  CTrack* t = CTrack::Alloc(op, DescID(DescLevel(OBJECT_REL_POSITION, 0, 0), DescLevel(component, 0, 0)));
  op->InsertTrackSorted(t);
  CCurve* c = t->GetCurve();
  for (Int32 f = 0; f <= kFrames; f += 250) c->AddKey(BaseTime(f, 30))->SetValue(c, 100.0 * std::sin(phase + f * 0.01));
  return c;
}

Scene& Build() {
  static Scene s = [] {
    host::Host::Get().Install();
    const bench::ExampleRig example = bench::BuildHandheld("/tmp/vc-bake-bench-prefs", &VorbinCamClass::Alloc);
    Scene r;
    r.doc = example.doc;
    r.camera = example.camera;
    r.tag = example.tag;
    r.vc = example.vc;
    std::string error;
    const vchost::ObjectIndex index(r.doc, example.refs);
    host::SetDocumentTimeRange(r.doc, BaseTime(0, 30), BaseTime(kFrames - 1, 30));
    r.inputX = Animate(index.Find("Input Camera", &error), VECTOR_X, 0.0);
    for (Int32 i = 0; i < kOtherObjects; ++i) {
      BaseObject* op = BaseObject::Alloc(i % 2 == 0 ? Onull : Ocube);
      r.doc->InsertObject(op);
      for (Int32 k = VECTOR_X; k <= VECTOR_Z; ++k) Animate(op, k, 0.1 * i + k);
    }
    return r;
  }();
  return s;
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_Bakes(benchmark::State& state) {
  Scene& s = Build();
  double quick = 0.0, brute = 0.0, steps = 0.0;
  for (auto _ : state) {
    auto a = Clock::now();
    PressQuickBake(*s.vc, s.tag);
    quick += Seconds(Clock::now() - a);
    PressUnBake(*s.vc, s.tag);

    a = Clock::now();
    PressBruteForceBake(*s.vc, s.tag);
    brute += Seconds(Clock::now() - a);
    PressUnBake(*s.vc, s.tag);

    // Live steps over the same frames, with the document time moving as a play moves it.
    BaseContainer* data = s.tag->GetDataInstance();
    s.vc->SetToFrameZero(data, s.camera, s.doc);
    Clock::duration stepTime{};
    for (Int32 f = 0; f < kFrames; ++f) {
      s.doc->SetTime(BaseTime(f, 30));
      data->SetFloat(LAST_FRAME, f - 1.0);
      const auto b = Clock::now();
      s.vc->VorbinCamMainCode(data, s.camera);
      stepTime += Clock::now() - b;
    }
    steps += Seconds(stepTime);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["quick_ms"] = 1e3 * quick / n;
  state.counters["brute_ms"] = 1e3 * brute / n;
  state.counters["brute_over_quick"] = brute / quick;
  state.counters["quick_ns_per_frame"] = 1e9 * quick / n / kFrames;
  state.counters["step_ns_per_frame"] = 1e9 * steps / n / kFrames;
  state.counters["quick_over_step"] = quick / steps;
}
BENCHMARK(BM_Bakes)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_QuickBake(benchmark::State& state) {
  Scene& s = Build();
  double quick = 0.0;
  for (auto _ : state) {
    const auto a = Clock::now();
    PressQuickBake(*s.vc, s.tag);
    quick += Seconds(Clock::now() - a);
    PressUnBake(*s.vc, s.tag);
  }
  state.counters["quick_ns_per_frame"] = 1e9 * quick / static_cast<double>(state.iterations()) / kFrames;
}
BENCHMARK(BM_QuickBake)->Unit(benchmark::kMillisecond);

void BM_BakeKeys(benchmark::State& state) {
  Scene& s = Build();
  double keys = 0.0;
  Float sum = 0.0;
  for (auto _ : state) {
    BaseObject* op = BaseObject::Alloc(Onull);
    CCurve* curves[8] = {};
    for (Int32 k = 0; k < 8; ++k) {
      CTrack* t = CTrack::Alloc(op, DescID(DescLevel(OBJECT_REL_POSITION + k, 0, 0)));
      op->InsertTrackSorted(t);
      curves[k] = t->GetCurve();
    }
    const auto a = Clock::now();
    for (Int32 f = 0; f < kFrames; ++f) {
      const BaseTime time(f, 30);
      const Float v = s.inputX->GetValue(time);
      for (CCurve* c : curves) c->AddKey(time)->SetValue(c, v);
    }
    keys += Seconds(Clock::now() - a);
    sum += curves[0]->GetKey(kFrames - 1)->GetValue();
    BaseObject::Free(op);
  }
  benchmark::DoNotOptimize(sum);
  state.counters["ns_per_frame"] = 1e9 * keys / static_cast<double>(state.iterations()) / kFrames;
}
BENCHMARK(BM_BakeKeys)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
