// Host scene benchmarks: building a large document and evaluating it once.
//
// The document holds 10,000 objects: 1,000 null groups at the top, each with nine
// children (cameras and cubes), every object with a two-key position track, and
// every tenth object carrying an expression tag that reads its object's position.
#include <benchmark/benchmark.h>

#include "host/host.h"
#include "host/scene.h"
#include "hostsdk/c4d.h"

namespace {

// The key under which Setup registers the plug-in and by which BaseTag::Alloc asks for it; the two
// must agree.
constexpr Int32 kBenchTag = 1900500;
constexpr Int32 kGroups = 1000;
constexpr Int32 kChildren = 9;  // 1,000 x (1 + 9) = 10,000 objects

class BenchTag : public TagData {
 public:
  static NodeData* Alloc() { return NewObjClear<BenchTag>(); }
  EXECUTIONRESULT Execute(BaseTag* tag, BaseDocument* doc, BaseObject* op, BaseThread* bt, Int32 priority,
                          EXECUTIONFLAGS flags) override {
    (void)doc;
    (void)bt;
    (void)priority;
    (void)flags;
    // Reads the global matrix, so the value includes the parent group's movement. It overwrites
    // the same entry each time, so the container does not grow from frame to frame.
    tag->GetDataInstance()->SetVector(1, op->GetMg().off);
    return EXECUTIONRESULT::OK;
  }
};

// Every benchmark calls this first, and the library may call a benchmark function several times
// while it settles on an iteration count. The flag keeps the install and the registration to one
// per process.
void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  host::Host& h = host::Host::Get();
  // Comes before the registration below, so the plug-in is added to a host that is already
  // installed.
  h.Install();
  host::TagPlugin p;
  p.id = kBenchTag;
  p.name = "Bench";
  p.info = TAG_VISIBLE | TAG_EXPRESSION;
  p.allocator = &BenchTag::Alloc;
  p.description = "Bench";
  h.tagPlugins[kBenchTag] = p;
}

// Moves the object along X from 0 at frame 0 to i at frame 90, three seconds at 30 fps. Object 0
// therefore has a track but stays in place.
void Animate(BaseObject* op, Int32 i) {
  CTrack* t = CTrack::Alloc(op, DescID(DescLevel(OBJECT_REL_POSITION), DescLevel(VECTOR_X)));
  op->InsertTrackSorted(t);
  CCurve* c = t->GetCurve();
  c->AddKey(BaseTime(0, 30))->SetValue(c, 0.0);
  c->AddKey(BaseTime(90, 30))->SetValue(c, static_cast<Float>(i));
}

BaseDocument* Build() {
  BaseDocument* doc = host::NewDocument();
  // Running number over groups and children alike, from 0 to 9,999; it sets how far each object
  // travels.
  Int32 n = 0;
  BaseObject* prevGroup = nullptr;
  for (Int32 g = 0; g < kGroups; ++g) {
    BaseObject* group = BaseObject::Alloc(Onull);
    // Passing the previous group as predecessor appends each group after the last one, so document
    // order matches creation order. The children below are chained in the same way through prev.
    doc->InsertObject(group, nullptr, prevGroup);
    prevGroup = group;
    Animate(group, n++);
    BaseObject* prev = nullptr;
    for (Int32 c = 0; c < kChildren; ++c) {
      // Children 0, 3 and 6 are cameras and the other six cubes, which makes 3,000 cameras and
      // 6,000 cubes in all.
      BaseObject* op = BaseObject::Alloc(c % 3 == 0 ? Ocamera : Ocube);
      doc->InsertObject(op, group, prev);
      prev = op;
      Animate(op, n);
      if (n % 10 == 0) op->InsertTag(BaseTag::Alloc(kBenchTag));
      ++n;
    }
  }
  return doc;
}

void BM_BuildDocument(benchmark::State& state) {
  Setup();
  for (auto _ : state) {
    BaseDocument* doc = Build();
    benchmark::DoNotOptimize(doc);
    // Deletion is left out of the time but still happens in every iteration; without it each round
    // would leave another 10,000 objects in memory.
    state.PauseTiming();
    host::DeleteDocument(doc);
    state.ResumeTiming();
  }
  // Counts objects, 10,000 per iteration, so the rate reads as objects per second.
  state.SetItemsProcessed(state.iterations() * kGroups * (1 + kChildren));
}
BENCHMARK(BM_BuildDocument)->Unit(benchmark::kMillisecond);

void BM_EvaluateDocument(benchmark::State& state) {
  Setup();
  // Built once before the timed loop, so only evaluation is measured.
  BaseDocument* doc = Build();
  Int32 frame = 0;
  for (auto _ : state) {
    host::EvaluateFrame(doc, frame);
    // Cycles through frames 0 to 89, which all lie within the keyed range.
    frame = (frame + 1) % 90;
  }
  host::DeleteDocument(doc);
  state.SetItemsProcessed(state.iterations() * kGroups * (1 + kChildren));
}
BENCHMARK(BM_EvaluateDocument)->Unit(benchmark::kMillisecond);

void BM_BuildAndEvaluateOnce(benchmark::State& state) {
  Setup();
  for (auto _ : state) {
    BaseDocument* doc = Build();
    // Frame 45 is halfway between the two keys, so the tracks have to interpolate. Each document
    // is evaluated just once, so whatever a first evaluation costs is included.
    host::EvaluateFrame(doc, 45);
    state.PauseTiming();
    host::DeleteDocument(doc);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildAndEvaluateOnce)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
