// Vectors, matrices and the host's rotation maths.
//
// Coordinates are left-handed with y up; a camera looks along its +z axis.
// A matrix is an offset and three axis vectors v1, v2, v3 (x, y, z), applied as
// p' = off + v1*x + v2*y + v3*z. Rotations are heading, pitch, bank in radians.
#pragma once

#include <bit>
#include <cmath>

#include "hostsdk/core.h"

namespace maxon {

struct Vec3 {
  Float x = 0.0, y = 0.0, z = 0.0;

  constexpr Vec3() = default;
  constexpr Vec3(Float ax, Float ay, Float az) : x(ax), y(ay), z(az) {}
  constexpr explicit Vec3(Float v) : x(v), y(v), z(v) {}

  constexpr Vec3 operator+(const Vec3& b) const { return {x + b.x, y + b.y, z + b.z}; }
  constexpr Vec3 operator-(const Vec3& b) const { return {x - b.x, y - b.y, z - b.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(Float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(Float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3& operator+=(const Vec3& b) {
    x += b.x;
    y += b.y;
    z += b.z;
    return *this;
  }
  constexpr Vec3& operator-=(const Vec3& b) {
    x -= b.x;
    y -= b.y;
    z -= b.z;
    return *this;
  }
  constexpr Vec3& operator*=(Float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  constexpr Bool operator==(const Vec3& b) const { return x == b.x && y == b.y && z == b.z; }
  constexpr Bool operator!=(const Vec3& b) const { return !(*this == b); }

  Float GetLength() const { return std::sqrt(GetSquaredLength()); }  // inline: springs ask every step
  Float GetSquaredLength() const { return x * x + y * y + z * z; }
  // A zero vector normalises to the zero vector.
  Vec3 GetNormalized() const;
  void Normalize() { *this = GetNormalized(); }
};

constexpr Vec3 operator*(Float s, const Vec3& v) { return v * s; }
constexpr Float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// (a.y*b.z - a.z*b.y, a.z*b.x - a.x*b.z, a.x*b.y - a.y*b.x)
constexpr Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

struct Mat3 {
  Vec3 off;
  Vec3 sqmat_v1{1.0, 0.0, 0.0};
  Vec3 sqmat_v2{0.0, 1.0, 0.0};
  Vec3 sqmat_v3{0.0, 0.0, 1.0};

  constexpr Mat3() = default;
  constexpr Mat3(const Vec3& o, const Vec3& v1, const Vec3& v2, const Vec3& v3)
      : off(o), sqmat_v1(v1), sqmat_v2(v2), sqmat_v3(v3) {}

  // Host SDK spelling of the axes.
  Vec3& V1() { return sqmat_v1; }
  Vec3& V2() { return sqmat_v2; }
  Vec3& V3() { return sqmat_v3; }
  const Vec3& V1() const { return sqmat_v1; }
  const Vec3& V2() const { return sqmat_v2; }
  const Vec3& V3() const { return sqmat_v3; }

  Vec3 operator*(const Vec3& p) const { return off + sqmat_v1 * p.x + sqmat_v2 * p.y + sqmat_v3 * p.z; }
  Mat3 operator*(const Mat3& b) const;  // this applied after b
  Bool operator==(const Mat3& b) const {
    return off == b.off && sqmat_v1 == b.sqmat_v1 && sqmat_v2 == b.sqmat_v2 && sqmat_v3 == b.sqmat_v3;
  }
  Bool operator!=(const Mat3& b) const { return !(*this == b); }

  // Normalises the three axes; a zero axis stays zero.
  void Normalize();
  Mat3 GetNormalized() const {
    Mat3 m = *this;
    m.Normalize();
    return m;
  }
  // Inverse of an affine matrix (axes need not be orthogonal); a singular matrix gives the identity.
  Mat3 operator~() const;
};

}  // namespace maxon

using Vector = maxon::Vec3;
using Matrix = maxon::Mat3;

// Ry(h) * Rx(p) * Rz(b); v3 = (-sin h cos p, sin p, cos h cos p). Offset is zero.
Matrix HPBToMatrix(const Vector& hpb, ROTATIONORDER order = ROTATIONORDER::HPB);
// Axes normalised first; h, b in (-pi, pi], p in [-pi/2, pi/2]; at the pole b = 0; a zero matrix gives 0.
Vector MatrixToHPB(const Matrix& m, ROTATIONORDER order = ROTATIONORDER::HPB);
// The form of `next` (itself or its twin (h+pi, pi-p, b+pi), each component moved by whole turns)
// nearest to `prev` by the sum of absolute differences; `next`'s own form on a tie.
Vector GetOptimalAngle(const Vector& prev, const Vector& next, ROTATIONORDER order = ROTATIONORDER::HPB);

// Smooth 4D gradient noise in [-1, 1], deterministic, without period. Non-finite coordinates and
// coordinates beyond +-2^62 (where a double has no fraction left) give 0.
Float SNoise(const Vector& p, Float t);

// True when the two doubles' bit patterns, read as signed 64-bit integers, differ by at most 7.
// Inline, as FMod: every range mapping asks.
inline Bool CompareFloatTolerant(Float a, Float b) {
  const auto ia = std::bit_cast<Int64>(a);
  const auto ib = std::bit_cast<Int64>(b);
  // The distance in unsigned arithmetic cannot overflow.
  const UInt64 d =
      ia < ib ? static_cast<UInt64>(ib) - static_cast<UInt64>(ia) : static_cast<UInt64>(ia) - static_cast<UInt64>(ib);
  return d <= 7;
}
inline Float FMod(Float a, Float b) { return std::fmod(a, b); }

constexpr Float PI = 3.14159265358979323846;
constexpr Float PI2 = 2.0 * PI;
