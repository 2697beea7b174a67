// VorbinCamClass: allocation, construction and destruction.
#include "tag/VorbinCam.h"

NodeData* VorbinCamClass::Alloc() { return NewObjClear<VorbinCamClass>(); }

VorbinCamClass::~VorbinCamClass() {
  // Caches are released last-declared first, mirroring construction.
  sortedCategoryFolders.Reset();
  categoryPresets.Reset();
  presetNames.Reset();
  categoryNames.Reset();
  categoryFolders.Reset();
  luckyPool.Reset();
  joltTriggers.Reset();
}
