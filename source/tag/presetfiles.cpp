// Preset files and folders: the reader, the writer, names and the folders of the library.
#include "tag/PresetFiles.h"

#include "tag/PresetIds.h"
#include "tag/VorbinCam.h"

Bool IsPresetParameter(Int32 id) {
  // Both bounds are inclusive, matching the loop in SavePreset that runs through
  // PRESET_PARAM_LAST; an ID refused here is neither read from the tag nor written to the file.
  if (id < PRESET_PARAM_FIRST || id > PRESET_PARAM_LAST) return false;
  // Three scene links, the scale the scale buttons set, and the text showing the user folder.
  return id != 6001 && id != 6022 && id != 6057 && id != 6068 && id != PRESET_PATH;
}

Bool ReadPresetFile(const Filename& path, BaseContainer* out) {
  if (out == nullptr) return false;
  AutoAlloc<HyperFile> hf;
  if (hf == nullptr) return false;
  if (!hf->Open(HYPERFILE_IDENT_TEMP, path, FILEOPEN::READ, FILEDIALOG::IGNOREOPEN)) return false;
  // Read into a scratch container: a damaged file must leave the caller's values alone.
  BaseContainer read;
  const Bool ok = hf->ReadContainer(&read, true);
  // Close runs even after a failed read, so its result is taken before either one is tested.
  const Bool closed = hf->Close();
  if (!ok || !closed) return false;
  *out = std::move(read);
  return true;
}

Bool WritePresetFile(const Filename& path, const BaseContainer& preset) {
  AutoAlloc<HyperFile> hf;
  if (hf == nullptr) return false;
  if (!hf->Open(HYPERFILE_IDENT_TEMP, path, FILEOPEN::WRITE, FILEDIALOG::IGNOREOPEN)) return false;
  // Kept in a variable so that a failed write still reaches Close below.
  const Bool written = hf->WriteContainer(preset);
  // The write is committed at Close; both must succeed.
  return hf->Close() && written;
}

// Cuts through the first underscore only: "01_My_Shot" has it at 2, so the 7 characters from 3 on
// give "My_Shot". A name without an underscore comes back whole.
String PresetDisplayName(const String& name) {
  Int32 pos = -1;
  if (!name.FindFirst("_", &pos)) return name;
  return name.SubStr(pos + 1, name.GetLength() - pos - 1);
}

String PresetMatchName(const String& name) { return PresetDisplayName(name).ToLower(); }

// The "0" is a fixed lead, not padding: 12 files and "Dolly" give "012_Dolly". The underscore
// added here is always the first one, so PresetDisplayName returns the typed name even when it
// holds underscores itself.
String NewPresetFileName(Int32 files, const String& typedName) {
  return String("0") + String::IntToString(files) + String("_") + typedName;
}

// The name is stored in lower case, so whatever is compared with it must be lowered too.
void RecordAppliedPreset(BaseContainer& data, Int32 index, const String& fileName) {
  data.SetInt32(APPLIED_PRESET_INDEX, index);
  data.SetString(APPLIED_PRESET_NAME, fileName.ToLower());
}

// A file that reads but has no PRESET_NAME returns false with `out` already overwritten.
Bool ReadListedPreset(const Filename& path, BaseContainer* out) {
  return ReadPresetFile(path, out) && !out->GetString(PRESET_NAME).IsEmpty();
}

Filename BuiltInPresetRoot() { return GeGetPluginPath() + "res" + "Presets"; }

Filename PresetImportFolder() { return GeGetPluginPath() + "Imports"; }

Filename PresetHomeFolder() { return GeGetC4DPath(C4D_PATH_PREFS).GetDirectory() + "plugins" + "VorbinCam"; }

Filename PresetExportFolder() { return PresetHomeFolder() + "Exports"; }

// Empty when there is no world data or no folder is recorded, so callers test for that before
// building a path on it.
Filename UserPresetFolder() {
  const BaseContainer* world = GetWorldPluginData(TAG_PLUGIN_ID);
  if (world == nullptr) return Filename();
  return world->GetFilename(USER_PRESET_FOLDER);
}

Filename FindOrCreateUserPresetFolder(Bool keepRecorded) {
  BaseContainer* world = GetWorldPluginData(TAG_PLUGIN_ID);
  Bool record = world != nullptr;
  if (world != nullptr) {
    const Filename recorded = world->GetFilename(USER_PRESET_FOLDER);
    if (recorded.IsPopulated() && GeFExist(recorded, true)) return recorded;
    // A recorded but missing folder, such as one on an unmounted drive, keeps its record; the
    // default folder is still made and returned, and SavePreset notices the difference by
    // comparing the two.
    if (keepRecorded && recorded.IsPopulated()) record = false;
  }
  const Filename plugins = GeGetC4DPath(C4D_PATH_PREFS).GetDirectory() + "plugins";
  if (!GeFExist(plugins, true)) GeFCreateDir(plugins);
  const Filename home = plugins + "VorbinCam";
  if (!GeFExist(home, true)) GeFCreateDir(home);
  const Filename user = home + "User";
  if (!GeFExist(user, true)) GeFCreateDir(user);
  const Filename exports = home + "Exports";
  if (!GeFExist(exports, true)) GeFCreateDir(exports);
  // Without world data nothing is stored; the folder is still the default one.
  if (record) {
    BaseContainer entry;
    entry.SetFilename(USER_PRESET_FOLDER, user);
    // The final true merges the entry into the plug-in's stored data instead of replacing it.
    SetWorldPluginData(TAG_PLUGIN_ID, entry, true);
  }
  return user;
}

// The separator goes in before every name but the first: "a" then "b" gives "a, b".
void FailureReport::Add(String& list, const String& name) {
  if (!list.IsEmpty()) list += String(", ");
  list += name;
}

void FailureReport::Show(const char* filesHeading, const char* foldersHeading) const {
  String message;
  if (!files.IsEmpty()) message = String(filesHeading) + files;
  if (!folders.IsEmpty()) {
    if (!message.IsEmpty()) message += String("\n");
    message += String(foldersHeading) + folders;
  }
  // With nothing recorded the message stays empty and no dialog opens, so callers may call this
  // unconditionally.
  if (!message.IsEmpty()) MessageDialog(message);
}
