// Jolts: interval and custom triggers, targets, amplitudes and offsets.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine_fixture.h"
#include "tag/CalculatorInputs.h"

namespace {

// The integer rules of the interval trigger, evaluated here on their own.
Int32 ToInt32(Float v) {
  if (!(v >= -2147483648.0 && v < 2147483648.0)) return INT32_MIN;
  return static_cast<Int32>(v);
}
Int32 Wrap(Int64 v) { return static_cast<Int32>(static_cast<UInt32>(static_cast<UInt64>(v))); }
Int32 Rem(Int32 a, Int32 b) { return (b == 0 || b == -1) ? 0 : a % b; }

// Whether the interval trigger fires at jolt counter + offset, straight from its formula.
Bool ReferenceFires(Float interval, Int32 counter, Float offset, Float seed) {
  const Int32 i = ToInt32(interval);
  if (i == 0) return false;
  const Float c = counter + offset;
  const Int32 k = ToInt32(c / i);
  const Int32 l = Rem(ToInt32(static_cast<Float>(Wrap(Int64{k} * k)) * 111.333 * k + 131.92111 * seed), i);
  const Int32 n = ToInt32(static_cast<Float>(Wrap(Int64{Wrap(Int64{k} + 1)} * i)) - Wrap(Int64{l} + 1) * 0.8);
  return n == c;
}

// A step's inputs with the shake's intensities and ratios set; no interval, frame 0.
JoltInputs Step() {
  JoltInputs in;
  in.noiseTime = 1.25;
  in.posJoltIntensity = in.rotJoltIntensity = 1.0;
  in.joltOffsets = true;
  in.scale = 0.15;
  in.positionIntensity = in.shakeSpeed = in.rotationIntensity = 1.0;
  in.ratioX = 1.0;
  in.ratioY = 0.8;
  in.ratioZ = 0.6;
  in.ratioH = 1.0;
  in.ratioP = 0.7;
  in.ratioB = 0.4;
  in.customTriggers = true;
  return in;
}

class JoltTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    data_.SetFloat(JOLT_ROT_INTENSITY, 1.0);
  }
  void Run(const JoltInputs& s) { CallCalculateJoltValues(tag(), &data_, s); }
  // Whether a step fires: a trigger sets the position target, which otherwise stays 0.
  Bool Fires(const JoltInputs& s) {
    data_.SetFloat(JOLT_POS_TARGET, 0.0);
    Run(s);
    return data_.GetFloat(JOLT_POS_TARGET) != 0.0;
  }
  void SetTriggers(const char* text) {
    data_.SetString(JOLT_CUSTOM_TRIGGER, text);
    tag().CollectTriggers(&data_);
  }
};

}  // namespace

TEST_F(JoltTest, IntervalFiresOncePerBlock) {
  JoltInputs s = Step();
  s.interval = 10.0;
  for (Int32 c = 0; c < 20; ++c) {
    s.joltCounter = c;
    EXPECT_EQ(Fires(s), c == 9 || c == 18) << "counter " << c;
  }
  // Further blocks, other seeds and intervals against the formula itself.
  for (const auto& [interval, seed] :
       {std::pair{10.0, 0.0}, std::pair{10.0, 7.0}, std::pair{24.0, 3.0}, std::pair{5.0, -11.0}, std::pair{1.0, 2.0}}) {
    s.interval = interval;
    s.seed = seed;
    int fired = 0;
    for (Int32 c = 0; c < 600; ++c) {
      s.joltCounter = c;
      const Bool expected = ReferenceFires(interval, c, 0.0, seed);
      ASSERT_EQ(Fires(s), expected) << "interval " << interval << " seed " << seed << " counter " << c;
      fired += expected ? 1 : 0;
    }
    EXPECT_GT(fired, 0);
  }
}

TEST_F(JoltTest, IntervalNeedsAWholeCounterPlusOffset) {
  SetTriggers("30");
  JoltInputs s = Step();
  s.interval = 10.0;
  s.timeOffset = 0.5;
  for (Int32 c = 0; c < 300; ++c) {
    s.joltCounter = c;
    s.frame = c;
    EXPECT_EQ(Fires(s), c == 30) << "counter " << c;  // only the custom trigger
  }
  // A whole offset shifts the blocks instead.
  s.timeOffset = 3.0;
  s.frame = -1;
  s.joltCounter = 6;  // c = 9
  EXPECT_TRUE(Fires(s));
}

TEST_F(JoltTest, CustomTriggersInsideAndOutsideTheList) {
  SetTriggers("0,5");
  ASSERT_EQ(tag().joltTriggers.GetCount(), 6);
  struct Case {
    Int32 frame;
    Bool custom, fires;
  } const cases[] = {{0, true, true},   {5, true, true},   {4, true, false},         {6, true, false},
                     {-1, true, false}, {5, false, false}, {INT32_MIN, true, false}, {INT32_MAX, true, false}};
  for (const Case& c : cases) {
    JoltInputs s = Step();  // interval 0: only custom triggers
    s.frame = c.frame;
    s.customTriggers = c.custom;
    EXPECT_EQ(Fires(s), c.fires) << "frame " << c.frame << (c.custom ? "" : " with custom triggers off");
  }
  // Without a list no frame fires.
  SetTriggers("");
  JoltInputs s = Step();
  s.frame = 0;
  EXPECT_FALSE(Fires(s));
}

TEST_F(JoltTest, IntervalRulesNeverTrap) {
  // Out-of-range Floats become INT32_MIN, products wrap and a remainder by -1 is 0:
  // each of these runs clean under the sanitizers and agrees with the formula.
  struct Case {
    Float interval, seed;
    Int32 counter;
    Float offset;
  } const cases[] = {
      {-1.0, 1e9, 5, 0.0},           // jitter out of range -> INT32_MIN rem -1
      {-2147483648.0, 3.0, 0, 0.0},  // interval INT32_MIN
      {1e12, 0.0, 100, 0.0},         // interval beyond Int32
      {std::numeric_limits<Float>::quiet_NaN(), 0.0, 4, 0.0},
      {1.0, 0.0, INT32_MAX, 0.0},   // (K + 1) * I wraps
      {-1.0, 0.0, INT32_MAX, 1.0},  // K = INT32_MIN, K * K wraps
      {3.0, -1e300, 7, 0.0},
      {7.0, 0.0, INT32_MIN, 0.0},
  };
  for (const Case& c : cases) {
    JoltInputs s = Step();
    s.interval = c.interval;
    s.seed = c.seed;
    s.joltCounter = c.counter;
    s.timeOffset = c.offset;
    s.frame = -1;
    s.joltOffsets = false;
    EXPECT_EQ(Fires(s), ReferenceFires(c.interval, c.counter, c.offset, c.seed))
        << "interval " << c.interval << " counter " << c.counter;
  }
}

TEST_F(JoltTest, TriggerWithoutSmoothingGivesTheRawNoiseOffset) {
  SetTriggers("3");
  JoltInputs s = Step();
  s.frame = 3;
  s.posJoltIntensity = 2.0;
  s.rotJoltIntensity = 0.5;
  data_.SetFloat(JOLT_TIME, 14.0);
  Run(s);
  // Smoothing 0: targets are the intensities and the amplitudes reach them at once.
  EXPECT_EQ(data_.GetFloat(JOLT_POS_AMOUNT), 2.0);
  EXPECT_EQ(data_.GetFloat(JOLT_ROT_AMOUNT), 0.5);

  const Float t = (14.0 + 0.0) * 1.25 * 0.035 * 1.0;
  const Vector raw(SNoise(Vector(275.0, 275.0 + 6541.0, 275.0 + 1257.0), t) * s.ratioX,
                   SNoise(Vector(256.0, 256.0 + 8745.0, 256.0 + 25894.0), t) * s.ratioY,
                   SNoise(Vector(1902.0, 1902.0 + 98745.0, 1902.0 + 235874.0), t) * s.ratioZ);
  const Vector expected = raw * 2.0 * (1000.0 * 0.15 * 1.0);
  const Vector p = data_.GetVector(JOLT_POS_OFFSET);
  EXPECT_NEAR(p.x, expected.x, 1e-9);
  EXPECT_NEAR(p.y, expected.y, 1e-9);
  EXPECT_NEAR(p.z, expected.z, 1e-9);
  EXPECT_NE(p, Vector());
  EXPECT_EQ(data_.GetVector(JOLT_POS_OFFSET_SMOOTHED), p);

  const Float tr = 14.0 * 1.25 * 0.1;
  const Vector rotRaw(SNoise(Vector(2013.0, 2013.0 + 8796.0, 2013.0 + 20999.0), tr) * s.ratioH,
                      SNoise(Vector(14876.0, 14876.0 + 74587.0, 14876.0 + 32458.0), tr) * s.ratioP,
                      SNoise(Vector(315112.0, 315112.0 + 325874.0, 315112.0 + 98745.0), tr) * s.ratioB);
  const Vector r = data_.GetVector(JOLT_ROT_OFFSET);
  EXPECT_NEAR(r.x, rotRaw.x * 0.5, 1e-12);
  EXPECT_NEAR(r.y, rotRaw.y * 0.5, 1e-12);
  EXPECT_NEAR(r.z, rotRaw.z * 0.5, 1e-12);
  EXPECT_NE(r.y, 0.0);
  EXPECT_NE(r.z, 0.0);
  EXPECT_EQ(data_.GetVector(JOLT_ROT_OFFSET_ENERGY), Vector());
  EXPECT_EQ(data_.GetFloat(JOLT_POS_AMOUNT_ENERGY), 0.0);
}

// With smoothing the rotation offset goes through its spring, whose energy is taken against
// the offset it has just updated, not against the raw noise offset.
TEST_F(JoltTest, RotationOffsetSpringTakesItsEnergyAgainstTheUpdatedOffset) {
  SetTriggers("3");
  JoltInputs s = Step();
  s.frame = 3;
  s.joltSmoothing = 0.5;
  const Vector q(0.02, -0.01, 0.03);
  const Vector e(0.004, 0.002, -0.003);
  data_.SetVector(JOLT_ROT_OFFSET_CURRENT, q);
  data_.SetVector(JOLT_ROT_OFFSET_ENERGY, e);
  data_.SetFloat(JOLT_TIME, 14.0);
  Run(s);

  Float lag = 0.0, decay = 0.0;
  tag().RotSmoothing(0.5, lag, decay);
  ASSERT_GT(lag, 0.0);
  const Float amount = data_.GetFloat(JOLT_ROT_AMOUNT);
  ASSERT_GE(amount, 0.0001);
  const Float tr = 14.0 * 1.25 * 0.1;
  const Vector raw = Vector(SNoise(Vector(2013.0, 2013.0 + 8796.0, 2013.0 + 20999.0), tr) * s.ratioH,
                            SNoise(Vector(14876.0, 14876.0 + 74587.0, 14876.0 + 32458.0), tr) * s.ratioP,
                            SNoise(Vector(315112.0, 315112.0 + 325874.0, 315112.0 + 98745.0), tr) * s.ratioB) *
                     amount * s.rotationIntensity;
  const Vector updated = tag().SpringCurrent(lag, decay, e, q, raw);
  EXPECT_EQ(data_.GetVector(JOLT_ROT_OFFSET), updated);
  EXPECT_EQ(data_.GetVector(JOLT_ROT_OFFSET_CURRENT), updated);
  const Vector energy = tag().SpringEnergy(lag, decay, e, q, updated);
  EXPECT_EQ(data_.GetVector(JOLT_ROT_OFFSET_ENERGY), energy);
  ASSERT_NE(energy, tag().SpringEnergy(lag, decay, e, q, raw)) << "the two readings must differ here";
}

TEST_F(JoltTest, TargetsFallOffAndAmplitudesFollow) {
  SetTriggers("0");
  JoltInputs s = Step();
  s.falloff = 0.3;
  const Float expected[] = {1.0, 0.7, 0.4, 0.1, 0.0, 0.0};
  for (int i = 0; i < 6; ++i) {
    s.frame = i;
    Run(s);
    EXPECT_NEAR(data_.GetFloat(JOLT_POS_AMOUNT), expected[i], 1e-12) << "step " << i;
    EXPECT_NEAR(data_.GetFloat(JOLT_POS_PREV_AMOUNT), expected[i], 1e-12) << "step " << i;
  }
  // The fall-off takes the target below 0; the next step holds it there at 0.
  EXPECT_LT(data_.GetFloat(JOLT_POS_TARGET), 0.0);

  // Fall-off 0: the target stays until the next trigger sets (not adds) it again.
  s.falloff = 0.0;
  s.joltSmoothing = 0.5;
  s.frame = 0;
  Run(s);
  const Float target = data_.GetFloat(JOLT_POS_TARGET);
  EXPECT_DOUBLE_EQ(target, 1.0 + 0.5 * 1.0 * 0.5);
  for (int i = 0; i < 3; ++i) {
    s.frame = i % 2 == 0 ? 7 : 0;
    Run(s);
    EXPECT_EQ(data_.GetFloat(JOLT_POS_TARGET), target);
  }
}

TEST_F(JoltTest, ZeroIntensitiesHoldTheirAmplitudesAtZero) {
  SetTriggers("0");
  JoltInputs s = Step();
  s.posJoltIntensity = 0.0;
  s.falloff = 0.5;
  data_.SetFloat(JOLT_TIME, 5.3);
  for (int i = 0; i < 4; ++i) {
    s.frame = i;
    Run(s);
    EXPECT_EQ(data_.GetFloat(JOLT_POS_AMOUNT), 0.0);
    EXPECT_EQ(data_.GetVector(JOLT_POS_OFFSET), Vector());
    // The rotation jolt runs on its own intensity.
    if (i == 0) {
      EXPECT_EQ(data_.GetFloat(JOLT_ROT_AMOUNT), 1.0);
      EXPECT_NE(data_.GetVector(JOLT_ROT_OFFSET), Vector());
    }
  }

  // The rotation amplitude is tested against the intensity as stored, not the argument.
  data_.FlushAll();
  data_.SetFloat(JOLT_ROT_INTENSITY, 0.0);
  s = Step();
  s.frame = 0;
  Run(s);
  EXPECT_EQ(data_.GetFloat(JOLT_ROT_AMOUNT), 0.0);
  EXPECT_EQ(data_.GetFloat(JOLT_ROT_TARGET), 1.0);
  EXPECT_EQ(data_.GetVector(JOLT_ROT_OFFSET), Vector());
}

TEST_F(JoltTest, QuietTagWritesZeroOffsets) {
  data_.SetVector(JOLT_ROT_OFFSET_CURRENT, Vector(0.5, 0.5, 0.5));
  data_.SetVector(JOLT_ROT_OFFSET_ENERGY, Vector(0.5, 0.5, 0.5));
  data_.SetFloat(JOLT_TIME, 33.0);
  JoltInputs s = Step();
  s.frame = 12;
  Run(s);
  EXPECT_EQ(data_.GetVector(JOLT_POS_OFFSET), Vector());
  EXPECT_EQ(data_.GetVector(JOLT_ROT_OFFSET), Vector());
  EXPECT_EQ(data_.GetVector(JOLT_ROT_OFFSET_CURRENT), Vector());
  EXPECT_EQ(data_.GetVector(JOLT_ROT_OFFSET_ENERGY), Vector());
}

TEST_F(JoltTest, SmoothedJoltRisesAndFadesOut) {
  // A jolt with smoothing and fall-off swells over a few steps, then dies away to nothing.
  SetTriggers("2");
  JoltInputs s = Step();
  s.joltSmoothing = 0.6;
  s.falloff = 0.1;
  Float peakAmount = 0.0, peakOffset = 0.0, offset = 0.0;
  int peakStep = -1;
  for (int i = 0; i < 200; ++i) {
    s.frame = i;
    data_.SetFloat(JOLT_TIME, i * 1.0);
    Run(s);
    const Float amount = data_.GetFloat(JOLT_POS_AMOUNT);
    offset = data_.GetVector(JOLT_POS_OFFSET).GetLength();
    if (amount > peakAmount) {
      peakAmount = amount;
      peakStep = i;
    }
    peakOffset = std::max(peakOffset, offset);
    if (i < 2) {
      EXPECT_EQ(offset, 0.0) << "before the trigger";
    }
  }
  EXPECT_GT(peakStep, 2) << "the smoothed amplitude takes steps to rise";
  EXPECT_LT(peakAmount, 1.0 + 0.5 * 0.6);
  EXPECT_GT(peakOffset, 1.0);
  EXPECT_LT(offset, peakOffset * 1e-3);
}
