// The module loader: opens host modules (shared libraries exporting c4d_main), starts them
// and ends them again.
//
// A module is opened with dlopen(RTLD_NOW | RTLD_LOCAL), so its own copy of the sdk never
// binds to the host's. Start-up is c4d_main INIT (the host table and the module's folder, the
// file's folder), module messages 0 and 1 (resources), then START; around every entry call
// Host::Get().currentModuleFolder and currentModule name the module, so what it registers is
// recorded as its own. Nothing is thrown out of the loader: every refusal is a false answer
// with a message that names the path.
#pragma once

#include <string>
#include <vector>

#include "hostsdk/c4d.h"

namespace host {

struct LoadedModule {
  Filename file;    // the module file (absolute)
  Filename folder;  // its folder: GeGetPluginPath inside the module, the one holding "res"
  void* handle = nullptr;
  Bool started = false;  // START answered true
};

class ModuleLoader {
 public:
  ModuleLoader() = default;
  ~ModuleLoader() { UnloadAll(); }
  ModuleLoader(const ModuleLoader&) = delete;
  ModuleLoader& operator=(const ModuleLoader&) = delete;

  // Opens and starts one module. Refused (false, *error names the path, the library is closed
  // again and nothing it registered stays): a file that does not open (with dlerror()), a file
  // without c4d_main, an INIT that answers 0 (a table of another version), a module message 0
  // or 1 answered false (its resources do not load), a file already loaded. A START answering
  // false keeps the module and what it registered, and records a warning.
  Bool Load(const Filename& file, std::string* error = nullptr);
  // Every "*.so" file in folder and its subfolders, in path byte order; nothing for a missing folder.
  static std::vector<Filename> ModuleFiles(const Filename& folder);
  // Loads ModuleFiles(folder) one by one. Each refusal adds one message to *errors. Returns the
  // number loaded.
  Int32 LoadFolder(const Filename& folder, std::vector<std::string>* errors = nullptr);
  // In reverse order of loading: END, then the module's plug-ins are forgotten (command objects
  // ended), then dlclose. A module whose plug-in tags are still alive is left open (closing it
  // would pull their code away) and a warning is recorded. World plug-in data is written last.
  void UnloadAll();

  const std::vector<LoadedModule>& Modules() const { return modules_; }

 private:
  std::vector<LoadedModule> modules_;
};

}  // namespace host
