// Which entries of the tag's description are greyed out.
//
// A baked tag greys everything but "Un-Bake"; the target's follow is greyed while no target
// object is linked and the rotation follow while one is (the look-at then drives the rotation).
// Answers are computed afresh at every question and change nothing.
#include "tag/ParamTable.h"
#include "tag/SceneLinks.h"
#include "tag/StateIds.h"
#include "tag/VorbinCam.h"

namespace {

Bool FollowsTarget(Int32 id) {
  return id == OVERSHOOT_TARGET || id == OVERSHOOT_TARGET_FADE || id == TARGET_SMOOTH || id == TARGET_EXTRA;
}

Bool FollowsInputRotation(Int32 id) {
  return id == INITIAL_ROT_SMOOTH || id == INITIAL_ROT_OVERSHOOT || id == ROT_OVERSHOOT_FADE;
}

}  // namespace

Bool VorbinCamClass::GetDEnabling(GeListNode* node, const DescID& id, const GeData& t_data, DESCFLAGS_ENABLE flags,
                                  const BaseContainer* itemdesc) {
  if (node == nullptr) return TagData::GetDEnabling(node, id, t_data, flags, itemdesc);
  const BaseContainer* data = static_cast<BaseList2D*>(node)->GetDataInstance();
  if (data == nullptr) return TagData::GetDEnabling(node, id, t_data, flags, itemdesc);
  BaseDocument* doc = node->GetDocument();
  if (doc == nullptr) return false;

  // A parameter's component is judged as the parameter.
  const Int32 first = id[0].id;
  if (data->GetBool(BAKED) && first != UNBAKE) return false;
  // Only an object of this document counts as a target: a deleted one, one of another document
  // or a link to a tag does not.
  const Bool hasTarget = LinkedObject(*data, TARGET_OBJECT, doc) != nullptr;
  if (FollowsTarget(first) && !hasTarget) return false;
  if (FollowsInputRotation(first) && hasTarget) return false;
  return TagData::GetDEnabling(node, id, t_data, flags, itemdesc);
}
