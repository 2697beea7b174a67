// The preset file buttons: Save, Delete, Export Current, Export All, Preset Path, Reset Path.
//
// They act on the files behind the Category and Preset menus. A list entry is used by its
// whole path, and only while it still belongs to the category the menu shows in the user folder
// as it is recorded now: a list left over from another category (after an undo) or from another
// user folder (changed by another tag) never leads to another file of the same name.
//
// Whatever fails (a write, a copy, a deletion, a listing, a read of the tag's values) is said in
// a message, and the menus claim nothing that did not happen: a save that did not write applies
// nothing, a delete that did not delete keeps its selection, an export shows the export folder
// only when a file went out.
#include "tag/CommandIds.h"
#include "tag/Commands.h"
#include "tag/PresetFiles.h"
#include "tag/PresetIds.h"
#include "tag/VorbinCam.h"

namespace {

constexpr const char* kNameRefused =
    "A preset name must not be empty or blank, and must not hold \"/\", \"\\\" or control characters.";
constexpr const char* kWriteFailed = "The preset could not be written: ";
constexpr const char* kReadFailed = "The preset could not be saved: a value of the tag could not be read.";
constexpr const char* kListFailed = "The preset could not be saved: this folder could not be listed: ";
constexpr const char* kFolderMissing = "The user preset folder was not found: ";
constexpr const char* kSavedInstead = "The preset was saved in: ";
constexpr const char* kDeleteFailed = "The preset could not be deleted: ";
constexpr const char* kNameTaken = "Preset name has already been used, choose another.";
constexpr const char* kNoUserPreset = "No user preset selected.";
constexpr const char* kMenuUnread = "The Category and Preset menus of the tag could not be read.";
constexpr const char* kExportFailed = "These presets could not be exported: ";
constexpr const char* kExportUnlisted = "This folder could not be listed, its presets were not exported: ";
constexpr const char* kFolderRefused = "The user preset folder must be a folder given by its full path.";
constexpr const char* kExportsNotMade = "The folder \"Exports\" could not be created in: ";

// Unicode white space but the controls, which a name may not hold at all: a name made only of
// it shows as nothing in the Preset menu.
Bool IsWhiteSpace(UInt32 c) {
  return c == ' ' || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
         c == 0x202F || c == 0x205F || c == 0x3000;
}

// A typed name becomes part of a file name: it must show in the Preset menu (not blank) and name
// one file inside its folder (no separators, nothing the file system or a listing would mangle:
// no C0 or C1 control, no DEL).
Bool IsUsablePresetName(const String& name) {
  Bool blank = true;
  for (Int32 i = 0; i < name.GetLength(); ++i) {
    const UInt32 c = name[i];
    if (c == '/' || c == '\\' || c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
    if (!IsWhiteSpace(c)) blank = false;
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

// The export folder, each folder on the way made where it is missing. One that cannot be made
// shows as the copies into it that fail.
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

// What an export did: how many files went out, and the names of those that did not.
struct ExportResult {
  Int32 copied = 0;
  FailureReport failures;  // files not copied, folders not listed

  void Copy(const Filename& from, const Filename& to) {
    if (GeFCopyFile(from, to, GE_FCOPY_OVERWRITE))
      ++copied;
    else
      FailureReport::Add(failures.files, from.GetFileString());
  }
  // One message naming everything that did not go out; the folder shown once anything did.
  void Report(const Filename& exports) const {
    failures.Show(kExportFailed, kExportUnlisted);
    if (copied > 0) ShowInFinder(exports, true);
  }
};

// Copies the preset files of `from` (those a preset list would list: 'temp' files with a name)
// into `to`, overwriting. Other files and subfolders stay behind.
void CopyPresetFiles(const Filename& from, const Filename& to, ExportResult& result) {
  if (from.IsEmpty()) return;
  AutoAlloc<BrowseFiles> browse;
  if (browse == nullptr) {
    FailureReport::Add(result.failures.folders, from.GetString());
    return;
  }
  browse->Init(from, BROWSEFILES_FLAG_2);
  while (browse->GetNext()) {
    if (browse->IsDir()) continue;
    const Filename name = browse->GetFilename().GetFile();
    BaseContainer preset;
    if (!ReadListedPreset(from + name, &preset)) continue;
    result.Copy(from + name, to + name);
  }
}

// Nothing was saved: the tag keeps its values, and the menu no longer claims a preset for them.
void ShowUnsaved(const ButtonPress& p) {
  p.data->SetInt32(PRESET, PRESET_CUSTOM);
  p.data->SetInt32(LAST_PRESET, PRESET_CUSTOM);
  RecordAppliedPreset(*p.data, PRESET_CUSTOM, String());
  p.tag->SetDirty(DIRTYFLAGS::DESCRIPTION);
}

}  // namespace

Bool ReadMenuValue(BaseContainer* data, Int32 id, Int32* out) {
  GeData v;
  if (!data->GetParameter(DescID(id), v)) return false;
  *out = hostsdk::FloatToInt32(v.GetFloat());
  return true;
}

Bool IsAbsoluteFolderText(const String& text) { return !text.IsEmpty() && text[0] == '/'; }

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
  // A recorded folder that is missing stays recorded; this save goes to the default folder.
  const Filename recorded = UserPresetFolder();
  const Filename found = FindOrCreateUserPresetFolder(true);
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
  Filename folder = found;
  Bool intoCategory = false;
  if (defaultMode) {
    Int32 category = 0;
    if (!ReadMenuValue(data, CATEGORY, &category)) {
      MessageDialog(kMenuUnread);
      return true;
    }
    const Bool installed = UserPluginsFolder().GetString() == GeGetPluginPath().GetDirectory().GetString();
    if (installed && category >= 0 && category < vc.sortedCategoryFolders.GetCount()) {
      folder = BuiltInPresetRoot() + vc.sortedCategoryFolders[category];
      intoCategory = true;
    }
  }

  // A file of the same display name (any letter case) is overwritten under its own name; of
  // several, the last one listed. A default preset's name is not taken by a normal save. The
  // same walk counts the files for a new file's prefix. A folder that cannot be listed could
  // hide a same-named file: nothing is written then.
  String match;
  Bool matchIsDefault = false;
  Int32 files = 0;
  const String wanted = name.ToLower();
  {
    AutoAlloc<BrowseFiles> browse;
    if (browse == nullptr) {
      MessageDialog(String(kListFailed) + folder.GetString());
      return true;
    }
    browse->Init(folder, BROWSEFILES_FLAG_2);
    while (browse->GetNext()) {
      if (browse->IsDir()) continue;
      ++files;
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
    if (!data->GetParameter(DescID(id), v)) {
      MessageDialog(kReadFailed);
      return true;
    }
    preset.SetParameter(DescID(id), v);
    preset.SetBool(-id, true);
  }

  const String fileName = !match.IsEmpty() ? match : NewPresetFileName(files, name);
  const Filename path = folder + fileName;
  if (!WritePresetFile(path, preset)) {
    // The file on disk is as it was; applying it now would undo the values the user kept.
    MessageDialog(String(kWriteFailed) + path.GetString());
    ShowUnsaved(p);
    return true;
  }
  if (!intoCategory && recorded.IsPopulated() && recorded != found)
    MessageDialog(String(kFolderMissing) + recorded.GetString() + String("\n") + String(kSavedInstead) +
                  found.GetString());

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
  const Int32 shown = defaultMode ? PRESET_CUSTOM : index;
  data->SetInt32(PRESET, shown);
  // The tag's values are the file's now: it is the applied preset, taken over already, so the
  // next description build applies nothing and an edit departs from it.
  data->SetInt32(LAST_PRESET, shown);
  const Bool listed = shown >= 0 && shown < vc.categoryPresets.GetCount();
  RecordAppliedPreset(*data, listed ? shown : PRESET_CUSTOM, listed ? vc.categoryPresets[shown].fileName : String());
  p.tag->SetDirty(DIRTYFLAGS::DESCRIPTION);
  return true;
}

Bool DeletePreset(const ButtonPress& p) {
  Int32 preset = 0, category = 0;
  if (!ReadMenuValue(p.data, PRESET, &preset)) {
    MessageDialog(kMenuUnread);
    return true;
  }
  if (preset == PRESET_CUSTOM || preset < 0 || preset >= p.vc.categoryPresets.GetCount()) return true;
  if (!ReadMenuValue(p.data, CATEGORY, &category)) {
    MessageDialog(kMenuUnread);
    return true;
  }
  // Built-in presets only with Shift and Ctrl held.
  if (category != CATEGORY_USER && !BothKeys(HeldQualifiers())) return true;
  const PresetPath* entry = SelectedEntry(p.vc, preset, category);
  if (entry == nullptr) return true;
  // A file that stays is still the one selected: the menu keeps it.
  if (GeFExist(entry->fullPath, false) && !GeFKill(entry->fullPath, GE_FKILL_NONE)) {
    MessageDialog(String(kDeleteFailed) + entry->fullPath.GetString());
    return true;
  }
  p.data->SetInt32(PRESET, PRESET_CUSTOM);
  p.tag->SetDirty(DIRTYFLAGS::DESCRIPTION);
  RebuildPresetLists(p.vc, p.data);
  return true;
}

Bool ExportCurrent(const ButtonPress& p) {
  Int32 category = 0, preset = 0;
  if (!ReadMenuValue(p.data, CATEGORY, &category) || !ReadMenuValue(p.data, PRESET, &preset)) {
    MessageDialog(kMenuUnread);
    return true;
  }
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
  ExportResult result;
  result.Copy(entry->fullPath, into + entry->fileName);
  result.Report(exports);
  return true;
}

Bool ExportAll(const ButtonPress& p) {
  const Filename exports = MakeExportFolder();
  ExportResult result;
  if ((HeldQualifiers() & QSHIFT) != 0) {
    for (const String& category : p.vc.sortedCategoryFolders) {
      GeFCreateDir(exports + category);
      CopyPresetFiles(BuiltInPresetRoot() + category, exports + category, result);
    }
  }
  GeFCreateDir(exports + "User");
  CopyPresetFiles(UserPresetFolder(), exports + "User", result);
  result.Report(exports);
  return true;
}

Bool ChoosePresetPath(const ButtonPress& p) {
  Filename chosen;
  if (!chosen.FileSelect(FILESELECTTYPE::ANYTHING, FILESELECT::DIRECTORY, "Select your User Preset folder", String()))
    return true;
  // An empty or relative answer would name a folder of wherever the host happens to run.
  if (!IsAbsoluteFolderText(chosen.GetString())) {
    MessageDialog(kFolderRefused);
    return true;
  }
  p.data->SetInt32(PRESET, PRESET_CUSTOM);
  StoreUserPresetFolder(chosen);
  const Filename exports = chosen + "Exports";
  GeFCreateDir(exports);
  // A missing chosen folder is taken all the same (it may be a drive not mounted yet); one that
  // exists but takes no folder is worth a word, as Save will fail there too.
  if (GeFExist(chosen, true) && !GeFExist(exports, true)) MessageDialog(String(kExportsNotMade) + chosen.GetString());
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
