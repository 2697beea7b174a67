#include "hostsdk/vector.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace {

constexpr Float kMatrixTolerance = 1e-12;  // matrices rebuilt from recovered angles agree to this
constexpr Float kDeg = PI / 180.0;

void ExpectNear(const Vector& a, const Vector& b, Float tol, const char* what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

void ExpectNear(const Matrix& a, const Matrix& b, Float tol, const char* what) {
  ExpectNear(a.off, b.off, tol, what);
  ExpectNear(a.V1(), b.V1(), tol, what);
  ExpectNear(a.V2(), b.V2(), tol, what);
  ExpectNear(a.V3(), b.V3(), tol, what);
}

bool InRange(const Vector& hpb) {
  return hpb.x > -PI && hpb.x <= PI && hpb.y >= -PI / 2 && hpb.y <= PI / 2 && hpb.z > -PI && hpb.z <= PI;
}

}  // namespace

TEST(Rotation, HpbAxesFollowTheHostConvention) {
  struct Case {
    Vector hpb;
    Vector v3;  // where the camera looks
  };
  const Case cases[] = {
      {Vector(0, 0, 0), Vector(0, 0, 1)},
      {Vector(90 * kDeg, 0, 0), Vector(-1, 0, 0)},   // heading +90 looks along -x
      {Vector(0, -90 * kDeg, 0), Vector(0, -1, 0)},  // pitch -90 looks straight down
      {Vector(0, 0, 90 * kDeg), Vector(0, 0, 1)},    // bank turns about the view axis
  };
  for (const Case& c : cases) ExpectNear(HPBToMatrix(c.hpb).V3(), c.v3, 1e-15, "v3");
  // Bank +90 turns the x axis onto +y.
  ExpectNear(HPBToMatrix(Vector(0, 0, 90 * kDeg)).V1(), Vector(0, 1, 0), 1e-15, "v1");
}

TEST(Rotation, MatrixToHpbRoundTripsAwayFromThePole) {
  int checked = 0;
  for (int h = -170; h <= 180; h += 10) {
    for (int p = -85; p <= 85; p += 5) {
      for (int b = -170; b <= 180; b += 10) {
        const Vector hpb(h * kDeg, p * kDeg, b * kDeg);
        const Matrix m = HPBToMatrix(hpb);
        const Vector back = MatrixToHPB(m);
        ASSERT_TRUE(InRange(back)) << h << " " << p << " " << b;
        ExpectNear(back, hpb, 1e-12, "angles");
        ExpectNear(HPBToMatrix(back), m, kMatrixTolerance, "matrix");
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, 36 * 35 * 36);
}

TEST(Rotation, MatrixToHpbFoldsBankIntoHeadingAtThePole) {
  for (Float p : {PI / 2, -PI / 2}) {
    for (int h = -150; h <= 180; h += 30) {
      for (int b = -150; b <= 180; b += 30) {
        const Matrix m = HPBToMatrix(Vector(h * kDeg, p, b * kDeg));
        const Vector back = MatrixToHPB(m);
        EXPECT_EQ(back.z, 0.0);
        EXPECT_NEAR(back.y, p, 1e-7);
        ASSERT_TRUE(InRange(back));
        ExpectNear(HPBToMatrix(back), m, 1e-7, "pole matrix");
      }
    }
  }
}

TEST(Rotation, MatrixToHpbOfDegenerateMatrices) {
  // A zero matrix has no rotation.
  EXPECT_EQ(MatrixToHPB(Matrix(Vector(), Vector(), Vector(), Vector())), Vector());
  // Scale does not change the angles: the axes are normalised first.
  const Vector hpb(0.3, -0.4, 1.2);
  Matrix scaled = HPBToMatrix(hpb);
  scaled.V1() *= 3.0;
  scaled.V2() *= 0.01;
  scaled.V3() *= 250.0;
  ExpectNear(MatrixToHPB(scaled), hpb, 1e-12, "scaled");
  // The look-at frame (x = dir x Z, y = dir x Y, z = dir) is not orthogonal; the angles still aim z along dir.
  for (const Vector& dir : {Vector(1, 1, 1), Vector(-3, 0.5, 2), Vector(0.2, -4, -1)}) {
    const Matrix look(Vector(), Cross(dir, Vector(0, 0, 1)).GetNormalized(),
                      Cross(dir, Vector(0, 1, 0)).GetNormalized(), dir.GetNormalized());
    const Vector angles = MatrixToHPB(look);
    ASSERT_TRUE(InRange(angles));
    ExpectNear(HPBToMatrix(angles).V3(), dir.GetNormalized(), 1e-12, "look direction");
  }
}

TEST(Rotation, GetOptimalAngleKeepsATurningHeadingContinuous) {
  constexpr int kSteps = 1000;
  for (Float turns : {2.0, -2.0}) {
    Vector prev;
    for (int i = 0; i <= kSteps; ++i) {
      const Float heading = turns * PI2 * i / kSteps;  // passes +-pi four times
      const Vector raw = MatrixToHPB(HPBToMatrix(Vector(heading, 0.3, 0.1)));
      const Vector cur = GetOptimalAngle(prev, raw);
      ASSERT_NEAR(cur.x, heading, 1e-9) << "step " << i;
      ASSERT_NEAR(cur.y, 0.3, 1e-9);
      ASSERT_NEAR(cur.z, 0.1, 1e-9);
      prev = cur;
    }
  }
}

TEST(Rotation, GetOptimalAnglePicksTheNearerForm) {
  struct Case {
    Vector prev, next, expected;
  };
  const Case cases[] = {
      // The twin (h + pi, pi - p, b + pi) lies nearer.
      {Vector(3.0, 2.9, 3.1), Vector(0.0, 0.2, 0.0), Vector(PI, PI - 0.2, PI)},
      // Whole turns follow the previous value.
      {Vector(10 * PI + 0.1, 0.0, -4 * PI), Vector(0.2, 0.1, 0.05), Vector(10 * PI + 0.2, 0.1, -4 * PI + 0.05)},
      // A tie keeps next's own form.
      {Vector(PI / 2, PI / 2, PI / 2), Vector(0, 0, 0), Vector(0, 0, 0)},
  };
  for (const Case& c : cases) {
    const Vector r = GetOptimalAngle(c.prev, c.next);
    ExpectNear(r, c.expected, 1e-12, "optimal");
    // Whatever form is chosen, it is the same rotation.
    ExpectNear(HPBToMatrix(r), HPBToMatrix(c.next), 1e-12, "same rotation");
  }
}

TEST(Rotation, CompareFloatTolerantAllowsSevenBitSteps) {
  auto step = [](Float v, int n) { return std::bit_cast<Float>(std::bit_cast<Int64>(v) + n); };
  for (Float v : {1.0, -3.5, 1e-300, 0.0, 12345.678}) {
    EXPECT_TRUE(CompareFloatTolerant(v, v));
    EXPECT_TRUE(CompareFloatTolerant(v, step(v, 7))) << v;
    EXPECT_TRUE(CompareFloatTolerant(step(v, 7), v)) << v;
    EXPECT_FALSE(CompareFloatTolerant(v, step(v, 8))) << v;
    EXPECT_FALSE(CompareFloatTolerant(step(v, 8), v)) << v;
  }
  // The bit patterns of +0 and -0 lie 2^63 apart.
  EXPECT_FALSE(CompareFloatTolerant(0.0, -0.0));
  EXPECT_FALSE(CompareFloatTolerant(1.0, -1.0));
  EXPECT_EQ(FMod(-7.5, 2.0), -1.5);
}

TEST(Matrices, InverseAndProductOfAffineMatrices) {
  const Matrix a(Vector(1, -2, 3), Vector(2, 0.5, 0), Vector(0.3, 1, 0.2), Vector(0, -0.4, 3));  // not orthogonal
  const Matrix b = HPBToMatrix(Vector(0.4, -0.2, 1.1));
  const Vector p(0.7, -1.3, 2.2);
  ExpectNear((a * b) * p, a * (b * p), 1e-12, "product applies b first");
  ExpectNear(a * ~a, Matrix(), 1e-12, "a * ~a");
  ExpectNear(~a * a, Matrix(), 1e-12, "~a * a");
  const Matrix singular(Vector(5, 5, 5), Vector(1, 0, 0), Vector(2, 0, 0), Vector(0, 0, 1));
  EXPECT_EQ(~singular, Matrix());

  Matrix n(Vector(1, 2, 3), Vector(3, 0, 4), Vector(), Vector(0, 0, -2));
  n.Normalize();
  EXPECT_EQ(n.V1(), Vector(0.6, 0, 0.8));
  EXPECT_EQ(n.V2(), Vector());  // a zero axis stays zero
  EXPECT_EQ(n.V3(), Vector(0, 0, -1));
  EXPECT_EQ(n.off, Vector(1, 2, 3));
  EXPECT_EQ(Vector().GetNormalized(), Vector());
  EXPECT_EQ(Vector(3, 4, 12).GetLength(), 13.0);
}
