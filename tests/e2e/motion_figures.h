// Figures of a played camera move: the standard deviation per frequency band of the rotation and
// position offsets (a discrete Fourier transform of the mean-removed, Hann-windowed offset), the
// largest focus and zoom drift, and how fast hits fall off. What the built-in presets are
// authored and checked against.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "vchost_run.h"

namespace e2e {

struct BandRange {
  double lo;
  double hi;
};

// The variance of `x` (sampled at `rate` per second) between lo and hi Hz, mean removed. A Hann
// window keeps a slow drift's leakage out of the bands above it; dividing by the window's mean
// square puts the variance back on the signal's own scale.
inline double BandVariance(const std::vector<double>& x, double rate, BandRange band) {
  const size_t n = x.size();
  if (n < 2) return 0.0;
  double mean = 0.0;
  for (double v : x) mean += v;
  mean /= static_cast<double>(n);
  std::vector<double> w(n);
  double w2 = 0.0;
  for (size_t i = 0; i < n; ++i) {
    w[i] = 0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / static_cast<double>(n));
    w2 += w[i] * w[i];
  }
  w2 /= static_cast<double>(n);
  double sum = 0.0;
  for (size_t k = 1; 2 * k < n; ++k) {
    const double f = static_cast<double>(k) * rate / static_cast<double>(n);
    if (f < band.lo - 1e-9 || f > band.hi + 1e-9) continue;
    std::complex<double> c = 0.0;
    for (size_t i = 0; i < n; ++i) {
      const double a = -2.0 * M_PI * static_cast<double>(k * i % n) / static_cast<double>(n);
      c += (x[i] - mean) * w[i] * std::complex<double>(std::cos(a), std::sin(a));
    }
    sum += 2.0 * std::norm(c) / (static_cast<double>(n) * static_cast<double>(n));
  }
  return sum / w2;
}

inline double Mean(const std::vector<double>& x) {
  double m = 0.0;
  for (double v : x) m += v;
  return x.empty() ? 0.0 : m / static_cast<double>(x.size());
}

inline double StdDev(const std::vector<double>& x) {
  const double m = Mean(x);
  double s = 0.0;
  for (double v : x) s += (v - m) * (v - m);
  return x.empty() ? 0.0 : std::sqrt(s / static_cast<double>(x.size()));
}

// One played move, from vchost's rows of one camera: offsets from the still input camera.
struct Move {
  double rate = 30.0;
  std::vector<double> axis[6];  // x, y, z offsets (units); heading, pitch, bank (degrees)
  std::vector<double> focal, focus;

  static Move FromRows(const std::vector<Row>& rows, const double still[6], double rate) {
    Move m;
    m.rate = rate;
    for (const Row& r : rows) {
      if (r.values.size() < 8) continue;
      for (int a = 0; a < 6; ++a) m.axis[a].push_back(r.values[a] - still[a]);
      m.focal.push_back(r.values[6]);
      m.focus.push_back(r.values[7]);
    }
    return m;
  }

  // The standard deviation in `band` of axes first..first+2 together.
  double Band(int first, BandRange band) const {
    double v = 0.0;
    for (int a = first; a < first + 3; ++a) v += BandVariance(axis[a], rate, band);
    return std::sqrt(v);
  }

  // The largest |value - reference| / reference from frame `from` on.
  static double LargestDrift(const std::vector<double>& values, double reference, size_t from) {
    double d = 0.0;
    for (size_t i = from; i < values.size(); ++i) d = std::max(d, std::abs(values[i] - reference) / reference);
    return d;
  }

  // The rotation offset's size per frame (degrees), and its envelope: the largest size within
  // the next `window` frames, so the zero crossings of the shake under a hit do not read as rest.
  std::vector<double> RotationSize() const {
    std::vector<double> s(axis[3].size());
    for (size_t i = 0; i < s.size(); ++i)
      s[i] = std::sqrt(axis[3][i] * axis[3][i] + axis[4][i] * axis[4][i] + axis[5][i] * axis[5][i]);
    return s;
  }
  static std::vector<double> Envelope(const std::vector<double>& s, size_t window) {
    std::vector<double> e(s.size());
    for (size_t i = 0; i < s.size(); ++i)
      e[i] = *std::max_element(s.begin() + static_cast<long>(i),
                               s.begin() + static_cast<long>(std::min(s.size(), i + window)));
    return e;
  }
};

// How the hits of a move fall off: for every hit (the envelope rising past half the highest peak
// from below a fifth of it), the seconds from its peak until the envelope is below a fifth of the
// highest peak; and the share of frames that rest below that fifth.
struct Hits {
  int count = 0;
  double settle = 0.0;     // the slowest hit, seconds
  double restShare = 0.0;  // share of frames below a fifth of the peak
};

inline Hits FindHits(const std::vector<double>& envelope, double rate) {
  Hits h;
  if (envelope.empty()) return h;
  const double peak = *std::max_element(envelope.begin(), envelope.end());
  const double fifth = peak / 5.0, half = peak / 2.0;
  size_t rest = 0;
  bool resting = true;
  for (size_t i = 0; i < envelope.size(); ++i) {
    if (envelope[i] < fifth) {
      ++rest;
      resting = true;
      continue;
    }
    if (!resting || envelope[i] < half) continue;
    // A hit: find its peak, then where it falls below the fifth.
    resting = false;
    size_t top = i;
    size_t j = i;
    while (j < envelope.size() && envelope[j] >= fifth) {
      if (envelope[j] > envelope[top]) top = j;
      ++j;
    }
    if (j == envelope.size()) continue;  // still falling when the play ends: not counted
    ++h.count;
    h.settle = std::max(h.settle, static_cast<double>(j - top) / rate);
  }
  h.restShare = static_cast<double>(rest) / static_cast<double>(envelope.size());
  return h;
}

}  // namespace e2e
