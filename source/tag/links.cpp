#include "tag/SceneLinks.h"

BaseObject* LinkedObject(const BaseContainer& data, Int32 id, BaseDocument* doc) {
  return AsSceneObject(data.GetLink(id, doc));
}

BaseObject* AsSceneObject(BaseList2D* node) {
  if (node == nullptr) return nullptr;
  switch (node->GetType()) {
    case Ocamera:
    case Onull:
    case Ocube:
    case Olight:
      return static_cast<BaseObject*>(node);
    default:
      return nullptr;
  }
}

Matrix LookAtMatrix(const Vector& from, const Vector& to) {
  const Vector d = to - from;
  return Matrix(from, maxon::Cross(d, Vector(0.0, 0.0, 1.0)).GetNormalized(),
                maxon::Cross(d, Vector(0.0, 1.0, 0.0)).GetNormalized(), d.GetNormalized());
}

Vector LookAtRotation(const Vector& from, const Vector& to) {
  Vector hpb = MatrixToHPB(LookAtMatrix(from, to), ROTATIONORDER::HPB);
  hpb.z = 0.0;
  return GetOptimalAngle(Vector(), hpb, ROTATIONORDER::HPB);
}
