// Preset files and folders: the one reader every part of the library uses, the writer, and
// where the folders lie.
//
// A preset file is a HyperFile with the identifier 'temp' holding exactly one container
// (PresetIds.h gives its entries). File and category folder names are a numeric ordering
// prefix, "_", and the name; menus show the text after the first "_".
//
// Folders:
//   built-in root    GeGetPluginPath()/res/Presets, one subfolder per category
//   import folder    GeGetPluginPath()/Imports
//   user folder      USER_PRESET_FOLDER of the tag plug-in's world data; by default
//                    R/plugins/VorbinCam/User, R being the parent of the preferences folder
//   export folder    R/plugins/VorbinCam/Exports, whichever user folder is chosen
#pragma once

#include "hostsdk/c4d.h"

// True for the IDs of 6000..6210 that travel with a preset: all but INPUT_CAMERA (6001),
// OVERALL_SCALE (6022), FOCUS_OBJECT (6057), TARGET_OBJECT (6068) and PRESET_PATH (6178).
Bool IsPresetParameter(Int32 id);

// The value a preset's entry `id` gives the tag, in *out: a time for JOLT_INTERVAL, a text for
// JOLT_CUSTOM_TRIGGER, a finite number (Float, Int32 or Bool) for everything else, clamped into
// the entry's limits of the parameter table as the attribute manager clamps an edit (a number
// keeps its type). False, *out untouched, for anything else and for a number far beyond the
// slider of an entry without a bound on that side: such a value counts as not carried.
Bool PresetValueFor(Int32 id, const GeData& v, GeData* out);

// Reads the preset file at `path` into *out. False, with *out untouched, when the file does not
// open as a 'temp' HyperFile or its one container does not read (truncated, damaged, a folder).
// The host shows no dialog for a file that does not open.
Bool ReadPresetFile(const Filename& path, BaseContainer* out);
// Writes `preset` as the preset file at `path` (replacing the file only once it is written whole).
Bool WritePresetFile(const Filename& path, const BaseContainer& preset);

// The text after the first "_" of a file or folder name; a name without "_" whole.
String PresetDisplayName(const String& name);
// What the import matches names by: the display name in lower case.
String PresetMatchName(const String& name);
// The name a new preset file gets in a folder that holds `files` entries that are not folders
// (presets or not): "0", that count, "_" and the typed name. The typed name is kept as it is; a
// typed "/" would make a path below the folder, never one outside it (Filename::operator+).
String NewPresetFileName(Int32 files, const String& typedName);
// Records the preset the tag's values come from: its menu index and its file name in lower case,
// which the edit check and the document re-check compare with the lists; PRESET_CUSTOM and an
// empty name for none.
void RecordAppliedPreset(BaseContainer& data, Int32 index, const String& fileName);
// Reads the preset file at `path` into *out when a preset list would list it: a preset with a
// name. False otherwise.
Bool ReadListedPreset(const Filename& path, BaseContainer* out);

// GeGetPluginPath()/res/Presets, built afresh (never taken from PRESET_ROOT of a tag).
Filename BuiltInPresetRoot();
// GeGetPluginPath()/Imports.
Filename PresetImportFolder();
// R/plugins/VorbinCam, R the parent of the preferences folder.
Filename PresetHomeFolder();
// PresetHomeFolder()/Exports.
Filename PresetExportFolder();
// USER_PRESET_FOLDER of the world plug-in data; empty when there is no world data (the user
// folder then lists nothing) or no entry.
Filename UserPresetFolder();
// Finds the user preset folder, creating the default folders where needed: the recorded
// USER_PRESET_FOLDER when it names an existing folder, else PresetHomeFolder()/User after
// creating plugins, VorbinCam, User and Exports as far as they are missing. Records the result
// as USER_PRESET_FOLDER when the world data exists, except that with `keepRecorded` a recorded
// folder that is missing (a drive not mounted) stays recorded, to be used again once it is back.
// Folders that cannot be created are not reported: the result may then not exist.
Filename FindOrCreateUserPresetFolder(Bool keepRecorded = false);

// What a preset operation could not do, named in one message: files (not copied) and folders
// (not listed), each list after its heading.
struct FailureReport {
  String files;
  String folders;

  // Appends `name` to `list`, comma separated.
  static void Add(String& list, const String& name);
  Bool IsEmpty() const { return files.IsEmpty() && folders.IsEmpty(); }
  // One message dialog, a line for each list that names something; none when both are empty.
  void Show(const char* filesHeading, const char* foldersHeading) const;
};
