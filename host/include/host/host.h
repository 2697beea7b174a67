// The host application's state: environment, registry, scripted user, records and faults.
//
// The function table is a set of plain function pointers, so the host keeps its
// state in one place that every table function reaches: Host::Get(). Tests and
// vchost set the environment, script the user and arm faults through it, and read
// back what the modules did (console lines, dialogs, status bar, events).
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hostsdk/c4d.h"
#include "hostsdk/table.h"

namespace host {

struct Environment {
  Int32 version = 20026;
  Int32 edition = 0;
  Int32 os = OPERATINGSYSTEM_LINUX;
  // GeGetC4DPath(1); its parent holds plugins/, the user plug-ins folder. Empty: $HOME/.vchost/prefs.
  Filename prefsFolder;
  // The preferences folder in effect (prefsFolder, or the default).
  Filename PrefsFolder() const;
  // The user plug-ins folder: the parent of the preferences folder + "plugins".
  Filename UserPluginsFolder() const;
};

// Fault switches. A counted fault fails the Nth next call of its kind (1 = the next one) once.
class Faults {
 public:
  void Arm(hostsdk::FaultKind kind, Int32 nth = 1);
  // Counts one call of the kind; true when this call must fail.
  Bool Hit(hostsdk::FaultKind kind) {
    const auto k = static_cast<int>(kind);
    if (k < 0 || k >= static_cast<int>(hostsdk::FaultKind::COUNT)) return false;
    Counter& c = counters_[k];
    if (c.countdown == 0) return false;
    return --c.countdown == 0;  // fails once, on the Nth call
  }

  // C4DAtom::GetParameter of that id fails (uid 0: on every node) until cleared.
  void FailParameterRead(UInt64 uid, Int32 id) { paramReads_.push_back({uid, id}); }
  Bool ParameterReadFails(UInt64 uid, Int32 id) const;
  // C4DAtom::SetParameter of that id fails (uid 0: on every node) until cleared.
  void FailParameterWrite(UInt64 uid, Int32 id) { paramWrites_.push_back({uid, id}); }
  Bool ParameterWriteFails(UInt64 uid, Int32 id) const;
  // BaseList2D::GetDataInstance of that node answers null (uid 0: of every node) until cleared;
  // the host's own code keeps using the container.
  void FailDataInstance(UInt64 uid) { dataInstances_.push_back(uid); }
  Bool DataInstanceFails(UInt64 uid) const;
  // BaseContainer::GetParameter of that id fails on every container until cleared.
  void FailContainerRead(Int32 id) {
    containerReads_.push_back(id);
    containerReadsArmed = 1;
  }
  // Nonzero while a container read fault is armed. The table hands modules its address, so a
  // read asks ContainerReadFails only then.
  static inline Int32 containerReadsArmed = 0;
  Bool ContainerReadFails(Int32 id) const {
    for (Int32 f : containerReads_)
      if (f == id) return true;
    return false;
  }
  // File opens (HyperFile::Open, BaseBitmap::Init) of that exact path fail; an empty path fails every open.
  void FailFileOpen(const Filename& path) { fileOpens_.push_back(path); }
  Bool FileOpenFails(const Filename& path) const;
  // HyperFile::ReadContainer of a file opened from that exact path fails; an empty path fails every read.
  void FailFileRead(const Filename& path) { fileReads_.push_back(path); }
  Bool FileReadFails(const Filename& path) const;
  // GeFCopyFile onto that exact target, GeFKill of that exact file and GeFCreateDir of that
  // exact folder fail without touching the disk; an empty path fails every such call.
  void FailFileCopy(const Filename& dest) { fileCopies_.push_back(dest); }
  Bool FileCopyFails(const Filename& dest) const { return Listed(fileCopies_, dest); }
  void FailFileKill(const Filename& path) { fileKills_.push_back(path); }
  Bool FileKillFails(const Filename& path) const { return Listed(fileKills_, path); }
  void FailCreateDir(const Filename& path) { createDirs_.push_back(path); }
  Bool CreateDirFails(const Filename& path) const { return Listed(createDirs_, path); }
  // HyperFile::WriteContainer, and HyperFile::Close (the commit of a written file; for a read
  // file just the answer), of a file opened at that exact path fail; the file on disk stays as
  // it was. GeGetFileTime of that exact file fails. An empty path fails every such call.
  void FailFileWrite(const Filename& path) { fileWrites_.push_back(path); }
  Bool FileWriteFails(const Filename& path) const { return Listed(fileWrites_, path); }
  void FailFileClose(const Filename& path) { fileCloses_.push_back(path); }
  Bool FileCloseFails(const Filename& path) const { return Listed(fileCloses_, path); }
  void FailFileTime(const Filename& path) { fileTimes_.push_back(path); }
  Bool FileTimeFails(const Filename& path) const { return Listed(fileTimes_, path); }
  // True while a counted fault of the kind is armed and has not failed its call yet.
  Bool Pending(hostsdk::FaultKind kind) const;

  Bool emptySettings = false;         // BaseDocument::GetData(GENERAL) is empty
  Bool inputStateFails = false;       // GetInputState answers false
  Bool resourceInitFails = false;     // GeResource::Init answers false
  Bool tagRegistrationFails = false;  // RegisterTagPlugin answers false
  Bool commandRegistrationFails = false;
  Bool loadDescriptionFails = false;  // Description::LoadDescription answers false
  Bool getDescriptionFails = false;   // C4DAtom::GetDescription answers false
  Bool browseInitFails = false;       // Description::BrowseInit gives null
  Int32 refuseDescriptionAfter = -1;  // Description::SetParameter refuses entries after this many (-1: never)

  void Reset();

 private:
  struct Counter {
    Int32 countdown = 0;  // 0: not armed
  };
  Counter counters_[static_cast<int>(hostsdk::FaultKind::COUNT)];
  struct ParamFault {
    UInt64 uid;
    Int32 id;
  };
  std::vector<ParamFault> paramReads_;
  std::vector<ParamFault> paramWrites_;
  std::vector<UInt64> dataInstances_;
  std::vector<Int32> containerReads_;
  std::vector<Filename> fileOpens_;
  std::vector<Filename> fileReads_;
  std::vector<Filename> fileCopies_;
  std::vector<Filename> fileKills_;
  std::vector<Filename> createDirs_;
  std::vector<Filename> fileWrites_;
  std::vector<Filename> fileCloses_;
  std::vector<Filename> fileTimes_;
  static Bool Listed(const std::vector<Filename>& list, const Filename& path) {
    for (const Filename& f : list)
      if (f.IsEmpty() || f == path) return true;
    return false;
  }
};

// What the scripted user answers. Without an answer a question is No, a rename or folder choice is cancelled.
struct UserScript {
  std::deque<Bool> questions;
  std::deque<std::optional<String>> renames;  // nullopt: cancelled
  std::deque<std::optional<Filename>> folders;
  Int32 qualifiers = 0;  // QSHIFT | QCTRL
  Bool mouseDown = false;
};

struct DialogRecord {
  std::string kind;  // "question", "message", "rename", "fileselect"; "error": the host's own file error
  String text;       // the question, message, error or title; a rename's starting text
  Bool answer = false;
  String reply;  // the typed name or chosen path when answered
};

struct AnimationRecord {  // one RunAnimation call (the host has no playback)
  Bool stop = false;
  Bool forward = false;
};

// What the modules did that a person would have seen.
struct Records {
  std::vector<String> console;
  std::vector<DialogRecord> dialogs;
  std::vector<Int32> statusBar;
  Int32 statusClears = 0;
  std::vector<String> openedHtml;
  std::vector<Filename> shownFolders;
  Int32 eventAdds = 0;
  Int32 stopAllThreads = 0;
  std::vector<Int32> commandsCalled;
  std::vector<AnimationRecord> runAnimation;
  // The host's own notices (a refused world-data file, a module whose start failed); vchost prints them.
  std::vector<std::string> warnings;
  Bool echoConsole = false;  // vchost prints console lines as they come
  // Called with every status bar value as it is set, and at every clear, when set; vchost draws its
  // progress line.
  void (*onStatus)(Int32 percent) = nullptr;
  void (*onStatusClear)() = nullptr;
};

struct TagPlugin {
  Int32 id = 0;
  String name;
  Int32 info = 0;
  DataAllocator* allocator = nullptr;
  String description;  // the description resource name
  Filename moduleFolder;
  BaseBitmap* icon = nullptr;  // not owned (a host AutoBitmap)
  Int32 disklevel = 0;
  const void* module = nullptr;  // the loader's handle of the registering module (null: registered in-process)
};

struct CommandPlugin {
  Int32 id = 0;
  String name;
  Int32 info = 0;
  String help;
  CommandData* data = nullptr;  // owned: ended through BaseData::Destructor
  Filename moduleFolder;
  BaseBitmap* icon = nullptr;  // not owned (a host AutoBitmap)
  const void* module = nullptr;
};

class Host {
 public:
  // Inline: every table call of a step asks for it.
  [[gnu::always_inline]] static Host& Get() {
    static Host host;
    return host;
  }

  Environment env;
  Faults faults;
  UserScript script;
  Records records;

  std::map<Int32, TagPlugin> tagPlugins;
  std::map<Int32, CommandPlugin> commandPlugins;
  // The module whose entry is running (registration records it as the plug-in's folder).
  Filename currentModuleFolder;
  const void* currentModule = nullptr;

  BaseDocument* activeDocument = nullptr;

  // The table handed to modules, with this side's sdk pointed at it too.
  const hostsdk::HostTable& Table() const;
  // Points this process's sdk at the host table; called once before anything else.
  void Install();
  // Ends every command object, forgets registrations and icons, resets faults, script and records,
  // writes pending world plug-in data and forgets the in-memory copy (the next use reads the file again).
  void Reset();
  // Ends the command objects and forgets the plug-ins that `module` registered (the loader, before dlclose).
  void ForgetModule(const void* module);

 private:
  Host() = default;
};

}  // namespace host
