// The one function table handed to modules: each entry forwards to the host side.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "host/host.h"
#include "host/hyperfile.h"
#include "host/scene.h"
#include "host/system.h"

namespace host {
namespace {

[[gnu::always_inline]] inline Host& H() { return Host::Get(); }

// Every line is recorded whether or not it is echoed. The echo adds the newline itself and flushes
// at once, so the text is visible even if a module later brings the process down.
void Output(const String& line) {
  Records& r = H().records;
  r.console.push_back(line);
  if (r.echoConsole) {
    std::fputs((line.GetUtf8() + "\n").c_str(), stdout);
    std::fflush(stdout);
  }
}

Int32 Version() { return H().env.version; }
Int32 Edition() { return H().env.edition; }
Int32 Os() { return H().env.os; }

// Only the preferences id is answered; any other gives an empty Filename. The error code keeps a
// failed directory creation from throwing into the calling module, and the path is returned either
// way.
Filename Path(Int32 which) {
  if (which != C4D_PATH_PREFS) return Filename();
  const Filename prefs = H().env.PrefsFolder();
  // The host always has its preferences folder; a fresh machine gets it on first use.
  std::error_code ec;
  std::filesystem::create_directories(prefs.GetString().GetUtf8(), ec);
  return prefs;
}

Bool RegisterTag(Int32 id, const String& name, Int32 info, DataAllocator* g, const String& description,
                 BaseBitmap* icon, Int32 disklevel) {
  Host& h = H();
  // A refusal leaves the host unchanged. Unlike the command data in RegisterCommand, the allocator
  // is not destroyed, as it is only a way to make tags later.
  if (h.faults.tagRegistrationFails || g == nullptr) return false;
  // An id is the plug-in's identity: a second registration would take over another's tags.
  if (h.tagPlugins.count(id) != 0 || h.commandPlugins.count(id) != 0) return false;
  TagPlugin p;
  p.id = id;
  p.name = name;
  p.info = info;
  p.allocator = g;
  p.description = description;
  // Valid because Call sets the current folder and handle around each entry call. A registration
  // made outside one would be filed under whatever these fields hold at that moment.
  p.moduleFolder = h.currentModuleFolder;
  p.icon = icon;
  p.disklevel = disklevel;
  p.module = h.currentModule;
  h.tagPlugins.emplace(id, std::move(p));
  return true;
}

Bool RegisterCommand(Int32 id, const String& name, Int32 info, BaseBitmap* icon, const String& help, CommandData* cd) {
  Host& h = H();
  // Tested on its own before the other refusals, since they destroy cd and here there is nothing
  // to destroy.
  if (cd == nullptr) return false;
  // The host owns cd from the call on, so a refusal ends it here.
  if (h.faults.commandRegistrationFails || h.commandPlugins.count(id) != 0 || h.tagPlugins.count(id) != 0) {
    // The module must not touch or free cd after a false result, or it would be destroyed twice.
    BaseData::Destructor(cd);
    return false;
  }
  CommandPlugin p;
  p.id = id;
  p.name = name;
  p.info = info;
  p.help = help;
  p.data = cd;
  p.moduleFolder = h.currentModuleFolder;
  p.icon = icon;
  p.module = h.currentModule;
  h.commandPlugins.emplace(id, std::move(p));
  return true;
}

// Succeeds only if FileExists finds "res" in the given folder. An empty folder is refused first,
// because the lookup would otherwise rest on the bare name "res".
Bool InitResources(const Filename& moduleFolder) {
  if (H().faults.resourceInitFails || moduleFolder.IsEmpty()) return false;
  return FileExists(moduleFolder + "res", true);
}

// The scale is accepted to fit the table's signature but has no effect on which bitmap is
// returned.
BaseBitmap* AutoBitmapOf(const Filename& moduleFolder, const String& name, Float /*scale*/) {
  return ModuleBitmap(moduleFolder, name);
}

// The two fault queries have opposite senses: here true means the allocation may go ahead, so the
// fault is negated, while ContainerFault returns true when the read is to fail.
Bool SplineAllowed() { return !H().faults.Hit(hostsdk::FaultKind::SPLINE); }
Bool ContainerFault(Int32 id) { return H().faults.ContainerReadFails(id); }

Bool Kill(const Filename& name, Int32 /*flags*/) { return KillFile(name); }

// These three only record the request, as a counter or a stop and forward pair. Nothing is
// redrawn, halted or played here, and Animate ignores its document.
void CountEvent() { ++H().records.eventAdds; }
void CountStop() { ++H().records.stopAllThreads; }
void Animate(BaseDocument* /*doc*/, Bool stop, Bool forward) { H().records.runAnimation.push_back({stop, forward}); }
BaseDocument* ActiveDocument() { return H().activeDocument; }

// A function pointer must match its slot's type exactly, with no conversion of parameter types, so
// these wrappers spell out the signatures and pass the pointer on.
void FreeObject(BaseObject* op) { DeleteObject(op); }
void FreeTag(BaseTag* tag) { DeleteTag(tag); }
void FreeTrack(CTrack* t) { DeleteTrack(t); }
void FreeDescription(Description* d) { DeleteDescription(d); }

const hostsdk::HostTable kTable = {
    .version = hostsdk::kTableVersion,
    .size = sizeof(hostsdk::HostTable),
    .AllocClear = &host::AllocClear,
    .Free = &host::Free,
    .ApplicationOutput = &Output,
    .GetC4DVersion = &Version,
    .GeGetVersionType = &Edition,
    .GeGetCurrentOS = &Os,
    .GeGetC4DPath = &Path,
    .RegisterTagPlugin = &RegisterTag,
    .RegisterCommandPlugin = &RegisterCommand,
    .ResourceInit = &InitResources,
    .AutoBitmap = &AutoBitmapOf,
    .ObjectAlloc = &NewObject,
    .ObjectFree = &FreeObject,
    .TagAlloc = &NewTag,
    .TagFree = &FreeTag,
    .TrackAlloc = &NewTrack,
    .TrackFree = &FreeTrack,
    .DescriptionAlloc = &NewDescription,
    .DescriptionFree = &FreeDescription,
    .HyperFileAlloc = &NewHyperFile,
    .HyperFileFree = &DeleteHyperFile,
    .BrowseFilesAlloc = &NewBrowseFiles,
    .BrowseFilesFree = &DeleteBrowseFiles,
    .BitmapAlloc = &NewBitmap,
    .BitmapFree = &DeleteBitmap,
    .SplineAllocAllowed = &SplineAllowed,
    .ContainerReadFault = &ContainerFault,
    .GeFExist = &FileExists,
    .GeFCreateDir = &CreateFolder,
    .GeFCopyFile = &CopyFile,
    .GeFKill = &Kill,
    .GeGetFileTime = &FileTime,
    .GetWorldPluginData = &GetWorldData,
    .SetWorldPluginData = &SetWorldData,
    .QuestionDialog = &AskQuestion,
    .MessageDialog = &ShowMessage,
    .RenameDialog = &AskRename,
    .FileSelect = &AskFile,
    .ShowInFinder = &ShowFolder,
    .GeOpenHTML = &OpenHtml,
    .StatusSetBar = &SetStatusBar,
    .StatusClear = &ClearStatusBar,
    .GetInputState = &InputState,
    .RegisterIcon = &AddIcon,
    .GetIcon = &FindIcon,
    .EventAdd = &CountEvent,
    .StopAllThreads = &CountStop,
    .CallCommand = &RunCommand,
    .RunAnimation = &Animate,
    .GetActiveDocument = &ActiveDocument,
    .GetCustomDataTypeDefault = &DataTypeDefault,
    .containerReadFaultsArmed = &Faults::containerReadsArmed,
    .SplineBlockAlloc = &host::AllocSplineBlock,
    .FreeSized = &host::FreeSized,
};

}  // namespace

// Returns the same static object each time, so a module may keep the address it gets at its init
// call for as long as it is loaded.
const hostsdk::HostTable& Host::Table() const { return kTable; }

}  // namespace host
