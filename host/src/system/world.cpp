// World plug-in data: per plug-in id one container, kept as one HyperFile in the preferences folder.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>

#include "host/host.h"
#include "host/hyperfile.h"
#include "host/system.h"

namespace host {
namespace {

struct WorldStore {
  Bool loaded = false;
  Bool blocked = false;  // a refused file could not be set aside: never write over it
  Filename file;         // where the data in memory came from
  // unique_ptr: GetWorldData hands out the container itself, so it must not move.
  std::map<Int32, std::unique_ptr<BaseContainer>> data;
  BaseContainer written;  // what the file holds, to skip writes that change nothing

  BaseContainer Image() const {
    BaseContainer top;
    for (const auto& [id, bc] : data) top.SetContainer(id, *bc);
    return top;
  }
};

WorldStore& Store() {
  static WorldStore store;
  return store;
}

void Warn(const std::string& text) { Host::Get().records.warnings.push_back(text); }

Bool Write(WorldStore& s, std::string* error) {
  if (s.blocked) {
    if (error != nullptr) *error = s.file.GetString().GetUtf8() + ": not written over an unreadable file";
    return false;
  }
  const BaseContainer image = s.Image();
  std::error_code ec;
  const std::string path = s.file.GetString().GetUtf8();
  if (image == s.written && std::filesystem::exists(path, ec)) return true;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::string why;
  if (!WriteHyperFile(s.file, kWorldDataIdent, image, &why)) {
    if (error != nullptr) *error = why;
    return false;
  }
  s.written = image;
  return true;
}

void Load(WorldStore& s, const Filename& file) {
  s.data.clear();
  s.written = BaseContainer();
  s.blocked = false;
  s.file = file;
  s.loaded = true;
  const std::string path = file.GetString().GetUtf8();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;
  BaseContainer top;
  std::string why;
  if (!ReadHyperFile(file, kWorldDataIdent, &top, &why)) {
    // Keep the damaged file for the user rather than writing over it.
    const std::string aside = path + ".corrupt";
    std::filesystem::rename(path, aside, ec);
    if (ec) {
      s.blocked = true;
      Warn("world plug-in data refused: " + why + "; left in place, not written over");
    } else {
      Warn("world plug-in data refused: " + why + "; kept as " + aside);
    }
    return;
  }
  for (Int32 i = 0; i < top.GetCount(); ++i) {
    Int32 id = 0;
    const GeData* d = nullptr;
    if (top.GetIndex(i, &id, &d) && d != nullptr && d->GetContainerPtr() != nullptr)
      s.data[id] = std::make_unique<BaseContainer>(*d->GetContainerPtr());
  }
  s.written = s.Image();
}

// Reads the data of the preferences folder in effect, writing the old folder's first on a switch.
WorldStore& Current() {
  WorldStore& s = Store();
  const Filename file = WorldDataFile();
  if (s.loaded && s.file == file) return s;
  if (s.loaded) Write(s, nullptr);
  Load(s, file);
  return s;
}

}  // namespace

Filename WorldDataFile() { return Host::Get().env.PrefsFolder() + "world.vchf"; }

BaseContainer* GetWorldData(Int32 id) {
  WorldStore& s = Current();
  const auto it = s.data.find(id);
  return it != s.data.end() ? it->second.get() : nullptr;
}

Bool SetWorldData(Int32 id, const BaseContainer& bc, Bool add) {
  WorldStore& s = Current();
  auto& slot = s.data[id];
  if (slot == nullptr) {
    slot = std::make_unique<BaseContainer>(bc);
  } else if (add) {
    slot->MergeContainer(bc);
  } else {
    *slot = bc;
  }
  std::string why;
  if (!Write(s, &why)) {
    Warn("world plug-in data not saved: " + why);
    return false;
  }
  return true;
}

Bool SaveWorldData(std::string* error) {
  WorldStore& s = Store();
  if (!s.loaded) return true;
  return Write(s, error);
}

void ForgetWorldData() {
  WorldStore& s = Store();
  s.data.clear();
  s.written = BaseContainer();
  s.loaded = false;
  s.blocked = false;
  s.file = Filename();
}

Bool ClearWorldData() {
  WorldStore& s = Current();
  s.data.clear();
  s.blocked = false;  // emptying is asked for: an unreadable file may go
  std::error_code ec;
  std::filesystem::remove(s.file.GetString().GetUtf8(), ec);
  return Write(s, nullptr);
}

}  // namespace host
