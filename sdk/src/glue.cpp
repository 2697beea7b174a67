// The module side of the host boundary: every call that is not a virtual call on a host object
// goes through the function table. No table, or a null entry, answers the call's failure value.
#include <cstdlib>
#include <utility>

#include "hostsdk/api.h"
#include "hostsdk/plugin.h"
#include "hostsdk/table.h"

namespace hostsdk {

const HostTable* detail::g_table = nullptr;

namespace {

using detail::g_table;

// A function-local static is built on first use, so the path is ready even if another file's
// static initialiser asks for it.
Filename& PluginPath() {
  static Filename path;
  return path;
}

// Calls table entry `entry` with args, or answers `fail` when there is no table or no entry.
template <auto Entry, typename R, typename... Args>
R Call(R fail, Args&&... args) {
  // R is deduced from `fail`, which is why callers cast null to the exact pointer type: a bare
  // nullptr would make R nullptr_t, and the host's pointer could not be returned. Entry is a
  // member pointer fixed at compile time, so `t->*Entry` reads that one slot of the table.
  const HostTable* t = g_table;
  if (t == nullptr || t->*Entry == nullptr) return fail;
  return (t->*Entry)(std::forward<Args>(args)...);
}

template <auto Entry, typename... Args>
void CallVoid(Args&&... args) {
  // With no result to report, a missing table or entry turns the call into a silent no-op.
  const HostTable* t = g_table;
  if (t != nullptr && t->*Entry != nullptr) (t->*Entry)(std::forward<Args>(args)...);
}

}  // namespace

namespace {
constexpr Int32 kNoReadFaults = 0;
constexpr Int32 kAskEveryRead = 1;
}  // namespace

const Int32* detail::g_readFaultsArmed = &kNoReadFaults;

void SetTable(const HostTable* table) {
  g_table = table;
  if (table == nullptr || table->ContainerReadFault == nullptr) {
    detail::g_readFaultsArmed = &kNoReadFaults;
  } else {
    detail::g_readFaultsArmed =
        table->containerReadFaultsArmed != nullptr ? table->containerReadFaultsArmed : &kAskEveryRead;
  }
}

// Asked only while g_readFaultsArmed reads nonzero, which SetTable allows only for a table that has
// the function.
Bool detail::ContainerReadFault(Int32 id) { return g_table->ContainerReadFault(id); }
void SetPluginPath(const Filename& folder) { PluginPath() = folder; }

// A null result means the allocation failed. In the calloc branch a size of 0 is raised to 1,
// because calloc may answer null for an empty request and that would look like a failure. The host
// receives the size unchanged.
void* AllocClear(size_t size) {
  // Without a host (the sdk's own tests) the C allocator stands in.
  if (g_table == nullptr) return std::calloc(1, size == 0 ? 1 : size);
  return Call<&HostTable::AllocClear>(static_cast<void*>(nullptr), size);
}

// The allocator is chosen by whether a table is set now, not by where the block came from. A block
// taken from calloc before SetTable must therefore also be released before it, or the host would
// be given memory it never allocated.
void Free(void* p) {
  if (p == nullptr) return;
  if (g_table == nullptr) {
    std::free(p);
    return;
  }
  CallVoid<&HostTable::Free>(p);
}

}  // namespace hostsdk

using hostsdk::Call;
using hostsdk::CallVoid;
using hostsdk::HostTable;

// Host queries.
Int32 GetC4DVersion() { return Call<&HostTable::GetC4DVersion>(0); }
// 0 doubles as the failure value in these integer queries.
Int32 GeGetVersionType() { return Call<&HostTable::GeGetVersionType>(0); }
Int32 GeGetCurrentOS() { return Call<&HostTable::GeGetCurrentOS>(0); }
// Answered from the path stored by SetPluginPath, without asking the host; until that has run it
// is a default Filename.
Filename GeGetPluginPath() { return hostsdk::PluginPath(); }
Filename GeGetC4DPath(Int32 which) { return Call<&HostTable::GeGetC4DPath>(Filename(), which); }

// Files and folders.
Bool GeFExist(const Filename& name, Bool isFolder) { return Call<&HostTable::GeFExist>(false, name, isFolder); }
Bool GeFCreateDir(const Filename& name) { return Call<&HostTable::GeFCreateDir>(false, name); }
Bool GeFCopyFile(const Filename& source, const Filename& dest, Int32 flags) {
  return Call<&HostTable::GeFCopyFile>(false, source, dest, flags);
}
Bool GeFKill(const Filename& name, Int32 flags) { return Call<&HostTable::GeFKill>(false, name, flags); }
Bool GeGetFileTime(const Filename& name, Int64* modified) {
  return Call<&HostTable::GeGetFileTime>(false, name, modified);
}

// Null when the host cannot be reached, so check the result before using it.
BaseContainer* GetWorldPluginData(Int32 id) {
  return Call<&HostTable::GetWorldPluginData>(static_cast<BaseContainer*>(nullptr), id);
}
Bool SetWorldPluginData(Int32 id, const BaseContainer& bc, Bool add) {
  return Call<&HostTable::SetWorldPluginData>(false, id, bc, add);
}

// Dialogs.
Bool QuestionDialog(const String& text) { return Call<&HostTable::QuestionDialog>(false, text); }
void MessageDialog(const String& text) { CallVoid<&HostTable::MessageDialog>(text); }
Bool RenameDialog(String* text) {
  // Checked here because the text is passed on as a pointer, unlike the reference parameters of
  // the other dialogs.
  if (text == nullptr) return false;
  return Call<&HostTable::RenameDialog>(false, text);
}
Bool ShowInFinder(const Filename& path, Bool open) { return Call<&HostTable::ShowInFinder>(false, path, open); }
Bool GeOpenHTML(const String& address) { return Call<&HostTable::GeOpenHTML>(false, address); }
void StatusSetBar(Int32 percent) { CallVoid<&HostTable::StatusSetBar>(percent); }
void StatusClear() { CallVoid<&HostTable::StatusClear>(); }

Bool GetInputState(Int32 askdevice, Int32 askchannel, BaseContainer& res) {
  return Call<&HostTable::GetInputState>(false, askdevice, askchannel, res);
}

// Icons and bitmaps: looked up among the module's own resources.
BaseBitmap* AutoBitmap(const String& imageFileName, Float scale) {
  // The module's folder is added as the first argument, so callers give only the image name.
  return Call<&HostTable::AutoBitmap>(static_cast<BaseBitmap*>(nullptr), GeGetPluginPath(), imageFileName, scale);
}
Bool RegisterIcon(Int32 iconId, BaseBitmap* bmp, Int32 x, Int32 y, Int32 w, Int32 h, ICONFLAG flags) {
  return Call<&HostTable::RegisterIcon>(false, iconId, bmp, x, y, w, h, flags);
}
Bool GetIcon(Int32 iconId, IconData* dat) {
  if (dat == nullptr) return false;
  return Call<&HostTable::GetIcon>(false, iconId, dat);
}

// Interface and evaluation.
void EventAdd() { CallVoid<&HostTable::EventAdd>(); }
void StopAllThreads() { CallVoid<&HostTable::StopAllThreads>(); }
void CallCommand(Int32 id, Int32 subid) { CallVoid<&HostTable::CallCommand>(id, subid); }
void RunAnimation(BaseDocument* doc, Bool stop, Bool forward) {
  CallVoid<&HostTable::RunAnimation>(doc, stop, forward);
}
// Null without a table, as with the allocators below; callers must test it.
BaseDocument* GetActiveDocument() { return Call<&HostTable::GetActiveDocument>(static_cast<BaseDocument*>(nullptr)); }
BaseContainer GetCustomDataTypeDefault(Int32 type) {
  return Call<&HostTable::GetCustomDataTypeDefault>(BaseContainer(), type);
}

// Static allocators of host objects; Free sets the caller's pointer to null.
namespace {
// The pointer is taken by reference and cleared even when the table lacks the entry. A second Free
// through the same variable then does nothing, but other copies of the pointer are left dangling.
template <typename T, auto Entry>
void FreeThrough(T*& p) {
  if (p != nullptr) CallVoid<Entry>(p);
  p = nullptr;
}
}  // namespace

BaseObject* BaseObject::Alloc(Int32 type) {
  return Call<&HostTable::ObjectAlloc>(static_cast<BaseObject*>(nullptr), type);
}
// Each type has its own free entry, matching the one its Alloc used; the two must not be mixed
// between types.
void BaseObject::Free(BaseObject*& op) { FreeThrough<BaseObject, &HostTable::ObjectFree>(op); }
BaseTag* BaseTag::Alloc(Int32 type) { return Call<&HostTable::TagAlloc>(static_cast<BaseTag*>(nullptr), type); }
void BaseTag::Free(BaseTag*& tag) { FreeThrough<BaseTag, &HostTable::TagFree>(tag); }
CTrack* CTrack::Alloc(BaseList2D* owner, const DescID& id) {
  return Call<&HostTable::TrackAlloc>(static_cast<CTrack*>(nullptr), owner, id);
}
void CTrack::Free(CTrack*& track) { FreeThrough<CTrack, &HostTable::TrackFree>(track); }
Description* Description::Alloc() { return Call<&HostTable::DescriptionAlloc>(static_cast<Description*>(nullptr)); }
void Description::Free(Description*& d) { FreeThrough<Description, &HostTable::DescriptionFree>(d); }
HyperFile* HyperFile::Alloc() { return Call<&HostTable::HyperFileAlloc>(static_cast<HyperFile*>(nullptr)); }
void HyperFile::Free(HyperFile*& hf) { FreeThrough<HyperFile, &HostTable::HyperFileFree>(hf); }
BrowseFiles* BrowseFiles::Alloc() { return Call<&HostTable::BrowseFilesAlloc>(static_cast<BrowseFiles*>(nullptr)); }
void BrowseFiles::Free(BrowseFiles*& bf) { FreeThrough<BrowseFiles, &HostTable::BrowseFilesFree>(bf); }
BaseBitmap* BaseBitmap::Alloc() { return Call<&HostTable::BitmapAlloc>(static_cast<BaseBitmap*>(nullptr)); }
void BaseBitmap::Free(BaseBitmap*& bmp) { FreeThrough<BaseBitmap, &HostTable::BitmapFree>(bmp); }

// Module-side base classes.
void BaseData::Destructor(BaseData* obj) {
  if (obj == nullptr) return;
  // The object was made by NewObjClear in the host's memory: destroy, then hand the memory back.
  obj->~BaseData();
  // The block is released at the BaseData address, so BaseData has to sit at the very start of the
  // allocated object. A derived class that puts another base before it would hand back the wrong
  // address.
  hostsdk::Free(obj);
}

// Loads the description filed under the node's own type. LOADED is added only after that succeeds;
// on failure the flags are left as they came, and bits already set are kept either way.
Bool NodeData::GetDDescription(GeListNode* node, Description* description, DESCFLAGS_DESC& flags) {
  if (node == nullptr || description == nullptr) return false;
  if (!description->LoadDescription(node->GetType())) return false;
  flags |= DESCFLAGS_DESC::LOADED;
  return true;
}

GeResource g_resource;

// Passes the stored module folder, so SetPluginPath must have run first; c4d_main does that during
// INIT, before START.
Bool GeResource::Init() { return Call<&HostTable::ResourceInit>(false, GeGetPluginPath()); }

Bool RegisterTagPlugin(Int32 id, const String& name, Int32 info, DataAllocator* g, const String& description,
                       BaseBitmap* icon, Int32 disklevel) {
  return Call<&HostTable::RegisterTagPlugin>(false, id, name, info, g, description, icon, disklevel);
}

// Ownership of cd passes in with the call, whatever the answer: the caller must not use or delete
// it afterwards, even on false. The table is read directly instead of through Call, because Call
// answers false both for a missing entry and for a registration the host refused, and only in the
// first case may the object be destroyed here.
Bool RegisterCommandPlugin(Int32 id, const String& name, Int32 info, BaseBitmap* icon, const String& help,
                           CommandData* cd) {
  const HostTable* t = hostsdk::Table();
  if (t == nullptr || t->RegisterCommandPlugin == nullptr) {
    // Nobody took ownership of the command object: end it here rather than leak it.
    BaseData::Destructor(cd);
    return false;
  }
  return t->RegisterCommandPlugin(id, name, info, icon, help, cd);
}

void maxon::ApplicationOutput(const String& line) { CallVoid<&HostTable::ApplicationOutput>(line); }

Bool Filename::FileSelect(FILESELECTTYPE type, FILESELECT flags, const String& title, const String& forcedSuffix) {
  // Passes this object's own address, so the host can work on the Filename the caller holds.
  return Call<&HostTable::FileSelect>(false, this, type, flags, title, forcedSuffix);
}
