// The preset file buttons: Save, Delete, Export Current, Export All, Preset Path, Reset Path.
//
// They act on the files behind the Category and Preset menus. A list entry is used by its
// whole path, and only while it still belongs to the category the menu shows in the user folder
// as it is recorded now: a list left over from another category (after an undo) or from another
// user folder (changed by another tag) never leads to another file of the same name.
#include "tag/CommandIds.h"
#include "tag/Commands.h"
#include "tag/PresetFiles.h"
#include "tag/PresetIds.h"
#include "tag/VorbinCam.h"

namespace {

constexpr const char* kNameRefused =
    "A preset name must not be empty or blank, and must not hold \"/\", \"\\\" or control characters.";
constexpr const char* kWriteFailed = "The preset could not be written: ";
constexpr const char* kNameTaken = "Preset name has already been used, choose another.";
constexpr const char* kNoUserPreset = "No user preset selected.";

// A typed name becomes part of a file name: it must show in the Preset menu (not blank) and name
// one file inside its folder (no separators, nothing the file system or a listing would mangle).
Bool IsUsablePresetName(const String& name) {
  Bool blank = true;
  for (Int32 i = 0; i < name.GetLength(); ++i) {
    const UInt32 c = name[i];
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return false;
    if (c != ' ') blank = false;
  }
  return !blank;
}

Bool BothKeys(Int32 q) { return (q & (QSHIFT | QCTRL)) == (QSHIFT | QCTRL); }

// The user's plug-ins folder beside the preferences, made when it is missing.
Filename UserPluginsFolder() {
  const Filename plugins = GeGetC4DPath(C4D_PATH_PREFS).GetDirectory() + "plugins";
  if (!GeFExist(plugins, true)) GeFCreateDir(plugins);
  return plugins;
}

// The export folder, each folder on the way made where it is missing.
Filename MakeExportFolder() {
  UserPluginsFolder();
  const Filename home = PresetHomeFolder();
  if (!GeFExist(home, true)) GeFCreateDir(home);
  const Filename exports = PresetExportFolder();
  if (!GeFExist(exports, true)) GeFCreateDir(exports);
  return exports;
}

// The entry of categoryPresets that the Preset value `preset` selects, while it belongs to the
// Category value `category` (a category index, CATEGORY_ALL or CATEGORY_USER) with the folders
// as they are now; null otherwise.
const PresetPath* SelectedEntry(const VorbinCamClass& vc, Int32 preset, Int32 category) {
  if (preset == PRESET_CUSTOM || preset < 0 || preset >= PRESET_MENU_CAPACITY ||
      preset >= vc.categoryPresets.GetCount())
    return nullptr;
  const PresetPath& e = vc.categoryPresets[preset];
  const Bool user = e.folder == Filename("User");
  const Filename folder = user ? UserPresetFolder() : BuiltInPresetRoot() + e.folder;
  if (folder.IsEmpty() || e.fullPath != folder + e.fileName) return nullptr;
  if (category == CATEGORY_USER) return user ? &e : nullptr;
  if (category == CATEGORY_ALL) return &e;
  if (category < 0 || category >= vc.sortedCategoryFolders.GetCount()) return nullptr;
  return !user && e.folder == Filename(vc.sortedCategoryFolders[category]) ? &e : nullptr;
}

// Copies every file (not folder) of `from` into `to`, overwriting. A folder that cannot be
// listed gives nothing.
void CopyFiles(const Filename& from, const Filename& to) {
  AutoAlloc<BrowseFiles> browse;
  if (browse == nullptr || from.IsEmpty()) return;
  browse->Init(from, BROWSEFILES_FLAG_2);
  while (browse->GetNext()) {
    if (browse->IsDir()) continue;
    const Filename name = browse->GetFilename().GetFile();
    GeFCopyFile(from + name, to + name, GE_FCOPY_OVERWRITE);
  }
}

}  // namespace

Bool ReadMenuValue(BaseContainer* data, Int32 id, Int32* out) {
  GeData v;
  if (!data->GetParameter(DescID(id), v)) return false;
  *out = hostsdk::FloatToInt32(v.GetFloat());
  return true;
}

void StoreUserPresetFolder(const Filename& folder) {
  BaseContainer entry;
  entry.SetFilename(USER_PRESET_FOLDER, folder);
  SetWorldPluginData(TAG_PLUGIN_ID, entry, true);
}

void RebuildPresetLists(VorbinCamClass& vc, BaseContainer* data) {
  const Filename shown(data->GetString(PRESET_PATH));
  vc.CollectAllContainers(data);
  vc.AlphabetizeFolders(shown, data);
  vc.AlphabetizePresets(shown, data);
}

Bool SavePreset(const ButtonPress& p) {
  VorbinCamClass& vc = p.vc;
  BaseContainer* data = p.data;
  const Filename found = FindOrCreateUserPresetFolder();
  const Bool defaultMode = BothKeys(HeldQualifiers());

  String name;
  if (!RenameDialog(&name)) return true;
  if (!IsUsablePresetName(name)) {
    MessageDialog(kNameRefused);
    return true;
  }

  BaseContainer preset;
  preset.SetString(PRESET_NAME, name);
  preset.SetFloat(PRESET_FORMAT_VERSION, PRESET_FORMAT);
  if (defaultMode) preset.SetBool(PRESET_IS_DEFAULT, QuestionDialog("Saving as a default preset"));

  // The user folder; with both keys held and the module in the user's own plug-ins folder, the
  // built-in category the menu shows. Under All or User no category is shown: the user folder
  // then, never the built-in root, where no menu would list the file.
  Filename folder = UserPresetFolder();
  if (folder.IsEmpty()) folder = found;
  Bool intoCategory = false;
  if (defaultMode) {
    Int32 category = 0;
    if (!ReadMenuValue(data, CATEGORY, &category)) return true;
    const Bool installed = UserPluginsFolder().GetString() == GeGetPluginPath().GetDirectory().GetString();
    if (installed && category >= 0 && category < vc.sortedCategoryFolders.GetCount()) {
      folder = BuiltInPresetRoot() + vc.sortedCategoryFolders[category];
      intoCategory = true;
    }
  }

  // A file of the same display name (any letter case) is overwritten under its own name; of
  // several, the last one listed. A default preset's name is not taken by a normal save.
  String match;
  Bool matchIsDefault = false;
  const String wanted = name.ToLower();
  AutoAlloc<BrowseFiles> browse;
  if (browse != nullptr) {
    browse->Init(folder, BROWSEFILES_FLAG_2);
    while (browse->GetNext()) {
      if (browse->IsDir()) continue;
      const String file = browse->GetFilename().GetFileString();
      if (PresetDisplayName(file).ToLower() != wanted) continue;
      BaseContainer existing;
      ReadPresetFile(folder + file, &existing);
      match = file;
      matchIsDefault = existing.GetBool(PRESET_IS_DEFAULT);
      if (!defaultMode && matchIsDefault) {
        MessageDialog(kNameTaken);
        return true;
      }
    }
  }
  if (!match.IsEmpty()) {
    const char* question =
        defaultMode && matchIsDefault ? "Override existing default preset?" : "Override existing preset?";
    if (!QuestionDialog(question)) return true;
  }

  for (Int32 id = PRESET_PARAM_FIRST; id <= PRESET_PARAM_LAST; ++id) {
    if (!IsPresetParameter(id)) continue;
    GeData v;
    if (!data->GetParameter(DescID(id), v)) return true;
    preset.SetParameter(DescID(id), v);
    preset.SetBool(-id, true);
  }

  const Filename path = folder + (!match.IsEmpty() ? match : NewPresetFileName(folder, name));
  if (!WritePresetFile(path, preset)) MessageDialog(String(kWriteFailed) + path.GetString());

  if (!intoCategory) {
    data->SetInt32(CATEGORY, CATEGORY_USER);
    data->SetInt32(LAST_CATEGORY, CATEGORY_USER);
  }
  RebuildPresetLists(vc, data);

  // Selected by the file just written: display names may repeat or differ in letter case.
  Int32 index = static_cast<Int32>(vc.presetNames.GetCount());
  for (Int32 i = 0; i < vc.categoryPresets.GetCount(); ++i) {
    if (vc.categoryPresets[i].fullPath == path) {
      index = i;
      break;
    }
  }
  data->SetInt32(PRESET, defaultMode ? PRESET_CUSTOM : index);
  p.tag->SetDirty(DIRTYFLAGS::DESCRIPTION);
  return true;
}

Bool DeletePreset(const ButtonPress& p) {
  Int32 preset = 0, category = 0;
  if (!ReadMenuValue(p.data, PRESET, &preset) || preset == PRESET_CUSTOM) return true;
  if (preset < 0 || preset >= p.vc.categoryPresets.GetCount()) return true;
  if (!ReadMenuValue(p.data, CATEGORY, &category)) return true;
  // Built-in presets only with Shift and Ctrl held.
  if (category != CATEGORY_USER && !BothKeys(HeldQualifiers())) return true;
  const PresetPath* entry = SelectedEntry(p.vc, preset, category);
  if (entry == nullptr) return true;
  if (GeFExist(entry->fullPath, false)) GeFKill(entry->fullPath, GE_FKILL_NONE);
  p.data->SetInt32(PRESET, PRESET_CUSTOM);
  p.tag->SetDirty(DIRTYFLAGS::DESCRIPTION);
  RebuildPresetLists(p.vc, p.data);
  return true;
}

Bool ExportCurrent(const ButtonPress& p) {
  Int32 category = 0, preset = 0;
  if (!ReadMenuValue(p.data, CATEGORY, &category)) return true;
  if (!ReadMenuValue(p.data, PRESET, &preset)) return true;
  const Bool shift = (HeldQualifiers() & QSHIFT) != 0;
  // The user's own presets go out freely, built-in ones only with Shift held.
  const Bool builtInCategory = category != CATEGORY_USER && category != CATEGORY_ALL;
  if (builtInCategory && !shift) {
    MessageDialog(kNoUserPreset);
    return true;
  }
  const PresetPath* entry = SelectedEntry(p.vc, preset, category);
  if (entry == nullptr) return true;
  const String folderName = entry->folder.GetString();
  if (category == CATEGORY_ALL && folderName != String("User") && !shift) {
    MessageDialog(kNoUserPreset);
    return true;
  }
  const Filename exports = MakeExportFolder();
  const Filename into = exports + folderName;
  GeFCreateDir(into);
  GeFCopyFile(entry->fullPath, into + entry->fileName, GE_FCOPY_OVERWRITE);
  ShowInFinder(exports, true);
  return true;
}

Bool ExportAll(const ButtonPress& p) {
  const Filename exports = MakeExportFolder();
  if ((HeldQualifiers() & QSHIFT) != 0) {
    for (const String& category : p.vc.sortedCategoryFolders) {
      GeFCreateDir(exports + category);
      CopyFiles(BuiltInPresetRoot() + category, exports + category);
    }
  }
  GeFCreateDir(exports + "User");
  CopyFiles(UserPresetFolder(), exports + "User");
  ShowInFinder(exports, true);
  return true;
}

Bool ChoosePresetPath(const ButtonPress& p) {
  Filename chosen;
  if (!chosen.FileSelect(FILESELECTTYPE::ANYTHING, FILESELECT::DIRECTORY, "Select your User Preset folder", String()))
    return true;
  p.data->SetInt32(PRESET, PRESET_CUSTOM);
  StoreUserPresetFolder(chosen);
  GeFCreateDir(chosen + "Exports");
  p.data->SetString(PRESET_PATH, chosen.GetString());
  RebuildPresetLists(p.vc, p.data);
  return true;
}

Bool ResetPresetPath(const ButtonPress& p) {
  UserPluginsFolder();
  p.data->SetString(PRESET_PATH, (PresetHomeFolder() + "User").GetString());
  p.data->SetInt32(PRESET, PRESET_CUSTOM);
  StoreUserPresetFolder(Filename(p.data->GetString(PRESET_PATH)));
  RebuildPresetLists(p.vc, p.data);
  return true;
}
