// The preset operations whose bodies are not written yet: each does nothing so far.
#include "tag/VorbinCam.h"

void VorbinCamClass::CollectAllContainers(BaseContainer*) {}
void VorbinCamClass::ImportUserPresets() {}
