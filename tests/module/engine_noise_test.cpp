// Noise channels.
#include <cmath>
#include <functional>

#include "engine_fixture.h"

namespace {

// Band weights, ratio, intensity and so on, each distinct so a swapped argument shows; a seed
// off the whole numbers keeps the points off the noise lattice, where gradient noise is 0.
struct Args {
  Float seed = 3.4, slow = 0.8, medium = 0.6, fast = 0.4, ratio = 0.7, intensity = 1.3, scale = 0.15, speed = 1.1;
  Float driftSpeed = 0.9, distance = 250.0;
};

// A channel as a function of its time offset (as the caller passes it) and its clock.
using Channel = std::function<Float(VorbinCamClass&, BaseContainer&, Float offset, Float clock, const Args&)>;

// The flag integerOffset records that the adapter truncates the offset before the engine sees it.
// It must agree with the adapter stored in f, since the offset test picks its expected clock shift
// from it.
struct NamedChannel {
  const char* name;
  Channel f;
  Bool integerOffset;
};

// Conversion goes toward zero, so 2.9 becomes 2 and -2.9 becomes -2, which is the shift std::trunc
// gives in the offset test.
Int32 Truncated(Float offset) { return hostsdk::FloatToInt32(offset); }

// The order of the table matters: tests take index 3 as heading, index 4 as pitch and the last
// entry as focus. Add a new channel in between only together with those lookups.
std::vector<NamedChannel> Channels() {
  using T = VorbinCamClass;
  using Pos = Float (T::*)(Float, Float, Float, Float, Float, Float, Float, Float, Float, Float);
  using Rot = Float (T::*)(Float, Int32, Float, Float, Float, Float, Float, Float, Float);
  // The position methods share one signature, with a Float offset and a scale. The inner lambda
  // captures the member pointer by value, so the stored Channel stays valid after this function
  // returns.
  const auto pos = [](Pos m) {
    return [m](T& t, BaseContainer&, Float off, Float clock, const Args& a) {
      return (t.*m)(a.seed, off, a.slow, a.medium, a.fast, a.ratio, a.intensity, a.scale, a.speed, clock);
    };
  };
  // The rotation signature differs in two places: the offset is an Int32 and there is no scale
  // argument, which is why the position adapter can't serve both.
  const auto rot = [](Rot m) {
    return [m](T& t, BaseContainer&, Float off, Float clock, const Args& a) {
      return (t.*m)(a.seed, Truncated(off), a.slow, a.medium, a.fast, a.ratio, a.intensity, a.speed, clock);
    };
  };
  return {
      {"x", pos(&T::GetVectorValueX), false},
      {"y", pos(&T::GetVectorValueY), false},
      {"z", pos(&T::GetVectorValueZ), false},
      {"heading", rot(&T::GetVectorValueH), true},
      {"pitch", rot(&T::GetVectorValueP), true},
      {"bank", rot(&T::GetVectorValueB), true},
      {"zoom",
       [](T& t, BaseContainer&, Float off, Float clock, const Args& a) {
         // Zoom takes the offset before the seed and has no ratio or intensity, so those fields of
         // Args have no effect on it.
         return t.GetZoomValue(Truncated(off), a.seed, a.driftSpeed, a.slow, a.medium, a.fast, a.speed, clock);
       },
       true},
      {"focus",
       [](T& t, BaseContainer& bc, Float off, Float clock, const Args& a) {
         // Focus has no clock parameter and reads its time from the container, so the clock has to
         // be stored before each call. The seed is cast to Int32: 3.4 arrives as 3, and the other
         // seed 4.4 as 4, so the two still differ.
         bc.SetFloat(FOCUS_DRIFT_TIME, clock);
         return t.GetFocusValue(&bc, Truncated(off), a.slow, a.medium, a.fast, static_cast<Int32>(a.seed), a.driftSpeed,
                                a.speed, a.distance);
       },
       true},
  };
}

}  // namespace

TEST_F(EngineTest, NoiseChannelsAreSilentWithoutWeightRatioOrDistance) {
  Args silent;
  silent.slow = silent.medium = silent.fast = 0.0;
  Args noRatio;
  noRatio.ratio = 0.0;
  Args noDistance;
  noDistance.distance = 0.0;
  for (const NamedChannel& c : Channels()) {
    for (Float clock : {0.0, 17.3, 402.0}) {
      EXPECT_EQ(c.f(tag(), data_, 0.0, clock, silent), 0.0) << c.name << " without weights";
      // Zoom and focus take no ratio, so a ratio of 0 can't silence them. The name is wrapped in
      // std::string to compare its text instead of its pointer.
      const Bool usesRatio = std::string(c.name) != "zoom" && std::string(c.name) != "focus";
      if (usesRatio) {
        EXPECT_EQ(c.f(tag(), data_, 0.0, clock, noRatio), 0.0) << c.name << " without ratio";
      }
    }
  }
  // Only focus multiplies by a distance; it is reached as the last entry of the table.
  EXPECT_EQ(Channels().back().f(tag(), data_, 0.0, 17.3, noDistance), 0.0) << "focus at distance 0";
}

TEST_F(EngineTest, NoiseChannelsAreDeterministicAndMoveWithTheirInputs) {
  const Args a;
  Args otherSeed = a;
  otherSeed.seed += 1.0;
  Args frozen = a;
  frozen.speed = 0.0;
  for (const NamedChannel& c : Channels()) {
    const Float v = c.f(tag(), data_, 0.0, 12.5, a);
    // A channel stuck at 0 would pass the repeat check below, so the value has to be nonzero
    // first.
    EXPECT_NE(v, 0.0) << c.name;
    // Other channels in between change nothing: no channel keeps state.
    for (const NamedChannel& o : Channels()) o.f(tag(), data_, 0.0, 99.0, a);
    EXPECT_EQ(c.f(tag(), data_, 0.0, 12.5, a), v) << c.name;
    EXPECT_NE(c.f(tag(), data_, 0.0, 13.5, a), v) << c.name << " ignores its clock";
    EXPECT_NE(c.f(tag(), data_, 0.0, 12.5, otherSeed), v) << c.name << " ignores its seed";
    // Speed 0 freezes the noise at time 0 of each band.
    EXPECT_EQ(c.f(tag(), data_, 0.0, 3.0, frozen), c.f(tag(), data_, 0.0, 250.0, frozen)) << c.name;
  }
  // Heading and pitch share their bases but not their points.
  const auto ch = Channels();
  // Both sides get the same clock and arguments, so only the axis offsets of their points can make
  // the two differ.
  EXPECT_NE(ch[3].f(tag(), data_, 0.0, 12.5, a), ch[4].f(tag(), data_, 0.0, 12.5, a));
}

TEST_F(EngineTest, NoiseTimeOffsetIsWholeFramesExceptForPosition) {
  // The rotation, zoom and focus channels take the offset as a whole number of frames.
  const Args a;
  for (const NamedChannel& c : Channels()) {
    for (Float offset : {2.9, -2.9}) {
      // At clock 10 an offset of 2.9 must equal clock 12 for rotation, zoom and focus, but 12.9
      // for position. The negative case tells truncation from rounding down: -2.9 gives clock 8,
      // not 7.
      const Float shift = c.integerOffset ? std::trunc(offset) : offset;
      EXPECT_EQ(c.f(tag(), data_, offset, 10.0, a), c.f(tag(), data_, 0.0, 10.0 + shift, a))
          << c.name << " offset " << offset;
    }
  }
}

TEST_F(EngineTest, NoiseChannelsSampleTheirBandPoints) {
  // One band at a time against a direct evaluation of the channel's recipe.
  const Float seed = 5.0, clock = 40.0, speed = 1.2;
  const Float t = clock;
  struct PosBand {
    Float base, ox, oy, oz, time, gain, weight;
  };
  // Rows are the slow, medium and fast bands. For the slow row with seed 5 the base is 1240, the
  // point (7086, 88995, 99985), the time 0.005 * 40 * 1.2 = 0.24 and the factor on the noise 1000
  // * 1.0 * 0.66 = 660.
  const PosBand posX[] = {{1235, 5846, 87755, 98745, 0.005, 1.0, 0.66},
                          {275, 0, 54236, 9875, 0.035, 0.2, 0.75},
                          {368, 0, 32158, 97845, 0.5, 0.025, 0.5}};
  const PosBand posY[] = {{1350, 65478, 87755, 98745, 0.005, 1.0, 0.66},
                          {201, 0, 125478, 332145, 0.035, 0.2, 0.75},
                          {985, 0, 325647, 698745, 0.5, 0.025, 0.5}};
  const PosBand posZ[] = {{7865, 65478, 87755, 325412, 0.005, 1.0, 0.66},
                          {2456, 0, 21458, 325698, 0.035, 0.2, 0.75},
                          {9876, 0, 325687, 254145, 0.5, 0.025, 0.5}};
  for (int k = 0; k < 3; ++k) {
    // One weight is 1 and the others 0, so the channel's sum reduces to band k and a mismatch
    // points to a single row.
    Float w[3] = {0.0, 0.0, 0.0};
    w[k] = 1.0;
    for (const auto& [bands, m] :
         {std::pair{posX, &VorbinCamClass::GetVectorValueX}, std::pair{posY, &VorbinCamClass::GetVectorValueY},
          std::pair{posZ, &VorbinCamClass::GetVectorValueZ}}) {
      const PosBand& b = bands[k];
      const Float base = seed + b.base;
      const Float n = SNoise(Vector(base + b.ox, base + b.oy, base + b.oz), b.time * t * speed);
      const Float expected = n * 1000.0 * b.gain * b.weight;  // ratio, scale, intensity 1
      // The tolerance is mostly relative because the factors run from 12.5 to 660; the small
      // absolute part covers an expected value near 0.
      EXPECT_NEAR((tag().*m)(seed, 0.0, w[0], w[1], w[2], 1.0, 1.0, 1.0, speed, clock), expected,
                  1e-9 * std::abs(expected) + 1e-12)
          << "position band " << k;
    }
  }

  // There is no x offset here: the base itself is the x coordinate, and y and z are offset from
  // it.
  struct RotBand {
    Float base, oy, oz, time, gain;
  };
  const RotBand bank[] = {{65874, 325412, 147896, 0.01, 0.25},
                          {12547, 542258, 54223, 0.1, 0.1 * 0.5},
                          {6542, 123568, 15789, 0.7, 0.0125 * 0.25}};
  const RotBand pitch[] = {{2973, 35896, 254123, 0.01, 0.25},
                           {2013, 325789, 654123, 0.1, 0.1 * 0.5},
                           {2106, 1458963, 254789, 0.7, 0.0125 * 0.25}};
  const RotBand heading[] = {
      {2973, 876, 54789, 0.01, 0.25}, {2013, 1987, 6524, 0.1, 0.1 * 0.5}, {2106, 9876, 32547, 0.7, 0.0125 * 0.25}};
  for (int k = 0; k < 3; ++k) {
    Float w[3] = {0.0, 0.0, 0.0};
    w[k] = 1.0;
    for (const auto& [bands, m] :
         {std::pair{bank, &VorbinCamClass::GetVectorValueB}, std::pair{pitch, &VorbinCamClass::GetVectorValueP},
          std::pair{heading, &VorbinCamClass::GetVectorValueH}}) {
      const RotBand& b = bands[k];
      const Float base = seed + b.base;
      const Float n = SNoise(Vector(base, base + b.oy, base + b.oz), b.time * t * speed);
      const Float expected = n * b.gain;  // weight 1 is 180 / 90 / 2 = 1
      EXPECT_NEAR((tag().*m)(seed, 0, w[0], w[1], w[2], 1.0, 1.0, speed, clock), expected, 1e-12)
          << "rotation band " << k;
    }
  }

  // Focus: integer points, then the distance-scaled bands.
  const Int32 iseed = 5;
  // Columns are the base, then the x, y and z offsets. The sums are made in Int32: seed 5 gives
  // 2965 for the slow band and the point (2965, 157754, 481897).
  const Int32 focus[3][4] = {{2960, 0, 154789, 478932}, {2000, 0, 24789, 35754}, {2093, 0, 356654, 58907}};
  const Float focusTime[3] = {0.005, 0.035, 0.25};
  const Float focusGain[3] = {1.5, 0.4, 0.1};
  data_.SetFloat(FOCUS_DRIFT_TIME, clock);
  for (int k = 0; k < 3; ++k) {
    Float w[3] = {0.0, 0.0, 0.0};
    w[k] = 1.0;
    const Int32 i = iseed + focus[k][0];
    // The drift speed of 2 passed below doubles the band's time factor, so the slow band samples
    // at 40 * 0.01 * 1.2 = 0.48.
    const Float n = SNoise(Vector(i + focus[k][1], i + focus[k][2], i + focus[k][3]), t * (focusTime[k] * 2.0) * speed);
    EXPECT_NEAR(tag().GetFocusValue(&data_, 0, w[0], w[1], w[2], iseed, 2.0, speed, 100.0), 100.0 * n * focusGain[k],
                1e-9)
        << "focus band " << k;
  }

  // Zoom: each band's noise eased with wrap through the zoom curve, then weighted.
  AutoAlloc<SplineData> zoomCurve;
  // The expected values need the same curve as the channel, so the test stops here if it can't be
  // built.
  ASSERT_TRUE(engine::BuildEasingCurve(zoomCurve, engine::EasingCurve{0.25, 0.0, -0.25, 0.0, 0.25, 0.0}));
  // Columns are the base, then the x and y offsets; z is the bare base. With seed 5 the slow point
  // is (22723, 28065, 2965).
  const Float zoom[3][3] = {{2960, 19758, 25100}, {2000, 130569, 10356}, {2093, 87456, 48962}};
  const Float zoomTime[3] = {0.005, 0.035, 0.25};
  const Float zoomGain[3] = {1.0, 0.6, 0.15};
  for (int k = 0; k < 3; ++k) {
    Float w[3] = {0.0, 0.0, 0.0};
    w[k] = 1.0;
    const Float b = seed + zoom[k][0];
    const Float n = SNoise(Vector(b + zoom[k][1], b + zoom[k][2], b), t * (zoomTime[k] * 2.0) * speed);
    const Float eased = tag().RangeMapper(n, -1.0, 1.0, -1.0, 1.0, zoomCurve, true, false, false);
    // The gain is applied after the easing. The curve isn't linear in general, so scaling the
    // noise first would give another value.
    EXPECT_NEAR(tag().GetZoomValue(0, seed, 2.0, w[0], w[1], w[2], speed, clock), zoomGain[k] * eased, 1e-12)
        << "zoom band " << k;
  }
}

TEST_F(EngineTest, ZoomDriftStaysWithinItsBandWeights) {
  // Wrapped easing keeps each band in -1..1, so the drift never leaves the weights' sum.
  const Float bound = 1.0 * 0.8 + 0.6 * 0.6 + 0.15 * 0.4;
  // Both extremes start at 0, so the strict checks at the end pass only if the drift really went
  // to either side. The bound works out at 0.8 + 0.36 + 0.06 = 1.22.
  Float lo = 0.0, hi = 0.0;
  for (int i = 0; i < 2000; ++i) {
    const Float z = tag().GetZoomValue(0, 11.0, 3.0, 0.8, 0.6, 0.4, 1.0, i * 0.7);
    lo = std::min(lo, z);
    hi = std::max(hi, z);
  }
  EXPECT_GE(lo, -bound);
  EXPECT_LE(hi, bound);
  EXPECT_LT(lo, 0.0);
  EXPECT_GT(hi, 0.0);
}

TEST_F(EngineTest, ZoomDriftWithoutItsCurveIsZero) {
  FailSpline(1);
  // The armed fault is used up by this call. The next one has identical arguments and must be
  // nonzero, which shows that the 0 came from the missing curve and that the failure doesn't
  // stick.
  EXPECT_EQ(tag().GetZoomValue(0, 11.0, 3.0, 0.8, 0.6, 0.4, 1.0, 20.0), 0.0);
  EXPECT_NE(tag().GetZoomValue(0, 11.0, 3.0, 0.8, 0.6, 0.4, 1.0, 20.0), 0.0);
}

TEST_F(EngineTest, FocusDriftSeedSumsWrap) {
  // A seed near the Int32 limit wraps its point sums instead of overflowing.
  data_.SetFloat(FOCUS_DRIFT_TIME, 8.0);
  const Float v = tag().GetFocusValue(&data_, 0, 1.0, 1.0, 1.0, INT32_MAX, 1.0, 1.0, 100.0);
  EXPECT_TRUE(std::isfinite(v));
  // INT32_MAX + 2960 wraps to -2147480689, and the y and z offsets are then added to that wrapped
  // value with wrapping sums of their own.
  const Int32 i = hostsdk::WrapAdd(INT32_MAX, 2960);
  const Float n = SNoise(Vector(i, hostsdk::WrapAdd(i, 154789), hostsdk::WrapAdd(i, 478932)), 8.0 * 0.005);
  // Only the slow band is weighted here, so the result is distance 100 times gain 1.5 times the
  // noise.
  EXPECT_NEAR(tag().GetFocusValue(&data_, 0, 1.0, 0.0, 0.0, INT32_MAX, 1.0, 1.0, 100.0), 150.0 * n, 1e-9);
}
