// The preset operations whose bodies are not written yet: each does nothing so far.
#include "tag/VorbinCam.h"

// Orders preset paths by file name alone, so entries of the same name in different folders rank as
// equal; the member functions below leave their arguments and the object untouched, and SetPresets
// still answers true.
Bool PresetSort::LessThan(PresetPath a, PresetPath b) { return a.fileName < b.fileName; }
void VorbinCamClass::AlphabetizeFolders(Filename, BaseContainer*) {}
void VorbinCamClass::AlphabetizePresets(Filename, BaseContainer*) {}
void VorbinCamClass::EnsurePresetsForCategory(BaseContainer*) {}
String VorbinCamClass::PresetListKey(Int32) const { return String(); }
Bool VorbinCamClass::SetPresets(Int32, BaseContainer*) { return true; }
void VorbinCamClass::SetPresetIndexFieldAndPresets(BaseContainer*, BaseContainer) {}
void VorbinCamClass::RunPresetCycleCode(BaseContainer*) {}
void VorbinCamClass::CollectAllContainers(BaseContainer*) {}
void VorbinCamClass::ImportUserPresets() {}
