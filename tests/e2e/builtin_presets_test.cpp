// The built-in presets as a user meets them: each built file chosen through the Category and
// Preset menus by vchost, played 20 s at 30 fps on a still input camera at the Human scale, and
// measured. Each preset must measure the figures its source states and look as it claims.
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "motion_figures.h"
#include "preset_source.h"
#include "vchost_run.h"

namespace {

using e2e::BandRange;
using e2e::Move;
using presetsource::Figures;
using presetsource::SourcePreset;

constexpr double kFps = 30.0;
constexpr int kFrames = 600;  // 20 s
constexpr double kDistance = 600.0;
constexpr double kFocal = 35.0;
constexpr double kStill[6] = {0.0, 150.0, -600.0, 0.0, 0.0, 0.0};

// How close a measured figure must come to the stated one: a share of it, or an absolute floor
// for the figures near zero (degrees, units, shares).
constexpr double kFigureShare = 0.10;
constexpr double kFigureFloorDegrees = 0.005;
constexpr double kFigureFloorUnits = 0.02;
constexpr double kDriftFloor = 0.001;
constexpr double kSettleFloor = 2.0 / kFps;

// The looks.
constexpr double kRotationLead = 2.0;         // handheld: rotation on screen at least twice the translation
constexpr double kHandheldFocusDrift = 0.05;  // handheld: focus within 5 % of the distance
constexpr double kHandheldZoomDrift = 0.02;   // handheld: zoom within 2 % of the focal length
constexpr double kGaitShare = 0.5;            // gait: the middle band at least half the low band
constexpr double kGaitDegrees = 0.1;          // gait: and at least this much, in degrees
constexpr double kBuzzDegrees = 0.15;         // buzz: the 3-5 Hz band of rotation at least this
constexpr double kStaticOffsetShare = 1.0;    // aerial: no axis's mean beyond its movement
constexpr double kAerialSlowShare = 0.5;      // aerial: most of the movement on screen below 0.5 Hz
constexpr double kHitSettle = 1.0;            // hits: a fifth of the peak within a second
constexpr double kHitRestShare = 0.5;         // hits: at rest most of the time
constexpr size_t kEnvelopeFrames = 8;         // hits: the envelope's window
constexpr double kQuakeAbove = 1.0;           // quake: most rotation variance above this frequency (Hz)
constexpr double kQuakeShare = 0.5;           // quake: the share above it
constexpr int kHitsAtLeast = 2;               // hits: that many in 20 s
constexpr double kDistinct = 0.15;            // two presets differ by more than this on some figure
constexpr double kCalmRotation = 1.5;         // Calm Walk, every new tag's start: degrees at most

struct Measured {
  double rotation[3] = {0, 0, 0};
  double position[3] = {0, 0, 0};
  double focusDrift = 0, zoomDrift = 0;
  double heading = 0, bank = 0;             // degrees, mean removed, all frequencies
  double rotationAll = 0, positionAll = 0;  // degrees, units, mean removed, all frequencies
  double staticOffset = 0;                  // the largest |mean| / std dev of an axis
  double slowShare = 0;   // share of the movement on screen (rotation at the distance, and position) below 0.5 Hz
  double aboveOneHz = 0;  // share of the rotation variance above kQuakeAbove
  e2e::Hits hits;
};

Measured Measure(const Move& m) {
  Measured r;
  for (int b = 0; b < 3; ++b) {
    const BandRange band{presetsource::kBands[b].lo, presetsource::kBands[b].hi};
    r.rotation[b] = m.Band(3, band);
    r.position[b] = m.Band(0, band);
  }
  r.focusDrift = Move::LargestDrift(m.focus, kDistance, 0);
  r.zoomDrift = Move::LargestDrift(m.focal, kFocal, 0);
  r.heading = e2e::StdDev(m.axis[3]);
  r.bank = e2e::StdDev(m.axis[5]);
  double rot = 0, pos = 0, slow = 0, all = 0, high = 0;
  const BandRange everything{0.0, kFps / 2.0}, below{0.0, presetsource::kBands[0].hi}, above{kQuakeAbove, kFps / 2.0};
  for (int a = 0; a < 6; ++a) {
    const double sd = e2e::StdDev(m.axis[a]);
    (a < 3 ? pos : rot) += sd * sd;
    if (sd > 0) r.staticOffset = std::max(r.staticOffset, std::abs(e2e::Mean(m.axis[a])) / sd);
    // In on-screen units at the distance, so rotation and position add up.
    const double scale = a < 3 ? 1.0 : kDistance * M_PI / 180.0;
    slow += scale * scale * e2e::BandVariance(m.axis[a], m.rate, below);
    all += scale * scale * e2e::BandVariance(m.axis[a], m.rate, everything);
    if (a >= 3) high += e2e::BandVariance(m.axis[a], m.rate, above);
  }
  r.rotationAll = std::sqrt(rot);
  r.positionAll = std::sqrt(pos);
  r.slowShare = all > 0 ? slow / all : 0;
  double rotVar = 0;
  for (int a = 3; a < 6; ++a) rotVar += e2e::BandVariance(m.axis[a], m.rate, everything);
  r.aboveOneHz = rotVar > 0 ? high / rotVar : 0;
  r.hits = e2e::FindHits(Move::Envelope(m.RotationSize(), kEnvelopeFrames), m.rate);
  return r;
}

// The figures the test compares: the six band figures.
std::vector<double> BandFigures(const Measured& m) {
  return {m.rotation[0], m.rotation[1], m.rotation[2], m.position[0], m.position[1], m.position[2]};
}

bool Near(double measured, double stated, double floor) {
  return std::abs(measured - stated) <= std::max(kFigureShare * stated, floor);
}

bool Has(const SourcePreset& p, const char* look) {
  for (const std::string& c : p.character)
    if (c == look) return true;
  return false;
}

// The measure itself, on signals whose figures are known: a sine of amplitude A on a constant
// offset has the standard deviation A / sqrt(2) in its own band and next to nothing elsewhere.
TEST(MotionFiguresTest, BandsFindASineInItsOwnBandWhateverItsOffset) {
  constexpr double kAmplitude = 2.0, kOffset = 50.0, kLeak = 0.02;
  const double sines[] = {0.25, 1.0, 4.0};  // Hz: one in each band
  for (int b = 0; b < 3; ++b) {
    std::vector<double> x;
    for (int i = 0; i < kFrames; ++i) x.push_back(kOffset + kAmplitude * std::sin(2.0 * M_PI * sines[b] * i / kFps));
    for (int k = 0; k < 3; ++k) {
      const BandRange band{presetsource::kBands[k].lo, presetsource::kBands[k].hi};
      const double sd = std::sqrt(e2e::BandVariance(x, kFps, band));
      EXPECT_NEAR(sd, k == b ? kAmplitude / std::sqrt(2.0) : 0.0, kLeak * kAmplitude) << sines[b] << " Hz, band " << k;
    }
  }
}

// Two hits that fall linearly to nothing in 15 frames, a third still falling when the play ends.
TEST(MotionFiguresTest, HitsSettleFromTheirPeakAndRestBetween) {
  std::vector<double> size(kFrames, 0.1);
  for (int start : {30, 300, kFrames - 5})
    for (int i = 0; i < 15 && start + i < kFrames; ++i) size[start + i] = 10.0 * (15 - i) / 15.0;
  const e2e::Hits h = e2e::FindHits(size, kFps);
  EXPECT_EQ(h.count, 2);
  // From the peak to below a fifth of it: 13 frames (2.0 at the 13th is not below).
  EXPECT_NEAR(h.settle, 13.0 / kFps, 1e-9);
  EXPECT_NEAR(h.restShare, (kFrames - 2 * 13 - 5) / static_cast<double>(kFrames), 1e-9);
}

class BuiltinPresetsTest : public e2e::ScratchTest {
 protected:
  // The preset chosen through the menus as a user chooses it, on a new tag of a camera that follows
  // a still input camera; the Human scale button pressed; 20 s played.
  Move Play(const std::string& category, const std::string& name) {
    const std::string scene = R"({
  "version": 1,
  "document": {"fps": 30, "minFrame": 0, "maxFrame": )" +
                              std::to_string(kFrames - 1) + R"(, "frame": 0},
  "objects": [
    {"type": "camera", "name": "Input", "position": [0, 150, -600], "rotation": [0, 0, 0],
     "params": {"500": 35.0, "1010": 600.0}},
    {"type": "camera", "name": "Camera", "tags": [{"type": "VorbinCam", "params": {"6001": {"link": "Input"}}}]}
  ],
  "actions": [
    {"do": "preset", "tag": "Camera", "category": ")" +
                              category + R"(", "name": ")" + name + R"("},
    {"do": "button", "tag": "Camera", "id": 6185},
    {"do": "play", "frames": "0:)" +
                              std::to_string(kFrames - 1) + R"("}
  ]
})";
    e2e::WriteText(dir_ / "scene.json", scene);
    const e2e::Result r = e2e::RunVchost(VCHOST, dir_, "run scene.json --csv rows.csv");
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(e2e::HasLinesInOrder(r.out, {"[action] set 5806 = ", "[action] set 10028 = "}));
    EXPECT_NE(r.out.find("(\"" + name + "\") on"), std::string::npos) << r.out;
    const auto rows = e2e::ReadRows(dir_ / "rows.csv");
    EXPECT_EQ(rows.size(), static_cast<size_t>(kFrames)) << category << "/" << name;
    return Move::FromRows(rows, kStill, kFps);
  }
};

TEST_F(BuiltinPresetsTest, EveryPresetMeasuresItsFiguresAndLooksAsItClaims) {
  std::vector<presetsource::SourceCategory> lib;
  std::string error;
  ASSERT_TRUE(presetsource::LoadLibrary(VC_SOURCE_DIR "/presets/builtin.json", &lib, &error)) << error;

  std::vector<std::pair<std::string, Measured>> all;
  std::printf(
      "%-16s %-18s | rotation (deg) 0.1-0.5 0.8-1.5 3-5 | position (units) | focus  zoom | settle rest | "
      "screen rot/pos  bank/head  static  slow  >1Hz\n",
      "category", "preset");
  for (const auto& cat : lib) {
    for (const SourcePreset& p : cat.presets) {
      const std::string who = cat.name + "/" + p.name;
      const Measured m = Measure(Play(cat.name, p.name));
      all.emplace_back(who, m);
      const double screen = m.rotationAll * M_PI / 180.0 * kDistance / std::max(m.positionAll, 1e-9);
      std::printf(
          "%-16s %-18s | %7.3f %7.3f %7.3f | %7.3f %7.3f %7.3f | %6.4f %6.4f | %5.2f %4.2f (%d) | %6.2f  %5.2f  %5.2f "
          "%5.2f %5.2f\n",
          cat.name.c_str(), p.name.c_str(), m.rotation[0], m.rotation[1], m.rotation[2], m.position[0], m.position[1],
          m.position[2], m.focusDrift, m.zoomDrift, m.hits.settle, m.hits.restShare, m.hits.count, screen,
          m.bank / std::max(m.heading, 1e-9), m.staticOffset, m.slowShare, m.aboveOneHz);

      // Its own figures.
      const Figures& f = p.figures;
      for (int b = 0; b < 3; ++b) {
        EXPECT_TRUE(Near(m.rotation[b], f.rotation[b], kFigureFloorDegrees))
            << who << " rotation band " << b << ": " << m.rotation[b] << " against " << f.rotation[b];
        EXPECT_TRUE(Near(m.position[b], f.position[b], kFigureFloorUnits))
            << who << " position band " << b << ": " << m.position[b] << " against " << f.position[b];
      }
      EXPECT_TRUE(Near(m.focusDrift, f.focusDrift, kDriftFloor)) << who << " focus drift " << m.focusDrift;
      EXPECT_TRUE(Near(m.zoomDrift, f.zoomDrift, kDriftFloor)) << who << " zoom drift " << m.zoomDrift;
      if (f.settle >= 0.0) {
        EXPECT_TRUE(Near(m.hits.settle, f.settle, kSettleFloor)) << who << " settle " << m.hits.settle;
      }

      // Its looks.
      if (Has(p, "handheld")) {
        EXPECT_GE(m.rotationAll * M_PI / 180.0 * kDistance, kRotationLead * m.positionAll) << who << ": rotation-led";
        EXPECT_LT(m.bank, m.heading) << who << ": roll smaller than pan";
        EXPECT_LE(m.focusDrift, kHandheldFocusDrift) << who;
        EXPECT_LE(m.zoomDrift, kHandheldZoomDrift) << who;
      }
      if (Has(p, "gait")) {
        EXPECT_GE(m.rotation[1], kGaitShare * m.rotation[0]) << who << ": a step cadence";
        EXPECT_GE(m.rotation[1], kGaitDegrees) << who << ": a step cadence";
      }
      if (Has(p, "buzz")) {
        EXPECT_GE(m.rotation[2], kBuzzDegrees) << who << ": a 3-5 Hz buzz in rotation";
      }
      if (Has(p, "aerial")) {
        EXPECT_LE(m.staticOffset, kStaticOffsetShare) << who << ": no static offset";
        EXPECT_GT(m.slowShare, kAerialSlowShare) << who << ": slow";
      }
      if (Has(p, "hits")) {
        EXPECT_GE(m.hits.count, kHitsAtLeast) << who << ": hits";
        EXPECT_LE(m.hits.settle, kHitSettle) << who << ": a hit falls to a fifth within a second";
        EXPECT_GE(m.hits.restShare, kHitRestShare) << who << ": rests between hits";
      }
      if (Has(p, "quake")) {
        EXPECT_GT(m.aboveOneHz, kQuakeShare) << who << ": a shake mostly above 1 Hz";
      }
    }
  }
  ASSERT_FALSE(all.empty());
  EXPECT_LE(all[0].second.rotationAll, kCalmRotation) << all[0].first << " stays calm";

  // No two presets alike: some band figure differs by more than kDistinct.
  for (size_t i = 0; i < all.size(); ++i) {
    for (size_t j = i + 1; j < all.size(); ++j) {
      const auto a = BandFigures(all[i].second), b = BandFigures(all[j].second);
      bool differ = false;
      for (size_t k = 0; k < a.size(); ++k)
        differ = differ || std::abs(a[k] - b[k]) > kDistinct * std::max(std::abs(a[k]), std::abs(b[k]));
      EXPECT_TRUE(differ) << all[i].first << " and " << all[j].first << " lie within 15 % on every figure";
    }
  }
}

}  // namespace
