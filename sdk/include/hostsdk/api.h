// Free host functions a module calls. Each goes through the host's function table.
#pragma once

#include "hostsdk/container.h"
#include "hostsdk/nodes.h"

struct IconData;

// Host queries.
Int32 GetC4DVersion();
Int32 GeGetVersionType();
Int32 GeGetCurrentOS();
// The module's own folder (the one holding "res").
Filename GeGetPluginPath();
// 1: the preferences folder.
Filename GeGetC4DPath(Int32 which);

// Files and folders.
Bool GeFExist(const Filename& name, Bool isFolder = false);
// Creates one folder; false when it exists or its parent is missing.
Bool GeFCreateDir(const Filename& name);
// Flag GE_FCOPY_OVERWRITE replaces an existing target; without it an existing target is refused.
Bool GeFCopyFile(const Filename& source, const Filename& dest, Int32 flags);
// Deletes one file.
Bool GeFKill(const Filename& name, Int32 flags = 0);
// The time a file was last written, in nanoseconds of the host's clock; false (and *modified
// untouched) when there is no such file or its time cannot be read.
Bool GeGetFileTime(const Filename& name, Int64* modified);

// World plug-in data: the stored container itself, or null when there is none.
BaseContainer* GetWorldPluginData(Int32 id);
Bool SetWorldPluginData(Int32 id, const BaseContainer& bc, Bool add = true);

// Dialogs: answered by the host's script; every one is recorded.
Bool QuestionDialog(const String& text);
void MessageDialog(const String& text);
// False when cancelled; otherwise the typed text is written back.
Bool RenameDialog(String* text);
Bool ShowInFinder(const Filename& path, Bool open);
Bool GeOpenHTML(const String& address);
void StatusSetBar(Int32 percent);
void StatusClear();

Bool GetInputState(Int32 askdevice, Int32 askchannel, BaseContainer& res);

// Icons and bitmaps.
BaseBitmap* AutoBitmap(const String& imageFileName, Float scale = 1.0);
Bool RegisterIcon(Int32 iconId, BaseBitmap* bmp, Int32 x, Int32 y, Int32 w, Int32 h, ICONFLAG flags);
Bool GetIcon(Int32 iconId, IconData* dat);

// Interface and evaluation.
void EventAdd();
void StopAllThreads();
void CallCommand(Int32 id, Int32 subid = 0);
void RunAnimation(BaseDocument* doc, Bool stop, Bool forward);
BaseDocument* GetActiveDocument();

// The host's default attribute container for a description data type.
BaseContainer GetCustomDataTypeDefault(Int32 type);
