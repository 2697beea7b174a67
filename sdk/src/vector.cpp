#include "hostsdk/vector.h"

#include <cmath>

namespace maxon {

Vec3 Vec3::GetNormalized() const {
  const Float len = GetLength();
  if (len == 0.0) return Vec3();
  return *this / len;
}

Mat3 Mat3::operator*(const Mat3& b) const {
  // Columns of the product are this matrix's linear part applied to b's axes; the offset is b's offset transformed.
  auto lin = [this](const Vec3& v) { return sqmat_v1 * v.x + sqmat_v2 * v.y + sqmat_v3 * v.z; };
  return Mat3(off + lin(b.off), lin(b.sqmat_v1), lin(b.sqmat_v2), lin(b.sqmat_v3));
}

void Mat3::Normalize() {
  sqmat_v1 = sqmat_v1.GetNormalized();
  sqmat_v2 = sqmat_v2.GetNormalized();
  sqmat_v3 = sqmat_v3.GetNormalized();
}

Mat3 Mat3::operator~() const {
  const Float det = Dot(sqmat_v1, Cross(sqmat_v2, sqmat_v3));
  if (det == 0.0 || !std::isfinite(det)) return Mat3();
  // Rows of the inverse of [v1 v2 v3] are the cross products of the other two columns over the determinant.
  const Vec3 r1 = Cross(sqmat_v2, sqmat_v3) / det;
  const Vec3 r2 = Cross(sqmat_v3, sqmat_v1) / det;
  const Vec3 r3 = Cross(sqmat_v1, sqmat_v2) / det;
  Mat3 inv(Vec3(), Vec3(r1.x, r2.x, r3.x), Vec3(r1.y, r2.y, r3.y), Vec3(r1.z, r2.z, r3.z));
  inv.off = -(inv.sqmat_v1 * off.x + inv.sqmat_v2 * off.y + inv.sqmat_v3 * off.z);
  return inv;
}

}  // namespace maxon

namespace {

constexpr Float kPoleTolerance = 1e-9;  // |v3.y| this close to 1 counts as looking straight up or down

// Maps atan2's -pi onto pi so angles lie in (-pi, pi].
Float HalfOpen(Float a) { return a <= -PI ? a + PI2 : a; }

// c moved by whole turns to lie nearest ref.
Float NearestTurn(Float c, Float ref) { return c + PI2 * std::round((ref - c) / PI2); }

}  // namespace

Matrix HPBToMatrix(const Vector& hpb, ROTATIONORDER order) {
  (void)order;  // HPB is the only order
  const Float ch = std::cos(hpb.x), sh = std::sin(hpb.x);
  const Float cp = std::cos(hpb.y), sp = std::sin(hpb.y);
  const Float cb = std::cos(hpb.z), sb = std::sin(hpb.z);
  // Ry(h) * Rx(p) * Rz(b) multiplied out column by column.
  return Matrix(Vector(), Vector(ch * cb + sh * sp * sb, cp * sb, sh * cb - ch * sp * sb),
                Vector(sh * sp * cb - ch * sb, cp * cb, -sh * sb - ch * sp * cb), Vector(-sh * cp, sp, ch * cp));
}

Vector MatrixToHPB(const Matrix& m, ROTATIONORDER order) {
  (void)order;
  const Matrix n = m.GetNormalized();
  if (n.V1() == Vector() && n.V2() == Vector() && n.V3() == Vector()) return Vector();
  const Float y = std::fmin(1.0, std::fmax(-1.0, n.V3().y));
  const Float p = std::asin(y);
  // At the pole heading and bank turn about the same axis; the bank is folded into the heading.
  if (1.0 - std::fabs(y) <= kPoleTolerance) return Vector(HalfOpen(std::atan2(n.V1().z, n.V1().x)), p, 0.0);
  return Vector(HalfOpen(std::atan2(-n.V3().x, n.V3().z)), p, HalfOpen(std::atan2(n.V1().y, n.V2().y)));
}

Vector GetOptimalAngle(const Vector& prev, const Vector& next, ROTATIONORDER order) {
  (void)order;
  auto nearest = [&prev](const Vector& v) {
    return Vector(NearestTurn(v.x, prev.x), NearestTurn(v.y, prev.y), NearestTurn(v.z, prev.z));
  };
  auto distance = [&prev](const Vector& v) {
    return std::fabs(v.x - prev.x) + std::fabs(v.y - prev.y) + std::fabs(v.z - prev.z);
  };
  // (h + pi, pi - p, b + pi) is the same rotation as (h, p, b).
  const Vector own = nearest(next);
  const Vector twin = nearest(Vector(next.x + PI, PI - next.y, next.z + PI));
  return distance(twin) < distance(own) ? twin : own;
}
