// Files and folder listings on the real file system (std::filesystem, never throwing).
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "host/host.h"
#include "host/system.h"

namespace host {
namespace fs = std::filesystem;

namespace {

// The system path of a name, or "" (refused everywhere) when it holds a NUL: the system calls
// would cut it there and act on another file.
std::string PathText(const Filename& f) {
  std::string p = f.GetString().GetUtf8();
  if (p.find('\0') != std::string::npos) return std::string();
  return p;
}

struct Entry {
  std::string name;
  Bool dir = false;
};

class BrowseFilesImpl final : public BrowseFiles {
 public:
  void Init(const Filename& folder, Int32 /*flags: files and folders are always listed*/) override {
    entries_.clear();
    next_ = 0;
    const std::string p = PathText(folder);
    std::error_code ec;
    if (p.empty() || !fs::is_directory(p, ec)) return;
    fs::directory_iterator it(p, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
      std::error_code dirEc;
      entries_.push_back({it->path().filename().string(), it->is_directory(dirEc)});
    }
    // Byte order, so the listing is the same on every machine and locale.
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  }

  Bool GetNext() override {
    if (next_ >= entries_.size()) {
      current_ = nullptr;
      return false;
    }
    current_ = &entries_[next_++];
    return true;
  }

  Filename GetFilename() override { return current_ != nullptr ? Filename(String(current_->name)) : Filename(); }
  Bool IsDir() override { return current_ != nullptr && current_->dir; }

 private:
  std::vector<Entry> entries_;
  size_t next_ = 0;
  const Entry* current_ = nullptr;
};

}  // namespace

Bool FileExists(const Filename& name, Bool isFolder) {
  const std::string p = PathText(name);
  if (p.empty()) return false;
  std::error_code ec;
  const fs::file_status st = fs::status(p, ec);
  if (ec || !fs::exists(st)) return false;
  return isFolder ? fs::is_directory(st) : !fs::is_directory(st);
}

Bool CreateFolder(const Filename& name) {
  const std::string p = PathText(name);
  if (p.empty() || Host::Get().faults.CreateDirFails(name)) return false;
  std::error_code ec;
  // create_directory makes exactly one level: a missing parent fails, an existing folder answers false.
  return fs::create_directory(p, ec) && !ec;
}

Bool CopyFile(const Filename& source, const Filename& dest, Int32 flags) {
  const std::string from = PathText(source), to = PathText(dest);
  if (from.empty() || to.empty() || Host::Get().faults.FileCopyFails(dest)) return false;
  std::error_code ec;
  if (!fs::is_regular_file(from, ec)) return false;
  const fs::file_status target = fs::status(to, ec);
  if (fs::exists(target)) {
    if ((flags & GE_FCOPY_OVERWRITE) == 0 || fs::is_directory(target)) return false;
    // Copying a file onto itself would truncate it.
    if (fs::equivalent(from, to, ec) || ec) return false;
  }
  const auto options =
      (flags & GE_FCOPY_OVERWRITE) != 0 ? fs::copy_options::overwrite_existing : fs::copy_options::none;
  return fs::copy_file(from, to, options, ec) && !ec;
}

Bool KillFile(const Filename& name) {
  const std::string p = PathText(name);
  if (p.empty() || Host::Get().faults.FileKillFails(name)) return false;
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(p, ec);
  if (ec || !fs::exists(st) || fs::is_directory(st)) return false;
  return fs::remove(p, ec) && !ec;
}

Bool FileTime(const Filename& name, Int64* modified) {
  const std::string p = PathText(name);
  if (p.empty() || modified == nullptr || Host::Get().faults.FileTimeFails(name)) return false;
  std::error_code ec;
  if (!fs::is_regular_file(p, ec)) return false;
  const fs::file_time_type t = fs::last_write_time(p, ec);
  if (ec) return false;
  *modified = static_cast<Int64>(std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count());
  return true;
}

BrowseFiles* NewBrowseFiles() {
  if (Host::Get().faults.Hit(hostsdk::FaultKind::BROWSEFILES)) return nullptr;
  return new (std::nothrow) BrowseFilesImpl();
}

void DeleteBrowseFiles(BrowseFiles* bf) { delete static_cast<BrowseFilesImpl*>(bf); }

}  // namespace host
