// Module loading with dlopen: checked entry, start-up protocol, ordered shutdown.
#include "host/loader.h"

#include <dlfcn.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

#include "host/host.h"
#include "host/scene.h"
#include "host/system.h"

namespace host {
namespace {
namespace fs = std::filesystem;

using Entry = Int32 (*)(Int32, void*, void*, void*);

// dlerror gives null when no error is pending, and a std::string must not be built from null,
// hence the fallback text. Reading the error also clears it, so one failure can be asked for only
// once.
std::string DlError() {
  const char* e = dlerror();
  return e != nullptr ? e : "unknown error";
}

// One entry call with the module named as the current one (restored afterwards: calls may nest).
Int32 Call(const LoadedModule& m, Int32 action, void* p1, void* p2) {
  Host& h = Host::Get();
  // Saved by value, because a nested Call overwrites both fields before this one gets to restore
  // them.
  const Filename folder = h.currentModuleFolder;
  const void* module = h.currentModule;
  // RegisterTag and RegisterCommand copy these two values into their records. That is how a
  // registration made inside the entry is tied to its module and can later be dropped by handle.
  h.currentModuleFolder = m.folder;
  h.currentModule = m.handle;
  // Zero stands for a missing entry and for a thrown exception as well as for a module's own
  // refusal, so callers treat all three alike.
  Int32 answer = 0;
  try {
    const auto entry = reinterpret_cast<Entry>(dlsym(m.handle, "c4d_main"));
    if (entry != nullptr) answer = entry(action, p1, p2, nullptr);
  } catch (...) {
    answer = 0;  // the entry is noexcept; a module breaking that contract still must not take the host down
  }
  // Placed after the try block so that the outer module becomes current again even when the entry
  // threw.
  h.currentModuleFolder = folder;
  h.currentModule = module;
  return answer;
}

// The entry receives the message id by address, so a local copy gives it an Int32 that it may
// write to without affecting the caller.
Int32 Message(const LoadedModule& m, Int32 id) {
  Int32 msg = id;
  return Call(m, hostsdk::C4DMAIN_MESSAGE, &msg, nullptr);
}

}  // namespace

Bool ModuleLoader::Load(const Filename& file, std::string* error) {
  std::string why;
  // The lambda gives every exit, early or by exception, one way out: the reason lands in why and
  // is copied to the caller's error once, at the end.
  const Bool ok = [&]() -> Bool {
    try {
      std::error_code ec;
      // Makes spellings comparable for the duplicate check: "a/../b.so" and "b.so" both become the
      // working directory plus "b.so". Symbolic links are not resolved by this.
      const fs::path abs = fs::absolute(fs::path(file.GetString().GetUtf8()), ec).lexically_normal();
      const std::string path = abs.string();
      if (file.IsEmpty() || ec) {
        why = "'" + file.GetString().GetUtf8() + "': not a module path";
        return false;
      }
      LoadedModule m;
      m.file = Filename(String(path));
      m.folder = m.file.GetDirectory();
      for (const LoadedModule& other : modules_) {
        if (other.file == m.file) {
          why = path + ": already loaded";
          return false;
        }
      }
      dlerror();
      // RTLD_NOW makes an unresolved function fail here, with a message, rather than at its first
      // call. RTLD_LOCAL keeps one module's symbols from satisfying another's, which matters as
      // they all export the same entry name.
      m.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (m.handle == nullptr) {
        why = path + ": cannot be loaded: " + DlError();
        return false;
      }
      // Tested separately because Call answers 0 for a missing entry, which would be reported
      // below as a refused function table.
      if (dlsym(m.handle, "c4d_main") == nullptr) {
        why = path + ": not a host module (it exports no c4d_main)";
        dlclose(m.handle);
        return false;
      }
      // Modules can register plug-ins before they refuse, so those records must go while the
      // library is still mapped; dlclose comes last.
      auto refuse = [&](const std::string& what) {
        why = path + ": " + what;
        Host::Get().ForgetModule(m.handle);
        dlclose(m.handle);
        return false;
      };
      Host::Get().Install();
      const String folderText = m.folder.GetString();
      if (Call(m, hostsdk::C4DMAIN_INIT, const_cast<hostsdk::HostTable*>(&Host::Get().Table()),
               const_cast<String*>(&folderText)) == 0)
        return refuse("refused the host's function table (built for another table version)");
      if (Message(m, C4DPL_INIT_SYS) == 0) return refuse("refused the start-up message");
      if (Message(m, C4DPL_INIT_RESOURCES) == 0) return refuse("its resources could not be initialised");
      // A failed start is not a refusal: the module stays loaded with started false and a warning,
      // and Load still returns true.
      m.started = Call(m, hostsdk::C4DMAIN_START, nullptr, nullptr) != 0;
      if (!m.started) Host::Get().records.warnings.push_back(path + ": start reported failure");
      // Only modules that passed both start-up messages get into the list, so UnloadAll never
      // sends the end call to a refused one.
      modules_.push_back(m);
      return true;
    } catch (const std::exception& e) {
      why = file.GetString().GetUtf8() + ": " + e.what();
      return false;
    } catch (...) {
      why = file.GetString().GetUtf8() + ": loading failed";
      return false;
    }
  }();
  if (!ok && error != nullptr) *error = why;
  return ok;
}

std::vector<Filename> ModuleLoader::ModuleFiles(const Filename& folder) {
  std::vector<std::string> files;
  try {
    std::error_code ec;
    const std::string root = folder.GetString().GetUtf8();
    if (root.empty() || !fs::is_directory(root, ec)) return {};
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
      // A separate error code, so that one unreadable file is skipped without ending the walk,
      // which stops as soon as ec is set.
      std::error_code fileEc;
      if (it->path().extension() == ".so" && it->is_regular_file(fileEc)) files.push_back(it->path().string());
    }
  } catch (...) {
    return {};
  }
  // Directory order is unspecified; sorting makes the load order repeatable. The comparison is
  // bytewise, so "B.so" comes before "a.so".
  std::sort(files.begin(), files.end());
  std::vector<Filename> out;
  out.reserve(files.size());
  for (const std::string& f : files) out.emplace_back(String(f));
  return out;
}

// A failing module does not stop the rest: with three files of which one is refused, the result is
// 2 and errors gains one entry.
Int32 ModuleLoader::LoadFolder(const Filename& folder, std::vector<std::string>* errors) {
  Int32 loaded = 0;
  for (const Filename& f : ModuleFiles(folder)) {
    std::string why;
    if (Load(f, &why)) {
      ++loaded;
    } else if (errors != nullptr) {
      errors->push_back(why);
    }
  }
  return loaded;
}

void ModuleLoader::UnloadAll() {
  Host& h = Host::Get();
  while (!modules_.empty()) {
    // Last loaded goes first: A, B, C end as C, B, A. The entry is copied because pop_back
    // destroys it, and it leaves the list before its end call runs.
    const LoadedModule m = modules_.back();
    modules_.pop_back();
    Call(m, hostsdk::C4DMAIN_END, nullptr, nullptr);
    // Counted before the registrations go: the count finds tags through them.
    const Int32 live = LivePluginTagCount(m.folder);
    h.ForgetModule(m.handle);
    // Live tags still depend on code in the library, so it stays mapped, though its registrations
    // are already gone.
    if (live > 0) {
      h.records.warnings.push_back(m.file.GetString().GetUtf8() + ": left open, " + std::to_string(live) +
                                   " of its tags are still alive");
      continue;
    }
    if (dlclose(m.handle) != 0)
      h.records.warnings.push_back(m.file.GetString().GetUtf8() + ": dlclose failed: " + DlError());
  }
  // Runs after the last end call, so world data that modules set while ending is included.
  SaveWorldData();
}

}  // namespace host
