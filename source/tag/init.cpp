// The tag's initialisation: the user preset folders, the evaluation priority, the first-run mark
// and the preset caches. No user parameter is set here: the first evaluation gives them values.
//
// The folders live below R, the folder holding the host's preferences folder:
// R/plugins/VorbinCam/User (the default user preset folder) and R/plugins/VorbinCam/Exports.
// The user preset folder is recorded in the world plug-in data, so it outlives the tag and the
// host's session; a recorded folder that is gone falls back to the default one.
#include "tag/PresetFiles.h"
#include "tag/PresetIds.h"
#include "tag/VorbinCam.h"

namespace {

// The priority the tag evaluates at, against other expression tags (lower runs first).
constexpr Int32 kTagPriority = 111;

// Creating a folder may fail; a folder that cannot be made simply is not there afterwards.
void EnsureFolder(const Filename& folder) {
  if (!GeFExist(folder, true)) GeFCreateDir(folder);
}

void RecordUserFolder(const Filename& folder) {
  BaseContainer bc;
  bc.SetFilename(USER_PRESET_FOLDER, folder);
  SetWorldPluginData(TAG_PLUGIN_ID, bc, true);
}

}  // namespace

Bool VorbinCamClass::Init(GeListNode* node) {
  if (node == nullptr) return true;

  // Root folders. Without a VorbinCam folder the default is recorded now, to be made below.
  const Filename home = PresetHomeFolder();
  EnsureFolder(home.GetDirectory());
  if (!GeFExist(home, true)) RecordUserFolder(home);

  // The recorded folder while it exists, else the default one, made as far as it is missing.
  const Filename userFolder = FindOrCreateUserPresetFolder();
  if (GetWorldPluginData(TAG_PLUGIN_ID) == nullptr) RecordUserFolder(userFolder);

  // Priority: after the host's own expressions at 0, before late ones.
  auto* atom = static_cast<C4DAtom*>(node);
  GeData priority;
  if (atom->GetParameter(DescID(EXPRESSION_PRIORITY), priority)) {
    if (auto* p = static_cast<PriorityData*>(priority.GetCustomDataType(CUSTOMDATATYPE_PRIORITY)); p != nullptr)
      p->SetPriorityValue(PRIORITYVALUE_PRIORITY, GeData(kTagPriority));
    atom->SetParameter(DescID(EXPRESSION_PRIORITY), priority);
  }

  BaseContainer* data = static_cast<BaseList2D*>(node)->GetDataInstance();
  if (data != nullptr) {
    data->SetBool(FIRST_RUN, true);
    data->SetFilename(PRESET_ROOT, BuiltInPresetRoot());
    CollectAllContainers(data);
    node->Message(MSG_UPDATE, nullptr);
    AlphabetizeFolders(Filename(), data);
  }
  return true;
}
