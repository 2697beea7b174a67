// Preset import: the files of the module's "Imports" folder copied into the library.
//
// The import runs at every first evaluation and document load, so it must not undo the user's
// work: a file is copied only when its target is missing or older than the import's file (the
// host's file times), and a copy that fails leaves the target as it was. What could not be
// imported is named in one message per run; nothing is copied where a failed listing could hide
// the file it should replace.
#include "tag/PresetFiles.h"
#include "tag/VorbinCam.h"

namespace {

constexpr const char* kNotImported = "These presets could not be imported: ";
constexpr const char* kNotListed = "These import folders could not be read: ";

enum class Lookup { FOUND, NONE, UNLISTED };

// The first entry of `folder` whose match name is `match`: a subfolder when `wantFolder`, else
// a file. UNLISTED when the folder cannot be listed (it may hold the entry).
Lookup FindByMatchName(const Filename& folder, const String& match, Bool wantFolder, Filename* found) {
  AutoAlloc<BrowseFiles> bf;
  if (bf == nullptr) return Lookup::UNLISTED;
  bf->Init(folder, BROWSEFILES_FLAG_2);
  while (bf->GetNext()) {
    if (bf->IsDir() != wantFolder) continue;
    const Filename name = bf->GetFilename();
    if (PresetMatchName(name.GetString()) != match) continue;
    *found = name;
    return Lookup::FOUND;
  }
  return Lookup::NONE;
}

// Calls `each` with the name of every file of `folder`; subfolders are skipped. False when the
// folder cannot be listed.
template <typename EACH>
Bool ForEachFile(const Filename& folder, EACH each) {
  AutoAlloc<BrowseFiles> bf;
  if (bf == nullptr) return false;
  bf->Init(folder, BROWSEFILES_FLAG_2);
  while (bf->GetNext())
    if (!bf->IsDir()) each(bf->GetFilename());
  return true;
}

// Copies `source` onto `target` when the target is missing or older. False when a copy was due
// and did not happen (a time that cannot be read counts as due and failed: the target stays).
Bool CopyWhenNewer(const Filename& source, const Filename& target) {
  if (GeFExist(target, false)) {
    Int64 from = 0, to = 0;
    if (!GeGetFileTime(source, &from) || !GeGetFileTime(target, &to)) return false;
    if (from <= to) return true;
  }
  return GeFCopyFile(source, target, GE_FCOPY_OVERWRITE);
}

// One file of an import subfolder `sub` into the built-in category of the same match name.
Bool ImportIntoCategory(const Filename& root, const Filename& sub, const Filename& file, const Filename& source) {
  Filename category;
  switch (FindByMatchName(root, PresetMatchName(sub.GetString()), true, &category)) {
    case Lookup::UNLISTED:
      return false;  // a category of that name may be there: no second one is made
    case Lookup::NONE:
      // No category of that name: one is made under the import folder's own name.
      category = sub;
      if (!GeFCreateDir(root + sub) && !GeFExist(root + sub, true)) return false;
      break;
    case Lookup::FOUND:
      break;
  }
  const Filename folder = root + category;
  Filename existing;
  const Lookup inFolder = FindByMatchName(folder, PresetMatchName(file.GetString()), false, &existing);
  if (inFolder == Lookup::UNLISTED) return false;
  // Copied over the file it replaces, keeping that file's ordering prefix.
  return CopyWhenNewer(source, folder + (inFolder == Lookup::FOUND ? existing : file));
}

}  // namespace

void VorbinCamClass::ImportUserPresets() {
  const Filename imports = PresetImportFolder();
  const Filename root = BuiltInPresetRoot();
  const Filename user = UserPresetFolder();
  FailureReport report;
  AutoAlloc<BrowseFiles> bf;
  if (bf == nullptr) {
    if (GeFExist(imports, true)) FailureReport::Add(report.folders, imports.GetString());
    report.Show(kNotImported, kNotListed);
    return;
  }
  bf->Init(imports, BROWSEFILES_FLAG_2);
  while (bf->GetNext()) {
    // Only subfolders carry presets; a stray file (".DS_Store", a readme) is passed over.
    if (!bf->IsDir()) continue;
    const Filename sub = bf->GetFilename();
    const Filename from = imports + sub;
    const Bool toUser = sub.GetString() == String("User");
    // Without world data there is no user folder to copy into.
    if (toUser && user.IsEmpty()) continue;
    const Bool listed = ForEachFile(from, [&](const Filename& f) {
      const Bool done = toUser ? CopyWhenNewer(from + f, user + f) : ImportIntoCategory(root, sub, f, from + f);
      if (!done) FailureReport::Add(report.files, (sub + f).GetString());
    });
    if (!listed) FailureReport::Add(report.folders, from.GetString());
  }
  report.Show(kNotImported, kNotListed);
}
