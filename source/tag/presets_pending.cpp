// The preset operations whose bodies are not written yet: each does nothing so far.
#include "tag/VorbinCam.h"

Bool VorbinCamClass::SetPresets(Int32, BaseContainer*) { return true; }
void VorbinCamClass::SetPresetIndexFieldAndPresets(BaseContainer*, BaseContainer) {}
void VorbinCamClass::RunPresetCycleCode(BaseContainer*) {}
void VorbinCamClass::CollectAllContainers(BaseContainer*) {}
void VorbinCamClass::ImportUserPresets() {}
