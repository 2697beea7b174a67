// The host's system services behind the function table: memory, files, folder listings,
// world plug-in data, dialogs, input state, bitmaps and icons.
//
// Each function here is what one table entry does; tests and vchost may call them directly.
// There are no windows: dialogs answer from Host::Get().script and every one is recorded in
// Host::Get().records. Nothing here throws.
#pragma once

#include <cstddef>
#include <string>

#include "hostsdk/c4d.h"

namespace host {

// Memory: zero-filled blocks from the C heap; null when the MEMORY fault is armed.
void* AllocClear(size_t size);
void Free(void* p);
// A SplineData's block: null when the SPLINE or else the MEMORY fault is armed; not cleared.
void* AllocSplineBlock(size_t size);
// Free of a block that holds at least size bytes.
void FreeSized(void* p, size_t size);

// Files. A path is a Filename's text; an empty name, or one holding a NUL character (which the
// system would cut there, naming another file), answers false everywhere and lists nothing.
// isFolder: true asks for a folder, false for anything that is not a folder.
Bool FileExists(const Filename& name, Bool isFolder);
// Creates one folder; false when it exists or its parent is missing.
Bool CreateFolder(const Filename& name);
// flags & GE_FCOPY_OVERWRITE replaces an existing target; without it an existing target is refused.
// A folder on either side, a missing source or a copy of a file onto itself is refused.
Bool CopyFile(const Filename& source, const Filename& dest, Int32 flags);
// Deletes one file; a folder is refused.
Bool KillFile(const Filename& name);
// GeGetFileTime: the file's last write time in nanoseconds; false for a missing file, a folder
// or an armed FailFileTime.
Bool FileTime(const Filename& name, Int64* modified);

// A folder listing: one folder's entries sorted by name in byte order, folders and files
// alike, "." and ".." left out; a missing folder lists nothing. GetFilename answers the
// entry's name (one component), not its full path. Null when the BROWSEFILES fault is armed.
BrowseFiles* NewBrowseFiles();
void DeleteBrowseFiles(BrowseFiles* bf);

// World plug-in data: per plug-in id one container, kept in the preferences folder as the
// HyperFile WorldDataFile() (identifier kWorldDataIdent), read on first use and written at every
// SetWorldData and by SaveWorldData. Switching the preferences folder writes the old data and
// reads the new folder's. A file that cannot be read is set aside as "<file>.corrupt" (a
// warning is recorded) and the data starts empty, so nothing readable is ever overwritten.
constexpr Int32 kWorldDataIdent = FourCC("wrld");
Filename WorldDataFile();
// The live container of that plug-in (writes into it change the stored data), or null.
BaseContainer* GetWorldData(Int32 id);
// add: merges bc into the stored container (creating it); otherwise replaces it.
// The memory copy always changes; false when the file could not be written.
Bool SetWorldData(Int32 id, const BaseContainer& bc, Bool add);
// Writes the data when there is any in memory; false (and *error) when the file cannot be written.
Bool SaveWorldData(std::string* error = nullptr);
// Drops the in-memory copy without writing (the next use reads the file again): a host restart.
void ForgetWorldData();
// Empties the world plug-in data of every plug-in, in memory and on disk.
Bool ClearWorldData();

// Dialogs, answered from Host::Get().script and recorded.
Bool AskQuestion(const String& text);  // no scripted answer: No
void ShowMessage(const String& text);
Bool AskRename(String* text);  // no scripted answer or a scripted cancel: false, text unchanged
Bool AskFile(Filename* fn, FILESELECTTYPE type, FILESELECT flags, const String& title,
             const String& forcedSuffix);          // from script.folders; no answer: cancelled
Bool ShowFolder(const Filename& path, Bool open);  // recorded; true when the path exists
Bool OpenHtml(const String& address);              // recorded, never launched; false for ""
void SetStatusBar(Int32 percent);
void ClearStatusBar();
// 'mous' with channel BFM_INPUT_MOUSELEFT: BFM_INPUT_VALUE = the scripted button state; both
// 'mous' and 'keyb': BFM_INPUT_QUALIFIER = the scripted qualifiers. Other devices, or
// faults.inputStateFails: false.
Bool InputState(Int32 askdevice, Int32 askchannel, BaseContainer& res);

// Bitmaps: Init reads the file and accepts a PNG whose signature and IHDR chunk (length,
// CRC, size, bit depth and colour type) are valid; width and height come from the IHDR.
// An armed FailFileOpen of the path makes Init answer NOTEXISTING. Null when the BITMAP
// fault is armed.
BaseBitmap* NewBitmap();
void DeleteBitmap(BaseBitmap* bmp);
// moduleFolder/res/name, loaded once and owned by the host until Host::Reset; null when it does not load.
BaseBitmap* ModuleBitmap(const Filename& moduleFolder, const String& name);
// The registry keeps its own copy of the bitmap (whatever the flags), so a freed caller
// bitmap never dangles; registering an id again replaces it. w or h of -1: the whole image.
Bool AddIcon(Int32 iconId, BaseBitmap* bmp, Int32 x, Int32 y, Int32 w, Int32 h, ICONFLAG flags);
// Fills dat with the registered bitmap, its rectangle and the icon id; false for an unknown id.
Bool FindIcon(Int32 iconId, IconData* dat);
// Frees every icon and module bitmap (Host::Reset).
void ForgetBitmaps();

}  // namespace host
