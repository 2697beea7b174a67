// The preset catalogue: category folders and the presets of the selected category, sorted.
#include <algorithm>
#include <utility>

#include "tag/PresetFiles.h"
#include "tag/VorbinCam.h"

namespace {

// The length of the text before the first "_"; 0 when there is none or it starts the name.
Int32 PrefixLength(const String& name) {
  const Int32 n = name.GetLength();
  for (Int32 i = 0; i < n; ++i) {
    if (name[i] == '_') return i;
  }
  return 0;
}

// PresetSort's order of two names whose prefix lengths (PrefixLength) are known.
Bool NameBefore(const String& an, Int32 ap, const String& bn, Int32 bp) {
  // Prefixed names first; among them the shorter prefix, so 09 goes before 010.
  if ((ap == 0) != (bp == 0)) return ap != 0;
  if (ap != 0) {
    if (ap != bp) return ap < bp;
    for (Int32 i = 0; i < ap; ++i) {
      if (an[i] != bn[i]) return an[i] < bn[i];
    }
  }
  // Ties fall to the name ignoring case, then to the name itself: a strict total order, so the
  // host's unstable sort still gives one result for one list.
  const Int32 lowered = an.CompareIgnoringCase(bn);
  if (lowered != 0) return lowered < 0;
  return an < bn;
}

// A listed preset while the list is built: what its entry in the menu's list will hold, with
// the container apart from an entry, whose own move copies it (for thousands of presets those
// copies were most of a rebuild), and the prefix found once, not twice per comparison.
struct Listed {
  String fileName;
  Int32 prefix = 0;
  Filename fullPath;
  Filename folder;
  BaseContainer data;
};

// PresetSort's order: the same answers for the same names, so the same order results.
class ListedSort {
 public:
  static Bool LessThan(const Listed& a, const Listed& b) {
    return NameBefore(a.fileName, a.prefix, b.fileName, b.prefix);
  }
};

// Appends the readable, named preset files of `folder` (subfolders are not entered).
void CollectFolder(const Filename& folder, const Filename& folderName, maxon::BaseArray<Listed>& out) {
  if (folder.IsEmpty()) return;
  AutoAlloc<BrowseFiles> bf;
  if (bf == nullptr) return;
  bf->Init(folder, BROWSEFILES_FLAG_2);
  // The names first, in listing order: held side by side they stay in the cache while the sort
  // reads them, where names made between the files' containers would be spread over them all.
  maxon::BaseArray<String> files;
  while (bf->GetNext()) {
    if (!bf->IsDir()) files.Append(bf->GetFilename().GetString());
  }
  for (const String& file : files) {
    const Filename path = folder + file;
    BaseContainer read;
    if (!ReadListedPreset(path, &read)) continue;
    // An entry that cannot be appended for want of memory is dropped; the walk goes on. An empty
    // one is appended and filled in place, so the container is moved, never copied.
    if (!out.Append(Listed())) continue;
    Listed& listed = out[out.GetCount() - 1];
    listed.fileName = file;
    listed.prefix = PrefixLength(file);
    listed.fullPath = path;
    listed.folder = folderName;
    listed.data = std::move(read);
  }
}

}  // namespace

Bool PresetSort::LessThan(const PresetPath& a, const PresetPath& b) {
  // Read in place: the sort compares n log n times, and a copied prefix or lowered name per
  // comparison would cost more than reading the files.
  return NameBefore(a.fileName, PrefixLength(a.fileName), b.fileName, PrefixLength(b.fileName));
}

void VorbinCamClass::AlphabetizeFolders(Filename unused, BaseContainer* data) {
  (void)unused;
  (void)data;
  sortedCategoryFolders.Reset();
  AutoAlloc<BrowseFiles> bf;
  if (bf == nullptr) {
    // All three lists go together: names without folders would offer categories that lead nowhere.
    categoryFolders.Reset();
    categoryNames.Reset();
    return;
  }
  bf->Init(BuiltInPresetRoot(), BROWSEFILES_FLAG_2);
  maxon::BaseArray<PresetPath> folders;
  while (bf->GetNext()) {
    // A file lying in the root belongs to no category.
    if (!bf->IsDir()) continue;
    PresetPath entry;
    entry.fileName = bf->GetFilename().GetString();
    folders.Append(entry);
  }
  categoryFolders.Reset();
  categoryNames.Reset();
  for (const PresetPath& f : folders) categoryFolders.Append(f.fileName);
  maxon::BaseSort<PresetSort>().Sort(folders);
  for (const PresetPath& f : folders) {
    sortedCategoryFolders.Append(f.fileName);
    categoryNames.Append(PresetDisplayName(f.fileName));
  }
}

void VorbinCamClass::AlphabetizePresets(Filename unused, BaseContainer* data) {
  (void)unused;
  if (data == nullptr) return;
  GeData category;
  if (!data->GetParameter(DescID(CATEGORY), category)) return;
  const Int32 c = category.GetInt32();

  // The old list goes before the new one is read: the new containers then take its memory
  // rather than a second list's worth.
  categoryPresets.Reset();
  maxon::BaseArray<Listed> found;
  const Filename root = BuiltInPresetRoot();
  if (c == CATEGORY_ALL) {
    for (const String& folder : sortedCategoryFolders) CollectFolder(root + folder, Filename(folder), found);
    CollectFolder(UserPresetFolder(), Filename("User"), found);
  } else if (c == CATEGORY_USER) {
    CollectFolder(UserPresetFolder(), Filename("User"), found);
  } else if (c >= 0 && c < sortedCategoryFolders.GetCount()) {
    const String& folder = sortedCategoryFolders[c];
    CollectFolder(root + folder, Filename(folder), found);
  }

  maxon::BaseSort<ListedSort>().Sort(found);
  presetNames.Reset();
  // The menu holds so many entries; values from there on are no positions of the list.
  categoryPresets.Reserve(std::min<maxon::Int>(found.GetCount(), PRESET_MENU_CAPACITY));
  for (Listed& from : found) {
    if (categoryPresets.GetCount() >= PRESET_MENU_CAPACITY) break;
    if (!categoryPresets.Append(PresetPath())) continue;
    PresetPath& to = categoryPresets[categoryPresets.GetCount() - 1];
    to.fileName = std::move(from.fileName);
    to.presetData = std::move(from.data);
    to.fullPath = std::move(from.fullPath);
    to.folder = std::move(from.folder);
  }
  for (const PresetPath& p : categoryPresets) presetNames.Append(PresetDisplayName(p.fileName));
  categoryPresetsKey = PresetListKey(c);
}

String VorbinCamClass::PresetListKey(Int32 c) const {
  if (c == CATEGORY_ALL) return String("all:");
  if (c == CATEGORY_USER) return String("user:");
  if (c >= 0 && c < sortedCategoryFolders.GetCount()) return String("folder:") + sortedCategoryFolders[c];
  return String("none:");
}

void VorbinCamClass::EnsurePresetsForCategory(BaseContainer* data) {
  if (data == nullptr) return;
  GeData category;
  if (!data->GetParameter(DescID(CATEGORY), category)) return;
  if (categoryPresetsKey.IsEmpty() || categoryPresetsKey != PresetListKey(category.GetInt32()))
    AlphabetizePresets(Filename(), data);
}
