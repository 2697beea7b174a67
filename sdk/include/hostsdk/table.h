// The function table the host hands to a module's entry, and the entry's protocol.
//
// A module links only against the C and C++ runtime. Everything it needs of the
// host that is not a virtual call on a host object goes through this table:
// allocators, static Alloc functions and free functions. The host checks nothing
// of the module but what the entry returns; the module's glue checks the table's
// version and size and refuses to start on a mismatch.
#pragma once

#include <cstddef>

#include "hostsdk/api.h"
#include "hostsdk/plugin.h"

namespace hostsdk {

constexpr UInt32 kTableVersion = 5;  // 2: C4DAtom::IsInstanceOf; 3: GeGetFileTime; 4: containerReadFaultsArmed;
                                     // 5: SplineBlockAlloc, FreeSized

// c4d_main(action, p1, p2, p3) actions:
//   INIT: p1 = const HostTable*, p2 = const String* (the module's folder); answers 1, or 0 on a table mismatch.
//   START: answers PluginStart(). MESSAGE: p1 = Int32* message id, p2 = data; answers PluginMessage().
//   END: runs PluginEnd(). Any other action answers 0. Nothing escapes the entry.
enum : Int32 {
  C4DMAIN_INIT = 1,
  C4DMAIN_START = 2,
  C4DMAIN_MESSAGE = 3,
  C4DMAIN_END = 4,
};

// Where a fault can be armed: the Nth call of a kind fails.
enum class FaultKind : Int32 {
  MEMORY,
  OBJECT,
  TAG,
  TRACK,
  CURVE,
  KEY,
  SPLINE,
  DESCRIPTION,
  HYPERFILE,
  BROWSEFILES,
  BITMAP,
  COUNT
};

struct HostTable {
  UInt32 version;
  UInt32 size;  // sizeof(HostTable)

  // Memory.
  void* (*AllocClear)(size_t size);
  void (*Free)(void* p);

  // Console and host queries.
  void (*ApplicationOutput)(const String& line);
  Int32 (*GetC4DVersion)();
  Int32 (*GeGetVersionType)();
  Int32 (*GeGetCurrentOS)();
  Filename (*GeGetC4DPath)(Int32 which);

  // Registration and resources.
  Bool (*RegisterTagPlugin)(Int32 id, const String& name, Int32 info, DataAllocator* g, const String& description,
                            BaseBitmap* icon, Int32 disklevel);
  Bool (*RegisterCommandPlugin)(Int32 id, const String& name, Int32 info, BaseBitmap* icon, const String& help,
                                CommandData* cd);
  Bool (*ResourceInit)(const Filename& moduleFolder);
  BaseBitmap* (*AutoBitmap)(const Filename& moduleFolder, const String& imageFileName, Float scale);

  // Allocators of host objects.
  BaseObject* (*ObjectAlloc)(Int32 type);
  void (*ObjectFree)(BaseObject* op);
  BaseTag* (*TagAlloc)(Int32 type);
  void (*TagFree)(BaseTag* tag);
  CTrack* (*TrackAlloc)(BaseList2D* owner, const DescID& id);
  void (*TrackFree)(CTrack* track);
  Description* (*DescriptionAlloc)();
  void (*DescriptionFree)(Description* d);
  HyperFile* (*HyperFileAlloc)();
  void (*HyperFileFree)(HyperFile* hf);
  BrowseFiles* (*BrowseFilesAlloc)();
  void (*BrowseFilesFree)(BrowseFiles* bf);
  BaseBitmap* (*BitmapAlloc)();
  void (*BitmapFree)(BaseBitmap* bmp);
  // Permission to allocate one SplineData (false when a test armed the fault).
  Bool (*SplineAllocAllowed)();
  // True when a test armed a read fault for this container id.
  Bool (*ContainerReadFault)(Int32 id);

  // Files.
  Bool (*GeFExist)(const Filename& name, Bool isFolder);
  Bool (*GeFCreateDir)(const Filename& name);
  Bool (*GeFCopyFile)(const Filename& source, const Filename& dest, Int32 flags);
  Bool (*GeFKill)(const Filename& name, Int32 flags);
  Bool (*GeGetFileTime)(const Filename& name, Int64* modified);
  BaseContainer* (*GetWorldPluginData)(Int32 id);
  Bool (*SetWorldPluginData)(Int32 id, const BaseContainer& bc, Bool add);

  // User interface.
  Bool (*QuestionDialog)(const String& text);
  void (*MessageDialog)(const String& text);
  Bool (*RenameDialog)(String* text);
  Bool (*FileSelect)(Filename* fn, FILESELECTTYPE type, FILESELECT flags, const String& title,
                     const String& forcedSuffix);
  Bool (*ShowInFinder)(const Filename& path, Bool open);
  Bool (*GeOpenHTML)(const String& address);
  void (*StatusSetBar)(Int32 percent);
  void (*StatusClear)();
  Bool (*GetInputState)(Int32 askdevice, Int32 askchannel, BaseContainer& res);
  Bool (*RegisterIcon)(Int32 iconId, BaseBitmap* bmp, Int32 x, Int32 y, Int32 w, Int32 h, ICONFLAG flags);
  Bool (*GetIcon)(Int32 iconId, IconData* dat);
  void (*EventAdd)();
  void (*StopAllThreads)();
  void (*CallCommand)(Int32 id, Int32 subid);
  void (*RunAnimation)(BaseDocument* doc, Bool stop, Bool forward);
  BaseDocument* (*GetActiveDocument)();
  BaseContainer (*GetCustomDataTypeDefault)(Int32 type);

  // Nonzero while a test has a container read fault armed; a read asks ContainerReadFault only
  // then. Null: ask on every read.
  const Int32* containerReadFaultsArmed;

  // A SplineData's room in one call: null when the SPLINE fault hits or else the MEMORY fault (in
  // that order, as SplineAllocAllowed and then AllocClear ask them), otherwise a block of at least
  // size bytes that is not cleared: the SplineData made in it sets every member it reads.
  void* (*SplineBlockAlloc)(size_t size);
  // Free of a block that holds at least size bytes, so the host need not ask its size.
  void (*FreeSized)(void* p, size_t size);
};

namespace detail {
extern const HostTable* g_table;  // this side's own copy: a module's sdk never binds to the host's
}  // namespace detail

// The table this side of the boundary calls through (set by the entry in a module, by the host at start),
// and the folder GeGetPluginPath answers with. Inline: every parameter read asks for it.
inline const HostTable* Table() { return detail::g_table; }
void SetTable(const HostTable* table);
void SetPluginPath(const Filename& folder);

}  // namespace hostsdk
