// The overshoot follower.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine_fixture.h"

namespace {

// Stale values a step must keep or overwrite, easy to tell from anything it computes.
constexpr Float kStale = 7.25;
// The components differ from one another, so a swapped or partly copied vector shows. All the
// stale numbers are exact in binary, which lets the tests compare them with equality.
const Vector kStaleVector(9.0, 8.0, 7.0);

// The block as a reset leaves it, at value s.
void ResetBlock(BaseContainer& bc, Int32 base, const Vector& s) {
  // Current value and last target both sit at s, so the first step's movement is simply the
  // distance from s to its target.
  bc.SetVector(base + OVERSHOOT_CURRENT, s);
  bc.SetVector(base + OVERSHOOT_LAST_TARGET, s);
  bc.SetFloat(base + OVERSHOOT_BOOST, 0.0);
  bc.SetFloat(base + OVERSHOOT_PULL_RAMP, 0.0);
  bc.SetFloat(base + OVERSHOOT_KEEP_RAMP, 0.0);
  bc.SetFloat(base + OVERSHOOT_LAST_MOVE, 0.0);
  bc.SetFloat(base + OVERSHOOT_IMPULSE, 0.0);
  bc.SetFloat(base + OVERSHOOT_VELOCITY, 0.0);
  bc.SetBool(base + OVERSHOOT_MOVING, false);
}

// Every member filled with a stale value.
void StaleBlock(BaseContainer& bc, Int32 base) {
  for (Int32 m : {OVERSHOOT_CURRENT, OVERSHOOT_LAST_TARGET, OVERSHOOT_VELOCITY}) bc.SetVector(base + m, kStaleVector);
  for (Int32 m : {OVERSHOOT_BOOST, OVERSHOOT_PULL_RAMP, OVERSHOOT_KEEP_RAMP, OVERSHOOT_LAST_MOVE, OVERSHOOT_IMPULSE})
    bc.SetFloat(base + m, kStale);
  bc.SetBool(base + OVERSHOOT_MOVING, true);
}

// Slots are compared by offset, without naming members, so a write to any of them is noticed.
// Offsets 1 to 10 are taken as the block's extent; a member added beyond that needs a larger limit
// here.
Bool SameMembers(const BaseContainer& a, const BaseContainer& b, Int32 base) {
  for (Int32 m = 1; m <= 10; ++m) {
    if (a.GetData(base + m) != b.GetData(base + m)) return false;
  }
  return true;
}

}  // namespace

TEST_F(EngineTest, OvershootAmountZeroForAPositionFollowsExactly) {
  // Starting from stale values makes each write visible, and equally each member the bypass leaves
  // alone.
  StaleBlock(data_, POS_OVERSHOOT_BLOCK);
  const BaseContainer before = data_;
  const Vector target(12.0, -3.0, 0.5);
  EXPECT_EQ(tag().Overshoot(target, 0.0, 0.7, &data_, POS_OVERSHOOT_BLOCK, false), target);
  EXPECT_EQ(data_.GetVector(POS_OVERSHOOT_BLOCK + OVERSHOOT_CURRENT), target);
  EXPECT_EQ(data_.GetVector(POS_OVERSHOOT_BLOCK + OVERSHOOT_LAST_TARGET), target);
  // For a position the bypass writes just the current value and the last target; the rest must
  // match the snapshot.
  for (Int32 m : {OVERSHOOT_BOOST, OVERSHOOT_PULL_RAMP, OVERSHOOT_KEEP_RAMP, OVERSHOOT_MOVING, OVERSHOOT_VELOCITY,
                  OVERSHOOT_LAST_MOVE, OVERSHOOT_IMPULSE})
    EXPECT_EQ(data_.GetData(POS_OVERSHOOT_BLOCK + m), before.GetData(POS_OVERSHOOT_BLOCK + m)) << "member " << m;
}

TEST_F(EngineTest, OvershootAmountZeroForAnAngleHandsTheTargetToTheOtherBlock) {
  // A heading of 7 radians comes back as it is: the bypass does not unwrap.
  const Vector target(7.0, 0.1, -0.2);
  // The rotation and target blocks mirror each other, so the hand-over is checked in both
  // directions.
  for (const auto& [own, other] : {std::pair{ROT_OVERSHOOT_BLOCK, TARGET_OVERSHOOT_BLOCK},
                                   std::pair{TARGET_OVERSHOOT_BLOCK, ROT_OVERSHOOT_BLOCK}}) {
    // The first pass writes into the block that the second pass uses as its own, so the container
    // is emptied in between.
    data_.FlushAll();
    StaleBlock(data_, own);
    StaleBlock(data_, other);
    const BaseContainer before = data_;
    EXPECT_EQ(tag().Overshoot(target, 0.0, 0.5, &data_, own, true), target);
    EXPECT_TRUE(SameMembers(data_, before, own)) << "own block " << own << " changed";
    EXPECT_EQ(data_.GetVector(other + OVERSHOOT_CURRENT), target);
    EXPECT_EQ(data_.GetVector(other + OVERSHOOT_LAST_TARGET), target);
    EXPECT_EQ(data_.GetFloat(other + OVERSHOOT_IMPULSE), 0.0);
    EXPECT_EQ(data_.GetFloat(other + OVERSHOOT_PULL_RAMP), 0.0);
    EXPECT_EQ(data_.GetFloat(other + OVERSHOOT_KEEP_RAMP), 0.0);
    // Unlike a real step's mirror, boost and movement state stay.
    EXPECT_EQ(data_.GetFloat(other + OVERSHOOT_BOOST), kStale);
    EXPECT_TRUE(data_.GetBool(other + OVERSHOOT_MOVING));
    EXPECT_EQ(data_.GetVector(other + OVERSHOOT_VELOCITY), kStaleVector);
    EXPECT_EQ(data_.GetFloat(other + OVERSHOOT_LAST_MOVE), kStale);
  }
}

// A movement ends for either of two reasons: the distance falls inside the dead zone, or it
// shrinks too much since the last step. The cases keep these apart. From 1.0 to 0.99 the slowing
// is only 0.01, so the dead zone decides; from 3.0 to 2.9 the distance is far outside the zone, so
// the slowing of 0.1 decides, while 0.02 is still accepted.
TEST_F(EngineTest, OvershootDeadZonesEndAMovement) {
  struct Case {
    const char* what;
    Bool isAngle;
    Float previousMove, move;
    Bool movingAfter;
  } const cases[] = {
      {"position just inside the dead zone", false, 1.0, 0.99, false},
      {"position at the dead zone's edge", false, 1.0, 1.0, true},
      {"angle just inside the dead zone", true, 0.01, 0.0099, false},
      {"angle at the dead zone's edge", true, 0.01, 0.01, true},
      {"position slowing by more than the threshold", false, 3.0, 2.9, false},
      {"position slowing within the threshold", false, 3.0, 2.98, true},
  };
  const Float fade = 1.0;
  for (const Case& c : cases) {
    const Int32 base = c.isAngle ? ROT_OVERSHOOT_BLOCK : POS_OVERSHOOT_BLOCK;
    data_.FlushAll();
    // With the block reset to the origin, the distance of the step equals c.move.
    ResetBlock(data_, base, Vector());
    // The reset leaves the block at rest, so the running movement and its previous distance have
    // to be put in by hand before the step.
    data_.SetBool(base + OVERSHOOT_MOVING, true);
    data_.SetFloat(base + OVERSHOOT_LAST_MOVE, c.previousMove);
    tag().Overshoot(Vector(c.move, 0.0, 0.0), 0.5, fade, &data_, base, c.isAngle);
    EXPECT_EQ(data_.GetBool(base + OVERSHOOT_MOVING), c.movingAfter) << c.what;
    // The stored movement is the raw distance, before the dead zone.
    EXPECT_DOUBLE_EQ(data_.GetFloat(base + OVERSHOOT_LAST_MOVE), c.move) << c.what;
    // A still target lets the ramps grow; a moving one holds them at 0.
    EXPECT_DOUBLE_EQ(data_.GetFloat(base + OVERSHOOT_KEEP_RAMP), c.movingAfter ? 0.0 : 0.02) << c.what;
    // The pull ramp grows at half the rate of the keep ramp: 0.01 against 0.02 at full fade.
    EXPECT_DOUBLE_EQ(data_.GetFloat(base + OVERSHOOT_PULL_RAMP), c.movingAfter ? 0.0 : 0.01) << c.what;
  }
}

TEST_F(EngineTest, OvershootBoostStartsAtZeroAndFollowsTheStrength) {
  // Amount 1 is strength 0.99; a larger amount is clamped to it.
  for (Float amount : {1.0, 4.0}) {
    data_.FlushAll();
    ResetBlock(data_, POS_OVERSHOOT_BLOCK, Vector());
    // The stale boost must be cleared by the step itself: the reset has left the moving flag
    // false, so the step below counts as the start of a movement.
    data_.SetFloat(POS_OVERSHOOT_BLOCK + OVERSHOOT_BOOST, kStale);
    tag().Overshoot(Vector(5.0, 0.0, 0.0), amount, 0.0, &data_, POS_OVERSHOOT_BLOCK, false);
    EXPECT_TRUE(data_.GetBool(POS_OVERSHOOT_BLOCK + OVERSHOOT_MOVING));
    EXPECT_EQ(data_.GetFloat(POS_OVERSHOOT_BLOCK + OVERSHOOT_BOOST), 0.0) << "first step of a movement";
    // The target again moves by 5, as in the first step, so there is no slowing and the movement
    // continues.
    tag().Overshoot(Vector(10.0, 0.0, 0.0), amount, 0.0, &data_, POS_OVERSHOOT_BLOCK, false);
    // The strength of 0.99 gives 0.01 * 0.05 + 0.005 = 0.0055. Amount 4 must give the same, which
    // it would not without the clamp.
    EXPECT_DOUBLE_EQ(data_.GetFloat(POS_OVERSHOOT_BLOCK + OVERSHOOT_BOOST), (1.0 - 0.99) * 0.05 + 0.005)
        << "continuing movement, amount " << amount;
  }
}

TEST_F(EngineTest, OvershootFadeIsClamped) {
  struct Case {
    Float fade, keepRamp;
  } const cases[] = {{-1.0, 0.0}, {0.0, 0.0}, {0.5, 0.01}, {1.0, 0.02}, {3.0, 0.02}};
  for (const Case& c : cases) {
    data_.FlushAll();
    // The block already rests at the target of 36, so no movement holds the ramps at 0 and one
    // step shows the fade directly: 0.5 gives 0.01, while 3.0 gives no more than 1.0 does.
    ResetBlock(data_, ZOOM_OVERSHOOT_BLOCK, Vector(36.0, 0.0, 0.0));
    tag().Overshoot(Vector(36.0, 0.0, 0.0), 0.5, c.fade, &data_, ZOOM_OVERSHOOT_BLOCK, false);
    EXPECT_DOUBLE_EQ(data_.GetFloat(ZOOM_OVERSHOOT_BLOCK + OVERSHOOT_KEEP_RAMP), c.keepRamp) << "fade " << c.fade;
    EXPECT_DOUBLE_EQ(data_.GetFloat(ZOOM_OVERSHOOT_BLOCK + OVERSHOOT_PULL_RAMP), c.keepRamp / 2.0) << "fade " << c.fade;
  }
}

TEST_F(EngineTest, OvershootLookAtClearsBankAfterTheMirror) {
  // The block being stepped starts clean and the mirrored one stale, so each member of the latter
  // tells whether the mirror wrote it.
  ResetBlock(data_, TARGET_OVERSHOOT_BLOCK, Vector());
  StaleBlock(data_, ROT_OVERSHOOT_BLOCK);
  const Vector target(0.5, 0.2, 0.3);
  const Vector r = tag().Overshoot(target, 0.5, 0.5, &data_, TARGET_OVERSHOOT_BLOCK, true);

  EXPECT_EQ(r.z, 0.0);
  EXPECT_NE(r.x, 0.0);
  EXPECT_EQ(data_.GetVector(TARGET_OVERSHOOT_BLOCK + OVERSHOOT_CURRENT), r);
  EXPECT_EQ(data_.GetVector(TARGET_OVERSHOOT_BLOCK + OVERSHOOT_VELOCITY).z, 0.0);
  EXPECT_EQ(data_.GetVector(TARGET_OVERSHOOT_BLOCK + OVERSHOOT_LAST_TARGET), Vector(0.5, 0.2, 0.0));

  // The rotation block receives the values as they were before the bank was cleared.
  const Vector mirrored = data_.GetVector(ROT_OVERSHOOT_BLOCK + OVERSHOOT_CURRENT);
  EXPECT_EQ(mirrored.x, r.x);
  EXPECT_EQ(mirrored.y, r.y);
  // A nonzero bank here fixes the order: the mirror is written first, and only then is the bank
  // cleared in the result and the own block.
  EXPECT_NE(mirrored.z, 0.0);
  EXPECT_EQ(data_.GetVector(ROT_OVERSHOOT_BLOCK + OVERSHOOT_LAST_TARGET), target);
  EXPECT_EQ(data_.GetFloat(ROT_OVERSHOOT_BLOCK + OVERSHOOT_BOOST), 0.0);
  EXPECT_FALSE(data_.GetBool(ROT_OVERSHOOT_BLOCK + OVERSHOOT_MOVING));
  EXPECT_EQ(data_.GetFloat(ROT_OVERSHOOT_BLOCK + OVERSHOOT_PULL_RAMP), 0.0);
  EXPECT_EQ(data_.GetFloat(ROT_OVERSHOOT_BLOCK + OVERSHOOT_KEEP_RAMP), 0.0);
  // The mirror of a real step leaves velocity, last movement and impulse alone, whereas the bypass
  // for amount 0 clears the impulse but keeps boost and moving flag.
  EXPECT_EQ(data_.GetVector(ROT_OVERSHOOT_BLOCK + OVERSHOOT_VELOCITY), kStaleVector);
  EXPECT_EQ(data_.GetFloat(ROT_OVERSHOOT_BLOCK + OVERSHOOT_LAST_MOVE), kStale);
  EXPECT_EQ(data_.GetFloat(ROT_OVERSHOOT_BLOCK + OVERSHOOT_IMPULSE), kStale);
}

TEST_F(EngineTest, OvershootWithoutItsCurveFollowsExactlyAndWritesNothing) {
  ResetBlock(data_, POS_OVERSHOOT_BLOCK, Vector());
  const BaseContainer before = data_;
  // The step has to obtain its curve before it writes any state; otherwise a failed allocation
  // would leave the block half updated and the comparison with the snapshot would fail.
  FailSpline(1);
  const Vector target(40.0, 0.0, 0.0);
  EXPECT_EQ(tag().Overshoot(target, 0.5, 0.5, &data_, POS_OVERSHOOT_BLOCK, false), target);
  EXPECT_TRUE(data_ == before);
}

TEST_F(EngineTest, OvershootFollowerSwingsPastAStoppedTargetAndSettles) {
  // The target moves 5 per step for 20 steps, then stops at 100.
  ResetBlock(data_, POS_OVERSHOOT_BLOCK, Vector());
  const Float stop = 100.0;
  std::vector<Float> x;
  for (int step = 0; step < 400; ++step) {
    // The target reaches 100 at step 19, which is why the search for the peak starts at index 19.
    const Float target = std::min(5.0 * (step + 1), stop);
    x.push_back(tag().Overshoot(Vector(target, 0.0, 0.0), 0.6, 0.5, &data_, POS_OVERSHOOT_BLOCK, false).x);
  }
  // The target stands at 50 in step 9, so a smaller value means the follower lags behind.
  EXPECT_LT(x[9], 50.0) << "it trails the target while that starts moving";
  // After the stop: a swing past the target, a smaller swing back, then rest on the target.
  const auto peak = std::max_element(x.begin() + 19, x.end());
  // Searching from the peak onward keeps the low values of the initial rise out of the result.
  const auto dip = std::min_element(peak, x.end());
  EXPECT_GT(*peak, stop + 1.0);
  EXPECT_LT(*peak, stop + 50.0);
  EXPECT_LT(*dip, stop - 1.0);
  EXPECT_LT(stop - *dip, *peak - stop) << "the swings shrink";
  EXPECT_NEAR(x.back(), stop, 1e-3);
  EXPECT_FALSE(data_.GetBool(POS_OVERSHOOT_BLOCK + OVERSHOOT_MOVING));
}

TEST_F(EngineTest, OvershootAngleFollowerTurnsThroughPiContinuously) {
  ResetBlock(data_, ROT_OVERSHOOT_BLOCK, Vector(3.0, 0.0, 0.0));
  // The target heading turns past pi and arrives wrapped into (-pi, pi], as a matrix gives it.
  Float previous = 3.0, h = 0.0;
  for (int step = 0; step < 300; ++step) {
    const Float raw = 3.0 + 0.05 * std::min(step + 1, 10);
    // Step 2 is the first past pi: 3.15 arrives as about -3.133, a drop of nearly a full turn in
    // the input.
    const Float wrapped = raw > PI ? raw - PI2 : raw;
    h = tag().Overshoot(Vector(wrapped, 0.0, 0.0), 0.5, 0.5, &data_, ROT_OVERSHOOT_BLOCK, true).x;
    // The heading itself moves 0.05 per step, so 0.3 leaves room for the swing but not for a jump
    // of about 2 pi.
    ASSERT_LT(std::abs(h - previous), 0.3) << "jump at step " << step;
    previous = h;
  }
  // The follower ends on the unwrapped heading 3.5, not on the wrapped input of about -2.783.
  EXPECT_NEAR(h, 3.5, 1e-3);
}
