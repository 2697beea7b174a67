// Preset import: the files of the module's "Imports" folder copied into the library.
#include "tag/PresetFiles.h"
#include "tag/VorbinCam.h"

namespace {

// The first entry of `folder` whose match name is `match`: a subfolder when `wantFolder`,
// else a file. Empty when there is none.
Filename FindByMatchName(const Filename& folder, const String& match, Bool wantFolder) {
  AutoAlloc<BrowseFiles> bf;
  if (bf == nullptr) return Filename();
  bf->Init(folder, BROWSEFILES_FLAG_2);
  while (bf->GetNext()) {
    if (bf->IsDir() != wantFolder) continue;
    const Filename name = bf->GetFilename();
    if (PresetMatchName(name.GetString()) == match) return name;
  }
  return Filename();
}

// Calls `each` with the name of every file of `folder`; subfolders are skipped.
template <typename EACH>
void ForEachFile(const Filename& folder, EACH each) {
  AutoAlloc<BrowseFiles> bf;
  if (bf == nullptr) return;
  bf->Init(folder, BROWSEFILES_FLAG_2);
  while (bf->GetNext())
    if (!bf->IsDir()) each(bf->GetFilename());
}

// One file of an import subfolder `sub` into the built-in category of the same match name.
void ImportIntoCategory(const Filename& root, const Filename& sub, const Filename& file, const Filename& source) {
  const String subMatch = PresetMatchName(sub.GetString());
  Filename category = FindByMatchName(root, subMatch, true);
  if (category.IsEmpty()) {
    // No category of that name: one is made under the import folder's own name.
    GeFCreateDir(root + sub);
    category = sub;
  }
  const Filename folder = root + category;
  const Filename existing = FindByMatchName(folder, PresetMatchName(file.GetString()), false);
  // Copied over the file it replaces, keeping that file's ordering prefix; a failed copy
  // leaves the old preset in place.
  const Filename target = folder + (existing.IsEmpty() ? file : existing);
  GeFCopyFile(source, target, GE_FCOPY_OVERWRITE);
}

}  // namespace

void VorbinCamClass::ImportUserPresets() {
  const Filename imports = PresetImportFolder();
  const Filename root = BuiltInPresetRoot();
  const Filename user = UserPresetFolder();
  AutoAlloc<BrowseFiles> bf;
  if (bf == nullptr) return;
  bf->Init(imports, BROWSEFILES_FLAG_2);
  while (bf->GetNext()) {
    // Only subfolders carry presets; a stray file (".DS_Store", a readme) is passed over.
    if (!bf->IsDir()) continue;
    const Filename sub = bf->GetFilename();
    const Filename from = imports + sub;
    if (sub.GetString() == String("User")) {
      // Without world data there is no user folder to copy into.
      if (user.IsEmpty()) continue;
      ForEachFile(from, [&](const Filename& f) { GeFCopyFile(from + f, user + f, GE_FCOPY_OVERWRITE); });
      continue;
    }
    ForEachFile(from, [&](const Filename& f) { ImportIntoCategory(root, sub, f, from + f); });
  }
}
