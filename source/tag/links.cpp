/*
 * Resolves links to scene objects and derives a start pose from an input camera. With a target
 * linked and switched on, the look-at rotation towards it replaces the camera's own angles; a link
 * that is empty or not an object counts as no target.
 */
#include "tag/SceneLinks.h"

#include "tag/StateIds.h"

BaseObject* LinkedObject(const BaseContainer& data, Int32 id, BaseDocument* doc) {
  return AsSceneObject(data.GetLink(id, doc));
}

BaseObject* AsSceneObject(BaseList2D* node) {
  if (node == nullptr || !node->IsInstanceOf(Obase)) return nullptr;
  return static_cast<BaseObject*>(node);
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

Bool StartFromInputCamera(const BaseContainer& data, BaseObject* input, BaseDocument* doc, StartPose& pose) {
  const Matrix mi = input->GetMg();
  const Vector position = mi.off;
  Vector hpb = MatrixToHPB(mi, ROTATIONORDER::HPB);
  BaseObject* target = LinkedObject(data, TARGET_OBJECT, doc);
  GeData lookAtOn;
  // Leaves before the first write to pose, so a caller that gets false still holds its old values.
  if (!data.GetParameter(DescID(ENABLE_TARGET), lookAtOn)) return false;
  const Bool lookAt = target != nullptr && lookAtOn.GetBool();
  if (lookAt) hpb = LookAtRotation(position, target->GetMg().off);

  pose.position = position;
  pose.hpb = hpb;
  pose.rotation = GetOptimalAngle(Vector(), hpb, ROTATIONORDER::HPB);
  pose.matrix = HPBToMatrix(pose.rotation, ROTATIONORDER::HPB);
  // Set after the conversion, which replaces the whole matrix, offset included.
  pose.matrix.off = position;
  pose.matrix.Normalize();
  pose.lookAt = lookAt;
  return true;
}
