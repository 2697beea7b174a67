// The follow of a moving input: the spring and the overshoot follower of the position and the
// rotation calculators, shake off, on a target that moves at a constant speed and then stops.
//
// The follower decided whether its target moves from the movement of its calculator's spring
// alone; it still does so without the calculator's input (the path a container saved before
// blocks kept the input's spring takes). That path is the reference for the swing past a stop.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "module_fixture.h"
#include "tag/CalculatorInputs.h"
#include "tag/StateIds.h"
#include "tag/VorbinCam.h"

namespace {

// A dolly at 3.33 units per frame, and a pan at 0.03 rad per frame (faster than the follower's
// angle dead zone of 0.01 rad).
constexpr Float kDollySpeed = 3.33;
constexpr Float kPanSpeed = 0.03;
// The steady part of a move: from this frame on the follow has caught up with the target.
constexpr Int32 kSteadyFrom = 120;
constexpr Int32 kSteadyTo = 200;
// No judder: each step's second difference stays below this share of the speed, and for an
// overshoot up to kSteadyOvershoot so does the change from one step to the next.
constexpr Float kJudderShare = 0.01;
constexpr Float kSteadyOvershoot = 0.5;
// Moves that stop: the target moves until a stop frame from kFirstStop to kLastStop, every
// kStopEvery frames, then stands for kSettleFrames. A high overshoot swings slowly while the
// target moves (at overshoot 1 one swing takes up to about 280 frames, and it dies over hundreds),
// and where in that swing the target stops decides how far the follow passes the stop: the old
// decision's own peak changes fourfold between moves that stop ten frames apart. So the stops
// are spread over one such swing, and the largest swing past a stop and the longest settle of
// the old and the new decision are compared; where the follow is steady every stop gives the same.
constexpr Int32 kFirstStop = 300;
constexpr Int32 kLastStop = 580;
constexpr Int32 kStopEvery = 20;
constexpr Int32 kSettleFrames = 1000;
// Settled: within 1 unit, or 0.01 rad.
constexpr Float kSettleBandPosition = 1.0;
constexpr Float kSettleBandAngle = 0.01;
// The swing past a stop against the old decision: its peak within these shares of the old peak,
// and settled in at most this share of the old time.
constexpr Float kPeakLow = 0.5;
constexpr Float kPeakHigh = 2.0;
constexpr Float kSettleShare = 1.2;
// The built-in presets' overshoot fade.
constexpr Float kFade = 0.5;

constexpr Float kSmoothings[] = {0.1, 0.25, 0.5, 0.7, 0.9};
constexpr Float kOvershoots[] = {0.1, 0.25, 0.5, 0.8, 1.0};

enum class Follow { POSITION, ROTATION };
enum class Decision { NEW, OLD };

const char* Name(Follow f) { return f == Follow::POSITION ? "position" : "rotation"; }

class Follower : public ModuleHostTest {
 protected:
  void SetUp() override {
    ModuleHostTest::SetUp();
    vc_ = static_cast<VorbinCamClass*>(VorbinCamClass::Alloc());
    ASSERT_NE(vc_, nullptr);
  }
  void TearDown() override {
    BaseData::Destructor(vc_);
    ModuleHostTest::TearDown();
  }

  // The followed value along the move (x of the position, the heading) at frames 0..frames-1 of
  // a target that moves at `speed` per frame until frame `moveFrames` and then stands, from a
  // reset at frame 0. OLD runs the calculator's spring and the follower without the input.
  std::vector<Float> Run(Follow follow, Decision decision, Float smoothing, Float overshoot, Float speed,
                         Int32 moveFrames, Int32 frames) {
    BaseContainer data;
    data.SetFloat(START_FRAME, 0.0);
    const Matrix identity;
    vc_->SetContainersEmpty(POS_OVERSHOOT_BLOCK, &data, BLOCK_KIND_POSITION, identity, 0.0);
    vc_->SetContainersEmpty(ROT_OVERSHOOT_BLOCK, &data, BLOCK_KIND_ANGLE, identity, 0.0);
    vc_->SetContainersEmpty(TARGET_OVERSHOOT_BLOCK, &data, BLOCK_KIND_ANGLE, identity, 0.0);
    if (decision == Decision::OLD) {
      for (Int32 base : {POS_OVERSHOOT_BLOCK, ROT_OVERSHOOT_BLOCK, TARGET_OVERSHOOT_BLOCK})
        data.RemoveData(base + OVERSHOOT_INPUT_CURRENT);
    }
    std::vector<Float> out;
    for (Int32 f = 0; f < frames; ++f) {
      const Float along = speed * static_cast<Float>(f < moveFrames ? f : moveFrames);
      if (decision == Decision::OLD) {
        out.push_back(OldStep(data, follow, smoothing, overshoot, along, f));
      } else if (follow == Follow::POSITION) {
        PositionInputs in;
        in.smoothing = smoothing;
        in.overshootAmount = overshoot;
        in.overshootFade = kFade;
        in.frame = static_cast<Float>(f);
        in.target = Vector(along, 0.0, 0.0);
        out.push_back(CallCalculatePosition(*vc_, &data, in).x);
      } else {
        RotationInputs in;
        in.smoothing = smoothing;
        in.overshootAmount = overshoot;
        in.overshootFade = kFade;
        in.frame = static_cast<Float>(f);
        // As the step hands it over: the input camera's HPB, wrapped into one turn.
        in.inputRotation = Vector(std::remainder(along, 2.0 * PI), 0.0, 0.0);
        out.push_back(CallCalculateRotation(*vc_, &data, in).x);
      }
    }
    return out;
  }

  // One step of the calculator's follow with the follower deciding from its target alone: the
  // spring, then the follower without the input (the rotation unwrapped as the calculator does).
  Float OldStep(BaseContainer& data, Follow follow, Float smoothing, Float overshoot, Float along, Int32 frame) {
    const Bool pos = follow == Follow::POSITION;
    const Int32 energyId = pos ? POS_ENERGY : ROT_ENERGY, currentId = pos ? POS_CURRENT : ROT_CURRENT;
    const Vector energy = data.GetVector(energyId), current = data.GetVector(currentId);
    if (!pos && frame == 0) {
      data.SetVector(ROT_REFERENCE, Vector());
      return 0.0;  // the rotation lands on its target at the start frame
    }
    const Vector target = pos ? Vector(along, 0.0, 0.0)
                              : GetOptimalAngle(data.GetVector(ROT_REFERENCE),
                                                Vector(std::remainder(along, 2.0 * PI), 0, 0), ROTATIONORDER::HPB);
    Float lag = 0.0, decay = 0.0;
    vc_->PosSmoothing(smoothing, lag, decay);
    const Vector followed = vc_->SpringCurrent(lag, decay, energy, current, target);
    data.SetVector(energyId, vc_->SpringEnergy(lag, decay, energy, current, target));
    Vector out =
        vc_->Overshoot(followed, overshoot, kFade, &data, pos ? POS_OVERSHOOT_BLOCK : ROT_OVERSHOOT_BLOCK, !pos);
    if (!pos) {
      out = GetOptimalAngle(followed, out, ROTATIONORDER::HPB);
      data.SetVector(ROT_REFERENCE, out);
    }
    data.SetVector(currentId, out);
    return out.x;
  }

  VorbinCamClass* vc_ = nullptr;
};

// The largest swing past where the target stops at `stopFrame`, and the frames after the stop
// until the follow stays within `band` of it.
struct Swing {
  Float peak = 0.0;
  Int32 settle = 0;
};
Swing SwingPast(const std::vector<Float>& out, Int32 stopFrame, Float stop, Float band) {
  Swing s;
  Int32 lastOut = stopFrame;
  for (Int32 f = stopFrame; f < static_cast<Int32>(out.size()); ++f) {
    s.peak = std::max(s.peak, out[static_cast<size_t>(f)] - stop);
    if (std::fabs(out[static_cast<size_t>(f)] - stop) >= band) lastOut = f + 1;
  }
  s.settle = lastOut - stopFrame;
  return s;
}

TEST_F(Follower, ASteadyMoveIsFollowedWithoutJudder) {
  for (Follow follow : {Follow::POSITION, Follow::ROTATION}) {
    const Float speed = follow == Follow::POSITION ? kDollySpeed : kPanSpeed;
    for (Float s : kSmoothings) {
      for (Float o : kOvershoots) {
        SCOPED_TRACE(::testing::Message() << Name(follow) << ", smoothing " << s << ", overshoot " << o);
        const std::vector<Float> out = Run(follow, Decision::NEW, s, o, speed, kSteadyTo + 2, kSteadyTo + 2);
        Float judder = 0.0, change = 0.0;
        for (size_t i = kSteadyFrom; i < kSteadyTo; ++i) {
          const Float prev = out[i] - out[i - 1], step = out[i + 1] - out[i], next = out[i + 2] - out[i + 1];
          judder = std::max(judder, std::fabs(next - 2.0 * step + prev));
          change = std::max(change, std::fabs(next - step));
        }
        EXPECT_LT(judder, kJudderShare * speed);
        if (o <= kSteadyOvershoot) {
          EXPECT_LT(change, kJudderShare * speed);
        }
      }
    }
  }
}

TEST_F(Follower, AMoveThatStopsSwingsPastAndSettlesAsBefore) {
  for (Follow follow : {Follow::POSITION, Follow::ROTATION}) {
    const Float speed = follow == Follow::POSITION ? kDollySpeed : kPanSpeed;
    const Float band = follow == Follow::POSITION ? kSettleBandPosition : kSettleBandAngle;
    for (Float s : kSmoothings) {
      for (Float o : kOvershoots) {
        SCOPED_TRACE(::testing::Message() << Name(follow) << ", smoothing " << s << ", overshoot " << o);
        Swing now, old;
        for (Int32 stopFrame = kFirstStop; stopFrame <= kLastStop; stopFrame += kStopEvery) {
          const Float stop = speed * stopFrame;
          const Int32 frames = stopFrame + kSettleFrames;
          const Swing n = SwingPast(Run(follow, Decision::NEW, s, o, speed, stopFrame, frames), stopFrame, stop, band);
          const Swing d = SwingPast(Run(follow, Decision::OLD, s, o, speed, stopFrame, frames), stopFrame, stop, band);
          now.peak = std::max(now.peak, n.peak);
          now.settle = std::max(now.settle, n.settle);
          old.peak = std::max(old.peak, d.peak);
          old.settle = std::max(old.settle, d.settle);
        }
        ASSERT_GT(old.peak, 0.0);
        EXPECT_GE(now.peak, kPeakLow * old.peak) << "old peak " << old.peak;
        EXPECT_LE(now.peak, kPeakHigh * old.peak) << "old peak " << old.peak;
        EXPECT_LE(now.settle, kSettleShare * old.settle) << "old settle " << old.settle;
      }
    }
  }
}

}  // namespace
