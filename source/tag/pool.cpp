// The preset pool of "I'm Feeling Lucky": every preset that moves the camera, shuffled.
#include <cstdlib>

#include "tag/PresetFiles.h"
#include "tag/StateIds.h"
#include "tag/VorbinCam.h"

namespace {

// The values that make a preset move the camera: the jolt interval and the nine band weights.
constexpr Int32 kMotionIds[] = {JOLT_INTERVAL,   POSITION_SLOW, POSITION_MEDIUM, POSITION_FAST,     ROTATION_SLOW,
                                ROTATION_MEDIUM, ROTATION_FAST, ZOOM_DRIFT_SLOW, ZOOM_DRIFT_MEDIUM, ZOOM_DRIFT_FAST};

enum class FolderRead { OK, MOTION_READ_FAILED };

// Appends the presets of `folder` that move the camera to `out`. Subfolders and files that do
// not read are passed over; a failed read of a motion value ends the whole pool build.
FolderRead ReadFolder(const Filename& folder, maxon::BaseArray<BaseContainer>& out) {
  if (folder.IsEmpty()) return FolderRead::OK;
  AutoAlloc<BrowseFiles> bf;
  if (bf == nullptr) return FolderRead::OK;
  bf->Init(folder, BROWSEFILES_FLAG_2);
  while (bf->GetNext()) {
    // A stray subfolder must not hide the files listed after it.
    if (bf->IsDir()) continue;
    BaseContainer preset;
    if (!ReadPresetFile(folder + bf->GetFilename(), &preset)) continue;
    Bool moves = false;
    for (Int32 id : kMotionIds) {
      GeData v;
      if (!preset.GetParameter(DescID(id), v)) return FolderRead::MOTION_READ_FAILED;
      // A NaN is not 0.0 and counts as moving.
      if (v.GetFloat() != 0.0) moves = true;
    }
    if (moves) out.Append(preset);
  }
  return FolderRead::OK;
}

}  // namespace

void VorbinCamClass::CollectAllContainers(BaseContainer* data) {
  // The root is built from the module folder: a PRESET_ROOT stored in a scene may come from
  // another machine. It is still recorded for show.
  const Filename root = BuiltInPresetRoot();
  if (data != nullptr) data->SetFilename(PRESET_ROOT, root);

  maxon::BaseArray<BaseContainer> moving;
  {
    AutoAlloc<BrowseFiles> bf;
    if (bf != nullptr) {
      bf->Init(root, BROWSEFILES_FLAG_2);
      while (bf->GetNext()) {
        if (!bf->IsDir()) continue;
        if (ReadFolder(root + bf->GetFilename(), moving) != FolderRead::OK) return;
      }
    }
  }
  if (ReadFolder(UserPresetFolder(), moving) != FolderRead::OK) return;

  // Every entry to a free slot drawn at random: a random permutation of the moving presets.
  luckyPool.Reset();
  const Int32 m = static_cast<Int32>(moving.GetCount());
  if (!luckyPool.Append(m, BaseContainer())) {
    luckyPool.Reset();
    return;
  }
  for (const BaseContainer& preset : moving) {
    Int32 r;
    do {
      const float share = static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX);
      r = static_cast<Int32>(static_cast<float>(m) * share);
    } while (r >= m || luckyPool[r].GetCount() != 0);
    luckyPool[r] = preset;
  }
}
