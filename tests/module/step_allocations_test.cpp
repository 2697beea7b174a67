// Heap allocations of the per-frame step and of the jump replay, counted by this program's own
// allocator: every operator new, and every malloc and calloc of the code it links (see
// step.cmake). What a step makes lives on the stack, in the curve itself or in blocks the host
// hands out again; its copy of the document settings keeps its one entry inside the container,
// and the trigger text it reads shares the stored text's code points.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "step_rig.h"

namespace {

Int64 g_allocs = 0;

constexpr Int32 kSteps = 40;
constexpr Int32 kReplayFrames = 100;

}  // namespace

extern "C" void* __real_malloc(std::size_t n);
extern "C" void* __wrap_malloc(std::size_t n) {
  ++g_allocs;
  return __real_malloc(n);
}
extern "C" void* __real_calloc(std::size_t k, std::size_t n);
extern "C" void* __wrap_calloc(std::size_t k, std::size_t n) {
  ++g_allocs;
  return __real_calloc(k, n);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  if (void* p = __wrap_malloc(n != 0 ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return __wrap_malloc(n != 0 ? n : 1); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return __wrap_malloc(n != 0 ? n : 1); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

class StepAllocations : public steprig::Rig {
 protected:
  void SetUp() override {
#ifdef VC_ASAN
    GTEST_SKIP() << "under the address sanitizer the host hands no freed block out again";
#endif
    Rig::SetUp();
    Build();
    // The first evaluations build the trigger list and settle the container's entries.
    EvaluateAt(0);
    EvaluateAt(1);
  }
  Int64 StepsFrom(Int32 first) {
    const Int64 before = g_allocs;
    for (Int32 f = first; f < first + kSteps; ++f) {
      input->SetMg(steprig::InputAt(f));
      doc->SetTime(BaseTime(f, doc->GetFps()));
      vc->VorbinCamMainCode(data, camera);
    }
    return g_allocs - before;
  }
  Int64 Replay(Int32 frames) {
    const Int64 before = g_allocs;
    vc->RecalculateNoises(frames, data, camera);
    return g_allocs - before;
  }
};

TEST_F(StepAllocations, NeitherAStepNorAReplayedFrameAllocates) {
  StepsFrom(2);  // one run to let freed blocks come back
  const Int64 steps = StepsFrom(2 + kSteps);
  EXPECT_EQ(steps, 0) << steps << " allocations in " << kSteps << " steps";
  // What a replay costs beyond its set-up: the frames themselves add nothing.
  Replay(kReplayFrames);
  const Int64 shorter = Replay(kReplayFrames);
  const Int64 longer = Replay(2 * kReplayFrames);
  EXPECT_EQ(longer, shorter) << "the " << kReplayFrames << " more replayed frames allocated";
  // The step is still the step: it moved the camera.
  EXPECT_NE(camera->GetMg(), Matrix());
}

}  // namespace
