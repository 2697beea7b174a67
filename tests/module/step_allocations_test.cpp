// Heap allocations of the per-frame step and of the jump replay, counted by this program's own
// allocator: every operator new, and every malloc and calloc of the code it links (see
// step.cmake). What a step makes lives on the stack, in the curve itself or in blocks the host
// hands out again; its copy of the document settings keeps its one entry inside the container,
// and the trigger text it reads shares the stored text's code points.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../counting_allocator.h"
#include "step_rig.h"

namespace {

constexpr Int32 kSteps = 40;
constexpr Int32 kReplayFrames = 100;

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
  // The counter sees the heap, through operator new and through malloc, or a 0 below says nothing.
  static void* volatile sink = nullptr;
  Int64 counted = g_allocs;
  sink = new std::string(100, 'x');
  delete static_cast<std::string*>(sink);
  ASSERT_GT(g_allocs, counted);
  counted = g_allocs;
  sink = std::malloc(64);
  std::free(sink);
  ASSERT_EQ(g_allocs - counted, 1);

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
